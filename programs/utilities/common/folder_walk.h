#pragma once
// The pieces of the console tools' folder walks. Names stay the bytes the system gives; the entry
// type comes from the listing itself (lstat only where the file system gives none, and where a size
// or a time is asked).
//
// Every folder is opened relative to the one above it (openat), never through a symbolic link, so a
// path of any length is walked. A walk holds the descriptors of the folders on its current path,
// the deepest ones only (FolderPath): one closed to stay within that number is opened again from
// the folder below it ("..") when the walk climbs back, after checking that it is the same folder.
// The (device, inode) pairs on the path are compared, so a bind-mount loop is not entered again.
//
// Each thread of a walk reads its listings into one buffer (ListingBuffer) that it keeps and reuses:
// the listings of the folders on its path lie one after the other in it.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::utilities {

enum class EntryKind : unsigned char {
    File,    // a regular file
    Folder,  // a folder (never a link to one)
    Link,    // a symbolic link, whatever it points to
    Other    // FIFO, device node, socket, or an entry that vanished before it could be asked
};

struct Entry {
    const char* name = nullptr;  // NUL-terminated, valid until the buffer grows
    std::size_t length = 0;
    EntryKind kind = EntryKind::Other;
    std::size_t at = 0;  // where its record lies in the buffer

    std::string_view view() const noexcept { return {name, length}; }
};

// What lstat tells of an entry.
struct EntryStat {
    std::int64_t size = 0;
    std::time_t mtime = 0;
    long mtimeNs = 0;
};

// A growing byte buffer for listings, kept by one thread for all its folders. Regions are named by
// offsets, which stay valid when the buffer grows.
class ListingBuffer final {
public:
    ListingBuffer() = default;
    ListingBuffer(const ListingBuffer&) = delete;
    ListingBuffer& operator=(const ListingBuffer&) = delete;

    std::size_t top() const noexcept { return top_; }
    // Drops everything from `offset` on (the listings of folders the walk has left).
    void release(std::size_t offset) noexcept { top_ = offset; }
    const char* at(std::size_t offset) const noexcept { return data_.get() + offset; }

    // Appends the whole listing of the open folder `fd`. Returns 0, or the errno of a failed read
    // (what was read before it is kept).
    int readFolder(int fd);

private:
    void reserve(std::size_t free);

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t top_ = 0;
};

// The entries of one listing in the order the file system gives them, "." and ".." left out.
class EntryCursor final {
public:
    EntryCursor(std::size_t begin, std::size_t end) noexcept : pos_(begin), end_(end) {}
    // The next entry; `folderFd` answers for an entry whose type the listing does not give.
    bool next(const ListingBuffer& buffer, int folderFd, Entry& entry);
    // Where the next entry's record starts (the end when there is none).
    std::size_t position() const noexcept { return pos_; }
    void skipRest() noexcept { pos_ = end_; }

private:
    std::size_t pos_;
    std::size_t end_;
};

// The paths of a walk spell the root folder "", so a folder below any folder is that folder's path,
// "/" and its name. The start folder: the full path `folder` without its trailing "/".
std::string walkStart(std::string folder);
// A walk's path as the system and the user read it ("/" for the root).
inline const char* systemPath(const std::string& path) noexcept {
    return path.empty() ? "/" : path.c_str();
}

// lstat of `name` in the open folder `fd`; nothing when it cannot be asked.
std::optional<EntryStat> statEntry(int fd, const char* name);

// Opens a folder without following a link at its end (`followLink` for a start folder given by
// the user). Tests put a function of their own in place to make a folder fail.
using FolderOpener = int (*)(int parentFd, const char* name, bool followLink);
int openFolder(int parentFd, const char* name, bool followLink);

class ScopedFolderOpener final {
public:
    explicit ScopedFolderOpener(FolderOpener opener) noexcept;
    ~ScopedFolderOpener();
    ScopedFolderOpener(const ScopedFolderOpener&) = delete;
    ScopedFolderOpener& operator=(const ScopedFolderOpener&) = delete;

private:
    FolderOpener previous_;
};

// The folders on a walk's current path, from its first folder down, with their descriptors.
class FolderPath final {
public:
    // (device, inode) of folders above the first one, when a walk goes on below a folder of
    // another walk: the loop guard sees them too.
    using Ancestry = std::vector<std::pair<dev_t, ino_t>>;

    // `budget`: descriptors this path holds at most (the first folder and the deepest ones keep
    // theirs; at least 2).
    explicit FolderPath(int budget = kDefaultBudget);
    ~FolderPath();
    FolderPath(const FolderPath&) = delete;
    FolderPath& operator=(const FolderPath&) = delete;

    static constexpr int kDefaultBudget = 64;

    // The first folder: a path as a walk spells it (relative paths against the current folder), or
    // a descriptor opened already, which the path takes over. Returns 0 or errno.
    int start(const std::string& path, bool followLink);
    int start(int fd, Ancestry above = {});

    // The folder `name` below the deepest one. Returns 0, or errno (ELOOP for a folder that is on
    // the path already); then the path is as before.
    int enter(const char* name, std::size_t length);
    // Leaves the deepest folder. Returns 0, or errno when the folder above could not be opened again
    // (ESTALE when another folder stands at its place now); the path is one shorter either way, and
    // fd() is -1 until the walk leaves that folder as well.
    int leave();

    std::size_t depth() const noexcept { return levels_.size(); }
    // The deepest folder's descriptor.
    int fd() const noexcept { return levels_.empty() ? -1 : levels_.back().fd; }
    // Whether folder `level` (0 the first) holds its descriptor now.
    bool isOpen(std::size_t level) const noexcept { return levels_[level].fd >= 0; }
    // A new descriptor of the folder `name` below folder `level` (which must be open), for another
    // walk to take over with start(int, ancestry(level)). Returns -1 with errno set on failure
    // (ELOOP as in enter()).
    int openBelow(std::size_t level, const char* name) const;
    // The folders above this path and on it down to `level`, for a walk that goes on below it.
    Ancestry ancestry(std::size_t level) const;

private:
    struct Level {
        int fd = -1;
        dev_t dev = 0;
        ino_t ino = 0;
        std::size_t nameAt = 0;  // in names_
        std::size_t nameLength = 0;
    };
    int push(int fd, std::size_t nameAt, std::size_t nameLength);
    int admit(int fd, struct stat& st) const;
    bool onPath(dev_t dev, ino_t ino) const noexcept;
    int reopen(std::size_t level, int below);

    int budget_;
    std::size_t firstOpen_ = 1;  // levels from 1 to below this one have closed their descriptors
    std::vector<Level> levels_;
    std::string names_;
    Ancestry above_;
};

}  // namespace sorvane::utilities
