#include "lib/cmn/startup.h"

#include <cerrno>
#include <cstdint>

#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"

namespace sorvane::lib {

namespace {

// An ini file larger than this is no settings file: it is not read whole to tell what is wrong.
constexpr std::uint64_t kMaxIniBytes = 64ull * 1024 * 1024;

std::string programNameFor(const StartupProfile& profile, std::string_view executableName) {
    if (!profile.fixedName.empty()) return profile.fixedName;
    if (!profile.ownSpelling.empty() && platform::SameText(executableName, profile.ownSpelling)) {
        return profile.ownSpelling;
    }
    return std::string(executableName);
}

std::string iniSwitchValue(const StartupProfile& profile, const std::vector<std::string>& args) {
    return SwitchValueExcept(profile.iniSwitch, profile.longerIniSwitch, args);
}

bool endsInIni(std::string_view name) {
    return name.size() >= 4 && platform::SameText(name.substr(name.size() - 4), ".INI");
}

std::string existingOr(const std::string& candidate, const std::string& fallback) {
    return platform::fileExists(candidate) ? candidate : fallback;
}

StartupOutcome stopWith(std::string message) {
    return StartupOutcome{true, std::move(message), false};
}

}  // namespace

void SetProgramFolders(AppGlobals& globals, std::string_view programFolder) {
    globals.dirProgD = platform::IncludeTrailingPathDelimiter(
        programFolder.empty() ? platform::currentFolder() : std::string(programFolder));
    globals.dirProg = globals.dirProgD.substr(0, globals.dirProgD.size() - 1);
    globals.dirHtml = globals.dirProgD + "html/";
    globals.dirIni = globals.dirProgD + "ini/";
    globals.dirZust = globals.dirProgD + "zust/";
    globals.dirParam = globals.dirProgD + "param/";
    globals.dirParentParam = globals.dirProgD + "../param/";
}

void SetProgramFolders(AppGlobals& globals) {
    SetProgramFolders(globals, platform::programFolder());
}

std::string IniInvalidMessage() {
    return platform::ansi("INI ファイルが不正です");
}
std::string IniNotFoundMessage() {
    return platform::ansi("INI ファイルが見つかりません");
}

std::string IniKeyProblem(std::string_view pathIni, std::string_view section, std::string_view key) {
    try {
        (void)platform::readFileBytes(pathIni, kMaxIniBytes);
    } catch (const platform::IoError& e) {
        platform::traceDetail(platform::libraryText(e));
        const std::string reason = e.errnoValue() == EFBIG ? platform::tooLargeReason(kMaxIniBytes)
                                                           : platform::errorReason(e.errnoValue());
        return platform::failureMessage(platform::Failure::ReadIni, pathIni, reason);
    }
    return platform::ansi("設定ファイル「") + std::string(pathIni) + platform::ansi("」の [") +
           std::string(section) + "] " + platform::ansi("に ") + std::string(key) +
           platform::ansi(" がありません。");
}

StartupOutcome IniFirst(AppGlobals& globals, const StartupProfile& profile,
                        const std::vector<std::string>& args, std::string_view executableName,
                        int screenHeight) {
    StartupOutcome outcome;
    globals.nameProg = programNameFor(profile, executableName);

    const std::string named = iniSwitchValue(profile, args);
    if (!named.empty()) {
        const std::string resolved = platform::resolveDataPath(named);
        if (!platform::fileExists(resolved) || (profile.namedIniMustEndInIni && !endsInIni(named))) {
            return stopWith(IniInvalidMessage());
        }
        globals.pathIni = platform::ExpandFileName(resolved);
    } else {
        globals.pathIni = globals.dirIni + globals.nameProg + ".ini";
        if (!platform::fileExists(globals.pathIni)) {
            outcome.defaultIniMissing = true;
            switch (profile.missingDefaultIni) {
                case MissingDefaultIni::StayOnDefaults:
                    break;
                case MissingDefaultIni::Create:
                    try {
                        platform::writeFileBytes(globals.pathIni, {});
                    } catch (const platform::IoError&) {
                        // Stays on defaults; the program's first save tries again.
                    }
                    break;
                case MissingDefaultIni::StopNotFound:
                    return stopWith(IniNotFoundMessage());
                case MissingDefaultIni::StopInvalid:
                    return stopWith(IniInvalidMessage());
            }
        }
    }

    globals.pathAlias = existingOr(globals.dirIni + "zuAlias.ini", globals.pathIni);
    globals.pathProgram = existingOr(globals.dirIni + "zuProgram.ini", globals.pathIni);

    // Created once and never freed: routines of every unit hold it through the globals.
    if (!globals.objParts) globals.objParts = CreateParts();
    globals.objParts->Init(globals.dirIni,
                           profile.traceIniName.empty() ? globals.nameProg + ".ini" : profile.traceIniName);
    globals.objParts->Start(globals.nameProg + ".exe");

    globals.scType = SizeClass(screenHeight);
    return outcome;
}

}  // namespace sorvane::lib
