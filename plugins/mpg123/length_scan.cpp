#include "plugins/mpg123/length_scan.h"

#include <fcntl.h>
#include <mpg123.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace sorvane::esplugin {

namespace {

std::atomic<int32_t> scansAlive{0};

// The test hold. Never destroyed: a thread left inside a read may still come to it at exit.
struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

Hold& hold() {
    static Hold* const instance = new Hold;
    return *instance;
}

// The file as the scanning decoder reads it: every read fails once the measuring is cancelled.
struct Reader {
    int fd = -1;
    const std::atomic<bool>* cancelled = nullptr;
};

ssize_t readFile(void* handle, void* buffer, size_t bytes) {
    const auto* reader = static_cast<const Reader*>(handle);
    if (reader->cancelled->load()) return -1;
    ssize_t done = 0;
    do {
        done = ::read(reader->fd, buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

off_t seekFile(void* handle, off_t offset, int whence) {
    const auto* reader = static_cast<const Reader*>(handle);
    if (reader->cancelled->load()) return -1;
    return ::lseek(reader->fd, offset, whence);
}

}  // namespace

std::shared_ptr<LengthScan> LengthScan::start(const std::string& path) {
    auto scan = std::make_shared<LengthScan>();
    ++scansAlive;
    try {
        std::thread(&LengthScan::run, scan, path).detach();
    } catch (const std::system_error&) {
        // No thread to measure with: the estimate stays.
        scan->finish();
    }
    return scan;
}

void LengthScan::run(const std::shared_ptr<LengthScan>& self, const std::string& path) {
    {
        Hold& h = hold();
        std::unique_lock lock(h.mutex);
        h.changed.wait(lock, [&] { return !h.held || self->cancelled_.load(); });
    }
    self->measure(path);
    self->finish();
}

void LengthScan::measure(const std::string& path) {
    if (cancelled_.load()) return;
    Reader reader;
    reader.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader.fd < 0) return;
    reader.cancelled = &cancelled_;
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder != nullptr) {
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // A scan cut short by a failed read counts the frames before it: only a whole one is kept.
        const bool scanned =
            mpg123_replace_reader_handle(decoder, &readFile, &seekFile, nullptr) == MPG123_OK &&
            mpg123_open_handle(decoder, &reader) == MPG123_OK && mpg123_scan(decoder) == MPG123_OK &&
            !cancelled_.load();
        const off_t length = scanned ? mpg123_length(decoder) : 0;
        if (length > 0) {
            std::lock_guard lock(mutex_);
            if (!cancelled_.load()) samples_ = static_cast<long long>(length);
        }
        mpg123_close(decoder);
        mpg123_delete(decoder);
    }
    ::close(reader.fd);
}

void LengthScan::finish() {
    --scansAlive;  // counted out before a cancel that waits for it comes back
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
}

void LengthScan::cancel(std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    {
        // Set before the hold's lock is taken: a thread waiting at the hold sees it when woken.
        Hold& h = hold();
        std::lock_guard lock(h.mutex);
        h.changed.notify_all();
    }
    std::unique_lock lock(mutex_);
    ended_.wait_for(lock, limit, [this] { return done_; });
}

bool HoldLengthScans(bool held) {
    Hold& h = hold();
    bool before = false;
    {
        std::lock_guard lock(h.mutex);
        before = h.held;
        h.held = held;
    }
    h.changed.notify_all();
    return before;
}

int32_t LengthScansAlive() {
    return scansAlive.load();
}

}  // namespace sorvane::esplugin
