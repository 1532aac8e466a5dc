#include "platform/fs/posix_io.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/write_faults.h"

namespace sorvane::platform {

namespace {
thread_local ScopedWriteFault* activeFault = nullptr;
}  // namespace

struct WriteFaultAccess {
    static ScopedWriteFault* active() noexcept { return activeFault; }
    static WriteFault& fault(ScopedWriteFault& s) noexcept { return s.fault_; }
    static std::size_t& written(ScopedWriteFault& s) noexcept { return s.written_; }
};

ScopedWriteFault::ScopedWriteFault(const WriteFault& fault) noexcept : fault_(fault), previous_(activeFault) {
    activeFault = this;
}

ScopedWriteFault::~ScopedWriteFault() {
    activeFault = previous_;
}

}  // namespace sorvane::platform

namespace sorvane::platform::fsdetail {

namespace {

// A write past the file-size limit raises SIGXFSZ, whose default ends the process and leaves the
// temporary file behind. Ignored, the write fails with EFBIG and the writer cleans up. A handler
// the program installed itself is left alone. (Asked before every write: a disposition put back
// to the default later is caught too.)
void ignoreFileSizeSignal() noexcept {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// write() as the injected fault lets it happen (the real write() when there is none).
ssize_t faultyWrite(int fd, const char* p, std::size_t n) noexcept {
    ScopedWriteFault* scope = WriteFaultAccess::active();
    if (scope == nullptr) return ::write(fd, p, n);
    const WriteFault& fault = WriteFaultAccess::fault(*scope);
    std::size_t& written = WriteFaultAccess::written(*scope);
    const std::size_t room = fault.bytesBeforeError > written ? fault.bytesBeforeError - written : 0;
    if (room == 0) {
        errno = fault.error;
        return -1;
    }
    const ssize_t put = ::write(fd, p, std::min({n, room, std::max<std::size_t>(fault.largestWrite, 1)}));
    if (put > 0) written += static_cast<std::size_t>(put);
    return put;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileDescriptor::close() noexcept {
    if (fd_ < 0) return true;
    const int fd = release();
    return ::close(fd) == 0;
}

bool writeAll(int fd, std::string_view bytes) noexcept {
    ignoreFileSizeSignal();
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = faultyWrite(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // nothing taken and no reason given: it would never end
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool syncToDisk(int fd) noexcept {
    if (ScopedWriteFault* scope = WriteFaultAccess::active()) {
        if (const int err = WriteFaultAccess::fault(*scope).syncError; err != 0) {
            errno = err;
            return false;
        }
    }
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool readAll(int fd, std::string& out, std::uint64_t maxBytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (out.size() + static_cast<std::uint64_t>(n) > maxBytes) {
            errno = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void throwIo(std::string_view what, std::string_view cp932Path, int err) {
    std::string message(what);
    message += " \"";
    message += cp932Path;
    message += "\": ";
    message += std::strerror(err);
    throw IoError(message, err);
}

std::string temporaryName(std::string_view prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string name(prefix);
    std::lock_guard lock(mutex);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 12; ++i)
        name += kLetters[pick(engine)];
    return name;
}

std::string_view folderOf(std::string_view path) noexcept {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

bool samePath(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    return ExpandFileName(a) == ExpandFileName(b);
}

}  // namespace sorvane::platform::fsdetail
