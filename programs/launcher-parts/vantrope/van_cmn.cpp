/*
 * Runs Vantrope's start-up steps and keeps its settings. cmnSetInitial records the frame sizes.
 * cmnIniFirst then takes the mode and names from the executable's name and fills form.settings
 * through cmnIniGet, and cmnIniSave writes the geometry and control values back. Every routine
 * works through the shared ap00Cmn record, whose pathIni and nameProg pick the file and the
 * section. So cmnSetInitial must run before cmnIniFirst, and cmnIniFirst before anything reads
 * form.settings.
 */
#include "programs/launcher-parts/vantrope/van_cmn.h"

#include <QComboBox>

#include "lib/cmn/aliases.h"
#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/inputs.h"
#include "platform/settings/ini_file.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/vantrope/van_dsp.h"
#include "programs/launcher-parts/vantrope/van_main.h"

namespace sorvane::vantrope {

using lib::ap00Cmn;
using platform::ansi;

std::string titleProgText() {
    // Built from the executable's name alone, so it works before cmnIniFirst has filled ap00Cmn;
    // cmnIniFirst later sets titleProg the same way.
    return ansi("え") + platform::programName();
}

void track(const std::string& text) {
    // While objParts is still null early in start-up, the text is dropped, not kept for later.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

void cmnSetInitial(TApForm1& form) {
    lib::SetProgramFolders(ap00Cmn);
    const QMargins frame = platform::frameMargins(&form);
    // The frame is kept as the sum of both sides, e.g. 8 left and 8 right give 16.
    form.frameWidth = frame.left() + frame.right();
    form.frameHeight = frame.top() + frame.bottom();
    lib::SetAboutOwner(form);
}

void cmnIniFirst(TApForm1& form) {
    // The name is the executable's; it picks the mode and the about text.
    const std::string name = platform::programName();
    // The mode must be known before cmnIniGet, which reads ProgImg and ProgUrl only in Viewer
    // mode.
    form.mode = ModeOfName(name);
    ap00Cmn.textProg = TextProgOf(form.mode);
    ap00Cmn.titleProg = ansi("え") + name;
    launcherparts::PartIniFirst(form, {});
    // Opened after PartIniFirst, so the scope uses whatever trace object that call leaves in
    // ap00Cmn.objParts.
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    form.settings = cmnIniGet(form.mode);
}

VantropeSettings cmnIniGet(Mode mode) {
    const platform::IniFile ini(ap00Cmn.pathIni);
    const std::string section = ap00Cmn.nameProg;
    VantropeSettings s;
    if (mode == Mode::Viewer) {
        // A program name that does not lead to an existing program leaves the field empty;
        // BtnProgClick then starts nothing when ButtonProgram yields it.
        s.ProgImg = launcherparts::ExistingProgram(ini.readString(section, "ProgImg", "Foliant"));
        s.ProgUrl = launcherparts::ExistingProgram(ini.readString(section, "ProgUrl", "Linkwell"));
    }
    // Each value is traced after normalising, so the trace shows the value in use, not the raw
    // key.
    s.MultiMon = NormalizeMultiMon(lib::IniInteger(ini, section, "MultiMon", 1));
    track("cmnIniGet():P01,multiMon[" + std::to_string(s.MultiMon) + "]");
    s.DispMon = NormalizeDispMon(lib::IniInteger(ini, section, "DispMon", 1));
    track("cmnIniGet():P01,dispMon[" + std::to_string(s.DispMon) + "]");
    // A folder that does not exist makes ExistingDir return empty, and TMP is taken instead; TMP
    // itself is not checked here.
    s.TmpDir = lib::ExistingDir(ini.readString(section, "TmpDir", ""));
    if (s.TmpDir.empty()) s.TmpDir = platform::getEnv("TMP");
    s.DispSize = ini.readString(section, "DispSize", launcherparts::FitName(0));
    // A word that is not one of the fit names (FitIndexOf below 0) falls back to the first fit
    // word, so later lookups on DispSize find an index.
    if (launcherparts::FitIndexOf(s.DispSize) < 0) s.DispSize = launcherparts::FitName(0);
    // An empty interval is the default; one that is no number keeps it too (traced).
    s.Time = ClampInterval(lib::IniInteger(ini, section, "Time", 4));
    // MP3Timer is the MP3 poll period in milliseconds (TimerMp3's interval), and sleepMp3 is the
    // pause in milliseconds before cmnPlay opens each file.
    s.MP3Timer = lib::IniInteger(ini, section, "MP3Timer", 200, lib::IntRange{10, 60000});
    s.sleepMp3 = lib::IniInteger(ini, section, "sleepMp3", 50, lib::IntRange{0, 10000});
    // Read only when the key has text, so an absent key keeps 0. FormCreateProc then derives the
    // size from the screen's character height.
    if (!ini.readString(section, "CharSize", "").empty())
        s.CharSize = lib::IniInteger(ini, section, "CharSize", 0, lib::IntRange{6, 24});
    s.FormTop = lib::IniInteger(ini, section, "FormTop", 100);
    s.formLeft = lib::IniInteger(ini, section, "formLeft", 200);
    s.formHeight = lib::IniInteger(ini, section, "formHeight", 200);
    s.formWidth = lib::IniInteger(ini, section, "formWidth", 400);
    s.listWidth = lib::IniInteger(ini, section, "listWidth", 215);
    s.FormDspTop = lib::IniInteger(ini, section, "FormDspTop", 50);
    s.formDspLeft = lib::IniInteger(ini, section, "formDspLeft", 50);
    s.formDspHeight = lib::IniInteger(ini, section, "formDspHeight", 200);
    s.formDspWidth = lib::IniInteger(ini, section, "formDspWidth", 400);
    // The character size is also published in the shared ap00Cmn record.
    ap00Cmn.charSize = s.CharSize;
    return s;
}

void cmnIniSave(TApForm1& form) {
    platform::IniFile ini(ap00Cmn.pathIni);
    const std::string section = ap00Cmn.nameProg;
    const QRect bounds = platform::outerBounds(&form);
    ini.writeBatch([&] {
        ini.writeInteger(section, "FormTop", bounds.top());
        ini.writeInteger(section, "FormLeft", bounds.left());
        // In the single-MP3 bar the window is only one bar high, so its height and width are not
        // saved over the list window's size.
        if (!(form.modFunc == kModItem && form.itemKind == kKindMp3)) {
            ini.writeInteger(section, "FormHeight", bounds.height());
            ini.writeInteger(section, "FormWidth", bounds.width());
        }
        // The display window's place is saved only while a page list runs, the only case in which
        // it is shown at start-up.
        if (form.state.flgPagList && form.FormDsp) {
            const QRect dsp = platform::outerBounds(form.FormDsp.get());
            ini.writeInteger(section, "FormDspTop", dsp.top());
            ini.writeInteger(section, "formDspLeft", dsp.left());
            ini.writeInteger(section, "formDspHeight", dsp.height());
            ini.writeInteger(section, "formDspWidth", dsp.width());
        }
        ini.writeString(section, "CharSize", std::to_string(form.edtSize->value()));
        ini.writeString(section, "Time", std::to_string(form.edtElapse->value()));
        const int index = form.CmbSize->currentIndex();
        // Indices 1 to 3 are written as their fit words; 0 and -1 (nothing selected) both write
        // the first fit word.
        ini.writeString(section, "DispSize", launcherparts::FitName(index >= 1 && index <= 3 ? index : 0));
    });
}

std::string cmnIcon(const std::string& name) {
    const std::string path = ap00Cmn.dirParentParam + name;
    // Empty when the icon file is missing, which makes FormCreateProc keep the default icon.
    return platform::fileExists(path) ? platform::ExpandFileName(path) : std::string();
}

void cmnFormClose(QWidget* form) {
    // Declared [[noreturn]], so code after a call, as in FormCreateProc, is not reached.
    launcherparts::FormClose(form, true);
}

}  // namespace sorvane::vantrope
