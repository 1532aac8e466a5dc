// Skeleton expansion: the days of every season, placeholders, block markers, the expansion and
// the output file.

#include "programs/calforge/skeleton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "lib/calendar/zu_lib_date.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calforge {
namespace {

using platform::ansi;

// The days are checked one by one against a running date and the week calendar's own conversion,
// so every season must follow the one before it with no gap or overlap across all eight.
TEST(SeasonDays, EverySeasonOfA53WeekYearChainsItsDaysAsTheCalendarNamesThem) {
    // 2022 begins on a Saturday and 2023 on a Sunday: 53 weeks, from Sunday 26 December 2021.
    ASSERT_TRUE(lib::Is53WeekYear(2022));
    // Weeks in each season of a 53-week year: they add up to 53, and 53 × 7 = 371 days.
    const int weeks[8] = {6, 7, 6, 7, 7, 7, 6, 7};
    // The running date starts on the Sunday that begins week-based year 2022 and moves forward one
    // day for each SeasonDay returned.
    platform::DateTime expected = platform::EncodeDate(2021, 12, 26);
    for (int season = 1; season <= 8; ++season) {
        const std::vector<SeasonDay> days = seasonDays(2022, season);
        ASSERT_EQ(days.size(), static_cast<std::size_t>(weeks[season - 1] * 7)) << season;
        for (const SeasonDay& day : days) {
            int y = 0, m = 0, d = 0;
            platform::DecodeDate(expected, y, m, d);
            EXPECT_EQ(day.month, m);
            EXPECT_EQ(day.day, d);
            int year2 = 0, s = 0, w = 0, flag = 0, wd = 0;
            // zuTDate2K returns the week-based year and fills the season, week and weekday through
            // its reference arguments; the flag is not checked here. The December 2021 days must
            // still report 2022.
            EXPECT_EQ(lib::zuTDate2K(expected, year2, s, w, flag, wd), 2022);
            // SeasonDay is built as {season, week, weekday, month, day}; the Gregorian year is not
            // a field, so it only appears in the failure message.
            EXPECT_EQ((SeasonDay{s, w, wd, m, d}), day) << y << "/" << m << "/" << d;
            expected = platform::IncDay(expected);
        }
    }
    // After 371 steps the running date must land exactly on the first day of week-based year 2023.
    EXPECT_EQ(expected, platform::EncodeDate(2023, 1, 1));  // 371 days
}

// Only the size and both ends are compared here; the count is the week count times seven, so 42
// means six weeks and 49 means seven.
TEST(SeasonDays, FirstAndLastDaysAndCounts) {
    const struct {
        int year;
        int season;
        std::size_t count;
        // Weekday 1 is the Sunday that opens a week and 7 its Saturday, as the first case shows:
        // 29 December to 8 February is week 1 day 1 through week 6 day 7.
        SeasonDay first;
        SeasonDay last;
    } cases[] = {
        // 1 January 2025 is a Wednesday: the season starts on the Sunday three days before.
        {2025, 1, 42, {1, 1, 1, 12, 29}, {1, 6, 7, 2, 8}},
        // The fifth season has seven weeks only in a 53-week year (2016 is a leap year from a Friday).
        {2016, 5, 49, {5, 1, 1, 6, 26}, {5, 7, 7, 8, 13}},
        {2023, 5, 42, {5, 1, 1, 7, 2}, {5, 6, 7, 8, 12}},
        {2009, 8, 49, {8, 1, 1, 11, 8}, {8, 7, 7, 12, 26}},
    };
    for (const auto& c : cases) {
        const std::vector<SeasonDay> days = seasonDays(c.year, c.season);
        ASSERT_EQ(days.size(), c.count) << c.year << "/" << c.season;
        EXPECT_EQ(days.front(), c.first) << c.year << "/" << c.season;
        EXPECT_EQ(days.back(), c.last) << c.year << "/" << c.season;
    }
}

// Seasons outside 1 to 8 are rejected, and so are years 0, 1 and 10000. Year 2 is the first year
// accepted.
TEST(SeasonDays, SeasonsAndYearsOutsideTheCalendarRaiseTheConversionError) {
    for (const auto& [year, season] : {std::pair{2020, 0}, {2020, 9}, {2020, -1}, {0, 1}, {1, 1}, {10000, 1}})
        EXPECT_THROW(seasonDays(year, season), platform::ConversionError) << year << "/" << season;
    EXPECT_EQ(seasonDays(2, 1).size(), 42u);
    // A week-based year ends on or before 31 December: the last one of the calendar is whole.
    EXPECT_EQ(seasonDays(9999, 8).back().month, 12);
}

// The day is season 5, week 1, weekday 6, on 3 July. KSY joins the three digits into "516", and MM
// and DD are padded to two digits, so 7 becomes "07". Placeholder names match in any case.
TEST(PlaceholderReplace, FillsEveryPlaceholderOfTheLine) {
    const SeasonDay day{5, 1, 6, 7, 3};
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"no placeholder", "no placeholder"},
        {"", ""},
        {"[$KSY$] [$MM$]/[$DD$]", "516 07/03"},
        {"[$KSY$]=[$KSY$] [$ksy$] [$Mm$][$dD$]", "516=516 516 0703"},
        {ansi("＊日誌[$MM$]月[$DD$]日（[$KSY$]）"), ansi("＊日誌07月03日（516）")},
        {"a[$WHAT$]b[$$]c", "abc"},  // unknown and empty names leave the line
        // No "$]" after the first "[$": the rest stays as it is.
        {"[$KSY", "[$KSY"},
        {"[$]", "[$]"},
        {"$] [$KSY$]", "$] [$KSY$]"},
        // "[" as the second byte of a double-byte character opens nothing.
        {ansi("ー") + "$KSY$]", ansi("ー") + "$KSY$]"},
        {ansi("ソ") + "[$DD$]", ansi("ソ") + "03"},
    };
    // An unknown name is replaced by nothing. A "[" that follows a double-byte character still
    // opens a placeholder, as the last case shows.
    for (const auto& c : cases)
        EXPECT_EQ(placeholderReplace(c.line, day), c.expected) << c.line;
    // ksyCode gives the same three digits that the KSY placeholder inserts.
    EXPECT_EQ(ksyCode(day), "516");
}

