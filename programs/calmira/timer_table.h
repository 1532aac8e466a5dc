#pragma once
// The day's timer table: entries read from the all-days file (TIMER and COUNTDOWN sections) and
// from the weekday file (TIMER section), the memo line and the day picture those files name.
// Display-free: the calendar window and the fuzz target drive it directly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace sorvane::lib {
class TZuParts;
}

namespace sorvane::calmira {

inline constexpr int kTimerEntries = 200;
inline constexpr int kKindMessage = 1;
inline constexpr int kKindProgram = 2;

struct TYP_TIMER {
    std::int32_t index = 0;
    bool timer = false;    // read from a TIMER section (false: COUNTDOWN)
    bool same = false;     // the line was "SA:ME"
    bool pending = false;  // not yet fired
    std::int32_t kind = kKindMessage;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    platform::DateTime time;  // the moment it fires; day 0 for a countdown not started
    std::string text;         // the message or the program line, as written
};

struct TimerTable {
    std::array<TYP_TIMER, kTimerEntries + 1> tblTimer{};  // entries 1..timerMax
    int timerMax = 0;
    std::string memoLine;     // from "[MESSAGE]"
    std::string picturePath;  // from "[IMAGE]"
};

// The moment and the day-change settings a load works with.
struct TimerLoadContext {
    platform::DateTime now;
    int dayChangeHour = 0;  // DayEndHour - 24
    int dayEndHour = 24;
    bool dayEndPending = false;
    int preMinute = 1;
    lib::TZuParts* trace = nullptr;
};

// The file names, with folder D, head H and extension E (given without the dot).
std::string AllDaysFileName(std::string_view dir, std::string_view head, std::string_view ext);
std::string WeekdayFileName(std::string_view dir, std::string_view head, std::string_view ext, int weekday);

// Appends the entries of section `name` ("TIMER" or "COUNTDOWN") of the file text `bytes` to the
// table, and takes the memo line and picture path while a TIMER section is read. A time whose hour
// or minute does not read as an integer throws platform::ConversionError and adds none of this
// text's entries (the memo line and picture are left as they were too).
void ParseTimerSection(std::string_view bytes, std::string_view name, const TimerLoadContext& context,
                       TimerTable& table);

// The weekday (1..7) whose file is loaded at `now`: before the change hour the day that began
// yesterday is still the current one.
int TimerWeekday(platform::DateTime now, int dayChangeHour);

}  // namespace sorvane::calmira
