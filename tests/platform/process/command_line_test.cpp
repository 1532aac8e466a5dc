/*
 * Checks splitCommandLine against a table of lines and the words each must split into. The table
 * covers blanks, quotes, runs of backslashes before a quote, and code page 932 double-byte
 * characters whose trail byte equals a backslash or whose lead byte sits before a quote or blank.
 * A second test puts arguments through quoteArgument and then back through splitCommandLine. Each
 * argument must come back as the single word it started as.
 */
#include "platform/process/command_line.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

using Words = std::vector<std::string>;

// One table row: name labels a failing expectation, line is the input and words the expected
// split.
struct SplitCase {
    const char* name;
    std::string line;
    Words words;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    const std::string hyo = ansi("表");  // 0x95 0x5C: the second byte looks like a backslash
    // The trail-byte rows below only test what they claim if ansi gives exactly these two bytes,
    // so a different encoding stops the test here.
    ASSERT_EQ(hyo, "\x95\x5C");
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"blanks only", " \t  ", {}},
        {"blanks and tabs separate", "  a\tb   c ", {"a", "b", "c"}},
        {"quotes group blanks",
         R"(prog "C:\Program Files\x.txt" y)",
         {"prog", R"(C:\Program Files\x.txt)", "y"}},
        {"quotes inside a word", R"(a"b c"d)", {"ab cd"}},
        {"empty quotes give an empty word", R"(a "" b)", {"a", "", "b"}},
        {"unclosed quote runs to the end", R"(a "b c)", {"a", "b c"}},
        {"backslashes literal", R"(C:\dir\\sub\ x)", {R"(C:\dir\\sub\)", "x"}},
        {"one backslash escapes a quote", R"(a\"b)", {R"(a"b)"}},
        {"two backslashes then quote toggles", R"("a\\" b)", {R"(a\)", "b"}},
        {"three backslashes then quote", R"(a\\\"b)", {R"(a\"b)"}},
        {"four backslashes then quote", R"("a\\\\" b)", {R"(a\\)", "b"}},
        {"trailing folder backslash in quotes", R"("C:\dir\\" next)", {R"(C:\dir\)", "next"}},
        {"doubled quote inside quotes", R"("say ""hi"" now" x)", {R"(say "hi" now)", "x"}},
        {"doubled quote outside quotes", R"(a""b)", {"ab"}},
        {"tripled quote", R"("""a")", {R"("a)"}},
        {"double-byte trail byte is no backslash", "\"" + hyo + "\" x", {hyo, "x"}},
        {"trail byte before escaped quote", hyo + "\\\"", {hyo + "\""}},
        {"Japanese words", ansi("開く　") + " " + ansi("ファイル"), {ansi("開く　"), ansi("ファイル")}},
        {"lone lead byte at the end", "a \x95", {"a", "\x95"}},
        // A quote or a blank is no trail byte: the lead byte before it stands alone.
        {"lead byte before a closing quote", "\"d\x94\" x", {"d\x94", "x"}},
        {"lead byte before a blank", "a\x94 b", {"a\x94", "b"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(splitCommandLine(c.line), c.words) << c.name;
    }
}

TEST(QuoteArgument, SplitGivesTheArgumentBackWhole) {
    // The calls with true are checked against exact text: a word with no blank stays bare, one
    // with a blank is quoted, and an empty word becomes a pair of quotes.
    EXPECT_EQ(quoteArgument("plain", true), "plain");
    EXPECT_EQ(quoteArgument("a b", true), "\"a b\"");
    EXPECT_EQ(quoteArgument("", true), "\"\"");
    const std::string table = ansi("表示");  // second byte 0x5C
    for (const std::string& arg :
         {std::string("plain"), std::string("with blank"), std::string("a\"b"), std::string("C:\\dir\\"),
          std::string("x\\\"y"), std::string(""), std::string("\\\\srv\\share dir\\\\"), table + "\\" + table,
          std::string("d\x94"), std::string("a\x94\"b")}) {
        // Each argument is put after "prog " and split again. Getting exactly {"prog", arg} back
        // shows the quoting survived blanks, quotes, trailing backslash runs, a trail byte equal
        // to a backslash, and lead bytes with no trail byte.
        EXPECT_EQ(splitCommandLine("prog " + quoteArgument(arg)), (std::vector<std::string>{"prog", arg}))
            << arg;
    }
}

}  // namespace
}  // namespace sorvane::platform
