#pragma once
// ap03Cmn: Calforge's common routines: the start-up outline (folders, about box and window menu;
// fixed names, ini file, trace object and screen class), help, the version window, the way out,
// the orderly stop and the menu bar toggle.

#include <string>

class QWidget;

namespace sorvane::calforge {

class TAp03Form1;

// The fixed names (code page 932).
inline constexpr const char* kNameProg = "Calforge";
std::string titleProgText();   // "季報の作成"
std::string textProgText();    // "日誌の見本を作成します。" CR LF "　"
std::string seriesLineText();  // "このプログラムは Calmira日誌 用のものです" CR LF "　"
// A picture named that is no file to read (nothing there, a folder, a link whose target is
// missing): "画像 ファイルが不正です" CR LF "画像ファイル「path」を読み込めません。" CR LF why.
std::string pictureInvalidMessage(const std::string& path);
std::string zustMadeMessage();  // "ZUST ファイルを作成しました"

// Folders beside the executable, the hidden about box, and the window menu's items 102, 100 and
// a separator above the standard items.
void cmnSetInitial(TAp03Form1& form);
// Fixed names (the boxes are titled "Calforge" whatever the executable is called); the ini file ("-Ini",
// relative to the current folder and ending in ".INI", else ini/Calforge.ini), which must exist or the
// program stops in order; the trace object; the screen class.
void cmnIniFirst(TAp03Form1& form);
// The help page html/Calforge.html (the .chm name where no page exists) with its registered program.
void cmnDispHelp();
// The about box with Calforge's texts, shown modally.
void cmnDispVersion();
// Closes the window (the program ends).
void cmnExit(TAp03Form1& form);
// The orderly stop with `message` (shown when not empty).
[[noreturn]] void cmnFormClose(QWidget* form, const std::string& message);
// Shows or hides the menu bar and renames item 106, which goes before item 102.
void cmnMenuOnOff(TAp03Form1& form);

// A detail line of the trace file (nothing before the trace object exists).
void track(const std::string& text);

}  // namespace sorvane::calforge
