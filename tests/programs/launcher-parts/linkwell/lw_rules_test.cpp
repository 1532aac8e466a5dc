// Linkwell's rules: the start mode, the interval texts and the slide-show state.

#include "programs/launcher-parts/linkwell/lw_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/core/errors.h"
#include "tests/support/temp_dir.h"

namespace sorvane::linkwell {
namespace {

using Lines = std::vector<std::string>;

std::string noSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

TEST(DecideStart, NoArgumentShowsTheParamFolderAboveTheProgram) {
    StartInput in;
    in.dirProg = "/opt/sv/bin";
    in.lurl = "http://ignored/";  // no argument at all: nothing else is asked
    const StartTarget t = decideStart(in);
    EXPECT_EQ(t.modFunc, kModFolder);
    EXPECT_EQ(t.folder, "/opt/sv/bin/../param");
}

TEST(DecideStart, TargetsByKindAndOrder) {
    testing::TempDir dir;
    const std::string list = dir.write("a.LUrl", "");
    const std::string zlnk = dir.write("b.zlnk", "");
    const std::string htm = dir.write("page.htm", "");
    const std::string html = dir.write("page2.HTML", "");
    const std::string text = dir.write("notes.txt", "");
    const std::string folder = noSlash(dir.mkdir("pages"));
    struct Case {
        std::string lurl, arg1, dir;
        int mode;
        std::string url, folder;
    };
    const std::vector<Case> cases = {
        {"HTTP://Example/x", "", "", kModSingle, "HTTP://Example/x", ""},
        {"https://a/", htm, "", kModSingle, "https://a/", ""},  // "-LUrl" before argument 1
        {"", "http://b/", "", kModSingle, "http://b/", ""},
        {"", list, "", kModList, list, ""},
        {zlnk, "", "", kModList, zlnk, ""},
        {"", htm, "", kModSingle, htm, ""},
        {"", html, "", kModSingle, html, ""},
        {"", text, "", kModNone, "", ""},  // an existing file of another kind ends the program
        {"", folder, "", kModFolder, "", folder},
        {"", "-X1", "", kModNone, "", ""},  // a switch is no target
        {"", dir.file("missing.htm"), "", kModNone, "", ""},
        {"", "", folder, kModFolder, "", folder},  // "-Dir" when nothing else gives a target
        {"", htm, folder, kModSingle, htm, ""},
        {"", "", dir.file("nothing"), kModNone, "", ""},
    };
    for (const Case& c : cases) {
        StartInput in;
        in.anyArgument = true;
        in.lurl = c.lurl;
        in.argument1 = c.arg1;
        in.dirSwitch = c.dir;
        in.dirProg = "/opt";
        const StartTarget t = decideStart(in);
        EXPECT_EQ(t.modFunc, c.mode) << c.lurl << "|" << c.arg1 << "|" << c.dir;
        EXPECT_EQ(t.url, c.url) << c.lurl << "|" << c.arg1;
        EXPECT_EQ(t.folder, c.folder) << c.lurl << "|" << c.arg1;
    }
}

TEST(DecideStart, IndexFindsTheFolderOwnPageBeforeItsSubFolders) {
    testing::TempDir dir;
    dir.write("site/deep/top_index.html", "");
    const std::string own = dir.write("site/b_index.html", "");
    dir.write("plain/page.html", "");
    const std::string htm = dir.write("x.htm", "");

    StartInput in;
    in.anyArgument = true;
    in.indexFolder = noSlash(dir.file("site/"));
    in.argument1 = htm;
    StartTarget t = decideStart(in);
    EXPECT_EQ(t.modFunc, kModSingle);
    EXPECT_EQ(t.url, own);

    // Without such a page the rule falls through to argument 1.
    in.indexFolder = noSlash(dir.file("plain/"));
    t = decideStart(in);
    EXPECT_EQ(t.modFunc, kModSingle);
    EXPECT_EQ(t.url, htm);
}

TEST(Intervals, SinglePage) {
    EXPECT_TRUE(singlePageStays("0"));
    EXPECT_TRUE(singlePageStays("0.0"));
    EXPECT_FALSE(singlePageStays("0.00"));
    EXPECT_FALSE(singlePageStays(" 0"));
    EXPECT_EQ(singlePageMs("0.00"), 20000);  // 0 ms is below the floor of the conversion
    EXPECT_EQ(singlePageMs("3"), 3000);
    EXPECT_EQ(singlePageMs("1e12"), INT32_MAX);
}

TEST(Intervals, ListPage) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"2.5", 2500}, {"0.1", 20000}, {"0.2", 200},        {"abc", 20000}, {"", 20000},
        {"-3", 20000}, {"20", 20000},  {"1e12", INT32_MAX}, {"nan", 20000}, {"inf", 20000},
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(pageIntervalMs(text), ms) << text;
}

// Drives a run the way the page timer does; returns the pages shown and how the run ended.
struct Run {
    Lines events;
};
Run drive(SlideShow& s, int ticks) {
    Run run;
    for (int i = 0; i < ticks; ++i) {
        const TickAction action = s.tick();
        if (action == TickAction::ShowPage) {
            run.events.push_back(std::to_string(s.idxPage));
            if (s.advance() == AdvanceAction::StopLast) {
                run.events.push_back("stop-last");
                return run;
            }
        } else {
            run.events.push_back(action == TickAction::Close     ? "close"
                                 : action == TickAction::PassEnd ? "pass-end"
                                                                 : "halt");
            return run;
        }
    }
    return run;
}

TEST(SlideShowState, OnePassClosesOrPausesAtTheEnd) {
    SlideShow s;
    s.loaded(3);
    EXPECT_EQ(drive(s, 10).events, (Lines{"0", "1", "2", "close"}));

    SlideShow kept;
    kept.loaded(2);
    kept.flgClose = false;  // a window command was used meanwhile
    EXPECT_EQ(drive(kept, 10).events, (Lines{"0", "1", "pass-end"}));
    kept.pause();
    EXPECT_EQ(drive(kept, 1).events, (Lines{"halt"}));
    // Starting again after the pause runs a new pass instead of ending at once.
    kept.restart();
    EXPECT_EQ(drive(kept, 10).events, (Lines{"0", "1", "pass-end"}));
}

TEST(SlideShowState, LoopPauseResumeEndAndListClick) {
    SlideShow s;
    s.onePass = false;
    s.loaded(2);
    EXPECT_EQ(drive(s, 5).events, (Lines{"0", "1", "0", "1", "0"}));
    s.pause();
    EXPECT_EQ(drive(s, 1).events, (Lines{"halt"}));
    s.restart();
    EXPECT_EQ(drive(s, 2).events, (Lines{"1", "0"}));
    s.flgEnd = true;
    EXPECT_EQ(drive(s, 1).events, (Lines{"close"}));

    // A click on the list runs from that entry and stops after the last one in one pass.
    SlideShow clicked;
    clicked.loaded(4);
    clicked.startAt(2);
    EXPECT_EQ(drive(clicked, 10).events, (Lines{"2", "3", "stop-last"}));
    EXPECT_TRUE(clicked.flgStop);
    EXPECT_EQ(clicked.idxResume, 0);
}

}  // namespace
}  // namespace sorvane::linkwell
