#pragma once
// ApMainCmn: Vantrope's common routines: the start-up outline (folders, about box, names and mode
// from the executable's name, ini file, trace object, screen class), the settings and their
// saving, the program icon and the orderly stop.

#include <string>

#include "programs/launcher-parts/vantrope/van_rules.h"

class QWidget;

namespace sorvane::vantrope {

class TApForm1;

// The settings of section [nameProg], read once by cmnIniGet.
struct VantropeSettings {
    std::string ProgImg;  // full path of an existing program, else empty (viewer mode only)
    std::string ProgUrl;
    int MultiMon = 1;
    int DispMon = 1;
    std::string TmpDir;    // the folder the ini names (ExistingDir), else the environment's TMP
    std::string DispSize;  // one of the four fit words
    int Time = 4;          // seconds per page (1..300)
    int MP3Timer = 200;
    int sleepMp3 = 50;
    int CharSize = 0;  // 0: the size of the window's font
    int FormTop = 100;
    int formLeft = 200;
    int formHeight = 200;
    int formWidth = 400;
    int listWidth = 215;
    int FormDspTop = 50;
    int formDspLeft = 50;
    int formDspHeight = 200;
    int formDspWidth = 400;
};

// The application title before the first window: "え" + the executable's name.
std::string titleProgText();

// Folders beside the executable, the window frame, the hidden about box.
void cmnSetInitial(TApForm1& form);
// Names and mode from the executable's name, the ini file ("-Ini" as written, else below the
// program folder; a missing one stops the program in order), alias file, program table, trace
// object, the settings and the screen class.
void cmnIniFirst(TApForm1& form);
// The settings from pathIni; a value that is not a number keeps its default (trace line).
VantropeSettings cmnIniGet(Mode mode);
// Writes the window geometry and the current settings back (window command 105).
void cmnIniSave(TApForm1& form);
// dirParentParam + name when that file exists, else "".
std::string cmnIcon(const std::string& name);
// The orderly stop (no message).
[[noreturn]] void cmnFormClose(QWidget* form);
// A detail line of the trace file.
void track(const std::string& text);

}  // namespace sorvane::vantrope
