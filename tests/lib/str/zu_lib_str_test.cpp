/*
 * Tests the string helpers, which work on bytes: a multi-byte character built with platform::ansi
 * counts as separate bytes in both lengths and searches. The splits fill a StringList and return
 * the number of fields. SplitText replaces what the list held, while SplitTextMax appends to it.
 * The point counters are shared global state, so each part of that test first fills them with 9
 * and then checks which levels the reset zeroes.
 */
#include "lib/str/zu_lib_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sorvane::lib {
namespace {

using platform::StringList;

std::vector<std::string> lines(const StringList& list) {
    return list.lines();
}

TEST(TabbedLength, AdvancesTabsToTheNextStop) {
    struct Case {
        std::string text;
        int width;
        int expected;
    };
    // Worked example: in "ab\tc" at width 4, a and b take columns 0 and 1, the tab moves to 4, and
    // c makes 5. At width 8 the result is 9.
    const Case cases[] = {
        {"\t", 8, 8},     {"ab\tc", 4, 5}, {"ab\tc", 8, 9},
        {"abcd\t", 4, 8},                                   // a tab on a stop moves a whole stop
        {"plain", 8, 5},  {"", 8, 0},      {"a\tb", 0, 3},  // no usable width: a tab is one column
    };
    for (const auto& c : cases)
        EXPECT_EQ(TabbedLength(c.text, c.width), c.expected) << c.text << " / " << c.width;
    // Byte-wise: a double-byte character takes two columns.
    EXPECT_EQ(TabbedLength(platform::ansi("日\t"), 4), 4);
}

TEST(Counting, SubstrCountAndCharCountCountBytes) {
    // The pattern comes first and the text second.
    EXPECT_EQ(SubstrCount("aa", "aaaa"), 2);
    // Matches do not overlap: a second match in "aaa" would reuse the middle a.
    EXPECT_EQ(SubstrCount("aa", "aaa"), 1);
    EXPECT_EQ(SubstrCount("", "abc"), 0);
    EXPECT_EQ(SubstrCount("x", ""), 0);

    // Unlike SubstrCount, the text comes first. The second argument must be exactly one byte, or
    // the count is 0.
    EXPECT_EQ(CharCount("a.b.c", "."), 2);
    EXPECT_EQ(CharCount("a.b.c", ".."), 0);
    EXPECT_EQ(CharCount("a.b.c", ""), 0);
    // "表" is 0x95 0x5C: its second byte counts as a backslash.
    EXPECT_EQ(CharCount(platform::ansi("表"), "\\"), 1);
}

TEST(Building, ZeroPadAndRepeatStr) {
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(1234, 3), "1234");
    // The sign counts toward the width, and the padding zero goes before it.
    EXPECT_EQ(ZeroPad(-5, 3), "0-5");
    EXPECT_EQ(ZeroPad(0, 0), "0");
    // The most negative int is written in full: eleven characters padded with one zero to twelve.
    EXPECT_EQ(ZeroPad(-2147483647 - 1, 12), "0-2147483648");

    EXPECT_EQ(RepeatStr("ab", 3), "ababab");
    EXPECT_EQ(RepeatStr("ab", 0), "");
    // A negative count gives an empty string, as zero does.
    EXPECT_EQ(RepeatStr("ab", -2), "");
}

TEST(NumberPrefix, TakesTheLeadingRunOfDigitsDotsAndTabs) {
    EXPECT_EQ(NumberPrefix("1.2.\tText"), "1.2.\t");
    // The level is the number of dots in the prefix: "1.2.\t" has two.
    EXPECT_EQ(NumberPrefixLevel("1.2.\tText"), 2);
    EXPECT_EQ(NumberPrefix("Text"), "");
    EXPECT_EQ(NumberPrefixLevel("Text"), 0);
    EXPECT_EQ(NumberPrefix("..\t3.x.y"), "..\t3.");
    // The prefix stops at x, and its three dots give level 3 even though no digit leads.
    EXPECT_EQ(NumberPrefixLevel("..\t3.x.y"), 3);
    EXPECT_EQ(NumberPrefixLevel(""), 0);
}

