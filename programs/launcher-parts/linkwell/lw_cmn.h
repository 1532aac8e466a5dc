#pragma once
// Linkwell's common routines: the fixed names, the start-up outline (folders, about box, ini file,
// trace object, screen class), the settings, the INI save, the window menu, help, the version
// window and the orderly stop.

#include <string>

class QWidget;

namespace sorvane::linkwell {

class TApForm1;

inline constexpr const char* kNameProg = "Linkwell";
std::string titleProgText();  // "え" + "Linkwell"
std::string textProgText();   // the about box description

// The settings of section Linkwell, read once by cmnIniGet.
struct LinkwellSettings {
    std::string MyProgram;  // full path of an existing program, else empty
    std::string DispType;   // "巡回" or "一巡"
    std::string Time;       // seconds per page as text
    int FormTop = 10;
    int formLeft = 10;
    int formHeight = 400;
    int formWidth = 600;
    int CharSize = 0;
};

// Folders beside the executable and the hidden about box.
void cmnSetInitial(TApForm1& form);
// Fixed names, the ini file ("-Ini"), alias file, trace object, the settings and the screen class.
// A bad "-Ini" stops the program in order with "INI ファイルが不正です".
void cmnIniFirst(TApForm1& form);
LinkwellSettings cmnIniGet();
// Writes the interval, the pass kind and the window's place and size (system command 105).
void cmnIniSave(TApForm1& form);
// Window menu: 105, separator, 101, 100, separator; Restore, Maximize and Minimize removed.
void cmnSysMenuInit(TApForm1& form);
// Shows or hides the menu bar; item 106 goes before item 105.
void cmnMenuOnOff(TApForm1& form);
// The orderly stop without a message.
[[noreturn]] void cmnFormClose(QWidget* form);
// A detail line of the trace file (nothing before the trace object exists).
void track(const std::string& text);

}  // namespace sorvane::linkwell
