/*
 * Tests the free helpers that cell drawing relies on: combining a caption with cell text by
 * caption type, splitting text into lines and rewriting one line, dividing a cell into equal
 * horizontal strips, placing text inside a cell or strip, picking the inverted colour for focus
 * dots, listing the pixels and sides of the dotted frame, and deciding when focus colours apply.
 * Each helper is called directly with plain values. Most tests walk a table of cases and report
 * the failing inputs, so the expected values serve as a specification of each helper.
 */
#include "grid/cell_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "grid/grid_errors.h"

namespace sorvane::grid {
namespace {

using Type = TSCGCellCaptionType;

TEST(CaptionTest, CaptionAndCellTextCombineByCaptionType) {
    struct Case {
        Type type;
        const char* caption;
        const char* cell;
        const char* expected;
    };
    // ctCaption falls back to the cell text when the caption is empty, and ctCellText falls back
    // the other way. Header prepends the caption and footer appends it. Top and bottom join with
    // "\r", so an empty cell under ctTop gives "cap\r\r" and an empty cell over ctBottom gives
    // "\rcap".
    const Case cases[] = {
        {Type::ctCaption, "cap", "cell", "cap"},      {Type::ctCaption, "", "cell", "cell"},
        {Type::ctCellText, "cap", "cell", "cell"},    {Type::ctCellText, "cap", "", "cap"},
        {Type::ctHeader, "cap", "cell", "capcell"},   {Type::ctFooter, "cap", "cell", "cellcap"},
        {Type::ctTop, "cap", "cell", "cap\rcell"},    {Type::ctTop, "cap", "", "cap\r\r"},
        {Type::ctBottom, "cap", "cell", "cell\rcap"}, {Type::ctBottom, "cap", "", "\rcap"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composeCellText(c.type, c.caption, c.cell), c.expected)
            << static_cast<int>(c.type) << " " << c.caption << "/" << c.cell;
    }
}

TEST(CaptionTest, TopCaptionOverAnEmptyCellKeepsTheUpperOfTwoStrips) {
    std::vector<std::string> lines;
    // "cap\r\r" splits into "cap" and "": the final "\r" ends the second line without adding a
    // third, so there are two strips with the caption in the upper one.
    splitCellLines(composeCellText(Type::ctTop, "cap", ""), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"cap", ""}));
}

