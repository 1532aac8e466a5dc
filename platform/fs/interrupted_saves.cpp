// What the start of a window program does with the copies that in-place saves cut short by a
// crash or a kill left in the user's cache folder (save_copy.h, in_place_save.cpp): a file that
// holds what the cut-short write left gets its old content back; any other file stays as it is,
// and its old content is written out as "save-<random>.kept", which nothing reads again.

#include <dirent.h>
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
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/save_copy.h"

namespace sorvane::platform {

namespace {

using fsdetail::FileDescriptor;
using fsdetail::SaveCopyHeader;
using fsdetail::SavedContent;

// Copies looked at in one start; more wait for the next one.
constexpr std::size_t kMaxCopiesPerStart = 1000;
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

std::string interruptedHeadline(const std::string& cp932Target) {
    return ansi("前回、ファイル「") + cp932Target + ansi("」の保存が途中で終わりました。");
}

// One copy that a process which ended left behind, open and locked.
class LeftCopy final {
public:
    LeftCopy(std::string folder, std::string name, int fd, std::uint64_t size, SaveCopyHeader header)
        : folder_(std::move(folder)),
          name_(std::move(name)),
          fd_(fd),
          size_(size),
          header_(std::move(header)),
          cp932Target_(fromUtf8(header_.target)) {}

    // What the user is told of it ("" for nothing).
    std::string settle() {
        if (size_ > fsdetail::kMaxCheckedCopyBytes) {
            return keep(
                ansi("保存前の写しが大きすぎて、書きかけかどうかを確かめられないため、そのままにしました。"));
        }
        std::string oldBytes;
        std::string newBytes;
        if (!readAt(fd_, header_.oldStart, header_.oldSize, oldBytes) ||
            !readAt(fd_, header_.oldStart + header_.oldSize, header_.version == 2 ? header_.newSize : 0,
                    newBytes))
            return {};  // a copy that cannot be read now may be read at the next start
        std::string current;
        try {
            current = readFileBytes(cp932Target_, std::max(header_.oldSize, header_.newSize));
        } catch (const IoError& e) {
            traceDetail(libraryText(e));
            switch (e.errnoValue()) {
                case ENOENT:
                case ENOTDIR:
                    return keep(ansi("ファイルが見つからないため、作り直していません。"));
                case EFBIG:  // longer than a save of these contents can leave it
                    return keep(changedSince());
                default:
                    return keep(ansi("ファイルを読めないため、そのままにしました。") + "\r\n" + e.reason());
            }
        }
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
            try {
                replaceFileAtomically(cp932Target_, oldBytes);
            } catch (const IoError& e) {
                traceDetail(libraryText(e));
                return keep(ansi("保存前の内容に戻せません。") + "\r\n" + e.message());
            }
        }
        remove();
        return interruptedHeadline(cp932Target_) + "\r\n" + ansi("保存前の内容に戻しました。");
    }

private:
    static std::string changedSince() {
        return ansi("ファイルはその後書き換えられているため、そのままにしました。");
    }

    std::string remove() {
        ::unlink((folder_ + name_).c_str());
        return {};
    }

    // Writes the old content on its own to "<name>.kept" beside the copy, removes the copy and
    // tells where the old content is; says nothing when the old content cannot be written out
    // (the copy then waits for the next start).
    std::string keep(const std::string& why) {
        const std::string kept = folder_ + name_.substr(0, name_.size() - fsdetail::kCopyExtension.size()) +
                                 std::string(fsdetail::kKeptExtension);
        FileDescriptor out(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool made = out.valid();
        bool written = made;
        std::string chunk;
        for (std::uint64_t at = 0; written && at < header_.oldSize; at += chunk.size()) {
            const std::uint64_t count = std::min<std::uint64_t>(kChunk, header_.oldSize - at);
            written =
                readAt(fd_, header_.oldStart + at, count, chunk) && fsdetail::writeAll(out.get(), chunk);
        }
        written = written && fsdetail::syncToDisk(out.get()) && out.close();
        if (!written) {
            const int err = errno;
            traceDetail(libraryText(failureDetail(Failure::CreateFile, fromUtf8(kept), err)));
            if (made) ::unlink(kept.c_str());
            return {};
        }
        remove();
        return interruptedHeadline(cp932Target_) + "\r\n" + why + "\r\n" + ansi("保存前の内容は「") +
               fromUtf8(kept) + ansi("」に残してあります。不要なら削除してかまいません。");
    }

    const std::string folder_;
    const std::string name_;
    const int fd_;
    const std::uint64_t size_;
    const SaveCopyHeader header_;
    const std::string cp932Target_;
};

}  // namespace

std::vector<std::string> restoreInterruptedSaves() {
    std::vector<std::string> messages;
    const std::string folder = toUtf8(existingUserCacheFolder(fsdetail::kSavesFolder));
    if (folder.empty()) return messages;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return messages;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(fsdetail::kCopyPrefix)) continue;
        if (!name.ends_with(fsdetail::kPartExtension) && !name.ends_with(fsdetail::kCopyExtension)) continue;
        names.emplace_back(name);
        if (names.size() == kMaxCopiesPerStart) break;
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + name;
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        struct stat named {};
        // A copy whose save still runs is locked by it; one that another start settled while
        // this one waited for its lock no longer has its name.
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &named) != 0 ||
            named.st_ino != st.st_ino || named.st_dev != st.st_dev)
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
        // A file of that name that is none of ours, or damaged, is left alone.
        std::optional<SaveCopyHeader> header = fsdetail::parseSaveCopyHeader(head, size);
        if (!header) continue;
        LeftCopy copy(folder, name, fd.get(), size, std::move(*header));
        if (std::string message = copy.settle(); !message.empty()) messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace sorvane::platform