// The markers must start at the first byte of the line, in any case, with exactly one space; any
// text after the closing bracket is ignored.
TEST(BlockMarkers, FirstBytesInAnyCase) {
    const struct {
        const char* line;
        bool begin;
        bool end;
    } cases[] = {
        {"[REPEAT BEGIN]", true, false},   {"[repeat begin] from here", true, false},
        {"[Repeat End]xyz", false, true},  {"[REPEAT END", false, false},
        {"REPEAT END]", false, false},     {" [REPEAT END]", false, false},
        {"[REPEAT  BEGIN]", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBlockBegin(c.line), c.begin) << c.line;
        EXPECT_EQ(isBlockEnd(c.line), c.end) << c.line;
    }
}

// Builds a year-and-season source that always answers with the same pair.
std::function<YearSeason()> fixed(int year, int season) {
    return [year, season] { return YearSeason{year, season}; };
}

// Builds a source that records a test failure if it is ever called; the returned pair only
// satisfies the return type.
std::function<YearSeason()> neverAsked() {
    return []() -> YearSeason {
        ADD_FAILURE() << "the year and season were read";
        return {2020, 1};
    };
}

// 2025 season 1 runs from 29 December 2024 to 8 February 2025 over six weeks, so the two block
// lines are written 42 times. The marker lines themselves are not copied.
TEST(ExpandSkeleton, CopiesAroundTheBlockAndRepeatsItForEveryDay) {
    const std::vector<std::string> skeleton = {
        ansi("＊季報"),
        "[repeat begin] one copy a day",
        ansi("＊＊[$MM$]月[$DD$]日"),
        "[$KSY$]",
        "[REPEAT END]",
        ansi("＊終わり"),
        "[REPEAT BEGIN]",
    };
    std::vector<std::string> out;
    const ExpansionResult result = expandSkeleton(skeleton, fixed(2025, 1), out);
    EXPECT_TRUE(result.blockClosed);
    EXPECT_EQ(result.copies, 42);
    // One heading, 42 copies of two lines, the closing text and the stray second opener.
    ASSERT_EQ(out.size(), 1u + 42 * 2 + 2);
    EXPECT_EQ(out.front(), ansi("＊季報"));
    EXPECT_EQ(out[1], ansi("＊＊12月29日"));
    EXPECT_EQ(out[2], "111");
    EXPECT_EQ(out[3], ansi("＊＊12月30日"));
    EXPECT_EQ(out[out.size() - 4], ansi("＊＊02月08日"));
    // The last copy is week 6, weekday 7 of season 1.
    EXPECT_EQ(out[out.size() - 3], "167");
    EXPECT_EQ(out[out.size() - 2], ansi("＊終わり"));
    EXPECT_EQ(out.back(), "[REPEAT BEGIN]");  // a second opener is an ordinary line
}

