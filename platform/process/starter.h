#pragma once
// The one way the suite starts outside programs. Never through a shell: command lines come from
// documents, downloads, dropped names and timer files.
//
// All texts are code page 932. Everything goes through currentProcessBackend().

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/process_backend.h"

namespace sorvane::platform {

// Starts argv[0] with the other words as its arguments, detached, in `workFolder` ("" keeps the
// current folder). An empty argv or an empty program word starts nothing and fails.
StartResult startDetached(const std::vector<std::string>& argv, const std::string& workFolder = {});

// The form for "program + blank + path": each of `args` is one argument as it stands (a path with
// blanks stays whole; callers pass paths absolute, so a name starting with "-" is no option).
// An empty `program` starts nothing and fails.
StartResult startDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workFolder = {});

// Splits `commandLine` (splitProgramLine: an unquoted program path with blanks is found the
// Windows way) and starts it detached. A blank line fails.
StartResult startCommandLine(std::string_view commandLine, const std::string& workFolder = {});

// Starts argv and returns when the process has ended; events keep flowing while waiting. A start
// that fails ends the wait at once and is reported as failure. The caller keeps its windows from
// taking commands (and from closing) meanwhile.
StartResult startAndWait(const std::vector<std::string>& argv, const std::string& workFolder = {});

// Opens a file, folder or URL with the program the desktop has registered for it (xdg-open with
// `target` as one argument). A relative path is made absolute first.
StartResult openWithRegisteredProgram(const std::string& target);

}  // namespace sorvane::platform
