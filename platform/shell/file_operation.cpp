#include "platform/shell/file_operation.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/environment.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/rename.h"

namespace sorvane::platform {

namespace {

// Folders deeper than this are not looked into when a transfer is measured (only the progress
// shown is affected).
constexpr int kMaxMeasureDepth = 256;

std::string join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The last part of a path ("/" never occurs inside a double-byte character).
std::string baseName(const std::string& path) {
    const std::string clean = withoutTrailingSlash(path);
    const std::size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::string clean = withoutTrailingSlash(path);
    const std::size_t slash = clean.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : clean.substr(0, slash);
}

bool exists(const std::string& path) {
    return fileInfo(path, FollowLinks::No).has_value();
}

bool sameEntry(const FileInfo& a, const FileInfo& b) {
    return a.device == b.device && a.inode == b.inode;
}

// True when `folder` (links resolved) is `source` or lies inside it.
bool insideOf(const FileInfo& source, const std::string& folder) {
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
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string freeName(const std::string& folder, const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    for (int n = 2; exists(join(folder, name)); ++n)
        name = stem + " (" + std::to_string(n) + ")" + extension;
    return name;
}

// A free hidden name in `folder` for an entry that replaces another once it is complete.
std::string temporaryName(const std::string& folder, const std::string& name) {
    static int counter = 0;
    for (;;) {
        const std::string candidate = join(folder, ".~" + name + "." + std::to_string(::getpid()) + "-" +
                                                       std::to_string(++counter) + ".part");
        if (!exists(candidate)) return candidate;
    }
}

std::string percentEncodedPath(const std::string& cp932Path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(toUtf8(cp932Path)), "/"))
        .toStdString();
}

bool makeLink(const std::string& source, const std::string& link, int& error) {
    if (::symlink(toUtf8(source).c_str(), toUtf8(link).c_str()) == 0) return true;
    error = errno;
    return false;
}

bool makeFolder(const std::string& path) {
    return directoryExists(path) || ::mkdir(toUtf8(path).c_str(), 0700) == 0 || errno == EEXIST;
}

// Moves one entry into the trash: a name is reserved in info/ first (O_EXCL), as the trash rules
// ask, so two writers never meet; then the entry goes to files/ under that name.
int trashOne(const std::string& path, const std::string& files, const std::string& info) {
    const std::string name = baseName(path);
    for (int n = 1; n < 10000; ++n) {
        const std::string stem = n == 1 ? name : name + "." + std::to_string(n);
        const std::string infoPath = join(info, stem + ".trashinfo");
        const int fd =
            ::open(toUtf8(infoPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const std::string text =
            "[Trash Info]\nPath=" + percentEncodedPath(path) + "\nDeletionDate=" +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const int writeError = written ? 0 : errno;
        ::close(fd);
        int error = writeError;
        if (written && moveFile(path, join(files, stem), &error)) return 0;
        ::unlink(toUtf8(infoPath).c_str());
        return error != 0 ? error : EIO;
    }
    return EEXIST;
}

}  // namespace

TransferAmount measureEntry(const std::string& path) {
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
    const auto own = fileInfo(withoutTrailingSlash(source), FollowLinks::No);
    return own && own->type == EntryType::Directory && insideOf(*own, folder);
}

// --- texts ------------------------------------------------------------------------------------------

std::string failureReason(int error) {
    if (error == kIntoItself) return ansi("フォルダをそれ自身の中へ移動またはコピーすることはできません。");
    return errorReason(error);
}

std::string failuresMessage(const FileOpResult& result) {
    if (result.failures.empty()) return {};
    std::string text = ansi("次の項目を処理できませんでした。");
    for (const FileOpFailure& f : result.failures)
        text += "\n" + f.path + "\n    " + failureReason(f.error);
    return text;
}

std::string renameFailureText(int error) {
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
    const auto [stem, extension] = splitExtension(name);
    return freeName(folder, stem + ansi(" - コピー"), extension);
}

std::string freeLinkName(const std::string& folder, std::string_view name) {
    return freeName(folder, std::string(name) + ansi(" へのリンク"), {});
}

std::string defaultTrashFolder() {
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
        done_.files = std::max(done_.files, mark.files);
        done_.bytes = std::max(done_.bytes, mark.bytes);
        observer_.progress(done_);
    }
    TransferObserver& observer() noexcept { return observer_; }

private:
    TransferObserver& observer_;
    TransferAmount done_;
};

FileOperation::FileOperation(Asker asker) : asker_(std::move(asker)) {}

FileOperation::~FileOperation() = default;

void FileOperation::setObserver(TransferObserver* observer) {
    watch_ = observer ? std::make_unique<Watch>(*observer) : nullptr;
}

bool FileOperation::ended(FileOpResult& result) const {
    if (!result.cancelled && watch_ && watch_->stopRequested()) result.cancelled = true;
    return result.cancelled;
}

void FileOperation::recordCopy(bool done, int error, const std::string& source, const std::string& target,
                               FileOpResult& result) {
    if (done) {
        result.made.push_back(target);
    } else if (error == ECANCELED) {
        // Stopped inside a folder: what it holds so far is whole and stays.
        result.cancelled = true;
        if (exists(target)) result.made.push_back(target);
    } else {
        result.failures.push_back({source, error});
    }
}

ReplaceAnswer FileOperation::ask(const std::string& target, bool folder) {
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
    yesToAll_ = false;
    noToAll_ = false;
    const std::string folder = withoutTrailingSlash(targetFolder);
    const auto folderInfo = fileInfo(folder, FollowLinks::Yes);
    if (!folderInfo || folderInfo->type != EntryType::Directory) {
        result.failures.push_back({folder, folderInfo ? ENOTDIR : ENOENT});
        return result;
    }
    std::vector<TransferAmount> marks;  // what is done once each source is through
    if (watch_) {
        TransferAmount total;
        for (const std::string& source : sources) {
            const TransferAmount amount =
                kind == TransferKind::Link ? TransferAmount{1, 0} : measureEntry(source);
            total.files += amount.files;
            total.bytes += amount.bytes;
            marks.push_back(total);
        }
        watch_->observer().started(total);
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (ended(result)) break;
        const std::string source = withoutTrailingSlash(sources[i]);
        if (watch_) watch_->observer().entry(source);
        transferOne(kind, source, folder, result);
        if (watch_ && !result.cancelled) watch_->reach(marks[i]);
    }
    return result;
}

void FileOperation::transferOne(TransferKind kind, const std::string& source, const std::string& folder,
                                FileOpResult& result) {
    errno = 0;
    const auto own = fileInfo(source, FollowLinks::No);
    if (!own) {
        result.failures.push_back({source, errno == EACCES ? EACCES : ENOENT});
        return;
    }
    const std::string name = baseName(source);
    if (name.empty() || source.empty() || source[0] != '/') {
        result.failures.push_back({source, EINVAL});
        return;
    }
    if (own->type == EntryType::Other) {  // FIFOs, devices and sockets are never read
        result.failures.push_back({source, EINVAL});
        return;
    }
    if (kind != TransferKind::Link && own->type == EntryType::Directory && insideOf(*own, folder)) {
        result.failures.push_back({source, kIntoItself});
        return;
    }

    const auto sourceFolder = fileInfo(folderOf(source), FollowLinks::Yes);
    const auto targetFolder = fileInfo(folder, FollowLinks::Yes);
    if (sourceFolder && targetFolder && sameEntry(*sourceFolder, *targetFolder)) {
        // Into the folder it already lies in.
        if (kind == TransferKind::Move) return;
        const std::string target = join(
            folder, kind == TransferKind::Copy ? freeCopyName(folder, name) : freeLinkName(folder, name));
        int error = 0;
        const bool done = kind == TransferKind::Copy ? copyEntry(source, target, &error, watch_.get())
                                                     : makeLink(source, target, error);
        recordCopy(done, error, source, target, result);
        return;
    }

    const std::string target = join(folder, name);
    if (const auto there = fileInfo(target, FollowLinks::No)) {
        const bool targetIsFolder = there->type == EntryType::Directory;
        switch (ask(target, targetIsFolder)) {
            case ReplaceAnswer::No:
            case ReplaceAnswer::NoToAll:
                result.skipped.push_back(source);
                return;
            case ReplaceAnswer::Cancel:
                result.cancelled = true;
                return;
            case ReplaceAnswer::Yes:
            case ReplaceAnswer::YesToAll:
                break;
        }
        if (kind != TransferKind::Link && own->type == EntryType::Directory && targetIsFolder) {
            // Two folders of one name: the contents are merged, entry by entry.
            std::vector<DirEntry> entries;
            try {
                entries = listFolderSorted(source);
            } catch (...) {
                result.failures.push_back({source, EACCES});
                return;
            }
            const std::size_t failuresBefore = result.failures.size();
            const std::size_t skippedBefore = result.skipped.size();
            for (const DirEntry& entry : entries) {
                if (ended(result)) return;
                transferOne(kind, join(source, entry.name), target, result);
            }
            if (kind == TransferKind::Move && !result.cancelled && result.failures.size() == failuresBefore &&
                result.skipped.size() == skippedBefore && !removeEmptyDir(source)) {
                result.failures.push_back({source, errno});
            }
            return;
        }
        if (targetIsFolder || own->type == EntryType::Directory) {
            result.failures.push_back({target, targetIsFolder ? EISDIR : ENOTDIR});
            return;
        }
        replaceWith(kind, source, target, result);
        return;
    }

    int error = 0;
    bool done = false;
    switch (kind) {
        case TransferKind::Copy:
            done = copyEntry(source, target, &error, watch_.get());
            break;
        case TransferKind::Move:
            done = moveFile(source, target, &error, watch_.get());
            break;
        case TransferKind::Link:
            done = makeLink(source, target, error);
            break;
    }
    recordCopy(done, error, source, target, result);
}

void FileOperation::replaceWith(TransferKind kind, const std::string& source, const std::string& target,
                                FileOpResult& result) {
    const std::string utf8Target = toUtf8(target);
    if (kind == TransferKind::Move) {
        // On one file system the rename replaces the old entry in one step.
        if (::rename(toUtf8(source).c_str(), utf8Target.c_str()) == 0) {
            result.made.push_back(target);
            return;
        }
        if (errno != EXDEV) {
            result.failures.push_back({source, errno});
            return;
        }
    }
    // The new entry is made complete beside the old one, then put in its place.
    const std::string temporary = temporaryName(folderOf(target), baseName(target));
    int error = 0;
    bool made = false;
    if (kind == TransferKind::Link) {
        made = makeLink(source, temporary, error);
    } else {
        made = copyEntry(source, temporary, &error, watch_.get());
    }
    if (!made) {
        // Only a file is put in place this way, and a file is never stopped half-way; the
        // temporary goes in any case, so nothing is left beside the old entry.
        if (exists(temporary)) deleteFile(temporary);
        if (error == ECANCELED) {
            result.cancelled = true;
        } else {
            result.failures.push_back({source, error});
        }
        return;
    }
    if (::rename(toUtf8(temporary).c_str(), utf8Target.c_str()) != 0) {
        error = errno;
        deleteFile(temporary);
        result.failures.push_back({target, error});
        return;
    }
    result.made.push_back(target);
    if (kind == TransferKind::Move && !deleteFile(source)) result.failures.push_back({source, errno});
}

FileOpResult FileOperation::trash(const std::vector<std::string>& paths, const std::string& trashFolder) {
    FileOpResult result;
    const std::string files = join(trashFolder, "files");
    const std::string info = join(trashFolder, "info");
    for (const std::string& folder : {trashFolder, files, info}) {
        if (!makeFolder(folder)) {
            for (const std::string& path : paths)
                result.failures.push_back({path, errno});
            return result;
        }
    }
    for (const std::string& path : paths) {
        const std::string clean = withoutTrailingSlash(path);
        if (clean.empty() || clean == "/" || !exists(clean)) {
            result.failures.push_back({path, clean == "/" ? EINVAL : ENOENT});
            continue;
        }
        if (const int error = trashOne(clean, files, info)) {
            result.failures.push_back({path, error});
        } else {
            result.made.push_back(path);
        }
    }
    return result;
}

std::optional<std::string> FileOperation::rename(const std::string& path, std::string_view newName,
                                                 int* error) {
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
