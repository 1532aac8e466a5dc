/*
 * Carries out copies, moves, links and throw-aways of entries into one folder, turns what came of
 * them into a message, and renames entries or makes new folders. transfer resets the replace-all
 * answers, finds a trash can for each source or checks the target folder, and, when an observer is
 * set, measures every source first so the progress marks are known in advance. It then hands each
 * source to trashOne or transferOne, and once the run is cancelled it lists the remaining sources
 * as unfinished. transferOne deals with copies into the source's own folder and with name clashes,
 * asking through ask and passing folder pairs to mergeFolders and files to replaceWith. All
 * outcomes gather in one FileOpResult through recordTransfer, which resultMessage and showResult
 * later read.
 */
#include "platform/shell/file_operation.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/environment.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/rename.h"
#include "platform/fs/tree_copy.h"
#include "platform/shell/trash.h"

namespace sorvane::platform {

namespace {

// Folders deeper than this are not looked into when a transfer is measured (only the progress
// shown is affected).
constexpr int kMaxMeasureDepth = 256;

// The most entries one list of a message names; the rest are counted.
constexpr std::size_t kListedEntries = 20;

// Avoids a double slash under the root: join("/", "a") gives "/a", join("/x", "a") gives "/x/a".
std::string join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// A lone "/" is kept: "/a//" becomes "/a", "///" becomes "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The last part of a path ("/" never occurs inside a double-byte character).
std::string baseName(const std::string& path) {
    // Trailing slashes go first, so "/a/b/" gives "b"; "/" gives an empty name, which transferOne
    // refuses, and a path with no slash is returned whole.
    const std::string clean = withoutTrailingSlash(path);
    const std::size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}

// "/a/b/" gives "/a", "/a" gives "/", and a path with no slash gives an empty string.
std::string folderOf(const std::string& path) {
    const std::string clean = withoutTrailingSlash(path);
    const std::size_t slash = clean.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : clean.substr(0, slash);
}

bool exists(const std::string& path) {
    // Links are not followed, so a dangling link still counts as existing and its name is never
    // chosen by freeName or temporaryName.
    return fileInfo(path, FollowLinks::No).has_value();
}

bool sameEntry(const FileInfo& a, const FileInfo& b) {
    // The same device and inode mean the same entry, whatever path reached it.
    return a.device == b.device && a.inode == b.inode;
}

// True when `folder` (links resolved) is `source` or lies inside it.
bool insideOf(const FileInfo& source, const std::string& folder) {
    // The folder's links are resolved first (a failure counts as not inside), then the resolved
    // path is walked up to the root, each ancestor compared with the source by device and inode.
    // Example: source /a, folder /a/b/c checks /a/b/c, then /a/b, then /a, which matches.
    char buffer[PATH_MAX];
    if (::realpath(toUtf8(folder).c_str(), buffer) == nullptr) return false;
    std::string path = buffer;
    for (;;) {
        const auto info = fileInfo(fromUtf8(path), FollowLinks::No);
        if (info && sameEntry(*info, source)) return true;
        if (path == "/") return false;
        const std::size_t slash = path.rfind('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

// "stem" and ".ext" of a file name; a leading dot is no extension.
std::pair<std::string, std::string> splitExtension(std::string_view name) {
    // "a.tar.gz" gives "a.tar" and ".gz"; ".bashrc" and "a" have no extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

// Tries stem + extension, then "stem (2)" + extension, "stem (3)" and so on; with "x.txt" and "x
// (2).txt" present it returns "x (3).txt".
std::string freeName(const std::string& folder, const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    for (int n = 2; exists(join(folder, name)); ++n)
        name = stem + " (" + std::to_string(n) + ")" + extension;
    return name;
}

// A free hidden name in `folder` for an entry that replaces another once it is complete.
std::string temporaryName(const std::string& folder, const std::string& name) {
    // The counter is atomic so calls from several threads get different numbers; the process id
    // keeps other processes' names apart.
    static std::atomic<int> counter{0};
    for (;;) {
        const std::string candidate = join(folder, ".~" + name + "." + std::to_string(::getpid()) + "-" +
                                                       std::to_string(++counter) + ".part");
        if (!exists(candidate)) return candidate;
    }
}

// Nothing leaves a folder the user may not change: told at once, before anything is copied.
// The errno of the refusal, or 0.
int sourceFolderRefused(const std::string& source) {
    // access checks the rights of the real user; write and search rights on the folder are what
    // taking an entry out of it needs.
    return ::access(toUtf8(folderOf(source)).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool makeLink(const std::string& source, const std::string& link, int& error) {
    // The link holds the source path as given; on failure `error` takes errno.
    if (::symlink(toUtf8(source).c_str(), toUtf8(link).c_str()) == 0) return true;
    error = errno;
    return false;
}

// What a copy or move of `source` came to, added to `result`; `done` is what counts as made (the
// target, or for a trash the source).
void recordTransfer(const TreeTransfer& transfer, const std::string& source, const std::string& done,
                    FileOpResult& result) {
    // Left-out and kept entries are added whatever happened; then at most one outcome is recorded
    // for the source: a failure, a cancel (partial if something was made, else unfinished) or
    // made. A transfer that made nothing without failing or stopping adds nothing for the source.
    for (const TreeIssue& issue : transfer.leftOut)
        result.failures.push_back({issue.path, issue.error});
    result.kept.insert(result.kept.end(), transfer.kept.begin(), transfer.kept.end());
    if (transfer.failure != 0) {
        result.failures.push_back({source, transfer.failure});
    } else if (transfer.stopped) {
        result.cancelled = true;
        if (transfer.made) {
            result.partial.push_back(done);
        } else {
            result.unfinished.push_back(source);
        }
    } else if (transfer.made) {
        result.made.push_back(done);
    }
}

// A list of a message: its title, then one line per entry (`line` gives it), at most
// kListedEntries of them and the number of the others.
template <class Entry, class Line>
void appendList(std::string& text, const std::string& title, const std::vector<Entry>& entries, Line line) {
    // An empty list adds nothing, not even a separator; lists are parted by a blank line. With 25
    // entries, 20 lines are shown and a last line counts the other 5.
    if (entries.empty()) return;
    if (!text.empty()) text += "\n\n";
    text += title;
    for (std::size_t k = 0; k < entries.size() && k < kListedEntries; ++k)
        text += "\n" + line(entries[k]);
    if (entries.size() > kListedEntries)
        text += "\n" + ansi("ほか ") + std::to_string(entries.size() - kListedEntries) + ansi(" 個");
}

}  // namespace

TransferAmount measureEntry(const std::string& path) {
    // Only files and links count as files and only regular files add bytes; a missing path gives
    // zero, and a folder's own entry adds nothing, only what walkTree finds below it.
    TransferAmount amount;
    const auto count = [&amount](const FileInfo& info) {
        if (info.type != EntryType::File && info.type != EntryType::Symlink) return;
        ++amount.files;
        if (info.type == EntryType::File) amount.bytes += info.size;
    };
    const std::string clean = withoutTrailingSlash(path);
    const auto own = fileInfo(clean, FollowLinks::No);
    if (!own) return amount;
    if (own->type != EntryType::Directory) {
        count(*own);
        return amount;
    }
    WalkOptions options;
    options.maxDepth = kMaxMeasureDepth;
    walkTree(
        clean,
        [&count](const WalkEntry& entry) {
            count(entry.info);
            return WalkAction::Continue;
        },
        options);
    return amount;
}

bool isInside(const std::string& folder, const std::string& source) {
    // True only when the source itself, not a link to it, is a folder and `folder` is that folder
    // or lies in it.
    const auto own = fileInfo(withoutTrailingSlash(source), FollowLinks::No);
    return own && own->type == EntryType::Directory && insideOf(*own, folder);
}

// --- texts ------------------------------------------------------------------------------------------

std::string failureReason(int error) {
    // The two codes of this module get their own text; any other value is taken as an errno.
    if (error == kIntoItself) return ansi("フォルダをそれ自身の中へ移動またはコピーすることはできません。");
    if (error == kSpecialEntry)
        return ansi("パイプ、ソケット、デバイスなどの特殊なファイルはコピーしません。");
    return errorReason(error);
}

std::string resultMessage(const FileOpResult& result) {
    // Failures and kept entries are always listed; the cancel note with the made, partial and
    // unfinished lists appears only when the run was cancelled. An empty text means there is
    // nothing to report.
    std::string text;
    const auto path = [](const std::string& entry) { return "    " + entry; };
    appendList(text, ansi("次の項目を処理できませんでした。"), result.failures,
               [](const FileOpFailure& f) { return f.path + "\n        " + failureReason(f.error); });
    appendList(text, ansi("次の項目は移動の途中で変わったか新しくできたため、元の場所に残しました。"),
               result.kept, path);
    if (!result.cancelled) return text;
    if (!text.empty()) text += "\n\n";
    text += ansi("中止しました。");
    std::string lists;
    appendList(lists, ansi("終わった項目:"), result.made, path);
    appendList(lists, ansi("途中まで終わった項目 (中にできた項目はそれぞれ完全です):"), result.partial, path);
    appendList(lists, ansi("終わっていない項目 (元のままです):"), result.unfinished, path);
    return lists.empty() ? text : text + "\n\n" + lists;
}

void showResult(const FileOpResult& result) {
    const std::string text = resultMessage(result);
    // The box is an error if anything failed, a warning if entries were only kept, and otherwise
    // information, as for a cancel with no failures.
    if (text.empty()) return;
    if (!result.failures.empty()) {
        error(text);
    } else if (!result.kept.empty()) {
        warning(text);
    } else {
        information(text);
    }
}

std::string renameFailureText(int error) {
    // EINVAL is what rename and newFolder set for a name validNewName refuses.
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return errorReason(error);  // as for any other clash of names
        case EINVAL:
            return ansi("ファイル名に使えない文字が含まれています。");
        default:
            return ansi("名前を変更できません。");
    }
}

std::string freeCopyName(const std::string& folder, std::string_view name) {
    // The suffix goes before the extension, so the copy keeps its type; a taken name is then
    // numbered by freeName.
    const auto [stem, extension] = splitExtension(name);
    return freeName(folder, stem + ansi(" - コピー"), extension);
}

std::string freeLinkName(const std::string& folder, std::string_view name) {
    // The whole name, extension included, gets the suffix.
    return freeName(folder, std::string(name) + ansi(" へのリンク"), {});
}

std::string defaultTrashFolder() {
    // XDG_DATA_HOME wins; otherwise HOME + "/.local/share", with an empty HOME read as "/".
    // Example: HOME "/home/u/" gives "/home/u/.local/share/Trash".
    std::string data = getEnv("XDG_DATA_HOME");
    if (data.empty()) {
        std::string home = getEnv("HOME");
        if (home.empty()) home = "/";
        data = join(withoutTrailingSlash(home), ".local/share");
    }
    return join(withoutTrailingSlash(data), "Trash");
}

FileOperation::Asker askWithMessageBox() {
    return [](const std::string& target, bool folder) {
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.caption = ansi("置き換えの確認");
        request.text = folder ? ansi("フォルダ '") + baseName(target) +
                                    ansi("' は既にあります。\n中の同じ名前の項目を置き換えますか?")
                              : "'" + baseName(target) + ansi("' は既にあります。\n置き換えますか?");
        request.buttons = {ModalResult::Yes, ModalResult::YesToAll, ModalResult::No, ModalResult::Cancel};
        // No is the default, so replacing needs a choice; any answer other than the mapped ones,
        // such as closing the box, counts as Cancel.
        request.defaultButton = ModalResult::No;
        switch (messageBox(request)) {
            case ModalResult::Yes:
                return ReplaceAnswer::Yes;
            case ModalResult::YesToAll:
                return ReplaceAnswer::YesToAll;
            case ModalResult::No:
                return ReplaceAnswer::No;
            case ModalResult::NoToAll:
                return ReplaceAnswer::NoToAll;
            default:
                return ReplaceAnswer::Cancel;
        }
    };
}

// --- FileOperation ------------------------------------------------------------------------------

// Counts what the copies of a transfer have done and hands it to the observer.
class FileOperation::Watch final : public CopyWatch {
public:
    // done_ grows with what the copies report; reach then lifts it to the precomputed mark after
    // each source, so progress ends at the measured totals even when sources were skipped or
    // failed.
    explicit Watch(TransferObserver& observer) : observer_(observer) {}
    void copied(std::int64_t bytes) override {
        done_.bytes += bytes;
        observer_.progress(done_);
    }
    void entryDone() override {
        ++done_.files;
        observer_.progress(done_);
    }
    bool stopRequested() override { return observer_.stopRequested(); }
    // Brings the count up to `mark` (what is done once a source is through, whatever became of it).
    void reach(const TransferAmount& mark) {
        // max keeps the count from going back when the copies already reported more than was
        // measured, as for a file that grew.
        done_.files = std::max(done_.files, mark.files);
        done_.bytes = std::max(done_.bytes, mark.bytes);
        observer_.progress(done_);
    }
    TransferObserver& observer() noexcept { return observer_; }

private:
    TransferObserver& observer_;
    TransferAmount done_;
};

// An empty asker makes every clash answer No, so clashing sources are skipped.
FileOperation::FileOperation(Asker asker) : asker_(std::move(asker)) {}

FileOperation::~FileOperation() = default;

void FileOperation::setObserver(TransferObserver* observer) {
    // Without an observer there is no measuring or progress, and copies get a null watch.
    watch_ = observer ? std::make_unique<Watch>(*observer) : nullptr;
}

bool FileOperation::ended(FileOpResult& result) const {
    // A stop request of the observer becomes a cancel, and a cancel stays set for the rest of the
    // run.
    if (!result.cancelled && watch_ && watch_->stopRequested()) result.cancelled = true;
    return result.cancelled;
}

ReplaceAnswer FileOperation::ask(const std::string& target, bool folder) {
    // The all-answers hold until the next transfer call resets them.
    if (yesToAll_) return ReplaceAnswer::Yes;
    if (noToAll_ || !asker_) return ReplaceAnswer::No;
    const ReplaceAnswer answer = asker_(target, folder);
    if (answer == ReplaceAnswer::YesToAll) yesToAll_ = true;
    if (answer == ReplaceAnswer::NoToAll) noToAll_ = true;
    return answer;
}

FileOpResult FileOperation::transfer(TransferKind kind, const std::vector<std::string>& sources,
                                     const std::string& targetFolder) {
    FileOpResult result;
    // Each transfer asks afresh.
    yesToAll_ = false;
    noToAll_ = false;
    const std::string folder = withoutTrailingSlash(targetFolder);
    std::vector<TrashCan> cans;  // where each source of a trash goes
    // A source whose trash can cannot be found gets a can built on the target folder instead.
    if (kind == TransferKind::Trash) {
        for (const std::string& source : sources)
            cans.push_back(
                trashCanFor(withoutTrailingSlash(source), folder).value_or(TrashCan{folder, {}, false}));
    } else {
        // Links are followed, so the target may be a link to a folder; if it is not a folder
        // nothing is done and one failure is recorded: ENOTDIR if it exists, else ENOENT.
        const auto folderInfo = fileInfo(folder, FollowLinks::Yes);
        if (!folderInfo || folderInfo->type != EntryType::Directory) {
            result.failures.push_back({folder, folderInfo ? ENOTDIR : ENOENT});
            return result;
        }
    }
    // marks hold running totals: a source of 3 files and 10 bytes then a link give {3, 10} and {4,
    // 10}.
    std::vector<TransferAmount> marks;  // what is done once each source is through
    if (watch_) {
        TransferAmount total;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            // A rename or a link is one step; a copy is what it writes.
            const bool oneStep =
                kind == TransferKind::Link || (kind == TransferKind::Trash && !cans[i].byCopy);
            const TransferAmount amount = oneStep ? TransferAmount{1, 0} : measureEntry(sources[i]);
            total.files += amount.files;
            total.bytes += amount.bytes;
            marks.push_back(total);
        }
        watch_->observer().started(total);
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Checked before each source: once ended, this source and every later one are listed as
        // unfinished.
        if (ended(result)) {
            for (std::size_t rest = i; rest < sources.size(); ++rest)
                result.unfinished.push_back(withoutTrailingSlash(sources[rest]));
            break;
        }
        const std::string source = withoutTrailingSlash(sources[i]);
        if (watch_) watch_->observer().entry(source);
        if (kind == TransferKind::Trash) {
            trashOne(source, cans[i], result);
        } else {
            transferOne(kind, source, folder, result);
        }
        // After a cancel the progress stays where the stop left it.
        if (watch_ && !result.cancelled) watch_->reach(marks[i]);
    }
    return result;
}

void FileOperation::transferOne(TransferKind kind, const std::string& source, const std::string& folder,
                                FileOpResult& result) {
    // errno is cleared so a stale value cannot pass as EACCES; any other lookup failure is
    // reported as ENOENT.
    errno = 0;
    const auto own = fileInfo(source, FollowLinks::No);
    if (!own) {
        result.failures.push_back({source, errno == EACCES ? EACCES : ENOENT});
        return;
    }
    const std::string name = baseName(source);
    // Relative paths and the root are refused.
    if (name.empty() || source.empty() || source[0] != '/') {
        result.failures.push_back({source, EINVAL});
        return;
    }
    // Only a link may point at such an entry; a copy or move cannot carry it.
    if (own->type == EntryType::Other && kind != TransferKind::Link) {  // FIFOs, devices, sockets
        result.failures.push_back({source, kSpecialEntry});
        return;
    }
    // insideOf resolves the target's links, so a target reached through a link into the source is
    // caught too.
    if (kind != TransferKind::Link && own->type == EntryType::Directory && insideOf(*own, folder)) {
        result.failures.push_back({source, kIntoItself});
        return;
    }

    // Links are followed, so a folder reached by another path counts as the same folder.
    const auto sourceFolder = fileInfo(folderOf(source), FollowLinks::Yes);
    const auto targetFolder = fileInfo(folder, FollowLinks::Yes);
    if (sourceFolder && targetFolder && sameEntry(*sourceFolder, *targetFolder)) {
        // Into the folder it already lies in.
        if (kind == TransferKind::Move) return;
        if (kind == TransferKind::Copy) {
            const std::string target = join(folder, freeCopyName(folder, name));
            recordTransfer(copyTree(source, target, watch_.get()), source, target, result);
            return;
        }
        int error = 0;
        const std::string target = join(folder, freeLinkName(folder, name));
        if (makeLink(source, target, error)) {
            result.made.push_back(target);
        } else {
            result.failures.push_back({source, error});
        }
        return;
    }

    // Only a move takes the entry out of its folder, so only a move needs the folder's rights.
    if (const int error = kind == TransferKind::Move ? sourceFolderRefused(source) : 0) {
        result.failures.push_back({source, error});
        return;
    }
    const std::string target = join(folder, name);
    // Links are not followed, so a link standing at the target's name is a clash too.
    if (const auto there = fileInfo(target, FollowLinks::No)) {
        const bool targetIsFolder = there->type == EntryType::Directory;
        switch (ask(target, targetIsFolder)) {
            case ReplaceAnswer::No:
            case ReplaceAnswer::NoToAll:
                result.skipped.push_back(source);
                return;
            case ReplaceAnswer::Cancel:
                result.cancelled = true;
                result.unfinished.push_back(source);
                return;
            case ReplaceAnswer::Yes:
            case ReplaceAnswer::YesToAll:
                break;
        }
        // Folder onto folder is merged (not for links); other mixes of folder and file fail with
        // EISDIR when the target is a folder, ENOTDIR when only the source is.
        if (kind != TransferKind::Link && own->type == EntryType::Directory && targetIsFolder) {
            mergeFolders(kind, source, target, result);
            return;
        }
        if (targetIsFolder || own->type == EntryType::Directory) {
            result.failures.push_back({target, targetIsFolder ? EISDIR : ENOTDIR});
            return;
        }
        replaceWith(kind, source, target, result);
        return;
    }

    switch (kind) {
        case TransferKind::Copy:
            recordTransfer(copyTree(source, target, watch_.get()), source, target, result);
            return;
        case TransferKind::Move:
            recordTransfer(moveTree(source, target, watch_.get()), source, target, result);
            return;
        case TransferKind::Link: {
            int error = 0;
            if (makeLink(source, target, error)) {
                result.made.push_back(target);
            } else {
                result.failures.push_back({source, error});
            }
            return;
        }
        // transfer sends every throw-away to trashOne, so this case does nothing.
        case TransferKind::Trash:  // thrown away by trashOne
            return;
    }
}

// Two folders of one name: the contents are merged, entry by entry.
void FileOperation::mergeFolders(TransferKind kind, const std::string& source, const std::string& target,
                                 FileOpResult& result) {
    // The entries are read once up front; each goes through transferOne with the target as its
    // folder, so clashes inside are asked about again and nested folders merge the same way. A
    // listing that fails is reported as EACCES whatever the cause.
    std::vector<DirEntry> entries;
    try {
        entries = listFolderSorted(source);
    } catch (...) {
        result.failures.push_back({source, EACCES});
        return;
    }
    // Counts taken now, so only what happened in this merge decides whether the source folder is
    // removed.
    const std::size_t failuresBefore = result.failures.size();
    const std::size_t skippedBefore = result.skipped.size();
    const std::size_t keptBefore = result.kept.size();
    for (const DirEntry& entry : entries) {
        if (ended(result)) break;
        transferOne(kind, join(source, entry.name), target, result);
    }
    // A cancelled merge leaves the target recorded as partial.
    if (result.cancelled) {
        result.partial.push_back(target);
        return;
    }
    // The source folder goes only after a move in which every entry went through without failure,
    // skip or keep.
    if (kind != TransferKind::Move || result.failures.size() != failuresBefore ||
        result.skipped.size() != skippedBefore || result.kept.size() != keptBefore)
        return;
    if (removeEmptyDir(source)) return;
    // ENOTEMPTY and EEXIST both mean the folder still holds entries; any other error is a failure.
    if (errno != ENOTEMPTY && errno != EEXIST) {
        result.failures.push_back({source, errno});
        return;
    }
    // What is in it now came after it was read.
    try {
        // Each entry found now is kept; if the listing fails, the folder itself is listed as kept.
        for (const DirEntry& entry : listFolderSorted(source))
            result.kept.push_back(join(source, entry.name));
    } catch (...) {
        result.kept.push_back(source);
    }
}

void FileOperation::replaceWith(TransferKind kind, const std::string& source, const std::string& target,
                                FileOpResult& result) {
    int error = 0;
    if (kind == TransferKind::Move) {
        // On one file system the rename replaces the old entry in one step.
        if (renameReplacing(source, target, &error)) {
            result.made.push_back(target);
            return;
        }
        if (error != EXDEV) {
            result.failures.push_back({source, error});
            return;
        }
    }
    // The new entry is made complete beside the old one, then put in its place.
    const std::string temporary = temporaryName(folderOf(target), baseName(target));
    if (kind == TransferKind::Link) {
        if (!makeLink(source, temporary, error)) {
            result.failures.push_back({source, error});
            return;
        }
        // If the link cannot be put in place, the temporary link goes and the failure is recorded
        // against the target.
        if (!renameReplacing(temporary, target, &error)) {
            deleteFile(temporary);
            result.failures.push_back({target, error});
            return;
        }
        result.made.push_back(target);
        return;
    }
    TreeCopy copy(source, temporary, watch_.get(), kind == TransferKind::Move);
    const TreeTransfer& copied = copy.run();
    if (!copied.made || copied.stopped) {
        // Only a file is put in place this way, and a file is never stopped half-way; what was
        // made goes in any case, so nothing is left beside the old entry.
        removeCopiedTree(temporary);
        // made is cleared so the source is recorded as unfinished or failed, never as made.
        TreeTransfer undone = copied;
        undone.made = false;
        recordTransfer(undone, source, target, result);
        return;
    }
    // If the rename fails, the copy goes and the old entry is left as it was.
    if (!renameReplacing(temporary, target, &error)) {
        removeCopiedTree(temporary);
        result.failures.push_back({target, error});
        return;
    }
    // A source that changed meanwhile stays too; the copy in place of the old entry is whole.
    if (kind == TransferKind::Move) copy.removeSources(target, TreeCopy::KeptCopy::Leave);
    recordTransfer(copy.result(), source, target, result);
}

void FileOperation::trashOne(const std::string& source, const TrashCan& can, FileOpResult& result) {
    // Relative paths and the root are refused; then the entry must exist, its folder must allow
    // removing it and the can must be ready.
    if (source.empty() || source == "/" || source[0] != '/') {
        result.failures.push_back({source, EINVAL});
        return;
    }
    if (!fileInfo(source, FollowLinks::No)) {
        result.failures.push_back({source, ENOENT});
        return;
    }
    if (const int error = sourceFolderRefused(source)) {
        result.failures.push_back({source, error});
        return;
    }
    if (const int error = prepareTrashCan(can)) {
        result.failures.push_back({source, error});
        return;
    }
    // Up to 100 names are tried; a name taken while the move runs is released and another
    // reserved, and after 100 clashes the source fails with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int error = 0;
        const auto name = reserveTrashName(can, source, error);
        if (!name) {
            result.failures.push_back({source, error});
            return;
        }
        // The entry goes into the can's "files" folder under the reserved name.
        const std::string into = join(join(can.folder, "files"), *name);
        const TreeTransfer moved = moveTree(source, into, watch_.get());
        if (moved.failure == EEXIST) {  // the name was taken meanwhile
            releaseTrashName(can, *name);
            continue;
        }
        if (moved.stopped) {
            // A stopped throw-away takes its copy back: the entry stays whole where it was.
            removeCopiedTree(into);
            releaseTrashName(can, *name);
            // Unlike recordTransfer, a stopped throw-away is always unfinished, never partial.
            result.cancelled = true;
            result.unfinished.push_back(source);
            return;
        }
        // A name without its entry is released; `done` is the source, so made lists the original
        // path.
        if (!moved.made) releaseTrashName(can, *name);
        recordTransfer(moved, source, source, result);
        return;
    }
    result.failures.push_back({source, EEXIST});
}

std::optional<std::string> FileOperation::rename(const std::string& path, std::string_view newName,
                                                 int* error) {
    // The new name must pass validNewName; renameNoReplace then fails rather than overwrite an
    // existing entry, and the entry stays in its folder.
    if (!validNewName(newName)) {
        if (error != nullptr) *error = EINVAL;
        return std::nullopt;
    }
    const std::string target = join(folderOf(path), newName);
    if (!renameNoReplace(path, target, error)) return std::nullopt;
    return target;
}

std::optional<std::string> FileOperation::newFolder(const std::string& parent, std::string_view baseName,
                                                    int* error) {
    if (!validNewName(baseName)) {
        if (error != nullptr) *error = EINVAL;
        return std::nullopt;
    }
    const std::string folder = withoutTrailingSlash(parent);
    // Tries the name, then "name (2)" up to "name (9999)"; mkdir itself decides whether a name is
    // taken, and any error but EEXIST stops at once. With "New" and "New (2)" present, "New (3)"
    // is made.
    for (int n = 1; n < 10000; ++n) {
        const std::string name =
            n == 1 ? std::string(baseName) : std::string(baseName) + " (" + std::to_string(n) + ")";
        const std::string path = join(folder, name);
        if (::mkdir(toUtf8(path).c_str(), 0777) == 0) return path;
        if (errno != EEXIST) break;
    }
    if (error != nullptr) *error = errno;
    return std::nullopt;
}

}  // namespace sorvane::platform
