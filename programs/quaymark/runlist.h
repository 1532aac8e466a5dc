#pragma once
// Run lists: small CSV files whose lines name things to start. Each line is a row of title,
// comment, command and second command, split at "," with no quoting; a title beginning with "."
// is a heading. The reader turns the lines of one list, or of every list of a folder that
// belongs to a group, into rows of the launcher's table. No display is needed here.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::quaymark {

// One row of the run-list table: the four grid cells. A cell the line did not fill holds " ".
struct RunRow {
    std::string title;
    std::string comment;
    std::string command;
    std::string command2;

    bool operator==(const RunRow&) const = default;
};

// How lines are read: Start mode splits into at most 3 fields (the command keeps the rest of the
// line); tree-text mode keeps only headings and lines starting with ": " (that mark removed).
struct RunListReading {
    bool startMode = false;
    bool treeText = false;
};

// The group head that takes every list.
inline constexpr std::string_view kHeadAll = "NONE";

// Extensions the reader takes (compared upper-cased): ".CSV", ".ZCSV", ".ZUST".
bool IsRunListFile(std::string_view path);
// ".ZCSV" or ".ZUST" (upper-cased): what a command-line argument may name.
bool IsTargetListFile(std::string_view path);

// One line as a row; false when the line gives none (empty, a comment line, or dropped in
// tree-text mode).
bool ReadRunListLine(std::string_view line, const RunListReading& reading, RunRow& row);

// Appends the rows of a whole list text (lines end in CR LF, LF or CR).
void AppendRunListText(std::string_view text, const RunListReading& reading, std::vector<RunRow>& rows);

// Lists larger than this are not read (a run list of a hundred thousand rows is far below it).
inline constexpr std::int64_t kMaxRunListBytes = 4 << 20;

// The bytes of the list at `path`. A list that cannot be read, or is larger than
// kMaxRunListBytes, raises IoError.
std::string ReadRunListBytes(const std::string& path);

// cmnCsvAppend: appends the rows of the list at `path` (code page 932). A file with another
// extension is not read (false). A list that cannot be read, or is larger than kMaxRunListBytes,
// raises IoError; rows stay as they were.
bool AppendRunListFile(const std::string& path, const RunListReading& reading, std::vector<RunRow>& rows);

// A list that could not be read, and why (the system's words).
struct UnreadableList {
    UnreadableList(std::string listPath, std::string why, std::string traceDetail = {})
        : path(std::move(listPath)), reason(std::move(why)), detail(std::move(traceDetail)) {}
    std::string path;
    std::string reason;  // in Japanese, from the one table of reasons
    std::string detail;  // the system's words, for the trace
    bool operator==(const UnreadableList&) const = default;
};

// Whether a file name belongs to the group with this head (upper-cased head, or "NONE" for all).
bool BelongsToGroup(std::string_view fileName, std::string_view head);

// The ".zcsv" lists of `folder` (without regard to case) that belong to the group, as full paths,
// in name order; folders are passed over. Raises SystemCallError when the folder cannot be listed.
std::vector<std::string> GroupLists(std::string_view folder, std::string_view head);

// cmnCsvDir: the rows of every list of the group in `folder`. A list that cannot be read is left
// out and added to `unreadable`; the others are read all the same.
std::vector<RunRow> ReadGroupLists(std::string_view folder, std::string_view head,
                                   const RunListReading& reading, std::vector<UnreadableList>& unreadable);

// "実行リストがありません" CR LF path: the fixed run list of Start mode is missing.
std::string MissingStartListMessage(const std::string& path);
// "実行リストを読めません" and one line for each list: its path and the reason.
std::string UnreadableListsMessage(const std::vector<UnreadableList>& lists);

// fileCount: files of `folder` whose names end in `extension` (without case) and start with `key`
// (both upper-cased), or every such file when the key is "NONE". A folder that cannot be listed
// counts 0.
int FileCount(std::string_view folder, std::string_view key, std::string_view extension);

}  // namespace sorvane::quaymark
