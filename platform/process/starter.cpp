/*
 * Entry points for starting programs: each rejects an empty program word, then passes the words to
 * the back end currentProcessBackend returns. startCommandLine first splits a whole line with
 * splitProgramLine; openWithRegisteredProgram makes a file target absolute and starts xdg-open
 * detached with it.
 */
#include "platform/process/starter.h"

#include <cerrno>

#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/paths.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"

namespace sorvane::platform {

namespace {

// "scheme:..." with a scheme of two or more characters (a URL, not a path).
bool isUrl(std::string_view target) {
    const std::size_t colon = target.find(':');
    // colon < 2 rules out a one-letter scheme, so a drive path such as "C:\x" is not taken as a
    // URL.
    if (colon == std::string_view::npos || colon < 2) return false;
    const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isAlpha(target.front())) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = target[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// An empty command: nothing names a program.
StartResult noProgram() {
    return StartResult::failure(errorReason(ENOENT), ENOENT, "no program to start");
}

}  // namespace

StartResult startDetached(const std::vector<std::string>& argv, const std::string& workFolder) {
    // The check here gives one failure for an empty program word whatever back end is installed,
    // so a recording back end never sees one.
    if (argv.empty() || argv.front().empty()) return noProgram();
    return currentProcessBackend().startDetached(argv, workFolder);
}

StartResult startDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workFolder) {
    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return startDetached(argv, workFolder);
}

StartResult startCommandLine(std::string_view commandLine, const std::string& workFolder) {
    return startDetached(splitProgramLine(commandLine), workFolder);
}

StartResult startAndWait(const std::vector<std::string>& argv, const std::string& workFolder) {
    if (argv.empty() || argv.front().empty()) return noProgram();
    return currentProcessBackend().startAndWait(argv, workFolder);
}

StartResult openWithRegisteredProgram(const std::string& target) {
    if (target.empty()) return noProgram();
    std::string argument = target;
    if (!isUrl(target)) {
        // Any other target is a data path, made absolute from the current folder; a URL goes on
        // unchanged.
        argument = resolveDataPath(target);
        if (!argument.starts_with('/')) argument = ExpandFileName(argument);
    }
    return startDetached({"xdg-open", argument});
}

}  // namespace sorvane::platform
