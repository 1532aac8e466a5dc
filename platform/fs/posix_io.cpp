/*
 * Wraps the system calls that write, sync, truncate and read files, along with path and folder
 * helpers and random temporary names. ScopedWriteFault and ScopedCrashPoint each install
 * themselves in a thread-local pointer and put back the previous one when destroyed, so scopes
 * nest and must end in reverse order. writeAll, syncToDisk and cutToSize consult those pointers on
 * every call; with none active they act as the plain calls retried on EINTR. FileDescriptor owns
 * one descriptor and closes it unless released.
 */
#include "platform/fs/posix_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/program.h"
#include "platform/fs/write_faults.h"

namespace sorvane::platform {

namespace {
thread_local ScopedWriteFault* activeFault = nullptr;
thread_local ScopedCrashPoint* activeCrash = nullptr;
}  // namespace

struct WriteFaultAccess {
    static ScopedWriteFault* active() noexcept { return activeFault; }
    static WriteFault& fault(ScopedWriteFault& s) noexcept { return s.fault_; }
    static std::size_t& written(ScopedWriteFault& s) noexcept { return s.written_; }
    static const CrashPoint* crash() noexcept {
        return activeCrash != nullptr ? &activeCrash->crash_ : nullptr;
    }
};

ScopedWriteFault::ScopedWriteFault(const WriteFault& fault) noexcept : fault_(fault), previous_(activeFault) {
    activeFault = this;
}

ScopedWriteFault::~ScopedWriteFault() {
    activeFault = previous_;
}

ScopedCrashPoint::ScopedCrashPoint(const CrashPoint& crash) noexcept : crash_(crash), previous_(activeCrash) {
    activeCrash = this;
}

ScopedCrashPoint::~ScopedCrashPoint() {
    activeCrash = previous_;
}

}  // namespace sorvane::platform

