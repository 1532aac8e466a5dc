/*
 * Tests the viewer's pure rules without a window: which target and page kind a start picks, the
 * slide-show state that each timer tick drives, the table of contents built from dotted heading
 * lines, and the sizes and places of frames and windows. The slide-show tests call loaded() before
 * tick(), and call advance() only after a ShowPage tick, as the window does once a page is on
 * show.
 */
#include "programs/launcher-parts/foliant/fol_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::foliant {
namespace {

using platform::ansi;

// --- start mode ---------------------------------------------------------------------------------

TEST(DecideStart, NoArgumentShowsTheParamFolderAboveTheProgram) {
    // With no argument the target is the param folder one level above the program's folder, joined
    // as text.
    const StartTarget t = decideStart(false, "", "", "", "/opt/suite/bin");
    EXPECT_EQ(t.modFunc, kModFolder);
    EXPECT_EQ(t.path, "/opt/suite/bin/../param");
}

// Each row is a start; the first rule that yields a mode decides, so an unusable -LPag falls
// through to -Dir, then to the first argument. Extensions are matched regardless of case (".LPag",
// ".GIF").
TEST(DecideStart, FirstRuleThatGivesAModeWins) {
    testing::TempDir dir;
    const std::string list = dir.write("a.LPag", "");
    const std::string text = dir.write("notes.txt", "");
    const std::string jpeg = dir.write("p.jpeg", "");
    const std::string gif = dir.write("anim.GIF", "");
    const std::string other = dir.write("data.csv", "");
    const std::string folder = dir.mkdir("pages");
    const std::string missing = dir.file("gone.jpg");
    struct Case {
        std::string lpag, dirSwitch, arg1;
        int modFunc;
        int modPage;
        std::string path;
    };
    const std::vector<Case> cases{
        {list, folder, jpeg, kModList, kPagePicture, list},
        {text, folder, jpeg, kModFolder, kPagePicture, folder},  // -LPag needs a list extension
        {"", dir.file("nowhere"), jpeg, kModSingle, kPagePicture, jpeg},
        {"", "", text, kModSingle, kPagePicture, text},  // a text file shows as a single "picture"
        {"", "", gif, kModSingle, kPageGif, gif},
        {"", "", list, kModList, kPagePicture, list},
        {"", "", folder, kModFolder, kPagePicture, folder},
        {"", "", other, kModNone, kPagePicture, ""},
        {"", "", missing, kModNone, kPagePicture, ""},
        {"", "", "-Time3", kModNone, kPagePicture, ""},
    };
    for (const Case& c : cases) {
        // The program folder is irrelevant here, since every row gives an argument.
        const StartTarget t = decideStart(true, c.lpag, c.dirSwitch, c.arg1, "/opt");
        EXPECT_EQ(t.modFunc, c.modFunc) << c.lpag << "|" << c.dirSwitch << "|" << c.arg1;
        EXPECT_EQ(t.modPage, c.modPage) << c.arg1;
        EXPECT_EQ(t.path, c.path) << c.arg1;
    }
}

// --- slide-show state ---------------------------------------------------------------------------

std::vector<int> runTicks(SlideShow& show, int ticks, std::vector<TickAction>* actions = nullptr) {
    // Returns the indexes shown in order; calling advance() only on ShowPage mirrors a page that
    // was shown successfully.
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
        const TickAction a = show.tick();
        if (actions) actions->push_back(a);
        if (a == TickAction::ShowPage) {
            shown.push_back(show.idxPage);
            show.advance();
        }
    }
    return shown;
}

