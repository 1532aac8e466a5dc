#pragma once
// Timers with the class library's rules, on Qt's event loop (a QCoreApplication must run on the
// thread that makes them). Handlers run on that thread; an exception thrown by one reaches the
// application object's handler like that of any other event.
//
// Every timer counts on a TimerClock: the event loop's, unless a test put a ManualTimerClock in
// place with ScopedTimerClock before making the timer. On a manual clock time stands still until
// the test moves it on, so "not yet" and "now" are exact, whatever the machine's load.

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace sorvane::platform {

// One count of a timer: it runs out `milliseconds` after start() and then calls its handler once
// (a repeating count starts again by itself).
class TimerCount {
public:
    virtual ~TimerCount() = default;
    // Starts the count afresh (a running count is dropped).
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class TimerClock {
public:
    virtual ~TimerClock() = default;
    // A count that calls `onTimeout` each time it runs out; `repeating` counts go on until stopped.
    virtual std::unique_ptr<TimerCount> makeCount(bool repeating, std::function<void()> onTimeout) = 0;
    // Milliseconds on a monotonic scale (only differences mean anything).
    virtual std::int64_t nowMs() const = 0;
};

// The clock new timers of this thread count on.
TimerClock& timerClock();

// A clock that moves only when told: advance() runs out every count due on the way, in the order
// they fall due (those due at the same moment in the order they were started), with nowMs() at
// each one's moment. Handlers may start and stop counts, their own included. The clock must
// outlive the timers made on it.
class ManualTimerClock final : public TimerClock {
public:
    ManualTimerClock() = default;
    ManualTimerClock(const ManualTimerClock&) = delete;
    ManualTimerClock& operator=(const ManualTimerClock&) = delete;

    std::unique_ptr<TimerCount> makeCount(bool repeating, std::function<void()> onTimeout) override;
    std::int64_t nowMs() const override { return now_; }

    void advance(std::int64_t milliseconds);
    // Counts that are running.
    int activeCounts() const;

private:
    class Count;
    friend class Count;

    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::map<std::uint64_t, Count*> counts_;  // by id
    std::uint64_t nextId_ = 0;
};

// Puts `clock` in place for new timers for its lifetime, then restores the one before. Timers
// keep the clock they were made with.
class ScopedTimerClock final {
public:
    explicit ScopedTimerClock(TimerClock& clock) noexcept;
    ~ScopedTimerClock();
    ScopedTimerClock(const ScopedTimerClock&) = delete;
    ScopedTimerClock& operator=(const ScopedTimerClock&) = delete;

private:
    TimerClock* previous_;
};

// A repeating timer. It runs while it is enabled, its interval is above 0 and it has a handler.
// - interval() in milliseconds; 0 (or less) means it never fires; anything above INT_MAX is
//   taken as INT_MAX. Defaults as the class library's: enabled, 1000 ms.
// - Changing the interval, switching the timer on, or setting a handler restarts the count.
//   Setting the interval it already has, or enabling an enabled timer, changes nothing.
class Timer final {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    long long interval() const noexcept { return interval_; }
    void setInterval(long long milliseconds);
    bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool enabled);
    void setOnTimer(std::function<void()> handler);
    // True when the timer is counting (enabled, interval above 0, a handler set).
    bool isRunning() const noexcept;

private:
    void update();

    long long interval_ = 1000;
    bool enabled_ = true;
    std::function<void()> onTimer_;
    std::unique_ptr<TimerCount> count_;
};

// Runs a handler once after a delay. start() while pending starts the wait again with the new
// handler; cancel() or destruction drops a pending run.
class OneShotTimer final {
public:
    OneShotTimer();
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // A delay of 0 or less runs the handler on the next pass of the event loop.
    void start(long long milliseconds, std::function<void()> handler);
    void cancel();
    bool isPending() const noexcept;

private:
    std::function<void()> handler_;
    std::unique_ptr<TimerCount> count_;
};

// Fires once when a quiet period has passed since the last poke(): each poke() starts the period
// again (a burst of change notices gives one run after the burst). The length is given by the
// owner (folder watchers use 1000 to 2000 ms; tests pass a few milliseconds).
// A stream of pokes that never pauses is still reported: a poke no longer restarts the period
// once the first pending poke is kLongestWaitInQuietPeriods periods old, so a folder written to
// every second still shows its changes.
class QuietPeriodTimer final {
public:
    static constexpr long long kLongestWaitInQuietPeriods = 4;

    explicit QuietPeriodTimer(long long quietMilliseconds, std::function<void()> onQuiet = {});
    ~QuietPeriodTimer();
    QuietPeriodTimer(const QuietPeriodTimer&) = delete;
    QuietPeriodTimer& operator=(const QuietPeriodTimer&) = delete;

    long long quietPeriod() const noexcept { return quiet_; }
    // Takes effect at the next poke().
    void setQuietPeriod(long long milliseconds);
    void setOnQuiet(std::function<void()> handler);

    void poke();
    void cancel();
    bool isPending() const noexcept;

private:
    TimerClock& clock_;
    long long quiet_ = 0;
    std::function<void()> onQuiet_;
    std::unique_ptr<TimerCount> count_;
    std::int64_t pendingSince_ = 0;
};

// A millisecond count as QTimer takes it: [1, INT_MAX] for a positive count, 0 otherwise.
int timerMilliseconds(long long milliseconds) noexcept;

}  // namespace sorvane::platform
