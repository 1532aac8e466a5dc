#pragma once
// ApMainCmn: Foliant's common routines: the fixed names, the start-up outline (folders, about
// box, ini file, trace object, screen class), the settings, the INI save, the window menu, help,
// the version window and the orderly stop.

#include <string>

class QWidget;

namespace sorvane::foliant {

class TApForm1;

inline constexpr const char* kNameProg = "Foliant";
std::string titleProgText();  // "え" + "Foliant"
std::string textProgText();   // the about box description

// The settings of section Foliant, read once by cmnIniGet.
struct FoliantSettings {
    std::string ProgImg;   // full path of an existing program, else empty
    std::string ProgZust;  // the same
    int MultiMon = 1;
    std::string DirTmp;
    std::string TaskBar;   // upper-cased
    std::string DispType;  // "巡回" or "一巡"
    std::string DispSize;  // one of the four fit names
    std::string Time;
    int CharSize = 0;
    int FormTop = 10;
    int formLeft = 10;
    bool taskBarOn() const { return TaskBar == "ON"; }
};

// Folders beside the executable, the window frame, the hidden about box.
void cmnSetInitial(TApForm1& form);
// Fixed names, the ini file ("-Ini", also below the program folder), alias file, trace object,
// the settings and the screen class. A bad "-Ini" stops the program in order.
void cmnIniFirst(TApForm1& form);
// The settings from pathIni.
FoliantSettings cmnIniGet();
// Writes the window's settings back (system command 105).
void cmnIniSave(TApForm1& form);
// Window menu: 105, separator, 101, 100, separator; Restore, Maximize and Minimize removed.
void cmnSysMenuInit(TApForm1& form);
// Shows or hides the menu bar; item 106 goes before item 105.
void cmnMenuOnOff(TApForm1& form);
// The orderly stop (no message).
[[noreturn]] void cmnFormClose(QWidget* form);
// A detail line of the trace file (nothing before the trace object exists).
void track(const std::string& text);

}  // namespace sorvane::foliant
