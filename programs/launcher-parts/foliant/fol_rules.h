#pragma once
// Foliant's rules without widgets: the page kinds by extension, the start mode, the reading of
// lists and folders into the entry list, the slide-show state, the text pages' table of contents
// and the window geometry. The window (fol_main.h) only wires its controls to these.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/toc.h"
#include "programs/launcher-parts/common/part_ranges.h"

namespace sorvane::foliant {

// --- page kinds ---------------------------------------------------------------------------------

// Start modes (modFunc).
inline constexpr int kModNone = 0;
inline constexpr int kModSingle = 1;
inline constexpr int kModList = 2;
inline constexpr int kModFolder = 3;

// Page kinds (modPage).
inline constexpr int kPagePicture = 2;
inline constexpr int kPageGif = 3;
inline constexpr int kPageText = 4;

// ".ZLNK", ".LIMG", ".LPAG" (upper-cased extension of the name).
bool isListFile(std::string_view path);
// ".TXT", ".INI", ".LOG", ".CGI", ".ZUST", ".ZURM".
bool isTextPage(std::string_view path);
// A page the readers take: a picture (".JPEG", ".JPG", ".PNG", ".BMP", ".GIF") or a text page.
bool isPageFile(std::string_view path);

// --- start mode ---------------------------------------------------------------------------------

struct StartTarget {
    int modFunc = kModNone;
    int modPage = kPagePicture;
    std::string path;  // the list, the single page file or the folder
};

// The start mode from the switch values and the first argument (empty when there is none or it
// begins with "-"). `anyArgument` is false when the program got no argument at all; `dirProg` is
// the program folder without its trailing "/".
StartTarget decideStart(bool anyArgument, std::string_view lpag, std::string_view dir, std::string_view arg1,
                        std::string_view dirProg);

// --- lists and folders --------------------------------------------------------------------------

// Lists and folders are read from depth 1 with this limit (programs/launcher-parts/common/play_lists.h).
inline constexpr int kReadLimit = 10;

// --- slide-show state ---------------------------------------------------------------------------

// What a tick of the slide-show timer does.
enum class TickAction {
    Paused,     // flgStop: the timer is switched off
    EndButton,  // flgEnd: the timer is switched off and the window closes
    PassEnded,  // the end of a one-pass run loaded at start-up: the window closes when flgClose
    ShowPage,   // show entry `index`, then call advance()
};

struct SlideShow {
    int count = 0;
    int idxPage = 0;
    int idxResume = 0;
    int idxLast = -1;
    bool flgStop = false;
    bool flgEnd = false;
    bool flgRun = false;
    bool flgFirst = false;
    bool flgClose = false;
    bool onePass = false;       // cmbType index 0 ("一巡")
    bool timerEnabled = false;  // Timer1

    // The tick up to the page to show. A page that cannot be shown leaves the index where it is.
    TickAction tick();
    // After a page was shown: the next index (0 after the last, which stops a one-pass run that
    // the user started from the list), flgFirst cleared.
    void advance();
    // apStop outside single-picture mode: pause, or restart at idxResume.
    void toggleStop();
    // A click on entry `index` of the list: run from there, as started by the user.
    void startAt(int index);
    // The list was read at start-up: run from idxResume, first tick in 20 ms by the caller.
    void loaded(int entries);
};

// --- text pages ---------------------------------------------------------------------------------

// Levels above this never get a node.
inline constexpr int kFolMaxLevel = 40;

// tocMake without the widgets: the table and the tree's shape (editor::TocTable without its
// top-level list) from the lines, with the depth of the table `depth` and the numbering depth
// `pointDepth` (the heading counters are reset to it).
editor::TocTable folTocBuild(const std::vector<std::string>& lines, int depth, int pointDepth);

// --- geometry -----------------------------------------------------------------------------------

// MultiMon from the ini: 1 to 5, anything else 1.
using launcherparts::NormalizeMultiMon;
// The font height of the page area by size class (1..9: 11, 12, 13, 15, 16, 17, 20, 22, 24; else 13).
int fontHeightFor(int scType) noexcept;
// Tool-bar buttons: 20 pixels high on a 1024-pixel screen (class 6), else 18.
int buttonHeightFor(int scType) noexcept;

// "固定比" placement of the picture frame in the picture panel.
struct FixedRatioInput {
    int pictureWidth = 0;
    int pictureHeight = 0;
    QSize panel;  // Panel4
    bool fullScreen = false;
    int areaWidth = 0;  // screen width x MultiMon
    int screenHeight = 0;
};
QRect fixedRatioFrame(const FixedRatioInput& in);

// Single-picture window for a picture of w x h (ImageOneDisp).
struct SingleInput {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int borderWidth = 0;
    int borderHeight = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    int sizeIndex = 0;  // CmbSize index
};
struct SingleLayout {
    QSize window;
    bool leftZero = false;
    bool topZero = false;
    bool stretch = false;
    bool proportional = false;
};
SingleLayout singlePictureLayout(const SingleInput& in);

// Where "-Pos" puts the single-picture window: "Left" (0, 0), "Right" (area width - window
// width, 0), anything else (formLeft, FormTop).
QPoint singlePosition(std::string_view pos, int areaWidth, int windowWidth, int formLeft, int formTop);

}  // namespace sorvane::foliant
