#include "platform/timing/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

// The timers count on a manual clock: time moves only when the test advances it.
class ManualTime : public ::testing::Test {
protected:
    ManualTimerClock clock;
    ScopedTimerClock scope{clock};
};

using TimerTest = ManualTime;
using OneShotTimerTest = ManualTime;
using QuietPeriodTimerTest = ManualTime;
using ManualTimerClockTest = ManualTime;

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
    Timer timer;
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_FALSE(timer.isRunning());  // no handler yet

    int fired = 0;
    timer.setInterval(10);
    timer.setOnTimer([&] { ++fired; });
    EXPECT_TRUE(timer.isRunning());
    clock.advance(9);
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    clock.advance(25);
    EXPECT_EQ(fired, 3);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    clock.advance(100);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, IntervalZeroOrLessNeverFiresAndLargeIntervalsAreClamped) {
    for (const long long interval : {0LL, -5LL}) {
        Timer timer;
        int fired = 0;
        timer.setOnTimer([&] { ++fired; });
        timer.setInterval(interval);
        EXPECT_EQ(timer.interval(), 0);
        EXPECT_FALSE(timer.isRunning());
        clock.advance(5000);
        EXPECT_EQ(fired, 0) << interval;
    }
    Timer timer;
    timer.setInterval(1'000'000'000'000LL);  // "1e12" ms from a text box
    EXPECT_EQ(timer.interval(), INT_MAX);
    EXPECT_EQ(timerMilliseconds(1), 1);
    EXPECT_EQ(timerMilliseconds(static_cast<long long>(INT_MAX) + 1), INT_MAX);
}

TEST_F(TimerTest, ChangingTheIntervalRestartsTheCount) {
    Timer timer;
    int fired = 0;
    timer.setInterval(300);
    timer.setOnTimer([&] { ++fired; });
    clock.advance(200);
    timer.setInterval(301);  // a new count of 301 ms starts now
    clock.advance(300);      // 500 ms after the start: the old count would have fired
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, SettingTheSameIntervalOrEnablingAgainKeepsTheCount) {
    Timer timer;
    int fired = 0;
    timer.setInterval(300);
    timer.setOnTimer([&] { ++fired; });
    clock.advance(200);
    timer.setInterval(300);
    timer.setEnabled(true);
    clock.advance(99);
    EXPECT_EQ(fired, 0);
    clock.advance(1);  // 300 ms after the start: a restart would wait until 500
    EXPECT_EQ(fired, 1);
}

TEST_F(OneShotTimerTest, RunsOnceUnlessCancelled) {
    OneShotTimer once;
    int fired = 0;
    once.start(10, [&] { ++fired; });
    EXPECT_TRUE(once.isPending());
    clock.advance(9);
    EXPECT_EQ(fired, 0);
    clock.advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(once.isPending());

    once.start(10, [&] { fired += 10; });
    once.cancel();
    clock.advance(100);
    EXPECT_EQ(fired, 1);

    // A zero delay runs at the next turn; a handler may start the timer again.
    once.start(0, [&] {
        ++fired;
        once.start(5, [&] { fired += 100; });
    });
    clock.advance(0);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(once.isPending());
    clock.advance(5);
    EXPECT_EQ(fired, 102);
}

TEST_F(QuietPeriodTimerTest, FiresOnceAQuietPeriodAfterTheLastPokeOfABurst) {
    int fired = 0;
    QuietPeriodTimer quiet(60, [&] { ++fired; });
    EXPECT_EQ(quiet.quietPeriod(), 60);
    for (int i = 0; i < 8; ++i) {  // a poke every 20 ms
        quiet.poke();
        clock.advance(20);
    }
    EXPECT_EQ(fired, 0);
    clock.advance(39);  // 59 ms after the last poke
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    clock.advance(1000);
    EXPECT_EQ(fired, 1);

    quiet.setQuietPeriod(5);
    quiet.poke();
    quiet.cancel();
    EXPECT_FALSE(quiet.isPending());
    clock.advance(100);
    EXPECT_EQ(fired, 1);
}

TEST_F(QuietPeriodTimerTest, AStreamOfPokesThatNeverPausesIsStillReported) {
    constexpr int kQuiet = 20;
    std::vector<std::int64_t> reports;
    QuietPeriodTimer quiet(kQuiet, [&] { reports.push_back(clock.nowMs()); });
    for (int t = 0; t < 400; t += 5) {  // a poke every 5 ms, never a 20 ms pause
        quiet.poke();
        clock.advance(5);
    }
    ASSERT_GE(reports.size(), 3u);
    // Not before four periods from the first poke of a stream, and at the latest one period later.
    EXPECT_GE(reports[0], QuietPeriodTimer::kLongestWaitInQuietPeriods * kQuiet);
    EXPECT_LE(reports[0], (QuietPeriodTimer::kLongestWaitInQuietPeriods + 1) * kQuiet);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i] - reports[i - 1], (QuietPeriodTimer::kLongestWaitInQuietPeriods + 1) * kQuiet)
            << i;
}

TEST_F(ManualTimerClockTest, CountsRunOutInTheOrderTheyFallDue) {
    std::string order;
    OneShotTimer late, early, same;
    late.start(30, [&] { order += "late "; });
    early.start(10, [&] {
        order += "early ";
        EXPECT_EQ(clock.nowMs(), 10);
    });
    same.start(30, [&] { order += "same "; });  // due with `late`, started after it
    auto gone = std::make_unique<OneShotTimer>();
    gone->start(20, [&] { order += "gone "; });
    gone.reset();  // a destroyed timer never fires
    EXPECT_EQ(clock.activeCounts(), 3);
    clock.advance(100);
    EXPECT_EQ(order, "early late same ");
    EXPECT_EQ(clock.nowMs(), 100);
    EXPECT_EQ(clock.activeCounts(), 0);
}

// The event loop's clock: each kind of timer runs out (the test waits for that alone).
TEST(EventLoopClock, TimersRunOutOnTheEventLoop) {
    int ticks = 0;
    int once = 0;
    int quietReports = 0;
    Timer timer;
    timer.setInterval(5);
    timer.setOnTimer([&] { ++ticks; });
    OneShotTimer oneShot;
    oneShot.start(5, [&] { ++once; });
    QuietPeriodTimer quiet(5, [&] { ++quietReports; });
    quiet.poke();
    ASSERT_TRUE(sorvane::testing::waitUntil([&] { return ticks >= 2 && once > 0 && quietReports > 0; },
                                            "two ticks, the one shot and the quiet period"));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(quietReports, 1);
}

}  // namespace
}  // namespace sorvane::platform
