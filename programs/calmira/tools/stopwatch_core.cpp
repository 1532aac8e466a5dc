/*
 * Counts stopwatch time. StopwatchCore keeps the last monotonic reading, and each tick turns the
 * gap since that reading into a step. Every lap counter that is not stopped adds the step to its
 * elapsed time, while the time of day is only kept for display. begin must come before the first
 * tick, or the first step runs from a reading of zero.
 */
#include "programs/calmira/tools/stopwatch_core.h"

#include <algorithm>
#include <chrono>

namespace sorvane::calmira {

using platform::DateTime;

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string FormatClock(DateTime value) {
    return platform::FormatDateTime("hh:mm:ss", value);
}

void LapCounter::reset(DateTime timeOfDay) noexcept {
    stopped = false;
    start = platform::TimeOf(timeOfDay);
    elapsed = DateTime{};
}

bool LapCounter::advance(std::int64_t stepMs) noexcept {
    if (stopped) return false;
    elapsed = platform::IncMilliSecond(elapsed, stepMs);
    return true;
}

void StopwatchCore::begin(DateTime timeOfDay, std::int64_t monotonicMs) noexcept {
    current_ = platform::TimeOf(timeOfDay);
    monotonic_ = monotonicMs;
}

std::int64_t StopwatchCore::tick(DateTime timeOfDay, std::int64_t monotonicMs) noexcept {
    current_ = platform::TimeOf(timeOfDay);
    // A reading lower than the previous one gives a step of 0, so elapsed time never goes
    // backwards.
    const std::int64_t step = std::max<std::int64_t>(0, monotonicMs - monotonic_);
    monotonic_ = monotonicMs;
    for (LapCounter& c : counters_)
        c.advance(step);
    return step;
}

WindowSize ClampStopwatchSize(WindowSize size) noexcept {
    if (size.width > 343) size.width = 340;
    if (size.height > 540) size.height = 537;
    return size;
}

}  // namespace sorvane::calmira
