/*
 * Implements the file helpers on POSIX calls, converting each code page 932 path to UTF-8 just
 * before the system call. Metadata comes from stat or lstat and is mapped into FileInfo. Existence
 * and folder calls catch every exception and answer false, and the folder calls set errno. Reads
 * open through openRegular, which refuses anything but a regular file without blocking.
 * writeFileBytes and appendLine both end in replaceFileAtomically, while appendLogLine adds a line
 * with a single write.
 */
#include "platform/fs/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/paths.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

using fsdetail::FileDescriptor;

namespace {

std::string spelled(std::string_view path, PathSpelling spelling) {
    // FromData paths pass through resolveDataPath, and Exact paths are copied unchanged.
    return spelling == PathSpelling::FromData ? resolveDataPath(path) : std::string(path);
}

EntryType typeOf(mode_t mode) noexcept {
    if (S_ISREG(mode)) return EntryType::File;
    if (S_ISDIR(mode)) return EntryType::Directory;
    if (S_ISLNK(mode)) return EntryType::Symlink;
    return EntryType::Other;
}

bool inOurGroups(gid_t gid) {
    if (gid == ::getegid()) return true;
    // getgroups(0, nullptr) only returns the number of supplementary groups; zero or an error
    // leaves just the effective group checked above.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // A failing second call returns -1, the loop then never runs, and the group counts as not
    // ours.
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    }
    return false;
}

