#pragma once
// The start-up and window glue that Vantrope, Foliant and Linkwell share: the hidden about box,
// cmnIniFirst's ini file rule ("-Ini" as written, else below the program folder), the programs
// their buttons start, the version window, the orderly stop, the window-menu commands, and the
// reading of the start target with what went wrong told once.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ed09_readme.h"
#include "platform/fs/asking_thread.h"
#include "programs/launcher-parts/common/play_lists.h"

class QWidget;

namespace sorvane::editor {
class TEd09Form1;
}

namespace sorvane::launcherparts {

// cmnIniFirst: the program name (`fixedName`, or the executable's name when empty), the ini file
// ("-Ini" as written, else below the program folder; a missing one stops the program in order with
// "INI ファイルが不正です"), the alias file and program table, the trace object, the screen class.
// `form` is hidden when the program stops.
void PartIniFirst(QWidget& form, std::string_view fixedName);

// ExistingFile, and for a bare program name the program folder too (where the suite's programs
// stand, whatever the current folder is): the program key of a button.
std::string ExistingProgram(const std::string& value);

// What a program button hands to its program for the page on show: an "http://" or "https://"
// address as it stands; a local page (a path, or a "file:" URL) as the full path of an existing
// regular file; anything else (another scheme, a missing file) nothing ("").
std::string ProgramArgument(const std::string& page);

// Starts `program` with ProgramArgument(page) as its one argument, in the current folder, never
// through a shell; nothing when the program or the argument is empty.
void StartProgramOnPage(const std::string& program, const std::string& page);

// The text of a switch of seconds ("-Time2.5") when it is a decimal number. A value that is none
// is named in a message and `fallback` (what the program takes without the switch) is answered.
// "" when the switch is absent or empty.
std::string SwitchSeconds(std::string_view switchText, const std::string& fallback);

// cmnDispVersion: the about box with titleProg, "3.1", the rights, textProg and the series line.
void DispVersion();

// cmnFormClose: the orderly stop without a message; `traced` writes the routine's entry and the
// trace object's end first.
[[noreturn]] void FormClose(QWidget* form, bool traced);

// What the window commands do in one program.
struct PartCommands {
    // The ReadMe window, made on its first use; null when the program has none.
    std::function<editor::TEd09Form1*()> readme;
    editor::ReadmeOpener opener = editor::ReadmeOpener::TestFileSetMode4;
    std::string readmeWorkFolder;  // the editor window's work folder; empty leaves it
    std::function<void()> saveIni;
    std::function<void()> toggleMenu;  // 106
    std::function<void()> relayout;    // 111
};

// WMSysCommand: 100 version, 101 ReadMe (the application title kept around it), 102 help, 105,
// 106 and 111 by the program's handlers. True when the command was taken.
bool PartSysCommand(int command, const PartCommands& commands);

// Reads the start target (a list, or a folder when `folder`) by the program's rules, from level 1
// against `limit`. A list refused or cut on the way is told once (ReadResult::notice) before the
// caller goes on with what was read (and ends when that is nothing). Without files of the hooks'
// own the disk is asked off the window thread (AskedDiskFiles): a folder or list that does not
// answer within the asking thread's bound is told as one that did not answer, and the reading
// goes on without it and everything after it.
ReadResult ReadStartTarget(const ListRules& rules, bool folder, const std::string& path, int limit,
                           ReaderHooks hooks = {}, const std::vector<std::string>& trustedFolders = {});

// Tells the user that the start target could not be looked at because `given` (the paths the
// program was given) did not answer.
void TellStartUnanswered(const std::vector<std::string>& given);

// `question` (a start decision, asking the disk about the paths the program was given) asked off
// the window thread: the start waits for its answer at most the asking thread's bound. Nothing
// when it did not come; the user has been told then, naming those of `given` that are paths.
template <class Answer>
std::optional<Answer> AskAtStart(std::function<Answer()> question, const std::vector<std::string>& given) {
    platform::AskingThread asker;
    std::optional<Answer> answer = asker.ask<Answer>(std::move(question));
    if (asker.stopped()) TellStartUnanswered(given);
    return answer;
}

}  // namespace sorvane::launcherparts
