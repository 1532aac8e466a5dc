#pragma once
// zuLibDate: the week-season calendar and the Japanese public holidays.
//
// Week-based year Y begins on the Sunday on or before 1 January of the Gregorian year Y and ends
// the day before the Sunday on or before 1 January of Y + 1: 52 or 53 whole weeks (53 when those
// Sundays are 371 days apart), in eight seasons of six or seven weeks. Weekdays run from
// 1 (Sunday) to 7 (Saturday). Years are those of the date routines (1..9999); a year outside
// them raises the date routines' ConversionError.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/datetime.h"

namespace sorvane::lib {

// "日", "月", ..., "土" (UTF-8; convert with platform::ansi) for weekdays 1..7; [0] is not used.
inline constexpr std::array<const char*, 8> kWeekdayNamesUtf8 = {"",   "日", "月", "火",
                                                                 "水", "木", "金", "土"};
// The weekday name 1..7 in code page 932 ("" outside that range).
std::string WeekdayName(int weekday);

// Weeks of seasons 1..8: row 0 for a 52-week year, row 1 for a 53-week year (the fifth season
// has seven weeks there).
inline constexpr int kSeasonWeeks[2][8] = {{6, 7, 6, 7, 6, 7, 6, 7}, {6, 7, 6, 7, 7, 7, 6, 7}};

// The week-season form of `date`. Returns the week-based year; year2 is that year modulo 100,
// season 1..8, week 1..7 within the season, flag53 (0 or 1) whether the Gregorian year of the
// date has 53 weeks, weekday 1..7. A date on or after the first Sunday of the next week-based
// year gives that year, season 1, week 1 (and still the flag of the date's Gregorian year).
int zuTDate2K(platform::DateTime date, int& year2, int& season, int& week, int& flag53, int& weekday);

// Whether the week-based year has 53 weeks.
bool Is53WeekYear(int year);

// The position of a day within its week-based year, the first Sunday being 1:
// (weeks of the seasons before `season` + week - 1) x 7 + weekday, with the season lengths of
// that year. Seasons beyond 8 count all eight seasons before them.
int SeasonDayIndex(int year, int season, int week, int weekday);

// The hour (0..23) of a date and time.
int HourOfTime(platform::DateTime dateTime);

// The day of the month of the March (month 3) or September (month 9) equinox: the usual
// approximation for 1851-2150, and 21 March or 23 September outside those years.
int EquinoxDay(int year, int month);

// The public holidays of one Gregorian year, as days of the year (1 January is 1), ascending.
// Days that fall on a Sunday are not listed (a Sunday needs no marking); the substitute holiday
// that a Sunday brings is. Years before 1990 give no days.
std::vector<std::int32_t> HolidaysOfYear(int year);

// The holiday list of the year last asked for, as the calendar window uses it.
struct HolidayList {
    int year = 0;
    std::vector<std::int32_t> days;  // as HolidaysOfYear gives them
};

// The program's holiday list.
extern HolidayList zuHolidays;

// Fills zuHolidays for `year` (trace entry "zuHolidaySet()") and returns the number of days.
int zuHolidaySet(int year);
// Whether `dayOfYear` is in zuHolidays, that is a holiday of the year last set.
bool IsHoliday(std::int32_t dayOfYear);

}  // namespace sorvane::lib
