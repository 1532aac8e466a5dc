/*
 * Turns a page request into the data of 69 buttons. FixedButtons sets the captions, colours and
 * visibility of the weekday heads and week buttons 1..20. LayOutPage gives every button its
 * geometry. BuildKPage or BuildGPage then fills the 49 day buttons 21..69 with dates, captions and
 * colours, checking each day against the year's holiday list. The remaining functions are small
 * pure helpers for the window's arrows, clock line, sizes and day change.
 */
#include "programs/calmira/calendar_page.h"

#include <algorithm>

#include "lib/calendar/zu_lib_date.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::calmira {

using platform::DateTime;
using platform::IntToStr;

// Maps a button number to its column 1..7. Numbers above 20 are shifted down by 20 first, so day
// button 21 gives 1 and 27 gives 7, while head button 8 also gives 1. A number of zero or below
// counts as column 1.
int ButtonWeekday(int k) noexcept {
    if (k <= 0) {
        return 1;
    }
    const int base = k <= 20 ? k : k - 20;
    return (base - 1) % 7 + 1;
}

std::int32_t DayColor(int weekday) noexcept {
    if (weekday == 1) {
        return kColorSunday;
    }
    if (weekday == 7) {
        return kColorSaturday;
    }
    return kColorInfoBk;
}

namespace {

// std::binary_search requires `days` to be sorted ascending.
bool InList(const std::vector<std::int32_t>& days, std::int32_t day) {
    return std::binary_search(days.begin(), days.end(), day);
}

// Today outranks holiday, and holiday outranks the column colour. `column` is 0-based, so column +
// 1 is the weekday given to DayColor.
std::int32_t CellColor(bool today, bool holiday, int column) {
    if (today) {
        return holiday ? kColorTodayHoliday : kColorToday;
    }
    return holiday ? kColorHoliday : DayColor(column + 1);
}

void FixedButtons(CalendarPage& page) {
    for (int k = 1; k <= kButtons; ++k) {
        PageButton& b = page.buttons[static_cast<std::size_t>(k)];
        b.visible = true;
        b.endColor = DayColor(ButtonWeekday(k));
    }
    for (int k = 1; k <= 7; ++k) {
        PageButton& b = page.buttons[static_cast<std::size_t>(k)];
        b.caption = lib::WeekdayName(k);
        if (k >= 2 && k <= 6) {
            b.endColor = kColorWorkdayHead;
        }
    }
    for (int k : {8, 9, 18, 19, 20}) {
        PageButton& b = page.buttons[static_cast<std::size_t>(k)];
        b.caption = IntToStr(k);
        b.visible = false;
    }
    for (int k = 10; k <= 17; ++k) {
        PageButton& b = page.buttons[static_cast<std::size_t>(k)];
        b.caption = IntToStr(k - 10);
        b.round = true;
        b.endColor = kColorWeekButton;
    }
}

// The first of a month shows "m/1" in bold (1 March gives "3/1"). Bold is set both ways, so the
// flag never carries over from an earlier date.
void DayDate(PageButton& b, DateTime date) {
    platform::DecodeDate(date, b.year, b.month, b.day);
    if (b.day == 1) {
        b.caption2 = IntToStr(b.month) + "/1";
        b.bold = true;
    } else {
        b.caption2 = IntToStr(b.day);
        b.bold = false;
    }
}

}  // namespace

