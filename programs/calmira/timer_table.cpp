/*
 * Loads timer entries from diary text into a TimerTable, and computes the file names, weekday and
 * due times around it. ParseTimerSection scans for a "[NAME BEGIN]" head, reads "hh:mm" lines
 * until the next head of that name, and appends accepted entries after those already in the table.
 * Several files or sections can therefore fill one table in turn. BadTimerLinesMessage then joins
 * the unreadable lines those calls returned into one report.
 */
#include "programs/calmira/timer_table.h"

#include <vector>

#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"

namespace sorvane::calmira {

using platform::Copy;
using platform::IntToStr;
using platform::Length;
using platform::UpperCase;

std::string DiaryPath(std::string_view dir, std::string_view name) {
    return platform::IncludeTrailingPathDelimiter(dir) + std::string(name);
}

std::string AllDaysFileName(std::string_view dir, std::string_view head, std::string_view ext) {
    return DiaryPath(dir, std::string(head) + "00000." + std::string(ext));
}

// Head "d", extension "txt" and weekday 3 give "d00003.txt" in `dir`; the all-days file is
// "d00000.txt".
std::string WeekdayFileName(std::string_view dir, std::string_view head, std::string_view ext, int weekday) {
    return DiaryPath(dir, std::string(head) + "0000" + IntToStr(weekday) + "." + std::string(ext));
}

// Before the change hour the day still counts as the previous weekday, and 1 wraps to 7. For
// example, 02:00 on weekday 2 with change hour 4 gives 1.
int TimerWeekday(platform::DateTime now, int dayChangeHour) {
    int weekday = platform::DayOfWeek(now);
    if (platform::HourOf(now) < dayChangeHour) {
        weekday = weekday == 1 ? 7 : weekday - 1;
    }
    return weekday;
}

bool IsLateTick(platform::DateTime previous, platform::DateTime now) noexcept {
    return now.totalMs() - previous.totalMs() > kLateTickMs;
}

// With change hour 4 and preMinute 1, the change is due at 03:59 of today's date. Once now is more
// than kLateTickMs past 04:00, it is due at once.
platform::DateTime DayChangeDueFrom(platform::DateTime now, int dayChangeHour, int preMinute) {
    const platform::DateTime change =
        platform::IncMilliSecond(platform::DateOf(now), std::int64_t{dayChangeHour} * 3'600'000);
    if (IsLateTick(change, now)) return now;
    return platform::IncMilliSecond(change, -std::int64_t{preMinute} * 60'000);
}

namespace {

constexpr int kNotANumber = -1'000'000;

bool StartsWith(std::string_view line, std::string_view head) {
    return line.size() >= head.size() && line.substr(0, head.size()) == head;
}

}  // namespace

std::vector<BadTimerLine> ParseTimerSection(std::string_view bytes, std::string_view name,
                                            const TimerLoadContext& context, TimerTable& table) {
    const std::string upperName = UpperCase(name);
    const bool isTimer = upperName == "TIMER";
    const std::string sectionHead = "[" + upperName;
    const std::string beginHead = sectionHead + " BEGIN]";
    const platform::DateTime today = platform::DateOf(context.now);
    const int currentHour = platform::HourOf(context.now);
    // With dayEndHour 28 and change hour 4, a load at 02:00 accepts only hours 24..27, while a
    // load at 10:00 accepts 4..27.
    const int lowestHour = currentHour < context.dayChangeHour ? 24 : context.dayChangeHour;
    const std::int64_t preMs = static_cast<std::int64_t>(context.preMinute) * 60'000;

    // A default pendingFrom means entries count as pending from `now`.
    const platform::DateTime pendingFrom =
        context.pendingFrom == platform::DateTime{} ? context.now : context.pendingFrom;
    std::vector<BadTimerLine> bad;
    std::vector<TYP_TIMER> added;
    std::string memoLine = table.memoLine;
    std::string picturePath = table.picturePath;
    // The entry before the next one (whatever file or section it came from).
    bool hasPrevious = table.timerMax > 0;
    TYP_TIMER previous = hasPrevious ? table.tblTimer[table.timerMax] : TYP_TIMER{};
    bool inSection = false;

    int lineNumber = 0;
    for (const std::string& line : platform::splitLines(bytes)) {
        ++lineNumber;
        const int length = Length(line);
        if (length < 6) {
            continue;
        }
        const std::string upper = UpperCase(line);
        // These lines count anywhere in the text, inside the section or not, and the last one
        // wins. "[MESSAGE] " matches in any case and "[IMAGE] " only in upper case; the Copy calls
        // skip those 10 and 8 characters.
        if (isTimer && length > 10) {
            if (StartsWith(upper, "[MESSAGE]")) {
                memoLine = Copy(line, 11, length);
            } else if (StartsWith(line, "[IMAGE]")) {
                picturePath = Copy(line, 9, length);
            }
        }
        if (!inSection) {
            // Only a head longer than 12 characters that starts with "[NAME BEGIN]" opens the
            // section. A shorter "[NAME..." head, such as "[TIMER END]", ends the scan before any
            // section is found.
            if (length > 12 && StartsWith(upper, beginHead)) {
                inSection = true;
            } else if (length <= 12 && StartsWith(upper, sectionHead)) {
                break;
            }
            continue;
        }
        if (StartsWith(upper, sectionHead)) {
            break;
        }
        // Entry lines look like "07:30M wake up": the kind letter is the sixth character and the
        // text starts at the eighth. Other lines are skipped.
        if (line[2] != ':') {
            continue;
        }
        // The capacity counts both the entries already in the table and the ones collected here;
        // reaching it ends the scan.
        if (table.timerMax + static_cast<int>(added.size()) >= kTimerEntries) {
            break;
        }
        const char kindLetter = upper[5];
        if (kindLetter == 'N') {
            continue;
        }
        TYP_TIMER entry;
        // "SA:ME" passes the colon test above and copies the previous entry's hour, minute and
        // time.
        if (StartsWith(upper, "SA:ME")) {
            // With no entry before it there is no time to copy: the line is left out.
            if (!hasPrevious) {
                continue;
            }
            entry.hour = previous.hour;
            entry.minute = previous.minute;
            entry.time = previous.time;
            entry.same = true;
        } else {
            const int hour = platform::StrToIntDef(Copy(line, 1, 2), kNotANumber);
            const int minute = platform::StrToIntDef(Copy(line, 4, 2), kNotANumber);
            // Only an unparsable hour or minute is reported as a bad line. An out-of-range value
            // is dropped silently further down.
            if (hour == kNotANumber || minute == kNotANumber) {
                bad.push_back({lineNumber, line});
                if (context.trace != nullptr)
                    context.trace->Track("P13:line[" + IntToStr(lineNumber) + "],sParam[" + line + "]");
                continue;
            }
            // Non-timer sections accept only hours below 12 and give their entries no time.
            if (isTimer) {
                if (hour < lowestHour || hour >= context.dayEndHour) {
                    continue;
                }
            } else if (hour >= 12) {
                continue;
            }
            if (hour < 0 || minute < 0 || minute > 59) {
                continue;
            }
            entry.hour = static_cast<std::uint16_t>(hour);
            entry.minute = static_cast<std::uint16_t>(minute);
            if (isTimer) {
                platform::DateTime day = today;
                // While the day that began yesterday is still pending, hours of 24 and above
                // belong to yesterday's date, so 25:30 falls at 01:30 today. The stored time is
                // preMinute earlier, so 07:30 with preMinute 1 is stored as 07:29.
                if (hour >= 24 && context.dayEndPending) {
                    day = platform::IncDay(today, -1);
                }
                entry.time = platform::DateTime::fromDays(
                    day.days(), (static_cast<std::int64_t>(hour) * 60 + minute) * 60'000 - preMs);
            }
        }
        // The 1-based slot the entry will take in tblTimer.
        const int count = table.timerMax + static_cast<int>(added.size()) + 1;
        if (context.trace != nullptr) {
            context.trace->Track("P12:j[" + IntToStr(count) + "],sParam[" + line + "]");
        }
        entry.index = count;
        entry.timer = isTimer;
        entry.kind = kindLetter == 'P' ? kKindProgram : kKindMessage;
        // An entry whose time is already before pendingFrom is loaded but will not fire.
        entry.pending = entry.time >= pendingFrom;
        entry.text = Copy(line, 8, length);
        previous = entry;
        hasPrevious = true;
        added.push_back(std::move(entry));
    }

    // Entries are written only after the scan, so those collected before a capacity break are
    // kept.
    for (TYP_TIMER& entry : added) {
        table.tblTimer[++table.timerMax] = std::move(entry);
    }
    table.memoLine = std::move(memoLine);
    table.picturePath = std::move(picturePath);
    return bad;
}

// Lists at most 10 lines and adds a count of the rest at the end. A line number of 0 leaves out
// the line part, and entries are separated by CRLF.
std::string BadTimerLinesMessage(const std::vector<BadTimerFile>& files) {
    constexpr int kListed = 10;
    std::string text = platform::ansi("タイマーファイルの次の所は読めないため読み飛ばしました。");
    int listed = 0;
    int more = 0;
    for (const BadTimerFile& f : files) {
        for (const BadTimerLine& l : f.lines) {
            if (listed == kListed) {
                ++more;
                continue;
            }
            ++listed;
            text += "\r\n" + f.file +
                    (l.line > 0 ? " " + IntToStr(l.line) + platform::ansi("行目") : std::string()) + ": " +
                    l.text;
        }
    }
    if (more > 0) text += "\r\n" + platform::ansi("ほか") + IntToStr(more) + platform::ansi("行");
    return text;
}

}  // namespace sorvane::calmira
