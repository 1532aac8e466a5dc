/*
 * Builds the timer status grid rows and restarts countdowns from the timer table. Both walk slots
 * 1 up to timerMax, capped at kTimerEntries, so slot 0 is never used. StartCountdowns writes each
 * countdown's firing time and pending flag, which ListTimerStatus then reads to show the time
 * left. RefreshGate spaces out the redraws.
 */
#include "programs/calmira/tools/timer_status.h"

#include <cstdio>

namespace sorvane::calmira {

using platform::DateTime;

namespace {

std::string twoDigitTime(int hour, int minute) {
    char text[16];
    // The % 100 keeps each number to two digits so the text fits the buffer; hour 7 and minute 5
    // give "07:05".
    std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute % 100);
    return text;
}

std::string remainingText(DateTime now, DateTime when) {
    // Whole seconds from now to the firing time, with hours wrapping at 24: 90061 seconds (25 h 1
    // min 1 s) shows as "01:01:01".
    const std::int64_t seconds = platform::MilliSecondsBetween(now, when) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

std::vector<TimerStatusRow> ListTimerStatus(const TimerTable& table, DateTime now, int preMinute) {
    std::vector<TimerStatusRow> rows;
    for (int i = 1; i <= table.timerMax && i <= kTimerEntries; ++i) {
        const TYP_TIMER& entry = table.tblTimer[static_cast<std::size_t>(i)];
        if (entry.same) continue;
        if (entry.timer) {
            // A timer stays listed until preMinute minutes after its firing time: firing at 10:00
            // with preMinute 5, it drops out once now reaches 10:05.
            const DateTime written = platform::IncMilliSecond(entry.time, std::int64_t{preMinute} * 60'000);
            if (!(written > now)) continue;
        }
        // Only the executor clears "pending"; an entry whose time has come shows no time left.
        const bool ahead = entry.pending && entry.time > now;
        rows.push_back({ahead ? remainingText(now, entry.time) : std::string(),
                        twoDigitTime(entry.hour, entry.minute), entry.timer ? "Timer" : "CountD",
                        entry.text});
    }
    return rows;
}

void StartCountdowns(TimerTable& table, DateTime now) {
    for (int i = 1; i <= table.timerMax && i <= kTimerEntries; ++i) {
        TYP_TIMER& entry = table.tblTimer[static_cast<std::size_t>(i)];
        if (entry.timer) continue;
        // A countdown's hour and minute are a length, not a time of day: hour 1 and minute 30 fire
        // 90 minutes after now.
        entry.time = platform::IncMilliSecond(now, (std::int64_t{entry.hour} * 60 + entry.minute) * 60'000);
        entry.pending = true;
    }
}

bool RefreshGate::tick() noexcept {
    ++counter_;
    // Without a request, a draw is followed by four ticks that answer false, and the fifth answers
    // true. The counter starts at 5, so the very first tick draws.
    if (!now_ && counter_ <= 4) return false;
    now_ = false;
    counter_ = 0;
    return true;
}

int ToolFontHeight(int scType) noexcept {
    switch (scType) {
        case 1:
            return 9;
        case 2:
            return 10;
        case 4:
            return 12;
        case 5:
            return 13;
        case 6:
            return 14;
        case 7:
            return 15;
        case 8:
            return 16;
        case 9:
            return 17;
        default:
            // Size class 3 lands here too and gets 11.
            return 11;
    }
}

}  // namespace sorvane::calmira
