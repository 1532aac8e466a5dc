/*
 * Reads the calendar's settings from one ini section into a CalmiraSettings value. Each key is
 * read with its own default, and the four window places go through ReadPlace. The start link, the
 * temporary directory and the editor are cleared when they name nothing on disk, so later code
 * sees an empty value rather than a missing path. The optional trace gets the link before and
 * after that check.
 */
#include "programs/calmira/ap_settings.h"

#include <algorithm>

#include "lib/cmn/numbers.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/settings/ini_file.h"

namespace sorvane::calmira {

namespace {

// Each of the four fields is -1 when its key is absent or not a number. Top always reads
// "FormTop", and the other three use lowerForm. For example, prefix "Name" with "form" reads
// NameFormTop, NameformLeft, NameformHeight and NameformWidth.
WindowPlace ReadPlace(const platform::IniFile& ini, std::string_view section, std::string_view prefix,
                      std::string_view lowerForm) {
    // The renamer's keys spell "form" in lower case after their first one; the ini rules ignore
    // case, so the names are written as they are stored.
    const std::string p(prefix);
    const std::string f(lowerForm);
    WindowPlace place;
    place.top = lib::IniInteger(ini, section, p + "FormTop", -1);
    place.left = lib::IniInteger(ini, section, p + f + "Left", -1);
    place.height = lib::IniInteger(ini, section, p + f + "Height", -1);
    place.width = lib::IniInteger(ini, section, p + f + "Width", -1);
    return place;
}

}  // namespace

CalmiraSettings ReadSettings(const platform::IniFile& ini, std::string_view section,
                             void (*trace)(const std::string&)) {
    CalmiraSettings s;
    auto str = [&](std::string_view key, std::string_view def) { return ini.readString(section, key, def); };
    // A value that is not a number takes the default, with a trace line naming the key.
    auto num = [&](std::string_view key, int def) { return lib::IniInteger(ini, section, key, def); };
    s.form = ReadPlace(ini, section, "", "Form");
    s.funcStart = str("funcStart", "OFF");
    s.funcStopWatch = str("funcStopWatch", "OFF");
    s.funcReName = str("funcReName", "OFF");
    s.funcCapture = str("funcCapture", "OFF");
    s.funcStartAdd = str("funcStartAdd", "OFF");
    s.nameForm = ReadPlace(ini, section, "Name", "form");
    s.nameDirWidth = num("NameDirWidth", -1);
    s.namePathWidth = num("NamePathWidth", -1);
    // ModExt is stored upper-cased, so "off" reads as "OFF".
    s.modExt = platform::UpperCase(str("ModExt", "OFF"));
    s.startForm = ReadPlace(ini, section, "Start", "Form");
    s.startZcsv = str("StartZcsv", "");
    // trace may be null, and both trace lines are skipped then.
    if (trace != nullptr) {
        trace("cmnIniGet():P11:optLinkStr=" + s.startZcsv);
    }
    // The link is kept only when it names an existing file or directory.
    if (!platform::fileExists(s.startZcsv) && !platform::directoryExists(s.startZcsv)) {
        s.startZcsv.clear();
    }
    if (trace != nullptr) {
        trace("cmnIniGet():P12:optLinkStr=" + s.startZcsv);
    }
    s.timerForm = ReadPlace(ini, section, "Timer", "Form");
    s.tmpDir = str("TmpDir", "");
    if (!platform::directoryExists(s.tmpDir)) {
        s.tmpDir.clear();
    }
    s.editor = str("Editor", "");
    // The editor is kept as an expanded full path, and only when that file exists.
    s.editor = platform::fileExists(s.editor) ? platform::ExpandFileName(s.editor) : std::string();
    s.zustProg = str("ZustProg", "");
    s.zustDiary = str("ZustDiary", "");
    s.zustDir = str("ZustDir", "");
    s.zustHead = str("ZustHead", "");
    // The extension is stored with a leading dot: "zust" becomes ".zust".
    s.zustExt = "." + str("ZustExt", "zust");
    s.zustNow = str("ZustNow", "");
    s.preMinute = num("PreMinute", 1);
    // The range 24 to 36 is passed to IniInteger, with 24 as the default.
    s.dayEndHour = lib::IniInteger(ini, section, "DayEndHour", 24, lib::IntRange{24, 36});
    s.charSize = lib::CharSizeInBox(num("CharSize", 0));
    s.sor = str("SOR", "OFF");
    s.kgMode = str("KGMode", "K");
    s.tmpFilePath = str("TmpFilePath", "poi01.txt");
    s.imageJpg = str("ImageJpg", "");
    s.title = str("Title", "");
    return s;
}

}  // namespace sorvane::calmira
