#pragma once
// The stopwatch's counting, apart from its window: twenty lap counters that add the difference
// between two readings of the time of day while they run, and the window's size limits.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

namespace sorvane::calmira {

inline constexpr int kLapCounters = 20;

// Milliseconds from the time of day `previous` to `current`, one day added when the clock passed
// midnight in between (the difference came out negative).
std::int64_t ClockStep(platform::DateTime previous, platform::DateTime current) noexcept;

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

// The counters and the two clock readings of the window's one-second timer.
class StopwatchCore final {
public:
    // Takes the first reading.
    void begin(platform::DateTime timeOfDay) noexcept;
    // A timer tick: the new reading; every running counter gains the step from the previous one.
    // Returns the step.
    std::int64_t tick(platform::DateTime timeOfDay) noexcept;

    LapCounter& counter(int k) { return counters_.at(static_cast<std::size_t>(k - 1)); }  // k = 1..20
    const LapCounter& counter(int k) const { return counters_.at(static_cast<std::size_t>(k - 1)); }
    platform::DateTime current() const noexcept { return current_; }

private:
    std::array<LapCounter, kLapCounters> counters_{};
    platform::DateTime previous_;
    platform::DateTime current_;
};

// The largest outer size the window keeps: wider than 343 becomes 340, taller than 540 becomes 537.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize ClampStopwatchSize(WindowSize size) noexcept;

}  // namespace sorvane::calmira
