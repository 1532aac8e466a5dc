#pragma once
// Who a file is on disk, to tell whether it was changed since it was last seen: a save by rename
// gives the name a new inode; a change in place moves the size or the time stamps (the change
// time cannot be set back). Two changes in place within one tick of the file clock
// (file_clock.h) that keep the size are not told apart.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

namespace sorvane::platform {

struct FileIdentity {
    bool exists = false;
    int error = 0;  // why it could not be asked, when it does not exist
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    // The same file with nothing changed since (a file that is not there is never unchanged).
    bool unchanged(const FileIdentity& other) const noexcept;
    // The same file, whatever was done to its content (device and inode; both there).
    bool sameEntry(const FileIdentity& other) const noexcept;
};

// The identity of the file `st` describes (from stat or fstat).
FileIdentity identityOf(const struct stat& st) noexcept;
// The identity of the file a UTF-8 path names, links followed. Never throws.
FileIdentity nativeFileIdentity(const std::string& utf8Path) noexcept;
// The same for a code page 932 path.
FileIdentity fileIdentity(std::string_view cp932Path) noexcept;

}  // namespace sorvane::platform
