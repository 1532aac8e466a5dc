#pragma once
// The version command of every window program: the program's texts copied into its about box, which
// is then shown modally. The programs differ only in the version, the series line and, in one case,
// the product name.

#include <string>
#include <string_view>

#include "lib/cmn/ap00_cmn.h"

class QWidget;

namespace sorvane::controls {
class TZutAboutBox;
}

namespace sorvane::lib {

// The version of the suite's programs; Calforge and Bellshift carry the previous one.
inline constexpr std::string_view kSuiteVersion = "3.1";
inline constexpr std::string_view kPreviousVersion = "3.0";

// The wordings of the series line (code page 932, two lines joined by CR LF).
enum class SeriesWording {
    Member,  // "このプログラムは Sorvaneシリーズの一つ" / "として公開されています "
    LauncherPart,  // "このプログラムは Sorvane シリーズとして" / "公開されています "
    Launcher,  // "このプログラムは Sorvaneのシリーズの一つ" / "として作られています "
};
std::string SeriesLine(SeriesWording wording);

struct AboutTexts {
    std::string productName;  // the first line: the program's title
    std::string version;
    std::string comments;    // the description lines
    std::string seriesLine;  // the last lines: the series the program belongs to
};

// The texts of a program from its globals: titleProg and textProg.
AboutTexts AboutTextsOf(const AppGlobals& globals, std::string_view version, std::string seriesLine);

// Copies the texts and the suite's copyright into the box (shown from the next activation on).
void FillAboutBox(controls::TZutAboutBox& box, const AboutTexts& texts);

// Makes `owner` the owner of the program's about box (globals.aboutOwner) until it is destroyed.
// Nothing is built yet: the box costs its owner's first paint nothing.
void SetAboutOwner(QWidget& owner, AppGlobals& globals = ap00Cmn);

// The program's about box: made hidden under globals.aboutOwner the first time it is asked for and
// the same box from then on; nullptr when the program has none.
controls::TZutAboutBox* AboutBoxOf(const AppGlobals& globals = ap00Cmn);

// cmnDispVersion: fills the program's about box (AboutBoxOf) and shows it modally; nothing when the
// program has none.
void ShowAboutBox(const AboutTexts& texts, const AppGlobals& globals = ap00Cmn);
void ShowAboutBox(std::string_view version, std::string seriesLine, const AppGlobals& globals = ap00Cmn);

}  // namespace sorvane::lib
