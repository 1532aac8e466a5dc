#pragma once
// What the timer status window lists: the entries of the day's timer table still to come with the
// time left for each, the refresh rhythm of the window, and the start of all countdowns.

#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "programs/calmira/timer_table.h"

namespace sorvane::calmira {

// One grid row: remaining time ("hh:mm:ss", empty when the entry will not fire), "hh:mm" of the
// entry, "Timer" or "CountD", and the entry's text.
struct TimerStatusRow {
    std::string remaining;
    std::string time;
    std::string kind;
    std::string text;
    bool operator==(const TimerStatusRow&) const = default;
};

// The rows at `now`. "SA:ME" entries are left out; a TIMER entry is listed while its written
// time (firing time + `preMinute`) is later than now; a COUNTDOWN entry is always listed. The time
// left shows for an entry still pending whose time lies ahead. The table is only read: whether an
// entry has fired is the executor's to say.
std::vector<TimerStatusRow> ListTimerStatus(const TimerTable& table, platform::DateTime now, int preMinute);

// "カウントD開始": every countdown fires hour:minute from now, whether it fired before or not.
void StartCountdowns(TimerTable& table, platform::DateTime now);

// The window redraws on every fifth clock tick, and at once when asked (the file check command).
class RefreshGate final {
public:
    // A tick; true when the grid is to be drawn now.
    bool tick() noexcept;
    // The next tick draws.
    void requestNow() noexcept { now_ = true; }
    // The next tick draws (a window being built).
    void prime() noexcept { counter_ = 5; }

private:
    int counter_ = 5;
    bool now_ = false;
};

// Pixel height of the window font by the size class: 1 9, 2 10, 4 12, 5 13, 6 14, 7 15, 8 16,
// 9 17, any other 11.
int ToolFontHeight(int scType) noexcept;

}  // namespace sorvane::calmira
