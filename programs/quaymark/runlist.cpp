/*
 * Turns run-list text into RunRow values. Each line is split at "," into at most three fields
 * (Start mode) or four. Comment lines, and in tree-text mode every line that is neither a heading
 * nor marked ": ", give no row. Any cell a line leaves empty becomes " ". AppendRunListFile checks
 * the extension, reads the whole file within kMaxRunListBytes, then appends its rows.
 * ReadGroupLists walks a folder's ".zcsv" lists in name order, keeps those whose name starts with
 * the group head, and records any list it cannot read in `unreadable` instead of stopping.
 * FileCount counts matching files and answers 0 when the folder cannot be listed.
 */
#include "programs/quaymark/runlist.h"

#include <cerrno>
#include <string>

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"

namespace sorvane::quaymark {

namespace {

// A cell the line did not fill gets a single space, not an empty string, so every RunRow field is
// non-empty.
constexpr std::string_view kBlankCell = " ";

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal;
// an empty prefix always matches.
bool startsWith(std::string_view text, std::string_view prefix) noexcept {
    return text.substr(0, prefix.size()) == prefix;
}

std::string upperExtension(std::string_view path) {
    return platform::UpperCase(platform::ExtractFileExt(path));
}

// Comment lines: three fields or more, no heading, and "#" first in the title or first or
// second in the command.
bool isCommentLine(const platform::StringList& fields) {
    // With fewer than three fields a line is never a comment, so "#x" or "#x,y" still becomes a
    // row, unless tree-text mode drops it.
    if (fields.Count() < 3) return false;
    const std::string& title = fields[0];
    // A heading stays a heading even when its command starts with "#".
    if (startsWith(title, ".")) return false;
    const std::string& command = fields[2];
    // The second-character test catches a command with one leading character before the mark, e.g.
    // " #skip" or "x#skip".
    return startsWith(title, "#") || startsWith(command, "#") || (command.size() > 1 && command[1] == '#');
}

// A symbolic link counts as a folder only when its target resolves to an existing directory, so a
// broken link is treated as a file.
bool isDirectoryEntry(std::string_view folder, const platform::DirEntry& entry) {
    if (entry.type == platform::EntryType::Directory) return true;
    if (entry.type != platform::EntryType::Symlink) return false;
    return platform::directoryExists(platform::IncludeTrailingPathDelimiter(folder) + entry.name);
}

}  // namespace

// The extension is upper-cased first, so "list.Csv" and "LIST.zcsv" both qualify.
bool IsRunListFile(std::string_view path) {
    const std::string ext = upperExtension(path);
    return ext == ".CSV" || ext == ".ZCSV" || ext == ".ZUST";
}

bool IsTargetListFile(std::string_view path) {
    const std::string ext = upperExtension(path);
    return ext == ".ZCSV" || ext == ".ZUST";
}

bool ReadRunListLine(std::string_view line, const RunListReading& reading, RunRow& row) {
    // An empty line gives no row, and `row` is left as it was.
    if (line.empty()) return false;
    platform::StringList fields;
    // With a limit of 3, the third field keeps the rest of the line, e.g. "a,b,c,d" gives the
    // command "c,d". `n` is the number of fields actually produced and drives the cell choices
    // below.
    const int n = lib::SplitTextMax(line, fields, ",", reading.startMode ? 3 : 4);
    if (isCommentLine(fields)) return false;

    std::string title = fields[0];
    // Tree-text mode keeps ": Title" as "Title" and ".Head" unchanged, and drops every other line,
    // plain rows included.
    if (reading.treeText) {
        if (startsWith(title, ": ")) {
            title.erase(0, 2);
        } else if (!startsWith(title, ".")) {
            return false;
        }
    }
    row.title = std::move(title);
    // Two fields are read as title and command, e.g. "Calc,calc.exe" gives comment " " and command
    // "calc.exe". One field leaves both comment and command " ".
    row.comment = std::string(n >= 3 ? fields[1] : kBlankCell);
    row.command = std::string(n >= 3 ? fields[2] : n == 2 ? fields[1] : kBlankCell);
    row.command2 = std::string(n >= 4 ? fields[3] : kBlankCell);
    return true;
}

// A single RunRow is reused for every line. It is safe because ReadRunListLine sets all four
// fields whenever it returns true, so no stale cell carries over.
void AppendRunListText(std::string_view text, const RunListReading& reading, std::vector<RunRow>& rows) {
    RunRow row;
    for (const std::string& line : platform::splitLines(text)) {
        if (ReadRunListLine(line, reading, row)) rows.push_back(row);
    }
}

std::string ReadRunListBytes(const std::string& path) {
    // A list over the bound is refused before it is read, with the bound named.
    return platform::readFileBytes(path, static_cast<std::uint64_t>(kMaxRunListBytes));
}

// The extension check comes before any read, so other files are never opened. The whole file is
// read before the first row is appended, so an IoError leaves `rows` untouched.
bool AppendRunListFile(const std::string& path, const RunListReading& reading, std::vector<RunRow>& rows) {
    if (!IsRunListFile(path)) return false;
    AppendRunListText(ReadRunListBytes(path), reading, rows);
    return true;
}

// `head` must already be upper-cased; only the file name is upper-cased here. "NONE" takes every
// file without a prefix test.
bool BelongsToGroup(std::string_view fileName, std::string_view head) {
    return head == kHeadAll || startsWith(platform::UpperCase(fileName), head);
}

// listFolderSorted gives the name order the rows appear in. A listing failure is not caught here
// and reaches the caller.
std::vector<std::string> GroupLists(std::string_view folder, std::string_view head) {
    std::vector<std::string> paths;
    const std::string base = platform::IncludeTrailingPathDelimiter(folder);
    for (const platform::DirEntry& entry : platform::listFolderSorted(folder)) {
        if (!platform::matchesPattern(entry.name, "*.zcsv") || isDirectoryEntry(folder, entry)) continue;
        if (!BelongsToGroup(entry.name, head)) continue;
        paths.push_back(base + entry.name);
    }
    return paths;
}

// Only per-list IoErrors are caught. A list that fails adds no rows, while rows from lists read
// before it are kept. A failure to list the folder itself escapes from GroupLists.
std::vector<RunRow> ReadGroupLists(std::string_view folder, std::string_view head,
                                   const RunListReading& reading, std::vector<UnreadableList>& unreadable) {
    std::vector<RunRow> rows;
    for (const std::string& path : GroupLists(folder, head)) {
        try {
            AppendRunListFile(path, reading, rows);
        } catch (const platform::IoError& e) {
            unreadable.push_back({path, e.reason(), platform::libraryText(e)});
        }
    }
    return rows;
}

std::string MissingStartListMessage(const std::string& path) {
    return platform::ansi("実行リストがありません") + "\r\n" + path;
}

// Each list goes on its own CR LF line, with the reason in parentheses after its path.
std::string UnreadableListsMessage(const std::vector<UnreadableList>& lists) {
    std::string text = platform::ansi("実行リストを読めません");
    for (const UnreadableList& list : lists)
        text += "\r\n" + list.path + " (" + list.reason + ")";
    return text;
}

// Unlike GroupLists, a listing failure is swallowed and counts 0. The unsorted listing is enough
// because only the count is used.
int FileCount(std::string_view folder, std::string_view key, std::string_view extension) {
    std::vector<platform::DirEntry> entries;
    try {
        entries = platform::listFolder(folder);
    } catch (const platform::SystemCallError&) {
        return 0;
    }
    const std::string pattern = "*" + std::string(extension);
    const std::string upperKey = platform::UpperCase(key);
    int count = 0;
    for (const platform::DirEntry& entry : entries) {
        if (!platform::matchesPattern(entry.name, pattern) || isDirectoryEntry(folder, entry)) continue;
        // Only the exact key "NONE" takes every file. Any other key is upper-cased and
        // prefix-matched, e.g. key "ab" counts "Abc.zcsv".
        if (key == kHeadAll || startsWith(platform::UpperCase(entry.name), upperKey)) ++count;
    }
    return count;
}

}  // namespace sorvane::quaymark
