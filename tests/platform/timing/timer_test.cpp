#include "platform/timing/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <climits>
#include <functional>

namespace sorvane::platform {
namespace {

// Runs the event loop until `done` holds or `limitMs` has passed; returns the time taken.
qint64 spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.elapsed();
}

void spinFor(int ms) {
    spinUntil([] { return false; }, ms);
}

TEST(Timer, FiresEveryIntervalWhileEnabled) {
    Timer timer;
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_FALSE(timer.isRunning());  // no handler yet

    int fired = 0;
    timer.setInterval(10);
    timer.setOnTimer([&] { ++fired; });
    EXPECT_TRUE(timer.isRunning());
    spinUntil([&] { return fired >= 3; }, 900);
    EXPECT_GE(fired, 3);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    const int stopped = fired;
    spinFor(40);
    EXPECT_EQ(fired, stopped);
}

TEST(Timer, IntervalZeroOrLessNeverFiresAndLargeIntervalsAreClamped) {
    for (const long long interval : {0LL, -5LL}) {
        Timer timer;
        int fired = 0;
        timer.setOnTimer([&] { ++fired; });
        timer.setInterval(interval);
        EXPECT_EQ(timer.interval(), 0);
        EXPECT_FALSE(timer.isRunning());
        spinFor(30);
        EXPECT_EQ(fired, 0) << interval;
    }
    Timer timer;
    timer.setInterval(1'000'000'000'000LL);  // "1e12" ms from a text box
    EXPECT_EQ(timer.interval(), INT_MAX);
    EXPECT_EQ(timerMilliseconds(1), 1);
    EXPECT_EQ(timerMilliseconds(static_cast<long long>(INT_MAX) + 1), INT_MAX);
}

TEST(Timer, ChangingTheIntervalRestartsTheCount) {
    Timer timer;
    int fired = 0;
    timer.setInterval(300);
    timer.setOnTimer([&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    spinFor(200);
    timer.setInterval(301);  // a new count of 301 ms starts now
    spinFor(200);            // 400 ms after the start: the old count would have fired
    EXPECT_EQ(fired, 0);
    spinUntil([&] { return fired > 0; }, 400);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(clock.elapsed(), 470);  // 200 + 301 less a coarse timer's 5 %
}

TEST(Timer, SettingTheSameIntervalOrEnablingAgainKeepsTheCount) {
    Timer timer;
    int fired = 0;
    timer.setInterval(300);
    timer.setOnTimer([&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    spinFor(200);
    timer.setInterval(300);
    timer.setEnabled(true);
    spinUntil([&] { return fired > 0; }, 400);
    EXPECT_EQ(fired, 1);
    EXPECT_LT(clock.elapsed(), 450);  // a restart would fire at 500 ms
}

TEST(OneShotTimer, RunsOnceUnlessCancelled) {
    OneShotTimer once;
    int fired = 0;
    once.start(10, [&] { ++fired; });
    EXPECT_TRUE(once.isPending());
    spinUntil([&] { return fired > 0; }, 500);
    spinFor(40);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(once.isPending());

    once.start(10, [&] { fired += 10; });
    once.cancel();
    spinFor(40);
    EXPECT_EQ(fired, 1);

    // A zero delay runs on the next pass of the loop; a handler may start the timer again.
    once.start(0, [&] {
        ++fired;
        once.start(5, [&] { fired += 100; });
    });
    spinUntil([&] { return fired >= 102; }, 500);
    EXPECT_EQ(fired, 102);
}

TEST(QuietPeriodTimer, FiresOnceAfterABurstOfPokes) {
    int fired = 0;
    QuietPeriodTimer quiet(60, [&] { ++fired; });
    EXPECT_EQ(quiet.quietPeriod(), 60);
    QElapsedTimer sinceLastPoke;
    for (int i = 0; i < 8; ++i) {  // a poke every 20 ms for 160 ms
        quiet.poke();
        sinceLastPoke.start();
        spinFor(20);
    }
    EXPECT_EQ(fired, 0);
    spinUntil([&] { return fired > 0; }, 500);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(sinceLastPoke.elapsed(), 55);  // Qt's coarse timers may run up to 5 % early
    spinFor(80);
    EXPECT_EQ(fired, 1);

    quiet.setQuietPeriod(5);
    quiet.poke();
    quiet.cancel();
    EXPECT_FALSE(quiet.isPending());
    spinFor(30);
    EXPECT_EQ(fired, 1);
}

TEST(QuietPeriodTimer, AStreamOfPokesThatNeverPausesIsStillReported) {
    int fired = 0;
    QElapsedTimer firstReport;
    QuietPeriodTimer quiet(20, [&] {
        if (fired++ == 0) firstReport.start();
    });
    QElapsedTimer stream;
    stream.start();
    qint64 reportedAfter = -1;
    while (stream.elapsed() < 400) {  // a poke every 5 ms, never a 20 ms pause
        quiet.poke();
        spinFor(5);
        if (fired > 0 && reportedAfter < 0) reportedAfter = stream.elapsed();
    }
    ASSERT_GE(fired, 2);
    // At the latest four periods after the first poke, plus the period then running (and slack
    // for a loaded machine).
    EXPECT_LE(reportedAfter, 5 * 20 + 60);
}

}  // namespace
}  // namespace sorvane::platform
