/*
 * Tessaly's start-up and window commands, working on the global ap00Cmn and the form. FormCreate
 * calls cmnSetInitial first (folders, frame measure, about owner, window menu), then
 * FormCreateProc calls cmnIniFirst. cmnIniFirst runs lib::IniFirst, may create a default ini file
 * with automatic placement, makes pathIni absolute, and calls cmnIniGet. cmnIniGet copies scType
 * and charSize into ap00Cmn. cmnIniSave later writes the form's savedState back to the same file.
 */
#include "programs/tessaly/ap_cmn.h"

#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"
#include "programs/tessaly/ap_name.h"
#include "programs/tessaly/ap_settings.h"

namespace sorvane::tessaly {

using lib::ap00Cmn;
using platform::ansi;

namespace {

constexpr std::string_view kIniSwitch = "-Ini";
constexpr std::string_view kScTypeSwitch = "-ScType";

// The comparison is made on the upper-cased extension, so "set.Ini" qualifies.
bool endsInIni(std::string_view name) {
    return platform::UpperCase(platform::ExtractFileExt(name)) == ".INI";
}

// The arguments with the "-Ini" argument pointing beside the program where that file is.
std::vector<std::string> iniArguments(const std::string& dirProgD) {
    // Only the first argument starting with "-Ini" (any case) is rewritten, and its value follows
    // the switch directly. E.g. with dirProgD "/opt/t/", "-Iniset.ini" becomes
    // "-Ini/opt/t/set.ini" when that file exists, and stays as given otherwise.
    std::vector<std::string> args = platform::programArguments();
    for (std::string& arg : args) {
        if (platform::SameText(platform::Copy(arg, 1, kIniSwitch.size()), kIniSwitch)) {
            arg = std::string(kIniSwitch) + namedIniFile(arg.substr(kIniSwitch.size()), dirProgD);
            break;
        }
    }
    return args;
}

}  // namespace

std::string titleProgText() {
    return kNameProg;
}

std::string textProgText() {
    return ansi("指定されたディレクトリ名やファイル名を編集します") + "\r\n ";
}

// Lines are dropped silently until the trace object exists.
void track(const std::string& text) {
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

std::string namedIniFile(const std::string& value, const std::string& dirProgD) {
    const std::string beside = dirProgD + value;
    // Empty or absolute ("/" first) values are returned unchanged. The beside-program path is used
    // only when it exists and ends in ".INI".
    if (!value.empty() && value[0] != '/' && platform::fileExists(beside) && endsInIni(beside)) return beside;
    return value;
}

void cmnSetInitial(TApNameForm1& form) {
    lib::SetProgramFolders(ap00Cmn);
    // Known only once the window is mapped; Qt sizes the client area directly.
    form.frameWidth = form.frameGeometry().width() - form.width();
    form.frameHeight = form.frameGeometry().height() - form.height();

    lib::SetAboutOwner(form);

    using namespace platform::syscmd;
    platform::WindowMenu& menu = *form.SystemMenu;
    // The items are added in menu order; rebuild is needed before the new items show.
    menu.addItem(kMenuBar, platform::menuBarCommandText(false));
    menu.addItem(kSaveIni, platform::systemCommandText(kSaveIni));
    menu.addSeparator();
    menu.addItem(kHelp, platform::systemCommandText(kHelp));
    menu.addItem(kReadMe, platform::systemCommandText(kReadMe));
    menu.addItem(kAbout, platform::systemCommandText(kAbout));
    menu.addSeparator();
    menu.rebuild();
}

void cmnIniFirst(TApNameForm1& form) {
    // The names are set before IniFirst, which uses them to find the default ini file.
    ap00Cmn.nameProg = kNameProg;
    ap00Cmn.titleProg = titleProgText();
    ap00Cmn.textProg = textProgText();
    // Its boxes are Tessaly's whatever the executable is called, the ini file's among them.
    platform::setProgramCaption(kNameProg);

    lib::StartupProfile profile;
    profile.fixedName = kNameProg;
    profile.iniSwitch = std::string(kIniSwitch);
    profile.namedIniMustEndInIni = true;
    profile.missingDefaultIni = lib::MissingDefaultIni::StayOnDefaults;  // created below, with its keys
    const lib::StartupOutcome outcome =
        lib::IniFirst(ap00Cmn, profile, iniArguments(ap00Cmn.dirProgD), platform::programName(),
                      platform::screens().primaryHeight());
    // cmnFormClose does not return, so a stop outcome ends start-up here.
    if (outcome.stop) cmnFormClose(&form, outcome.stopMessage);
    if (outcome.defaultIniMissing) {
        // The window has no size of its own yet (that comes from the size class, read next): the
        // new file leaves the placement automatic, or a larger screen would get the smallest
        // layout's width and cut off the buttons on the right.
        try {
            // Writes the header first, then the seven keys with -1 (automatic) placement and pane
            // widths and the extension mode off. Any IoError is swallowed.
            platform::replaceFileAtomically(ap00Cmn.pathIni, newIniHeader());
            platform::IniFile ini(ap00Cmn.pathIni);
            writeSettings(ini, SavedState{-1, -1, -1, -1, -1, -1, false});
        } catch (const platform::IoError&) {
            // A program folder that cannot be written: the program runs on its defaults.
        }
    }
    // pathIni is made absolute after the file may have been created, so later saves use the full
    // path.
    ap00Cmn.pathIni = platform::ExpandFileName(ap00Cmn.pathIni);

    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    cmnIniGet(form);
    // scType 0 means neither switch nor key set it, so the screen's size class is used.
    if (ap00Cmn.scType == 0) ap00Cmn.scType = lib::ScreenSizeClass();
}

void cmnIniGet(TApNameForm1& form) {
    const platform::IniFile ini(ap00Cmn.pathIni);
    // Switch presence is tested separately, so "-ScType" given with an empty value still passes a
    // pointer and overrides the key.
    const bool scTypeGiven = !lib::FindSwitch(kScTypeSwitch).empty();
    const std::string scTypeValue = lib::SwitchValue(kScTypeSwitch);
    form.settings = readSettings(ini, scTypeGiven ? &scTypeValue : nullptr);
    ap00Cmn.scType = form.settings.scType;
    ap00Cmn.charSize = form.settings.charSize;
    form.flgExt = form.settings.modExt;
}

void cmnIniSave(TApNameForm1& form) {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniSave()");
    platform::IniFile ini(ap00Cmn.pathIni);
    writeSettings(ini, form.savedState());
}

void cmnMenuOnOff(TApNameForm1& form) {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnMenuOnOff()");
    // The new state is the opposite of flgMenu, which is updated only after the bar and menu item
    // have changed.
    const bool show = !form.flgMenu;
    form.setMenuShown(show);
    form.SystemMenu->setMenuBarItem(show, platform::syscmd::kSaveIni);
    form.SystemMenu->rebuild();
    form.flgMenu = show;
}

void cmnDispHelp() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:cmnDispHelp()");
    lib::DispHelp(kNameProg);
}

void cmnDispVersion() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:cmnDispVersion()");
    lib::ShowAboutBox(lib::kSuiteVersion, lib::SeriesLine(lib::SeriesWording::Member));
}

void cmnFormClose(QWidget* form, const std::string& message) {
    platform::orderlyStop(form, message);
}

}  // namespace sorvane::tessaly
