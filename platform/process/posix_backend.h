#pragma once
// The real back end: fork and exec, never a shell.

#include "platform/process/process_backend.h"

namespace sorvane::platform {

// - The program word is looked up with findProgram; each word is converted to UTF-8 and passed
//   as one argument, argv[0] being the path that runs.
// - The working folder is entered in the child; a folder that cannot be entered fails the start.
// - startDetached: the program runs in a session of its own with standard input from /dev/null,
//   and an intermediate child that is reaped at once, so no zombie remains.
// - startAndWait: the wait runs a local event loop, woken when the process ends (no polling);
//   without an application object it blocks.
// - Descriptors of this process are not handed on (every one above 2 is closed on exec).
class PosixProcessBackend final : public ProcessBackend {
public:
    StartResult startDetached(const std::vector<std::string>& argv, const std::string& workFolder) override;
    StartResult startAndWait(const std::vector<std::string>& argv, const std::string& workFolder) override;
};

}  // namespace sorvane::platform
