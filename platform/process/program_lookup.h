#pragma once
// Finding the program a command names. The current folder is never searched: it is often a
// download folder or the folder of the file being opened.

#include <string>
#include <string_view>

namespace sorvane::platform {

// The file to run for `word` (code page 932), or "" when there is none.
// - A word holding "/" or "\" is a path: "\" is turned into "/" as for any path from data; a
//   relative path is taken from the current folder and returned absolute.
// - A bare name is looked for in the program folder, then in each absolute folder of PATH
//   (empty and relative entries are skipped); there it must be an executable file.
// - "X.exe" (in any case) that names no file is tried as "X", folder by folder.
std::string findProgram(std::string_view word);

// findProgram with the program folder (with or without a trailing "/") and the value of PATH
// (code page 932, ":"-separated) given, so the search can be driven directly.
std::string findProgramIn(std::string_view word, std::string_view programFolder, std::string_view pathValue);

}  // namespace sorvane::platform
