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
// (NoDisplay or Hidden true), has no Exec or no title, or whose command holds a control character.
struct DesktopEntry {
    std::string title;
    std::vector<std::string> words;
    bool listed = false;
};
DesktopEntry ParseDesktopEntry(std::string_view text);

// The run-list row of an entry: the title (a "," in it would start the next field, so it is
// written as the full-width "，"; control characters are left out), an empty comment and the
// quoted command line.
std::string StartMenuRow(const DesktopEntry& entry);

// cmnStartMenuDir: the rows of the entries of `folder` ("*.desktop", in name order), then for
// each sub-folder while `level` is below `maximum` a heading of level + 1 dots and the folder's
// name followed by its own walk. A folder that cannot be read gives nothing.
void StartMenuDir(const std::string& folder, int level, int maximum, std::vector<std::string>& lines);

// The folders of application entries: the user's ($XDG_DATA_HOME, else ~/.local/share) and
// everyone's (each folder of $XDG_DATA_DIRS, else /usr/local/share and /usr/share), each with
// "/applications" added.
struct StartMenuFolders {
    std::string user;
    std::vector<std::string> allUsers;
};
StartMenuFolders DesktopEntryFolders();

// The lines the export appends: ". スタートメニュー" + user name, the user's walk,
// ". スタートメニューAllUsers", the walk of everyone's folders.
std::vector<std::string> StartMenuLines(std::string_view userName, const StartMenuFolders& folders);

// acSMenuExecute: appends the lines to the run list at `runListPath` (code page 932), which must
// be an existing file: otherwise IoError and nothing is written. The list is replaced as a whole.
void AppendStartMenu(const std::string& runListPath, std::string_view userName,
                     const StartMenuFolders& folders);

}  // namespace sorvane::calmira
