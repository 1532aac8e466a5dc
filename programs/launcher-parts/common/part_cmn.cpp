/*
 * Holds the start-up and window glue that the launcher programs share. PartIniFirst rewrites a
 * relative "-Ini" switch against the program folder, then hands the arguments to lib::IniFirst and
 * stops the program in order when asked to. Program buttons use ExistingProgram to find their
 * program and StartProgramOnPage to start it, which passes on only a web address or the full path
 * of an existing regular file. ReadStartTarget fills unset reader hooks from ap00Cmn, reads a list
 * or folder through PlayListReader with disk questions asked off the window thread, and shows one
 * notice at most.
 */
#include "programs/launcher-parts/common/part_cmn.h"

#include <QFile>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <cerrno>
#include <cmath>

#include "editor/ed09_main.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"

namespace sorvane::launcherparts {

using lib::ap00Cmn;
using platform::ansi;

void PartIniFirst(QWidget& form, std::string_view fixedName) {
    // "-Ini" names the file as written, else below the program folder.
    std::vector<std::string> args = platform::programArguments();
    const std::string iniValue = lib::SwitchValue("-Ini", args);
    // The switch is rewritten only when the value as written names no file but the same text under
    // dirProgD does, e.g. "-Iniset.ini" with no set.ini in the current folder.
    if (!iniValue.empty() && !platform::fileExists(iniValue) &&
        platform::fileExists(ap00Cmn.dirProgD + iniValue)) {
        for (std::string& arg : args) {
            // Matches the switch case-insensitively on its first four characters; only the first
            // matching argument is rewritten, then the loop stops.
            if (platform::UpperCase(arg.substr(0, 4)) == "-INI") {
                arg = "-Ini" + ap00Cmn.dirProgD + iniValue;
                break;
            }
        }
    }
    // A program with a fixed name titles its boxes with it whatever its executable is called.
    if (!fixedName.empty()) platform::setProgramCaption(std::string(fixedName));
    lib::StartupProfile profile;
    profile.fixedName = std::string(fixedName);
    profile.missingDefaultIni = lib::MissingDefaultIni::StayOnDefaults;
    const lib::StartupOutcome outcome =
        lib::IniFirst(ap00Cmn, profile, args, platform::programName(), platform::screens().primaryHeight());
    // The form and the message chosen by IniFirst both go to orderlyStop.
    if (outcome.stop) platform::orderlyStop(&form, outcome.stopMessage);
}

std::string ExistingProgram(const std::string& value) {
    std::string path = lib::ExistingFile(value);
    // The program folder is tried only for a bare name with neither slash nor backslash, so
    // "tool.exe" falls back to dirProgD + "tool.exe" while "sub/tool.exe" does not; "" stays "".
    if (path.empty() && !value.empty() && value.find('/') == std::string::npos &&
        value.find('\\') == std::string::npos)
        path = lib::ExistingFile(ap00Cmn.dirProgD + value);
    return path;
}

std::string ProgramArgument(const std::string& page) {
    if (page.empty()) return {};
    if (IsWebAddress(page)) return page;
    std::string path = page;
    const QUrl url(platform::toQString(page));
    // Requiring a scheme longer than one character keeps a path such as "C:\page.html", whose
    // drive letter QUrl reads as a one-letter scheme, on the plain-path branch.
    if (url.isValid() && url.scheme().size() > 1) {
        // Another scheme ("javascript:", "data:", "ftp:") is never handed on; a "file:" URL is
        // the local page it names.
        if (!url.isLocalFile()) return {};
        path = platform::fromUtf8(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    path = platform::resolveDataPath(path);
    const auto info = platform::fileInfo(path);
    // A missing path, a folder or any other non-regular entry gives "", so nothing is started.
    if (!info || info->type != platform::EntryType::File) return {};
    return platform::ExpandFileName(path);
}

void StartProgramOnPage(const std::string& program, const std::string& page) {
    if (program.empty()) return;
    const std::string argument = ProgramArgument(page);
    // A page that cannot be handed on is traced with its text, and the program is not started at
    // all.
    if (argument.empty()) {
        if (ap00Cmn.objParts) ap00Cmn.objParts->Track("BtnProgClick():P90:not handed on[" + page + "]");
        return;
    }
    (void)platform::startDetached(program, {argument}, platform::currentFolder());
}

std::string SwitchSeconds(std::string_view switchText, const std::string& fallback) {
    const std::string value = lib::SwitchValue(switchText);
    double seconds = 0;
    // An absent switch or a finite number is returned as written; a value that parses but is not
    // finite counts as not numeric.
    if (value.empty() || (platform::TryStrToFloat(value, seconds) && std::isfinite(seconds))) return value;
    // The message shows the value cut by cutBytes to 64 bytes, so a long switch value cannot swell
    // the box.
    platform::notifyUser(ansi("起動オプション ") + std::string(switchText) + ansi(" の値「") +
                         platform::cutBytes(value, 64) + ansi("」は数値ではありません。") + "\r\n" +
                         ansi("既定の値 ") + fallback + ansi(" を使います。"));
    return fallback;
}

void DispVersion() {
    lib::ShowAboutBox(lib::kSuiteVersion, lib::SeriesLine(lib::SeriesWording::LauncherPart));
}

void FormClose(QWidget* form, bool traced) {
    if (traced) {
        { lib::TraceScope scope(ap00Cmn.objParts, "cmnFormClose()"); }
        if (ap00Cmn.objParts) ap00Cmn.objParts->End();
    }
    platform::orderlyStop(form, std::string());
}

bool PartSysCommand(int command, const PartCommands& commands) {
    namespace cmd = platform::syscmd;
    // run reports the command as taken even when the handler is unset, so saveIni answers true
    // without one; toggleMenu and relayout are checked first and answer false when unset.
    const auto run = [](const std::function<void()>& handler) {
        if (handler) handler();
        return true;
    };
    switch (command) {
        case cmd::kAbout:
            DispVersion();
            return true;
        case cmd::kReadMe:
            // The readme factory is called only when given; a null window still counts the command
            // as taken.
            if (editor::TEd09Form1* readme = commands.readme ? commands.readme() : nullptr) {
                // keepTitle lives across the ReadMe call.
                const lib::KeepApplicationTitle keepTitle;
                if (!commands.readmeWorkFolder.empty()) readme->dirTmp = commands.readmeWorkFolder;
                editor::ap00Readme(*readme, commands.opener);
            }
            return true;
        case cmd::kHelp:
            lib::DispHelp(ap00Cmn.nameProg);
            return true;
        case cmd::kSaveIni:
            return run(commands.saveIni);
        case cmd::kMenuBar:
            return commands.toggleMenu ? run(commands.toggleMenu) : false;
        case cmd::kRelayout:
            return commands.relayout ? run(commands.relayout) : false;
        default:
            return false;
    }
}

ReadResult ReadStartTarget(const ListRules& rules, bool folder, const std::string& path, int limit,
                           ReaderHooks hooks, const std::vector<std::string>& trustedFolders) {
    // Unset hooks fall back to ap00Cmn's trace object, which may itself be null.
    if (!hooks.track) {
        hooks.track = [](const std::string& text) {
            if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
        };
    }
    if (!hooks.parts) hooks.parts = ap00Cmn.objParts;
    platform::AskingThread asker;
    // asker and asked live on this stack, so hooks.files pointing at asked is valid only while
    // this call reads.
    const AskedDiskFiles asked(asker);
    if (hooks.files == nullptr) hooks.files = &asked;
    PlayListReader reader(rules, std::move(hooks), ReadBounds{}, trustedFolders);
    if (folder)
        reader.readFolder(path, limit);
    else
        reader.readList(path, limit);
    ReadResult result = reader.takeResult();
    // Unanswered paths make a timeout notice only when the reader left none, so the user sees a
    // single message.
    if (result.notice.empty() && !asked.unanswered().empty()) {
        result.notice = MessageLines(
            {platform::ansi("読み込めませんでした"), asked.unanswered(), platform::errorReason(ETIMEDOUT)});
    }
    if (!result.notice.empty()) platform::showMessage(result.notice);
    return result;
}

void TellStartUnanswered(const std::vector<std::string>& given) {
    std::string paths;
    for (const std::string& path : given) {
        // A switch standing as the first argument names no target.
        if (path.empty() || path.front() == '-') continue;
        if (!paths.empty()) paths += "\r\n";
        paths += path;
    }
    platform::showMessage(MessageLines(
        {platform::ansi("起動の対象を調べられませんでした"), paths, platform::errorReason(ETIMEDOUT)}));
}

}  // namespace sorvane::launcherparts
