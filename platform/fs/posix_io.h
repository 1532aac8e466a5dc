#pragma once
// Small pieces shared by the file-system modules: an owned descriptor, complete writes and the
// errors they raise. Not for use outside platform/fs.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/error_reason.h"

namespace sorvane::platform::fsdetail {

// Owns one file descriptor and closes it once.
class FileDescriptor final {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept;
    // Closes now and reports the result (errno kept on failure).
    bool close() noexcept;

private:
    int fd_ = -1;
};

// Writes every byte, retrying after interruptions and short writes. False with errno on failure.
// A file too large for the process's file-size limit fails with EFBIG instead of ending the
// process (the signal the kernel sends for it is ignored from the first write on).
bool writeAll(int fd, std::string_view bytes) noexcept;

// fsync(). False with errno on failure.
bool syncToDisk(int fd) noexcept;

// ftruncate() to `size` (retried after interruptions). False with errno on failure.
bool cutToSize(int fd, std::uint64_t size) noexcept;

// Reads to the end. False with errno on failure (EFBIG when `out` would pass `maxBytes`).
bool readAll(int fd, std::string& out, std::uint64_t maxBytes = UINT64_MAX);

// Throws the IoError of `failure` on `cp932Path` with `err` (ioFailure).
[[noreturn]] void throwIo(Failure failure, std::string_view cp932Path, int err);
// The same with a reason of its own in place of the one the table gives for `err`.
[[noreturn]] void throwFailure(Failure failure, std::string_view cp932Path, const std::string& cp932Reason,
                               int err);
// Throws the IoError (EFBIG) of a file read over its bound, naming the bound.
[[noreturn]] void throwTooLarge(std::string_view cp932Path, std::uint64_t maxBytes);

// The number that one to 19 decimal digits spell (every such number fits 64 bits); nothing for
// anything else, a sign or a space included.
std::optional<std::uint64_t> decimalNumber(std::string_view digits) noexcept;

// A name for a temporary file beside others: prefix + 12 random letters and digits.
std::string temporaryName(std::string_view prefix);

// Prefixes of the temporary files the suite makes beside the files it writes.
inline constexpr std::string_view kReplacePrefix = ".sorvane-replace-";
inline constexpr std::string_view kNewFilePrefix = ".sorvane-new-";
inline constexpr std::string_view kDownloadPrefix = ".sorvane-download-";

// One of the prefixes above followed by exactly 12 letters and digits.
bool isSuiteTemporaryName(std::string_view name) noexcept;

// Removes, from the folder `nativeFolder` (UTF-8, "" for the current folder), the temporary
// files of the suite's naming left by writes that never finished (a crash, a kill) and last
// changed more than a day ago by clock(). Only regular files owned by us go; nothing else is
// touched, and nothing here fails.
void removeStaleTemporaries(const std::string& nativeFolder) noexcept;

// What a replacement does with the entry that holds the name.
enum class ExistingEntry {
    // A symbolic link is followed (to its final target); the file it names is replaced and keeps
    // its permission bits (and, where we may, its owner). Refuses a folder or a device.
    ReplaceTarget,
    // Whatever holds the name, a link included, is replaced and never followed.
    ReplaceName,
};

// Whether a write takes the lock of its target (SaveLock, save_copy.h) or runs under one its
// caller holds already (the put-back of a copy).
enum class TargetLock { Take, Held };

// The one way a file is written for the user: the lock of the target is taken (waiting while
// another save of the suite holds it; without a saves folder or locks there the write goes on
// without it), then the bytes go to a temporary file of the suite's naming in the same folder,
// are flushed to the disk, and the temporary file is renamed over the name. On any failure (no
// space, a short write, the file-size limit, a failed flush or rename) the temporary file is
// removed, whatever held the name is left exactly as it was, and IoError names `cp932Path`. A new
// file gets `newMode` less the umask. Stale temporaries of the folder are swept first
// (removeStaleTemporaries). Returns the path written (UTF-8; the link's target under
// ReplaceTarget).
std::string writeViaTemporary(const std::string& nativePath, std::string_view cp932Path,
                              std::string_view bytes, ExistingEntry existing, mode_t newMode,
                              TargetLock lock = TargetLock::Take);

// Whether the rename of a new file over `file` in `folder` would be refused: `folderAccess` is
// the result of faccessat(folder, W_OK | X_OK, AT_EACCESS); in a sticky folder only the file's
// owner, the folder's owner and the super-user may replace a name.
bool renameRefused(const struct stat& folder, const struct stat& file, int folderAccess) noexcept;

// The save of a regular file we may write where renameRefused, under the lock of the target: a
// copy of the old and the new content is made in the user's cache folder and flushed (no copy, no
// save: IoError; save_copy.h), the file is written in place, cut to size and flushed, and the
// copy removed. The copy names the file by its absolute path (resolvedFilePath), however
// `nativeTarget` spells it. When the write fails the old bytes are put back from the copy and
// IoError tells the failure; when even that fails, the copy is kept and the message names it. A
// copy a crash left is settled by restoreInterruptedSaves (files.h).
void saveInPlace(const std::string& nativeTarget, std::string_view cp932Path, std::string_view bytes,
                 TargetLock lock = TargetLock::Take);

// `nativePath` (UTF-8) as an absolute path: as given when it starts with "/", else after the
// current folder (as given when that cannot be had).
std::string absolutePath(const std::string& nativePath);

// The path under which saves of one file agree: absolutePath with its folder resolved (links,
// ".", ".." and repeated "/"), and the file's own name. Nothing, with errno, when the folder
// cannot be resolved (gone, not searchable).
std::optional<std::string> resolvedFilePath(const std::string& nativePath);

// Everything up to and including the last "/" ("" when there is none).
std::string_view folderOf(std::string_view path) noexcept;

// Byte-wise equality or equality after ExpandFileName (the same file spelled two ways).
bool samePath(std::string_view a, std::string_view b);

// Calls `each` with the name of every entry of the open folder `folderFd` ("." and ".." left
// out), from its first entry, until it answers false (the listing shares its offset with
// `folderFd` and rewinds it first). False when the folder cannot be listed.
bool forEachEntry(int folderFd, const std::function<bool(const char* name)>& each);

// Whether `name` (relative to the open folder `folderFd`, or AT_FDCWD) names, a link not
// followed, the file open as `fd`: nothing has been put in its place since it was opened.
bool namesOpenFile(int folderFd, const char* name, int fd) noexcept;

// Where the file system knows no RENAME_NOREPLACE: a hard link cannot replace anything, so
// link + unlink is exact for a file; a folder (or a file system without hard links) gets a
// rename after checking that the target is free. 0 or an errno.
int renameWithoutFlag(const std::string& from, const std::string& to);

}  // namespace sorvane::platform::fsdetail
