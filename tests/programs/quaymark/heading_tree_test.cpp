// Renumbering of heading titles and the plan of the heading tree.

#include "programs/quaymark/heading_tree.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"

namespace sorvane::quaymark {
namespace {

// Makes one row per pair, from a title and a first command. The comment and the second command are
// each a single blank.
std::vector<RunRow> rowsOf(std::initializer_list<std::pair<const char*, const char*>> titlesAndCommands) {
    std::vector<RunRow> rows;
    for (const auto& [title, command] : titlesAndCommands)
        rows.push_back(RunRow{title, " ", command, " "});
    return rows;
}

// Collects the node texts in plan order, so a whole tree can be compared in one expectation.
std::vector<std::string> texts(const TocPlan& plan) {
    std::vector<std::string> out;
    for (const TocNode& n : plan.nodes)
        out.push_back(n.text);
    return out;
}

// Each case's expected level equals the number of dots inside its expected prefix. Dots after the
// first blank, as in ".. x. y", do not count. A title with no leading dot has an empty prefix and
// level 0.
TEST(HeadingPrefix, RunEndsAtTheFirstBlank) {
    const struct {
        const char* title;
        const char* prefix;
        int level;
    } cases[] = {{".Tools", ".", 1}, {".1.2 Viewers x", ".1.2 ", 2}, {"..|#;/ a", "..|#;/ ", 2},
                 {"Editor", "", 0},  {"\t.3\tx", "\t.3\t", 1},       {".. x. y", ".. ", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(TocPrefix(c.title), c.prefix) << c.title;
        EXPECT_EQ(TocPrefixLevel(c.title), c.level) << c.title;
    }
}

// Checks that old numbers such as ".7.3" are replaced by the running count for each level. Rows
// without a prefix are not touched, and a title with 21 dots is left as it was.
TEST(IndexMake, RenumbersHeadingsStablyAndLeavesOtherRows) {
    std::vector<RunRow> rows = rowsOf({{".Tools", " "},
                                       {"Editor", "ed"},
                                       {"..Editors", " "},
                                       {".7.3 Viewers", " "},
                                       {".Games", " "},
                                       {std::string(21, '.').append("Deep").c_str(), " "}});
    // Trace: ".Tools" becomes ".1 Tools" and "..Editors" becomes ".1.1 Editors". Then ".7.3
    // Viewers" becomes ".1.2 Viewers", and ".Games" opens ".2".
    IndexMake(rows);
    EXPECT_EQ(rows[0].title, ".1 Tools");
    EXPECT_EQ(rows[1].title, "Editor");
    EXPECT_EQ(rows[2].title, ".1.1 Editors");
    EXPECT_EQ(rows[3].title, ".1.2 Viewers");
    EXPECT_EQ(rows[4].title, ".2 Games");
    EXPECT_EQ(rows[5].title, std::string(21, '.') + "Deep");

    // A second pass over the already numbered rows must change nothing.
    const std::vector<RunRow> once = rows;
    IndexMake(rows);
    EXPECT_EQ(rows, once);
}

// Depth 2 numbers the first two levels. The row "Editor" has a command and gets no node in play
// mode, and the "|[x]" tail of "...Deep" is cut from the node text.
TEST(TocMake, PlayModeTreeOfHeadingsWithNumbersToTheDepth) {
    const std::vector<RunRow> rows = rowsOf({{".1 Tools", " "},
                                             {"Editor", "ed"},
                                             {"...Deep|[x]", " "},  // level 3 after level 1: level 2
                                             {".2 Games", " "},
                                             {"..Cards", " "}});
    TocPlan plan = TocMake(rows, 2, false);
    EXPECT_EQ(texts(plan), (std::vector<std::string>{"1 Tools", "1.1 Deep", "2 Games", "2.1 Cards"}));
    ASSERT_EQ(plan.nodes.size(), 4u);
    EXPECT_EQ(plan.nodes[1].place, NodePlace::ChildOf);
    EXPECT_EQ(plan.nodes[1].anchor, 0);
    // row counts the list rows from 1, so "...Deep" is row 3.
    EXPECT_EQ(plan.nodes[1].row, 3);
    EXPECT_EQ(plan.nodes[2].place, NodePlace::Top);
    // entry counts the nodes from 1, so the fourth node has entry 4.
    EXPECT_EQ(plan.nodes[3].entry, 4);
    // topLevel holds the node indexes of the two top-level headings.
    EXPECT_EQ(plan.topLevel, (std::vector<int>{0, 2}));

    // Depth 0 gives plain texts, with the ".1 " prefixes of the rows removed.
    plan = TocMake(rows, 0, false);
    EXPECT_EQ(texts(plan), (std::vector<std::string>{"Tools", "Deep", "Games", "Cards"}));
}

TEST(TocMake, InlineCommandCutNeverSplitsADoubleByteCharacter) {
    // The second byte of "ポ" is "|": "ポ[注]" holds no inline command.
    const std::string title = platform::ansi("..ポ[注]見出し|[JUMP] x");
    const std::vector<RunRow> rows = rowsOf({{".A", " "}, {title.c_str(), " "}});
    // The text is cut at the real "|[JUMP]", and everything after it, " x" included, is dropped.
    EXPECT_EQ(texts(TocMake(rows, 2, false)),
              (std::vector<std::string>{"1 A", platform::ansi("1.1 ポ[注]見出し")}));
}

// D (level 2) follows C (level 3), so it is placed after B, the latest level-2 node. E then goes
// after D.
TEST(TocMake, ShallowerHeadingGoesAfterTheLatestNodeOfItsLevel) {
    const std::vector<RunRow> rows =
        rowsOf({{".A", " "}, {"..B", " "}, {"...C", " "}, {"..D", " "}, {"..E", " "}});
    const TocPlan plan = TocMake(rows, 0, false);
    ASSERT_EQ(plan.nodes.size(), 5u);
    EXPECT_EQ(plan.nodes[3].place, NodePlace::After);
    EXPECT_EQ(plan.nodes[3].anchor, 1);  // after B
    EXPECT_EQ(plan.nodes[4].place, NodePlace::After);
    EXPECT_EQ(plan.nodes[4].anchor, 3);  // after D
}

// After a level-1 heading, 21 dots acts as one level deeper, like any jump of more than one level.
TEST(TocMake, TwentyOneDotsIsOneDeeperUnlessThatIsLevelTwentyOne) {
    std::vector<RunRow> rows = rowsOf({{".A", " "}, {std::string(21, '.').append("X").c_str(), " "}});
    TocPlan plan = TocMake(rows, 0, false);
    ASSERT_EQ(plan.nodes.size(), 2u);
    EXPECT_EQ(plan.nodes[1].text, "X");
    EXPECT_EQ(plan.nodes[1].place, NodePlace::ChildOf);

    // Twenty rows take the levels 1 to 20 in turn. The 21-dot row after them is expected to get no
    // node, so there are 20 nodes.
    rows.clear();
    for (int level = 1; level <= 20; ++level)
        rows.push_back(RunRow{std::string(static_cast<std::size_t>(level), '.') + "L", " ", " ", " "});
    rows.push_back(RunRow{std::string(21, '.') + "X", " ", " ", " "});
    plan = TocMake(rows, 0, false);
    EXPECT_EQ(plan.nodes.size(), 20u);
}

// In start mode plain rows get nodes as well. Second hangs under First, the first row, and Third
// and Fourth hang under node 2, ".Head".
TEST(TocMake, StartModeHangsRowsUnderTheHeadingAbove) {
    const std::vector<RunRow> rows =
        rowsOf({{"First", "a"}, {"Second", "b"}, {".Head", " "}, {"Third", "c"}, {"Fourth", "d"}});
    const TocPlan plan = TocMake(rows, 0, true);
    EXPECT_EQ(texts(plan), (std::vector<std::string>{"First", "Second", "Head", "Third", "Fourth"}));
    EXPECT_EQ(plan.nodes[0].place, NodePlace::Top);
    EXPECT_EQ(plan.nodes[1].place, NodePlace::ChildOf);
    EXPECT_EQ(plan.nodes[1].anchor, 0);
    EXPECT_EQ(plan.nodes[2].place, NodePlace::Top);
    EXPECT_EQ(plan.nodes[3].place, NodePlace::ChildOf);
    EXPECT_EQ(plan.nodes[3].anchor, 2);
    EXPECT_EQ(plan.nodes[4].place, NodePlace::ChildOf);
    EXPECT_EQ(plan.nodes[4].anchor, 2);
}

// Five rows more than kTocEntries give exactly kTocEntries nodes, the last with entry kTocEntries.
TEST(TocMake, EntriesBeyondTheTableGetNoNode) {
    std::vector<RunRow> rows(kTocEntries + 5, RunRow{"Row", " ", "x", " "});
    const TocPlan plan = TocMake(rows, 0, true);
    EXPECT_EQ(plan.nodes.size(), static_cast<std::size_t>(kTocEntries));
    EXPECT_EQ(plan.nodes.back().entry, kTocEntries);
}

TEST(TocSelect, FirstStartableRowUnderAHeading) {
    const std::vector<RunRow> rows =
        rowsOf({{".1 A", " "}, {".1.1 B", ""}, {"Run", "x"}, {".2 C", "cmd"}, {".3 D", " "}, {".4 E", ""}});
    // Rows count from 1. From heading 1 the search passes the heading at row 2, whose command is
    // empty, and stops at "Run" on row 3.
    EXPECT_EQ(FirstStartableRow(rows, 1), 3);
    EXPECT_EQ(FirstStartableRow(rows, 4), 4);  // a heading with a command
    EXPECT_EQ(FirstStartableRow(rows, 5), 5);  // only headings without commands follow
}

TEST(TocSelect, StartModeCommandSkipsBlankAndCommentCommands) {
    // Replaces only the first "[$PROGDIR$]" (11 characters) with "/prog", which is enough for
    // these cases.
    const auto expand = [](std::string_view s) {
        std::string t(s);
        const std::size_t at = t.find("[$PROGDIR$]");
        if (at != std::string::npos) t.replace(at, 11, "/prog");
        return t;
    };
    const struct {
        const char* command;
        // Blanks around the command are trimmed and a leading "|" is dropped. A blank command, a
        // "#" comment (with or without the bar) and a bar alone all give an empty command.
        const char* expected;
    } cases[] = {{"  [$PROGDIR$]/tool -a ", "/prog/tool -a"},
                 {"|run x", "run x"},
                 {" ", ""},
                 {"#off", ""},
                 {"|#off", ""},
                 {"|", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StartModeCommand(RunRow{"T", " ", c.command, " "}, expand), c.expected) << c.command;
}

}  // namespace
}  // namespace sorvane::quaymark
