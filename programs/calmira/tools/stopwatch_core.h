#pragma once
// The stopwatch's counting, apart from its window: twenty lap counters that add the time between
// two readings of a monotonic clock while they run (setting the clock of the day back or forth
// changes nothing), and the window's size limits.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/datetime.h"

namespace sorvane::calmira {

inline constexpr int kLapCounters = 20;

// Milliseconds of a clock that only runs forward (the system's steady clock unless a test gives
// its own).
using MonotonicClock = std::function<std::int64_t()>;
std::int64_t SteadyMilliseconds();

// "hh:mm:ss" of a time value; elapsed times wrap after 24 hours.
std::string FormatClock(platform::DateTime value);

// One lap counter: the time run so far, the time of day of the last reset, and whether it runs.
struct LapCounter {
    platform::DateTime elapsed;
    platform::DateTime start;
    bool stopped = true;

    // Starts from zero at the given time of day.
    void reset(platform::DateTime timeOfDay) noexcept;
    void stop() noexcept { stopped = true; }
    void resume() noexcept { stopped = false; }
    // Adds a clock step while running; true when the counter ran.
    bool advance(std::int64_t stepMs) noexcept;
};

// The counters, the time of day shown and the monotonic readings of the window's one-second timer.
class StopwatchCore final {
public:
    // Takes the first reading.
    void begin(platform::DateTime timeOfDay, std::int64_t monotonicMs) noexcept;
    // A timer tick: every running counter gains the monotonic time since the previous reading.
    // Returns the step.
    std::int64_t tick(platform::DateTime timeOfDay, std::int64_t monotonicMs) noexcept;

    LapCounter& counter(int k) { return counters_.at(static_cast<std::size_t>(k - 1)); }  // k = 1..20
    const LapCounter& counter(int k) const { return counters_.at(static_cast<std::size_t>(k - 1)); }
    platform::DateTime current() const noexcept { return current_; }

private:
    std::array<LapCounter, kLapCounters> counters_{};
    platform::DateTime current_;
    std::int64_t monotonic_ = 0;
};

// The largest outer size the window keeps: wider than 343 becomes 340, taller than 540 becomes 537.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize ClampStopwatchSize(WindowSize size) noexcept;

}  // namespace sorvane::calmira