// The heads fill row 0 at a height of 25, and the day grid starts at top 27. With cell 40, day
// button 28 (n = 7) sits at left 0, top 67, week button 11 sits at top 40, and week button 12 at
// top 80.
void LayOutPage(CalendarPage& page, int cell) noexcept {
    const auto at = [&page](int k) -> PageButton& { return page.buttons[static_cast<std::size_t>(k)]; };
    for (int k = 1; k <= 7; ++k) {
        at(k).left = cell * (k - 1);
        at(k).top = 0;
        at(k).width = cell;
        at(k).height = 25;
    }
    // These hidden buttons get only a left; the rest of their geometry is left unchanged.
    for (int k : {8, 9, 18, 19, 20})
        at(k).left = 7 * cell;
    for (int k = 10; k <= 17; ++k) {
        at(k).left = 7 * cell + 10;
        at(k).top = k == 10 ? 5 : cell * (k - 11) + 40;
        at(k).width = 16;
        at(k).height = 16;
    }
    for (int n = 0; n < 49; ++n) {
        PageButton& b = at(kFirstDayButton + n);
        b.left = (n % 7) * cell;
        b.top = (n / 7) * cell + 27;
        b.width = cell;
        b.height = cell;
    }
}

CalendarPage BuildGPage(int year, int month, int cell, DateTime today) {
    CalendarPage page;
    page.mode = PageMode::G;
    page.year = year;
    page.unit = month;
    const std::vector<std::int32_t> holidays = lib::HolidaysOfYear(year);
    page.holidayCount = static_cast<int>(holidays.size());
    const DateTime jan1 = platform::EncodeDate(year, 1, 1);
    const DateTime first = platform::EncodeDate(year, month, 1);
    // Moves back to the start of the week holding the 1st. If DayOfWeek(first) is 4, the grid
    // starts three days earlier; if it is 1, the grid starts on the 1st itself.
    const DateTime start = platform::IncDay(first, 1 - platform::DayOfWeek(first));
    FixedButtons(page);
    LayOutPage(page, cell);
    for (int n = 0; n < 49; ++n) {
        PageButton& b = page.buttons[static_cast<std::size_t>(kFirstDayButton + n)];
        const DateTime date = platform::IncDay(start, n);
        b.caption.clear();
        DayDate(b, date);
        // The first 1st met is this month's, at 0-based n, so its 1-based position is n + 1. The
        // next 1st sits at n equal to the 1-based position of the month's last day. Example: the
        // 1st at n = 3 in a 31-day month gives kiDayStart 4 and kiDayEnd 34.
        if (b.day == 1) {
            if (page.kiDayStart == 0) {
                page.kiDayStart = n + 1;
            } else if (page.kiDayEnd == 0) {
                page.kiDayEnd = n;
            }
        }
        // Counts from 1 on 1 January of `year`. Days of the neighbouring years give numbers
        // outside the year; for example, the 31 December before gives 0.
        const auto dayOfYear = static_cast<std::int32_t>(date.days() - jan1.days() + 1);
        b.endColor = CellColor(date == platform::DateOf(today), InList(holidays, dayOfYear), n % 7);
    }
    return page;
}

CalendarPage BuildKPage(int year, int season, int cell, DateTime today) {
    CalendarPage page;
    page.mode = PageMode::K;
    page.year = year;
    page.unit = season;
    const std::vector<std::int32_t> holidays = lib::HolidaysOfYear(year);
    page.holidayCount = static_cast<int>(holidays.size());
    int tYear2 = 0, tSeason = 0, tWeek = 0, tFlag = 0, tWeekday = 0;
    // Today's week-season position. A cell is today only when year, season, week row and weekday
    // all match it.
    const int tYear = lib::zuTDate2K(today, tYear2, tSeason, tWeek, tFlag, tWeekday);
    const DateTime jan1 = platform::EncodeDate(year, 1, 1);
    // `offset` is the number of days from the start of the week holding 1 January to 1 January
    // itself. yearStart is that first day, which is the first cell of season 1.
    const int offset = platform::DayOfWeek(jan1) - 1;
    const DateTime yearStart = platform::IncDay(jan1, -offset);
    // The clamp keeps the kSeasonWeeks lookups in bounds. The caption and the day index below
    // still use the unclamped `season`.
    const int row53 = lib::Is53WeekYear(year) ? 1 : 0;
    const int clamped = std::clamp(season, 1, 8);
    int weeksBefore = 0;
    // Adds up the weeks of the earlier seasons; season 3, for example, adds the first two entries
    // of the row.
    for (int s = 1; s < clamped; ++s) {
        weeksBefore += lib::kSeasonWeeks[row53][s - 1];
    }
    page.weeks = lib::kSeasonWeeks[row53][clamped - 1];
    const DateTime seasonStart = platform::IncDay(yearStart, 7 * weeksBefore);
    FixedButtons(page);
    LayOutPage(page, cell);
    for (int n = 0; n < 49; ++n) {
        const int r = n / 7;
        const int c = n % 7;
        PageButton& b = page.buttons[static_cast<std::size_t>(kFirstDayButton + n)];
        // The caption is the season, row and column digits: season 2, row 3, column 5 gives "235".
        b.caption = IntToStr(season) + IntToStr(r + 1) + IntToStr(c + 1);
        DayDate(b, platform::IncDay(seasonStart, 7 * r + c));
        const std::int32_t dayOfYear = lib::SeasonDayIndex(year, season, r + 1, c + 1) - offset;
        const bool isToday = year == tYear && season == tSeason && r + 1 == tWeek && c + 1 == tWeekday;
        b.endColor = CellColor(isToday, InList(holidays, dayOfYear), c);
    }
    // A six-week season hides week button 17 and the seventh row of day buttons, 63..69.
    if (page.weeks == 6) {
        page.buttons[17].visible = false;
        for (int k = 63; k <= 69; ++k) {
            page.buttons[static_cast<std::size_t>(k)].visible = false;
        }
    }
    return page;
}

