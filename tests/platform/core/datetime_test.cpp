/*
 * Checks the date-time value type and its free functions: dates become a signed day count with day
 * 0 on 1899-12-30, and the time of day is kept as milliseconds next to it. Encoding, decoding,
 * weekday, calendar rules, arithmetic and text formatting are each compared with known values.
 * File times are converted in a fixed time zone that the test sets itself. The replaceable clock
 * is checked by nesting fixed clocks and then comparing the restored system clock with std::time.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "tests/support/scoped_env.h"

namespace sp = sorvane::platform;

// Fixes the numbering of both scales: 1899-12-30 is day 0 with weekday 7, and 2024-01-07 gives
// weekday 1, so weekdays run 1 to 7 from Sunday. Worked case: 1900-01-01 is day 2, and 1900 has no
// 29 February, so 31 + 28 days later 1900-03-01 is day 61.
TEST(DateTime, KnownDaysAndWeekdays) {
    struct Case {
        int y, m, d;
        std::int64_t days;
        int weekday;
    };
    // Year 1 gives a negative count and 9999-12-31 gives the largest one, so both ends of the
    // accepted range are covered.
    const Case cases[] = {{1899, 12, 30, 0, 7},    {1899, 12, 31, 1, 1},   {1900, 1, 1, 2, 2},
                          {1900, 3, 1, 61, 5},     {2000, 1, 1, 36526, 7}, {2000, 2, 29, 36585, 3},
                          {2024, 1, 7, 45298, 1},  {1, 1, 1, -693593, 2},  {9999, 12, 31, 2958465, 6},
                          {1800, 6, 15, -36357, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        const sp::DateTime dt = sp::EncodeDate(c.y, c.m, c.d);
        EXPECT_EQ(dt.days(), c.days);
        EXPECT_EQ(sp::DayOfWeek(dt), c.weekday);
        int y = 0, m = 0, d = 0;
        sp::DecodeDate(dt, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

// Walks every valid date from year 1 to 9999 in order, so any gap or repeat in the day count shows
// up. The expected count and weekday are carried forward by one per day rather than recomputed.
TEST(DateTime, EveryDayFromYearOneTo9999DecodesBack) {
    std::int64_t expected = sp::EncodeDate(1, 1, 1).days();
    int weekday = sp::DayOfWeek(sp::DateTime::fromDays(expected));
    for (int y = 1; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= sp::DaysInMonth(y, m); ++d) {
                sp::DateTime dt;
                ASSERT_TRUE(sp::TryEncodeDate(y, m, d, dt));
                ASSERT_EQ(dt.days(), expected) << y << "-" << m << "-" << d;
                ASSERT_EQ(sp::DayOfWeek(dt), weekday);
                int yy = 0, mm = 0, dd = 0;
                sp::DecodeDate(dt, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d) << y << "-" << m << "-" << d;
                ++expected;
                // The weekday cycles 7 -> 1 and otherwise adds one, following the Sunday-first
                // numbering.
                weekday = weekday % 7 + 1;
            }
        }
    }
}

TEST(DateTime, BadDatesAndTimesAreRejected) {
    struct Case {
        int y, m, d;
    };
    for (const auto& c : {Case{2023, 2, 29}, Case{2024, 13, 1}, Case{2024, 0, 1}, Case{0, 1, 1},
                          Case{10000, 1, 1}, Case{2024, 4, 31}, Case{2024, 1, 0}, Case{1900, 2, 29}}) {
        // The output is preset to a known value so the test can prove that a failed TryEncodeDate
        // leaves it untouched.
        sp::DateTime dt = sp::DateTime::fromDays(123);
        EXPECT_FALSE(sp::TryEncodeDate(c.y, c.m, c.d, dt));
        EXPECT_EQ(dt.days(), 123);
        EXPECT_THROW(sp::EncodeDate(c.y, c.m, c.d), sp::ConversionError);
    }
    // 2000 is divisible by 400, so it keeps 29 February, while 1900 in the table above does not.
    EXPECT_NO_THROW(sp::EncodeDate(2000, 2, 29));
    // Hours stop at 23, minutes at 59 and milliseconds at 999; one past each limit throws.
    EXPECT_THROW(sp::EncodeTime(24, 0, 0), sp::ConversionError);
    EXPECT_THROW(sp::EncodeTime(0, 60, 0), sp::ConversionError);
    EXPECT_THROW(sp::EncodeTime(0, 0, 0, 1000), sp::ConversionError);
}

TEST(DateTime, CalendarRules) {
    for (auto [year, leap] :
         {std::pair{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}}) {
        EXPECT_EQ(sp::IsLeapYear(year), leap) << year;
        EXPECT_EQ(sp::DaysInMonth(year, 2), leap ? 29 : 28) << year;
    }
    EXPECT_EQ(sp::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(sp::DaysInMonth(2023, 12), 31);
    // A month outside 1..12 yields 0 rather than throwing.
    EXPECT_EQ(sp::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(sp::DaysInMonth(sp::EncodeDate(2024, 2, 10)), 29);
}

TEST(DateTime, TimeOfDayAndArithmetic) {
    const sp::DateTime dt = sp::EncodeDateTime(2024, 12, 31, 23, 59, 58, 500);
    EXPECT_EQ(sp::HourOf(dt), 23);
    EXPECT_EQ(sp::MinuteOf(dt), 59);
    EXPECT_EQ(sp::SecondOf(dt), 58);
    EXPECT_EQ(sp::DateOf(dt), sp::EncodeDate(2024, 12, 31));
    EXPECT_EQ(sp::TimeOf(dt), sp::EncodeTime(23, 59, 58, 500));

    EXPECT_EQ(sp::IncDay(dt), sp::EncodeDateTime(2025, 1, 1, 23, 59, 58, 500));
    EXPECT_EQ(sp::IncDay(dt, -366), sp::EncodeDateTime(2023, 12, 31, 23, 59, 58, 500));
    // Two seconds after 23:59:58.500 on the last day of 2024 carries over the day and the year,
    // and the milliseconds stay at 500.
    EXPECT_EQ(sp::IncSecond(dt, 2), sp::EncodeDateTime(2025, 1, 1, 0, 0, 0, 500));
    EXPECT_EQ(sp::IncMilliSecond(sp::EncodeDate(2024, 3, 1), -1),
              sp::EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
    // The distance is the same in both argument orders, so it is never negative.
    EXPECT_EQ(sp::MilliSecondsBetween(dt, sp::IncSecond(dt, -90)), 90000);
    EXPECT_EQ(sp::MilliSecondsBetween(sp::IncSecond(dt, -90), dt), 90000);
    EXPECT_LT(sp::IncMilliSecond(dt, -1), dt);

    // A negative millisecond part borrows a whole day: day 10 minus 1 ms becomes day 9 at the last
    // millisecond.
    const sp::DateTime carried = sp::DateTime::fromDays(10, -1);
    EXPECT_EQ(carried.days(), 9);
    EXPECT_EQ(carried.msOfDay(), sp::DateTime::kMsPerDay - 1);
}

TEST(DateTime, FormatsOfThePrograms) {
    const sp::DateTime dt = sp::EncodeDateTime(2024, 1, 5, 9, 3, 4, 7);  // a Friday
    struct Case {
        const char* format;
        const char* expected;
    };
    // Single and doubled letters choose unpadded and padded fields, and upper-case letters act the
    // same. c, ddddd, dddddd, t and tt stand for whole preset layouts, and text in either kind of
    // quote is copied as is. An unclosed quote runs to the end of the format.
    const Case cases[] = {
        {"yyyy/mm/dd hh:mm:ss", "2024/01/05 09:03:04"},
        {"yyyy/mm/dd dddd", "2024/01/05 金曜日"},
        {"ddd", "金"},
        {"h:nn:ss", "9:03:04"},
        {"yyyy-mm-dd hh:mm:ss", "2024-01-05 09:03:04"},
        {"yy/m/d", "24/1/5"},
        {"mmm", "1月"},
        {"c", "2024/01/05 9:03:04"},
        {"ddddd", "2024/01/05"},
        {"dddddd", "2024年1月5日"},
        {"t", "9:03"},
        {"tt", "9:03:04"},
        {"HH:NN:SS.zzz", "09:03:04.007"},
        {"'yyyy' \"hh\" y", "yyyy hh 24"},
        {"yyyy年m月d日(ddd)", "2024年1月5日(金)"},
        {"ヅノド hh", "ヅノド 09"},  // second bytes "d", "m", "h" are no format letters
        {"'unterminated", "unterminated"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sp::FormatDateTime(sp::ansi(c.format), dt), sp::ansi(c.expected)) << c.format;
    }
    const char* weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        const sp::DateTime day = sp::EncodeDate(2024, 1, 7 + i);
        EXPECT_EQ(sp::FormatDateTime("ddd", day), sp::ansi(weekdays[i]));
        EXPECT_EQ(sp::FormatDateTime("dddd", day), sp::ansi(weekdays[i]) + sp::ansi("曜日"));
    }
    EXPECT_EQ(sp::DateTimeToStr(sp::EncodeDate(2024, 1, 5)), "2024/01/05");
    EXPECT_EQ(sp::DateToStr(dt), "2024/01/05");
    EXPECT_EQ(sp::TimeToStr(dt), "9:03:04");
    // An elapsed time past 24 hours wraps, as a time of day does.
    EXPECT_EQ(sp::FormatDateTime("h:nn:ss", sp::DateTime::fromDays(0, (25 * 3600 + 61) * 1000LL)), "1:01:01");
}

TEST(DateTime, ThousandsSeparator) {
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    // The smallest 64-bit value has no positive counterpart, so this checks that the sign and the
    // digits are produced without negating it.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {1234567, "1,234,567"},
                          {-1234, "-1,234"},
                          {-100, "-100"},
                          {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases)
        EXPECT_EQ(sp::FormatThousands(c.value), c.expected);

    // Sizes in kilobytes: any part of a kilobyte counts as a whole one.
    const Case sizes[] = {
        {0, "0KB"}, {1, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {5'368'709'120, "5,242,880KB"}};
    // Worked case: 1025 bytes is one kilobyte plus one byte, so it rounds up to 2KB; 5,368,709,120
    // / 1024 is exactly 5,242,880.
    for (const auto& c : sizes)
        EXPECT_EQ(sp::FormatKilobytes(c.value), c.expected) << c.value;
}

TEST(DateTime, FileTimesInLocalTime) {
    {
        // The POSIX zone JST-9 is nine hours ahead of UTC, and tzset makes the C library read the
        // changed variable.
        const sorvane::testing::ScopedEnv japan("TZ", "JST-9");
        ::tzset();
        // The second argument is nanoseconds: 250,000,000 ns becomes 250 ms on the epoch second,
        // which shows as 09:00 local time.
        const sp::DateTime dt = sp::FileTimeToDateTime(0, 250'000'000);
        EXPECT_EQ(dt, sp::EncodeDateTime(1970, 1, 1, 9, 0, 0, 250));
        // Going back to time_t drops the milliseconds and removes the zone offset, so the result
        // is the epoch again.
        EXPECT_EQ(sp::DateTimeToTimeT(dt), 0);
        EXPECT_EQ(sp::FileTimeToDateTime(1704412984), sp::EncodeDateTime(2024, 1, 5, 9, 3, 4));
    }
    ::tzset();  // the zone of the environment again
}

// Each ScopedClock makes its clock the one that sp::clock() returns, and its destructor puts the
// previous one back, so scopes must end in reverse order.
TEST(Clock, ScopedClocksNestAndRestore) {
    const sp::DateTime fixed = sp::EncodeDateTime(2024, 1, 5, 13, 30, 0);
    {
        sp::FixedClock first(fixed);
        sp::ScopedClock scope(first);
        EXPECT_EQ(sp::clock().now(), fixed);
        EXPECT_EQ(sp::clock().today(), sp::EncodeDate(2024, 1, 5));
        EXPECT_EQ(sp::clock().hour(), 13);
        // Eleven hours after 13:30 is 00:30 the next day, so today() moves to 6 January.
        first.advanceMs(3'600'000 * 11);
        EXPECT_EQ(sp::clock().today(), sp::EncodeDate(2024, 1, 6));
        {
            sp::FixedClock second(sp::EncodeDate(1999, 12, 31));
            sp::ScopedClock inner(second);
            EXPECT_EQ(sp::clock().now(), sp::EncodeDate(1999, 12, 31));
        }
        EXPECT_EQ(sp::clock().now(), sp::IncMilliSecond(fixed, 3'600'000 * 11));
    }
    // The system clock is back: its time lies between two readings of the system's own clock
    // taken around it (whole seconds, so the later one is rounded up).
    const sp::DateTime before = sp::FileTimeToDateTime(std::time(nullptr));
    const sp::DateTime now = sp::clock().now();
    // std::time truncates to whole seconds, so one second is added to the later reading to keep it
    // at or after the clock's value.
    const sp::DateTime after = sp::FileTimeToDateTime(std::time(nullptr) + 1);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
