#pragma once
// The inline commands of a tree-text document and the play actions that start them: the jump
// line, one line, the selection as a parameter, and a group of lines handed over in an entry
// file. No widgets: the window passes its lines, caret line, selection and chosen program.
//
// Text from the document is expanded without the environment (AliasEnvironment::Leave), so a
// document from elsewhere cannot put an environment value into a command line. A line handed to
// a program of the program table goes as one argument after the program's own words.

#include <string>
#include <string_view>

#include "editor/toc.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/link/ap00_link.h"

namespace sorvane::editor {

// What the play actions work with.
struct PlayContext {
    const lib::AppGlobals* globals = &lib::ap00Cmn;
    const lib::ProgramTable* table = &lib::ap00Link;
    // Play style: true classifies each line ("Ext様式"), false runs the chosen program ("Prog様式").
    bool flgExt = true;
    // The program-table entry chosen in the program list (item index + 1); 0 when none is chosen.
    int chosenEntry = 0;
    // The temporary folder (dirTmp); entry files go to its private work folder.
    std::string dirTmp;
};

// What an action started (for the window's traces and for tests).
struct PlayOutcome {
    bool ran = false;
    std::string command;    // as traced: the command line, or program + " " + argument
    std::string entryFile;  // the entry file written by the group action, "" when none
};

// The jump text of the first jump line at or below `caretLine` (expanded); "" with *found false
// when there is none.
std::string findJumpText(const LineSource& lines, int caretLine, const lib::AppGlobals& globals, bool* found);

// "1行実行": the first runnable line from the caret line down (Ext style), or the caret line with
// the chosen program (Prog style; an entry whose file is "EXT" runs nothing).
PlayOutcome acPlayExe1(const PlayContext& context, const LineSource& lines, int caretLine);

// "PRM実行": the selected text as the parameter.
PlayOutcome acPlayExe2(const PlayContext& context, std::string_view selectedText);

// "GRP実行": a group of lines from the caret line down, written to the entry file of the group's
// program (UTF-8 when its encoding says so) and handed to that program. An empty line ends the
// group (Ext style); a "[CMD] " line inside a group runs that command and leaves the group unrun.
// Throws IoError when the entry file cannot be written (the group is not run).
PlayOutcome acPlayExe5(const PlayContext& context, const LineSource& lines, int caretLine);

// cmnRun: the command line, trailing blanks removed, started from the program folder.
void cmnRun(std::string_view commandLine, const lib::AppGlobals& globals);

// A program of the program table (its command may hold words and aliases) with one argument,
// started from the program folder. Answers the traced form program + " " + argument.
std::string cmnRunWith(std::string_view program, std::string_view argument, const lib::AppGlobals& globals);

}  // namespace sorvane::editor
