#pragma once
// What the file system tells about one entry.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/core/datetime.h"

namespace sorvane::platform {

enum class EntryType {
    File,       // a regular file
    Directory,  // a folder
    Symlink,    // a symbolic link (only where links are not followed)
    Other       // FIFO, device node, socket: never read as a file
};

struct FileInfo {
    EntryType type = EntryType::Other;
    std::int64_t size = 0;  // bytes, 64-bit
    std::time_t mtime = 0;  // seconds since the epoch
    DateTime modified;      // mtime as local date and time
    bool writable = false;  // a write bit that applies to us is set (the read-only attribute, inverted)
    bool hidden = false;    // the name starts with "."
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;  // permission bits
};

enum class FollowLinks { No, Yes };

// Metadata of `path` (code page 932); nothing when it does not exist or cannot be asked.
// With FollowLinks::No a symbolic link is described itself (lstat). Never throws.
std::optional<FileInfo> fileInfo(std::string_view path, FollowLinks follow = FollowLinks::Yes);

}  // namespace sorvane::platform
