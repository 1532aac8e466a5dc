#pragma once
// The menu export of the start window: the desktop's application entries written into a run list
// as rows "title,, command" under the headings of their folders, each command line quoted so
// that the starter splits it back into the entry's own words.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::calmira {

// The words as one command line that the starter splits back into them; a first word that begins
// with "#" or "|" is quoted, so the row is neither a comment nor loses its first character.
std::string JoinCommandLine(const std::vector<std::string>& words);

// The words of a desktop entry's Exec value (UTF-8): the string escapes undone, then split at
// blanks with double-quoted words whose \" \` \$ \\ stand for the character; the field codes
// %f %F %u %U %i %c %k (and the retired %d %D %n %N %v %m) are left out, a word that is only a
// field code with it, and %% gives %.
std::vector<std::string> SplitDesktopExec(std::string_view exec);

// What an application entry gives: its title (Name[ja], else Name, without leading "." and "#",
// which would make the row a heading or a comment) and command words, in code page 932. `listed`
// is false for an entry that is no application (Type other than "Application"), is hidden
// (NoDisplay or Hidden true), has no Exec or no title, or whose title or command holds a control
// character; `controlCharacter` tells the last of these apart, for an entry that would otherwise
// have been looked at.
struct DesktopEntry {
    std::string title;
    std::vector<std::string> words;
    bool listed = false;
    bool controlCharacter = false;
};
DesktopEntry ParseDesktopEntry(std::string_view text);

// A name as one field of a run-list row, for a name without a control character: a "," would
// start the next field (and the third field of a heading is a command that runs), so it is
// written as the full-width "，".
std::string RunListName(std::string_view name);

// The run-list row of an entry: its title as RunListName writes it, an empty comment and the
// quoted command line.
std::string StartMenuRow(const DesktopEntry& entry);

// The lines of an export and the names it left out for a control character, each as its path
// (a folder is left out with everything under it; the user name as it is).
struct StartMenuResult {
    std::vector<std::string> lines;
    std::vector<std::string> leftOut;
};

// cmnStartMenuDir: the rows of the entries of `folder` ("*.desktop", in name order), then for
// each sub-folder while `level` is below `maximum` a heading of level + 1 dots and the folder's
// name followed by its own walk. A folder that cannot be read gives nothing; a sub-folder whose
// name holds a control character gives no heading and is not walked.
void StartMenuDir(const std::string& folder, int level, int maximum, StartMenuResult& out);

// The folders of application entries: the user's ($XDG_DATA_HOME, else ~/.local/share) and
// everyone's (each folder of $XDG_DATA_DIRS, else /usr/local/share and /usr/share), each with
// "/applications" added.
struct StartMenuFolders {
    std::string user;
    std::vector<std::string> allUsers;
};
StartMenuFolders DesktopEntryFolders();

// The lines the export appends: ". スタートメニュー" + user name, the user's walk,
// ". スタートメニューAllUsers", the walk of everyone's folders. A user name holding a control
// character is left out of its heading.
StartMenuResult StartMenuLines(std::string_view userName, const StartMenuFolders& folders);

// acSMenuExecute: appends the lines to the run list at `runListPath` (code page 932), which must
// be an existing file: otherwise IoError (the file cannot be written: not found, or a folder) and
// nothing is written. The list is replaced as a whole.
// Answers what was written and left out.
StartMenuResult AppendStartMenu(const std::string& runListPath, std::string_view userName,
                                const StartMenuFolders& folders);

// The message after an export to `runListPath` that left names out (empty when it left none
// out): how many, and that what lies under a folder went with it.
std::string LeftOutMessage(std::string_view runListPath, const StartMenuResult& done);

}  // namespace sorvane::calmira
