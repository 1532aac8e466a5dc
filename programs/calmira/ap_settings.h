#pragma once
// Calmira's settings: the keys of its ini section with their defaults, read once at start-up.
#include <string>
#include <string_view>

#include "lib/cmn/numbers.h"

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::calmira {

// The range of the calendar's character size (the size box's): a CharSize below it takes the size
// from the size class, one above it is the largest.
inline constexpr int kSmallestCharSize = lib::kCharSizeRange.min;
inline constexpr int kLargestCharSize = lib::kCharSizeRange.max;

struct WindowPlace {
    int top = -1;
    int left = -1;
    int height = -1;
    int width = -1;
};

struct CalmiraSettings {
    WindowPlace form;  // FormTop, FormLeft, FormHeight, FormWidth (the size is read, not applied)
    std::string funcStart = "OFF";
    std::string funcStopWatch = "OFF";
    std::string funcReName = "OFF";
    std::string funcCapture = "OFF";
    std::string funcStartAdd = "OFF";
    WindowPlace nameForm;
    int nameDirWidth = -1;
    int namePathWidth = -1;
    std::string modExt = "OFF";  // upper-cased
    WindowPlace startForm;
    std::string startZcsv;  // emptied unless it names an existing file or folder
    WindowPlace timerForm;
    std::string tmpDir;    // emptied unless it names an existing folder
    std::string editor;    // full path when the file exists, else empty
    std::string zustProg;  // made a full path by the window's set-up when the file exists
    std::string zustDiary;
    std::string zustDir;
    std::string zustHead;
    std::string zustExt = ".zust";  // "." + ZustExt
    std::string zustNow;
    int preMinute = 1;
    int dayEndHour = 24;  // 24..36; any other value counts as 24
    int charSize = 0;     // at most kLargestCharSize
    std::string sor = "OFF";
    std::string kgMode = "K";
    std::string tmpFilePath = "poi01.txt";
    std::string imageJpg;
    std::string title;

    int dayChangeHour() const noexcept { return dayEndHour - 24; }
    bool startsInMonthCalendar() const noexcept { return kgMode == "G"; }
};

// Reads section `section` of `ini`. `trace` receives the two lines on StartZcsv (may be null).
CalmiraSettings ReadSettings(const platform::IniFile& ini, std::string_view section,
                             void (*trace)(const std::string&) = nullptr);

}  // namespace sorvane::calmira
