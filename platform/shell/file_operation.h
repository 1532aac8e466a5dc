#pragma once
// The file operations every folder control uses: copy, move and link into a folder, delete into
// the desktop's trash, rename and new folder. Nothing is ever replaced without asking; a folder is
// never copied or moved into itself; links are copied as links and never followed; across file
// systems a move copies fully, with the sizes checked, before it deletes. Every failure is kept
// with the path it concerns.
//
// Paths are full paths in code page 932.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

enum class TransferKind { Copy, Move, Link };

// The answer to "replace what is already there?".
enum class ReplaceAnswer { Yes, YesToAll, No, NoToAll, Cancel };

// A failure code of our own beside the errno values: a folder into itself or one of its subfolders.
inline constexpr int kIntoItself = -1;

struct FileOpFailure {
    std::string path;  // the entry that could not be handled
    int error = 0;     // errno, or kIntoItself
    bool operator==(const FileOpFailure&) const = default;
};

struct FileOpResult {
    std::vector<std::string> made;     // entries written (targets)
    std::vector<std::string> skipped;  // sources left where they were because the user said no
    std::vector<FileOpFailure> failures;
    bool cancelled = false;
    bool ok() const noexcept { return failures.empty() && !cancelled; }
};

// Why an operation failed, in Japanese (one line, no path).
std::string failureReason(int error);
// Every failure of `result`, one line each with its path ("" when there is none).
std::string failuresMessage(const FileOpResult& result);
// The message for a rename refused with `error`.
std::string renameFailureText(int error);

// How much a transfer has to do or has done: files and links (folders are not counted) and the
// bytes of the files.
struct TransferAmount {
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    bool operator==(const TransferAmount&) const = default;
};

// Follows a transfer from the thread it runs on, and may stop it. A stop takes effect once the
// file under way is complete: what is done stays whole, what is not begun is left untouched (a
// replacement is only put in place once complete), and the result is marked cancelled.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // Once, before anything is done: the whole amount.
    virtual void started(const TransferAmount& total) = 0;
    // Each of the sources as it is begun.
    virtual void entry(const std::string& source) = 0;
    // The amount done so far (it only grows).
    virtual void progress(const TransferAmount& done) = 0;
    virtual bool stopRequested() = 0;
};

class FileOperation final {
public:
    // Asked for each entry in the way (its path, whether it is a folder). A folder answered Yes
    // is merged: its entries are asked about one by one.
    using Asker = std::function<ReplaceAnswer(const std::string& target, bool targetIsFolder)>;

    // Without an asker every entry in the way is left alone (No).
    explicit FileOperation(Asker asker = {});
    ~FileOperation();
    FileOperation(const FileOperation&) = delete;
    FileOperation& operator=(const FileOperation&) = delete;

    // Follows the next transfers (null: none); the observer must outlive them.
    void setObserver(TransferObserver* observer);

    // Copies, moves or links each of `sources` into `targetFolder` under its own name. Into the
    // folder it already lies in, a copy is named "name - コピー", a link "name へのリンク" (each
    // with " (2)", " (3)" ... when taken), and a move does nothing.
    FileOpResult transfer(TransferKind kind, const std::vector<std::string>& sources,
                          const std::string& targetFolder);

    // Moves each path into the trash folder `trashFolder` (its files/ and info/ parts, made when
    // missing), never replacing anything there.
    static FileOpResult trash(const std::vector<std::string>& paths, const std::string& trashFolder);

    // Renames `path` to `newName` in its folder without replacing anything; the new full path, or
    // nothing with the errno in `*error` (EINVAL for a name that cannot be a file name).
    static std::optional<std::string> rename(const std::string& path, std::string_view newName, int* error);

    // Makes a folder named `baseName` in `parent` (" (2)", " (3)" ... when the name is taken);
    // its full path, or nothing with the errno in `*error`.
    static std::optional<std::string> newFolder(const std::string& parent, std::string_view baseName,
                                                int* error);

private:
    void transferOne(TransferKind kind, const std::string& source, const std::string& folder,
                     FileOpResult& result);
    void replaceWith(TransferKind kind, const std::string& source, const std::string& target,
                     FileOpResult& result);
    ReplaceAnswer ask(const std::string& target, bool folder);
    // Whether the transfer goes no further: cancelled, or asked to stop (which cancels it).
    bool ended(FileOpResult& result) const;
    // The outcome of a copy or move of one entry made through the watch.
    void recordCopy(bool done, int error, const std::string& source, const std::string& target,
                    FileOpResult& result);

    class Watch;
    Asker asker_;
    std::unique_ptr<Watch> watch_;
    bool yesToAll_ = false;
    bool noToAll_ = false;
};

// What copying `path` writes: its files and links (a link is not followed) and their bytes.
TransferAmount measureEntry(const std::string& path);

// True when `folder` (links resolved) is the folder `source` (a link is not followed) or lies
// inside it: `source` cannot be copied or moved there.
bool isInside(const std::string& folder, const std::string& source);

// The user's trash: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash).
std::string defaultTrashFolder();

// An asker that shows a message box with Yes, Yes to all, No and Cancel.
FileOperation::Asker askWithMessageBox();

// The name a copy gets in the folder of its original ("a.txt" -> "a - コピー.txt", then
// "a - コピー (2).txt" ...), the first one free in `folder`.
std::string freeCopyName(const std::string& folder, std::string_view name);
// The name a link gets beside its target ("a.txt へのリンク", then " (2)" ...).
std::string freeLinkName(const std::string& folder, std::string_view name);

}  // namespace sorvane::platform
