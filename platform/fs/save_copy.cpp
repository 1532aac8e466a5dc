/*
 * Builds and reads the header of a save copy, judges what a target file now holds against a save's
 * old and new bytes, and names the lock file of a target. saveCopyHeader writes the version 2
 * header that parseSaveCopyHeader reads back. The parser also reads version 1 headers and checks
 * each header's counts against the copy's size. The fnv1a hash serves both the version 1 check in
 * isNamedNewContent and the lock names.
 */
#include "platform/fs/save_copy.h"

#include <algorithm>

#include "platform/fs/posix_io.h"

namespace sorvane::platform::fsdetail {

namespace {

constexpr std::string_view kMagicPrefix = "SORVANE-SAVE ";
// FNV-1a 64: each byte is XORed in and then multiplied by the FNV prime; an empty view yields the
// offset basis.
std::uint64_t fnv1a(std::string_view bytes) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Reads the text in front of the next `stop` from `rest` (which keeps what follows `stop`).
std::optional<std::string_view> fieldBefore(std::string_view& rest, char stop) noexcept {
    const std::size_t at = rest.find(stop);
    // With no `stop` left, `rest` stays as it was.
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view field = rest.substr(0, at);
    rest.remove_prefix(at + 1);
    return field;
}

// Exactly 16 lower-case hexadecimal digits, as the first version wrote its hash.
std::optional<std::uint64_t> hash64(std::string_view digits) noexcept {
    // Upper-case digits are refused, so "00000000000000AB" gives nothing.
    if (digits.size() != 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Sixteen digits of four bits each fill the 64 bits exactly, so nothing is shifted out.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace

// The length prefix lets the path hold ':' or a newline: "/a:b" is written as "4:/a:b\n".
std::string saveCopyHeader(std::string_view utf8Target, std::uint64_t oldSize, std::uint64_t newSize) {
    return std::string(kMagicPrefix) + "2\n" + std::to_string(utf8Target.size()) + ":" +
           std::string(utf8Target) + "\n" + std::to_string(oldSize) + " " + std::to_string(newSize) + "\n";
}

std::optional<SaveCopyHeader> parseSaveCopyHeader(std::string_view head, std::uint64_t fileSize) {
    // The parser never looks past kMaxSaveHeaderBytes, so a longer header is refused.
    const std::string_view bounded = head.substr(0, kMaxSaveHeaderBytes);
    std::string_view rest = bounded;
    if (!rest.starts_with(kMagicPrefix)) return std::nullopt;
    rest.remove_prefix(kMagicPrefix.size());
    SaveCopyHeader header;
    const auto version = fieldBefore(rest, '\n');
    // A missing newline gives nullopt, which equals neither "1" nor "2".
    if (version == "1") {
        header.version = 1;
    } else if (version == "2") {
        header.version = 2;
    } else {
        return std::nullopt;
    }
    const auto length = decimalNumber(fieldBefore(rest, ':').value_or(""));
    // `*length < rest.size()` keeps the newline check in range, and a nonzero length keeps front()
    // below defined.
    if (!length || *length == 0 || *length >= rest.size() || rest[*length] != '\n') return std::nullopt;
    header.target.assign(rest.substr(0, *length));
    rest.remove_prefix(*length + 1);
    if (header.target.front() != '/' || header.target.find('\0') != std::string::npos) return std::nullopt;
    const auto first = decimalNumber(fieldBefore(rest, ' ').value_or(""));
    const auto second = fieldBefore(rest, '\n');
    if (!first || !second) return std::nullopt;
    // The bytes consumed so far: the header's length.
    header.oldStart = bounded.size() - rest.size();
    if (header.oldStart > fileSize) return std::nullopt;
    const std::uint64_t contents = fileSize - header.oldStart;
    if (header.version == 1) {
        const auto hash = hash64(*second);
        if (!hash) return std::nullopt;
        header.newSize = *first;
        header.newHash = *hash;
        header.oldSize = contents;
        return header;
    }
    const auto newSize = decimalNumber(*second);
    // The old and new sizes must fill the contents exactly: with 30 bytes after the header and old
    // size 10, new size must be 20. The first test keeps the subtraction from wrapping.
    if (!newSize || *first > contents || *newSize != contents - *first) return std::nullopt;
    header.oldSize = *first;
    header.newSize = *newSize;
    return header;
}

SavedContent judgeSavedContent(std::string_view current, std::string_view oldBytes,
                               std::string_view newBytes) noexcept {
    if (current == newBytes) return SavedContent::New;
    // The write put new bytes up to the first byte where the file leaves the new content (or
    // further: where old and new bytes agree it cannot be told, and need not be).
    const std::size_t common = std::min(current.size(), newBytes.size());
    const std::size_t written = static_cast<std::size_t>(
        std::mismatch(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(common),
                      newBytes.begin())
            .first -
        current.begin());
    // Past the old end the file is as long as what was written; before it, as long as the old.
    if (current.size() > oldBytes.size())
        return written == current.size() ? SavedContent::CutShort : SavedContent::Other;
    // A cut write never leaves the file shorter than the old content.
    if (current.size() < oldBytes.size()) return SavedContent::Other;
    // Same length as the old: old "abcd", new "xyzw", current "xycd" gives written 2, and the
    // tails "cd" match, so CutShort.
    return current.substr(written) == oldBytes.substr(written) ? SavedContent::CutShort : SavedContent::Other;
}

bool isNamedNewContent(std::string_view current, const SaveCopyHeader& header) noexcept {
    // A wrong size returns false before any hashing.
    return current.size() == header.newSize && fnv1a(current) == header.newHash;
}

std::string saveLockName(std::string_view resolvedTarget) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(kLockPrefix);
    const std::uint64_t hash = fnv1a(resolvedTarget);
    // Shifts 60 down to 0 give 16 digits, most significant first, with leading zeros kept.
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kDigits[(hash >> shift) & 0xf];
    return name + std::string(kLockExtension);
}

}  // namespace sorvane::platform::fsdetail
