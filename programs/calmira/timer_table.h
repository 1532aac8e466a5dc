#pragma once
// The day's timer table: entries read from the all-days file (TIMER and COUNTDOWN sections) and
// from the weekday file (TIMER section), the memo line and the day picture those files name.
// Display-free: the calendar window and the fuzz target drive it directly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // An entry is pending (still to fire) when its time is not before this moment: `now` for every
    // load but the one of the day change, which counts from the day-change moment so that entries
    // due right at the change still fire.
    platform::DateTime pendingFrom;
    lib::TZuParts* trace = nullptr;
};

// A line whose hour or minute does not read as a number: skipped and reported.
struct BadTimerLine {
    int line = 0;  // from 1
    std::string text;
    bool operator==(const BadTimerLine&) const = default;
};

// D + "/" + name for the diary folder D (one delimiter between them however D ends).
std::string DiaryPath(std::string_view dir, std::string_view name);

// The file names, with folder D, head H and extension E (given without the dot).
std::string AllDaysFileName(std::string_view dir, std::string_view head, std::string_view ext);
std::string WeekdayFileName(std::string_view dir, std::string_view head, std::string_view ext, int weekday);

// Appends the entries of section `name` ("TIMER" or "COUNTDOWN") of the file text `bytes` to the
// table, and takes the memo line and picture path while a TIMER section is read. A line of the
// section whose hour or minute does not read as an integer is skipped and returned; the rest loads.
std::vector<BadTimerLine> ParseTimerSection(std::string_view bytes, std::string_view name,
                                            const TimerLoadContext& context, TimerTable& table);

// The report of one load's skipped lines, each with its file and line number (at most ten listed;
// line 0 stands for the whole file, its text for the reason).
struct BadTimerFile {
    std::string file;
    std::vector<BadTimerLine> lines;
};
std::string BadTimerLinesMessage(const std::vector<BadTimerFile>& files);

// The weekday (1..7) whose file is loaded at `now`: before the change hour the day that began
// yesterday is still the current one.
int TimerWeekday(platform::DateTime now, int dayChangeHour);

// How late a clock tick may come and still be the clock's next tick: one later than this comes
// after a sleep of the computer or a clock set forward.
inline constexpr std::int64_t kLateTickMs = 2 * 60'000;

// Whether a tick at `now` comes more than kLateTickMs after the moment `previous` (the tick before
// it, or the change moment of the day).
bool IsLateTick(platform::DateTime previous, platform::DateTime now) noexcept;

// The moment from which the reload at a day change counts its entries due. Within kLateTickMs of
// the change moment of `now`'s date: that moment less `preMinute` minutes, so that an entry
// written at the change moment (due `preMinute` before it, while the old day still ran) fires at
// once. Later (the computer slept across the change, the clock was set forward) `now`, as at a
// start at that moment: an entry whose time has passed does not fire.
platform::DateTime DayChangeDueFrom(platform::DateTime now, int dayChangeHour, int preMinute);

}  // namespace sorvane::calmira
