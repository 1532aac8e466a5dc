/*
 * Tests the table of contents: how a line is classed as a heading with its marker and level, how
 * the shared point counters number headings by depth, and how tocBuild turns document lines into
 * entries with numbers, parents, line indexes and byte offsets. It also covers the entry and depth
 * limits, double-byte titles, entry search, jump-line parsing and the texts for today's jump.
 * pointGet and tocBuild rely on counters kept by lib, so the numbering tests set them with
 * ResetPointCounters or depend on tocBuild doing so.
 */
#include "editor/toc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"

namespace sorvane::editor {
namespace {

using platform::ansi;

// Collects each entry's nodeText in table order.
std::vector<std::string> nodeTexts(const TocTable& table) {
    std::vector<std::string> texts;
    for (const TYP_TOC& e : table.entries)
        texts.push_back(e.nodeText);
    return texts;
}

TEST(HeadingLines, KindMarkerAndLevel) {
    struct Case {
        std::string line;
        int kind;
        std::string marker;
        int level;  // cmnLevel: dots before the first blank
    };
    const std::vector<Case> cases = {
        {".. Title", 1, ".. ", 2},     {".|1.2 Title", 1, ".|1.2 ", 2},
        {";.. Section", 2, ";.. ", 2}, {"#. Shell", 2, "#. ", 1},
        {"//. Note", 3, "//. ", 1},    {".Title", 1, ".", 1},
        {"#Text", 0, "#", 0},          {"/. one slash", 0, "/. ", 1},
        {"plain. text", 0, "", 1},     {"", 0, "", 0},
        {"...\tTab", 1, "...\t", 3},   {"..  two blanks", 1, ".. ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cmnIsHeading(c.line), c.kind);
        EXPECT_EQ(cmnMarker(c.line), c.marker);
        EXPECT_EQ(cmnLevel(c.line), c.level);
    }
}

TEST(HeadingNumbers, PointGetAdvancesAndResetsDeeperCounters) {
    // Three levels are numbered. Going up a level resets every deeper counter, so after a new
    // level 1, level 3 reads "2.0.1". A level beyond the third returns an empty string.
    lib::ResetPointCounters(3);
    EXPECT_EQ(pointGet(1), "1 ");
    EXPECT_EQ(pointGet(2), "1.1 ");
    EXPECT_EQ(pointGet(3), "1.1.1 ");
    EXPECT_EQ(pointGet(2), "1.2 ");
    EXPECT_EQ(pointGet(3), "1.2.1 ");
    EXPECT_EQ(pointGet(4), "");  // beyond the numbered levels: nothing changes
    EXPECT_EQ(pointGet(1), "2 ");
    EXPECT_EQ(pointGet(3), "2.0.1 ");
}

TEST(TableOfContents, NumberingByDepth) {
    const std::vector<std::string> doc = {". A", ".. B", "... C", ".. D"};
    // The second argument is how many levels get numbers: 2 leaves C bare, 0 numbers nothing, and
    // 25 numbers all three levels.
    EXPECT_EQ(nodeTexts(tocBuild(doc, 2)), (std::vector<std::string>{"1 A", "1.1 B", "C", "1.2 D"}));
    EXPECT_EQ(nodeTexts(tocBuild(doc, 0)), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(nodeTexts(tocBuild(doc, 25)), (std::vector<std::string>{"1 A", "1.1 B", "1.1.1 C", "1.2 D"}));
}

TEST(TableOfContents, DocumentShapes) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> texts;
        std::vector<std::int32_t> parents;
    };
    // parents holds the 1-based number of each entry's parent entry, with 0 for the top. A first
    // line at level two is numbered "0.1", and empty leading lines are skipped.
    const std::vector<Case> cases = {
        {"a jump of three levels enters at the next level", {". A", ".... B"}, {"1 A", "1.1 B"}, {0, 1}},
        {"plain first line is an entry with the whole line as its title",
         {"", "Notes for 1.2 people|[JUMP] x", "text", ". One"},
         {"1 Notes for 1.2 people", "2 One"},
         {0, 0}},
        {"a first line at level two stays on top, numbered at level two",
         {".. X", ".. Y", ". Z"},
         {"0.1 X", "0.2 Y", "1 Z"},
         {0, 1, 0}},
        {"comment forms are headings, a hash without a dot is none",
         {". Top", ";. Section", "#Text", "//. Note", "#.. Deep"},
         {"1 Top", "2 Section", "3 Note", "3.1 Deep"},
         {0, 0, 0, 3}},
        {"an inline command is no part of the title",
         {". Title|[JUMP] Other", ".. Run|[CMD] x"},
         {"1 Title", "1.1 Run"},
         {0, 1}},
        {"siblings and returns to a shallower level",
         {". A", ".. B", "... C", ".. D", "... E", ". F", ".. G"},
         {"1 A", "1.1 B", "C", "1.2 D", "E", "2 F", "2.1 G"},
         {0, 1, 2, 1, 4, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TocTable table = tocBuild(c.lines, 2);
        EXPECT_EQ(nodeTexts(table), c.texts);
        EXPECT_EQ(table.parents, c.parents);
    }
}

TEST(TableOfContents, LineIndexAndOffsetIgnoreEmptyLinesAndBreaks) {
    const TocTable table = tocBuild(std::vector<std::string>{"ab", "", "cde", ". H", "x", ".. I"}, 2);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.entries[0], (TYP_TOC{1, 0, 0, "1 ab"}));
    EXPECT_EQ(table.entries[1], (TYP_TOC{2, 3, 5, "2 H"}));
    EXPECT_EQ(table.entries[2], (TYP_TOC{3, 5, 9, "2.1 I"}));
    // entry() is 1-based; both 0 and a number past the count give null.
    EXPECT_EQ(table.entry(2)->lineIndex, 3);
    EXPECT_EQ(table.entry(0), nullptr);
    EXPECT_EQ(table.entry(4), nullptr);
}

TEST(TableOfContents, DoubleByteTitlesAndCommandMarkInsideACharacter) {
    // "ソ" ends in 0x5C, "|" (0x7C) may be a trail byte: "ー" is 0x81 0x5B, "|" after a lead byte
    // is part of a character and opens no command.
    const std::string title = ansi("見出し") + "\x83|[x";  // 0x83 0x7C is one character
    // The title is cut at the real "|[JUMP]", not at the "|" inside the 0x83 0x7C character.
    const TocTable table = tocBuild(std::vector<std::string>{". " + title + "|[JUMP] y"}, 1);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.entries[0].nodeText, "1 " + title);
}

TEST(TableOfContents, Limits) {
    // Of 2001 top-level headings, only the first 2000 are kept.
    std::vector<std::string> many(2001, ". H");
    TocTable table = tocBuild(many, 1);
    EXPECT_EQ(table.count(), kTocMaxEntries);
    EXPECT_EQ(table.topLevel.size(), static_cast<std::size_t>(kTocMaxTopLevel));
    EXPECT_EQ(table.topLevel.back(), kTocMaxTopLevel);
    EXPECT_EQ(table.entries.back().nodeText, "2000 H");

    // Twenty-two headings each one level deeper: levels above 20 get no entry.
    std::vector<std::string> deep;
    for (int level = 1; level <= 22; ++level)
        deep.push_back(std::string(static_cast<std::size_t>(level), '.') + " L" + std::to_string(level));
    deep.push_back(".. Back");
    // L21 and L22 get no entry; "Back", at level 2, becomes entry 21 under entry 1 (L1).
    table = tocBuild(deep, 0);
    ASSERT_EQ(table.count(), 21);
    EXPECT_EQ(table.entries[19].nodeText, "L20");
    EXPECT_EQ(table.entries[20].nodeText, "Back");
    EXPECT_EQ(table.parents[20], 1);
}

TEST(TableOfContents, FindEntry) {
    const TocTable table = tocBuild(
        std::vector<std::string>{". " + ansi("ソフト"), ". a\\b", ". 09.06.12 diary", ". 09.06.12 again"}, 1);
    // The search returns the 1-based number of the first matching entry, 0 for no match or empty
    // text, and never matches a byte inside a double-byte character.
    EXPECT_EQ(tocFindEntry(table, "\\"), 2);  // never inside "ソ"
    EXPECT_EQ(tocFindEntry(table, "09.06.12"), 3);
    EXPECT_EQ(tocFindEntry(table, ansi("フト")), 1);
    EXPECT_EQ(tocFindEntry(table, "DIARY"), 0);  // case-sensitive
    EXPECT_EQ(tocFindEntry(table, "missing"), 0);
    EXPECT_EQ(tocFindEntry(table, ""), 0);
}

TEST(JumpLines, FormsAndLetterCase) {
    struct Case {
        std::string line;
        bool isJump;
        std::string text;
    };
    // "[JUMP]" matches in any letter case and must be followed by a blank, at the very start or
    // after exactly one "|".
    const std::vector<Case> cases = {
        {"[JUMP] Chapter 2", true, "Chapter 2"},
        {"[jump] Chapter 2", true, "Chapter 2"},
        {"|[Jump] " + ansi("目次"), true, ansi("目次")},
        {"[JUMP] ", true, ""},
        {"[JUMP]Chapter", false, ""},
        {" [JUMP] x", false, ""},
        {"||[JUMP] x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts with the opposite value, so each case proves isJump is always written.
        bool isJump = !c.isJump;
        EXPECT_EQ(jumpTextOf(c.line, &isJump), c.text);
        EXPECT_EQ(isJump, c.isJump);
    }
}

TEST(TodayJump, KindsAndTexts) {
    EXPECT_EQ(idxBaseKindOf("YY.KSY"), kIdxBaseSeason);
    EXPECT_EQ(idxBaseKindOf("YY.MM.DD"), kIdxBaseDate);
    EXPECT_EQ(idxBaseKindOf("TODO"), kIdxBaseFixed);

    // Turns a calendar date into the day count todayJumpText takes.
    const auto days = [](int y, int m, int d) { return platform::EncodeDate(y, m, d).days(); };
    // The date kind gives a two-digit year with zero-padded month and day.
    EXPECT_EQ(todayJumpText(kIdxBaseDate, days(2009, 6, 12), ""), "09.06.12");
    EXPECT_EQ(todayJumpText(kIdxBaseDate, days(2010, 1, 3), ""), "10.01.03");
    // The week-based year 2009 starts on Sunday 28 December 2008.
    EXPECT_EQ(todayJumpText(kIdxBaseSeason, days(2008, 12, 28), ""), "09.111");
    EXPECT_EQ(todayJumpText(kIdxBaseSeason, days(2009, 6, 12), ""), "09.456");
    // The fixed kind returns the given text unchanged.
    EXPECT_EQ(todayJumpText(kIdxBaseFixed, days(2009, 6, 12), "TODO"), "TODO");
}

}  // namespace
}  // namespace sorvane::editor
