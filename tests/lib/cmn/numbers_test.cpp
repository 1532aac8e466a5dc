/*
 * Tests integer reading for settings: the forms ParseInteger accepts, IniInteger reading a key
 * with a default and an optional range, the switch readers, and KeyOrSwitchInteger, where a switch
 * overrides its key. Bad key values are traced through the shared ap00Cmn.objParts. Bad switch
 * values become a notice, once per switch per run. The fixture clears the remembered switches,
 * collects notices through a scoped sink, and detaches the shared trace object when it is
 * destroyed.
 */
#include "lib/cmn/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/notice.h"
#include "platform/settings/ini_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::TrackLines;

using platform::ansi;

class Numbers : public ::testing::Test {
protected:
    // Reported switches are remembered for the run, so without this a switch reported in an
    // earlier test would stay silent here.
    Numbers() { ForgetReportedSwitches(); }
    // ap00Cmn outlives the fixture while trace_ is a member, so the pointer is cleared before
    // trace_ is destroyed.
    ~Numbers() override { ap00Cmn.objParts = nullptr; }

    // Writes the body to t.ini, replacing any earlier content, and opens it.
    platform::IniFile ini(const std::string& body) {
        return platform::IniFile(platform::fromUtf8(dir_.write("t.ini", body)));
    }

    sorvane::testing::TempDir dir_;
    TrackLines trace_;
    std::vector<std::string> notices_;
    platform::ScopedNoticeSink sink_{[this](const std::string& text) { notices_.push_back(text); }};
};

// Accepted are decimals with blanks and one sign, and hex with "$" or "0x", where "$1F" is 1*16+15
// = 31. Rejected are trailing text, fractions, a doubled sign, and 2147483648, one past the 32-bit
// maximum.
TEST(ParseInteger, TakesTheRunTimesIntegersAndNothingElse) {
    const struct {
        const char* text;
        std::optional<int> number;
    } cases[] = {
        {"80", 80},
        {" -5 ", -5},
        {"+7", 7},
        {"$1F", 31},
        {"0x10", 16},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.number) << c.text;
}

TEST_F(Numbers, KeyThatIsNotANumberTakesItsDefaultAndTheTraceNamesTheKey) {
    ap00Cmn.objParts = &trace_;
    const platform::IniFile file = ini("[Orrindel]\r\nWrapByte=\r\nTocPoint=abc\r\nTabSpaceCount=8\r\n");
    EXPECT_EQ(IniInteger(file, "Orrindel", "WrapByte", 80), 80);
    EXPECT_EQ(IniInteger(file, "Orrindel", "TocPoint", 2), 2);
    EXPECT_EQ(IniInteger(file, "Orrindel", "TabSpaceCount", 4), 8);
    EXPECT_EQ(IniInteger(file, "Orrindel", "Missing", 3), 3);
    // Empty and non-numeric values are traced with the section, the key and the raw text in
    // brackets; keys only trace, so no notice appears.
    ASSERT_EQ(trace_.lines.size(), 2u);  // the missing key is quiet
    EXPECT_EQ(trace_.lines[0], "IniInteger():P90:[Orrindel]WrapByte=[] is not a number, default 80");
    EXPECT_EQ(trace_.lines[1], "IniInteger():P90:[Orrindel]TocPoint=[abc] is not a number, default 2");
    EXPECT_TRUE(notices_.empty());
}

TEST_F(Numbers, KeyOutsideItsRangeIsTracedAndTakesItsDefault) {
    ap00Cmn.objParts = &trace_;
    const platform::IniFile file = ini("[s]\r\nA=0\r\nB=12\r\n");
    // 0 lies outside 1..16 and is traced; 12 lies inside and is returned.
    EXPECT_EQ(IniInteger(file, "s", "A", 4, IntRange{1, 16}), 4);
    EXPECT_EQ(IniInteger(file, "s", "B", 4, IntRange{1, 16}), 12);
    ASSERT_EQ(trace_.lines.size(), 1u);
    EXPECT_EQ(trace_.lines[0], "IniInteger():P90:[s]A=[0] is outside 1..16, default 4");
    // Without a trace object the default still comes back.
    ap00Cmn.objParts = nullptr;
    EXPECT_EQ(IniInteger(file, "s", "A", 4, IntRange{1, 16}), 4);
}

TEST_F(Numbers, SwitchThatIsNotANumberIsReportedOnceNamingItThenTakesItsDefault) {
    // A switch's value is the text right after its name, so "-WrapByte120" gives 120.
    const std::vector<std::string> args = {"/opt/Quirel", "-TocPointabc", "-WrapByte120"};
    EXPECT_EQ(SwitchInteger("-TocPoint", 2, args), 2);
    // A second read of the same bad switch gives the default with no second notice.
    EXPECT_EQ(SwitchInteger("-TocPoint", 2, args), 2);
    EXPECT_EQ(SwitchInteger("-WrapByte", 80, args), 120);
    EXPECT_EQ(SwitchInteger("-TabSpaceCount", 4, args), 4);  // absent: quiet
    // Here 120 is a number but outside 1..100, so this first report for -WrapByte is a range
    // notice.
    EXPECT_EQ(SwitchInteger("-WrapByte", 80, IntRange{1, 100}, args), 80);
    ASSERT_EQ(notices_.size(), 2u);
    EXPECT_EQ(notices_[0], ansi("起動オプション -TocPoint の値「abc」は数値ではありません。") + "\r\n" +
                               ansi("既定の値 2 を使います。"));
    EXPECT_EQ(notices_[1],
              ansi("起動オプション -WrapByte の値「120」は 1 から 100 までの数ではありません。") + "\r\n" +
                  ansi("既定の値 80 を使います。"));
    // A switch without a value is no report.
    EXPECT_EQ(SwitchInteger("-IdxBase", 7, {"p", "-IdxBase"}), 7);
    EXPECT_EQ(notices_.size(), 2u);
}

