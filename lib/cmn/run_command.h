#pragma once
// The one way the programs start a command line: aliases expanded, the given folder made current
// for the rest of the run, the command started as a new process in it, never waited for.

#include <string_view>

#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

// 1. Expands the command line (ExpandAliases with `environment`).
// 2. Makes `folder` the current folder of the program, for good; a folder that cannot be entered
//    leaves the current folder as it was. A folder written with "\" is tried with "/" too.
// 3. Splits the line by the Windows rules and starts it detached in the current folder through the
//    platform starter: never a shell, a bare program name is looked up in the program folder and
//    PATH, never in the current folder.
// A start that fails is traced (the unexpanded line and the reason) and otherwise ignored.
void RunCommand(std::string_view commandLine, std::string_view folder, const AppGlobals& globals,
                AliasEnvironment environment = AliasEnvironment::Use);
void RunCommand(std::string_view commandLine, std::string_view folder,
                AliasEnvironment environment = AliasEnvironment::Use);

// Opens the program's help: dirHtml + name + ".html" when that page is there, else the compiled
// help file dirHtml + name + ".chm", with the desktop's registered program.
void DispHelp(std::string_view nameProg, const AppGlobals& globals = ap00Cmn);

}  // namespace sorvane::lib
