#include "platform/net/entry_names.h"

#include "platform/fs/paths.h"
#include "platform/fs/rename.h"

namespace sorvane::platform {

const char* refusalText(UnzipRefusal refusal) noexcept {
    switch (refusal) {
        case UnzipRefusal::BadName:
            return "invalid name";
        case UnzipRefusal::Absolute:
            return "absolute path";
        case UnzipRefusal::DriveLetter:
            return "drive letter";
        case UnzipRefusal::ClimbsOut:
            return "climbs out of the folder";
        case UnzipRefusal::Link:
            return "symbolic link";
        case UnzipRefusal::NotAFile:
            return "not a regular file";
        case UnzipRefusal::Encrypted:
            return "encrypted";
        case UnzipRefusal::Unsupported:
            return "unsupported compression";
        case UnzipRefusal::Exists:
            return "already exists";
        case UnzipRefusal::TooLarge:
            return "too large";
        case UnzipRefusal::RatioTooHigh:
            return "compression ratio too high";
        case UnzipRefusal::Damaged:
            return "damaged";
        case UnzipRefusal::WriteFailed:
            return "cannot be written";
    }
    return "refused";
}

namespace {

std::vector<std::string_view> splitParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isAsciiLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

EntryName refuse(UnzipRefusal refusal) {
    EntryName result;
    result.refusal = refusal;
    return result;
}

}  // namespace

EntryName checkEntryName(std::string_view name) {
    if (name.empty()) return refuse(UnzipRefusal::BadName);
    // A "\" at the start is never the second byte of a character.
    if (name.front() == '/' || name.front() == '\\') return refuse(UnzipRefusal::Absolute);
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':')
        return refuse(UnzipRefusal::DriveLetter);
    // The archives come from Windows: a "\" that is no trail byte is a folder delimiter.
    const std::string delimited = windowsToPosixPath(name);
    for (std::string_view part : splitParts(delimited)) {
        if (part == "..") return refuse(UnzipRefusal::ClimbsOut);
    }

    EntryName result;
    result.folder = delimited.back() == '/';
    for (std::string_view part : splitParts(delimited)) {
        if (part.empty() || part == ".") continue;
        if (!validNewName(part)) return refuse(UnzipRefusal::BadName);
        result.parts.emplace_back(part);
    }
    if (result.parts.empty()) return refuse(UnzipRefusal::BadName);
    result.accepted = true;
    return result;
}

}  // namespace sorvane::platform
