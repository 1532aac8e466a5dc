#pragma once
// Tessaly's common routines: the start-up outline (folders, about box and window menu; fixed
// name, ini file, trace object, settings and screen class), saving the ini section, the menu bar
// switch, help, the version box and the orderly stop.

#include <string>

class QWidget;

namespace sorvane::tessaly {

class TApNameForm1;

std::string titleProgText();  // the program's display title
std::string textProgText();  // "指定されたディレクトリ名やファイル名を編集します" CR LF " "

// Folders beside the executable, the frame measure, the hidden about box, and the window menu's
// items 106, 105, separator, 102, 101, 100, separator above the standard items.
void cmnSetInitial(TApNameForm1& form);
// Fixed name and texts; the ini file ("-Ini" looked up beside the program first, then as given;
// it must exist and end in ".INI", else the orderly stop), or ini/Tessaly.ini, created with the
// seven keys of INI保存 when missing (placement and pane widths automatic, -1); the trace object;
// cmnIniGet; the screen class.
void cmnIniFirst(TApNameForm1& form);
// Reads the ini section into form.settings (the "-ScType" switch before the key ScType).
void cmnIniGet(TApNameForm1& form);
// Writes the window's placement, pane widths and extension mode to the ini section.
void cmnIniSave(TApNameForm1& form);
// Shows or hides the menu bar; item 106 goes back in front of item 105 with the new text.
void cmnMenuOnOff(TApNameForm1& form);
// The help page html/Tessaly.html (the .chm name where no page exists) with its registered program.
void cmnDispHelp();
// The about box with Tessaly's texts, shown modally.
void cmnDispVersion();
// The orderly stop with `message` (shown when not empty).
[[noreturn]] void cmnFormClose(QWidget* form, const std::string& message);

// The "-Ini" value as the start-up takes it: beside the program when dirProgD + value is an
// existing ".INI" file, else as given.
std::string namedIniFile(const std::string& value, const std::string& dirProgD);

// A detail line of the trace file (nothing before the trace object exists).
void track(const std::string& text);

}  // namespace sorvane::tessaly