// The read-only attribute's counterpart: the write bit of the class we belong to. The super-user
// counts any write bit, so a file with none set still reads as read-only.
bool writableByUs(const struct stat& st) {
    const uid_t uid = ::geteuid();
    // 0222 covers the owner, group and other write bits: mode 0444 gives false even for the
    // super-user.
    if (uid == 0) return (st.st_mode & 0222) != 0;
    // Only the first class that matches decides: an owner whose own write bit is clear is refused
    // even when group or others may write.
    if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
    if (inOurGroups(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

bool hiddenName(std::string_view path) {
    // Trailing slashes go but a lone "/" stays, so "a/.cache/" yields the name ".cache".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "." and ".." are not hidden, while ".x" is.
    return name.size() > 1 && name.front() == '.' && name != "..";
}

// Opens a regular file without blocking on a FIFO or device; anything else is refused.
FileDescriptor openRegular(std::string_view path, int flags, Failure what) {
    // O_NONBLOCK keeps open from hanging on a FIFO without a writer, and it is cleared below once
    // the entry is known to be regular. O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    FileDescriptor fd(::open(toUtf8(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.valid()) fsdetail::throwIo(what, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fsdetail::throwIo(what, path, errno);
    // A folder is refused with EISDIR, and any other entry that is not regular with EINVAL.
    if (!S_ISREG(st.st_mode)) fsdetail::throwIo(what, path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::optional<FileInfo> fileInfo(std::string_view path, FollowLinks follow) {
    // An empty path is reported as missing without a system call.
    if (path.empty()) return std::nullopt;
    const std::string native = toUtf8(path);
    struct stat st {};
    // Only lstat can report a link itself, so EntryType::Symlink appears only with
    // FollowLinks::No.
    const int rc = follow == FollowLinks::Yes ? ::stat(native.c_str(), &st) : ::lstat(native.c_str(), &st);
    if (rc != 0) return std::nullopt;
    FileInfo info;
    info.type = typeOf(st.st_mode);
    info.size = static_cast<std::int64_t>(st.st_size);
    // mtime keeps whole seconds, while modified also receives the nanoseconds.
    info.mtime = st.st_mtim.tv_sec;
    info.modified = FileTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    info.writable = writableByUs(st);
    // Hidden is judged from the name as given, not from a link's target.
    info.hidden = hiddenName(path);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    info.mode = st.st_mode & 07777;
    return info;
}

bool fileExists(std::string_view path, PathSpelling spelling) noexcept {
    try {
        if (path.empty()) return false;
        struct stat st {};
        // Anything that is not a folder counts, a FIFO or device included; a dangling link fails
        // stat and reads as missing.
        return ::stat(toUtf8(spelled(path, spelling)).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    } catch (...) {
        return false;
    }
}

bool directoryExists(std::string_view path, PathSpelling spelling) noexcept {
    try {
        if (path.empty()) return false;
        struct stat st {};
        return ::stat(toUtf8(spelled(path, spelling)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    } catch (...) {
        return false;
    }
}

bool createDir(std::string_view path) noexcept {
    try {
        if (path.empty()) {
            // errno is set by hand so that callers find a reason, as after a failed system call.
            errno = ENOENT;
            return false;
        }
        // The mode 0777 is reduced by the umask.
        return ::mkdir(toUtf8(path).c_str(), 0777) == 0;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

bool removeEmptyDir(std::string_view path) noexcept {
    try {
        if (path.empty()) {
            errno = ENOENT;
            return false;
        }
        return ::rmdir(toUtf8(path).c_str()) == 0;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

bool deleteFile(std::string_view path) noexcept {
    try {
        if (path.empty()) {
            errno = ENOENT;
            return false;
        }
        // unlink() refuses a folder with EISDIR, and removes a link itself, never its target.
        return ::unlink(toUtf8(path).c_str()) == 0;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX);
    // The buffer starts at PATH_MAX and doubles while getcwd reports ERANGE (4096, then 8192, and
    // so on); any other error yields "".
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return fromUtf8(buffer.data());
}

bool setCurrentFolder(std::string_view path) noexcept {
    try {
        if (path.empty()) {
            errno = ENOENT;
            return false;
        }
        return ::chdir(toUtf8(path).c_str()) == 0;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

std::optional<DiskSpace> diskSpace(std::string_view folder) noexcept {
    try {
        if (folder.empty()) return std::nullopt;
        struct statvfs vfs {};
        if (::statvfs(toUtf8(folder).c_str(), &vfs) != 0) return std::nullopt;
        DiskSpace space;
        // f_bavail leaves out blocks reserved for the super-user; the product is taken in 64 bits,
        // so 1000 blocks of 4096 bytes give 4,096,000.
        space.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        space.total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        return space;
    } catch (...) {
        return std::nullopt;
    }
}

std::string readFileBytes(std::string_view path) {
    // The largest uint64 as the bound means the size check can never refuse.
    return readFileBytes(path, std::numeric_limits<std::uint64_t>::max());
}

std::string readFileBytes(std::string_view path, std::uint64_t maxBytes) {
    FileDescriptor fd = openRegular(path, O_RDONLY, Failure::OpenFile);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fsdetail::throwIo(Failure::ReadFile, path, errno);
    // The size is checked before reading; an EFBIG from readAll, for a file that grew past the
    // bound, is reported as too large as well.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) fsdetail::throwTooLarge(path, maxBytes);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (!fsdetail::readAll(fd.get(), bytes, maxBytes)) {
        if (errno == EFBIG) fsdetail::throwTooLarge(path, maxBytes);
        fsdetail::throwIo(Failure::ReadFile, path, errno);
    }
    return bytes;
}

void writeFileBytes(std::string_view path, std::string_view bytes) {
    replaceFileAtomically(path, bytes);
}

void appendLine(std::string_view path, std::string_view line, std::string_view lineBreak) {
    std::string text;
    // A missing file starts empty, and an existing one is read whole and rewritten, so each append
    // costs the size of the file.
    if (fileExists(path)) text = readFileBytes(path);
    // A lone CR ends a line as well as LF does.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += lineBreak;
    text += line;
    text += lineBreak;
    replaceFileAtomically(path, text);
}

bool appendLogLine(std::string_view path, std::string_view line) noexcept {
    try {
        if (path.empty()) return false;
        FileDescriptor fd(
            ::open(toUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.valid()) return false;
        std::string record(line);
        record += "\r\n";
        // One write(): with O_APPEND the kernel places it whole at the end of the file.
        const ssize_t n = ::write(fd.get(), record.data(), record.size());
        // Success needs the full record written and the close to succeed; a short write is not
        // retried.
        return n == static_cast<ssize_t>(record.size()) && fd.close();
    } catch (...) {
        return false;
    }
}

void replaceFileAtomically(std::string_view path, std::string_view bytes) {
    // An empty path is refused with ENOENT before any conversion.
    if (path.empty()) fsdetail::throwIo(Failure::SaveFile, path, ENOENT);
    // The UTF-8 path is passed for the system calls, and the code page 932 path for messages; 0666
    // is the mode a new file starts from.
    fsdetail::writeViaTemporary(toUtf8(path), path, bytes, fsdetail::ExistingEntry::ReplaceTarget, 0666);
}

}  // namespace sorvane::platform
