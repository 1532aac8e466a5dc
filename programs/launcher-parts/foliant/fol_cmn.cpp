/*
 * Foliant's shared routines: its texts, its settings read from and saved to the INI file, and its
 * window menu and menu-bar toggle handed to the launcher parts' common code. cmnIniFirst fills the
 * name, title and text into ap00Cmn before calling PartIniFirst, then loads the settings into the
 * form. cmnIniGet normalizes each value as it reads it. cmnIniSave writes the form's current
 * choices back and mirrors the normalized ones into form.settings.
 */
#include "programs/launcher-parts/foliant/fol_cmn.h"

#include <QComboBox>
#include <QLineEdit>

#include "lib/cmn/aliases.h"
#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/gui/geometry.h"
#include "platform/settings/ini_file.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/common/part_window_menu.h"
#include "programs/launcher-parts/foliant/fol_main.h"
#include "programs/launcher-parts/foliant/fol_rules.h"

namespace sorvane::foliant {

using lib::ap00Cmn;
using platform::ansi;

std::string titleProgText() {
    return ansi("え") + kNameProg;
}

std::string textProgText() {
    return ansi("ディレクトリ内の画像、またはLinkファイルで指定された") + "\r\n" +
           ansi("画像等のページをスライドとして表示します　");
}

void track(const std::string& text) {
    // Traces only when a trace object exists; otherwise it does nothing.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

void cmnSetInitial(TApForm1& form) {
    lib::SetProgramFolders(ap00Cmn);
    const QMargins frame = platform::frameMargins(&form);
    // Each border size is the sum of the frame margins on opposite sides, e.g. left 8 and right 8
    // give 16.
    form.borderWidth = frame.left() + frame.right();
    form.borderHeight = frame.top() + frame.bottom();
    lib::SetAboutOwner(form);
}

void cmnIniFirst(TApForm1& form) {
    ap00Cmn.nameProg = kNameProg;
    ap00Cmn.titleProg = titleProgText();
    ap00Cmn.textProg = textProgText();
    launcherparts::PartIniFirst(form, kNameProg);
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    form.settings = cmnIniGet();
}

FoliantSettings cmnIniGet() {
    const platform::IniFile ini(ap00Cmn.pathIni);
    const char* section = kNameProg;
    FoliantSettings s;
    // Each program name goes through ExistingProgram, with "Foliant" and "Quirel" as the defaults
    // when the key is absent.
    s.ProgImg = launcherparts::ExistingProgram(ini.readString(section, "ProgImg", "Foliant"));
    s.ProgZust = launcherparts::ExistingProgram(ini.readString(section, "ProgZust", "Quirel"));
    s.MultiMon = NormalizeMultiMon(lib::IniInteger(ini, section, "MultiMon", 1));
    s.DirTmp = lib::ExistingDir(ini.readString(section, "DirTmp", ""));
    // A temporary folder that is unset or missing falls back to the TMP environment variable.
    if (s.DirTmp.empty()) s.DirTmp = platform::getEnv("TMP");
    s.TaskBar = platform::UpperCase(ini.readString(section, "TaskBar", "OFF"));
    s.DispType = ini.readString(section, "DispType", launcherparts::PassName(1));
    // DispType has two values: anything but PassName(1), a misspelling included, becomes
    // PassName(0).
    if (s.DispType != launcherparts::PassName(1)) s.DispType = launcherparts::PassName(0);
    s.DispSize = ini.readString(section, "DispSize", launcherparts::FitName(0));
    // A DispSize unknown to FitIndexOf is replaced by FitName(0).
    if (launcherparts::FitIndexOf(s.DispSize) < 0) s.DispSize = launcherparts::FitName(0);
    s.Time = ini.readString(section, "Time", "");
    s.CharSize = lib::IniInteger(ini, section, "CharSize", 0);
    s.FormTop = lib::IniInteger(ini, section, "FormTop", 10);
    s.formLeft = lib::IniInteger(ini, section, "formLeft", 10);
    (void)ini.readString(section, "WordWrap", "");  // read, but text pages always start unwrapped
    // The character size is also put in ap00Cmn, beside the returned settings.
    ap00Cmn.charSize = s.CharSize;
    return s;
}

void cmnIniSave(TApForm1& form) {
    platform::IniFile ini(ap00Cmn.pathIni);
    const char* section = kNameProg;
    const std::string type =
        form.cmbType->currentIndex() == 1 ? launcherparts::PassName(1) : launcherparts::PassName(0);
    const int sizeIndex = form.CmbSize->currentIndex();
    // Indexes 1 to 3 keep their own fit name; 0, -1 or anything beyond becomes FitName(0).
    const std::string size =
        sizeIndex >= 1 && sizeIndex <= 3 ? launcherparts::FitName(sizeIndex) : launcherparts::FitName(0);
    // The outer bounds include the window frame, so the saved top and left are those of the whole
    // window.
    const QRect bounds = platform::outerBounds(&form);
    ini.writeBatch([&] {
        ini.writeString(section, "Time", platform::fromQString(form.edtElapse->text()));
        ini.writeString(section, "DispType", type);
        ini.writeString(section, "DispSize", size);
        ini.writeString(section, "CharSize", platform::fromQString(form.edtSize->text()));
        ini.writeInteger(section, "FormTop", bounds.top());
        ini.writeInteger(section, "FormLeft", bounds.left());
    });
    // Only the two normalized choices are mirrored in form.settings; the other values written are
    // not.
    form.settings.DispType = type;
    form.settings.DispSize = size;
}

void cmnSysMenuInit(TApForm1& form) {
    launcherparts::InstallPartWindowMenu(form);
}

void cmnMenuOnOff(TApForm1& form) {
    launcherparts::TogglePartMenuBar(form);
}

void cmnFormClose(QWidget* form) {
    launcherparts::FormClose(form, true);
}

}  // namespace sorvane::foliant
