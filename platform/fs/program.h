#pragma once
// The program's identity: its arguments, its name and its folder, fixed once at start-up.

#include <string>
#include <vector>

namespace sorvane::platform {

// Called first in every main. Keeps argv (converted to code page 932 and as given) and fixes the
// program folder. Tests call it with arguments of their own to set what the functions below give.
void initProgram(int argc, char** argv);

// Every argument as code page 932, argv[0] included (the switch routines search it too).
const std::vector<std::string>& programArguments();

// The arguments as the system gave them, unconverted (for the console tools).
std::vector<std::string> nativeArguments();

// Base name of argv[0] less a trailing ".exe" in any case. Taken from argv[0] and never from the
// resolved executable: the symbolic links that select a program's mode carry their own names.
std::string programName();

// Absolute folder of the program with a trailing "/": the folder of argv[0] (looked up on PATH
// when argv[0] holds no "/"); when that folder has no "ini" folder (the program was started
// through a link elsewhere), the folder of the file argv[0] names with its links resolved; else
// the folder of the running executable.
std::string programFolder();

}  // namespace sorvane::platform
