#pragma once
// Finding the program a command names. The current folder is never searched: it is often a
// download folder or the folder of the file being opened.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The file to run for `word` (code page 932), or "" when there is none.
// - A word holding "/" or "\" is a path: "\" is turned into "/" as for any path from data; a
//   relative path is taken from the current folder and returned absolute.
// - A bare name is looked for in the program folder, then in each absolute folder of PATH
//   (empty and relative entries are skipped); there it must be an executable file.
// - "X.exe" (in any case) that names no file is tried as "X", folder by folder.
// - When nothing matches exactly, a name that differs only in the case of its ASCII letters is
//   taken when it is the only one: in the program folder for a bare name, in the path's folder for
//   a path (Windows data writes "LINKWELL.EXE" for "Linkwell"). An exact match always wins.
std::string findProgram(std::string_view word);

// findProgram with the program folder (with or without a trailing "/") and the value of PATH
// (code page 932, ":"-separated) given, so the search can be driven directly.
std::string findProgramIn(std::string_view word, std::string_view programFolder, std::string_view pathValue);

// The words of a command line with its program word found the Windows way: the line split by
// splitCommandLine; when the first word is not quoted and names no program, the words after it
// are joined to it one at a time, with the blanks between them as written, until the joined word
// names a program ("/opt/My Apps/tool -x" runs "/opt/My Apps/tool" with "-x"). When no reading
// names a program, the plain split. Joining stops at 4,096 bytes, the longest path there is.
std::vector<std::string> splitProgramLine(std::string_view commandLine, std::string_view programFolder,
                                          std::string_view pathValue);
// The same with the program folder and PATH.
std::vector<std::string> splitProgramLine(std::string_view commandLine);

}  // namespace sorvane::platform
