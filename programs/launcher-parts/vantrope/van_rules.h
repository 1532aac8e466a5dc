#pragma once
// Vantrope's rules without widgets: the program mode by the executable's name, the start target
// of the command line, the settings' ranges, the slide interval, the time display of the MP3 bar,
// the page kinds, the fit of a picture in the display window, full screen across monitors, the
// program button and the media hand-over file.

#include <QRect>
#include <QSize>
#include <string>
#include <string_view>
#include <vector>

#include "programs/launcher-parts/common/part_ranges.h"

namespace sorvane::vantrope {

// --- program mode --------------------------------------------------------------------------------

// By the executable's name, upper-cased: "LINKWELL" URL, "CHIMEREL" MP3, "FOLIANT" page; any other
// name the viewer. Only the viewer plays anything; the other modes show their main window with
// their own about text.
enum class Mode { Viewer = 1, Url = 2, Mp3 = 3, Page = 4 };
Mode ModeOfName(std::string_view nameProg);
// The about box description of a mode (code page 932).
std::string TextProgOf(Mode mode);

// --- the start target ----------------------------------------------------------------------------

// modFunc: what the command line names.
inline constexpr int kModNone = 0;
inline constexpr int kModItem = 1;
inline constexpr int kModList = 2;
inline constexpr int kModFolder = 3;

// The kind of a single item (and of a page on show, kinds 1 to 5).
inline constexpr int kKindUrl = 1;
inline constexpr int kKindHtml = 2;
inline constexpr int kKindPicture = 3;
inline constexpr int kKindGif = 4;
inline constexpr int kKindText = 5;
inline constexpr int kKindMp3 = 6;
inline constexpr int kKindExamining = 7;

struct StartInput {
    bool anyArgument = false;  // the command line has at least one argument
    std::string lpag;          // value of "-LPag"
    std::string dir;           // value of "-Dir"
    std::string argument1;     // the first argument ("" when there is none)
    std::string dirProg;       // the program folder without a trailing "/"
};

struct StartTarget {
    int modFunc = kModNone;
    int itemKind = kKindExamining;
    std::string optParamStr;  // the list, the single item (the URL for kind 1)
    std::string folder;       // for kModFolder
};

// In this order: no argument: the folder "../param" beside the program; "-LPag" naming an existing
// ".ZLNK", ".LPAG" or ".LIMG" list; "-Dir" naming an existing folder; the first argument when it
// is no switch: an existing regular file by its extension (a list, an HTML file, an MP3 file, a
// picture, a GIF picture, a text file), else an address whose first four letters are "HTTP", else
// an existing folder. Anything else: nothing (the program ends).
StartTarget DecideTarget(const StartInput& in);

// --- settings ------------------------------------------------------------------------------------

// MultiMon 1..5 and DispMon 1..2; a value outside becomes 1.
using launcherparts::NormalizeMultiMon;
int NormalizeDispMon(int value) noexcept;

// The slide interval in whole seconds, kept within 1..300.
inline constexpr int kShortestInterval = 1;
inline constexpr int kLongestInterval = 300;
int ClampInterval(int seconds) noexcept;

// --- the MP3 bar ---------------------------------------------------------------------------------

// Milliseconds as a time of day "h:nn:ss" (hours from 0, wrapping at 24).
std::string TimeText(long long ms);
// The progress bar's hint: the position, and "/" with the length when it is above 0.
std::string TimeHint(long long positionMs, long long lengthMs);

// --- pages ---------------------------------------------------------------------------------------

// The kind of a page entry: "HTTP" at its start (any case) a URL, ".HTML"/".HTM" an HTML file,
// ".TXT", ".INI", ".ZUST", ".ZURM" a text page, ".GIF" a GIF picture, anything else a picture.
int PageKindOf(std::string_view entry);
// The file-name part of an entry: the text after its last "/", "\" or ":".
std::string NamePart(std::string_view entry);

// How the picture control draws a picture page by the fit index (0 "固定比", 1 "固定",
// 2 "拡大", 3 "縮小"); the first page of a start-up show fits up or down, keeping the ratio.
struct PictureDrawing {
    bool stretch = false;
    bool proportional = false;
};
PictureDrawing DrawingFor(int fitIndex, bool firstOfStartupShow) noexcept;

struct FitInput {
    QSize picture;            // 0 x 0 for an empty picture
    QSize area;               // the display area (PanelDsp)
    bool fullScreen = false;  // the frame keeps no margin of 3 pixels
    QSize screen;             // the primary screen
    int multiMon = 1;         // screens side by side
};
// The picture panel (PanelImg) in the display area:
//   1: the picture's own size, centred; cut at the area's edges;
//   2, 3: the whole area;
//   0: the picture's proportions as large as the area allows, centred the other way, 3 pixels
//      from the edge outside full screen; never beyond the screens.
QRect PictureFrame(int fitIndex, const FitInput& in);

// Full screen of the display window: from the left edge of the first monitor (DispMon 1) or of
// the one to its right (2), over `multiMon` monitors of the primary screen's size, the frame
// just outside the screens.
QRect FullScreenGeometry(QSize screen, int multiMon, int dispMon) noexcept;

// The program the program button starts for the page kind on show: a picture the picture
// program, a URL or HTML file the URL program, any other kind none ("").
std::string ButtonProgram(int pageKind, const std::string& progImg, const std::string& progUrl);

// --- media hand-over -----------------------------------------------------------------------------

// The hand-over file: one media entry a line in list order, a leading "|" dropped from the first,
// each trimmed of blanks and control characters at both ends and ended by CR LF; in UTF-8 when
// `utf8`, else code page 932 as they are.
std::string HandOverText(const std::vector<std::string>& media, bool utf8);

}  // namespace sorvane::vantrope
