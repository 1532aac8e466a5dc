#pragma once
// The clock the system stamps files with, and the comparison of its times. The clock moves by
// ticks: a file changed twice within one tick keeps its time stamp.

#include <ctime>

namespace sorvane::platform {

inline bool sameTime(const timespec& a, const timespec& b) noexcept {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline bool earlier(const timespec& a, const timespec& b) noexcept {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

inline constexpr clockid_t kFileClock = CLOCK_REALTIME_COARSE;

// Now, by the file clock (a failure of the clock reads as its start, earlier than any stamp).
inline timespec fileClockNow() noexcept {
    timespec now{};
    ::clock_gettime(kFileClock, &now);
    return now;
}

}  // namespace sorvane::platform
