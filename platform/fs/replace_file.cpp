// The one writer of files for the user: a temporary file beside the target, flushed, renamed
// into place; and the sweep of temporaries that a killed write left behind.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "platform/core/datetime.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/save_copy.h"

namespace sorvane::platform::fsdetail {

namespace {

constexpr std::size_t kRandomPart = 12;

// The file a replacement writes: the link's final target where `path` is a symbolic link.
std::string linkTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return target;
        std::string link(buffer, static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : std::string(folderOf(target)) + link;
    }
    return target;
}

bool isRandomPart(std::string_view text) noexcept {
    if (text.size() != kRandomPart) return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

bool isSuiteTemporaryName(std::string_view name) noexcept {
    for (const std::string_view prefix : {kReplacePrefix, kNewFilePrefix, kDownloadPrefix}) {
        if (name.size() == prefix.size() + kRandomPart && name.substr(0, prefix.size()) == prefix)
            return isRandomPart(name.substr(prefix.size()));
    }
    return false;
}

void removeStaleTemporaries(const std::string& nativeFolder) noexcept {
    try {
        const std::string folder = nativeFolder.empty() ? std::string(".") : nativeFolder;
        const FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dirFd.valid()) return;
        const DateTime now = clock().now();
        const uid_t us = ::geteuid();
        forEachEntry(dirFd.get(), [&](const char* name) {
            struct stat st {};
            if (!isSuiteTemporaryName(name) || ::fstatat(dirFd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != us)
                return true;
            const DateTime changed = FileTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
            if (now.totalMs() - changed.totalMs() > DateTime::kMsPerDay) ::unlinkat(dirFd.get(), name, 0);
            return true;
        });
    } catch (...) {
        // A sweep is a courtesy: it never stops a write.
    }
}

namespace {

// A rename refused for want of permission, where writing the file itself is allowed.
bool permissionRefused(int err) noexcept {
    return err == EACCES || err == EPERM;
}

}  // namespace

std::string writeViaTemporary(const std::string& nativePath, std::string_view cp932Path,
                              std::string_view bytes, ExistingEntry existing, mode_t newMode,
                              TargetLock lock) {
    if (nativePath.empty()) throwIo(Failure::SaveFile, cp932Path, ENOENT);
    const std::string target = existing == ExistingEntry::ReplaceTarget ? linkTarget(nativePath) : nativePath;
    const std::string folder(folderOf(target));
    const char* folderName = folder.empty() ? "." : folder.c_str();
    // Keeps this save and a start's put-back of a copy of the same file apart (save_copy.h). A
    // save never fails for want of the lock: the put-back checks the file again before it writes.
    std::optional<SaveLock> saveLock;
    if (lock == TargetLock::Take) saveLock.emplace(target, SaveLock::Wait::UntilFree);

    struct stat old {};
    bool keepMode = false;
    if (existing == ExistingEntry::ReplaceTarget && ::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            throwIo(Failure::SaveFile, cp932Path, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        // A file without write permission is read-only: it is not replaced behind its back.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            throwIo(Failure::SaveFile, cp932Path, errno);
        keepMode = true;
        struct stat dir {};
        const int folderAccess = ::faccessat(AT_FDCWD, folderName, W_OK | X_OK, AT_EACCESS);
        if (::stat(folderName, &dir) == 0 && renameRefused(dir, old, folderAccess)) {
            saveInPlace(target, cp932Path, bytes, TargetLock::Held);
            return target;
        }
    }

    removeStaleTemporaries(folder);

    std::string temporary;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = folder + temporaryName(kReplacePrefix);
        fd = FileDescriptor(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newMode));
        if (!fd.valid() && errno != EEXIST) break;
    }
    if (!fd.valid()) {
        const int err = errno;
        if (keepMode && permissionRefused(err)) {
            saveInPlace(target, cp932Path, bytes, TargetLock::Held);
            return target;
        }
        throwIo(Failure::SaveFile, cp932Path, err);
    }

    int err = 0;
    if (!writeAll(fd.get(), bytes)) err = errno;
    if (!err && keepMode) {
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only the super-user can give a file away; the content matters more than the owner.
        }
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) err = errno;
    }
    if (!err && !syncToDisk(fd.get())) err = errno;
    if (!fd.close() && !err) err = errno;
    // rename() puts the new file in place in one step: readers see the old or the new content.
    if (!err && ::rename(temporary.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temporary.c_str());
        if (keepMode && permissionRefused(err)) {
            saveInPlace(target, cp932Path, bytes, TargetLock::Held);
            return target;
        }
        throwIo(Failure::SaveFile, cp932Path, err);
    }
    // The rename itself reaches the disk with the folder (best effort: the data already has).
    const FileDescriptor dirFd(::open(folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.valid()) (void)::fsync(dirFd.get());
    return target;
}

}  // namespace sorvane::platform::fsdetail
