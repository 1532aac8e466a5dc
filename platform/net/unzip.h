#pragma once
// Extracting a ZIP archive into a folder with libzip, never overwriting anything.
//
// Entry names are read as their raw bytes: code page 932, or UTF-8 when the entry carries the
// UTF-8 flag (then converted to code page 932 here). On the disk a name appears in its UTF-8
// form (the name conversion of cp932.h). Entries whose names are absolute, carry a drive letter,
// climb out of the folder or hold a "\" delimiter are refused, and so are links, devices,
// encrypted entries and anything that would replace an existing file. Caps on the number of
// entries, the bytes written and the compression ratio keep a hostile archive small.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/entry_names.h"

namespace sorvane::platform {

struct UnzipOptions {
    // Wildcard patterns (matchesPattern: without case, "*" crosses "/") over the whole entry
    // name. An entry is taken when `include` is empty or one pattern matches, and no pattern of
    // `exclude` matches.
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    std::uint64_t maxEntries = 10'000;                  // more: the archive is refused whole
    std::uint64_t maxTotalBytes = kUnzipMaxTotalBytes;  // bytes written over all entries
    std::uint64_t maxRatio = kUnzipMaxRatio;            // size / compressed size of one entry
    std::uint64_t ratioCheckFrom = 1024 * 1024;         // smaller entries skip the ratio check
};

enum class UnzipStatus {
    Done,               // the archive was read; see written and refused
    CannotOpenArchive,  // missing, unreadable or not a ZIP archive
    CannotUseFolder,    // the extraction folder cannot be made or opened
    TooManyEntries      // over maxEntries: nothing extracted
};

struct RefusedEntry {
    std::string name;  // as in the archive, code page 932
    UnzipRefusal reason = UnzipRefusal::BadName;
    int error = 0;  // errno for WriteFailed
};

// Why `entry` was refused (refusalReason), with the caps of `options`.
std::string refusalReason(const RefusedEntry& entry, const UnzipOptions& options);

struct UnzipResult {
    UnzipStatus status = UnzipStatus::Done;
    std::string message;               // what went wrong when status is not Done, in the library's
                                       // and the system's words (English, for the trace)
    std::string folder;                // CannotUseFolder: the folder (code page 932, trailing "/")
    int error = 0;                     // CannotUseFolder: the errno (ELOOP for a link)
    bool folderIsLink = false;         // CannotUseFolder: a symbolic link stands there
    std::vector<std::string> written;  // full paths (code page 932) of the files written, in
                                       // archive order; folders made for folder entries end in "/"
    std::vector<RefusedEntry> refused;
    std::vector<std::string> skipped;  // entry names the patterns left out
};

// Extracts the archive at `archivePath` into `folder` (both code page 932). `folder` is created
// when missing (its parent must exist). Prints nothing and throws nothing for archive faults.
UnzipResult unzipFile(std::string_view archivePath, std::string_view folder,
                      const UnzipOptions& options = {});

// The same for an archive held in memory.
UnzipResult unzipBytes(std::string_view archive, std::string_view folder, const UnzipOptions& options = {});

}  // namespace sorvane::platform
