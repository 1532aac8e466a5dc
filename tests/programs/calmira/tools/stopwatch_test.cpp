#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "controls/button/pl_button.h"
#include "platform/core/cp932.h"
#include "platform/gui/panel.h"
#include "programs/calmira/tools/ap_stop_watch.h"
#include "programs/calmira/tools/stopwatch_core.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;
using platform::DateTime;
using platform::EncodeDateTime;
using platform::FixedClock;
using platform::ScopedClock;

std::string text(const QLineEdit* edit) {
    return platform::fromQString(edit->text());
}

TEST(StopwatchCore, CountsRunningTimeWhateverTheClockOfTheDayDoes) {
    // (time of day, monotonic ms, elapsed shown by counter 3)
    struct Tick {
        DateTime timeOfDay;
        std::int64_t monotonicMs;
        const char* elapsed;
    } ticks[] = {
        {EncodeDateTime(2026, 1, 2, 0, 0, 10), 20'000, "00:00:20"},   // across midnight
        {EncodeDateTime(2026, 1, 1, 23, 0, 12), 22'000, "00:00:22"},  // the clock set back an hour
        {EncodeDateTime(2026, 1, 2, 5, 0, 0), 23'000, "00:00:23"},    // and forward again
        {EncodeDateTime(2026, 1, 2, 5, 0, 1), 23'000, "00:00:23"},    // no monotonic time, no step
    };
    StopwatchCore core;
    core.begin(EncodeDateTime(2026, 1, 1, 23, 59, 50), 0);
    core.counter(3).reset(EncodeDateTime(2026, 1, 1, 23, 59, 50));
    for (const Tick& t : ticks) {
        core.tick(t.timeOfDay, t.monotonicMs);
        EXPECT_EQ(FormatClock(core.counter(3).elapsed), t.elapsed) << t.monotonicMs;
        EXPECT_EQ(FormatClock(core.current()), FormatClock(t.timeOfDay));
    }
    EXPECT_EQ(FormatClock(core.counter(3).start), "23:59:50");
    // Other counters were never reset and stay at zero.
    EXPECT_EQ(core.counter(1).elapsed, DateTime{});

    // Stopped time is left out.
    core.counter(3).stop();
    core.tick(EncodeDateTime(2026, 1, 2, 5, 1, 1), 83'000);
    core.counter(3).resume();
    core.tick(EncodeDateTime(2026, 1, 2, 5, 1, 6), 88'000);
    EXPECT_EQ(FormatClock(core.counter(3).elapsed), "00:00:28");
}

TEST(StopwatchCore, ElapsedWrapsAfterADay) {
    LapCounter c;
    c.reset(platform::EncodeTime(8, 0, 0));
    EXPECT_TRUE(c.advance(DateTime::kMsPerDay));
    EXPECT_EQ(FormatClock(c.elapsed), "00:00:00");
    c.stop();
    EXPECT_FALSE(c.advance(5000));
}

TEST(StopwatchCore, SizeClamp) {
    struct Case {
        WindowSize in, out;
    } cases[] = {
        {{342, 55}, {342, 55}},   {{343, 540}, {343, 540}}, {{344, 541}, {340, 537}},
        {{800, 100}, {340, 100}}, {{100, 900}, {100, 537}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampStopwatchSize(c.in), c.out);
}

class StopwatchWindow : public ::testing::Test {
protected:
    FixedClock clock_{EncodeDateTime(2026, 12, 14, 23, 59, 50)};
    ScopedClock scoped_{clock_};
};

TEST_F(StopwatchWindow, CountersAndClockLine) {
    int state = 0;
    std::int64_t monotonic = 0;
    const auto advance = [&](std::int64_t ms) {
        clock_.advanceMs(ms);
        monotonic += ms;
    };
    TapStopWatchForm1 form([&state](int s) { state = s; }, [&monotonic] { return monotonic; });
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("ストップウォッチ(Calmira)"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(platform::fromQString(form.lblDate->text()), ansi("2026/12/14 月曜日"));
    EXPECT_EQ(text(form.edtTime), "23:59:50");
    EXPECT_EQ(form.parts(1)->BtnReset->CaptionA()->Caption(), ansi("01 リセット"));
    EXPECT_EQ(form.parts(20)->BtnReset->CaptionA()->Caption(), ansi("20 リセット"));
    EXPECT_EQ(form.parts(20)->geometry(), QRect(0, 19 * 25, 340, 25));
    EXPECT_EQ(text(form.parts(2)->edtElapse), "");

    form.parts(2)->BtnResetClick();
    EXPECT_EQ(text(form.parts(2)->edtStart), "23:59:50");
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:00");
    EXPECT_TRUE(form.parts(2)->BtnStop->isEnabled());
    EXPECT_FALSE(form.parts(2)->BtnStart->isEnabled());

    advance(20'000);
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:20");
    EXPECT_EQ(text(form.edtTime), "00:00:10");
    EXPECT_EQ(platform::fromQString(form.lblDate->text()), ansi("2026/12/15 火曜日"));
    EXPECT_EQ(text(form.parts(1)->edtElapse), "");

    form.parts(2)->BtnStopClick();
    EXPECT_FALSE(form.parts(2)->BtnStop->isEnabled());
    EXPECT_TRUE(form.parts(2)->BtnStart->isEnabled());
    advance(60'000);
    form.Timer1Timer();
    form.parts(2)->BtnStartClick();
    advance(3'000);
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:23");

    // Closing hides and reports state 3; the counter keeps running while hidden.
    form.show();
    EXPECT_EQ(state, 4);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(state, 3);
    advance(2'000);
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:25");
    // The clock of the day set back an hour: the counter goes on by the time that passed.
    clock_.advanceMs(-3'600'000 + 1'000);
    monotonic += 1'000;
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:26");
}

TEST_F(StopwatchWindow, ResizeSnapsBack) {
    TapStopWatchForm1 form;
    form.show();
    form.resize(600, 800);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(340, 537));
    EXPECT_EQ(form.Panel3->geometry(), QRect(0, 537 - 31, 340, 31));
}

}  // namespace
}  // namespace sorvane::calmira
