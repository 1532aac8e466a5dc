// The in-place save of the one writer, for files the user may write where no new file may take
// their name (a folder the user may not write, a sticky folder and another user's file), and the
// put-back of a save that a crash cut short.
//
// A save in place overwrites the only copy of the old content, so that content is first kept in
// the user's cache folder: "save-<random>.part" is written and flushed, then renamed to
// "save-<random>.copy" (only a complete copy carries that name). While the save runs, its process
// holds a lock on the copy; a copy without a lock was left by a process that ended. The copy
// holds a header and then the old bytes:
//   "SORVANE-SAVE 1\n" <length>:<target path, UTF-8>"\n" <new size> " " <new FNV-1a 64, hex>"\n"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

namespace fsdetail {

namespace {

constexpr std::string_view kSavesFolder = "sorvane-saves";
constexpr std::string_view kMagic = "SORVANE-SAVE 1\n";
constexpr std::string_view kCopyPrefix = "save-";
constexpr std::string_view kPartExtension = ".part";
constexpr std::string_view kCopyExtension = ".copy";

std::uint64_t fnv1a(std::string_view bytes) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string header(const std::string& nativeTarget, std::string_view newBytes) {
    return std::string(kMagic) + std::to_string(nativeTarget.size()) + ":" + nativeTarget + "\n" +
           std::to_string(newBytes.size()) + " " + hex(fnv1a(newBytes)) + "\n";
}

// What a copy says of its save.
struct SaveRecord {
    std::string target;  // UTF-8
    std::uint64_t newSize = 0;
    std::string newHash;
    std::string oldBytes;
};

// The number the decimal digits spell (none: 0), or nothing when another character is among them.
std::optional<std::uint64_t> decimal(std::string_view digits) noexcept {
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

std::optional<SaveRecord> parseRecord(std::string_view data) {
    if (data.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    data.remove_prefix(kMagic.size());
    const std::size_t colon = data.find(':');
    if (colon == std::string_view::npos || colon > 10) return std::nullopt;
    const std::optional<std::uint64_t> length = decimal(data.substr(0, colon));
    if (!length) return std::nullopt;
    data.remove_prefix(colon + 1);
    if (data.size() <= *length || data[*length] != '\n') return std::nullopt;
    SaveRecord record;
    record.target.assign(data.substr(0, *length));
    data.remove_prefix(*length + 1);
    const std::size_t end = data.find('\n');
    const std::size_t blank = data.find(' ');
    if (end == std::string_view::npos || blank == std::string_view::npos || blank > end) return std::nullopt;
    const std::optional<std::uint64_t> newSize = decimal(data.substr(0, blank));
    if (!newSize) return std::nullopt;
    record.newSize = *newSize;
    record.newHash.assign(data.substr(blank + 1, end - blank - 1));
    record.oldBytes.assign(data.substr(end + 1));
    if (record.target.empty() || record.target.front() != '/') return std::nullopt;
    return record;
}

// Makes `bytes` the whole content of the open file: written from its start, cut to their size,
// flushed. False with errno on failure (the file then holds a mix).
bool overwrite(int fd, std::string_view bytes) noexcept {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    if (!writeAll(fd, bytes)) return false;
    while (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        if (errno != EINTR) return false;
    }
    return syncToDisk(fd);
}

// The copy of the old content, locked and complete, or the IoError that refuses the save.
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
        if (!err && !writeAll(fd_.get(), header(nativeTarget, newBytes))) err = errno;
        if (!err && !writeAll(fd_.get(), oldBytes)) err = errno;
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

std::string interruptedHeadline(const std::string& cp932Target) {
    return ansi("前回、ファイル「") + cp932Target + ansi("」の保存が途中で終わりました。");
}

// Puts back one copy left by a save that did not finish; the message for the user, or "" when
// there was nothing to put back.
std::string restoreOne(const std::string& copyPath, const fsdetail::SaveRecord& record) {
    const std::string cp932Target = fromUtf8(record.target);
    std::optional<std::string> current;
    try {
        current = readFileBytes(cp932Target);
    } catch (const IoError&) {
        // Gone or unreadable: put back.
    }
    const bool unchanged = current && *current == record.oldBytes;
    const bool finished = current && current->size() == record.newSize &&
                          fsdetail::hex(fsdetail::fnv1a(*current)) == record.newHash;
    if (unchanged || finished) {
        ::unlink(copyPath.c_str());
        return {};
    }
    try {
        replaceFileAtomically(cp932Target, record.oldBytes);
    } catch (const IoError& e) {
        return interruptedHeadline(cp932Target) + "\r\n" + ansi("保存前の内容に戻せません。") + "\r\n" +
               e.message() + "\r\n" + ansi("保存前の内容は「") + fromUtf8(copyPath) + ansi("」にあります。");
    }
    ::unlink(copyPath.c_str());
    return interruptedHeadline(cp932Target) + "\r\n" + ansi("保存前の内容に戻しました。");
}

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
        if (name.starts_with(fsdetail::kCopyPrefix)) names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + name;
        const fsdetail::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // A copy whose save still runs is locked by it.
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (name.ends_with(fsdetail::kPartExtension)) {
            // A copy never finished: the save had not begun, its file is as it was.
            ::unlink(path.c_str());
            continue;
        }
        if (!name.ends_with(fsdetail::kCopyExtension)) continue;
        std::string data;
        if (!fsdetail::readAll(fd.get(), data)) continue;
        const std::optional<fsdetail::SaveRecord> record = fsdetail::parseRecord(data);
        if (!record) continue;
        if (std::string message = restoreOne(path, *record); !message.empty())
            messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace sorvane::platform
