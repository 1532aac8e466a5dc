#include "lib/calendar/zu_lib_date.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"

namespace sorvane::lib {
namespace {

using platform::DateTime;
using platform::EncodeDate;

int dayOfYear(int year, int month, int day) {
    return static_cast<int>(EncodeDate(year, month, day).days() - EncodeDate(year, 1, 1).days()) + 1;
}

TEST(WeekSeason, DatesTakeTheirWeekYearSeasonWeekAndWeekday) {
    struct Case {
        int y, m, d;
        int year, season, week, flag53, weekday;
    };
    const Case cases[] = {
        {2023, 1, 1, 2023, 1, 1, 0, 1},    // 1 January on a Sunday starts its week year
        {2021, 12, 26, 2022, 1, 1, 0, 1},  // 2022 starts on the Sunday before its Saturday 1 January
        {2022, 1, 1, 2022, 1, 1, 1, 7},
        {2022, 2, 5, 2022, 1, 6, 1, 7},  // last day of the six-week first season
        {2022, 2, 6, 2022, 2, 1, 1, 1},
        {2022, 8, 7, 2022, 5, 7, 1, 1},    // the seventh week of season 5 exists in a 53-week year
        {2023, 8, 13, 2023, 6, 1, 0, 1},   // the same position is season 6 in a 52-week year
        {2022, 12, 31, 2022, 8, 7, 1, 7},  // last day of a 53-week year
        {2023, 12, 30, 2023, 8, 7, 0, 7},  // last day of a 52-week year
        {2023, 12, 31, 2024, 1, 1, 0, 1},  // after the next year's first Sunday
        {2024, 12, 31, 2025, 1, 1, 0, 3},  // a Tuesday: the weekday of the date itself
        {2000, 12, 31, 2001, 1, 1, 1, 1},  // the flag stays that of the Gregorian year (2000: 53 weeks)
        {2009, 4, 23, 2009, 3, 4, 0, 5},   // [09.345]
    };
    for (const Case& c : cases) {
        int year2 = -1, season = -1, week = -1, flag53 = -1, weekday = -1;
        const int year = zuTDate2K(EncodeDate(c.y, c.m, c.d), year2, season, week, flag53, weekday);
        const std::string at = std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d);
        EXPECT_EQ(year, c.year) << at;
        EXPECT_EQ(year2, c.year % 100) << at;
        EXPECT_EQ(season, c.season) << at;
        EXPECT_EQ(week, c.week) << at;
        EXPECT_EQ(flag53, c.flag53) << at;
        EXPECT_EQ(weekday, c.weekday) << at;
    }
}

TEST(WeekSeason, FiftyThreeWeekYearsBeginOnSaturdayOrAreLeapYearsBeginningOnFriday) {
    const std::pair<int, bool> cases[] = {{2022, true},  {2023, false}, {2016, true},  {2000, true},
                                          {2011, true},  {2021, false}, {2024, false}, {2028, true},
                                          {2015, false}, {2005, true}};
    for (const auto& [year, expected] : cases)
        EXPECT_EQ(Is53WeekYear(year), expected) << year;
}

TEST(WeekSeason, SeasonDayIndexCountsEveryDayOfTheWeekYearOnce) {
    // Walk whole week years of both lengths: each day's season position is its place in the year.
    struct WeekYear {
        int year;
        DateTime firstSunday;
        int length;
    };
    const WeekYear weekYears[] = {{2022, EncodeDate(2021, 12, 26), 371}, {2023, EncodeDate(2023, 1, 1), 364}};
    for (const WeekYear& wy : weekYears) {
        int year2 = 0, season = 0, week = 0, flag53 = 0, weekday = 0;
        for (int i = 0; i < wy.length; ++i) {
            const DateTime date = platform::IncDay(wy.firstSunday, i);
            ASSERT_EQ(zuTDate2K(date, year2, season, week, flag53, weekday), wy.year) << i;
            ASSERT_EQ(SeasonDayIndex(wy.year, season, week, weekday), i + 1) << wy.year << " day " << i;
        }
        EXPECT_EQ(season, 8);
        EXPECT_EQ(week, 7);
        const DateTime next = platform::IncDay(wy.firstSunday, wy.length);
        EXPECT_EQ(zuTDate2K(next, year2, season, week, flag53, weekday), wy.year + 1);
    }
    EXPECT_EQ(SeasonDayIndex(2022, 8, 7, 7), 371);
    EXPECT_EQ(SeasonDayIndex(2023, 8, 7, 7), 364);
    EXPECT_EQ(SeasonDayIndex(2022, 6, 1, 1), (6 + 7 + 6 + 7 + 7) * 7 + 1);
    EXPECT_EQ(SeasonDayIndex(2023, 6, 1, 1), (6 + 7 + 6 + 7 + 6) * 7 + 1);
}

TEST(WeekSeason, WeekdayNames) {
    EXPECT_EQ(WeekdayName(1), platform::ansi("日"));
    EXPECT_EQ(WeekdayName(7), platform::ansi("土"));
    EXPECT_EQ(WeekdayName(0), "");
    EXPECT_EQ(WeekdayName(8), "");
}

TEST(Equinox, DaysOfTheTable) {
    struct Case {
        int year, month, day;
    };
    const Case cases[] = {
        {2024, 3, 20}, {2024, 9, 22}, {2025, 3, 20}, {2025, 9, 23}, {2019, 3, 21},
        {2019, 9, 23}, {2020, 9, 22}, {2012, 9, 22}, {2016, 3, 20}, {2023, 3, 21},
        {1990, 9, 23}, {1980, 3, 20}, {2099, 9, 23}, {2100, 3, 20},  // the last period begins
        {1851, 3, 20},                                               // the first period
        {1850, 3, 21}, {1850, 9, 23}, {2151, 3, 21}, {2151, 9, 23},  // outside: fixed days
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EquinoxDay(c.year, c.month), c.day) << c.year << "/" << c.month;
    }
}

