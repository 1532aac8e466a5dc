#pragma once
// The renamer's logic over byte lines, shared by Tessaly's window and Calmira's renamer window:
// the name shown for a path, the bulk edits of the name list, and the rename run that puts each
// path's new name in place without ever replacing an existing entry.
//
// Line i of the path list and line i of the name list belong together; nothing else links them.
// All texts are code page 932.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::tessaly {

// --- messages (code page 932) ----------------------------------------------------------------

std::string countMismatchMessage();                      // "リネームの数が一致しません"
std::string renameFailedMessage(std::string_view path);  // path + " のリネームが出来ませんでした"
std::string renameDoneMessage();                         // "リネームが正常終了しました。"
std::string editorClosedMessage();                       // "エディターが閉じられました"

// --- the name rule ---------------------------------------------------------------------------

// The name shown for a path: its file name, less its extension (from the last "." of the file
// name on) unless `extMode` is on. A trailing delimiter is not part of the name.
std::string shownName(std::string_view path, bool extMode);

// The re-derive rule of the mode switch and of drops: every name derived anew from its path;
// nothing when the two lists differ in length.
std::optional<std::vector<std::string>> rederiveNames(const std::vector<std::string>& paths,
                                                      std::size_t nameCount, bool extMode);

// A path as it goes into the path list: a trailing "/" (a dropped folder) taken off, the root kept.
std::string listedPath(std::string_view path);

// --- text operations -------------------------------------------------------------------------

enum class TextOperation { AddHead = 0, AddTail = 1, ReplaceAll = 2, AddNumber = 3 };

// The entries of the operation list, in index order.
std::vector<std::string> textOperationEntries();

// Text before every line; no change for an empty text.
std::vector<std::string> addTextHead(std::vector<std::string> lines, std::string_view text);
// Text after every line that is not empty; no change for an empty text.
std::vector<std::string> addTextTail(std::vector<std::string> lines, std::string_view text);
// Every line becomes the text (which may be empty); the line count stays.
std::vector<std::string> replaceAllLines(const std::vector<std::string>& lines, std::string_view text);
// Line i (from 1) gets ZeroPad(i, width) in front; longer numbers are not cut.
std::vector<std::string> addNumbers(std::vector<std::string> lines, int width);

// The operation of list entry `index` with the argument box's text. The width of AddNumber is 3
// for an empty text; a text that is no number throws ConversionError before anything changes.
// An index outside the list changes nothing.
std::vector<std::string> applyTextOperation(int index, const std::vector<std::string>& lines,
                                            std::string_view argument);

// --- the rename run --------------------------------------------------------------------------

struct RenameStep {
    std::string from;     // the path as listed
    std::string newName;  // the name it gets in its own folder (extension included)
    std::string to;       // folder of `from` + newName
};

// Pairs each path with its edited name: the new name is the edited name, followed by the old
// path's extension unless `extMode` is on. Nothing when the two lists differ in length.
std::optional<std::vector<RenameStep>> planRename(const std::vector<std::string>& paths,
                                                  const std::vector<std::string>& names, bool extMode);

// How a run ended: the steps done, in order, and the step that failed (the run stops there;
// the steps done stay done, later ones are not tried).
struct RenameOutcome {
    std::vector<RenameStep> done;
    std::optional<std::size_t> failedAt;
    int error = 0;  // errno of the failure (EEXIST: the new name is taken; EINVAL: not a valid name)

    bool succeeded() const noexcept { return !failedAt.has_value(); }
};

// Renames `from` to `to`; false with the errno in `*error` on failure.
using RenameFunction = std::function<bool(std::string_view from, std::string_view to, int* error)>;

// Runs the steps in order. A new name that is not a valid single name ("", ".", "..", a "/"
// inside, control characters, over 255 bytes) fails its step with EINVAL and is not tried, so a
// name never moves a file into another folder. The default rename never replaces an existing
// entry: a new name that is taken fails its step with EEXIST.
RenameOutcome runRename(const std::vector<RenameStep>& steps, const RenameFunction& rename = {});

// The message that reports an outcome: the failed path, or the success text.
std::string outcomeMessage(const std::vector<RenameStep>& steps, const RenameOutcome& outcome);

}  // namespace sorvane::tessaly
