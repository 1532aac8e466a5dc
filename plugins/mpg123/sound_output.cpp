/*
 * Wraps each out123 handle in a SoundOutput and counts the handles alive in one process-wide
 * atomic. Both public openers go through openOutput, which builds the wrapper and then opens it.
 * On failure it answers nullptr, and dropping the wrapper lets its destructor close and free the
 * handle. A WAV file is opened as the "wav" driver with the path as its device.
 */
#include "plugins/mpg123/sound_output.h"

#include <mpg123.h>
#include <out123.h>

#include <atomic>

namespace sorvane::esplugin {

namespace {

// Raised only when out123_new gave a handle, and lowered in the destructor for that same handle,
// so a failed constructor leaves the count as it was.
std::atomic<int32_t> outputsAlive{0};

// One handle of the output library, counted while it lives.
class Out123Output final : public SoundOutput {
public:
    Out123Output() : handle_(out123_new()) {
        // With no handle, open() answers false and the destructor does nothing.
        if (handle_ == nullptr) return;
        ++outputsAlive;
        out123_param_int(handle_, OUT123_ADD_FLAGS, OUT123_QUIET);
    }
    ~Out123Output() override {
        if (handle_ == nullptr) return;
        out123_drop(handle_);  // what is still queued is not waited for
        out123_del(handle_);   // closes the output; the WAV writer completes its header here
        --outputsAlive;
    }
    Out123Output(const Out123Output&) = delete;
    Out123Output& operator=(const Out123Output&) = delete;

    // Opens `driver` on `device` (nullptr: the default) and starts it at the file's format.
    bool open(const char* driver, const char* device, long rate, int channels) {
        // The output is started only after it opened. A failure at either step leaves the handle
        // to the destructor. The encoding is always signed 16-bit, whatever the file's own.
        if (handle_ == nullptr || out123_open(handle_, driver, device) != OUT123_OK ||
            out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
            return false;
        }
        long flags = 0;
        double unused = 0.0;
        // Only the long (the property flags) is read; the double and string slots are there only
        // because the call asks for them.
        out123_getparam(handle_, OUT123_PROPFLAGS, &flags, &unused, nullptr);
        live_ = (flags & OUT123_PROP_LIVE) != 0;
        return true;
    }

    std::size_t play(const unsigned char* data, std::size_t bytes) override {
        return out123_play(handle_, const_cast<unsigned char*>(data), bytes);
    }
    void pause() override { out123_pause(handle_); }
    void resume() override { out123_continue(handle_); }
    bool live() const override { return live_; }

private:
    out123_struct* handle_ = nullptr;
    bool live_ = false;
};

std::unique_ptr<SoundOutput> openOutput(const char* driver, const char* name, long rate, int channels) {
    auto output = std::make_unique<Out123Output>();
    // The failed wrapper is destroyed here, which closes and deletes its handle and lowers
    // outputsAlive.
    if (!output->open(driver, name, rate, channels)) return nullptr;
    return output;
}

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundDevice(const std::string& drivers, const std::string& device, long rate,
                                             int channels) {
    // An empty device becomes nullptr, so the driver opens its default; the whole comma-separated
    // list of drivers is passed as one string.
    return openOutput(drivers.c_str(), device.empty() ? nullptr : device.c_str(), rate, channels);
}

std::unique_ptr<SoundOutput> OpenWavFile(const std::string& path, long rate, int channels) {
    return openOutput("wav", path.c_str(), rate, channels);
}

int32_t OutputsAlive() {
    return outputsAlive.load();
}

}  // namespace sorvane::esplugin
