/*
 * Turns an archive entry's name into the checked parts of a path below the extraction folder, or
 * into the reason it is refused, and words each refusal for the user. checkEntryName tests the raw
 * name first, converts "\" delimiters, then splits on "/" twice: once to find any "..", once to
 * collect the parts.
 */
#include "platform/net/entry_names.h"

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/paths.h"
#include "platform/fs/rename.h"

namespace sorvane::platform {

namespace {

// A byte count as the caps are set: whole megabytes as "256 MB", else bytes.
std::string byteCount(std::uint64_t bytes) {
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    // 268435456 bytes gives "256 MB"; 1048577 is no whole megabyte and is given in bytes.
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + ansi(" バイト");
}

}  // namespace

std::string refusalReason(UnzipRefusal refusal, int error, std::uint64_t maxTotalBytes,
                          std::uint64_t maxRatio) {
    switch (refusal) {
        case UnzipRefusal::BadName:
            return ansi("名前がファイル名として使えません。");
        case UnzipRefusal::Absolute:
            return ansi("名前が絶対パスで、展開先のフォルダの外を指しています。");
        case UnzipRefusal::DriveLetter:
            return ansi("名前にドライブ名があり、展開先のフォルダの外を指しています。");
        case UnzipRefusal::ClimbsOut:
            return ansi("名前に「..」があり、展開先のフォルダの外を指しています。");
        case UnzipRefusal::Link:
            return ansi("シンボリックリンクです。");
        case UnzipRefusal::NotAFile:
            // NotAFile and Exists take their words from the shared errno table, as WriteFailed
            // does with its own errno.
            return errorReason(EINVAL);
        case UnzipRefusal::Encrypted:
            return ansi("暗号化されています（パスワード付きの ZIP には対応していません）。");
        case UnzipRefusal::Unsupported:
            return ansi("対応していない圧縮方式です。");
        case UnzipRefusal::Exists:
            return errorReason(EEXIST);
        case UnzipRefusal::TooLarge:
            return ansi("展開すると大きすぎます（展開できるのは合わせて ") + byteCount(maxTotalBytes) +
                   ansi(" まで）。");
        case UnzipRefusal::RatioTooHigh:
            return ansi("圧縮率が不自然に高いため展開しません（展開後の大きさは圧縮時の ") +
                   std::to_string(maxRatio) + ansi(" 倍まで）。");
        case UnzipRefusal::Damaged:
            return ansi("データが壊れていて読めません。");
        case UnzipRefusal::WriteFailed:
            return errorReason(error);
    }
    // Reached only for a value outside the enumerators.
    return errorReason(error);
}

namespace {

std::vector<std::string_view> splitParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running up to start == size keeps empty parts: "a//b/" gives "a", "", "b", "", and an empty
    // path gives one empty part.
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
    // The raw checks come before the delimiter conversion, so "\x" and "C:x" are refused for their
    // own reasons.
    if (name.empty()) return refuse(UnzipRefusal::BadName);
    // A "\" at the start is never the second byte of a character.
    if (name.front() == '/' || name.front() == '\\') return refuse(UnzipRefusal::Absolute);
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':')
        return refuse(UnzipRefusal::DriveLetter);
    // The archives come from Windows: a "\" that is no trail byte is a folder delimiter.
    const std::string delimited = windowsToPosixPath(name);
    // Every part is checked for "..", even one that later parts would cancel: "a/../b" is refused.
    for (std::string_view part : splitParts(delimited)) {
        if (part == "..") return refuse(UnzipRefusal::ClimbsOut);
    }

    EntryName result;
    // A trailing "/" or "\" makes a folder entry: "dir\sub\" gives the parts "dir" and "sub" with
    // folder set.
    result.folder = delimited.back() == '/';
    for (std::string_view part : splitParts(delimited)) {
        if (part.empty() || part == ".") continue;
        if (!validNewName(part)) return refuse(UnzipRefusal::BadName);
        result.parts.emplace_back(part);
    }
    // A name made only of "." and empty parts, such as "./", leaves nothing and is refused.
    if (result.parts.empty()) return refuse(UnzipRefusal::BadName);
    result.accepted = true;
    return result;
}

}  // namespace sorvane::platform