TEST(SplitText, KeepsATrailingDelimiterInTheLastField) {
    struct Case {
        std::string text;
        std::string delimiter;
        std::vector<std::string> fields;
    };
    // The separator is the first byte of the delimiter. An empty delimiter leaves the text as one
    // field, and empty text yields no fields.
    const std::vector<Case> cases = {
        {"txt,doc", ",", {"txt", "doc"}},
        {"a,b,", ",", {"a", "b,"}},
        {",a", ",", {"", "a"}},
        {",", ",", {","}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a;b,c", ";,", {"a", "b,c"}},  // only the first byte of the delimiter counts
        {"a,b", "", {"a,b"}},
        {"", ",", {}},
    };
    for (const auto& c : cases) {
        // The list starts with a line that the split must remove.
        StringList list{"left over"};
        EXPECT_EQ(SplitText(c.text, list, c.delimiter), static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(lines(list), c.fields) << c.text;
    }
}

TEST(SplitTextMax, StopsAtTheLimitAndAppends) {
    struct Case {
        std::string text;
        int limit;
        std::vector<std::string> fields;
    };
    // A limit of 1 keeps the text whole, and 0 or below means no limit. Unlike SplitText, empty
    // text and a trailing comma give an empty field, and the comma is not kept.
    const std::vector<Case> cases = {
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"a,b,", 5, {"a", "b", ""}},
        {"", 5, {""}},
        {"a,b", 1, {"a,b"}},
        {"a,b", 0, {"a", "b"}},
        {"a,b", -1, {"a", "b"}},
        {",", 2, {"", ""}},
    };
    for (const auto& c : cases) {
        // "kept" must survive, because this split appends.
        StringList list{"kept"};
        EXPECT_EQ(SplitTextMax(c.text, list, ",", c.limit), static_cast<int>(c.fields.size())) << c.text;
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(lines(list), expected) << c.text << " limit " << c.limit;
    }
}

TEST(PointCounters, ResetClampsAndZeroesOnlyTheLevelsInUse) {
    PointCounter.fill(9);
    ResetPointCounters(25);
    // A request for 25 levels is clamped to 20.
    EXPECT_EQ(PointCount, 20);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(PointCounter[static_cast<std::size_t>(i)], 0) << i;

    PointCounter.fill(9);
    ResetPointCounters(3);
    EXPECT_EQ(PointCount, 3);
    EXPECT_EQ(PointCounter[3], 0);
    EXPECT_EQ(PointCounter[4], 9);

    PointCounter.fill(9);
    ResetPointCounters(-1);
    // A negative count is stored as given and zeroes nothing; zero zeroes nothing either.
    EXPECT_EQ(PointCount, -1);
    EXPECT_EQ(PointCounter[1], 9);
    ResetPointCounters(0);
    EXPECT_EQ(PointCount, 0);
    EXPECT_EQ(PointCounter[1], 9);
}

TEST(ProgramRoutines, CommaThousands) {
    EXPECT_EQ(CommaThousands("1234567"), "1,234,567");
    // Commas already in the input are dropped before regrouping, so "1,2345" becomes 12,345.
    EXPECT_EQ(CommaThousands("1,2345"), "12,345");
    EXPECT_EQ(CommaThousands("123"), "123");
    EXPECT_EQ(CommaThousands("1234"), "1,234");
    EXPECT_EQ(CommaThousands(""), "");
}

TEST(ProgramRoutines, LastSlashField) {
    EXPECT_EQ(LastSlashField("https://example.test/books/files/card.zip"), "card.zip");
    EXPECT_EQ(LastSlashField("https://example.test/books/"), "");
    EXPECT_EQ(LastSlashField("plain"), "plain");
    EXPECT_EQ(LastSlashField(""), "");
    // From the 30th field on the rest of the text is one field.
    std::string deep;
    for (int i = 1; i <= 31; ++i)
        deep += "d" + std::to_string(i) + "/";
    // With 31 folders plus the file, everything from d30 on is returned as one field.
    EXPECT_EQ(LastSlashField(deep + "f"), "d30/d31/f");
}

TEST(ProgramRoutines, SecondsToMs) {
    struct Case {
        std::string seconds;
        int expected;
    };
    // 0.3 gives 299, so the product is truncated rather than rounded. Results below 100 ms fall
    // back to the default.
    const Case cases[] = {
        {"2.5", 2500}, {"0.3", 299}, {"0.1", 100}, {"1", 1000},
        {"0.05", 77},                                                     // below 100: the default
        {"abc", 77},   {"", 77},     {"-3", 77},   {"1e12", 2147483647},  // clamped, never wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsToMs(c.seconds, 77), c.expected) << c.seconds;
}

TEST(ProgramRoutines, BeforePeriod) {
    EXPECT_EQ(BeforePeriod("cmdStart.zcsv"), "cmdStart");
    EXPECT_EQ(BeforePeriod("a.b.c"), "a");
    EXPECT_EQ(BeforePeriod("none"), "none");
    // A leading period leaves nothing before it.
    EXPECT_EQ(BeforePeriod(".x"), "");
}

}  // namespace
}  // namespace sorvane::lib
