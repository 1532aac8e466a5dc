#include "plugins/mpg123/decoder_instance.h"

#include <mpg123.h>
#include <out123.h>

#include <algorithm>
#include <vector>

namespace sorvane::esplugin {

namespace {

constexpr int kBytesPerSample = 2;  // signed 16-bit samples, whatever the file holds

}  // namespace

DecoderInstance::~DecoderInstance() {
    stopThread();
    releaseStream();
}

bool DecoderInstance::fail(int32_t code) {
    std::lock_guard lock(mutex_);
    lastError_ = code;
    return false;
}

int32_t DecoderInstance::lastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
}

int32_t DecoderInstance::playerMode() {
    std::lock_guard lock(mutex_);
    return mode_;
}

// --- settings ------------------------------------------------------------------------------------

bool DecoderInstance::setInputMode(int32_t mode) {
    if (mode == ES_INPUT_FILE) return true;
    // Reading through the player's input callbacks is not offered by this module.
    return fail(mode == ES_INPUT_CALLBACK ? ES_ERR_NOT_IMPLEMENTED : ES_ERR_MODE);
}

bool DecoderInstance::setOutputMode(int32_t mode) {
    if (mode < ES_OUTPUT_DEVICE || mode > ES_OUTPUT_CALLBACK) return fail(ES_ERR_MODE);
    std::lock_guard lock(mutex_);
    outputMode_ = mode;
    return true;
}

bool DecoderInstance::setInputName(const char* name) {
    std::lock_guard lock(mutex_);
    inputName_ = name != nullptr ? name : "";
    return true;
}

bool DecoderInstance::setOutputName(const char* name) {
    std::lock_guard lock(mutex_);
    outputName_ = name != nullptr ? name : "";
    return true;
}

bool DecoderInstance::setDevice(int32_t device) {
    // Only the default device is offered; any number selects it.
    return device >= -1 ? true : fail(ES_ERR_OUTPUT);
}

bool DecoderInstance::setBuffers(int32_t count, int32_t size) {
    // The output library keeps its own buffering; the values are checked only.
    return count > 0 && size > 0 ? true : fail(ES_ERR_MODE);
}

bool DecoderInstance::setPriority(int32_t) {
    return true;
}

bool DecoderInstance::setLimits(int32_t startPos, int32_t endPos) {
    if (startPos < 0 || endPos < 0) return fail(ES_ERR_MODE);
    std::lock_guard lock(mutex_);
    startPos_ = startPos;
    endPos_ = endPos;
    return true;
}

void DecoderInstance::setOutputCallbacks(ESOutputProc output, ESOutputActionProc action, void* userData) {
    std::lock_guard lock(mutex_);
    outputProc_ = output;
    actionProc_ = action;
    userData_ = userData;
}

void DecoderInstance::useOutputCallbacks(bool use) {
    std::lock_guard lock(mutex_);
    useCallbacks_ = use;
}

// --- stream --------------------------------------------------------------------------------------

bool DecoderInstance::open() {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_IDLE) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        name = inputName_;
    }
    if (name.empty()) return fail(ES_ERR_INPUT);

    int error = MPG123_OK;
    decoder_ = mpg123_new(nullptr, &error);
    if (decoder_ == nullptr) return fail(ES_ERR_RESOURCES);
    mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(decoder_, name.c_str()) != MPG123_OK || mpg123_scan(decoder_) != MPG123_OK ||
        mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        releaseStream();
        return fail(ES_ERR_INPUT);
    }
    // One fixed output format for the whole file: 16-bit samples at the file's own rate.
    mpg123_format_none(decoder_);
    if (mpg123_format(decoder_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        releaseStream();
        return fail(ES_ERR_INPUT);
    }
    const off_t samples = mpg123_length(decoder_);

    std::lock_guard lock(mutex_);
    rate_ = rate;
    channels_ = channels;
    lengthSamples_ = samples > 0 ? static_cast<long long>(samples) : 0;
    samplesWritten_ = 0;
    samplesBuffered_ = 0;
    mode_ = ES_MODE_OPENED;
    return true;
}