TEST(SlideShowState, LoopRunsForEver) {
    SlideShow show;
    // Loading pages turns the timer on and marks the first tick.
    show.loaded(3);
    EXPECT_TRUE(show.timerEnabled);
    EXPECT_TRUE(show.flgFirst);
    // Seven ticks over three pages wrap back to index 0 twice: 0, 1, 2, 0, 1, 2, 0.
    EXPECT_EQ(runTicks(show, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(SlideShowState, OnePassLoadedAtStartEndsAfterTheLastPage) {
    SlideShow show;
    show.onePass = true;
    show.loaded(2);
    std::vector<TickAction> actions;
    // Two pages, four ticks: ticks 3 and 4 show nothing and report the pass as ended.
    EXPECT_EQ(runTicks(show, 4, &actions), (std::vector<int>{0, 1}));
    EXPECT_EQ(actions[2], TickAction::PassEnded);
    EXPECT_EQ(actions[3], TickAction::PassEnded);
    EXPECT_TRUE(show.timerEnabled);  // later ticks end here again
}

TEST(SlideShowState, OnePassFromTheListStopsOnItsLastPage) {
    SlideShow show;
    show.onePass = true;
    show.loaded(3);
    // Starting at a page picked from the list clears flgRun.
    show.startAt(1);
    EXPECT_FALSE(show.flgRun);
    // Pages 1 and 2 show, then the timer switches off and the index returns to 0.
    EXPECT_EQ(runTicks(show, 2), (std::vector<int>{1, 2}));
    EXPECT_FALSE(show.timerEnabled);
    EXPECT_EQ(show.idxPage, 0);
}

TEST(SlideShowState, PauseKeepsThePlaceAndRestartGoesOnFromIt) {
    SlideShow show;
    show.loaded(4);
    runTicks(show, 2);
    // After two shown pages idxPage is 2; stopping makes the next tick pause and remember 2 as the
    // place to resume.
    show.toggleStop();
    EXPECT_EQ(show.tick(), TickAction::Paused);
    EXPECT_FALSE(show.timerEnabled);
    EXPECT_EQ(show.idxResume, 2);
    show.toggleStop();
    EXPECT_TRUE(show.timerEnabled);
    EXPECT_EQ(runTicks(show, 1), (std::vector<int>{2}));
    // The end button turns the timer off at the next tick.
    show.flgEnd = true;
    EXPECT_EQ(show.tick(), TickAction::EndButton);
    EXPECT_FALSE(show.timerEnabled);
}

TEST(SlideShowState, FailedPageIsTriedAgainAtTheNextTick) {
    SlideShow show;
    show.loaded(2);
    // Without advance() the index stays at 0, so the same page is offered again.
    ASSERT_EQ(show.tick(), TickAction::ShowPage);  // showing fails: advance() is not called
    ASSERT_EQ(show.tick(), TickAction::ShowPage);
    EXPECT_EQ(show.idxPage, 0);
}

// --- table of contents --------------------------------------------------------------------------

std::vector<std::string> nodeTexts(const editor::TocTable& table) {
    // Collects the entries' displayed texts in table order.
    std::vector<std::string> out;
    for (const auto& e : table.entries)
        out.push_back(e.nodeText);
    return out;
}

TEST(FolToc, DesignDepthsNumberThreeLevelsAndListFive) {
    const std::vector<std::string> lines{". A",  ".. B",    "",         "... C", ".... D",
                                         "text", "..... E", "...... F", ". G"};
    // The last two arguments are the depth listed (5) and the depth numbered (3). Empty lines and
    // plain lines after the first heading are skipped; "......" lies deeper than 5 and is dropped.
    const editor::TocTable t = folTocBuild(lines, 5, 3);
    EXPECT_EQ(nodeTexts(t), (std::vector<std::string>{"1 A", "1.1 B", "1.1.1 C", "D", "E", "2 G"}));
    // Parents are 1-based entry numbers, 0 for top level: B's parent 1 is A, G's 0 is the top.
    EXPECT_EQ(t.parents, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(t.entries[2].lineIndex, 3);
    EXPECT_EQ(t.entries[2].charOffset, 3 + 4);  // bytes of the lines before, without breaks
}

TEST(FolToc, FirstPlainLineIsATopLevelEntryAndDepthLimitsTheTable) {
    const std::vector<std::string> lines{"", ansi("本文の最初"), ". A", ".. B", "... C", ".. D", ". E"};
    // With a listed depth of 2, "... C" is left out while numbering still runs to 3.
    const editor::TocTable t = folTocBuild(lines, 2, 3);
    // A plain line before any heading becomes entry 1, pushing A to 2.
    EXPECT_EQ(nodeTexts(t),
              (std::vector<std::string>{"1 " + ansi("本文の最初"), "2 A", "2.1 B", "2.2 D", "3 E"}));
    // B and D both point at entry 2, A.
    EXPECT_EQ(t.parents, (std::vector<std::int32_t>{0, 0, 2, 2, 0}));
    EXPECT_EQ(t.entries[0].lineIndex, 1);
}

TEST(FolToc, IniSectionsAreNoHeadingsButCommentHeadingsAre) {
    // "[Foliant]" enters only as the first plain line; ";" and "#" are stripped before the dots,
    // and text after "|" is cut off.
    const std::vector<std::string> lines{"[Foliant]", ";. Section", "Time=4", "#.. Sub|[JUMP] x"};
    const editor::TocTable t = folTocBuild(lines, 5, 3);
    EXPECT_EQ(nodeTexts(t), (std::vector<std::string>{"1 [Foliant]", "2 Section", "2.1 Sub"}));
}

TEST(FolToc, StopsAtTwoThousandEntries) {
    const std::vector<std::string> lines(2100, ". h");
    // 2100 headings give only the table's maximum entry count.
    EXPECT_EQ(folTocBuild(lines, 5, 0).count(), editor::kTocMaxEntries);
}

// --- geometry -----------------------------------------------------------------------------------

TEST(FoliantGeometry, SizeClassesAndMultiMon) {
    // 7 and 0 fall back to 1 while 2 and 5 pass through unchanged.
    EXPECT_EQ(NormalizeMultiMon(7), 1);
    EXPECT_EQ(NormalizeMultiMon(0), 1);
    EXPECT_EQ(NormalizeMultiMon(2), 2);
    EXPECT_EQ(NormalizeMultiMon(5), 5);
    EXPECT_EQ(buttonHeightFor(6), 20);
    EXPECT_EQ(buttonHeightFor(5), 18);
    EXPECT_EQ(fontHeightFor(1), 11);
    EXPECT_EQ(fontHeightFor(9), 24);
    EXPECT_EQ(fontHeightFor(0), 13);
}

TEST(FoliantGeometry, FixedRatioFitsTheFrameInThePanel) {
    struct Case {
        FixedRatioInput in;
        QRect expected;
    };
    // Fields: frame width and height, panel size, full-screen flag, screen width and height. A
    // 400x100 frame in an 800x400 panel fills the width, 800 by 800*100/400 = 200 high, top
    // (400-200)/2 = 100; a screen 700 wide cuts the width to 700-3 = 697.
    const std::vector<Case> cases{
        // wider than the panel: full width, centred vertically, 3 from the left in a window
        {{400, 100, QSize(800, 400), false, 1024, 768}, QRect(3, 100, 800, 200)},
        {{400, 100, QSize(800, 400), true, 1024, 768}, QRect(0, 100, 800, 200)},
        // taller: full height, centred horizontally
        {{100, 200, QSize(800, 400), false, 1024, 768}, QRect(300, 3, 200, 400)},
        // clamped to the screen area
        {{400, 100, QSize(800, 400), false, 700, 768}, QRect(3, 100, 697, 200)},
        {{100, 200, QSize(800, 400), false, 1024, 300}, QRect(300, 3, 200, 297)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedRatioFrame(c.in), c.expected) << c.expected.x();
}

TEST(FoliantGeometry, SinglePictureWindow) {
    struct Case {
        SingleInput in;
        QSize window;
        bool leftZero, topZero, stretch, proportional;
    };
    // Fields: picture size, border width 10 and height 30, area size, size index. 2028x500 on a
    // 1024-wide area shrinks the picture to 1014 wide and 500*1014/2028 = 250 high, so the window
    // is 1024x280; 500x1000 on a 768-high area gives 738 high, 369 wide, window 379x768.
    const std::vector<Case> cases{
        // small picture: its own size plus the border
        {{200, 100, 10, 30, 1024, 768, 0}, QSize(210, 130), false, false, false, false},
        // wider than the screen: shrunk to the area width
        {{2028, 500, 10, 30, 1024, 768, 0}, QSize(1024, 280), true, false, false, true},
        // taller than the screen: shrunk to the area height
        {{500, 1000, 10, 30, 1024, 768, 0}, QSize(379, 768), false, true, false, true},
        // across two monitors the area is twice as wide
        {{2028, 500, 10, 30, 2048, 768, 0}, QSize(2038, 530), false, false, false, false},
        // "固定": the natural size, stretched, at the screen edge when too big
        {{2000, 100, 10, 30, 1024, 768, 1}, QSize(2010, 130), true, false, true, false},
        // "拡大" and "縮小" set their flag
        {{200, 100, 10, 30, 1024, 768, 2}, QSize(210, 130), false, false, true, false},
        {{200, 100, 10, 30, 1024, 768, 3}, QSize(210, 130), false, false, false, true},
    };
    for (const Case& c : cases) {
        const SingleLayout l = singlePictureLayout(c.in);
        EXPECT_EQ(l.window, c.window) << c.in.pictureWidth << "x" << c.in.pictureHeight;
        EXPECT_EQ(l.leftZero, c.leftZero) << c.in.pictureWidth;
        EXPECT_EQ(l.topZero, c.topZero) << c.in.pictureWidth;
        EXPECT_EQ(l.stretch, c.stretch) << c.in.sizeIndex;
        EXPECT_EQ(l.proportional, c.proportional) << c.in.sizeIndex;
    }
}

TEST(FoliantGeometry, PosSwitchPlacesTheSinglePicture) {
    // "Left" gives the origin, "Right" the area width minus the picture width, 2048-300 = 1748;
    // any other text keeps the given point.
    EXPECT_EQ(singlePosition("Left", 2048, 300, 10, 20), QPoint(0, 0));
    EXPECT_EQ(singlePosition("Right", 2048, 300, 10, 20), QPoint(1748, 0));
    EXPECT_EQ(singlePosition("right", 2048, 300, 10, 20), QPoint(10, 20));  // compared as written
    EXPECT_EQ(singlePosition("", 2048, 300, 10, 20), QPoint(10, 20));
}

}  // namespace
}  // namespace sorvane::foliant
