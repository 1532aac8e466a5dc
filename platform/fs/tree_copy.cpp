#include "platform/fs/tree_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/fs/file_clock.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

using fsdetail::FileDescriptor;

namespace {

// The largest piece read and written at once.
constexpr std::size_t kChunk = 1 << 20;

using EntryId = std::pair<dev_t, ino_t>;

// How a source entry looked when it was read.
struct Look {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static Look of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    EntryId id() const { return {device, inode}; }
};

// What a copy for a move took from one source entry, and where its copy is.
struct Copied {
    std::string name;  // on the disk
    bool folder = false;
    Look source;
    EntryId target{};
    std::vector<Copied> entries;    // a folder's entries that were copied
    std::set<std::string> leftOut;  // a folder's entries that were not
};

enum class Step {
    Copied,   // the entry is made whole (a folder: with whatever of it was left out named)
    LeftOut,  // not made; named with its reason
    Stopped,  // a stop came: a folder is made as far as it got
    Failed    // the target failed as a whole
};

// Errors of making one entry that concern its name or kind only: the entry is left out and the
// copy goes on (a name another file system cannot hold, a link where links cannot be made, two
// names one file system takes for the same, a file too large for it).
bool refusedEntry(int err) {
    switch (err) {
        case EINVAL:
        case EILSEQ:
        case ENAMETOOLONG:
        case EEXIST:
        case EPERM:
        case EOPNOTSUPP:
        case EFBIG:
            return true;
        default:
            return false;
    }
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The names in a folder, in byte order; nothing when it cannot be read (errno kept).
std::optional<std::vector<std::string>> namesIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes what lies at `path` without following links: a folder with its contents.
void removeTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    if (const auto names = namesIn(path)) {
        for (const std::string& name : *names)
            removeTree(joined(path, name));
    }
    ::rmdir(path.c_str());
}

// A move gives what it makes its source's owner and group where we may, as mv does: both for
// the super-user, the group alone for a member of it. `fd` is the made entry open, or -1 for a
// link, which is changed by its path.
void takeOwner(int fd, const std::string& path, const struct stat& source) {
    const auto give = [&](uid_t owner, gid_t group) {
        return fd >= 0 ? ::fchown(fd, owner, group) : ::lchown(path.c_str(), owner, group);
    };
    if (give(source.st_uid, source.st_gid) != 0) (void)give(static_cast<uid_t>(-1), source.st_gid);
}

// The mode of a made file: its source's, less the set-user-ID and set-group-ID bits when its
// owner or group is not the source's (a copy belongs to whoever makes it: as cp does, it never
// hands out the rights of another user or group).
mode_t copiedFileMode(int fd, const struct stat& source) {
    mode_t mode = source.st_mode & 07777;
    struct stat made {};
    if (::fstat(fd, &made) != 0 || made.st_uid != source.st_uid || made.st_gid != source.st_gid)
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    return mode;
}

// Writes all of `bytes` at the descriptor's offset (through the file layer, so its write faults
// reach a copy too).
bool writeAt(int fd, off_t at, const char* bytes, std::size_t count) {
    if (::lseek(fd, at, SEEK_SET) < 0) return false;
    return fsdetail::writeAll(fd, std::string_view(bytes, count));
}

}  // namespace

class TreeCopy::Impl {
public:
    Impl(std::string_view from, std::string_view to, CopyWatch* watch, bool forMove)
        : from_(toUtf8(from)), to_(toUtf8(to)), watch_(watch), forMove_(forMove) {}

    const TreeTransfer& run() {
        if (ran_) return result_;
        ran_ = true;
        struct stat st {};
        if (::lstat(to_.c_str(), &st) == 0) return failWhole(EEXIST);
        if (::stat(parentOf(to_).c_str(), &st) != 0) return failWhole(errno);
        made_.insert({st.st_dev, st.st_ino});  // the target folder: never to be met in the source
        if (forMove_) root_ = std::make_unique<Copied>();
        switch (copy(from_, to_, root_.get())) {
            case Step::Copied:
                result_.made = true;
                break;
            case Step::LeftOut:
                break;
            case Step::Stopped:
                result_.stopped = true;
                result_.made = ::lstat(to_.c_str(), &st) == 0;
                break;
            case Step::Failed:
                removeTree(to_);
                result_.leftOut.clear();
                return failWhole(failure_);
        }
        return result_;
    }