// "Not a number" is said only of text that is no number: a number too large for 32 bits is told
// with the range it misses, for switches and keys alike.
TEST_F(Numbers, ANumberOutsideThirtyTwoBitsIsToldWithTheRange) {
    ap00Cmn.objParts = &trace_;
    // -$1FFFFFFFF is a hex number below the 32-bit minimum, so it is told as out of range, not as
    // non-numeric.
    const platform::IniFile file = ini("[s]\r\nBig=99999999999\r\nSmall=-$1FFFFFFFF\r\n");
    EXPECT_EQ(IniInteger(file, "s", "Big", 5), 5);
    EXPECT_EQ(IniInteger(file, "s", "Small", 5, IntRange{0, 9}), 5);
    EXPECT_EQ(trace_.lines,
              (std::vector<std::string>{
                  "IniInteger():P90:[s]Big=[99999999999] is outside -2147483648..2147483647, default 5",
                  "IniInteger():P90:[s]Small=[-$1FFFFFFFF] is outside 0..9, default 5"}));
    EXPECT_EQ(SwitchInteger("-Top", 20, {"p", "-Top99999999999"}), 20);
    // The value is quoted with its blanks kept, as " 99999999999 " in the notice shows.
    EXPECT_EQ(SwitchInteger("-Time", 3, IntRange{1, 60}, {"p", "-Time 99999999999 "}), 3);
    EXPECT_EQ(SwitchInteger("-Left", 0, {"p", "-Left12a"}), 0);
    EXPECT_EQ(notices_,
              (std::vector<std::string>{
                  ansi("起動オプション -Top の値「99999999999」は -2147483648 から 2147483647 "
                       "までの数ではありません。") +
                      "\r\n" + ansi("既定の値 20 を使います。"),
                  ansi("起動オプション -Time の値「 99999999999 」は 1 から 60 までの数ではありません。") +
                      "\r\n" + ansi("既定の値 3 を使います。"),
                  ansi("起動オプション -Left の値「12a」は数値ではありません。") + "\r\n" +
                      ansi("既定の値 0 を使います。")}));
}

TEST_F(Numbers, ASwitchGivenWithoutItsValueIsNamedWhole) {
    // Reports the missing value once per run and returns the given default.
    EXPECT_EQ(SwitchWithoutValue("-Level", 256), 256);
    EXPECT_EQ(SwitchWithoutValue("-Level", 256), 256);  // once a run
    EXPECT_EQ(notices_, (std::vector<std::string>{ansi("起動オプション -Level に値がありません。") + "\r\n" +
                                                  ansi("既定の値 256 を使います。")}));
}

TEST_F(Numbers, SwitchOverridesItsKeyAndFallsBackToIt) {
    ap00Cmn.objParts = &trace_;
    const platform::IniFile file = ini("[Orrindel]\r\nWrapByte=72\r\nTabSpaceCount=x\r\n");
    const struct {
        std::vector<std::string> args;
        const char* key;
        const char* switchText;
        int defaultValue;
        int expected;
    } cases[] = {
        {{"p"}, "WrapByte", "-WrapByte", 80, 72},
        {{"p", "-WrapByte100"}, "WrapByte", "-WrapByte", 80, 100},
        {{"p", "-WrapByte"}, "WrapByte", "-WrapByte", 80, 72},   // empty switch: the key
        {{"p", "-WrapBytex"}, "WrapByte", "-WrapByte", 80, 72},  // bad switch: the key
        {{"p"}, "TabSpaceCount", "-TabSpaceCount", 4, 4},        // bad key: the default
        {{"p", "-TabSpaceCount2"}, "TabSpaceCount", "-TabSpaceCount", 4, 2},
    };
    // The order is a valid switch value, else the key, else the default. Only the bad "-WrapBytex"
    // makes a notice; the bad key is traced.
    for (const auto& c : cases)
        EXPECT_EQ(KeyOrSwitchInteger(file, "Orrindel", c.key, c.switchText, c.defaultValue, c.args),
                  c.expected)
            << c.args.back();
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("-WrapByte"), std::string::npos);
}

TEST_F(Numbers, ValueFoundByTheCallerFollowsTheSameRule) {
    EXPECT_EQ(SwitchValueInteger("-Level", "3", 0), 3);
    // An empty value gives the default without a notice, so after these three calls only "x" has
    // been reported.
    EXPECT_EQ(SwitchValueInteger("-Level", "", 0), 0);
    EXPECT_EQ(SwitchValueInteger("-Level", "x", 0), 0);
    EXPECT_EQ(notices_.size(), 1u);
    // A long value is cut in the message.
    EXPECT_EQ(SwitchValueInteger("-Size", std::string(500, 'x'), 1), 1);
    ASSERT_EQ(notices_.size(), 2u);
    EXPECT_LT(notices_[1].size(), 200u);
}

}  // namespace
}  // namespace sorvane::lib
