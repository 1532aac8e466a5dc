#pragma once
// The copy an in-place save keeps while it overwrites a file, and the judgement a later start
// makes with it.
//
// Before a save in place writes, it keeps the old content and the new one in the user's cache
// folder, in one file that opens with a header and then holds the old bytes and the new bytes:
//   "SORVANE-SAVE 2\n" <length>:<target path, UTF-8> "\n" <old size> " " <new size> "\n"
// Copies of the first version hold only the old bytes, and name the new content by its size and
// FNV-1a 64 hash (16 hex digits):
//   "SORVANE-SAVE 1\n" <length>:<target path, UTF-8> "\n" <new size> " " <hash> "\n"
//
// The save writes the new bytes from the file's start and then cuts the file to their size. A
// process ended in the middle leaves, for some k, the first k new bytes followed by the old bytes
// from k on, as long as the longer of the old content and k. Only a file that holds exactly that
// is put back: anything else was written since, by the user or another program, and is theirs. A
// copy of the first version cannot tell a cut-short write from other content, so it never puts
// anything back.
//
// A copy is data from the disk: its header and its size are bounded, and the reader takes any
// bytes (fuzz/save_copy.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform::fsdetail {

// The folder of the user's cache that holds the copies, and the names of the files in it:
// "save-<random>" and an extension.
inline constexpr std::string_view kSavesFolder = "sorvane-saves";
inline constexpr std::string_view kCopyPrefix = "save-";
inline constexpr std::string_view kPartExtension = ".part";  // a copy still being written
inline constexpr std::string_view kCopyExtension = ".copy";  // a complete copy
inline constexpr std::string_view kKeptExtension = ".kept";  // the old content of a file left alone

// The header never passes this (a path of at most PATH_MAX bytes and two numbers fit well).
inline constexpr std::size_t kMaxSaveHeaderBytes = 8192;
// The largest copy whose contents are read to be checked: two documents of the editor's bound.
// A larger copy is kept as one that cannot be checked.
inline constexpr std::uint64_t kMaxCheckedCopyBytes = 1ull << 30;

// The header of a copy of the current version.
std::string saveCopyHeader(std::string_view utf8Target, std::uint64_t oldSize, std::uint64_t newSize);

struct SaveCopyHeader {
    int version = 0;             // 1 or 2
    std::string target;          // UTF-8, a full path
    std::uint64_t oldStart = 0;  // where the old bytes begin: the header's length
    std::uint64_t oldSize = 0;   // version 1: every byte after the header
    std::uint64_t newSize = 0;   // version 2: the new bytes follow the old ones
    std::uint64_t newHash = 0;   // version 1 only
};

// The header at the start of `head` (the first bytes of a copy, at most kMaxSaveHeaderBytes of
// them) for a copy of `fileSize` bytes; nothing when it is none of ours or not whole (a copy of
// version 2 holds exactly the two contents its header counts).
std::optional<SaveCopyHeader> parseSaveCopyHeader(std::string_view head, std::uint64_t fileSize);

// What a file holds, against the old and the new content of a save in place.
enum class SavedContent {
    New,       // the new content whole: the save was done
    CutShort,  // what the save's write left when it was cut short (the old content is one)
    Other,     // anything else: written since
};

// One pass over the file: the first byte where it leaves the new content decides where the old
// content must take over.
SavedContent judgeSavedContent(std::string_view current, std::string_view oldBytes,
                               std::string_view newBytes) noexcept;

// For copies of the first version: whether `current` is the new content they name.
bool isNamedNewContent(std::string_view current, const SaveCopyHeader& header) noexcept;

}  // namespace sorvane::platform::fsdetail
