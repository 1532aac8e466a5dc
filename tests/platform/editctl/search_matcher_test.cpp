/*
 * Table-driven checks of findText over lines of code page 932 text. Each Case holds the lines, a
 * pattern, a bit set of search options, a starting position and the expected hit or none, and
 * runCases passes every case to findText and compares the result. Hits are half-open spans of line
 * and column, with columns counted in bytes, so a double-byte character takes two columns. The
 * tests cover search direction and case folding, never matching on the second byte of a
 * double-byte character, full-width and half-width equivalence, vendor duplicate codes, whole-word
 * boundaries between scripts, and hits that reach across line breaks or blanks.
 */
#include "platform/editctl/search_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sorvane::platform {
// Lets gtest print a SearchHit as (line,col)-(line,col) in failure messages; it sits in the hit's
// own namespace so that argument-dependent lookup finds it.
void PrintTo(const SearchHit& h, std::ostream* os) {
    *os << "(" << h.start.line << "," << h.start.col << ")-(" << h.end.line << "," << h.end.col << ")";
}
}  // namespace sorvane::platform

namespace sp = sorvane::platform;
using sp::ansi;
using sp::SearchHit;
using sp::TextPos;
namespace opt = sp::search_option;

namespace {

// One search and its expected outcome; the name labels a failure, because every case runs inside
// one TEST.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    // A bit set of search_option flags; 0 means a backward search with case folded.
    unsigned options;
    // Forward, a hit that begins exactly here counts; backward, the hit must end at or before this
    // point.
    TextPos from;
    // std::nullopt when the search should find nothing.
    std::optional<SearchHit> want;
};

// The end column is exclusive: "world" at column 6 gives hit(0, 6, 0, 11).
SearchHit hit(int line, int col, int endLine, int endCol) {
    return SearchHit{{line, col}, {endLine, endCol}};
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        const auto got = sp::findText(c.lines, c.pattern, c.options, c.from);
        EXPECT_EQ(got, c.want) << c.name << ": got " << ::testing::PrintToString(got);
    }
}

// Without kForward the search runs backward, as the cases that pass 0 show.
constexpr unsigned F = opt::kForward;

TEST(SearchMatcher, DirectionCaseAndStartingPoint) {
    const std::vector<std::string> text = {"Hello World", "world of words", "WORLD"};
    runCases({
        {"forward, case folded", text, "world", F, {0, 0}, hit(0, 6, 0, 11)},
        {"a hit at the starting point counts", text, "world", F, {0, 6}, hit(0, 6, 0, 11)},
        {"forward goes past the caret", text, "world", F, {0, 7}, hit(1, 0, 1, 5)},
        {"match case", text, "world", F | opt::kMatchCase, {0, 0}, hit(1, 0, 1, 5)},
        {"match case, nothing after", text, "World", F | opt::kMatchCase, {0, 7}, std::nullopt},
        {"backward: last hit ending before the caret", text, "world", 0, {1, 14}, hit(1, 0, 1, 5)},
        {"backward skips a hit that crosses the caret", text, "world", 0, {1, 3}, hit(0, 6, 0, 11)},
        {"backward from the end", text, "wor", 0, {99, 0}, hit(2, 0, 2, 3)},
        {"backward before the first hit", text, "hello", 0, {0, 4}, std::nullopt},
        {"empty pattern", text, "", F, {0, 0}, std::nullopt},
        {"empty text", {}, "a", F, {0, 0}, std::nullopt},
    });
}

// A match may begin only on a character boundary. The scan must step over whole double-byte
// characters: a byte-by-byte scan would see a backslash or an "a" inside the characters named
// below.
TEST(SearchMatcher, NeverMatchesInsideADoubleByteCharacter) {
    // "表" is 95 5C and "ソ" 83 5C: their second bytes are backslashes; "ヂ" is 83 61, whose second
    // byte is "a" (folded to "A" when the case is ignored).
    runCases({
        {"backslash after 表示", {ansi("表示\\")}, "\\", F, {0, 0}, hit(0, 4, 0, 5)},
        {"no backslash in ソ", {ansi("ソ")}, "\\", F, {0, 0}, std::nullopt},
        {"letter after ヂ", {ansi("ヂ") + "a"}, "A", F, {0, 0}, hit(0, 2, 0, 3)},
        {"Japanese text", {ansi("今日は日本語の日")}, ansi("日本"), F, {0, 0}, hit(0, 6, 0, 10)},
        {"Japanese, backward", {ansi("日本と日本")}, ansi("日本"), 0, {0, 10}, hit(0, 6, 0, 10)},
    });
}

// In "xＡＢＣ" each full-width letter is two bytes, so the hit runs from column 1 to 7. The
// half-width "ｶﾞｷﾞｸ" is five single bytes and matches the six-byte full-width pattern, giving
// columns 1 to 6.
TEST(SearchMatcher, FullWidthAndHalfWidthAlike) {
    const unsigned W = F | opt::kWidthAlike;
    // A half-width katakana and the voiced mark after it match as one unit. That is why "カ" finds
    // nothing in "ｶﾞ", and why "ａ" against "A" fails once kMatchCase keeps case apart.
    runCases({
        {"full-width letters", {ansi("xＡＢＣ")}, "abc", W, {0, 0}, hit(0, 1, 0, 7)},
        {"full-width letters need the option", {ansi("xＡＢＣ")}, "abc", F, {0, 0}, std::nullopt},
        {"full-width digits, case kept",
         {ansi("１２３ａ")},
         "123A",
         W | opt::kMatchCase,
         {0, 0},
         std::nullopt},
        {"half-width katakana with sound marks",
         {ansi("xｶﾞｷﾞｸ")},
         ansi("ガギク"),
         W,
         {0, 0},
         hit(0, 1, 0, 6)},
        {"full-width katakana for half-width", {ansi("ガギ")}, ansi("ｶﾞ"), W, {0, 0}, hit(0, 0, 0, 2)},
        {"the voiced mark is part of the character", {ansi("ｶﾞ")}, ansi("カ"), W, {0, 0}, std::nullopt},
        {"the full-width blank", {ansi("a　b")}, "a b", W, {0, 0}, hit(0, 0, 0, 4)},
        {"katakana without the option", {ansi("ｶﾞ")}, ansi("ガ"), F, {0, 0}, std::nullopt},
    });
}

