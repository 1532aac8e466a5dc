/*
 * Tests IniText, which parses and edits ini text held as bytes, and the helpers iniValue and
 * iniInteger. Each parameterised read case feeds a text, a section and a key to value() and
 * compares the optional result. Each write case applies set(), checks the exact bytes, and then
 * reads the value back. The plain tests cover listing sections and keys in file order, edits after
 * a value changes length, names that set() refuses, removal of keys and sections around a
 * byte-order mark, and integer parsing.
 */
#include "platform/settings/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

// One read case. what labels a failure, and expected is std::nullopt where value() must find no
// key at all, as opposed to "" for a key whose value is empty.
struct ReadCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// Carries no state; every ReadCase row runs through the one TEST_P below.
class IniTextRead : public ::testing::TestWithParam<ReadCase> {};

// Comparing optionals makes a missing key and an empty value count as different results.
TEST_P(IniTextRead, FindsTheValueAReaderGets) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(IniText(c.text).value(c.section, c.key), c.expected) << c.what;
}

// "ソ" ends in 0x5C and "‐" in 0x5D: neither may be taken for "\" or "]".
INSTANTIATE_TEST_SUITE_P(
    Rules, IniTextRead,
    ::testing::Values(
        ReadCase{"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"trimmed", "[A]\r\n  k  =  v w \t\r\n", "A", "k", "v w"},
        ReadCase{"double quotes", "[A]\r\nk=\" v \"\r\n", "A", "k", " v "},
        ReadCase{"single quotes", "[A]\r\nk='x'\r\n", "A", "k", "x"},
        ReadCase{"one pair only", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
        ReadCase{"mismatched quotes stay", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
        ReadCase{"a lone quote stays", "[A]\r\nk=\"\r\n", "A", "k", "\""},
        ReadCase{"case of section and key", "[Editor]\r\nFormLeft=12\r\n", "EDITOR", "formleft", "12"},
        ReadCase{"first key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        ReadCase{"sections of one name count as one", "[A]\r\nx=1\r\n[B]\r\nk=b\r\n[a]\r\nk=2\r\n", "A", "k",
                 "2"},
        ReadCase{"first section first", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "k", "1"},
        ReadCase{"key of another section", "[A]\r\nk=1\r\n[B]\r\n", "B", "k", std::nullopt},
        ReadCase{"comment line", "[A]\r\n;k=1\r\n", "A", ";k", std::nullopt},
        ReadCase{"indented comment", "[A]\r\n  ; k=1\r\nk=2\r\n", "A", "k", "2"},
        ReadCase{"key before any section", "k=0\r\n[A]\r\n", "A", "k", std::nullopt},
        ReadCase{"line without =", "[A]\r\nk\r\n", "A", "k", std::nullopt},
        ReadCase{"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
        ReadCase{"= inside the value", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        ReadCase{"\\ % , literal", "[A]\r\nk=C:\\x\\%TEMP%,a,b\r\n", "A", "k", "C:\\x\\%TEMP%,a,b"},
        ReadCase{"header with blanks", "  [ A ]  trailing\r\nk=1\r\n", "a", "k", "1"},
        ReadCase{"LF only", "[A]\nk=1\nj=2", "A", "j", "2"},
        ReadCase{"lone CR", "[A]\rk=1\rj=2\r", "A", "k", "1"},
        ReadCase{"missing final break", "[A]\r\nk=last", "A", "k", "last"},
        ReadCase{"missing section", "[A]\r\nk=1\r\n", "B", "k", std::nullopt},
        ReadCase{"empty text", "", "A", "k", std::nullopt},
        ReadCase{"Japanese names and value", ansi("[設定]\r\n表示名=ソフト\r\n"), ansi("設定"),
                 ansi("表示名"), ansi("ソフト")},
        ReadCase{"0x5D trail byte in a section name", ansi("[a‐b]\r\nk=1\r\n"), ansi("a‐b"), "k", "1"},
        ReadCase{"no case folding inside a character", "[\x83\x41]\r\nk=1\r\n", "\x83\x61", "k",
                 std::nullopt},
        ReadCase{"value ending in a trail 0x5C", ansi("[A]\r\nk=\"表\"\r\n"), "A", "k", ansi("表")},
        ReadCase{"byte-order mark before the first section", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "1"},
        ReadCase{"byte-order mark only at the start", "[A]\r\n\xEF\xBB\xBF[B]\r\nk=1\r\n", "B", "k",
                 std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

// sections() keeps the first spelling it meets, "One" rather than "ONE". keys() merges [One] and
// [ONE], drops "B" because it equals "b" without case, and skips "nokey" because it has no '='.
// keyValueLines() gives values as read, so a="1" comes back as a=1.
TEST(IniText, ListsSectionsAndKeysOnceInFileOrder) {
    const IniText text("; head\r\n[One]\r\nb=2\r\na=\"1\"\r\nB=3\r\nnokey\r\n[two]\r\n[ONE]\r\nc=4\r\n");
    EXPECT_EQ(text.sections(), (std::vector<std::string>{"One", "two"}));
    EXPECT_EQ(text.keys("one"), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(text.keyValueLines("one"), (std::vector<std::string>{"b=2", "a=1", "c=4"}));
    EXPECT_TRUE(text.hasSection("TWO"));
    EXPECT_TRUE(text.keys("two").empty());
    EXPECT_FALSE(text.hasSection("three"));
}

// One write case: after holds the exact bytes that bytes() must return once set() has run on
// before.
struct WriteCase {
    const char* what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class IniTextWrite : public ::testing::TestWithParam<WriteCase> {};

// Besides the bytes, the value is read back so that every write stays readable by value().
TEST_P(IniTextWrite, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    IniText text(c.before);
    text.set(c.section, c.key, c.value);
    EXPECT_EQ(text.bytes(), c.after) << c.what;
    // The expected read-back is iniValue of the value cut at its first CR or LF; substr(0, npos)
    // keeps the whole value when there is no break. For "one\r\n[B]\r\nx=1" only "one" is stored
    // and read.
    EXPECT_EQ(text.value(c.section, c.key), iniValue(c.value.substr(0, c.value.find_first_of("\r\n"))))
        << c.what;
}

// The expected bytes show that new lines are always ended with CRLF, even in LF-only files. A
// missing final break is added before them, and a new section gets a blank line in front unless
// the text is empty, is only a byte-order mark, or already ends in a blank line.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniTextWrite,
    ::testing::Values(
        WriteCase{"replace in place, stored spelling and spacing kept",
                  "; top\r\n[Main]\r\n  FormLeft =  10 \r\nx=1\r\n", "main", "formleft", "20",
                  "; top\r\n[Main]\r\n  FormLeft =  20\r\nx=1\r\n"},
        WriteCase{"only the first of duplicates", "[A]\r\nk=1\r\nk=2\r\n", "A", "K", "3",
                  "[A]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"LF line keeps its LF", "[A]\nk=1\nj=2\n", "A", "k", "9", "[A]\nk=9\nj=2\n"},
        WriteCase{"last line without a break", "[A]\r\nk=1", "A", "k", "22", "[A]\r\nk=22"},
        WriteCase{"new key after the last key of its section",
                  "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n", "a", "z", "3",
                  "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
        WriteCase{"new key into an empty section", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        WriteCase{"new key into the first of duplicate sections", "[A]\r\nx=1\r\n[a]\r\ny=2\r\n", "A", "k",
                  "v", "[A]\r\nx=1\r\nk=v\r\n[a]\r\ny=2\r\n"},
        WriteCase{"new key after a last line without a break", "[A]\nx=1", "A", "k", "v",
                  "[A]\nx=1\r\nk=v\r\n"},
        WriteCase{"new section at the end", "[A]\r\nx=1\r\n", "B", "k", "v",
                  "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        WriteCase{"new section after a blank line", "[A]\r\n\r\n", "B", "k", "v",
                  "[A]\r\n\r\n[B]\r\nk=v\r\n"},
        WriteCase{"new section, LF file without a final break", "[A]\nx=1", "B", "k", "v",
                  "[A]\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        WriteCase{"new file", "", "B", "k", "v", "[B]\r\nk=v\r\n"},
        WriteCase{"byte-order mark kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "2",
                  "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        WriteCase{"a file of a byte-order mark only", "\xEF\xBB\xBF", "B", "k", "v",
                  "\xEF\xBB\xBF[B]\r\nk=v\r\n"},
        WriteCase{"a value is stored up to its line break", "", "A", "k", "one\r\n[B]\r\nx=1",
                  "[A]\r\nk=one\r\n"},
        WriteCase{"Japanese", ansi("[設定]\r\n表示=古い\r\n"), ansi("設定"), ansi("表示"), ansi("新しい値"),
                  ansi("[設定]\r\n表示=新しい値\r\n")}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return "case" + std::to_string(info.index); });

// A value replaced in place moves the lines after it: later lookups and edits find them there.
TEST(IniText, EditsAfterAValueChangedLengthFindTheLinesAfterIt) {
    // Replacing k with a longer value shifts every later line, so j and [B] must still be found
    // afterwards.
    IniText text("[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=old\r\n");
    text.set("A", "k", "a longer value");
    EXPECT_EQ(text.value("A", "j"), "2");
    text.set("B", "x", "n");
    EXPECT_EQ(text.keys("B"), std::vector<std::string>{"x"});
    text.set("B", "y", "3");
    // Setting an empty value keeps the line as "k=", rather than removing it.
    text.set("A", "k", "");
    EXPECT_EQ(text.value("B", "x"), "n");
    EXPECT_TRUE(text.removeKey("A", "j"));
    EXPECT_EQ(text.bytes(), "[A]\r\nk=\r\n[B]\r\nx=n\r\ny=3\r\n");
    EXPECT_EQ(text.sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(text.keyValueLines("B"), (std::vector<std::string>{"x=n", "y=3"}));
    // edited() stays true once any change has been made, even after later edits.
    EXPECT_TRUE(text.edited());

    // A value set to what it is edits nothing.
    IniText same("[A]\r\nk = \"1\"\r\n");
    // The stored text of k is "1" with its quotes, after trimming, and set() compares against
    // that. Setting "\"1\"" therefore changes nothing, while setting "1" does, although value()
    // reads 1 both times.
    same.set("A", "k", "\"1\"");
    // Removing a key that is absent returns false and does not count as an edit.
    EXPECT_FALSE(same.removeKey("A", "j"));
    EXPECT_FALSE(same.edited());
    same.set("A", "k", "1");
    EXPECT_TRUE(same.edited());
}

// Refused names are an empty or blank section, a section holding ']' or a line break, an empty
// key, and a key holding '=' or CR or starting with ';' or '['. Each throws std::invalid_argument
// and leaves the text unchanged.
TEST(IniText, RefusesNamesTheFormatCannotHold) {
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{{"", "k"},
                                                                                       {"  ", "k"},
                                                                                       {"a]b", "k"},
                                                                                       {"a\nb", "k"},
                                                                                       {"A", ""},
                                                                                       {"A", "a=b"},
                                                                                       {"A", ";k"},
                                                                                       {"A", "[k"},
                                                                                       {"A", "k\rj"}}) {
        // A fresh text for each pair, so an earlier partial write cannot mask a later one.
        IniText text("[A]\r\nk=1\r\n");
        EXPECT_THROW(text.set(section, key, "v"), std::invalid_argument) << section << "/" << key;
        EXPECT_EQ(text.bytes(), "[A]\r\nk=1\r\n");
    }
    // A section name whose 0x5D is a trail byte is fine.
    IniText text;
    // The ']' check has to step over double-byte characters, or this name would be refused.
    text.set(ansi("a‐b"), "k", "v");
    EXPECT_EQ(text.value(ansi("a‐b"), "k"), "v");
}

TEST(IniText, RemovesEveryLineOfAKeyAndEverySectionOfAName) {
    IniText text("[A]\r\nk=1\r\nx=2\r\nK=3\r\n[B]\r\nk=4\r\n");
    // Every line whose key equals k without case goes, whether k or K, but only inside section A;
    // B's k stays.
    EXPECT_TRUE(text.removeKey("a", "k"));
    EXPECT_EQ(text.bytes(), "[A]\r\nx=2\r\n[B]\r\nk=4\r\n");
    EXPECT_FALSE(text.removeKey("a", "k"));

    // Both [A] and [a] are removed, each with every line up to the next header. That takes ";
    // about B" with it, since the comment sits inside A's span, while "; c" comes before any
    // section and stays.
    IniText sections("; c\r\n[A]\r\nx=1\r\n; about B\r\n[B]\r\ny=2\nz\n[a]\r\nw=3\r\n[C]\r\nq=4");
    EXPECT_TRUE(sections.removeSection("A"));
    EXPECT_EQ(sections.bytes(), "; c\r\n[B]\r\ny=2\nz\n[C]\r\nq=4");
    EXPECT_FALSE(sections.removeSection("A"));

    // A byte-order mark stays in front: dropping it would turn a second mark into the first
    // and the line behind it into a section header.
    const std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBF[X]\r\n[A]\r\nk=1\r\n";
    // Only the first mark is skipped, so "[X]" behind the second one is never a header, and it
    // must stay that way after either removal.
    IniText keyGone(marked);
    EXPECT_TRUE(keyGone.removeKey("A", "k"));
    EXPECT_EQ(keyGone.bytes(), "\xEF\xBB\xBF\xEF\xBB\xBF[X]\r\n[A]\r\n");
    EXPECT_FALSE(keyGone.hasSection("X"));
    IniText sectionGone(marked);
    EXPECT_TRUE(sectionGone.removeSection("A"));
    EXPECT_EQ(sectionGone.bytes(), "\xEF\xBB\xBF\xEF\xBB\xBF[X]\r\n");
}

// Surrounding blanks are allowed, and '$', "0x" or "0X" marks hex. Empty text, trailing junk, a
// bare "0x" and 4294967296 (2^32, beyond 32 bits) give std::nullopt, while 2147483647, the largest
// int, is accepted.
TEST(IniText, ReadsIntegersAsTheClassLibraryDid) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {{"42", 42},
                                                                           {" -7 ", -7},
                                                                           {"$1F", 31},
                                                                           {"0x1f", 31},
                                                                           {"0X10", 16},
                                                                           {"", std::nullopt},
                                                                           {"abc", std::nullopt},
                                                                           {"12abc", std::nullopt},
                                                                           {"4294967296", std::nullopt},
                                                                           {"0x", std::nullopt},
                                                                           {"2147483647", 2147483647}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(iniInteger(text), expected) << text;
}

}  // namespace
}  // namespace sorvane::platform