    const TreeTransfer& removeSources(std::string_view copiedTo, KeptCopy keptCopy) {
        takeOutKept_ = keptCopy == KeptCopy::TakeOut;
        if (!root_ || !result_.made || result_.stopped || result_.failure != 0) return result_;
        const std::string target = toUtf8(copiedTo);
        // Nothing leaves the source before its copy is on the disk.
        const FileDescriptor folder(::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid() || ::syncfs(folder.get()) != 0) {
            result_.leftOut.push_back({fromUtf8(from_), errno});
            return result_;
        }
        removeCopied(*root_, from_, target);
        // A file that stayed where it was has no copy any more.
        struct stat st {};
        if (!root_->folder) result_.made = ::lstat(target.c_str(), &st) == 0;
        root_.reset();
        return result_;
    }

    const TreeTransfer& result() const noexcept { return result_; }

private:
    const TreeTransfer& failWhole(int err) {
        result_.failure = err;
        result_.made = false;
        return result_;
    }
    Step fail(int err) {
        failure_ = err;
        return Step::Failed;
    }
    Step leaveOut(const std::string& path, int err) {
        result_.leftOut.push_back({fromUtf8(path), err});
        return Step::LeftOut;
    }
    // A target that refused one entry leaves it out; any other failure of the target is the copy's.
    Step targetFailed(const std::string& from, int err) {
        return refusedEntry(err) ? leaveOut(from, err) : fail(err);
    }
    void entryDone() {
        if (watch_) watch_->entryDone();
    }

    Step copy(const std::string& from, const std::string& to, Copied* record) {
        struct stat st {};
        if (::lstat(from.c_str(), &st) != 0) return leaveOut(from, errno);
        if (S_ISREG(st.st_mode)) return copyFile(from, to, record);
        if (S_ISLNK(st.st_mode)) return copyLink(from, to, st, record);
        if (S_ISDIR(st.st_mode)) return copyFolder(from, to, st, record);
        return leaveOut(from, kSpecialEntry);
    }

