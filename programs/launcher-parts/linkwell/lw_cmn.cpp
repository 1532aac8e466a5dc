/*
 * Fills Linkwell's shared ap00Cmn record with its names and folders. It reads section Linkwell of
 * the ini file into LinkwellSettings and writes the interval, pass kind and window bounds back.
 * The window menu, menu bar and orderly stop go to the launcher-part helpers. cmnIniFirst must run
 * for ap00Cmn.pathIni and objParts to be set, before cmnIniGet, cmnIniSave or track use them.
 */
#include "programs/launcher-parts/linkwell/lw_cmn.h"

#include <QComboBox>
#include <QLineEdit>

#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/settings/ini_file.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/common/part_window_menu.h"
#include "programs/launcher-parts/linkwell/lw_main.h"

namespace sorvane::linkwell {

using lib::ap00Cmn;
using platform::ansi;

std::string titleProgText() {
    return ansi("え") + kNameProg;
}

std::string textProgText() {
    return ansi("Linkファイルで指定されたURLをスライドとして表示します") + "\r\n" + ansi("　");
}

void track(const std::string& text) {
    // Does nothing until the trace object exists.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

void cmnSetInitial(TApForm1& form) {
    lib::SetProgramFolders(ap00Cmn);
    const QMargins frame = platform::frameMargins(&form);
    // The frame thickness is kept as the total of both sides in each direction.
    form.borderWidth = frame.left() + frame.right();
    form.borderHeight = frame.top() + frame.bottom();
    lib::SetAboutOwner(form);
    cmnSysMenuInit(form);
}

void cmnIniFirst(TApForm1& form) {
    ap00Cmn.nameProg = kNameProg;
    ap00Cmn.titleProg = titleProgText();
    ap00Cmn.textProg = textProgText();
    launcherparts::PartIniFirst(form, kNameProg);
    // The trace scope opens after PartIniFirst, using ap00Cmn.objParts as PartIniFirst leaves it.
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    form.settings = cmnIniGet();
}

LinkwellSettings cmnIniGet() {
    const platform::IniFile ini(ap00Cmn.pathIni);
    const char* section = kNameProg;
    LinkwellSettings s;
    s.MyProgram = launcherparts::ExistingProgram(ini.readString(section, "MyProgram", ""));
    s.DispType = ini.readString(section, "DispType", "");
    // Any value other than PassName(1), including an empty or missing key, becomes PassName(0).
    if (s.DispType != launcherparts::PassName(1)) s.DispType = launcherparts::PassName(0);
    s.Time = ini.readString(section, "Time", "");
    s.FormTop = lib::IniInteger(ini, section, "FormTop", 10);
    s.formLeft = lib::IniInteger(ini, section, "formLeft", 10);
    s.formHeight = lib::IniInteger(ini, section, "formHeight", 400);
    s.formWidth = lib::IniInteger(ini, section, "formWidth", 600);
    s.CharSize = lib::IniInteger(ini, section, "CharSize", 0);
    // CharSize is also copied into ap00Cmn.charSize, so reading the settings has this side effect.
    ap00Cmn.charSize = s.CharSize;
    return s;
}

void cmnIniSave(TApForm1& form) {
    platform::IniFile ini(ap00Cmn.pathIni);
    const char* section = kNameProg;
    // Index 1 saves PassName(1). Any other index, including -1 when nothing is selected, saves
    // PassName(0).
    const std::string type =
        form.UcmbType->currentIndex() == 1 ? launcherparts::PassName(1) : launcherparts::PassName(0);
    // Outer bounds include the window frame.
    const QRect bounds = platform::outerBounds(&form);
    ini.writeBatch([&] {
        ini.writeString(section, "Time", platform::fromQString(form.UedtElapse->text()));
        ini.writeString(section, "DispType", type);
        ini.writeInteger(section, "FormTop", bounds.top());
        ini.writeInteger(section, "FormLeft", bounds.left());
        ini.writeInteger(section, "FormHeight", bounds.height());
        ini.writeInteger(section, "FormWidth", bounds.width());
    });
    // The saved pass kind is also kept in settings, so settings match the ini file after the save.
    form.settings.DispType = type;
}

void cmnSysMenuInit(TApForm1& form) {
    launcherparts::InstallPartWindowMenu(form);
}

void cmnMenuOnOff(TApForm1& form) {
    launcherparts::TogglePartMenuBar(form);
}

void cmnFormClose(QWidget* form) {
    launcherparts::FormClose(form, false);
}

}  // namespace sorvane::linkwell
