#pragma once
// The program's identity: its arguments, its name and its folder, fixed once at start-up.

#include <string>
#include <vector>

namespace sorvane::platform {

// The first line of every main of the suite:
// - ignores SIGXFSZ, so a write past the file-size limit (ulimit -f) fails with EFBIG and is
//   handled (a trace file that grew past it is turned off) instead of ending the program; the
//   programs the suite starts get the default back (platform/process);
// - initProgram(argc, argv);
// - removes the external editor's work copies and the old hand-over lists left in the private
//   work folder of the default temporary folder (removeAbandonedWorkFolders).
// The copies of saves a crash cut short are settled by the window programs alone
// (initApplication): a console tool leaves them to the user's next window program.
void startProgram(int argc, char** argv);

// Keeps argv (converted to code page 932 and as given) and fixes the program folder. Tests call
// it with arguments of their own to set what the functions below give.
void initProgram(int argc, char** argv);

// Ignores `signal` unless it is handled already (a handler the program installed itself, or one
// already ignored, is left alone).
void ignoreSignal(int signal) noexcept;
// Ignores SIGXFSZ so (ignoreSignal).
void ignoreFileSizeSignal() noexcept;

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
