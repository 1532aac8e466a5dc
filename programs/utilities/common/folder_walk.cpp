/*
 * Pieces of a folder walk. A growable buffer takes whole getdents64 listings, a cursor reads their
 * records by offset, and FolderPath holds the chain of folders from a start folder down.
 * FolderPath keeps the device, inode and name of each level and refuses, with ELOOP, a folder
 * already on the chain or in the ancestry it was started with. It holds at most budget_
 * descriptors: the first folder and the deepest ones. Middle ones are closed, and leave reopens
 * them when the walk climbs back. Every open goes through one replaceable opener function, which
 * ScopedFolderOpener swaps for its lifetime.
 */
#include "programs/utilities/common/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

int systemOpen(int parentFd, const char* name, bool followLink) {
    return ::openat(parentFd, name, kFolderFlags | (followLink ? 0 : O_NOFOLLOW));
}

FolderOpener& opener() noexcept {
    // One opener for the whole process, shared by every thread, set to the system call until
    // replaced.
    static FolderOpener current = &systemOpen;
    return current;
}

}  // namespace

// --- the buffer -------------------------------------------------------------------------------

void ListingBuffer::reserve(std::size_t free) {
    // Example: an empty buffer asked for 32 KiB gets 64 KiB. With 40 KiB filled of 64 KiB, the
    // same request gives 128 KiB. The loop keeps doubling when one doubling is not enough.
    if (capacity_ - top_ >= free) return;
    std::size_t capacity = std::max(kFirstCapacity, capacity_ * 2);
    while (capacity - top_ < free)
        capacity *= 2;
    // Not zero-filled: only what getdents wrote is ever read.
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (top_ > 0) std::memcpy(grown.get(), data_.get(), top_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

// Appends after whatever the buffer already holds, since top_ is not reset here. It returns 0 at
// the end of the folder, else the errno, and records read before a failure stay.
int ListingBuffer::readFolder(int fd) {
    while (true) {
        reserve(kReadChunk);
        const ssize_t n = ::getdents64(fd, data_.get() + top_, capacity_ - top_);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        top_ += static_cast<std::size_t>(n);
    }
}

// --- entries ----------------------------------------------------------------------------------

bool EntryCursor::next(const ListingBuffer& buffer, int folderFd, Entry& entry) {
    // Records are addressed by offset, and entry.at keeps that offset. It stays valid after
    // reserve reallocates the storage, while entry.name points into the current storage.
    while (pos_ < end_) {
        const std::size_t at = pos_;
        const char* record = buffer.at(at);
        unsigned short length = 0;
        std::memcpy(&length, record + offsetof(struct dirent64, d_reclen), sizeof length);
        if (length == 0) {  // a record the kernel never writes: stop rather than loop
            pos_ = end_;
            break;
        }
        pos_ += length;
        const char* name = record + offsetof(struct dirent64, d_name);
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

        entry.name = name;
        entry.length = std::strlen(name);
        entry.at = at;
        switch (static_cast<unsigned char>(record[offsetof(struct dirent64, d_type)])) {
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
                // lstat relative to the folder's descriptor decides an untyped entry; a vanished
                // entry becomes Other.
                entry.kind = ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? kindOf(st.st_mode)
                                                                                      : EntryKind::Other;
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

// Only one trailing slash goes: "/" becomes "" and "a//" becomes "a/".
std::string walkStart(std::string folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

std::optional<EntryStat> statEntry(int fd, const char* name) {
    struct stat st {};
    // Links are not followed, so a link reports its own size and time.
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return EntryStat{static_cast<std::int64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// --- opening folders --------------------------------------------------------------------------

int openFolder(int parentFd, const char* name, bool followLink) {
    // Whatever opener is installed at the time of the call is used.
    return opener()(parentFd, name, followLink);
}

// The destructor restores the saved opener, so nested scopes must end in reverse order.
ScopedFolderOpener::ScopedFolderOpener(FolderOpener replacement) noexcept : previous_(opener()) {
    opener() = replacement;
}

ScopedFolderOpener::~ScopedFolderOpener() {
    opener() = previous_;
}

// --- the path -----------------------------------------------------------------------------------

FolderPath::FolderPath(int budget) : budget_(std::max(budget, 2)) {}

// Levels closed to keep within the budget hold -1 and are passed over.
FolderPath::~FolderPath() {
    for (const Level& level : levels_) {
        if (level.fd >= 0) ::close(level.fd);
    }
}

int FolderPath::start(const std::string& path, bool followLink) {
    const int fd = openFolder(AT_FDCWD, systemPath(path), followLink);
    // A failed open returns errno, and nothing joins the path.
    if (fd < 0) return errno;
    return start(fd);
}

int FolderPath::start(int fd, Ancestry above) {
    above_ = std::move(above);
    // The start folder is recorded with an empty name, so names_ holds only names below it.
    return push(fd, 0, 0);
}

bool FolderPath::onPath(dev_t dev, ino_t ino) const noexcept {
    for (const Level& level : levels_) {
        if (level.dev == dev && level.ino == ino) return true;
    }
    // The inherited ancestry counts as path too, so a walk started below another walk's folder
    // still sees the folders above.
    return std::find(above_.begin(), above_.end(), std::make_pair(dev, ino)) != above_.end();
}

// 0 when the folder `fd` may join the path (`st` tells what it is), else the reason (ELOOP for a
// folder on the path already) and `fd` is closed.
int FolderPath::admit(int fd, struct stat& st) const {
    // A failed fstat gives its errno. Otherwise a folder already on the path gives ELOOP. On any
    // error the descriptor is closed, so the caller never keeps a refused one.
    const int error = ::fstat(fd, &st) != 0 ? errno : onPath(st.st_dev, st.st_ino) ? ELOOP : 0;
    if (error != 0) ::close(fd);
    return error;
}

// Takes over `fd` as the new deepest level, or closes it and returns the reason it cannot be.
int FolderPath::push(int fd, std::size_t nameAt, std::size_t nameLength) {
    struct stat st {};
    if (const int error = admit(fd, st)) return error;
    levels_.push_back(Level{fd, st.st_dev, st.st_ino, nameAt, nameLength});
    // Within the budget: the first folder and the deepest ones keep their descriptors.
    const std::size_t open = 1 + (levels_.size() - firstOpen_);
    // With two levels or fewer nothing is closed, since the first and the deepest must stay open.
    if (levels_.size() > 2 && open > static_cast<std::size_t>(budget_)) {
        ::close(levels_[firstOpen_].fd);
        levels_[firstOpen_].fd = -1;
        ++firstOpen_;
    }
    return 0;
}

int FolderPath::enter(const char* name, std::size_t length) {
    const int fd = openFolder(this->fd(), name, /*followLink=*/false);
    if (fd < 0) return errno;
    // The name is stored as an offset into names_ and appended only on success, so a refused
    // folder leaves names_ unchanged.
    const int error = push(fd, names_.size(), length);
    if (error == 0) names_.append(name, length);
    return error;
}

// Opens and checks a folder below the given level like push, but does not join it to the path. The
// caller owns the returned descriptor, and failure returns -1 with errno set.
int FolderPath::openBelow(std::size_t level, const char* name) const {
    const int fd = openFolder(levels_[level].fd, name, /*followLink=*/false);
    if (fd < 0) return -1;
    struct stat st {};
    if (const int error = admit(fd, st)) {
        errno = error;
        return -1;
    }
    return fd;
}

FolderPath::Ancestry FolderPath::ancestry(std::size_t level) const {
    // Gives the inherited ancestry plus levels 0 to `level`, in the form start takes as its
    // ancestry.
    Ancestry all = above_;
    for (std::size_t k = 0; k <= level && k < levels_.size(); ++k)
        all.emplace_back(levels_[k].dev, levels_[k].ino);
    return all;
}

// Opens `level` again (its descriptor was closed to keep within the budget): through ".." of the
// folder below it when that one is still open, else down from the nearest open folder above it by
// name. Each folder opened must be the one the walk went through.
int FolderPath::reopen(std::size_t level, int below) {
    Level& target = levels_[level];
    const auto same = [](int fd, const Level& l) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_dev == l.dev && st.st_ino == l.ino;
    };
    if (below >= 0) {
        // Going up through ".." of the open folder below is the cheap way. It counts only if
        // device and inode match.
        const int fd = ::openat(below, "..", kFolderFlags);
        if (fd >= 0 && same(fd, target)) {
            target.fd = fd;
            return 0;
        }
        if (fd >= 0) ::close(fd);
    }
    std::size_t from = level;
    // Climbs to the nearest level above that still holds a descriptor, then opens each stored name
    // from there down.
    while (levels_[from - 1].fd < 0)
        --from;
    const int top = levels_[from - 1].fd;
    int parent = top;
    for (std::size_t k = from; k <= level; ++k) {
        const Level& l = levels_[k];
        const std::string name = names_.substr(l.nameAt, l.nameLength);
        const int fd = openFolder(parent, name.c_str(), /*followLink=*/false);
        // ESTALE when a name now leads to a different folder than the one the walk went through.
        const int error = fd < 0 ? errno : same(fd, l) ? 0 : ESTALE;
        // Intermediate descriptors are closed as the descent moves on. top is never closed, since
        // it belongs to its own level.
        if (parent != top) ::close(parent);
        if (error != 0) {
            if (fd >= 0) ::close(fd);
            return error;
        }
        parent = fd;
    }
    target.fd = parent;
    return 0;
}

int FolderPath::leave() {
    if (levels_.empty()) return 0;
    const std::size_t deepest = levels_.size() - 1;
    int error = 0;
    // When the level about to become deepest was closed, it is reopened first, while the current
    // deepest descriptor can still serve for "..". It then becomes the first open level again.
    if (deepest >= 2 && deepest - 1 < firstOpen_) {
        error = reopen(deepest - 1, levels_[deepest].fd);
        firstOpen_ = deepest - 1;
    }
    if (levels_[deepest].fd >= 0) ::close(levels_[deepest].fd);
    // names_ is cut back to where this level's name began.
    names_.resize(levels_[deepest].nameAt);
    levels_.pop_back();
    return error;
}

}  // namespace sorvane::utilities
