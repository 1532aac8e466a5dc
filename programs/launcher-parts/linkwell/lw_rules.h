#pragma once
// Linkwell's rules without widgets: the start mode from the command line, the link-list and
// folder readers, the slide-show state of the page timer and the interval texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::linkwell {

// modFunc: what the program shows.
inline constexpr int kModNone = 0;
inline constexpr int kModSingle = 1;
inline constexpr int kModList = 2;
inline constexpr int kModFolder = 3;

// Depth limits of the readers (programs/launcher-parts/common/play_lists.h): a folder given at
// start is read without its sub-folders; a list given at start reads the folders it names down to
// nine levels below them.
inline constexpr int kFolderLimit = 1;
inline constexpr int kListLimit = 10;

// The first seven bytes upper-cased are "HTTP://" or the first eight "HTTPS://".
bool isWebAddress(std::string_view text);
// ".ZLNK" or ".LURL" in any case.
bool isLinkList(std::string_view path);
// ".HTM" or ".HTML" in any case.
bool isHtmlFile(std::string_view path);

// --- start mode ---------------------------------------------------------------------------------

struct StartInput {
    bool anyArgument = false;  // the command line has at least one argument
    std::string indexFolder;   // value of "-Index"
    std::string lurl;          // value of "-LUrl"
    std::string dirSwitch;     // value of "-Dir"
    std::string argument1;     // the first argument ("" when there is none)
    std::string dirProg;       // the program folder without a trailing "/"
};

struct StartTarget {
    int modFunc = kModNone;
    std::string url;     // the page (single page) or the list path (list mode)
    std::string folder;  // folder mode
};

// The start-mode decision; the first rule that gives a mode wins:
// no argument: the folder "../param" beside the program; "-Index" of an existing folder: its first
// file named "*_index.html*" (FindFile, ten levels); the candidate ("-LUrl", else argument 1 when it
// is no switch): a web address, an existing list, an existing HTML file, an existing folder;
// last, "-Dir" when it names an existing folder.
StartTarget decideStart(const StartInput& in);
// The page "-Index" leads to: the first file named "*_index.html*" below the folder (FindFile, ten
// levels); "" when the folder does not exist or holds none.
std::string findIndexPage(const std::string& indexFolder);

// --- intervals ----------------------------------------------------------------------------------

// The single page stays for good when the interval text is exactly "0" or "0.0".
bool singlePageStays(std::string_view text);
// The single page's closing interval: SecondsToMs with 20 000 ms as the default.
std::int32_t singlePageMs(std::string_view text);
// A list page's interval: the text as seconds; no number, or below 0.2 s, gives 20 s; truncated
// to milliseconds and kept within the 32-bit range ("1e12" gives the largest interval).
std::int32_t pageIntervalMs(std::string_view text);

// --- slide show ---------------------------------------------------------------------------------

enum class TickAction {
    Halt,      // flgStop: the timer goes off, the run rests at idxResume
    Close,     // flgEnd, or the end of a one-pass run loaded at start-up with flgClose: close the window
    PassEnd,   // the end of a one-pass run with flgClose cleared: pause at the start of the list
    ShowPage,  // show entry idxPage, then advance()
};

enum class AdvanceAction {
    Next,      // the timer goes on
    StopLast,  // a one-pass run started from the list stopped after its last entry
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
    bool flgClose = true;
    bool onePass = true;  // UcmbType index 0 ("一巡")

    TickAction tick();
    // After a page was shown: the next index.
    AdvanceAction advance();
    // apStop(true): pause at the page on show.
    void pause();
    // apStop(false): run on from idxResume. A run that rests at the start of its list after a
    // pass begins a new pass (else the next tick would end it again at once).
    void restart();
    // A list read at start-up: run from idxResume.
    void loaded(int entries);
    // A click on entry `index`: run from there as started by the user (stops on the last entry
    // in one pass).
    void startAt(int index);
};

}  // namespace sorvane::linkwell
