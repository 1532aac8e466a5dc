// The calendar pages: week-season seasons, Gregorian months, holidays, today and the time line.

#include "programs/calmira/calendar_page.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;
using platform::EncodeDate;
using platform::EncodeDateTime;

// Cell size in pixels used to build the pages; it equals the cell that ComputeLayout gives for
// font height 13.
constexpr int kCell = 32;

// Day cells start at index 21, and a cell's index is 20 plus its grid position. For example, 1
// March 2026 at position 29 is button 49.
const PageButton& Button(const CalendarPage& page, int k) {
    return page.buttons[static_cast<std::size_t>(k)];
}

// Position 27 is week 4, weekday 6, so its caption is "146". Caption2 holds month/day, and bold
// marks the first of a month.
TEST(CalendarPage, SeasonOneOfAYearBeginningOnSundayStartsOnFirstJanuary) {
    // 1 January 2023 is a Sunday (never marked); 2 January is its substitute holiday.
    const CalendarPage page = BuildKPage(2023, 1, kCell, EncodeDate(2023, 6, 1));
    EXPECT_EQ(Button(page, 21).year, 2023);
    EXPECT_EQ(Button(page, 21).caption2, "1/1");
    EXPECT_TRUE(Button(page, 21).bold);
    EXPECT_EQ(Button(page, 21).caption, "111");
    EXPECT_EQ(Button(page, 22).endColor, kColorHoliday);
    EXPECT_EQ(Button(page, 23).endColor, kColorInfoBk);
    EXPECT_EQ(Button(page, 27).endColor, kColorSaturday);
    EXPECT_EQ(Button(page, 47).caption, "146");
}

// The first four cells belong to the year before but are still built from the days of that year,
// with their own year field.
TEST(CalendarPage, DaysOfTheYearBeforeAreNeverHolidays) {
    // 1 January 2026 is a Thursday: season 1 begins on Sunday 28 December 2025.
    const CalendarPage page = BuildKPage(2026, 1, kCell, EncodeDate(2026, 3, 3));
    EXPECT_EQ(Button(page, 21).year, 2025);
    EXPECT_EQ(Button(page, 21).day, 28);
    EXPECT_EQ(Button(page, 22).endColor, kColorInfoBk);  // 29 December, Monday
    EXPECT_EQ(Button(page, 24).endColor, kColorInfoBk);  // 31 December
    EXPECT_EQ(Button(page, 25).caption2, "1/1");
    EXPECT_EQ(Button(page, 25).endColor, kColorHoliday);
}

// 6 January is position 10 in both the K page for 2026 season 1 and the G page for January 2026,
// because both grids start four days before 1 January.
TEST(CalendarPage, TodayIsMarkedRedOnAHolidayAndPinkOtherwise) {
    EXPECT_EQ(Button(BuildKPage(2026, 1, kCell, EncodeDate(2026, 1, 1)), 25).endColor, kColorTodayHoliday);
    EXPECT_EQ(Button(BuildKPage(2026, 1, kCell, EncodeDate(2026, 1, 6)), 30).endColor, kColorToday);
    EXPECT_EQ(Button(BuildGPage(2026, 1, kCell, EncodeDate(2026, 1, 6)), 30).endColor, kColorToday);
}

TEST(CalendarPage, SeasonFiveHasSevenWeeksOnlyInA53WeekYear) {
    // A year begins on the Sunday on or before 1 January and has 53 weeks when the next year
    // begins 371 days later; season 5 begins 6 + 7 + 6 + 7 weeks after the year's first Sunday.
    const struct {
        int year;
        int weeks;  // of season 5
        int month;  // its first day
        int day;
    } cases[] = {
        {2022, 7, 6, 26},  // from Sunday 26 December 2021; 2023 begins on 1 January
        {2028, 7, 6, 25},  // from 26 December 2027; 2029 begins on 31 December 2028
        {2026, 6, 6, 28},  // from 28 December 2025; 2027 begins on 27 December 2026
        {2020, 6, 6, 28},  // from 29 December 2019; 2021 begins on 27 December 2020
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // A today far outside the page means no cell carries a today colour.
        const CalendarPage page = BuildKPage(c.year, 5, kCell, EncodeDate(2000, 1, 1));
        EXPECT_EQ(page.weeks, c.weeks);
        EXPECT_EQ(Button(page, 21).month, c.month);
        EXPECT_EQ(Button(page, 21).day, c.day);
        // Button 62 is position 42, the last day of a six-week season. Buttons 63 and 69,
        // positions 43 and 49, and button 17, which lies outside the grid, appear only with a
        // seventh week.
        EXPECT_TRUE(Button(page, 62).visible);
        EXPECT_EQ(Button(page, 17).visible, c.weeks == 7);
        EXPECT_EQ(Button(page, 63).visible, c.weeks == 7);
        EXPECT_EQ(Button(page, 69).visible, c.weeks == 7);
    }
}

TEST(CalendarPage, MonthBeginningOnSundayAndTheEndOfTheMonth) {
    // 1 February 2026 is a Sunday; 1 March falls on position 29.
    const CalendarPage page = BuildGPage(2026, 2, kCell, EncodeDate(2026, 5, 5));
    // kiDayStart and kiDayEnd are the grid positions of the month's first and last days.
    EXPECT_EQ(page.kiDayStart, 1);
    EXPECT_EQ(page.kiDayEnd, 28);
    EXPECT_EQ(Button(page, 21).caption2, "2/1");
    EXPECT_EQ(Button(page, 49).caption2, "3/1");
    EXPECT_TRUE(Button(page, 49).bold);
    // A G page cell carries no week-calendar code.
    EXPECT_EQ(Button(page, 21).caption, "");
    // 11 February (National Foundation Day) and 23 February (the Emperor's Birthday).
    EXPECT_EQ(Button(page, 31).endColor, kColorHoliday);
    EXPECT_EQ(Button(page, 43).endColor, kColorHoliday);
    EXPECT_EQ(Button(page, 32).endColor, kColorInfoBk);
}