struct HolidayYear {
    int year;
    std::vector<std::pair<int, int>> days;  // month, day; Sundays left out
};

std::vector<std::int32_t> daysOf(const HolidayYear& h) {
    std::vector<std::int32_t> out;
    for (const auto& [month, day] : h.days)
        out.push_back(dayOfYear(h.year, month, day));
    return out;
}

TEST(Holidays, YearsAcrossEveryChangeOfTheLaw) {
    const HolidayYear years[] = {
        {1989, {}},
        // Substitute Mondays, 4 May between two holidays, the enthronement on 12 November.
        {1990,
         {{1, 1},
          {1, 15},
          {2, 12},
          {3, 21},
          {4, 30},
          {5, 3},
          {5, 4},
          {5, 5},
          {9, 15},
          {9, 24},
          {10, 10},
          {11, 3},
          {11, 12},
          {11, 23},
          {12, 24}}},
        // The wedding on 9 June.
        {1993,
         {{1, 1},
          {1, 15},
          {2, 11},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {6, 9},
          {9, 15},
          {9, 23},
          {10, 11},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // Marine Day begins on 20 July.
        {1996,
         {{1, 1},
          {1, 15},
          {2, 12},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 6},
          {7, 20},
          {9, 16},
          {9, 23},
          {10, 10},
          {11, 4},
          {11, 23},
          {12, 23}}},
        // Coming-of-Age Day and Sports Day move to Mondays.
        {2000,
         {{1, 1},
          {1, 10},
          {2, 11},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 20},
          {9, 15},
          {9, 23},
          {10, 9},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // The last year of 20 July and 15 September.
        {2002,
         {{1, 1},
          {1, 14},
          {2, 11},
          {3, 21},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 6},
          {7, 20},
          {9, 16},
          {9, 23},
          {10, 14},
          {11, 4},
          {11, 23},
          {12, 23}}},
        // Marine Day and Respect-for-the-Aged Day on Mondays.
        {2004,
         {{1, 1},
          {1, 12},
          {2, 11},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 19},
          {9, 20},
          {9, 23},
          {10, 11},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // The old substitute rule for the last time (1 January on a Sunday).
        {2006,
         {{1, 2},
          {1, 9},
          {2, 11},
          {3, 21},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 17},
          {9, 18},
          {9, 23},
          {10, 9},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // Greenery Day on 4 May (a Sunday) and the substitute after the next free day: 6 May.
        {2008,
         {{1, 1},
          {1, 14},
          {2, 11},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 5},
          {5, 6},
          {7, 21},
          {9, 15},
          {9, 23},
          {10, 13},
          {11, 3},
          {11, 24},
          {12, 23}}},
        // 22 September between Respect-for-the-Aged Day and the equinox.
        {2009,
         {{1, 1},
          {1, 12},
          {2, 11},
          {3, 20},
          {4, 29},
          {5, 4},
          {5, 5},
          {5, 6},
          {7, 20},
          {9, 21},
          {9, 22},
          {9, 23},
          {10, 12},
          {11, 3},
          {11, 23},
          {12, 23}}},
        {2015,
         {{1, 1},
          {1, 12},
          {2, 11},
          {3, 21},
          {4, 29},
          {5, 4},
          {5, 5},
          {5, 6},
          {7, 20},
          {9, 21},
          {9, 22},
          {9, 23},
          {10, 12},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // Mountain Day begins.
        {2016,
         {{1, 1},
          {1, 11},
          {2, 11},
          {3, 21},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 18},
          {8, 11},
          {9, 19},
          {9, 22},
          {10, 10},
          {11, 3},
          {11, 23},
          {12, 23}}},
        // The last Emperor's Birthday on 23 December (a Sunday).
        {2018,
         {{1, 1},
          {1, 8},
          {2, 12},
          {3, 21},
          {4, 30},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 16},
          {8, 11},
          {9, 17},
          {9, 24},
          {10, 8},
          {11, 3},
          {11, 23},
          {12, 24}}},
        // The accession: 30 April to 2 May and 22 October; no Emperor's Birthday.
        {2019,
         {{1, 1},
          {1, 14},
          {2, 11},
          {3, 21},
          {4, 29},
          {4, 30},
          {5, 1},
          {5, 2},
          {5, 3},
          {5, 4},
          {5, 6},
          {7, 15},
          {8, 12},
          {9, 16},
          {9, 23},
          {10, 14},
          {10, 22},
          {11, 4},
          {11, 23}}},
        // Emperor's Birthday on 23 February (a Sunday); the three moved holidays.
        {2020,
         {{1, 1},
          {1, 13},
          {2, 11},
          {2, 24},
          {3, 20},
          {4, 29},
          {5, 4},
          {5, 5},
          {5, 6},
          {7, 23},
          {7, 24},
          {8, 10},
          {9, 21},
          {9, 22},
          {11, 3},
          {11, 23}}},
        {2021,
         {{1, 1},
          {1, 11},
          {2, 11},
          {2, 23},
          {3, 20},
          {4, 29},
          {5, 3},
          {5, 4},
          {5, 5},
          {7, 22},
          {7, 23},
          {8, 9},
          {9, 20},
          {9, 23},
          {11, 3},
          {11, 23}}},
        {2026,
         {{1, 1},
          {1, 12},
          {2, 11},
          {2, 23},
          {3, 20},
          {4, 29},
          {5, 4},
          {5, 5},
          {5, 6},
          {7, 20},
          {8, 11},
          {9, 21},
          {9, 22},
          {9, 23},
          {10, 12},
          {11, 3},
          {11, 23}}},
    };
    for (const HolidayYear& h : years)
        EXPECT_EQ(HolidaysOfYear(h.year), daysOf(h)) << h.year;
}

// A trace object that keeps the routines it is told about.
class RecordingParts final : public TZuParts {
public:
    bool Init(std::string_view, std::string_view) override { return true; }
    void Start(std::string_view) override {}
    void Enter(std::string_view kind, std::string_view routine) override {
        lines.push_back(std::string(kind) + " " + std::string(routine));
    }
    void Exit() override { lines.push_back("Exit"); }
    void Message(std::string_view, std::string_view, std::string_view) override {}
    void Track(std::string_view) override {}
    void End() override {}
    std::vector<std::string> lines;
};

TEST(Holidays, TheListOfTheYearLastSetAnswersIsHoliday) {
    RecordingParts parts;
    TZuParts* const previous = ap00Cmn.objParts;
    ap00Cmn.objParts = &parts;

    EXPECT_EQ(zuHolidaySet(2019), 19);
    EXPECT_TRUE(IsHoliday(dayOfYear(2019, 10, 22)));
    EXPECT_TRUE(IsHoliday(dayOfYear(2019, 5, 6)));
    EXPECT_FALSE(IsHoliday(dayOfYear(2019, 5, 5)));  // a Sunday
    EXPECT_FALSE(IsHoliday(dayOfYear(2019, 12, 23)));

    // Years before 1990 have none; the previous year's days are gone.
    EXPECT_EQ(zuHolidaySet(1989), 0);
    EXPECT_FALSE(IsHoliday(dayOfYear(1989, 1, 1)));
    EXPECT_FALSE(IsHoliday(dayOfYear(2019, 10, 22)));

    ap00Cmn.objParts = previous;
    EXPECT_EQ(parts.lines,
              (std::vector<std::string>{"B zuHolidaySet()", "Exit", "B zuHolidaySet()", "Exit"}));
}

}  // namespace
}  // namespace sorvane::lib