// The year and season are only asked for once a block has closed, so an input with no complete
// block must never call the source.
TEST(ExpandSkeleton, WithoutABlockOrWithAnUnclosedOneTheYearIsNeverRead) {
    const std::vector<std::string> plain = {"a", ansi("日誌"), ""};
    std::vector<std::string> out;
    EXPECT_FALSE(expandSkeleton(plain, neverAsked(), out).blockClosed);
    EXPECT_EQ(out, plain);

    // "[REPEAT END" lacks its bracket: the block never closes and is dropped with what follows.
    out.clear();
    // The lines from the opener onward are dropped, so only the heading reaches the output.
    const ExpansionResult result =
        expandSkeleton({"head", "[REPEAT BEGIN]", "[$DD$]", "[REPEAT END", "tail"}, neverAsked(), out);
    EXPECT_TRUE(result.blockOpened);
    EXPECT_FALSE(result.blockClosed);
    EXPECT_EQ(result.copies, 0);
    EXPECT_EQ(out, std::vector<std::string>{"head"});
}

// An exception from the source, or from expanding an out-of-range year, propagates to the caller.
// Lines before the block have already been appended by then.
TEST(ExpandSkeleton, AnErrorAtTheBlockEndLeavesTheLinesBeforeIt) {
    std::vector<std::string> out;
    const std::function<YearSeason()> notANumber = []() -> YearSeason {
        throw platform::ConversionError("'x' is not a valid integer value");
    };
    EXPECT_THROW(expandSkeleton({"head", "[REPEAT BEGIN]", "b", "[REPEAT END]", "tail"}, notANumber, out),
                 platform::ConversionError);
    EXPECT_EQ(out, std::vector<std::string>{"head"});
    out.clear();
    // Year 10000 is rejected by seasonDays, as the earlier test shows, so the error comes from the
    // expansion and not from the source.
    EXPECT_THROW(expandSkeleton({"head", "[REPEAT BEGIN]", "[REPEAT END]"}, fixed(10000, 1), out),
                 platform::ConversionError);
    EXPECT_EQ(out, std::vector<std::string>{"head"});
}

// Answers yes to every replace question.
bool replaceIt(const std::string&) {
    return true;
}

