#pragma once
// The renamer's logic over byte lines, shared by Tessaly's window and Calmira's renamer window:
// the messages, the name shown for a path and the bulk edits of the name list (the rename run
// itself is in rename_plan.h).
//
// Line i of the path list and line i of the name list belong together; nothing else links them.
// All texts are code page 932.

#include <cstddef>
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
// No editor command in the settings; an editor that could not be started.
std::string noEditorMessage();
std::string editorNotStartedMessage(std::string_view editor);
std::string numberWidthMessage();  // the width of the numbers is too large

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

// --- paths that cannot be one row ------------------------------------------------------------

// A path holding a line feed or a carriage return would be two rows of each list, and every line
// after it would pair with the wrong name.
bool breaksRow(std::string_view path);

// The paths as they go into the lists (listedPath), in order, and those left out for a line break.
struct ListablePaths {
    std::vector<std::string> listed;
    std::vector<std::string> leftOut;
};
ListablePaths listablePaths(const std::vector<std::string>& paths);

// A name or path as one row: each line break shown as <LF> or <CR>.
std::string oneRow(std::string_view text);

// The one message naming the paths left out (the first twenty, then how many more), each as one
// row.
std::string leftOutMessage(const std::vector<std::string>& leftOut);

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
// The widest numbers AddNumber makes: a typed width above it would pad every line with that many
// zeros (a width of 999999999 asked a gigabyte a line).
inline constexpr int kMaxNumberWidth = 255;

// Line i (from 1) gets ZeroPad(i, width) in front; longer numbers are not cut. A width above
// kMaxNumberWidth counts as kMaxNumberWidth.
std::vector<std::string> addNumbers(std::vector<std::string> lines, int width);

// The operation of list entry `index` with the argument box's text. The width of AddNumber is 3
// for an empty text; a text that is no number throws ConversionError, and a width above
// kMaxNumberWidth ComponentError with numberWidthMessage(), both before anything changes.
// An index outside the list changes nothing.
std::vector<std::string> applyTextOperation(int index, const std::vector<std::string>& lines,
                                            std::string_view argument);

}  // namespace sorvane::tessaly