// Equivalent codes match in both directions, and each hit spans the two bytes of the code actually
// in the text.
TEST(SearchMatcher, NecAndIbmDuplicatesMatchEachOther) {
    // "∵" is 81 E6 and NEC 87 9A; "纊" is IBM FA 5C and NEC-selected IBM ED 40; "ⅰ" is FA 40 and EE EF.
    const std::string because("\x81\xE6", 2), necBecause("\x87\x9A", 2);
    const std::string ibmKanji("\xFA\x5C", 2), necKanji("\xED\x40", 2);
    // The last case checks that a pattern with a different code is not drawn into the equivalence.
    runCases({
        {"standard code finds the NEC one",
         {"a" + necBecause + "b" + because},
         because,
         F,
         {0, 0},
         hit(0, 1, 0, 3)},
        {"NEC code finds the standard one", {"a" + because}, necBecause, F, {0, 0}, hit(0, 1, 0, 3)},
        {"IBM and NEC-selected IBM", {"x" + necKanji}, ibmKanji, F, {0, 0}, hit(0, 1, 0, 3)},
        {"the other way", {"x" + ibmKanji}, "x" + necKanji, F, {0, 0}, hit(0, 0, 0, 3)},
        {"small roman numeral",
         {std::string("\xEE\xEF", 2)},
         std::string("\xFA\x40", 2),
         F,
         {0, 0},
         hit(0, 0, 0, 2)},
        {"other characters stay apart",
         {"a" + necBecause},
         std::string("\x81\xE0", 2),
         F,
         {0, 0},
         std::nullopt},
    });
}

// A whole-word hit must be bounded by punctuation, the line's edge or a character of another
// class. Kanji, hiragana, katakana (with the long-vowel mark) and letters each form their own
// class. In "abcd abc", the first "abc" runs on into "d", so the hit is the second one, at column
// 5.
TEST(SearchMatcher, WholeWords) {
    const unsigned WW = F | opt::kWholeWord;
    runCases({
        {"inside a word", {"abcd abc"}, "abc", WW, {0, 0}, hit(0, 5, 0, 8)},
        {"between punctuation", {"(abc)"}, "abc", WW, {0, 0}, hit(0, 1, 0, 4)},
        {"kanji run goes on", {ansi("日本語")}, ansi("日本"), WW, {0, 0}, std::nullopt},
        {"kanji before hiragana", {ansi("日本語のテキスト")}, ansi("日本語"), WW, {0, 0}, hit(0, 0, 0, 6)},
        {"katakana after hiragana",
         {ansi("日本語のテキスト")},
         ansi("テキスト"),
         WW,
         {0, 0},
         hit(0, 8, 0, 16)},
        {"katakana with the long-vowel mark", {ansi("データ")}, ansi("デ"), WW, {0, 0}, std::nullopt},
        {"letters against kanji", {ansi("abc日本")}, "abc", WW, {0, 0}, hit(0, 0, 0, 3)},
    });
}

// Worked: with kIgnoreLineBreaks, "cd" over "xabc" and "def" starts at (0,3) and ends after "d" at
// (1,1), and empty lines in between are skipped. With kIgnoreBlanks, spaces and tabs are skipped
// in both the text and the pattern, but a hit never begins on a blank, so " ab" gives columns 1 to
// 3.
TEST(SearchMatcher, IgnoringLineBreaksAndBlanks) {
    const unsigned LB = F | opt::kIgnoreLineBreaks;
    const unsigned BL = F | opt::kIgnoreBlanks;
    // In "both", "bc" over "ab " and "  cd" skips the trailing blank, the break and two leading
    // blanks, ending at (1,3).
    runCases({
        {"across a line break", {"xabc", "def"}, "cd", LB, {0, 0}, hit(0, 3, 1, 1)},
        {"across empty lines", {"abc", "", "def"}, "cd", LB, {0, 0}, hit(0, 2, 2, 1)},
        {"line breaks need the option", {"abc", "def"}, "cd", F, {0, 0}, std::nullopt},
        {"backward across a break", {"abc", "def"}, "cd", opt::kIgnoreLineBreaks, {1, 3}, hit(0, 2, 1, 1)},
        {"blanks between characters", {"a b\tc"}, "abc", BL, {0, 0}, hit(0, 0, 0, 5)},
        {"blanks of the pattern too", {"ab c"}, "a bc", BL, {0, 0}, hit(0, 0, 0, 4)},
        {"a hit does not start on a blank", {" ab"}, "ab", BL, {0, 0}, hit(0, 1, 0, 3)},
        {"blanks need the option", {"a b"}, "ab", F, {0, 0}, std::nullopt},
        {"both", {"ab ", "  cd"}, "bc", BL | opt::kIgnoreLineBreaks, {0, 0}, hit(0, 1, 1, 3)},
        {"Japanese across a break", {ansi("日本"), ansi("語")}, ansi("本語"), LB, {0, 0}, hit(0, 2, 1, 2)},
    });
}

}  // namespace
