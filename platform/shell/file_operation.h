#pragma once
// The file operations every folder control uses: copy, move and link into a folder, delete into
// the desktop's trash, rename and new folder. Nothing is ever replaced without asking; a folder is
// never copied or moved into itself; links are copied as links and never followed. Across file
// systems a move copies, then removes from the source only what it copied and finds unchanged;
// what cannot be copied (special files, unreadable entries) is named and the rest goes on (the
// rules are tree_copy.h's). Every failure is kept with the path it concerns.
//
// Paths are full paths in code page 932.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/tree_copy.h"

namespace sorvane::platform {

struct TrashCan;

// Trash: into the desktop's trash (the target folder is the user's own trash).
enum class TransferKind { Copy, Move, Link, Trash };

// The answer to "replace what is already there?".
enum class ReplaceAnswer { Yes, YesToAll, No, NoToAll, Cancel };

struct FileOpFailure {
    std::string path;  // the entry that could not be handled
    int error = 0;     // errno, kIntoItself or kSpecialEntry
    bool operator==(const FileOpFailure&) const = default;
};

struct FileOpResult {
    std::vector<std::string> made;        // entries made whole (targets; for a trash, the sources)
    std::vector<std::string> partial;     // targets a stop left as far as they got
    std::vector<std::string> skipped;     // sources left where they were because the user said no
    std::vector<std::string> kept;        // sources a move left where they were: changed or new
    std::vector<std::string> unfinished;  // sources a stop left as they were
    std::vector<FileOpFailure> failures;
    bool cancelled = false;
    bool ok() const noexcept { return failures.empty() && kept.empty() && !cancelled; }
};

// Why an operation failed, in Japanese (one line, no path).
std::string failureReason(int error);
// What the user is told once a transfer is through (code page 932): every failure with its path
// and reason, what a move left where it was, and after a stop what was finished and what was not.
// Long lists are cut with the number left out. Empty when everything went through.
std::string resultMessage(const FileOpResult& result);
// Shows that message (an error box when something failed), when there is one.
void showResult(const FileOpResult& result);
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
    // with " (2)", " (3)" ... when taken), and a move does nothing. A trash throws each source
    // away (trash.h), `targetFolder` being the user's own trash: into its volume's trash with one
    // rename, or where there is none, into the user's trash by copy, as a move across volumes.
    FileOpResult transfer(TransferKind kind, const std::vector<std::string>& sources,
                          const std::string& targetFolder);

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
    void mergeFolders(TransferKind kind, const std::string& source, const std::string& target,
                      FileOpResult& result);
    void replaceWith(TransferKind kind, const std::string& source, const std::string& target,
                     FileOpResult& result);
    void trashOne(const std::string& source, const TrashCan& can, FileOpResult& result);
    ReplaceAnswer ask(const std::string& target, bool folder);
    // Whether the transfer goes no further: cancelled, or asked to stop (which cancels it).
    bool ended(FileOpResult& result) const;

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