    Step copyFile(const std::string& from, const std::string& to, Copied* record) {
        FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!in.valid()) return leaveOut(from, errno);
        struct stat st {};
        if (::fstat(in.get(), &st) != 0) return leaveOut(from, errno);
        if (!S_ISREG(st.st_mode)) return leaveOut(from, kSpecialEntry);  // swapped since it was listed
        const int flags = ::fcntl(in.get(), F_GETFL);
        if (flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);
        FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) return targetFailed(from, errno);

        off_t end = st.st_size;
        int readError = 0;
        int writeError = 0;
        copyData(in.get(), out.get(), end, readError, writeError);
        if (writeError == 0 && readError == 0 && ::ftruncate(out.get(), end) != 0) writeError = errno;
        if (writeError == 0 && readError == 0) {
            // The owner first: a change of owner clears the set-ID bits the mode then sets.
            if (forMove_) takeOwner(out.get(), to, st);
            ::fchmod(out.get(), copiedFileMode(out.get(), st));  // where the target knows modes
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out.get(), times);
        }
        struct stat written {};
        ::fstat(out.get(), &written);
        if (!out.close() && writeError == 0 && readError == 0) writeError = errno;
        if (writeError != 0) return fail(writeError);
        if (readError != 0) {
            ::unlink(to.c_str());
            return leaveOut(from, readError);
        }
        if (record != nullptr) {
            record->source = Look::of(st);
            record->target = {written.st_dev, written.st_ino};
        }
        entryDone();
        return Step::Copied;
    }

    // Copies the first `end` bytes, data extent by data extent so that holes stay holes (plainly
    // where the file system cannot tell its extents). A file that shrinks meanwhile ends where
    // its data did: `end` is moved there.
    void copyData(int in, int out, off_t& end, int& readError, int& writeError) {
        if (buffer_.empty()) buffer_.resize(kChunk);
        bool extents = true;
        off_t offset = 0;
        while (offset < end) {
            off_t dataStart = offset;
            off_t dataEnd = end;
            if (extents) {
                const off_t data = ::lseek(in, offset, SEEK_DATA);
                if (data < 0 && errno == ENXIO) return;  // a hole up to the end
                if (data < 0 && errno != EINVAL && errno != EOPNOTSUPP) {
                    readError = errno;
                    return;
                }
                if (data < 0) {
                    extents = false;
                } else {
                    if (data >= end) return;
                    dataStart = data;
                    const off_t hole = ::lseek(in, data, SEEK_HOLE);
                    dataEnd = hole < 0 ? end : std::min(hole, end);
                }
            }
            if (::lseek(in, dataStart, SEEK_SET) < 0) {
                readError = errno;
                return;
            }
            for (off_t at = dataStart; at < dataEnd;) {
                const auto want = static_cast<std::size_t>(std::min<off_t>(dataEnd - at, kChunk));
                const ssize_t n = ::read(in, buffer_.data(), want);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    readError = errno;
                    return;
                }
                if (n == 0) {
                    end = at;
                    return;
                }
                if (!writeAt(out, at, buffer_.data(), static_cast<std::size_t>(n))) {
                    writeError = errno;
                    return;
                }
                at += n;
                if (watch_) watch_->copied(n);
            }
            offset = dataEnd;
        }
    }

    Step copyLink(const std::string& from, const std::string& to, const struct stat& st, Copied* record) {
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) return leaveOut(from, errno);
        if (static_cast<std::size_t>(n) >= target.size()) return leaveOut(from, EIO);  // grew meanwhile
        target[static_cast<std::size_t>(n)] = '\0';
        if (::symlink(target.data(), to.c_str()) != 0) return targetFailed(from, errno);
        if (forMove_) takeOwner(-1, to, st);
        if (record != nullptr) {
            struct stat made {};
            ::lstat(to.c_str(), &made);
            record->source = Look::of(st);
            record->target = {made.st_dev, made.st_ino};
        }
        entryDone();
        return Step::Copied;
    }

    Step copyFolder(const std::string& from, const std::string& to, const struct stat& st, Copied* record) {
        const EntryId id{st.st_dev, st.st_ino};
        // The target folder or one the copy made, met inside the source: the copy would never end.
        if (made_.count(id) != 0) return fail(kIntoItself);
        if (std::find(chain_.begin(), chain_.end(), id) != chain_.end()) return leaveOut(from, ELOOP);
        auto names = namesIn(from);
        if (!names) return leaveOut(from, errno);
        if (::mkdir(to.c_str(), 0700) != 0) return targetFailed(from, errno);
        if (forMove_) takeOwner(-1, to, st);
        const mode_t mode = st.st_mode & 07777;
        ::chmod(to.c_str(), mode | S_IRWXU);  // its own mode at once, with room for its entries
        struct stat made {};
        if (::lstat(to.c_str(), &made) == 0) made_.insert({made.st_dev, made.st_ino});
        if (record != nullptr) {
            record->folder = true;
            record->source = Look::of(st);
            record->target = {made.st_dev, made.st_ino};
        }
        chain_.push_back(id);
        Step outcome = Step::Copied;
        for (std::string& name : *names) {
            if (watch_ && watch_->stopRequested()) {
                outcome = Step::Stopped;
                break;
            }
            Copied child;
            const Step step =
                copy(joined(from, name), joined(to, name), record != nullptr ? &child : nullptr);
            if (step == Step::Failed) return step;
            if (record != nullptr) {
                if (step == Step::LeftOut) {
                    record->leftOut.insert(name);
                } else {
                    child.name = std::move(name);
                    record->entries.push_back(std::move(child));
                }
            }
            if (step == Step::Stopped) {
                outcome = step;
                break;
            }
        }
        chain_.pop_back();
        ::chmod(to.c_str(), mode);
        return outcome;
    }

    // Removes the source of one copied entry when it is unchanged; whatever stays in the source
    // has its copy taken out of the target again. True when the source is gone.
    bool removeCopied(const Copied& entry, const std::string& source, const std::string& target) {
        struct stat now {};
        if (::lstat(source.c_str(), &now) != 0) return errno == ENOENT;  // gone by itself
        if (entry.folder) return removeCopiedFolder(entry, source, target, now);
        const Look look = Look::of(now);
        // Removing one of several names of a file changes its change time: for a file whose
        // other name this move removed, size and modification time decide.
        const bool ownUnlink = unlinked_.count(look.id()) != 0;
        const bool unchanged = look.id() == entry.source.id() && look.size == entry.source.size &&
                               sameTime(look.mtime, entry.source.mtime) &&
                               (ownUnlink || sameTime(look.ctime, entry.source.ctime));
        if (!unchanged) {
            result_.kept.push_back(fromUtf8(source));
            removeCopy(entry, target);
            return false;
        }
        if (::unlink(source.c_str()) != 0) {
            result_.leftOut.push_back({fromUtf8(source), errno});
            removeCopy(entry, target);
            return false;
        }
        if (now.st_nlink > 1) unlinked_.insert(look.id());
        return true;
    }

    bool removeCopiedFolder(const Copied& entry, const std::string& source, const std::string& target,
                            const struct stat& now) {
        if (!S_ISDIR(now.st_mode) || EntryId{now.st_dev, now.st_ino} != entry.source.id()) {
            result_.kept.push_back(fromUtf8(source));  // another entry took its name
            return false;
        }
        std::set<std::string> stayed = entry.leftOut;
        for (const Copied& child : entry.entries) {
            if (!removeCopied(child, joined(source, child.name), joined(target, child.name)))
                stayed.insert(child.name);
        }
        if (::rmdir(source.c_str()) == 0) return true;
        if (errno != ENOTEMPTY && errno != EEXIST) {
            result_.leftOut.push_back({fromUtf8(source), errno});
            return false;
        }
        // Whatever else is in it came after the folder was read.
        if (const auto names = namesIn(source)) {
            for (const std::string& name : *names) {
                if (stayed.count(name) == 0) result_.kept.push_back(fromUtf8(joined(source, name)));
            }
        }
        return false;
    }

    // Takes a file's or link's copy out of the target, when it is still the one the copy made.
    void removeCopy(const Copied& entry, const std::string& target) const {
        if (!takeOutKept_) return;
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && EntryId{st.st_dev, st.st_ino} == entry.target &&
            !S_ISDIR(st.st_mode))
            ::unlink(target.c_str());
    }

    const std::string from_;
    const std::string to_;
    CopyWatch* const watch_;
    const bool forMove_;
    bool ran_ = false;
    bool takeOutKept_ = true;
    int failure_ = 0;
    TreeTransfer result_;
    std::unique_ptr<Copied> root_;
    std::vector<char> buffer_;
    std::set<EntryId> made_;      // the target folder and every folder made
    std::vector<EntryId> chain_;  // the source folders on the way down
    std::set<EntryId> unlinked_;  // files with other names whose one name this move removed
};

