/*
 * Starts command lines and opens help pages through the platform. RunCommand expands aliases, may
 * change the current folder, and starts a detached process. A failed start is written to objParts
 * when there is one. The overload without globals uses ap00Cmn.
 */
#include "lib/cmn/run_command.h"

#include <string>

#include "lib/cmn/zu_parts.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/process/starter.h"

namespace sorvane::lib {

void RunCommand(std::string_view commandLine, std::string_view folder, const AppGlobals& globals,
                AliasEnvironment environment) {
    TraceScope scope(globals.objParts, "RunCommand()");
    const std::string expanded = ExpandAliases(commandLine, globals, environment);
    // An empty folder leaves the current folder alone. The result of the change is discarded, so
    // the command still starts when the folder cannot be entered.
    if (!folder.empty()) (void)platform::setCurrentFolder(platform::resolveDataPath(folder));

    const platform::StartResult result = platform::startCommandLine(expanded);
    // A start failure with no trace object is dropped silently.
    if (!result.ok && globals.objParts) {
        // The expanded line may carry environment values: only the line as written is traced.
        globals.objParts->Track("RunCommand():P90:start failed[" + std::string(commandLine) + "]," +
                                result.error);
    }
}

void RunCommand(std::string_view commandLine, std::string_view folder, AliasEnvironment environment) {
    RunCommand(commandLine, folder, ap00Cmn, environment);
}

void DispHelp(std::string_view nameProg, const AppGlobals& globals) {
    // For nameProg "abc": dirHtml + "abc.html" when that file exists, else dirHtml + "abc.chm".
    // Whether the open succeeds is not checked.
    const std::string base = globals.dirHtml + std::string(nameProg);
    const std::string page = base + ".html";
    (void)platform::openWithRegisteredProgram(platform::fileExists(page) ? page : base + ".chm");
}

}  // namespace sorvane::lib
