/*
 * Lists one folder at a time for a walk. Each folder is read completely into the walk's buffer for
 * its level through getdents64, and its records are then handed out one by one. Opening checks the
 * folder's (device, inode) pair against the walk's path. On success it pushes the pair, and the
 * destructor pops it again, so listings must end in the reverse order of their creation. Folders
 * up to kOpenLevels keep their descriptor, so children open relative to it. Deeper ones are closed
 * once read, and their children and entries are reached by full path.
 */
#include "programs/utilities/common/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace sorvane::utilities {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t kFirstCapacity = 64 * 1024;
constexpr std::size_t kReadChunk = 32 * 1024;

EntryKind kindOf(mode_t mode) noexcept {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

std::string withoutTrailingSlash(std::string_view path) {
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

FolderListing::FolderListing(ListingWalk& walk, std::string_view path, bool followLink)
    : walk_(walk), path_(withoutTrailingSlash(path)), level_(static_cast<int>(walk.onPath_.size())) {
    // The root's path_ is "" once its slash is removed, so "/" is put back for the system call.
    open(AT_FDCWD, path_.empty() ? "/" : path_.c_str(), followLink);
}

FolderListing::FolderListing(const FolderListing& parent, const Entry& entry)
    : walk_(parent.walk_), level_(parent.level_ + 1) {
    path_.reserve(parent.path_.size() + 1 + entry.length);
    path_.append(parent.path_).append(1, '/').append(entry.name, entry.length);
    // A parent deeper than kOpenLevels has closed its descriptor, so the child is opened by its
    // full path instead.
    if (parent.fd_ >= 0) {
        open(parent.fd_, entry.name, /*followLink=*/false);
    } else {
        open(AT_FDCWD, path_.c_str(), /*followLink=*/false);
    }
}

FolderListing::~FolderListing() {
    if (fd_ >= 0) ::close(fd_);
    // pop_back assumes this listing's pair is the last on the path, which holds only while
    // listings end in reverse order of creation.
    if (onPath_) walk_.onPath_.pop_back();
}

void FolderListing::open(int parentFd, const char* name, bool followLink) {
    fd_ = ::openat(parentFd, name, kFolderFlags | (followLink ? 0 : O_NOFOLLOW));
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const auto id = std::make_pair(st.st_dev, st.st_ino);
    // A folder already on the path, such as a bind mount of an ancestor, gets ELOOP, pushes
    // nothing and stays unreadable.
    if (std::find(walk_.onPath_.begin(), walk_.onPath_.end(), id) != walk_.onPath_.end()) {
        error_ = ELOOP;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    walk_.onPath_.push_back(id);
    onPath_ = true;
    readAll();
    // After reading, deep levels no longer need the descriptor, so it is closed.
    if (level_ >= ListingWalk::kOpenLevels && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void FolderListing::readAll() {
    // Listings of the same level share this buffer, so a sibling opened at that level overwrites
    // these records.
    if (walk_.buffers_.size() <= static_cast<std::size_t>(level_)) walk_.buffers_.resize(level_ + 1);
    ListingWalk::Buffer& buffer = walk_.buffers_[level_];
    std::size_t used = 0;
    while (true) {
        // When under 32 KiB are free, the buffer grows to 64 KiB or to double its size, keeping
        // what was read. Example: 40 KiB used of 64 KiB leaves 24 KiB, so it grows to 128 KiB.
        if (buffer.capacity - used < kReadChunk) {
            const std::size_t capacity = std::max(kFirstCapacity, buffer.capacity * 2);
            auto grown = std::make_unique<char[]>(capacity);
            if (used > 0) std::memcpy(grown.get(), buffer.data.get(), used);
            buffer.data = std::move(grown);
            buffer.capacity = capacity;
        }
        const ssize_t n = ::getdents64(fd_, buffer.data.get() + used, buffer.capacity - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            if (used == 0) return;  // nothing could be read: unreadable
            break;                  // what was read before the failure is kept
        }
        used += static_cast<std::size_t>(n);
    }
    // After a partial read the listing is still readable, and error_ keeps the later failure.
    readable_ = true;
    data_ = buffer.data.get();
    size_ = used;
}

bool FolderListing::next(Entry& entry) {
    while (pos_ < size_) {
        const char* record = data_ + pos_;
        unsigned short length = 0;
        std::memcpy(&length, record + offsetof(struct dirent64, d_reclen), sizeof length);
        if (length == 0) {  // a record the kernel never writes: stop rather than loop
            pos_ = size_;
            break;
        }
        // The position moves past the record before the dot test, so skipped names still advance
        // it.
        pos_ += length;
        const char* name = record + offsetof(struct dirent64, d_name);
        // Only "." and ".." are skipped; ".x" and "..." are listed.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

        const unsigned char type = static_cast<unsigned char>(record[offsetof(struct dirent64, d_type)]);
        entry.name = name;
        entry.length = std::strlen(name);
        switch (type) {
            case DT_REG:
                entry.kind = EntryKind::File;
                break;
            case DT_DIR:
                entry.kind = EntryKind::Folder;
                break;
            case DT_LNK:
                entry.kind = EntryKind::Link;
                break;
            case DT_UNKNOWN: {
                struct stat st {};
                // When the file system gives no type, lstat decides. An entry that vanished
                // meanwhile becomes Other.
                entry.kind = lstatEntry(name, st) ? kindOf(st.st_mode) : EntryKind::Other;
                break;
            }
            default:
                entry.kind = EntryKind::Other;
                break;
        }
        return true;
    }
    return false;
}

std::optional<EntryStat> FolderListing::stat(const Entry& entry) const {
    struct stat st {};
    if (!lstatEntry(entry.name, st)) return std::nullopt;
    return EntryStat{static_cast<std::int64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

const char* FolderListing::fullPath(const char* name) const {
    // scratch_ is reused, so the returned pointer lasts only until the next call.
    scratch_.assign(path_).append(1, '/').append(name);
    return scratch_.c_str();
}

bool FolderListing::lstatEntry(const char* name, struct stat& st) const {
    // Relative to the open folder while one is held, else by full path. Neither way follows a link
    // that is the entry itself.
    if (fd_ >= 0) return ::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return ::lstat(fullPath(name), &st) == 0;
}

}  // namespace sorvane::utilities
