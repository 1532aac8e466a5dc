/*
 * Turns a grid row into what gets started. RowCommandOf picks and cleans the command cell, and
 * ComposeRowLine puts the group's program in front of it. For a heading row, WritesPlayList
 * decides whether a play list is written. PlayListExtension and PlayListLines give its name ending
 * and content. WritePlayList stores it through the window's HandOverLists writer and returns its
 * path.
 */
#include "programs/quaymark/launch.h"

#include <algorithm>

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/process/command_line.h"
#include "programs/quaymark/groups.h"

namespace sorvane::quaymark {

namespace {

bool containsText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The text inside the leading double quote: up to the next quote that is not doubled, doubled
// quotes taken as one; the rest of the text when no quote closes it.
std::string extractQuoted(std::string_view text) {
    std::string inside;
    // Starting at index 1 skips the opening quote. "\"C:\\a \"\"b\"\".exe\" x" yields C:\a
    // "b".exe, and "\"abc" with no closing quote yields abc.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                inside += '"';
                ++i;
                continue;
            }
            break;
        }
        inside += text[i];
    }
    return inside;
}

}  // namespace

std::optional<RowCommand> RowCommandOf(const RunRow& row, bool firstCommand) {
    std::string c = platform::Trim(row.command);
    // The second command replaces the first only when it is not blank. Otherwise the first command
    // is used even in P2.
    if (!firstCommand) {
        std::string second = platform::Trim(row.command2);
        if (!second.empty()) c = std::move(second);
    }
    if (c.empty()) return std::nullopt;
    // "|" is stripped before the quote test, so "|\"prog.exe\" -x" gives "prog.exe" marked quoted,
    // and " -x" is dropped.
    if (c.front() == '|') c.erase(0, 1);
    if (!c.empty() && c.front() == '"') return RowCommand{extractQuoted(c), true};
    return RowCommand{std::move(c), false};
}

std::string ComposeRowLine(std::string_view groupCommand, const RowCommand& command) {
    // With cmdParam an unquoted command goes as written, so its blanks split it into arguments. A
    // quoted path is quoted again to stay one word.
    if (groupCommand == kCmdParam)
        return command.quoted ? platform::quoteArgument(command.text) : command.text;
    std::string line(groupCommand);
    line += ' ';
    // Otherwise the whole command is one argument of the group program. A quoted cell "\"\"" gives
    // empty text, leaving the program and a trailing blank.
    if (!command.text.empty()) line += platform::quoteArgument(command.text);
    return line;
}

int RowLevel(std::string_view title) {
    return lib::NumberPrefixLevel(platform::Trim(title));
}

bool WritesPlayList(const std::vector<RunRow>& rows, int row, std::string_view groupCommand) {
    // The >= test excludes the last row, which has no rows under it, as well as rows past the end.
    if (groupCommand == kCmdParam || row < 1 || row >= static_cast<int>(rows.size())) return false;
    return RowLevel(rows[static_cast<std::size_t>(row - 1)].title) > 0;
}

std::string PlayListExtension(std::string_view groupCommand) {
    const std::string upper = platform::UpperCase(groupCommand);
    // The tests run in order, so a command naming two of these programs gets the first one's
    // extension.
    if (containsText(upper, "FOLIANT")) return ".LPag";
    if (containsText(upper, "CHIMEREL")) return ".LMp3";
    if (containsText(upper, "VANTROPE")) return ".ZLnk";
    if (containsText(upper, "LINKWELL")) return ".LUrl";
    return ".M3U";
}

std::vector<std::string> PlayListLines(const std::vector<RunRow>& rows, int row, bool firstCommand) {
    std::vector<std::string> lines;
    if (row < 1 || row > static_cast<int>(rows.size())) return lines;
    const int level = RowLevel(rows[static_cast<std::size_t>(row - 1)].title);
    // Index row is the row after the heading. For a level-1 heading at row 3 followed by rows of
    // level 0, 2 and 1, the lines come from rows 4 and 5. In P2, command2 is taken as is, even
    // when blank.
    for (std::size_t q = static_cast<std::size_t>(row); q < rows.size(); ++q) {
        const int l = RowLevel(rows[q].title);
        if (l != 0 && l <= level) break;
        lines.push_back(platform::Trim(firstCommand ? rows[q].command : rows[q].command2));
    }
    return lines;
}

std::string WritePlayList(platform::HandOverLists& writer, std::string_view tmpDirSetting,
                          std::string_view nameProg, std::string_view extension,
                          const std::vector<std::string>& lines) {
    // The TmpDir setting is used only when it names an existing folder; otherwise temporaryFolder
    // gets an empty string.
    const std::string setting = platform::directoryExists(tmpDirSetting, platform::PathSpelling::FromData)
                                    ? platform::resolveDataPath(tmpDirSetting)
                                    : std::string();
    const std::string folder = platform::privateWorkFolder(platform::temporaryFolder(setting));
    std::string bytes;
    // Every line, the last one included, ends in CR LF.
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return writer.write(folder, std::string(nameProg) + std::string(extension), bytes);
}

}  // namespace sorvane::quaymark
