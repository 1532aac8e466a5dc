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

TEST(StopwatchCore, ClockStepAddsADayAcrossMidnight) {
    struct Case {
        DateTime previous, current;
        std::int64_t step;
    } cases[] = {
        {platform::EncodeTime(10, 0, 0), platform::EncodeTime(10, 0, 1), 1000},
        {platform::EncodeTime(23, 59, 59), platform::EncodeTime(0, 0, 0), 1000},
        {platform::EncodeTime(23, 59, 50), platform::EncodeTime(0, 0, 10), 20000},
        {platform::EncodeTime(12, 0, 0), platform::EncodeTime(12, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockStep(c.previous, c.current), c.step);
}

TEST(StopwatchCore, CounterRunsOverMidnightAndLeavesOutStoppedTime) {
    StopwatchCore core;
    core.begin(EncodeDateTime(2026, 1, 1, 23, 59, 50));
    core.counter(3).reset(EncodeDateTime(2026, 1, 1, 23, 59, 50));
    core.tick(EncodeDateTime(2026, 1, 2, 0, 0, 10));
    EXPECT_EQ(FormatClock(core.counter(3).elapsed), "00:00:20");
    EXPECT_EQ(FormatClock(core.counter(3).start), "23:59:50");
    // Other counters were never reset and stay at zero.
    EXPECT_EQ(core.counter(1).elapsed, DateTime{});

    core.counter(3).stop();
    core.tick(EncodeDateTime(2026, 1, 2, 0, 1, 10));
    core.counter(3).resume();
    core.tick(EncodeDateTime(2026, 1, 2, 0, 1, 15));
    EXPECT_EQ(FormatClock(core.counter(3).elapsed), "00:00:25");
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
    TapStopWatchForm1 form([&state](int s) { state = s; });
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("ストップウォッチ(Calmira)"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(platform::fromQString(form.lblDate->text()), ansi("2026/12/14 月曜日"));
    EXPECT_EQ(text(form.edtTime), "23:59:50");
    EXPECT_EQ(form.parts(1)->BtnReset->CaptionA()->Caption(), ansi("01 リセット"));
    EXPECT_EQ(form.parts(20)->BtnReset->CaptionA()->Caption(), ansi("20 リセット"));
    EXPECT_EQ(form.parts(20)->geometry(), QRect(0, 19 * 25, 347, 25));
    EXPECT_EQ(text(form.parts(2)->edtElapse), "");

    form.parts(2)->BtnResetClick();
    EXPECT_EQ(text(form.parts(2)->edtStart), "23:59:50");
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:00");
    EXPECT_TRUE(form.parts(2)->BtnStop->isEnabled());
    EXPECT_FALSE(form.parts(2)->BtnStart->isEnabled());

    clock_.set(EncodeDateTime(2026, 12, 15, 0, 0, 10));
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:20");
    EXPECT_EQ(text(form.edtTime), "00:00:10");
    EXPECT_EQ(platform::fromQString(form.lblDate->text()), ansi("2026/12/15 火曜日"));
    EXPECT_EQ(text(form.parts(1)->edtElapse), "");

    form.parts(2)->BtnStopClick();
    EXPECT_FALSE(form.parts(2)->BtnStop->isEnabled());
    EXPECT_TRUE(form.parts(2)->BtnStart->isEnabled());
    clock_.advanceMs(60'000);
    form.Timer1Timer();
    form.parts(2)->BtnStartClick();
    clock_.advanceMs(3'000);
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:23");

    // Closing hides and reports state 3; the counter keeps running while hidden.
    form.show();
    EXPECT_EQ(state, 4);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(state, 3);
    clock_.advanceMs(2'000);
    form.Timer1Timer();
    EXPECT_EQ(text(form.parts(2)->edtElapse), "00:00:25");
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