bool DecoderInstance::initStream() {
    int32_t outputMode = ES_OUTPUT_DEVICE;
    std::string outputName;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_OPENED) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        outputMode = outputMode_;
        outputName = outputName_;
    }
    if (outputMode != ES_OUTPUT_CALLBACK) {
        if (outputMode == ES_OUTPUT_FILE && outputName.empty()) return fail(ES_ERR_OUTPUT);
        output_ = out123_new();
        if (output_ == nullptr) return fail(ES_ERR_RESOURCES);
        out123_param_int(output_, OUT123_ADD_FLAGS, OUT123_QUIET);
        // The WAV writer is part of the output library; the device drivers are modules of it.
        const bool toFile = outputMode == ES_OUTPUT_FILE;
        if (out123_open(output_, toFile ? "wav" : nullptr, toFile ? outputName.c_str() : nullptr) !=
                OUT123_OK ||
            out123_start(output_, rate_, channels_, MPG123_ENC_SIGNED_16) != OUT123_OK) {
            out123_del(output_);
            output_ = nullptr;
            return fail(ES_ERR_OUTPUT);
        }
    }
    std::lock_guard lock(mutex_);
    mode_ = ES_MODE_READY;
    return true;
}

bool DecoderInstance::play() {
    RunSettings settings;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_READY) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        settings.toCallbacks = outputMode_ == ES_OUTPUT_CALLBACK && output_ == nullptr;
        if (settings.toCallbacks && (!useCallbacks_ || outputProc_ == nullptr || actionProc_ == nullptr)) {
            lastError_ = ES_ERR_CALLBACK;
            return false;
        }
        settings.output = outputProc_;
        settings.action = actionProc_;
        settings.userData = userData_;
        settings.startSample = static_cast<long long>(startPos_) * rate_ / 1000;
        settings.endSample = endPos_ > 0 ? static_cast<long long>(endPos_) * rate_ / 1000 : -1;
    }
    if (settings.startSample > 0 &&
        mpg123_seek(decoder_, static_cast<off_t>(settings.startSample), SEEK_SET) < 0) {
        return fail(ES_ERR_INPUT);
    }
    std::lock_guard lock(mutex_);
    samplesWritten_ = settings.startSample;
    samplesBuffered_ = 0;
    stop_ = false;
    pauseRequested_ = false;
    mode_ = ES_MODE_PLAYING;
    thread_ = std::thread([this, settings] { run(settings); });
    return true;
}

bool DecoderInstance::pause() {
    std::lock_guard lock(mutex_);
    switch (mode_) {
        case ES_MODE_PLAYING:
            pauseRequested_ = true;
            mode_ = ES_MODE_PAUSED;
            return true;
        case ES_MODE_PAUSED:
        case ES_MODE_FINISHED:
            return true;
        default:
            lastError_ = ES_ERR_MODE;
            return false;
    }
}

bool DecoderInstance::resume() {
    std::lock_guard lock(mutex_);
    switch (mode_) {
        case ES_MODE_PAUSED:
            pauseRequested_ = false;
            mode_ = ES_MODE_PLAYING;
            wake_.notify_all();
            return true;
        case ES_MODE_PLAYING:
        case ES_MODE_FINISHED:
            return true;
        default:
            lastError_ = ES_ERR_MODE;
            return false;
    }
}

bool DecoderInstance::close() {
    stopThread();
    releaseStream();
    std::lock_guard lock(mutex_);
    mode_ = ES_MODE_IDLE;
    return true;
}

int32_t DecoderInstance::position() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_IDLE || rate_ <= 0) {
        lastError_ = ES_ERR_MODE;
        return -1;
    }
    const long long samples = std::max(0LL, samplesWritten_ - samplesBuffered_);
    return static_cast<int32_t>(std::min<long long>(samples * 1000 / rate_, INT32_MAX));
}

