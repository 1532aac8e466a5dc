// The in-place save of the one writer, for files the user may write where no new file may take
// their name (a folder the user may not write, a sticky folder and another user's file), and what
// the next start of a window program does with a save that a crash cut short.
//
// A save in place overwrites the only copy of the old content, so the old and the new content
// are first kept in the user's cache folder (save_copy.h): "save-<random>.part" is written and
// flushed, then renamed to "save-<random>.copy" (only a complete copy carries that name). While
// the save runs, its process holds a lock on the copy; a copy without a lock was left by a
// process that ended. A copy whose file cannot be put back without losing what was written since
// gives its old content to "save-<random>.kept", which nothing reads again.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/save_copy.h"

namespace sorvane::platform {

namespace fsdetail {

namespace {

constexpr std::string_view kSavesFolder = "sorvane-saves";
constexpr std::string_view kCopyPrefix = "save-";
constexpr std::string_view kPartExtension = ".part";
constexpr std::string_view kCopyExtension = ".copy";
constexpr std::string_view kKeptExtension = ".kept";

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
        const std::string base = folder + temporaryName(kCopyPrefix);
        const std::string part = base + std::string(kPartExtension);
        path_ = base + std::string(kCopyExtension);
        fd_ =
            FileDescriptor(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        int err = fd_.valid() ? 0 : errno;
        // Never blocks: the file is new. The lock tells a later start that this save still runs.
        if (!err && ::flock(fd_.get(), LOCK_EX) != 0) err = errno;
        const std::string header = saveCopyHeader(nativeTarget, oldBytes.size(), newBytes.size());
        for (const std::string_view piece : {std::string_view(header), oldBytes, newBytes}) {
            if (!err && !writeAll(fd_.get(), piece)) err = errno;
        }
        if (!err && !syncToDisk(fd_.get())) err = errno;
        if (!err && ::rename(part.c_str(), path_.c_str()) != 0) err = errno;
        if (err) {
            ::unlink(part.c_str());
            throw ioFailure(Failure::SaveFile, cp932Path, err,
                            refusal(failureMessage(Failure::CreateFile, fromUtf8(part), err)));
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

bool renameRefused(const struct stat& folder, const struct stat& file, int folderAccess) noexcept {
    if (folderAccess != 0) return true;
    const uid_t us = ::geteuid();
    // In a sticky folder only the file's owner, the folder's owner and the super-user may replace
    // a name.
    return (folder.st_mode & S_ISVTX) != 0 && us != 0 && file.st_uid != us && folder.st_uid != us;
}

void saveInPlace(const std::string& nativeTarget, std::string_view cp932Path, std::string_view bytes) {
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

namespace {

using fsdetail::FileDescriptor;
using fsdetail::SaveCopyHeader;
using fsdetail::SavedContent;

// Copies looked at in one start; more wait for the next one.
constexpr std::size_t kMaxCopiesPerStart = 1000;
constexpr std::size_t kChunk = 1 << 20;

// Reads `count` bytes at `offset` into `out`. False with errno (EIO for a file shorter than that).
bool readAt(int fd, std::uint64_t offset, std::uint64_t count, std::string& out) {
    out.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string interruptedHeadline(const std::string& cp932Target) {
    return ansi("前回、ファイル「") + cp932Target + ansi("」の保存が途中で終わりました。");
}

// One copy that a process which ended left behind, open and locked.
class LeftCopy final {
public:
    LeftCopy(std::string folder, std::string name, int fd, std::uint64_t size, SaveCopyHeader header)
        : folder_(std::move(folder)),
          name_(std::move(name)),
          fd_(fd),
          size_(size),
          header_(std::move(header)),
          cp932Target_(fromUtf8(header_.target)) {}

    // What the user is told of it ("" for nothing).
    std::string settle() {
        if (size_ > fsdetail::kMaxCheckedCopyBytes) {
            return keep(
                ansi("保存前の写しが大きすぎて、書きかけかどうかを確かめられないため、そのままにしました。"));
        }
        std::string oldBytes;
        std::string newBytes;
        if (!readAt(fd_, header_.oldStart, header_.oldSize, oldBytes) ||
            !readAt(fd_, header_.oldStart + header_.oldSize, header_.version == 2 ? header_.newSize : 0,
                    newBytes))
            return {};  // a copy that cannot be read now may be read at the next start
        std::string current;
        try {
            current = readFileBytes(cp932Target_, std::max(header_.oldSize, header_.newSize));
        } catch (const IoError& e) {
            traceDetail(libraryText(e));
            switch (e.errnoValue()) {
                case ENOENT:
                case ENOTDIR:
                    return keep(ansi("ファイルが見つからないため、作り直していません。"));
                case EFBIG:  // longer than a save of these contents can leave it
                    return keep(changedSince());
                default:
                    return keep(ansi("ファイルを読めないため、そのままにしました。") + "\r\n" + e.reason());
            }
        }
        if (header_.version == 1) {
            // The copy cannot tell a cut-short write from a later one: only a file as it was
            // before the save or after it lets the copy go.
            if (current == oldBytes || fsdetail::isNamedNewContent(current, header_)) return remove();
            return keep(
                ansi("以前の形式の写しでは書きかけかどうかを確かめられないため、そのままにしました。"));
        }
        switch (fsdetail::judgeSavedContent(current, oldBytes, newBytes)) {
            case SavedContent::New:
                return remove();
            case SavedContent::Other:
                return keep(changedSince());
            case SavedContent::CutShort:
                break;
        }
        if (current != oldBytes) {
            try {
                replaceFileAtomically(cp932Target_, oldBytes);
            } catch (const IoError& e) {
                traceDetail(libraryText(e));
                return keep(ansi("保存前の内容に戻せません。") + "\r\n" + e.message());
            }
        }
        remove();
        return interruptedHeadline(cp932Target_) + "\r\n" + ansi("保存前の内容に戻しました。");
    }

private:
    static std::string changedSince() {
        return ansi("ファイルはその後書き換えられているため、そのままにしました。");
    }

    std::string remove() {
        ::unlink((folder_ + name_).c_str());
        return {};
    }

    // Writes the old content on its own to "<name>.kept" beside the copy, removes the copy and
    // tells where the old content is; says nothing when the old content cannot be written out
    // (the copy then waits for the next start).
    std::string keep(const std::string& why) {
        const std::string kept = folder_ + name_.substr(0, name_.size() - fsdetail::kCopyExtension.size()) +
                                 std::string(fsdetail::kKeptExtension);
        FileDescriptor out(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool made = out.valid();
        bool written = made;
        std::string chunk;
        for (std::uint64_t at = 0; written && at < header_.oldSize; at += chunk.size()) {
            const std::uint64_t count = std::min<std::uint64_t>(kChunk, header_.oldSize - at);
            written =
                readAt(fd_, header_.oldStart + at, count, chunk) && fsdetail::writeAll(out.get(), chunk);
        }
        written = written && fsdetail::syncToDisk(out.get()) && out.close();
        if (!written) {
            const int err = errno;
            traceDetail(libraryText(failureDetail(Failure::CreateFile, fromUtf8(kept), err)));
            if (made) ::unlink(kept.c_str());
            return {};
        }
        remove();
        return interruptedHeadline(cp932Target_) + "\r\n" + why + "\r\n" + ansi("保存前の内容は「") +
               fromUtf8(kept) + ansi("」に残してあります。不要なら削除してかまいません。");
    }

    const std::string folder_;
    const std::string name_;
    const int fd_;
    const std::uint64_t size_;
    const SaveCopyHeader header_;
    const std::string cp932Target_;
};

}  // namespace

std::vector<std::string> restoreInterruptedSaves() {
    std::vector<std::string> messages;
    const std::string folder = toUtf8(existingUserCacheFolder(fsdetail::kSavesFolder));
    if (folder.empty()) return messages;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return messages;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(fsdetail::kCopyPrefix)) continue;
        if (!name.ends_with(fsdetail::kPartExtension) && !name.ends_with(fsdetail::kCopyExtension)) continue;
        names.emplace_back(name);
        if (names.size() == kMaxCopiesPerStart) break;
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + name;
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        struct stat named {};
        // A copy whose save still runs is locked by it; one that another start settled while
        // this one waited for its lock no longer has its name.
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &named) != 0 ||
            named.st_ino != st.st_ino || named.st_dev != st.st_dev)
            continue;
        if (name.ends_with(fsdetail::kPartExtension)) {
            // A copy never finished: the save had not begun, its file is as it was.
            ::unlink(path.c_str());
            continue;
        }
        std::string head;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (!readAt(fd.get(), 0, std::min<std::uint64_t>(size, fsdetail::kMaxSaveHeaderBytes), head))
            continue;
        // A file of that name that is none of ours, or damaged, is left alone.
        std::optional<SaveCopyHeader> header = fsdetail::parseSaveCopyHeader(head, size);
        if (!header) continue;
        LeftCopy copy(folder, name, fd.get(), size, std::move(*header));
        if (std::string message = copy.settle(); !message.empty()) messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace sorvane::platform