TEST(MakeZustFile, WritesCrLfLinesAndKeepsTheOldOutputOnFailure) {
    sorvane::testing::TempDir dir;
    // The skeleton mixes "\n", "\r\n" and a lone "\r" as line breaks and ends without one. The
    // expected output further down shows that each kind splits a line and that every line written
    // ends in "\r\n".
    const std::string skeleton =
        dir.write("a.skl", ansi("見出し\n[REPEAT BEGIN]\n[$KSY$]\r\n[REPEAT END]\rfoot"));
    const std::string output = dir.write("out.zust", "old diary\r\n");
    const std::string unclosed = dir.write("b.skl", "head\r\n[REPEAT BEGIN]\r\n[$DD$]\r\n[REPEAT END\r\n");
    ::link(skeleton.c_str(), dir.file("hard.skl").c_str());

    // Nothing that fails, is refused or is declined touches the existing output.
    const struct {
        std::string skeleton, output;
        std::function<YearSeason()> yearSeason;
        ReplaceQuestion replace;
        ZustStatus status;
    } failures[] = {
        {dir.file("missing.skl"), output, fixed(2022, 5), replaceIt, ZustStatus::SkeletonUnreadable},
        {skeleton, output, fixed(0, 5), replaceIt, ZustStatus::BadYearOrSeason},
        {unclosed, output, neverAsked(), replaceIt, ZustStatus::BlockNotClosed},
        {skeleton, output, fixed(2022, 5), [](const std::string&) { return false; }, ZustStatus::NotReplaced},
        // The skeleton as its own output, by the same name or by another link to it.
        {skeleton, skeleton, fixed(2022, 5), replaceIt, ZustStatus::SameFile},
        {skeleton, dir.file("hard.skl"), fixed(2022, 5), replaceIt, ZustStatus::SameFile},
        {dir.write("big.skl", std::string(kMaxSkeletonBytes + 1, 'x')), output, neverAsked(), replaceIt,
         ZustStatus::SkeletonTooLarge},
    };
    // A copy of the skeleton's bytes, taken so the loop can check that no failure rewrites the
    // skeleton.
    const std::string skeletonBytes = sorvane::testing::readFile(skeleton);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.skeleton + " -> " + f.output);
        // Each failure case is reported through the status alone; the old output must still hold
        // its one line afterwards.
        EXPECT_EQ(makeZustFile(f.skeleton, f.output, f.yearSeason, f.replace).status, f.status);
        EXPECT_EQ(sorvane::testing::readFile(output), "old diary\r\n");
        EXPECT_EQ(sorvane::testing::readFile(skeleton), skeletonBytes);
    }
    // A path inside a folder that does not exist cannot be created; the result carries a non-empty
    // error text along with the status.
    const ZustResult unwritable =
        makeZustFile(skeleton, dir.file("no/such/folder.zust"), fixed(2022, 5), replaceIt);
    EXPECT_EQ(unwritable.status, ZustStatus::OutputUnwritable);
    EXPECT_FALSE(unwritable.error.empty());

    std::string asked;
    const ZustResult result =
        makeZustFile(skeleton, output, fixed(2022, 5), [&asked](const std::string& path) {
            asked = path;
            return true;
        });
    EXPECT_EQ(result.status, ZustStatus::Made);
    EXPECT_EQ(asked, output);
    // 2022 is a 53-week year, so season 5 has seven weeks: 49 copies of the single KSY line, from
    // "511" to "577".
    EXPECT_EQ(result.expansion.copies, 49);
    std::string expected = ansi("見出し") + "\r\n";
    for (int w = 1; w <= 7; ++w)
        for (int d = 1; d <= 7; ++d)
            expected += "5" + std::to_string(w) + std::to_string(d) + "\r\n";
    expected += "foot\r\n";
    EXPECT_EQ(sorvane::testing::readFile(output), expected);

    // An empty skeleton makes an empty file, without a question for a new one.
    const ReplaceQuestion never = [](const std::string&) -> bool { throw std::logic_error("asked"); };
    EXPECT_EQ(makeZustFile(dir.write("empty.skl", ""), dir.file("new.zust"), neverAsked(), never).status,
              ZustStatus::Made);
    EXPECT_EQ(sorvane::testing::readFile(dir.file("new.zust")), "");
}

}  // namespace
}  // namespace sorvane::calforge
