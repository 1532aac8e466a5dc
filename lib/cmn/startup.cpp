/*
 * Runs the display-free start-up. SetProgramFolders must run first, because every ini path below
 * comes from dirIni. IniFirst then names the program, picks the ini file and judges it with
 * CheckIniFile. It sets the alias and program-table paths and creates and starts the trace object.
 * CheckIniFile records, in one process-wide path, the ini file whose failure it told the user.
 * IniKeyProblem reads that record so the same failure is not told twice.
 */
#include "lib/cmn/startup.h"

#include <cerrno>
#include <optional>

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
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

namespace {

// fixedName wins outright. ownSpelling only changes the case: executable "ZUVIEW" with ownSpelling
// "ZuView" gives "ZuView", while "Other" stays "Other".
std::string programNameFor(const StartupProfile& profile, std::string_view executableName) {
    if (!profile.fixedName.empty()) return profile.fixedName;
    if (!profile.ownSpelling.empty() && platform::SameText(executableName, profile.ownSpelling)) {
        return profile.ownSpelling;
    }
    return std::string(executableName);
}

// With longerIniSwitch "-IniExpand", an argument "-IniExpandX" is passed over, and "-Inic:/a.ini"
// gives "c:/a.ini".
std::string iniSwitchValue(const StartupProfile& profile, const std::vector<std::string>& args) {
    return SwitchValueExcept(profile.iniSwitch, profile.longerIniSwitch, args);
}

bool endsInIni(std::string_view name) {
    // Needs at least four characters. "a.ini" and "B.INI" pass; "ini" does not.
    return name.size() >= 4 && platform::SameText(name.substr(name.size() - 4), ".INI");
}

std::string existingOr(const std::string& candidate, const std::string& fallback) {
    return platform::fileExists(candidate) ? candidate : fallback;
}

// The fields are in declaration order: stop set, the message, defaultIniMissing false.
StartupOutcome stopWith(std::string message) {
    return StartupOutcome{true, std::move(message), false};
}

// A program's own first line over the message that names the file.
std::string under(const std::string& firstLine, const std::string& message) {
    return firstLine + "\r\n" + message;
}

// The ini file whose failure the start told while the program went on: IniKeyProblem does not
// tell it twice.
std::string& toldIniFailure() {
    // One path for the whole process. CheckIniFile clears it on each call and sets it only when it
    // notifies the user and the program goes on.
    static std::string path;
    return path;
}

// Why the ini file cannot be read, its English words to the trace.
std::optional<platform::IoError> readFailureOf(std::string_view pathIni) {
    std::optional<platform::IoError> failure = platform::IniFile(pathIni).readFailure();
    // The library text goes to the trace on every call. So IniKeyProblem and
    // TellUnreadableProgramTable trace the failure again even when the user is not told.
    if (failure) platform::traceDetail(platform::libraryText(*failure));
    return failure;
}

}  // namespace

void SetProgramFolders(AppGlobals& globals, std::string_view programFolder) {
    globals.dirProgD = platform::IncludeTrailingPathDelimiter(
        programFolder.empty() ? platform::currentFolder() : std::string(programFolder));
    // dirProgD always ends in one delimiter, so dropping its last character gives the folder
    // without it: "/opt/zu/" gives "/opt/zu".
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
    if (const std::optional<platform::IoError> failure = readFailureOf(pathIni))
        return toldIniFailure() == pathIni ? std::string() : failure->message();
    return platform::ansi("設定ファイル「") + std::string(pathIni) + platform::ansi("」の [") +
           std::string(section) + "] " + platform::ansi("に ") + std::string(key) +
           platform::ansi(" がありません。");
}

