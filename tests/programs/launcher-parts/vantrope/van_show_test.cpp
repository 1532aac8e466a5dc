// The state of Vantrope's show: once through or for ever, stop and restart, the wrap point while
// the MP3 side plays, a single item, a run started from the list, and either side ending the
// window.

#include "programs/launcher-parts/vantrope/van_show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane::vantrope {
namespace {

using Tick = ShowState::Tick;
using Shown = ShowState::Shown;

// Runs `ticks` page ticks; the pages shown by number, "wait"/"off"/"close"/"end" for the others.
std::vector<std::string> run(ShowState& show, int ticks) {
    std::vector<std::string> seen;
    for (int i = 0; i < ticks; ++i) {
        switch (show.tick()) {
            case Tick::Show:
                seen.push_back(std::to_string(show.idxPage));
                show.shown();
                break;
            case Tick::Wait:
                seen.push_back("wait");
                break;
            case Tick::TimerOff:
                seen.push_back("off");
                break;
            case Tick::Close:
                seen.push_back("close");
                break;
            case Tick::TaskBarAndClose:
                seen.push_back("end");
                break;
        }
    }
    return seen;
}

using Seen = std::vector<std::string>;

TEST(VantropeShow, OnePassOfAStartUpShowEndsTheProgram) {
    ShowState show;
    show.loaded(3, false);
    EXPECT_TRUE(show.flgOnce);
    EXPECT_TRUE(show.flgFirst);
    EXPECT_EQ(run(show, 4), (Seen{"0", "1", "2", "end"}));
}

TEST(VantropeShow, RepeatGoesOnForEver) {
    ShowState show;
    show.loaded(3, false);
    show.setOnePass(false);  // btnRepeat
    EXPECT_EQ(run(show, 8), (Seen{"0", "1", "2", "0", "1", "2", "0", "1"}));
}

TEST(VantropeShow, TheLastPageWaitsForTheMp3SideWhichEndsTheWindowItself) {
    ShowState show;
    show.loaded(2, true);
    EXPECT_TRUE(show.flgMp3Side);
    EXPECT_EQ(run(show, 4), (Seen{"0", "1", "wait", "wait"}));
    // The last MP3 file of the one-pass list ends: the page show is not over by itself, so the
    // page tick closes the window at its next visit of the wrap point.
    EXPECT_FALSE(show.mp3Over());
    EXPECT_EQ(run(show, 1), (Seen{"end"}));
}

TEST(VantropeShow, WithoutPagesTheMp3SideClosesTheWindow) {
    ShowState show;
    show.loaded(0, true);
    EXPECT_FALSE(show.flgPagList);
    EXPECT_TRUE(show.mp3Over());
}

TEST(VantropeShow, StopKeepsThePlaceAndRestartGoesOnWithTheNextPage) {
    ShowState show;
    show.loaded(4, false);
    EXPECT_EQ(run(show, 2), (Seen{"0", "1"}));
    show.stopPages(true);
    EXPECT_EQ(run(show, 1), (Seen{"off"}));
    EXPECT_EQ(show.idxResume, 2);
    show.stopPages(false);
    EXPECT_EQ(run(show, 2), (Seen{"2", "3"}));
}

TEST(VantropeShow, ARunStartedFromTheListEndsAfterItsLastPage) {
    ShowState show;
    show.loaded(5, false);
    run(show, 1);
    show.pick(1);  // the second page, btnAway down
    EXPECT_FALSE(show.flgRun);
    EXPECT_EQ(run(show, 5), (Seen{"1", "2", "3", "4", "close"}));
    EXPECT_TRUE(show.flgPagDone);

    // With the MP3 side still playing the page timer only stops; the MP3 side closes the window.
    ShowState withMp3;
    withMp3.loaded(3, true);
    withMp3.pick(2);
    EXPECT_EQ(run(withMp3, 2), (Seen{"2", "off"}));
    EXPECT_TRUE(withMp3.mp3Over());

    // Repeating, it never ends by itself.
    ShowState loop;
    loop.loaded(2, false);
    loop.setOnePass(false);
    loop.pick(1);
    EXPECT_EQ(run(loop, 4), (Seen{"1", "0", "1", "0"}));
}

TEST(VantropeShow, ASingleItemIsShownOnceAndStopsOrGoesBack) {
    ShowState picture;
    picture.single(false);
    EXPECT_FALSE(picture.flgOnce);  // btnRepeat down
    ASSERT_EQ(picture.tick(), Tick::Show);
    EXPECT_EQ(picture.shown(), Shown::StopSingle);
    EXPECT_TRUE(picture.flgStop);
    EXPECT_TRUE(picture.flgStopped);
    EXPECT_EQ(run(picture, 1), (Seen{"off"}));
    // Restarted, it is a one-page show for ever; with btnAway it ends at once.
    picture.stopPages(false);
    EXPECT_EQ(run(picture, 2), (Seen{"0", "0"}));
    picture.setOnePass(true);
    EXPECT_EQ(run(picture, 1), (Seen{"end"}));

    ShowState web;
    web.single(true);
    ASSERT_EQ(web.tick(), Tick::Show);
    EXPECT_EQ(web.shown(), Shown::BackSingle);
    EXPECT_FALSE(web.flgStop);
}

TEST(VantropeShow, TheEndButtonEndsBothSides) {
    ShowState show;
    show.loaded(3, true);
    run(show, 1);
    show.endButton();
    EXPECT_TRUE(show.flgMp3Done);
    EXPECT_EQ(run(show, 1), (Seen{"close"}));
}

}  // namespace
}  // namespace sorvane::vantrope
