#pragma once
// What the launcher starts: the command line of a row (with the group's program in front), the
// play list of the rows under a heading. Lines are started
// through the common RunCommand, which splits them by the Windows rules and never uses a shell;
// a path that must stay one argument is quoted for that split.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/workfiles.h"
#include "programs/quaymark/runlist.h"

namespace sorvane::quaymark {

// The command a row runs.
struct RowCommand {
    std::string text;
    // The cell named its program in double quotes: `text` is that path alone.
    bool quoted = false;

    bool operator==(const RowCommand&) const = default;
};

// The trimmed command cell, or the trimmed second command when `firstCommand` is false and that
// cell is not blank; a leading "|" removed; a text in double quotes reduced to what stands
// inside them (doubled quotes taken as one, the rest of the cell dropped). Nothing when the
// cell is blank.
std::optional<RowCommand> RowCommandOf(const RunRow& row, bool firstCommand);

// The line for a row: the command alone with the group command "cmdParam", else the group's
// program and the command as its one argument. A quoted path stays one word.
std::string ComposeRowLine(std::string_view groupCommand, const RowCommand& command);

// The heading level that the run button reads: "." in the leading run of digits, dots and tabs
// of the trimmed title.
int RowLevel(std::string_view title);

// Whether the run button writes a play list for row `row` (1-based): a group command other than
// "cmdParam", a heading level above 0 and a row that is not the last.
bool WritesPlayList(const std::vector<RunRow>& rows, int row, std::string_view groupCommand);

// The play list's extension from the group command (upper-cased): "FOLIANT" ".LPag", "CHIMEREL"
// ".LMp3", "VANTROPE" ".ZLnk", "LINKWELL" ".LUrl", else ".M3U", tested in that order.
std::string PlayListExtension(std::string_view groupCommand);

// The lines of the play list under heading row `row` (1-based): each following row while its level
// is 0 or deeper than the heading's, its trimmed command (or second command) cell.
std::vector<std::string> PlayListLines(const std::vector<RunRow>& rows, int row, bool firstCommand);

// Writes the play list, lines ending in CR LF, as nameProg + extension into the folder of
// `writer` (the window) in the private work folder under the temporary folder (`tmpDirSetting`
// when it names an existing folder). Returns its full path. Raises IoError when it cannot be
// written.
std::string WritePlayList(platform::HandOverLists& writer, std::string_view tmpDirSetting,
                          std::string_view nameProg, std::string_view extension,
                          const std::vector<std::string>& lines);

}  // namespace sorvane::quaymark
