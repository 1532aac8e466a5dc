#pragma once
// The window menu and menu-bar toggle that the launcher family's windows share: the program's
// items "INI保存", separator, ("ヘルプ" in Vantrope,) "ReadMe表示", "バージョン情報", separator at
// the top; Restore, Maximize and Minimize removed; "MENU表示"/"MENU後退" put in before "INI保存"
// while the menu bar is toggled.

#include <string>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/gui/geometry.h"
#include "platform/gui/window_menu.h"

namespace sorvane::launcherparts {

// `Form` carries `SystemMenu` (platform::WindowMenu*), `flgMenu` and `setMenuShown(bool)`.
template <class Form>
void InstallPartWindowMenu(Form& form, bool withHelp = false) {
    platform::setBorderButtons(&form, false, false);
    platform::WindowMenu& menu = *form.SystemMenu;
    namespace cmd = platform::syscmd;
    if (!menu.hasItem(cmd::kSaveIni)) {
        menu.addItem(cmd::kSaveIni, platform::systemCommandText(cmd::kSaveIni));
        menu.addSeparator();
        if (withHelp) menu.addItem(cmd::kHelp, platform::systemCommandText(cmd::kHelp));
        menu.addItem(cmd::kReadMe, platform::systemCommandText(cmd::kReadMe));
        menu.addItem(cmd::kAbout, platform::systemCommandText(cmd::kAbout));
        menu.addSeparator();
    }
    using platform::StandardCommand;
    menu.setRemoved({StandardCommand::Restore, StandardCommand::Maximize, StandardCommand::Minimize});
    menu.rebuild();
}

template <class Form>
void TogglePartMenuBar(Form& form) {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "cmnMenuOnOff()");
    const bool show = !form.flgMenu;
    form.setMenuShown(show);
    form.SystemMenu->setMenuBarItem(show, platform::syscmd::kSaveIni);
    form.SystemMenu->rebuild();
    form.flgMenu = show;
}

}  // namespace sorvane::launcherparts
