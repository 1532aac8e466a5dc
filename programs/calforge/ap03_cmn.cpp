/*
 * Calforge's shared start-up and window routines, called by TAp03Form1. At creation, cmnSetInitial
 * and then cmnIniFirst fill ap00Cmn with folders, names, the ini path and the window menu. The
 * other routines serve the menu items, buttons and actions. Every text here is a code page 932
 * string built with ansi. cmnMenuOnOff keeps form.flgMenu, the menu bar's visibility and the
 * window-menu item in step.
 */
#include "programs/calforge/ap03_cmn.h"

#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/core/cp932.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"
#include "programs/calforge/ap03_main.h"

namespace sorvane::calforge {

using lib::ap00Cmn;
using platform::ansi;

std::string titleProgText() {
    return ansi("季報の作成");
}

std::string textProgText() {
    return ansi("日誌の見本を作成します。") + "\r\n" + ansi("　");
}

std::string seriesLineText() {
    return ansi("このプログラムは ") + ansi("Calmira日誌") + ansi(" 用のものです") + "\r\n" + ansi("　");
}

// The reason is worked out on the resolved data path, while the message names `path` as passed,
// followed by why it is no file to read.
std::string pictureInvalidMessage(const std::string& path) {
    const std::string reason = platform::notAFileReason(platform::resolveDataPath(path));
    return ansi("画像 ファイルが不正です") + "\r\n" +
           platform::failureMessage(platform::Failure::LoadPicture, path, reason);
}

std::string zustMadeMessage() {
    return ansi("ZUST ファイルを作成しました");
}

void track(const std::string& text) {
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

void cmnSetInitial(TAp03Form1& form) {
    lib::SetProgramFolders(ap00Cmn);
    // The frame is known only once the window is mapped; Qt sizes the client area directly.
    form.frameWidth = form.frameGeometry().width() - form.width();
    form.frameHeight = form.frameGeometry().height() - form.height();

    lib::SetAboutOwner(form);

    platform::WindowMenu& menu = *form.SystemMenu;
    // Help and about are added, then a separator; rebuild applies them.
    menu.addItem(platform::syscmd::kHelp, platform::systemCommandText(platform::syscmd::kHelp));
    menu.addItem(platform::syscmd::kAbout, platform::systemCommandText(platform::syscmd::kAbout));
    menu.addSeparator();
    menu.rebuild();
}

void cmnIniFirst(TAp03Form1& form) {
    ap00Cmn.nameProg = kNameProg;
    ap00Cmn.titleProg = titleProgText();
    ap00Cmn.textProg = textProgText();
    // Its boxes are Calforge's whatever the executable is called, the ini file's among them.
    platform::setProgramCaption(kNameProg);

    lib::StartupProfile profile;
    profile.fixedName = kNameProg;
    profile.iniSwitch = "-Ini";
    profile.namedIniMustEndInIni = true;
    profile.missingDefaultIni = lib::MissingDefaultIni::StopInvalid;
    lib::RunIniFirst(&form, profile, ap00Cmn);

    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    // The current folder is traced because a relative "-Ini" name is resolved against it.
    track("P10:GetCurrentDir[" + platform::currentFolder() + "],dirProgD[" + ap00Cmn.dirProgD + "]");
}

void cmnDispHelp() {
    lib::DispHelp(kNameProg);
}

void cmnDispVersion() {
    lib::AboutTexts texts = lib::AboutTextsOf(ap00Cmn, lib::kPreviousVersion, seriesLineText());
    texts.productName = kNameProg;
    lib::ShowAboutBox(texts);
}

void cmnExit(TAp03Form1& form) {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnExit()");
    form.close();
}

void cmnFormClose(QWidget* form, const std::string& message) {
    // Never returns: the stop hides the window and leaves by exception.
    platform::orderlyStop(form, message);
}

void cmnMenuOnOff(TAp03Form1& form) {
    // The new state is the inverse of flgMenu, not of the bar's real visibility. flgMenu is stored
    // last, after the bar and the window-menu item have been changed, and the two stay in step
    // only while flgMenu changes here alone.
    const bool show = !form.flgMenu;
    form.setMenuShown(show);
    form.SystemMenu->setMenuBarItem(show, platform::syscmd::kHelp);
    form.SystemMenu->rebuild();
    form.flgMenu = show;
}

}  // namespace sorvane::calforge
