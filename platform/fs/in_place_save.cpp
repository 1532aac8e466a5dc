// The in-place save of the one writer, for files the user may write where no new file may take
// their name (a folder the user may not write, a sticky folder and another user's file).
//
// A save in place overwrites the only copy of the old content, so the old and the new content
// are first kept in the user's cache folder (save_copy.h): the copy is made as ".save-<random>.new",
// which starts never look at, locked, renamed to "save-<random>.part", written and flushed, then
// renamed to "save-<random>.copy" (only a complete copy carries that name). While the save runs,
// its process holds a lock on the copy; a copy without a lock was left by a process that ended
// (settled by interrupted_saves.cpp). The whole save runs under the lock of its target, as every
// save of the one writer does.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/save_copy.h"

namespace sorvane::platform {

namespace fsdetail {

namespace {

// Makes `bytes` the whole content of the open file: written from its start, cut to their size,
// flushed. False with errno on failure (the file then holds a mix).
bool overwrite(int fd, std::string_view bytes) noexcept {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    if (!writeAll(fd, bytes)) return false;
    if (!cutToSize(fd, bytes.size())) return false;
    return syncToDisk(fd);
}

// The copy of the old and the new content, locked and complete, or the IoError that refuses the
// save.
class KeptCopy final {
public:
    KeptCopy(const std::string& nativeTarget, std::string_view cp932Path, std::string_view oldBytes,
             std::string_view newBytes) {
        std::string folder;
        try {
            folder = toUtf8(userCacheFolder(kSavesFolder));
        } catch (const IoError& e) {
            throw ioFailure(Failure::SaveFile, cp932Path, e.errnoValue(), refusal(e.message()));
        }
        const std::string name = temporaryName(kCopyPrefix);
        const std::string random = name.substr(kCopyPrefix.size());
        const std::string fresh =
            folder + std::string(kNewCopyPrefix) + random + std::string(kNewCopyExtension);
        const std::string part = folder + name + std::string(kPartExtension);
        path_ = folder + name + std::string(kCopyExtension);
        std::string named = fresh;
        fd_ =
            FileDescriptor(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        int err = fd_.valid() ? 0 : errno;
        // Never blocks: the file is new. The lock tells a later start that this save still runs;
        // it is taken before the copy has a name that a start looks at.
        if (!err && ::flock(fd_.get(), LOCK_EX) != 0) err = errno;
        if (!err && ::rename(fresh.c_str(), part.c_str()) != 0) err = errno;
        if (!err) named = part;
        // The file as the save names it, whatever form the caller gave.
        const std::string target = resolvedFilePath(nativeTarget).value_or(absolutePath(nativeTarget));
        const std::string header = saveCopyHeader(target, oldBytes.size(), newBytes.size());
        for (const std::string_view piece : {std::string_view(header), oldBytes, newBytes}) {
            if (!err && !writeAll(fd_.get(), piece)) err = errno;
        }
        if (!err && !syncToDisk(fd_.get())) err = errno;
        if (!err && ::rename(part.c_str(), path_.c_str()) != 0) err = errno;
        if (err) {
            if (fd_.valid()) ::unlink(named.c_str());
            throw ioFailure(Failure::SaveFile, cp932Path, err,
                            refusal(failureMessage(Failure::CreateFile, fromUtf8(named), err)));
        }
        const FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirFd.valid()) (void)::fsync(dirFd.get());
    }
    ~KeptCopy() {
        if (!keep_) ::unlink(path_.c_str());
    }
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // The copy stays when this goes (the old content could not be put back).
    void keep() noexcept { keep_ = true; }
    const std::string& path() const noexcept { return path_; }

private:
    static std::string refusal(const std::string& cause) {
        return ansi("保存前の内容の写しを作れないため、保存しませんでした。") + "\r\n" + cause;
    }

    std::string path_;
    FileDescriptor fd_;
    bool keep_ = false;
};

}  // namespace

SaveLock::SaveLock(const std::string& nativeTarget, Wait wait, const std::string& utf8SavesFolder) noexcept {
    try {
        const std::optional<std::string> resolved = resolvedFilePath(nativeTarget);
        if (!resolved) {
            error_ = errno;
            return;
        }
        path_ = (utf8SavesFolder.empty() ? toUtf8(userCacheFolder(kSavesFolder)) : utf8SavesFolder) +
                saveLockName(*resolved);
    } catch (const IoError& e) {
        error_ = e.errnoValue();
        return;
    } catch (...) {
        error_ = ENOMEM;
        return;
    }
    const int operation = LOCK_EX | (wait == Wait::No ? LOCK_NB : 0);
    // A holder removes the lock file as it lets go: whoever waited on that file takes the lock of
    // the file that has the name now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileDescriptor fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            error_ = errno;
            return;
        }
        int result = 0;
        while ((result = ::flock(fd.get(), operation)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            error_ = errno;
            return;
        }
        if (namesOpenFile(AT_FDCWD, path_.c_str(), fd.get())) {
            fd_ = fd.release();
            error_ = 0;
            return;
        }
    }
    error_ = EAGAIN;
}

SaveLock::~SaveLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

bool renameRefused(const struct stat& folder, const struct stat& file, int folderAccess) noexcept {
    if (folderAccess != 0) return true;
    const uid_t us = ::geteuid();
    // In a sticky folder only the file's owner, the folder's owner and the super-user may replace
    // a name.
    return (folder.st_mode & S_ISVTX) != 0 && us != 0 && file.st_uid != us && folder.st_uid != us;
}

void saveInPlace(const std::string& nativeTarget, std::string_view cp932Path, std::string_view bytes,
                 TargetLock lock) {
    std::optional<SaveLock> saveLock;
    if (lock == TargetLock::Take) saveLock.emplace(nativeTarget, SaveLock::Wait::UntilFree);
    FileDescriptor fd(::open(nativeTarget.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) throwIo(Failure::SaveFile, cp932Path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwIo(Failure::SaveFile, cp932Path, errno);
    if (!S_ISREG(st.st_mode)) throwIo(Failure::SaveFile, cp932Path, EINVAL);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    std::string old;
    if (!readAll(fd.get(), old)) throwIo(Failure::SaveFile, cp932Path, errno);

    KeptCopy copy(nativeTarget, cp932Path, old, bytes);
    if (overwrite(fd.get(), bytes)) return;
    const int err = errno;
    // The old bytes go back where they were: they fit the room they had.
    if (overwrite(fd.get(), old)) throwIo(Failure::SaveFile, cp932Path, err);
    copy.keep();
    throwFailure(Failure::SaveFile, cp932Path,
                 errorReason(err) + "\r\n" + ansi("保存前の内容は「") + fromUtf8(copy.path()) +
                     ansi("」に残してあります。"),
                 err);
}

}  // namespace fsdetail

}  // namespace sorvane::platform
