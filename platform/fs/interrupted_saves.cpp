// What the start of a window program does with the copies that in-place saves cut short by a
// crash or a kill left in the user's cache folder (save_copy.h, in_place_save.cpp): a file that
// holds what the cut-short write left gets its old content back; any other file stays as it is,
// and its old content is written out as "save-<random>.kept", which nothing reads again.
//
// Runs on any thread (no window is touched): what the user is to be told is handed over one
// message at a time (PutBackHandOver, files.h), before the copy it tells of goes, so that a start
// that can no longer tell it leaves the copy for a later one. A start that stops waiting for it
// (its bound passed) stops it at the next copy and before it writes a file back.
//
// A copy is settled under the lock of its target (save_copy.h): while the lock is busy, a save of
// the suite runs and the copy waits for the next start. Under it the file is read, judged, and,
// where its old content goes back, checked again (device, inode, size, modification and change
// times: file_identity.h) just before it is written: a file changed meanwhile keeps its content
// and the copy stays. A copy whose file cannot be reached now (its folder gone, a read that
// fails) stays as well; neither counts towards the copies settled in one start, so they never
// hold up the others.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/file_identity.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/rename.h"
#include "platform/fs/save_copy.h"
#include "platform/fs/write_faults.h"

namespace sorvane::platform {

namespace {

thread_local ScopedPutBackPause* activePause = nullptr;

}  // namespace

ScopedPutBackPause::ScopedPutBackPause(std::function<void()> pause) noexcept
    : pause_(std::move(pause)), previous_(activePause) {
    activePause = this;
}

ScopedPutBackPause::~ScopedPutBackPause() {
    activePause = previous_;
}

void ScopedPutBackPause::runActive() {
    if (activePause != nullptr && activePause->pause_) activePause->pause_();
}

namespace {

using fsdetail::FileDescriptor;
using fsdetail::SaveCopyHeader;
using fsdetail::SavedContent;

// Copies settled in one start; more wait for the next one. Copies that stay unsettled (their
// file out of reach, their lock busy) do not count.
constexpr std::size_t kMaxCopiesPerStart = 1000;
// Names of the folder looked at in one start (of any kind).
constexpr std::size_t kMaxNamesPerStart = 100000;
constexpr std::size_t kChunk = 1 << 20;

// Reads `count` bytes at `offset` into `out`. False with errno (EIO for a file shorter than that).
bool readAt(int fd, std::uint64_t offset, std::uint64_t count, std::string& out) {
    out.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `size` bytes of `from` from `start` on into `to` from its start, leaving out the holes
// of a sparse copy (where the file system tells them), and cuts `to` to that size. False with
// errno.
bool copyRange(int from, std::uint64_t start, std::uint64_t size, int to) {
    const std::uint64_t end = start + size;
    std::string chunk;
    for (std::uint64_t at = start; at < end;) {
        off_t data = ::lseek(from, static_cast<off_t>(at), SEEK_DATA);
        off_t hole = -1;
        if (data < 0 && errno == ENXIO) break;  // a hole to the end
        if (data < 0) {
            data = static_cast<off_t>(at);  // no holes known here: all of it is data
            hole = static_cast<off_t>(end);
        } else {
            hole = ::lseek(from, data, SEEK_HOLE);
            if (hole < 0) hole = static_cast<off_t>(end);
        }
        const std::uint64_t dataEnd = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), end);
        if (static_cast<std::uint64_t>(data) >= end) break;
        for (auto pos = static_cast<std::uint64_t>(data); pos < dataEnd; pos += chunk.size()) {
            const std::uint64_t count = std::min<std::uint64_t>(kChunk, dataEnd - pos);
            if (!readAt(from, pos, count, chunk)) return false;
            if (::lseek(to, static_cast<off_t>(pos - start), SEEK_SET) < 0) return false;
            if (!fsdetail::writeAll(to, chunk)) return false;
        }
        at = dataEnd;
    }
    return fsdetail::cutToSize(to, size);
}

void syncFolder(const std::string& folder) {
    const FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.valid()) (void)::fsync(dirFd.get());
}

std::string interruptedHeadline(const std::string& cp932Target) {
    return ansi("前回、ファイル「") + cp932Target + ansi("」の保存が途中で終わりました。");
}

