#pragma once
// The editor window's start-up decisions without widgets: the mode that the program name picks,
// the ini file, the settings of the ini section and the command line, the processing commands,
// the edit mode, the start document and the caption. The window (ed09_main.h) applies them.

#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::editor {

// edMode values.
inline constexpr int kModeOrrindel = 1;  // editor and launcher
inline constexpr int kModeQuirel = 2;    // editor
inline constexpr int kModeQuirview = 3;  // viewer
inline constexpr int kModeEmbedded = 4;  // embedded in a host program, hidden until opened

// What the program name decides.
struct EdModeInfo {
    int edMode = kModeEmbedded;
    std::string nameProg;   // the fixed spelling in modes 1-3, the name as given in mode 4
    bool ownNames = false;  // modes 1-3: titleProg and textProg below replace the host's
    std::string titleProg;  // code page 932
    std::string textProg;   // code page 932, ends in CR LF
};
// The upper-cased name "ORRINDEL" gives mode 1, "QUIREL" 2, "QUIRVIEW" 3, anything else 4.
EdModeInfo modeFromProgramName(std::string_view programName);

// The ini file: the value of "-Ini" when given (`named`): as named, or below the program folder
// when it is not there but there; as named, made a full path, when it is in neither place (the
// start then stops, lib::CheckIniFile). Else dirIni + nameProg + ".ini" (missing is no error).
struct IniChoice {
    std::string pathIni;
    bool named = false;
};
IniChoice chooseIniFile(std::string_view iniSwitchValue, const lib::AppGlobals& globals);

// Arguments of the program as the switch routines see them (argument 0 included).
using Arguments = std::vector<std::string>;

// The value of a setting that has a switch: the switch's value when not empty, else the key.
std::string settingValue(const platform::IniFile& ini, std::string_view section, std::string_view key,
                         std::string_view switchText, std::string_view defaultValue, const Arguments& args);

// The default face name of the editor text ("ＭＳ ゴシック", code page 932).
std::string defaultFontName();

// Keys of cmnIniGet.
struct EdIniGet {
    int formTop = -1;
    int formLeft = -1;
    int formHeight = -1;
    int formWidth = -1;
    bool flgMenu = false;
    std::string fontName;  // as set; the window falls back to defaultFontName() when not installed
    int charSize = 0;      // CharSize, at most the size box's largest (lib::CharSizeInBox)
    int idxBaseKind = 2;
    std::string idxBaseText;
};
EdIniGet readIniGet(const platform::IniFile& ini, std::string_view section, const Arguments& args);

// Accepted values of the numbers with a switch; a value outside takes the default (lib/cmn/numbers.h).
inline constexpr lib::IntRange kTabSpaceRange{1, 64};
inline constexpr lib::IntRange kWrapByteRange{1, 32767};
// The width of the table of contents when the settings give none: a third of the window, at least
// kMinDefaultTocWidth (room for a heading of a dozen characters under two levels of indent).
inline constexpr int kMinDefaultTocWidth = 200;
int defaultTocWidth(int windowWidth) noexcept;

// The settings table of FormCreateProc. A number that is not one takes its default (the key
// traced, the switch reported once).
struct EdSettings {
    int preLines = 0;
    std::string titleEd;
    std::string jumpText;
    int tocPoint = 2;  // the numbering depth (0..20)
    std::string pathEditor;
    std::string dirTmp;  // the temporary folder (without a trailing "/"), never empty
    int tabSpaceCount = 4;
    int wrapByte = 80;
    bool wordWrap = false;  // exactly "ON"
    bool flgExpand = true;
    bool flg2Space = true;
    std::vector<int> procIds;
    int tocWidth = -1;    // TocWidth; negative: not set (defaultTocWidth)
    std::string modEdit;  // "ON" for the exact switch "-Edit", else the key ModEdit upper-cased
};
// `titleProg` is the default title; `defaultEditor` the external editor when none is set.
EdSettings readSettings(const platform::IniFile& ini, std::string_view section, const Arguments& args,
                        std::string_view titleProg);

// The temporary folder: the full path of `setting` when it names an existing folder, else the
// platform's temporary folder ($TMPDIR, else /tmp). Without a trailing "/".
std::string chooseTmpDir(std::string_view setting);

// Ids of the processing commands from the values of func01..func20 (characters 5 and 6 of each
// value that is not empty, as a number; ids outside 1..18 are not taken). A value whose characters
// are no number counts as no value, and its index goes to `notNumbers`. No value at all gives
// 1, 2, 3, 4.
std::vector<int> procIdsFrom(const std::vector<std::string>& funcValues,
                             std::vector<std::size_t>* notNumbers = nullptr);

// The item text of processing command `id` (1..18, code page 932); "" for any other id.
std::string procItemText(int id);

// Edit mode at start-up by mode: 1 on, 2 from `modEdit` == "ON", 3 unchanged, 4 off.
bool editModeAtStart(int edMode, std::string_view modEdit, bool current) noexcept;

// The start document of modes 1-3: the value of "-File", else argument 1 (whatever it is).
struct StartDocument {
    std::string pathZust;  // "" when there is none
    bool found = false;
    bool badArgument = false;  // a document was named and does not exist: show badDocumentMessage
    std::string named;         // the name given, when it named no document
};
StartDocument chooseStartDocument(std::string_view fileSwitchValue, const Arguments& args,
                                  const lib::AppGlobals& globals);
// nameProg + ".exe 正しいファイルを指定してください", then the name given, made a full path, as the
// file that could not be opened, and why ("ファイル「x」を開けません。" CR LF "見つかりません。", a
// folder told as one).
std::string badDocumentMessage(std::string_view nameProg, std::string_view named);
// The default document: dirZust + nameProg + "31.zurm".
std::string defaultDocumentPath(const lib::AppGlobals& globals);

// The series line of the about box, which names the program's family: one wording for the launcher
// parts (Vantrope and its other names, Foliant, Linkwell), one for Quaymark, one for the rest.
std::string aboutSeriesLine(std::string_view nameProg);

// The window caption: mode 4 titleEd; a found document titleEd + " - " + its file name; else titleEd.
std::string windowCaption(int edMode, std::string_view titleEd, std::string_view nameZust, bool found);

}  // namespace sorvane::editor