int32_t DecoderInstance::length() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_IDLE || rate_ <= 0) {
        lastError_ = ES_ERR_MODE;
        return -1;
    }
    return static_cast<int32_t>(std::min<long long>(lengthSamples_ * 1000 / rate_, INT32_MAX));
}

// --- decode thread -------------------------------------------------------------------------------

void DecoderInstance::stopThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stop_ = false;
    pauseRequested_ = false;
}

void DecoderInstance::releaseStream() {
    if (output_ != nullptr) {
        out123_drop(output_);  // what is still queued for the device is not waited for
        out123_del(output_);   // closes the output; the WAV writer completes its header here
        output_ = nullptr;
    }
    if (decoder_ != nullptr) {
        mpg123_close(decoder_);
        mpg123_delete(decoder_);
        decoder_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    rate_ = 0;
    channels_ = 0;
    lengthSamples_ = 0;
    samplesWritten_ = 0;
    samplesBuffered_ = 0;
}

bool DecoderInstance::deliver(const RunSettings& settings, unsigned char* data, std::size_t bytes) {
    const int frameBytes = channels_ * kBytesPerSample;
    long long buffered = 0;
    if (settings.toCallbacks) {
        if (!es_true(settings.output(data, 16, channels_, static_cast<int32_t>(rate_),
                                     static_cast<int32_t>(bytes), settings.userData))) {
            return false;
        }
    } else {
        if (out123_play(output_, data, bytes) < bytes) return false;
        buffered = static_cast<long long>(out123_buffered(output_)) / frameBytes;
    }
    std::lock_guard lock(mutex_);
    samplesWritten_ += static_cast<long long>(bytes) / frameBytes;
    samplesBuffered_ = buffered;
    return true;
}

void DecoderInstance::run(RunSettings settings) {
    const std::size_t frameBytes = static_cast<std::size_t>(channels_) * kBytesPerSample;
    std::vector<unsigned char> buffer(1152 * 4 * frameBytes);
    if (settings.toCallbacks) settings.action(1, settings.userData);

    int32_t error = ES_ERR_NONE;
    bool stopped = false;
    for (;;) {
        bool paused = false;
        long long written = 0;
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                stopped = true;
                break;
            }
            paused = pauseRequested_;
            written = samplesWritten_;
        }
        if (paused) {
            if (output_ != nullptr) out123_pause(output_);
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !pauseRequested_; });
            if (stop_) {
                stopped = true;
                break;
            }
            lock.unlock();
            if (output_ != nullptr) out123_continue(output_);
            continue;
        }

        std::size_t done = 0;
        const int result = mpg123_read(decoder_, buffer.data(), buffer.size(), &done);
        bool atLimit = false;
        if (settings.endSample >= 0) {
            const long long room = std::max(0LL, settings.endSample - written);
            if (static_cast<long long>(done / frameBytes) >= room) {
                done = static_cast<std::size_t>(room) * frameBytes;
                atLimit = true;
            }
        }
        if (done > 0 && !deliver(settings, buffer.data(), done)) {
            error = ES_ERR_OUTPUT;
            break;
        }
        if (result == MPG123_DONE || atLimit) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            error = ES_ERR_INPUT;
            break;
        }
    }

    if (!stopped) {
        // Played to the end (or failed): what the output holds is played out first.
        if (output_ != nullptr) out123_drain(output_);
        std::lock_guard lock(mutex_);
        samplesBuffered_ = 0;
        mode_ = ES_MODE_FINISHED;
        if (error != ES_ERR_NONE) lastError_ = error;
    }
    // The output callbacks always see the end of what they saw start, a stop included.
    if (settings.toCallbacks) settings.action(0, settings.userData);
}

}  // namespace sorvane::esplugin