// {2024, 8} stepped up in K mode gives {2025, 1}, and {2024, 1} stepped down in G mode gives
// {2023, 12}. A direction of 0 counts as a step down.
PagePlace StepUnit(PageMode mode, PagePlace place, int direction) noexcept {
    const int last = mode == PageMode::K ? 8 : 12;
    if (direction > 0) {
        return place.unit >= last ? PagePlace{place.year + 1, 1} : PagePlace{place.year, place.unit + 1};
    }
    return place.unit <= 1 ? PagePlace{place.year - 1, last} : PagePlace{place.year, place.unit - 1};
}

// The K line puts the week-season date and time first, then the Gregorian month, day and short
// weekday in parentheses. The G line gives the Gregorian date, the weekday, then the time.
std::string TimeLine(PageMode mode, DateTime now) {
    const std::string time = platform::FormatDateTime("hh:nn:ss", now);
    const std::string shortDay = platform::FormatDateTime("ddd", now);
    const std::string month = IntToStr(platform::MonthOf(now));
    const std::string day = IntToStr(platform::DayOf(now));
    if (mode == PageMode::K) {
        int year2 = 0, season = 0, week = 0, flag = 0, weekday = 0;
        const int year = lib::zuTDate2K(now, year2, season, week, flag, weekday);
        return IntToStr(year) + platform::ansi("年") + IntToStr(season) + IntToStr(week) + IntToStr(weekday) +
               platform::ansi("日 ") + time + " (" + month + platform::ansi("月") + day +
               platform::ansi("日 ") + shortDay + ")";
    }
    return IntToStr(platform::YearOf(now)) + platform::ansi("年") + month + platform::ansi("月") + day +
           platform::ansi("日") + shortDay + platform::ansi("曜") + " " + time;
}

// Uses integer division throughout. For scHeight 16: btnH is 3/2 + 18 = 19, panelH is 28, cell is
// 960/24 = 40, and smallW is 37/2 = 18.
LayoutSizes ComputeLayout(int scHeight) noexcept {
    LayoutSizes s;
    s.btnH = (scHeight - 13) / 2 + 18;
    s.panelH = s.btnH + 9;
    s.cell = scHeight * 60 / 24;
    s.smallW = (s.cell - 3) / 2;
    return s;
}

// Pending means the clock is before the change hour. With a change hour of 0 it is never pending.
DayChange StartDayChange(DateTime now, int dayChangeHour) {
    return DayChange{platform::DateOf(now), platform::HourOf(now) < dayChangeHour};
}

}  // namespace sorvane::calmira
