#include "plugins/mpg123/length_scan.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <thread>

namespace sorvane::esplugin {

namespace {

std::atomic<int32_t> scansAlive{0};

constexpr int kScanNiceness = 10;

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

// The file as the scanning decoder reads it: the first `size` bytes, at an offset of its own; every
// read fails once the measuring is cancelled.
struct Reader {
    int fd = -1;
    off_t size = 0;
    off_t at = 0;
    const std::atomic<bool>* cancelled = nullptr;
    bool failed = false;  // a read failed: what was counted is not the whole file
};

ssize_t readFile(void* handle, void* buffer, size_t bytes) {
    auto* reader = static_cast<Reader*>(handle);
    if (reader->cancelled->load()) {
        reader->failed = true;
        return -1;
    }
    if (reader->at >= reader->size) return 0;
    const auto wanted =
        static_cast<size_t>(std::min<off_t>(static_cast<off_t>(bytes), reader->size - reader->at));
    ssize_t done = 0;
    do {
        done = ::pread(reader->fd, buffer, wanted, reader->at);
    } while (done < 0 && errno == EINTR);
    if (done > 0) reader->at += done;
    if (done < 0) reader->failed = true;
    return done;
}

off_t seekFile(void* handle, off_t offset, int whence) {
    auto* reader = static_cast<Reader*>(handle);
    if (reader->cancelled->load()) return -1;
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = reader->at;
    } else if (whence == SEEK_END) {
        base = reader->size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    // Offsets come from the file's own headers: anything may be asked.
    if (offset < -base || offset > std::numeric_limits<off_t>::max() - base) return -1;
    reader->at = base + offset;
    return reader->at;
}

}  // namespace

std::shared_ptr<LengthScan> LengthScan::start(int fd, off_t size) {
    auto scan = std::make_shared<LengthScan>();
    const auto notStarted = [&scan] {
        std::lock_guard lock(scan->mutex_);
        scan->done_ = true;
        return scan;
    };
    if (scansAlive.fetch_add(1) >= kMaxAlive) {
        --scansAlive;
        return notStarted();
    }
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        --scansAlive;
        return notStarted();
    }
    try {
        std::thread(&LengthScan::run, scan, own, size).detach();
    } catch (const std::system_error&) {
        // No thread to measure with: the estimate stays.
        ::close(own);
        --scansAlive;
        return notStarted();
    }
    return scan;
}

void LengthScan::run(const std::shared_ptr<LengthScan>& self, int fd, off_t size) {
    // The measuring gives way to the program's other work: the window that is starting, the
    // sound that plays. (On Linux a thread has a niceness of its own.)
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kScanNiceness);
    {
        Hold& h = hold();
        std::unique_lock lock(h.mutex);
        h.changed.wait(lock, [&] { return !h.held || self->cancelled_.load(); });
    }
    self->measure(fd, size);
    ::close(fd);
    self->finish();
}

void LengthScan::measure(int fd, off_t size) {
    if (cancelled_.load()) return;
    const long long length = MeasureLength(fd, size, cancelled_);
    std::lock_guard lock(mutex_);
    if (length >= 0 && !cancelled_.load()) samples_ = length;
}

long long MeasureLength(int fd, off_t size, const std::atomic<bool>& cancelled) {
    Reader reader;
    reader.fd = fd;
    reader.size = size;
    reader.cancelled = &cancelled;
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder == nullptr) return -1;
    // Tags are of no use for a length: skipped, not held in memory.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
    const bool scanned = mpg123_replace_reader_handle(decoder, &readFile, &seekFile, nullptr) == MPG123_OK &&
                         mpg123_open_handle(decoder, &reader) == MPG123_OK &&
                         mpg123_scan(decoder) == MPG123_OK;
    // A scan cut short by a failed read counts the frames before it: only a whole one is kept.
    const off_t length = scanned && !reader.failed ? mpg123_length(decoder) : 0;
    mpg123_close(decoder);
    mpg123_delete(decoder);
    return length > 0 ? static_cast<long long>(length) : -1;
}

void LengthScan::finish() {
    --scansAlive;  // counted out before a wait for it comes back
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
}

void LengthScan::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    // Set before the hold's lock is taken: a thread waiting at the hold sees it when woken.
    Hold& h = hold();
    std::lock_guard lock(h.mutex);
    h.changed.notify_all();
}

bool LengthScan::waitEnded(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return ended_.wait_until(lock, deadline, [this] { return done_; });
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
