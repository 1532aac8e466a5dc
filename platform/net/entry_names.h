#pragma once
// The rule for names of archive entries: which name may become a path under the extraction
// folder, and why another is refused. Names are code page 932 bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// Why an entry was not extracted.
enum class UnzipRefusal {
    BadName,       // empty, or a part that is no valid file name (control characters, too long)
    Absolute,      // starts with "/" or "\"
    DriveLetter,   // "C:..."
    ClimbsOut,     // a ".." part (with "\" read as "/")
    Link,          // a symbolic link
    NotAFile,      // a device, FIFO or socket
    Encrypted,     // no password is given, so it is skipped
    Unsupported,   // a compression method libzip cannot read
    Exists,        // something of that name is there already; it is kept
    TooLarge,      // over the byte cap of the archive
    RatioTooHigh,  // expands far more than ordinary data
    Damaged,       // cannot be read (bad data, CRC error)
    WriteFailed    // the file or a folder on its way could not be made
};

// The caps an archive is read with (UnzipOptions's defaults), named in the reasons.
inline constexpr std::uint64_t kUnzipMaxTotalBytes = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kUnzipMaxRatio = 200;

// Why an entry was not extracted, in one Japanese sentence for the user (code page 932). `error`
// is the errno of WriteFailed (its reason from the one table); a cap is named with its value:
// `maxTotalBytes` for TooLarge, `maxRatio` for RatioTooHigh.
std::string refusalReason(UnzipRefusal refusal, int error = 0,
                          std::uint64_t maxTotalBytes = kUnzipMaxTotalBytes,
                          std::uint64_t maxRatio = kUnzipMaxRatio);

struct EntryName {
    bool accepted = false;
    UnzipRefusal refusal = UnzipRefusal::BadName;  // when not accepted
    // The parts of the path, "." and empty parts left out; every one passes validNewName.
    std::vector<std::string> parts;
    bool folder = false;  // the name ends in "/": a folder entry
};

EntryName checkEntryName(std::string_view name);

}  // namespace sorvane::platform
