// Reading the timer tables: sections, columns, hour windows around the day change, limits.

#include "programs/calmira/timer_table.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"

namespace sorvane::calmira {
namespace {

using platform::DateTime;
using platform::EncodeDateTime;

// Builds a load context at hour:minute on the test day. With dayEndHour 28 the change hour is 4,
// and At(2, 0, 28) sets dayEndPending because 2 < 4. preMinute defaults to one early minute.
TimerLoadContext At(int hour, int minute, int dayEndHour = 24, int preMinute = 1) {
    TimerLoadContext context;
    context.now = EncodeDateTime(2026, 3, 10, hour, minute, 0);
    context.dayEndHour = dayEndHour;
    context.dayChangeHour = dayEndHour - 24;
    context.dayEndPending = hour < context.dayChangeHour;
    context.preMinute = preMinute;
    return context;
}

// Lines before the begin header and after "[TIMER END]" are ignored. Inside the section, kind "n",
// "1600" without a colon, minute 60 and "x" are all skipped, which leaves four entries. Lower-case
// "p" and "sa:me" are accepted, and a blank kind counts as a message. Tea is due at 14:00 - 1 min
// = 13:59 and is pending because now is 09:00.
TEST(TimerTable, ColumnsKindsAndSectionBounds) {
    const std::string text =
        "12:00M before the section\r\n"
        "[TIMER BEGIN] today\r\n"
        "14:00M tea\r\n"
        "14:30n switched off\r\n"
        "15:00p [CMD] backup now\r\n"
        "16:00  blank kind\r\n"
        "sa:meM same time\r\n"
        "1600 M no colon\r\n"
        "16:60M bad minute\r\n"
        "x\r\n"
        "[TIMER END]\r\n"
        "17:00M after the end\r\n";
    TimerTable table;
    ParseTimerSection(text, "TIMER", At(9, 0), table);
    ASSERT_EQ(table.timerMax, 4);
    const TYP_TIMER& tea = table.tblTimer[1];
    EXPECT_EQ(tea.index, 1);
    EXPECT_TRUE(tea.timer);
    EXPECT_TRUE(tea.pending);
    EXPECT_EQ(tea.kind, kKindMessage);
    EXPECT_EQ(tea.hour, 14);
    EXPECT_EQ(tea.time, EncodeDateTime(2026, 3, 10, 13, 59, 0));
    EXPECT_EQ(tea.text, "tea");
    EXPECT_EQ(table.tblTimer[2].kind, kKindProgram);
    EXPECT_EQ(table.tblTimer[2].text, "[CMD] backup now");
    EXPECT_EQ(table.tblTimer[3].kind, kKindMessage);
    EXPECT_EQ(table.tblTimer[3].text, "blank kind");
    EXPECT_TRUE(table.tblTimer[4].same);
    EXPECT_EQ(table.tblTimer[4].hour, 16);
    EXPECT_EQ(table.tblTimer[4].time, table.tblTimer[3].time);
}

// A bare "[TIMER]" line before the header stops the read, so nothing loads. The header itself
// matches in lower case, and the second call adds one entry.
TEST(TimerTable, ShortSectionNameBeforeTheBeginStopsReading) {
    TimerTable table;
    ParseTimerSection("[TIMER]\r\n[TIMER BEGIN] x\r\n10:00M x\r\n", "TIMER", At(9, 0), table);
    EXPECT_EQ(table.timerMax, 0);
    ParseTimerSection("[timer begin] lower\r\n10:00M x\r\n", "TIMER", At(9, 0), table);
    EXPECT_EQ(table.timerMax, 1);
}

// The memo and picture lines are taken wherever they stand, but only when the section read is
// TIMER. A COUNTDOWN read leaves the memo empty.
TEST(TimerTable, MemoLineAndPictureAnywhereInATimerLoad) {
    const std::string text =
        "[message] Good day to you\r\n[IMAGE] pic/day.jpg\r\n[TIMER BEGIN] x\r\n[TIMER END]\r\n";
    TimerTable table;
    ParseTimerSection(text, "COUNTDOWN", At(9, 0), table);
    EXPECT_EQ(table.memoLine, "");
    ParseTimerSection(text, "TIMER", At(9, 0), table);
    EXPECT_EQ(table.memoLine, "Good day to you");
    EXPECT_EQ(table.picturePath, "pic/day.jpg");
}

// A countdown keeps only lines below 12 o'clock. Such an entry has no date-time, is not a timer
// and is never pending, but keeps its minute.
TEST(TimerTable, CountdownLinesBelowNoonWithoutATime) {
    TimerTable table;
    ParseTimerSection("[COUNTDOWN BEGIN] x\r\n11:59M soup\r\n12:00M skipped\r\n", "COUNTDOWN", At(9, 0),
                      table);
    ASSERT_EQ(table.timerMax, 1);
    EXPECT_FALSE(table.tblTimer[1].timer);
    EXPECT_FALSE(table.tblTimer[1].pending);
    EXPECT_EQ(table.tblTimer[1].time, DateTime{});
    EXPECT_EQ(table.tblTimer[1].minute, 59);
}

// Expected hours for each case. Day end 24 at 02:00 gives 3 and 5, since hours from 24 are
// dropped. Day end 28 at 20:00 gives 5 and 25: 3 is below the change hour 4 and 28 is not below
// 28. At 02:00, before the change, only 25 is loaded. At 04:00 the result is 5 and 25 again.
TEST(TimerTable, HourWindowsAroundTheDayChange) {
    const std::string text =
        "[TIMER BEGIN] x\r\n03:00M three\r\n05:00M five\r\n25:30M late\r\n28:00M end\r\n";
    struct Case {
        int dayEndHour;
        int hour;
        std::vector<int> hours;
    };
    for (const Case& c :
         std::vector<Case>{{24, 2, {3, 5}}, {28, 20, {5, 25}}, {28, 2, {25}}, {28, 4, {5, 25}}}) {
        TimerTable table;
        ParseTimerSection(text, "TIMER", At(c.hour, 0, c.dayEndHour), table);
        std::vector<int> hours;
        for (int i = 1; i <= table.timerMax; ++i) {
            hours.push_back(table.tblTimer[static_cast<std::size_t>(i)].hour);
        }
        EXPECT_EQ(hours, c.hours) << c.dayEndHour << " at " << c.hour;
    }
}

// With day end 28, "25:30" means 01:30 after midnight, minus one early minute. At 20:00 that falls
// on the next day. At 01:00, before the change hour, the day that began yesterday is still
// running, so it falls on the same date and lies ahead.
TEST(TimerTable, HoursFrom24AreDatedPastMidnightOfTheDayThatBegan) {
    const std::string text = "[TIMER BEGIN] x\r\n25:30M late\r\n";
    TimerTable evening;
    ParseTimerSection(text, "TIMER", At(20, 0, 28), evening);
    ASSERT_EQ(evening.timerMax, 1);
    EXPECT_EQ(evening.tblTimer[1].time, EncodeDateTime(2026, 3, 11, 1, 29, 0));
    TimerTable night;
    ParseTimerSection(text, "TIMER", At(1, 0, 28), night);
    ASSERT_EQ(night.timerMax, 1);
    EXPECT_EQ(night.tblTimer[1].time, EncodeDateTime(2026, 3, 10, 1, 29, 0));
    EXPECT_TRUE(night.tblTimer[1].pending);
}

// The entry is still loaded but is not pending: its 13:59 due time is before 15:00.
TEST(TimerTable, AnEntryWhoseTimeHasPassedNeverBecomesPending) {
    TimerTable table;
    ParseTimerSection("[TIMER BEGIN] x\r\n14:00M tea\r\n", "TIMER", At(15, 0), table);
    ASSERT_EQ(table.timerMax, 1);
    EXPECT_FALSE(table.tblTimer[1].pending);
}

// Entries add up across calls. An SA line with no entry before it is dropped. A later SA line
// copies the minute and due time of the previous file's last entry, while its kind comes from its
// own letter.
TEST(TimerTable, SameCopiesAcrossFilesAndIsLeftOutAsTheFirstEntry) {
    TimerTable table;
    ParseTimerSection("[TIMER BEGIN] x\r\nSA:MEM nothing before\r\n", "TIMER", At(9, 0), table);
    EXPECT_EQ(table.timerMax, 0);
    ParseTimerSection("[TIMER BEGIN] x\r\n10:15M all days\r\n", "TIMER", At(9, 0), table);
    ParseTimerSection("[TIMER BEGIN] x\r\nSA:MEP weekday\r\n", "TIMER", At(9, 0), table);
    ASSERT_EQ(table.timerMax, 2);
    EXPECT_EQ(table.tblTimer[2].minute, 15);
    EXPECT_EQ(table.tblTimer[2].time, table.tblTimer[1].time);
    EXPECT_EQ(table.tblTimer[2].kind, kKindProgram);
}

// Bad line numbers count from the text's first line, so the memo and header lines are counted. A
// leading blank before 9 still reads as a number, and the memo is kept despite the errors.
TEST(TimerTable, ALineWhoseTimeIsNoNumberIsSkippedAndReportedAndTheRestLoads) {
    TimerTable table;
    const std::vector<BadTimerLine> bad = ParseTimerSection(
        "[message] new memo\r\n[TIMER BEGIN] x\r\n11:00M a\r\n1x:30M b\r\n12:3yM c\r\n 9:30M early\r\n13:00M "
        "d\r\n",
        "TIMER", At(9, 0), table);
    EXPECT_EQ(bad, (std::vector<BadTimerLine>{{4, "1x:30M b"}, {5, "12:3yM c"}}));
    ASSERT_EQ(table.timerMax, 3);  // a, early (leading blanks read as a number), d
    EXPECT_EQ(table.tblTimer[2].text, "early");
    EXPECT_EQ(table.tblTimer[3].text, "d");
    EXPECT_EQ(table.memoLine, "new memo");

    // Each bad line is reported after its file name and number. Number 0 gives "file: text" with
    // no line part.
    const std::string message =
        BadTimerLinesMessage({{"/d/zu00003.zust", bad}, {"/d/zu00000.zust", {{0, "why"}}}});
    EXPECT_NE(message.find("/d/zu00003.zust 4" + platform::ansi("行目: ") + "1x:30M b"), std::string::npos);
    EXPECT_NE(message.find("/d/zu00003.zust 5" + platform::ansi("行目: ") + "12:3yM c"), std::string::npos);
    EXPECT_NE(message.find("/d/zu00000.zust: why"), std::string::npos);
    // Fourteen bad lines are not all listed: the message carries a short note with the remaining
    // count, 4.
    std::vector<BadTimerLine> many(14, BadTimerLine{1, "ab:cdM"});
    EXPECT_NE(BadTimerLinesMessage({{"f", many}}).find(platform::ansi("ほか4行")), std::string::npos);
}

// Now is 00:00:01. From midnight, 00:00 with preMinute 0 is due at 00:00:00 and 00:01 with
// preMinute 1 is due at 00:00:00, so both are pending. 00:00 with preMinute 1 is due at 23:59 of
// the day before, so it is not. Without pendingFrom, counting starts one second later and both
// 00:00:00 entries are already past.
TEST(TimerTable, PendingCountsFromTheGivenMoment) {
    // The reload of the day change comes a tick after midnight: counted from midnight, an entry
    // at 00:00 (PreMinute 0) and one at 00:01 (PreMinute 1) are still to fire.
    const struct {
        int preMinute;
        const char* line;
        bool fromMidnight;
        bool pending;
    } cases[] = {
        {0, "00:00M zero", true, true},   {1, "00:01M one", true, true},   {1, "00:00M early", true, false},
        {0, "00:00M zero", false, false}, {1, "00:01M one", false, false},
    };
    for (const auto& c : cases) {
        TimerLoadContext context = At(0, 0, 24, c.preMinute);
        context.now = EncodeDateTime(2026, 3, 10, 0, 0, 1);
        if (c.fromMidnight) context.pendingFrom = EncodeDateTime(2026, 3, 10, 0, 0, 0);
        TimerTable table;
        ParseTimerSection(std::string("[TIMER BEGIN] x\r\n") + c.line + "\r\n", "TIMER", context, table);
        ASSERT_EQ(table.timerMax, 1) << c.line;
        EXPECT_EQ(table.tblTimer[1].pending, c.pending) << c.line << " " << c.fromMidnight;
    }
}

// Within 120 seconds after the change moment, the result is that moment minus preMinute: change 0,
// pre 1, now 00:02:00 gives 23:59 of the day before, and change 4 at 04:01:30 gives 03:59. One
// second later, or hours later, the result is now itself.
TEST(TimerTable, TheDayChangeCountsFromItsMomentOnlyWhileTheReloadComesSoonAfterIt) {
    // Wednesday 11 March 2026; the change moment at midnight or at 04:00.
    const struct {
        int changeHour;
        int preMinute;
        DateTime now;
        DateTime from;
    } cases[] = {
        {0, 1, EncodeDateTime(2026, 3, 11, 0, 0, 1), EncodeDateTime(2026, 3, 10, 23, 59, 0)},
        {0, 0, EncodeDateTime(2026, 3, 11, 0, 0, 1), EncodeDateTime(2026, 3, 11, 0, 0, 0)},
        {0, 1, EncodeDateTime(2026, 3, 11, 0, 2, 0), EncodeDateTime(2026, 3, 10, 23, 59, 0)},
        {4, 1, EncodeDateTime(2026, 3, 11, 4, 1, 30), EncodeDateTime(2026, 3, 11, 3, 59, 0)},
        // Later than two minutes after it (a resume, a clock set forward): as at a start then.
        {0, 1, EncodeDateTime(2026, 3, 11, 0, 2, 1), EncodeDateTime(2026, 3, 11, 0, 2, 1)},
        {0, 1, EncodeDateTime(2026, 3, 11, 9, 0, 0), EncodeDateTime(2026, 3, 11, 9, 0, 0)},
        {4, 1, EncodeDateTime(2026, 3, 11, 9, 0, 0), EncodeDateTime(2026, 3, 11, 9, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayChangeDueFrom(c.now, c.changeHour, c.preMinute), c.from)
            << platform::DateTimeToStr(c.now) << " change hour " << c.changeHour;
}

// One entry and then 230 more are capped at kTimerEntries in total. The extra lines are dropped,
// and the last slot's index equals the cap.
TEST(TimerTable, AtMost200Entries) {
    std::string text = "[TIMER BEGIN] x\r\n";
    for (int i = 0; i < 230; ++i) {
        text += "23:59M entry\r\n";
    }
    TimerTable table;
    ParseTimerSection("[TIMER BEGIN] x\r\n10:00M first\r\n", "TIMER", At(9, 0), table);
    ParseTimerSection(text, "TIMER", At(9, 0), table);
    EXPECT_EQ(table.timerMax, kTimerEntries);
    EXPECT_EQ(table.tblTimer[kTimerEntries].index, kTimerEntries);
}

// Names are folder, prefix, a five-digit number (00000 for all days) and extension. Before the
// change hour the day before counts: day 3 at 02:00 gives 2, and day 1 at 01:00 wraps back to 7.
TEST(TimerTable, FileNamesAndTheWeekdayBeforeTheChangeHour) {
    EXPECT_EQ(AllDaysFileName("/d", "zu", "zust"), "/d/zu00000.zust");
    EXPECT_EQ(WeekdayFileName("/d", "zu", "zust", 3), "/d/zu00003.zust");
    // 10 March 2026 is a Tuesday (3); at 02:00 with a change hour of 4 Monday still runs.
    EXPECT_EQ(TimerWeekday(EncodeDateTime(2026, 3, 10, 2, 0, 0), 4), 2);
    EXPECT_EQ(TimerWeekday(EncodeDateTime(2026, 3, 10, 4, 0, 0), 4), 3);
    EXPECT_EQ(TimerWeekday(EncodeDateTime(2026, 3, 8, 1, 0, 0), 4), 7);
}

}  // namespace
}  // namespace sorvane::calmira
