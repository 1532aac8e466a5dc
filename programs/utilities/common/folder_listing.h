#pragma once
// Folder listings of the console tools. Names stay the bytes the system gives; the entry type comes
// from the listing itself (lstat only where the file system gives none, and where a size or a time
// is asked). A folder is opened relative to its parent, never through a symbolic link, and the
// (device, inode) pairs of the folders on the current path are kept, so a bind-mount loop is not
// entered again: such a folder, like one that cannot be read, lists nothing.
//
//   ListingWalk walk;
//   FolderListing root(walk, "/some/folder/");
//   for (Entry e; root.next(e);) {
//       if (e.kind == EntryKind::Folder) { FolderListing child(root, e); ... }
//   }
//
// One listing per level is alive at a time: a child is read completely and released before the
// next entry of its parent is asked for.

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
    const char* name = nullptr;  // NUL-terminated, valid while its listing lives
    std::size_t length = 0;
    EntryKind kind = EntryKind::Other;

    std::string_view view() const noexcept { return {name, length}; }
};

// What lstat tells of an entry.
struct EntryStat {
    std::int64_t size = 0;
    std::time_t mtime = 0;
    long mtimeNs = 0;
};

// The state one walk shares between its listings: a reusable buffer per level and the folders on
// the current path.
class ListingWalk final {
public:
    // Levels up to this depth keep their folder open while their entries are handled (children are
    // opened relative to it); deeper ones are read, closed and reached by their full paths, so a
    // deep tree cannot use up the process's descriptors.
    static constexpr int kOpenLevels = 64;

    ListingWalk() = default;
    // A walk that goes on below a folder of another walk (in another thread): it starts with that
    // walk's current path, so the loop guard still sees the folders above.
    struct Path {
        std::vector<std::pair<dev_t, ino_t>> folders;
    };
    explicit ListingWalk(Path above) : onPath_(std::move(above.folders)) {}
    Path currentPath() const { return Path{onPath_}; }

    ListingWalk(const ListingWalk&) = delete;
    ListingWalk& operator=(const ListingWalk&) = delete;

private:
    friend class FolderListing;

    struct Buffer {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
    };

    std::vector<Buffer> buffers_;                  // one per level
    std::vector<std::pair<dev_t, ino_t>> onPath_;  // folders from the start folder down
};

class FolderListing final {
public:
    // The start folder of a walk. `path` is a full path as the system spells it; one trailing "/"
    // is removed ("/" itself becomes ""). A link given as the start folder is followed unless
    // `followLink` is false. Made while other listings of the walk are alive (or in a walk that
    // goes on below another), it counts as one level below the deepest of them.
    FolderListing(ListingWalk& walk, std::string_view path, bool followLink = true);
    // The folder `entry` of `parent`; its path is parent.path() + "/" + name.
    FolderListing(const FolderListing& parent, const Entry& entry);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    ListingWalk& walk() const noexcept { return walk_; }
    // The folder's path without a trailing "/" ("" for the root "/").
    const std::string& path() const noexcept { return path_; }
    // False when the folder could not be opened or read, or lies already on the current path.
    bool readable() const noexcept { return readable_; }
    // errno of the failure that made the listing unreadable (ELOOP for a folder already on the path).
    int error() const noexcept { return error_; }

    // The next entry in the order the file system gives them, "." and ".." left out.
    bool next(Entry& entry);

    // lstat of an entry of this listing; nothing when it cannot be asked.
    std::optional<EntryStat> stat(const Entry& entry) const;

private:
    void open(int parentFd, const char* name, bool followLink);
    void readAll();
    // path_ + "/" + name, for the levels that are no longer held open.
    const char* fullPath(const char* name) const;
    bool lstatEntry(const char* name, struct stat& st) const;

    ListingWalk& walk_;
    std::string path_;
    mutable std::string scratch_;
    int level_ = 0;
    int fd_ = -1;
    bool readable_ = false;
    bool onPath_ = false;
    int error_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

}  // namespace sorvane::utilities