namespace sorvane::platform::fsdetail {

namespace {

// Bytes from the descriptor's offset to the end of the regular file it writes: room the file
// already has.
std::size_t roomInFile(int fd) noexcept {
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    // Writes under O_APPEND always land at the end and so get no room; for a 100-byte file at
    // offset 40, the room is 60 bytes.
    if (flags < 0 || (flags & O_APPEND) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at >= 0 && at < st.st_size ? static_cast<std::size_t>(st.st_size - at) : 0;
}

// The crash point in force when `fd` is the file it names.
const CrashPoint* crashIn(int fd) noexcept {
    const CrashPoint* crash = WriteFaultAccess::crash();
    if (crash == nullptr) return nullptr;
    struct stat st {};
    // The crash applies only to the file with the recorded device and inode, whichever descriptor
    // writes to it.
    if (::fstat(fd, &st) != 0 || st.st_dev != crash->device || st.st_ino != crash->inode) return nullptr;
    return crash;
}

// How many of `n` bytes a write at the descriptor's offset may put before the crash point (all
// of them when it lies elsewhere); the crash itself when the write stands on it.
std::size_t beforeCrash(int fd, std::size_t n) noexcept {
    const CrashPoint* crash = crashIn(fd);
    if (crash == nullptr) return n;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return n;
    const auto from = static_cast<std::uint64_t>(at);
    // A write starting exactly at atByte raises the signal before anything is written. A 30-byte
    // write starting at 40 with atByte 50 is cut to 10 bytes, so the next write starts on the
    // crash point.
    if (from == crash->atByte) ::raise(crash->signal);
    return from < crash->atByte ? static_cast<std::size_t>(std::min<std::uint64_t>(n, crash->atByte - from))
                                : n;
}

// write() as the injected faults let it happen (the real write() when there are none). A disk
// that fills up refuses new room, not bytes written over room the file has: those pass.
ssize_t faultyWrite(int fd, const char* p, std::size_t n) noexcept {
    n = beforeCrash(fd, n);
    ScopedWriteFault* scope = WriteFaultAccess::active();
    if (scope == nullptr) return ::write(fd, p, n);
    // Bytes that overwrite room the file already has bypass the fault budget and are not added to
    // written.
    if (const std::size_t owned = roomInFile(fd); owned > 0) return ::write(fd, p, std::min(n, owned));
    const WriteFault& fault = WriteFaultAccess::fault(*scope);
    std::size_t& written = WriteFaultAccess::written(*scope);
    const std::size_t room = fault.bytesBeforeError > written ? fault.bytesBeforeError - written : 0;
    if (room == 0) {
        if (fault.signalAtError != 0) ::raise(fault.signalAtError);
        errno = fault.error;
        return -1;
    }
    // Each write is capped by the request, the budget left and largestWrite (at least 1): with 10
    // bytes asked, 5 left and largestWrite 4, it writes 4.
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
        // The old descriptor is closed before the other's is taken, so each descriptor has exactly
        // one owner; self-assignment changes nothing.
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
    // release runs before ::close, so the object gives up the number even when close fails.
    const int fd = release();
    return ::close(fd) == 0;
}

bool writeAll(int fd, std::string_view bytes) noexcept {
    // Programs ignore it from their start; asked again here for code that did not start as they
    // do (tests, a disposition put back to the default later).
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
        // An injected sync error returns before fsync is called, so the file is not synced at all.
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

bool cutToSize(int fd, std::uint64_t size) noexcept {
    // With atCut set, the signal is raised before truncating, so the file still has its old size
    // at that moment.
    if (const CrashPoint* crash = crashIn(fd); crash != nullptr && crash->atCut) ::raise(crash->signal);
    while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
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
        // The limit is checked before appending, so out never grows past maxBytes; bytes already
        // in out count toward it.
        if (out.size() + static_cast<std::uint64_t>(n) > maxBytes) {
            errno = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void throwIo(Failure failure, std::string_view cp932Path, int err) {
    throw ioFailure(failure, cp932Path, err);
}

void throwFailure(Failure failure, std::string_view cp932Path, const std::string& cp932Reason, int err) {
    throw ioFailure(failure, cp932Path, err, cp932Reason);
}

void throwTooLarge(std::string_view cp932Path, std::uint64_t maxBytes) {
    throwFailure(Failure::ReadFile, cp932Path, tooLargeReason(maxBytes), EFBIG);
}

std::string temporaryName(std::string_view prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex mutex;
    // The seed mixes random_device with the process id, and the mutex guards the shared engine
    // across threads.
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string name(prefix);
    std::lock_guard lock(mutex);
    // kLetters holds 36 characters plus the terminating null, so the picks range over indices 0 to
    // 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 12; ++i)
        name += kLetters[pick(engine)];
    return name;
}

std::string absolutePath(const std::string& nativePath) {
    if (nativePath.starts_with('/')) return nativePath;
    char buffer[PATH_MAX];
    // If the working folder cannot be read, the relative path comes back unchanged.
    if (::getcwd(buffer, sizeof buffer) == nullptr) return nativePath;
    std::string folder(buffer);
    if (!folder.ends_with('/')) folder += '/';
    return folder + nativePath;
}

std::optional<std::string> resolvedFilePath(const std::string& nativePath) {
    const std::string path = absolutePath(nativePath);
    const std::string_view folder = folderOf(path);
    const std::string name = path.substr(folder.size());
    char buffer[PATH_MAX];
    // Only the folder part is resolved, so a final name that is a link stays as written; a path
    // with no folder part gives nullopt.
    if (folder.empty() || ::realpath(std::string(folder).c_str(), buffer) == nullptr) return std::nullopt;
    std::string resolved(buffer);
    if (!resolved.ends_with('/')) resolved += '/';
    return resolved + name;
}

std::string_view folderOf(std::string_view path) noexcept {
    const std::size_t slash = path.rfind('/');
    // The folder keeps its trailing slash: "a/b/c.txt" gives "a/b/", and a bare "c.txt" gives an
    // empty view.
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

bool samePath(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    // Equal strings match at once; otherwise both are compared after ExpandFileName, and an empty
    // path matches only an identical empty one.
    return ExpandFileName(a) == ExpandFileName(b);
}

bool forEachEntry(int folderFd, const std::function<bool(const char* name)>& each) {
    // closedir closes the descriptor it was given, so the stream is built on a copy, leaving
    // folderFd open for the caller.
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return false;
    }
    ::rewinddir(dir);  // the copy shares its offset with `folderFd`, which may have been listed before
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != ".." && !each(entry->d_name)) break;
    }
    ::closedir(dir);
    // True once the folder could be opened, whether each ran through every entry or stopped early
    // by returning false.
    return true;
}

bool namesOpenFile(int folderFd, const char* name, int fd) noexcept {
    // Device and inode are compared without following a link, so a link that merely points at the
    // open file does not count as naming it.
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::optional<std::uint64_t> decimalNumber(std::string_view digits) noexcept {
    // Nineteen digits are the most that always fit: 9999999999999999999 is below the 64-bit
    // maximum, while twenty digits could overflow.
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace sorvane::platform::fsdetail