TEST(CalendarPage, MonthStartingMidweekAndNextYearsDays) {
    const CalendarPage page = BuildGPage(2026, 12, kCell, EncodeDate(2026, 5, 5));
    // 1 December 2026 is a Tuesday: position 3.
    EXPECT_EQ(page.kiDayStart, 3);
    // 3 + 31 − 1 = 33, so the cell after it holds the next month's first day.
    EXPECT_EQ(page.kiDayEnd, 33);
    EXPECT_EQ(Button(page, 21 + 33).caption2, "1/1");
    EXPECT_EQ(Button(page, 21 + 33).endColor, kColorInfoBk);  // next year's 1 January: not this list
}

TEST(CalendarPage, FixedButtons) {
    const CalendarPage page = BuildKPage(2026, 2, kCell, EncodeDate(2026, 5, 5));
    EXPECT_EQ(Button(page, 1).caption, ansi("日"));
    EXPECT_EQ(Button(page, 1).endColor, kColorSunday);
    EXPECT_EQ(Button(page, 3).endColor, kColorWorkdayHead);
    EXPECT_EQ(Button(page, 7).endColor, kColorSaturday);
    // Weekday header n sits at (n − 1) × kCell, so Saturday, header 7, is at 6 × 32 = 192.
    EXPECT_EQ(Button(page, 7).left, 6 * kCell);
    EXPECT_EQ(Button(page, 10).caption, "0");
    EXPECT_EQ(Button(page, 10).top, 5);
    EXPECT_EQ(Button(page, 13).top, 2 * kCell + 40);
    EXPECT_EQ(Button(page, 13).endColor, kColorWeekButton);
    EXPECT_FALSE(Button(page, 8).visible);
    EXPECT_FALSE(Button(page, 20).visible);
    // Position 10 is row 2, column 3: its top is one cell below the 27-pixel panel, and its left
    // is two cells in.
    EXPECT_EQ(Button(page, 30).top, kCell + 27);
    EXPECT_EQ(Button(page, 30).left, 2 * kCell);
    // ButtonWeekday takes a zero-based position and returns k mod 7 + 1. For example, 27 gives 6 +
    // 1 = 7 and 28 wraps to 1.
    EXPECT_EQ(ButtonWeekday(28), 1);
    EXPECT_EQ(ButtonWeekday(0), 1);
    EXPECT_EQ(ButtonWeekday(27), 7);
}

TEST(CalendarPage, TimeLineInBothCalendars) {
    const platform::DateTime now = EncodeDateTime(2026, 1, 6, 10, 5, 9);
    // The K line shows season 1, week 2, weekday 3, followed by the Gregorian date and its
    // weekday.
    EXPECT_EQ(TimeLine(PageMode::K, now), ansi("2026年123日 10:05:09 (1月6日 火)"));
    EXPECT_EQ(TimeLine(PageMode::G, now), ansi("2026年1月6日火曜 10:05:09"));
}

TEST(CalendarPage, ArrowsStepAcrossTheYear) {
    const struct {
        PageMode mode;
        PagePlace from;
        int direction;
        PagePlace to;
    } cases[] = {
        {PageMode::K, {2026, 8}, 1, {2027, 1}},   {PageMode::K, {2026, 1}, -1, {2025, 8}},
        {PageMode::K, {2026, 4}, 1, {2026, 5}},   {PageMode::G, {2026, 12}, 1, {2027, 1}},
        {PageMode::G, {2026, 1}, -1, {2025, 12}}, {PageMode::G, {2026, 8}, 1, {2026, 9}},
    };
    for (const auto& c : cases) {
        // A K year has eight seasons and a G year twelve months; stepping past either end moves to
        // the next or previous year.
        EXPECT_EQ(StepUnit(c.mode, c.from, c.direction), c.to) << c.from.year << "/" << c.from.unit;
    }
}

TEST(CalendarPage, LayoutSizesFromTheFontHeight) {
    // btnH is 18 + (h − 13) / 2, so 24 gives 18 + 5 = 23.
    const LayoutSizes small = ComputeLayout(13);
    EXPECT_EQ(small.btnH, 18);
    EXPECT_EQ(small.panelH, 27);
    EXPECT_EQ(small.cell, 32);
    EXPECT_EQ(small.smallW, 14);
    const LayoutSizes large = ComputeLayout(24);
    EXPECT_EQ(large.btnH, 23);
    EXPECT_EQ(large.cell, 60);
    EXPECT_EQ(large.smallW, 28);
    EXPECT_EQ(ComputeLayout(11).btnH, 17);  // (11 - 13) / 2 truncates toward zero
}

TEST(CalendarPage, DayEndPendingBeforeTheChangeHour) {
    // Before the change hour the previous day has not yet ended. storedDate is the date part of
    // the time given.
    const DayChange early = StartDayChange(EncodeDateTime(2026, 1, 6, 2, 0, 0), 4);
    EXPECT_TRUE(early.dayEndPending);
    EXPECT_EQ(early.storedDate, EncodeDate(2026, 1, 6));
    EXPECT_FALSE(StartDayChange(EncodeDateTime(2026, 1, 6, 4, 0, 0), 4).dayEndPending);
    // With change hour 0 no time of day is earlier, so the end of the day is never pending.
    EXPECT_FALSE(StartDayChange(EncodeDateTime(2026, 1, 6, 0, 0, 0), 0).dayEndPending);
}

}  // namespace
}  // namespace sorvane::calmira