StartupOutcome CheckIniFile(std::string_view pathIni, bool named, const StartupProfile& profile) {
    StartupOutcome outcome;
    // Cleared before the read, so a failure told by an earlier call is not taken for this file's.
    toldIniFailure().clear();
    const std::optional<platform::IoError> failure = readFailureOf(pathIni);
    // Only ENOENT counts as missing. EISDIR and any other errno mean present but unreadable for a
    // default file.
    const bool missing = failure && failure->errnoValue() == ENOENT;
    if (named) {
        // A name that leads to no file (nothing there, or a folder) or to no ".INI" file.
        if (failure && (missing || failure->errnoValue() == EISDIR))
            return stopWith(under(IniInvalidMessage(), failure->message()));
        // Reached by a named file that exists, whether or not it reads. A readable "x.cfg" still
        // stops here when the profile requires ".INI".
        if (profile.namedIniMustEndInIni && !endsInIni(pathIni)) {
            return stopWith(
                under(IniInvalidMessage(), platform::failureMessage(platform::Failure::UseIni, pathIni,
                                                                    platform::extensionReason(".INI"))));
        }
    }
    // A named file that exists but fails to read goes on through the same profile switch as a
    // default one.
    if (!failure) return outcome;

    // Always false for a named file, because a missing named file has already returned above.
    outcome.defaultIniMissing = missing;
    switch (profile.missingDefaultIni) {
        case MissingDefaultIni::Stop:
            return stopWith(failure->message());
        case MissingDefaultIni::StopNotFound:
            return stopWith(missing ? under(IniNotFoundMessage(), failure->message()) : failure->message());
        case MissingDefaultIni::StopInvalid:
            return stopWith(under(IniInvalidMessage(), failure->message()));
        case MissingDefaultIni::Create:
            if (missing) {
                try {
                    // Writing no bytes creates an empty file. On an IoError the outcome still
                    // reports the file as missing.
                    platform::writeFileBytes(pathIni, {});
                } catch (const platform::IoError&) {
                    // Stays on defaults; the program's first save tries again.
                }
                return outcome;
            }
            // A file that exists but cannot be read falls through to the notice below, as with
            // StayOnDefaults.
            break;
        case MissingDefaultIni::StayOnDefaults:
            if (missing) return outcome;
            break;
    }
    // Recorded before the notice, so a later IniKeyProblem for this exact path returns empty
    // instead of telling it again.
    toldIniFailure() = std::string(pathIni);
    platform::notifyUser(failure->message());
    return outcome;
}

std::string ProgramTableFile(const AppGlobals& globals) {
    const std::string table = globals.dirIni + "zuProgram.ini";
    // FollowLinks::No makes a dangling link or a folder under that name count as present.
    // pathProgram then points there and TellUnreadableProgramTable reports it.
    return platform::fileInfo(table, platform::FollowLinks::No) ? table : globals.pathIni;
}

void TellUnreadableProgramTable(const AppGlobals& globals) {
    // Nothing to tell when no table path is set, or when the table lives in pathIni, which
    // CheckIniFile has already judged.
    if (globals.pathProgram.empty() || globals.pathProgram == globals.pathIni) return;
    if (const std::optional<platform::IoError> failure = readFailureOf(globals.pathProgram))
        platform::notifyUser(failure->message());
}

StartupOutcome IniFirst(AppGlobals& globals, const StartupProfile& profile,
                        const std::vector<std::string>& args, std::string_view executableName,
                        int screenHeight) {
    // Set before any stop, so nameProg is valid even when the program stops.
    globals.nameProg = programNameFor(profile, executableName);

    const std::string named = iniSwitchValue(profile, args);
    const std::string defaultName =
        profile.defaultIniName.empty() ? globals.nameProg + ".ini" : profile.defaultIniName;
    // A named path is made absolute, so a later folder change (RunCommand) does not move it.
    const std::string pathIni = named.empty() ? globals.dirIni + defaultName
                                              : platform::ExpandFileName(platform::resolveDataPath(named));
    StartupOutcome outcome = CheckIniFile(pathIni, !named.empty(), profile);
    if (outcome.stop) return outcome;
    // Assigned only after the check passes. On a stop, pathIni, pathAlias, pathProgram and scType
    // keep their earlier values.
    globals.pathIni = pathIni;

    globals.pathAlias = existingOr(globals.dirIni + "zuAlias.ini", globals.pathIni);
    globals.pathProgram = ProgramTableFile(globals);

    // Created once and never freed: routines of every unit hold it through the globals.
    if (!globals.objParts) globals.objParts = CreateParts();
    // Trace settings are read from dirIni, not from pathIni, so the file named by the switch does
    // not affect tracing.
    globals.objParts->Init(globals.dirIni,
                           profile.traceIniName.empty() ? globals.nameProg + ".ini" : profile.traceIniName);
    globals.objParts->Start(globals.nameProg + ".exe");

    // The last step, so a stop leaves scType untouched.
    globals.scType = SizeClass(screenHeight);
    return outcome;
}

}  // namespace sorvane::lib
