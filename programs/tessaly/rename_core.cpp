/*
 * Holds the text-side logic of the renamer. It builds user messages converted with ansi, cleans
 * paths for one-line listing, derives the shown name of each path and applies the four text
 * operations to the name lines. listablePaths splits out any path holding a line break, and
 * leftOutMessage reports those. rederiveNames rebuilds the names only when the path and name
 * counts agree. applyTextOperation picks an operation by the operation list's index and returns
 * new lines without touching its input.
 */
#include "programs/tessaly/rename_core.h"

#include <algorithm>

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"

namespace sorvane::tessaly {

using platform::ansi;

std::string countMismatchMessage() {
    return ansi("リネームの数が一致しません");
}

std::string renameFailedMessage(std::string_view path) {
    return std::string(path) + ansi(" のリネームが出来ませんでした");
}

std::string renameDoneMessage() {
    return ansi("リネームが正常終了しました。");
}

std::string editorClosedMessage() {
    return ansi("エディターが閉じられました");
}

std::string noEditorMessage() {
    return ansi("エディタが設定されていません。設定ファイルの Editor= にエディタを指定してください。");
}

std::string editorNotStartedMessage(std::string_view editor) {
    return ansi("エディタ[") + std::string(editor) + ansi("]を起動できませんでした。");
}

std::string numberWidthMessage() {
    return ansi("連番の桁数は ") + std::to_string(kMaxNumberWidth) + ansi(" 以下で指定してください");
}

std::string listedPath(std::string_view path) {
    // Trailing slashes are trimmed but one character is kept, so "a/b//" becomes "a/b" while "/"
    // stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

bool breaksRow(std::string_view path) {
    // A CR or LF inside a path would break the one-path-per-line match between the path list and
    // the name list.
    return path.find_first_of("\r\n") != std::string_view::npos;
}

ListablePaths listablePaths(const std::vector<std::string>& paths) {
    ListablePaths split;
    split.listed.reserve(paths.size());
    for (const std::string& path : paths)
        (breaksRow(path) ? split.leftOut : split.listed).push_back(listedPath(path));
    return split;
}

// Line breaks are made visible as <LF> and <CR> so that each left-out name fits on one row of the
// message.
std::string oneRow(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\n')
            shown += "<LF>";
        else if (c == '\r')
            shown += "<CR>";
        else
            shown += c;
    }
    return shown;
}

std::string leftOutMessage(const std::vector<std::string>& leftOut) {
    // At most 20 names are listed. With 23 left out, 20 rows are shown followed by the count 3.
    constexpr std::size_t kListed = 20;
    std::string text = ansi("次の名前は改行を含み一覧の一行に表示できないため、加えませんでした:");
    for (std::size_t i = 0; i < leftOut.size() && i < kListed; ++i)
        text += "\r\n[" + oneRow(leftOut[i]) + "]";
    if (leftOut.size() > kListed)
        text += "\r\n" + ansi("ほか") + std::to_string(leftOut.size() - kListed) + ansi("件");
    return text;
}

std::string shownName(std::string_view path, bool extMode) {
    // The path's trailing slashes are trimmed first, so a folder path gives its last component
    // rather than an empty name.
    const std::string name = platform::ExtractFileName(listedPath(path));
    if (extMode) return name;
    // Outside extension mode the name loses as many trailing characters as ExtractFileExt returns.
    const std::string ext = platform::ExtractFileExt(name);
    return name.substr(0, name.size() - ext.size());
}

std::optional<std::vector<std::string>> rederiveNames(const std::vector<std::string>& paths,
                                                      std::size_t nameCount, bool extMode) {
    // Returns no names when the counts differ, so the caller can report the mismatch instead of
    // pairing names with the wrong paths.
    if (paths.size() != nameCount) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::string& path : paths)
        names.push_back(shownName(path, extMode));
    return names;
}

std::vector<std::string> textOperationEntries() {
    // applyTextOperation casts the list index straight to TextOperation, so this entry order and
    // the enum's order must agree.
    return {ansi("TXTの行頭追加"), ansi("TXTの行末追加"), ansi("TXTの全行変更"), ansi("TXT桁の連番追加")};
}

std::vector<std::string> addTextHead(std::vector<std::string> lines, std::string_view text) {
    // Empty text leaves every line as it was.
    if (text.empty()) return lines;
    for (std::string& line : lines)
        line.insert(0, text);
    return lines;
}

std::vector<std::string> addTextTail(std::vector<std::string> lines, std::string_view text) {
    // The caret goes to the line's end (with tabs, its tabbed display length, which the caret
    // cannot pass: the end of the line either way).
    if (text.empty()) return lines;
    for (std::string& line : lines) {
        // Unlike adding at the head, empty lines are skipped here and stay empty.
        if (!line.empty()) line.append(text);
    }
    return lines;
}

std::vector<std::string> replaceAllLines(const std::vector<std::string>& lines, std::string_view text) {
    // The line count is kept and every line becomes the text; empty text empties them all.
    return std::vector<std::string>(lines.size(), std::string(text));
}

std::vector<std::string> addNumbers(std::vector<std::string> lines, int width) {
    // Numbers start at 1 and are zero-padded to the capped width: with width 3, "a" and "b" become
    // "001a" and "002b".
    width = std::min(width, kMaxNumberWidth);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].insert(0, lib::ZeroPad(static_cast<std::int32_t>(i + 1), width));
    return lines;
}

std::vector<std::string> applyTextOperation(int index, const std::vector<std::string>& lines,
                                            std::string_view argument) {
    switch (static_cast<TextOperation>(index)) {
        case TextOperation::AddHead:
            return addTextHead(lines, argument);
        case TextOperation::AddTail:
            return addTextTail(lines, argument);
        case TextOperation::ReplaceAll:
            return replaceAllLines(lines, argument);
        case TextOperation::AddNumber: {
            // An empty argument means width 3. A width over kMaxNumberWidth throws ComponentError
            // carrying numberWidthMessage, before any line is changed.
            const int width = argument.empty() ? 3 : platform::StrToInt(argument);
            if (width > kMaxNumberWidth) throw platform::ComponentError(numberWidthMessage());
            return addNumbers(lines, width);
        }
    }
    // An index outside the four operations returns the lines unchanged.
    return lines;
}

}  // namespace sorvane::tessaly