TreeCopy::TreeCopy(std::string_view from, std::string_view to, CopyWatch* watch, bool forMove)
    : impl_(std::make_unique<Impl>(from, to, watch, forMove)) {}

TreeCopy::~TreeCopy() = default;

const TreeTransfer& TreeCopy::run() {
    return impl_->run();
}

const TreeTransfer& TreeCopy::removeSources(std::string_view copiedTo, KeptCopy keptCopy) {
    return impl_->removeSources(copiedTo, keptCopy);
}

const TreeTransfer& TreeCopy::result() const noexcept {
    return impl_->result();
}

void removeCopiedTree(std::string_view to) noexcept {
    try {
        removeTree(toUtf8(to));
    } catch (...) {
        // A name that cannot be converted names nothing the copy made.
    }
}

TreeTransfer copyTree(std::string_view from, std::string_view to, CopyWatch* watch) {
    return TreeCopy(from, to, watch, false).run();
}

TreeTransfer moveTree(std::string_view from, std::string_view to, CopyWatch* watch) {
    int err = 0;
    if (renameNoReplace(from, to, &err)) {
        TreeTransfer moved;
        moved.made = true;
        moved.renamed = true;
        return moved;
    }
    if (err != EXDEV) {
        TreeTransfer failed;
        failed.failure = err;
        return failed;
    }
    TreeCopy copy(from, to, watch, true);
    copy.run();
    return copy.removeSources(to);
}

}  // namespace sorvane::platform
