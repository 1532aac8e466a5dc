#pragma once
// Small pieces shared by the file-system modules: an owned descriptor, complete writes and the
// errors they raise. Not for use outside platform/fs.

#include <string>
#include <string_view>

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
bool writeAll(int fd, std::string_view bytes) noexcept;

// Reads to the end. False with errno on failure.
bool readAll(int fd, std::string& out);

// Throws IoError "<what> "<path>": <reason>" with `err`.
[[noreturn]] void throwIo(std::string_view what, std::string_view cp932Path, int err);

// A name for a temporary file beside others: prefix + 12 random letters and digits.
std::string temporaryName(std::string_view prefix);

// Everything up to and including the last "/" ("" when there is none).
std::string_view folderOf(std::string_view path) noexcept;

// Byte-wise equality or equality after ExpandFileName (the same file spelled two ways).
bool samePath(std::string_view a, std::string_view b);

// Where the file system knows no RENAME_NOREPLACE: a hard link cannot replace anything, so
// link + unlink is exact for a file; a folder (or a file system without hard links) gets a
// rename after checking that the target is free. 0 or an errno.
int renameWithoutFlag(const std::string& from, const std::string& to);

// What moveFile does when rename() meets another file system: copies `from` (UTF-8) fully to the
// free name `to`, then removes the source. 0 or an errno. Reachable here so tests can drive it on
// one file system.
int moveByCopy(const std::string& from, const std::string& to);

}  // namespace sorvane::platform::fsdetail
