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
//
// The files of the saves folder, by name (X: 12 random letters and digits):
//   .save-X.new      a copy just made, before its save has locked it (starts never look at it)
//   save-X.part      a copy still being written; its save holds a lock on it
//   save-X.copy      a complete copy; locked while its save runs, unlocked once that process ended
//   save-X.keeping   the old content being written out on its own, renamed to save-X.kept when
//                    whole (a start that finds it beside its copy writes it again)
//   save-X.kept      the old content of a file left alone, whole
//   save-X.damaged   a copy whose header could not be read, set aside once
//   target-H.lock    the lock of one target file (SaveLock), H a hash of its path
// Every save of the one writer holds the lock of its target while it writes, and a start puts a
// copy back only while it holds that lock: no save of the suite runs between the start's check
// of a file and its write. (Programs outside the suite take no such lock.)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform::fsdetail {

// The folder of the user's cache that holds the copies, and the names of the files in it:
// "save-<random>" and an extension.
inline constexpr std::string_view kSavesFolder = "sorvane-saves";
inline constexpr std::string_view kCopyPrefix = "save-";
inline constexpr std::string_view kPartExtension = ".part";        // a copy still being written
inline constexpr std::string_view kCopyExtension = ".copy";        // a complete copy
inline constexpr std::string_view kKeptExtension = ".kept";        // the old content of a file left alone
inline constexpr std::string_view kKeepingExtension = ".keeping";  // a .kept being written
inline constexpr std::string_view kDamagedExtension = ".damaged";  // a copy that cannot be read
inline constexpr std::string_view kNewCopyPrefix = ".save-";       // with kNewCopyExtension
inline constexpr std::string_view kNewCopyExtension = ".new";
inline constexpr std::string_view kLockPrefix = "target-";
inline constexpr std::string_view kLockExtension = ".lock";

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

// The name of the lock file of the target at `resolvedTarget` (resolvedFilePath, posix_io.h):
// "target-" + the FNV-1a 64 hash of the path in 16 hexadecimal digits + ".lock".
std::string saveLockName(std::string_view resolvedTarget);

// The lock of one target file: an exclusive flock on its lock file in the saves folder (made
// when missing). It is let go, and the lock file removed, when this ends; a lock taken on a file
// that its holder removed meanwhile is taken again on the new one.
class SaveLock final {
public:
    enum class Wait { UntilFree, No };
    // Takes the lock of `nativeTarget` (UTF-8, any spelling: the path is resolved first).
    // `utf8SavesFolder`: the saves folder (with its trailing "/") when the caller has it already;
    // empty: it is looked up (the environment, the user's cache folder).
    SaveLock(const std::string& nativeTarget, Wait wait, const std::string& utf8SavesFolder = {}) noexcept;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool held() const noexcept { return fd_ >= 0; }
    // Why it is not held: EWOULDBLOCK when another holds it (Wait::No), else the errno of the
    // saves folder, the target's folder or the lock file (ENOLCK, EOPNOTSUPP: no locks there).
    int error() const noexcept { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace sorvane::platform::fsdetail