// A name of the folder without its extension ("save-<random>").
std::string stemOf(std::string_view name, std::string_view extension) {
    return std::string(name.substr(0, name.size() - extension.size()));
}

// What became of one copy: settled (one of the copies a start settles), or left as it was.
enum class Settled { Yes, Stays };

// One copy that a process which ended left behind, open and locked.
class LeftCopy final {
public:
    LeftCopy(PutBackHandOver& handOver, std::string folder, std::string name, int fd, std::uint64_t size,
             SaveCopyHeader header)
        : handOver_(handOver),
          folder_(std::move(folder)),
          stem_(stemOf(name, fsdetail::kCopyExtension)),
          fd_(fd),
          size_(size),
          header_(std::move(header)),
          cp932Target_(fromUtf8(header_.target)) {}

    Settled settle() {
        if (size_ > fsdetail::kMaxCheckedCopyBytes) {
            return keep(
                ansi("保存前の写しが大きすぎて、書きかけかどうかを確かめられないため、そのままにしました。"));
        }
        // No save of the suite writes the file while the lock is held; a busy lock is a save
        // under way, and the copy waits for the next start.
        const fsdetail::SaveLock lock(header_.target, fsdetail::SaveLock::Wait::No, folder_);
        if (!lock.held()) {
            if (lock.error() != EWOULDBLOCK)
                handOver_.trace(
                    libraryText(failureDetail(Failure::UseFolder, fromUtf8(folder_), lock.error())));
            return Settled::Stays;
        }
        const FileDescriptor file(
            ::open(header_.target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.valid()) {
            const int err = errno;
            if (err == ENOENT) return keep(ansi("ファイルが見つからないため、作り直していません。"));
            return outOfReach(err);
        }
        struct stat st {};
        if (::fstat(file.get(), &st) != 0) return outOfReach(errno);
        // Something else in its place, or longer than a save of these contents can leave it.
        if (!S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > std::max(header_.oldSize, header_.newSize))
            return keep(changedSince());
        const FileIdentity checked = identityOf(st);
        std::string oldBytes;
        std::string newBytes;
        if (!readAt(fd_, header_.oldStart, header_.oldSize, oldBytes) ||
            !readAt(fd_, header_.oldStart + header_.oldSize, header_.version == 2 ? header_.newSize : 0,
                    newBytes))
            return Settled::Stays;  // a copy that cannot be read now may be read at the next start
        std::string current;
        if (!fsdetail::readAll(file.get(), current, std::max(header_.oldSize, header_.newSize)) ||
            ::fstat(file.get(), &st) != 0)
            return outOfReach(errno);
        if (!identityOf(st).unchanged(checked)) return Settled::Stays;  // written while it was read

        if (header_.version == 1) {
            // The copy cannot tell a cut-short write from a later one: only a file as it was
            // before the save or after it lets the copy go.
            if (current == oldBytes || fsdetail::isNamedNewContent(current, header_)) return remove();
            return keep(
                ansi("以前の形式の写しでは書きかけかどうかを確かめられないため、そのままにしました。"));
        }
        switch (fsdetail::judgeSavedContent(current, oldBytes, newBytes)) {
            case SavedContent::New:
                return remove();
            case SavedContent::Other:
                return keep(changedSince());
            case SavedContent::CutShort:
                break;
        }
        if (current != oldBytes) {
            ScopedPutBackPause::runActive();
            // Another program (outside the suite: none of ours writes without the lock) may have
            // written the file since it was read: then that content stays, and so does the copy.
            struct stat now {};
            if (::stat(header_.target.c_str(), &now) != 0 || !identityOf(now).unchanged(checked)) {
                handOver_.trace(libraryText("the copy " + copyPath() + " stays: " + header_.target +
                                            " changed while it was checked"));
                return Settled::Stays;
            }
            // The start went on without this put-back: the file is not written any more.
            if (!handOver_.mayGoOn()) return Settled::Stays;
            try {
                fsdetail::writeViaTemporary(header_.target, cp932Target_, oldBytes,
                                            fsdetail::ExistingEntry::ReplaceTarget, 0666,
                                            fsdetail::TargetLock::Held);
            } catch (const IoError& e) {
                handOver_.trace(libraryText(e));
                return keep(ansi("保存前の内容に戻せません。") + "\r\n" + e.message());
            }
        }
        if (!handOver_.tell(interruptedHeadline(cp932Target_) + "\r\n" + ansi("保存前の内容に戻しました。")))
            return Settled::Yes;  // the copy stays: a later start finds the old content and tells it
        return remove();
    }

private:
    static std::string changedSince() {
        return ansi("ファイルはその後書き換えられているため、そのままにしました。");
    }

    std::string copyPath() const { return folder_ + stem_ + std::string(fsdetail::kCopyExtension); }

    // The file cannot be read now (a folder that is gone, a disk that is not there, no
    // permission): the copy stays for a start that can reach it.
    Settled outOfReach(int err) const {
        handOver_.trace(libraryText(failureDetail(Failure::ReadFile, cp932Target_, err)));
        return Settled::Stays;
    }

    Settled remove() const {
        ::unlink(copyPath().c_str());
        return Settled::Yes;
    }

    // Writes the old content on its own to "<stem>.keeping" beside the copy, renames it to
    // "<stem>.kept" once it is whole (over the one an interrupted keep left), removes the copy and
    // tells where the old content is. When it cannot be written, the copy stays and the user is
    // told why and where it is, at every start until a keep succeeds.
    Settled keep(const std::string& why) const {
        const std::string keeping = folder_ + stem_ + std::string(fsdetail::kKeepingExtension);
        const std::string kept = folder_ + stem_ + std::string(fsdetail::kKeptExtension);
        FileDescriptor out(
            ::open(keeping.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool made = out.valid();
        const bool written = made && copyRange(fd_, header_.oldStart, header_.oldSize, out.get()) &&
                             fsdetail::syncToDisk(out.get()) && out.close() &&
                             ::rename(keeping.c_str(), kept.c_str()) == 0;
        const std::string headline = interruptedHeadline(cp932Target_) + "\r\n" + why + "\r\n";
        if (!written) {
            const int err = errno;
            handOver_.trace(libraryText(failureDetail(Failure::CreateFile, fromUtf8(kept), err)));
            if (made) ::unlink(keeping.c_str());
            handOver_.tell(headline + ansi("保存前の内容を「") + fromUtf8(kept) +
                           ansi("」に書き出せませんでした。") + "\r\n" + errorReason(err) + "\r\n" +
                           ansi("保存前の内容は写し「") + fromUtf8(copyPath()) +
                           ansi("」に入っています。次に起動したときに、もう一度書き出します。"));
            return Settled::Yes;
        }
        syncFolder(folder_);
        // Not told: the copy stays beside its ".kept", and a later start keeps it again and tells.
        if (!handOver_.tell(headline + ansi("保存前の内容は「") + fromUtf8(kept) +
                            ansi("」に残してあります。不要なら削除してかまいません。")))
            return Settled::Yes;
        return remove();
    }

    PutBackHandOver& handOver_;
    const std::string folder_;
    const std::string stem_;
    const int fd_;
    const std::uint64_t size_;
    const SaveCopyHeader header_;
    const std::string cp932Target_;
};

// Copies whose header cannot be read, set aside under "<stem>.damaged" and told of once.
class DamagedCopies final {
public:
    DamagedCopies(PutBackHandOver& handOver, std::string folder)
        : handOver_(handOver), folder_(std::move(folder)) {}

    void setAside(const std::string& name) {
        const std::string from = folder_ + name;
        const std::string to =
            folder_ + stemOf(name, fsdetail::kCopyExtension) + std::string(fsdetail::kDamagedExtension);
        int err = 0;
        if (!renameNoReplace(fromUtf8(from), fromUtf8(to), &err)) {
            handOver_.trace(libraryText(failureDetail(Failure::MoveFile, fromUtf8(from), err)));
            return;
        }
        setAside_.emplace_back(from, to);
    }

    // Tells of those set aside in one message. When nobody can tell it any more, they get their
    // names back, for a later start to tell.
    void tell() {
        if (setAside_.empty()) return;
        if (handOver_.tell(notice())) return;
        for (const auto& [from, to] : setAside_)
            (void)renameNoReplace(fromUtf8(to), fromUtf8(from));
    }

private:
    std::string notice() const {
        const std::string end = ansi("不要なら削除してかまいません。");
        if (setAside_.size() == 1) {
            return ansi("保存前の写しが壊れていて読めないため、「") + fromUtf8(setAside_.front().second) +
                   ansi("」と名前を変えて残しました。") + end;
        }
        return ansi("保存前の写し ") + std::to_string(setAside_.size()) +
               ansi(" 個が壊れていて読めないため、フォルダ「") + fromUtf8(folder_) +
               ansi("」に「save-….damaged」の名前で残しました。") + end;
    }

    PutBackHandOver& handOver_;
    const std::string folder_;
    std::vector<std::pair<std::string, std::string>> setAside_;  // names before and after
};

// A copy made just now whose save had not locked it yet carries a name that starts ignore; one
// a killed save left there is removed once it is a day old (`nowMs`: the time of the start).
void removeStaleNewCopy(const std::string& path, std::int64_t nowMs) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const DateTime changed = FileTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (nowMs - changed.totalMs() <= DateTime::kMsPerDay) return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
}

// What a start that waits for the put-back to its end takes of it: every message, in order.
class EveryMessage final : public PutBackHandOver {
public:
    bool mayGoOn() override { return true; }
    bool tell(const std::string& cp932Message) override {
        messages.push_back(cp932Message);
        return true;
    }
    void trace(const std::string& cp932Detail) override { traceDetail(cp932Detail); }

    std::vector<std::string> messages;
};

}  // namespace

std::vector<std::string> restoreInterruptedSaves() {
    EveryMessage handOver;
    restoreInterruptedSaves(handOver);
    return std::move(handOver.messages);
}

void restoreInterruptedSaves(PutBackHandOver& handOver) {
    // What the process shares with the thread that may run this is read before the first call
    // that a file system which stops answering may hold: the clock and, for the folder, the
    // environment.
    const std::int64_t nowMs = clock().now().totalMs();
    const std::string folder = toUtf8(existingUserCacheFolder(fsdetail::kSavesFolder));
    if (folder.empty()) return;
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid()) return;
    std::vector<std::string> names;
    std::size_t looked = 0;
    fsdetail::forEachEntry(folderFd.get(), [&](const char* entry) {
        if (++looked > kMaxNamesPerStart) return false;
        const std::string_view name(entry);
        if (name.starts_with(fsdetail::kNewCopyPrefix) && name.ends_with(fsdetail::kNewCopyExtension)) {
            if (handOver.mayGoOn()) removeStaleNewCopy(folder + std::string(name), nowMs);
        } else if (name.starts_with(fsdetail::kCopyPrefix) &&
                   (name.ends_with(fsdetail::kPartExtension) || name.ends_with(fsdetail::kCopyExtension))) {
            names.emplace_back(name);
        }
        return true;
    });

    DamagedCopies damaged(handOver, folder);
    std::size_t settled = 0;
    for (const std::string& name : names) {
        if (settled == kMaxCopiesPerStart || !handOver.mayGoOn()) break;
        const std::string path = folder + name;
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        // A copy whose save still runs is locked by it; one that another start settled while
        // this one waited for its lock no longer has its name.
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
            !fsdetail::namesOpenFile(AT_FDCWD, path.c_str(), fd.get()))
            continue;
        if (name.ends_with(fsdetail::kPartExtension)) {
            // A copy never finished: the save had not begun, its file is as it was.
            ::unlink(path.c_str());
            continue;
        }
        std::string head;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (!readAt(fd.get(), 0, std::min<std::uint64_t>(size, fsdetail::kMaxSaveHeaderBytes), head))
            continue;
        std::optional<SaveCopyHeader> header = fsdetail::parseSaveCopyHeader(head, size);
        if (!header) {
            damaged.setAside(name);
            continue;
        }
        LeftCopy copy(handOver, folder, name, fd.get(), size, std::move(*header));
        if (copy.settle() == Settled::Yes) ++settled;
    }
    damaged.tell();
}

}  // namespace sorvane::platform