TEST(LinesTest, SplittingForDrawing) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Breaks are CRLF, LF or CR, and CRLF counts as one break. A trailing break adds no empty
    // line, while empty text still yields one empty line.
    const Case cases[] = {
        {"", {""}},       {"one", {"one"}}, {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}}, {"\r\n", {""}},   {"a\n\nb", {"a", "", "b"}},
    };
    // Starts non-empty to show that splitCellLines replaces the vector's contents instead of
    // appending.
    std::vector<std::string> lines{"left over"};
    for (const Case& c : cases) {
        splitCellLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(LinesTest, ReadingAndWritingCellLines) {
    EXPECT_EQ(cellLine("a\r\nb\r\nc", 1), "b");
    // An index past the end or below zero reads as "".
    EXPECT_EQ(cellLine("a\r\nb", 5), "");
    EXPECT_EQ(cellLine("a", -1), "");
    // withCellLine pads with empty lines up to the index, writes every break as CRLF and ends with
    // CRLF; this is why "a\nb\nc" comes back with "\r\n" breaks.
    EXPECT_EQ(withCellLine("", 2, "v"), "\r\n\r\nv\r\n");
    EXPECT_EQ(withCellLine("a\nb\nc", 1, "x"), "a\r\nx\r\nc\r\n");
    EXPECT_EQ(withCellLine("a", 0, ""), "\r\n");
    // Reading at -1 gives "", but writing at -1 throws.
    EXPECT_THROW(withCellLine("a", -1, "x"), GridRangeError);
}

TEST(StripTest, EqualStripsTheLastReachingTheBottom) {
    const TRect cell{10, 100, 90, 160};
    for (int i = 0; i < 3; ++i) {
        // Height 60 / 3 gives 20-pixel strips starting at 100, 120 and 140.
        EXPECT_EQ(stripRect(cell, 3, i), (TRect{10, 100 + 20 * i, 90, 120 + 20 * i})) << i;
    }
    const TRect odd{0, 0, 50, 23};  // 23 div 3 = 7: strips 0-7, 7-14, 14-23
    EXPECT_EQ(stripRect(odd, 3, 1), (TRect{0, 7, 50, 14}));
    EXPECT_EQ(stripRect(odd, 3, 2), (TRect{0, 14, 50, 23}));
    EXPECT_EQ(stripRect(odd, 1, 0), odd);
}

TEST(PlacementTest, AlignmentUsesTheCellAndLayoutTheStrip) {
    const TRect cell{10, 0, 110, 60};
    // Left uses a 2-pixel margin: 10 + 2 = 12. Right: 110 - 30 - 2 = 78. Center: 10 + (100 - 31)
    // div 2 = 44. The strip's Top gets the same 2-pixel margin: 20 + 2 = 22.
    EXPECT_EQ(textLeft(TAlignment::taLeftJustify, cell, 30), 12);
    EXPECT_EQ(textLeft(TAlignment::taRightJustify, cell, 30), 78);
    EXPECT_EQ(textLeft(TAlignment::taCenter, cell, 31), 44);
    const TRect strip{10, 20, 110, 40};
    EXPECT_EQ(textTop(TTextLayout::tlTop, strip, 13), 22);
    EXPECT_EQ(textTop(TTextLayout::tlCenter, strip, 13), 24);
    EXPECT_EQ(textTop(TTextLayout::tlBottom, strip, 13), 26);
}

TEST(InversionTest, ComplementOrWhiteOrBlackNearMiddleGrey) {
    struct Case {
        TColor in;
        TColor out;
    };
    // Most colours map to their plain complement. A colour near middle grey would get a complement
    // that looks nearly identical, such as 0x808080 and 0x7F7F7F, so those map to a fixed colour
    // instead.
    const Case cases[] = {
        {0x000000, 0xFFFFFF},
        {0xFFFFFF, 0x000000},
        {0x0000FF, 0xFFFF00},
        {0xC0C0C0, 0x3F3F3F},
        {0x808080, 0xFFFFFF},  // complement 0x7F7F7F is 3 away: near grey, at most
                               // 0xC0C0C0
        {0x7F7F7F, 0xFFFFFF},  // complement 0x808080
        {0x847C80, 0xFFFFFF},  // complement 0x7B837F: 9 + 7 + 1 = 17 < 24
        {0x8C8080, 0x737F7F},  // 25 + 1 + 1 = 27: plain complement
        {0x7F80C1, 0x807F3E},  // complement far enough in red
    };
    for (const Case& c : cases)
        EXPECT_EQ(invertPixelColor(c.in), c.out) << std::hex << c.in;
    // Twice gives the colour back wherever the complement applies.
    EXPECT_EQ(invertPixelColor(invertPixelColor(0x123456)), 0x123456);
}

TEST(FrameTest, DottedFramePixels) {
    // 6 x 5 cell at (10, 20): right' = 15, bottom' = 24.
    const std::vector<QPoint> all = dottedFramePoints({10, 20, 16, 25}, true, true);
    // A set makes the comparison independent of the order of the points; the size is checked
    // separately because the set would hide a repeated pixel.
    const std::set<std::pair<int, int>> got = [&] {
        std::set<std::pair<int, int>> s;
        for (const QPoint& p : all)
            s.emplace(p.x(), p.y());
        return s;
    }();
    const std::set<std::pair<int, int>> expected{
        {10, 20}, {12, 20}, {14, 20}, {10, 24}, {12, 24}, {14, 24},  // k = 0 .. 2
        {10, 22}, {15, 22},                                          // j = 1 .. (24 - 20 - 1) div 2 = 1
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(all.size(), expected.size());  // no pixel twice (it would invert back)

    // With both side flags false only the top and bottom rows are drawn: 3 + 3 pixels.
    EXPECT_EQ(dottedFramePoints({10, 20, 16, 25}, false, false).size(), 6u);
    EXPECT_EQ(dottedFramePoints({0, 0, 4, 1}, true, true).size(), 2u);  // one-pixel high: top only
}

TEST(FrameTest, WhichSidesACellGets) {
    struct Case {
        bool rowSelect;
        int col, row;
        FrameEdges expected;
    };
    // Current cell (2, 5); row frame from column 1 to 3.
    const Case cases[] = {
        {false, 2, 5, {true, true, true}}, {false, 3, 5, {false, false, false}},
        {true, 1, 5, {true, true, false}}, {true, 2, 5, {true, false, false}},
        {true, 3, 5, {true, false, true}}, {true, 2, 6, {false, false, false}},
    };
    for (const Case& c : cases) {
        const FrameEdges e = focusFrameEdges(c.rowSelect, c.col, c.row, 2, 5, 1, 3);
        EXPECT_EQ(e.draw, c.expected.draw) << c.rowSelect << " " << c.col << "," << c.row;
        EXPECT_EQ(e.left, c.expected.left) << c.rowSelect << " " << c.col << "," << c.row;
        EXPECT_EQ(e.right, c.expected.right) << c.rowSelect << " " << c.col << "," << c.row;
    }
}

TEST(FocusColorTest, WhenFocusColoursApply) {
    using platform::gdFocused;
    using platform::gdSelected;
    const GridOptions plain = platform::kDefaultGridOptions;
    const GridDrawState selected = gdSelected;
    const GridDrawState focused = GridDrawState(gdSelected) | gdFocused;
    // A selected cell without gdFocused gets focus colours when either flag is true, and gets none
    // when both are false. An empty state never gets them. A cell with gdFocused gets them only
    // when goDrawFocusSelected or goRowSelect is in the options.
    EXPECT_TRUE(focusColorsApply(true, false, selected, plain));
    EXPECT_FALSE(focusColorsApply(true, true, GridDrawState(), plain));
    EXPECT_FALSE(focusColorsApply(false, false, selected, plain));
    EXPECT_TRUE(focusColorsApply(false, true, selected, plain));
    EXPECT_FALSE(focusColorsApply(true, true, focused, plain));
    EXPECT_TRUE(focusColorsApply(true, true, focused, plain | platform::goDrawFocusSelected));
    EXPECT_TRUE(focusColorsApply(true, true, focused, plain | platform::goRowSelect));
}

}  // namespace
}  // namespace sorvane::grid
