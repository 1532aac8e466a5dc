#include "programs/calmira/tools/stopwatch_core.h"

namespace sorvane::calmira {

using platform::DateTime;

std::int64_t ClockStep(DateTime previous, DateTime current) noexcept {
    std::int64_t step = std::int64_t{current.msOfDay()} - previous.msOfDay();
    if (step < 0) step += DateTime::kMsPerDay;
    return step;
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

void StopwatchCore::begin(DateTime timeOfDay) noexcept {
    current_ = platform::TimeOf(timeOfDay);
    previous_ = current_;
}

std::int64_t StopwatchCore::tick(DateTime timeOfDay) noexcept {
    previous_ = current_;
    current_ = platform::TimeOf(timeOfDay);
    const std::int64_t step = ClockStep(previous_, current_);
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
