/*
 * Checks the arithmetic the button control uses for its caption, picture, frame and focus mark,
 * without drawing anything. Captions split into letters by code page 932; then come the tops of
 * the two caption lines, each line's horizontal place by alignment and the letter positions of an
 * even spread. The picture's place, the frame kind and the focus mark rectangle follow. Each test
 * runs a table of cases through one function and names the failing case. The expected numbers
 * follow from integer division truncating toward zero, so negative halves round up toward zero
 * rather than down.
 */
#include "controls/button/button_geometry.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/core/cp932.h"

namespace sorvane::controls {
namespace {

using platform::ansi;

// The letter count must also agree with platform::charCount, so splitting and counting treat
// double-byte and single-byte characters alike.
TEST(ButtonCaption, LettersFollowCodePage932Characters) {
    struct Case {
        std::string text;
        std::vector<std::string> letters;
    };
    const std::string bo = ansi("ボ");
    const std::string ta = ansi("タ");
    const Case cases[] = {
        {"", {}},
        {"OK", {"O", "K"}},
        {ansi("ボタン"), {bo, ta, ansi("ン")}},
        {"\xB1\xB2", {"\xB1", "\xB2"}},  // half-width katakana: one byte, one letter each
        {"A" + bo + "\xB1", {"A", bo, "\xB1"}},
        {"A\x82", {"A", "\x82"}},  // a lone lead byte at the end is a letter of its own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captionLetters(c.text), c.letters) << c.text;
        EXPECT_EQ(captionLetters(c.text).size(), platform::charCount(c.text)) << c.text;
    }
}

// With height 26 and text 12, (26 − 12) / 2 = 7 plus the extra pixel gives 8, and the second line
// starts at 8 + 12 + 4 = 24; both lines in 40 take 12 + 4 + 12 = 28, so (40 − 28) / 2 = 6 and 6 +
// 12 + 4 = 22.
TEST(ButtonCaption, VerticalPlacementOfTheTwoLines) {
    struct Case {
        const char* name;
        CaptionLinesInput in;
        CaptionLinesTops out;
    };
    const Case cases[] = {
        // height 26, text height 12: a lone first line gets one extra pixel.
        {"first only, centred", {26, 12, 12, 4, 0, true, false, true}, {8, 24, 8}},
        {"both, centred", {40, 12, 12, 4, 0, true, false, false}, {6, 22, 6}},
        // Only the second line: centred without the extra pixel; CaptionTop takes its top.
        {"second only, centred", {26, 12, 10, 4, 0, true, true, false}, {-1, 8, 8}},
        {"both, fixed top", {40, 12, 12, 3, 5, false, false, false}, {5, 20, 5}},
        {"second only, fixed top", {40, 12, 12, 3, 5, false, true, false}, {5, 5, 5}},
        // A line taller than the button: the top goes negative, truncating toward zero.
        {"too tall", {9, 12, 12, 4, 0, true, false, true}, {0, 16, 0}},
        {"both too tall", {9, 12, 12, 4, 0, true, false, false}, {-9, 7, -9}},
    };
    // Too tall: (9 − 12) / 2 = −1.5 truncates to −1, and the extra pixel makes 0; both lines give
    // (9 − 28) / 2 = −9 and −9 + 16 = 7.
    for (const auto& c : cases) {
        const auto out = captionLinesTops(c.in);
        EXPECT_EQ(out.first, c.out.first) << c.name;
        EXPECT_EQ(out.second, c.out.second) << c.name;
        // In every case the stored top equals the top of the highest line drawn.
        EXPECT_EQ(out.storedCaptionTop, c.out.storedCaptionTop) << c.name;
    }
}

// With button 75 and margins 5 and 7, centre anchors at 75 / 2 = 37, left at 5 + 2 = 7, and right
// at 75 − 7 − 2 = 66; even spreads 59 − 30 = 29 spare pixels over 2 gaps, 14 each with 1 left
// over.
TEST(ButtonCaption, HorizontalPlacementByAlignment) {
    struct Case {
        const char* name;
        TplBtnAlignment alignment;
        int letters;
        int textWidth;
        CaptionLinePlacement out;
        int left;  // left edge when drawn in one call
    };
    // Button 75 wide, margins 5 (left) and 7 (right): the even width is 75 - 5 - 7 - 4 = 59.
    const Case cases[] = {
        {"centre", TplBtnAlignment::taCenter, 3, 30, {37, TextAnchor::Center, false, 0, 0}, 22},
        {"left", TplBtnAlignment::taLeft, 3, 30, {7, TextAnchor::Left, false, 0, 0}, 7},
        {"right", TplBtnAlignment::taRight, 3, 30, {66, TextAnchor::Right, false, 0, 0}, 36},
        {"even", TplBtnAlignment::taEven, 3, 30, {7, TextAnchor::Left, true, 14, 1}, 7},
        {"even, one letter is centred",
         TplBtnAlignment::taEven,
         1,
         12,
         {37, TextAnchor::Center, false, 0, 0},
         31},
        // Wider than the space: a negative gap and remainder, the letters overlap.
        {"even, too wide", TplBtnAlignment::taEven, 4, 70, {7, TextAnchor::Left, true, -3, -2}, 7},
    };
    // Too wide, 59 − 70 = −11 over 3 gaps gives −3 and remainder −2; a single letter has no gap to
    // spread, so even centres it.
    for (const auto& c : cases) {
        const auto p = placeCaptionLine(c.alignment, 75, 5, 7, c.letters, c.textWidth);
        EXPECT_EQ(p.x, c.out.x) << c.name;
        EXPECT_EQ(p.anchor, c.out.anchor) << c.name;
        EXPECT_EQ(p.letterByLetter, c.out.letterByLetter) << c.name;
        EXPECT_EQ(p.gap, c.out.gap) << c.name;
        EXPECT_EQ(p.remainder, c.out.remainder) << c.name;
        // lineLeft turns the anchor into a left edge: x for Left, x − width for Right, x − width /
        // 2 for Center, as in 37 − 15 = 22, 66 − 30 = 36 and 37 − 6 = 31.
        EXPECT_EQ(lineLeft(p, c.textWidth), c.left) << c.name;
    }
}

TEST(ButtonCaption, EvenLettersFillTheAvailableWidthExactly) {
    // Each letter starts after the previous one, its width and the gap, with one remainder pixel
    // added to each leading gap until it is used: 7, 7 + 10 + 14 + 1 = 32, 32 + 10 + 14 = 56. A
    // negative remainder takes one pixel from the leading gaps alike: 7, 7 + 20 − 4 = 23, 23 + 15
    // − 4 = 34, 34 + 20 − 3 = 51.
    EXPECT_EQ(evenLetterLefts(7, 14, 1, {10, 10, 10}), (std::vector<int>{7, 32, 56}));
    EXPECT_EQ(evenLetterLefts(7, -3, -2, {20, 15, 20, 15}), (std::vector<int>{7, 23, 34, 51}));

    // Margins 3 (left) and 4 (right): the letters run from 3 + 2 = 5 to Width - 4 - 2, where a
    // right-aligned caption of the same button ends.
    struct Case {
        int buttonWidth;
        std::vector<int> widths;
        std::vector<int> lefts;
        int rightEnd;
    };
    const Case cases[] = {
        {40, {12, 12}, {5, 22}, 34},                                 // 5 pixels between
        {75, {7, 12, 5, 12, 9}, {5, 17, 34, 44, 60}, 69},            // 19 spare over 4 gaps: 5, 5, 5, 4
        {123, {30, 30, 30}, {5, 46, 87}, 117},                       // 11 each
        {40, {1, 2, 3, 4, 5, 6, 7}, {5, 7, 9, 12, 16, 21, 27}, 34},  // one spare pixel, in the first gap
        {40, {20, 15, 20, 15}, {5, 11, 12, 19}, 34},  // 41 too wide: they overlap by 14, 14, 13
    };
    // For width 40 with letters 20, 15, 20, 15 the space is 40 − 3 − 4 − 4 = 29 against 70, so −41
    // over 3 gaps gives −13 and remainder −2, taken from the first two gaps.
    for (const Case& c : cases) {
        const int textWidth = std::accumulate(c.widths.begin(), c.widths.end(), 0);
        const int n = static_cast<int>(c.widths.size());
        const auto p = placeCaptionLine(TplBtnAlignment::taEven, c.buttonWidth, 3, 4, n, textWidth);
        const auto lefts = evenLetterLefts(p.x, p.gap, p.remainder, c.widths);
        EXPECT_EQ(lefts, c.lefts) << "width " << c.buttonWidth << ", letters " << n;
        ASSERT_EQ(lefts.size(), c.widths.size());
        // The last letter's right edge must meet the right-aligned anchor, so an even spread
        // neither stops short of nor runs past the right margin.
        EXPECT_EQ(lefts.back() + c.widths.back(), c.rightEnd) << "width " << c.buttonWidth;
        EXPECT_EQ(placeCaptionLine(TplBtnAlignment::taRight, c.buttonWidth, 3, 4, n, textWidth).x,
                  c.rightEnd);
    }
}

// Only centred axes are computed, as half the spare space: (75 − 16) / 2 = 29 and (26 − 15) / 2 =
// 5; an axis not centred keeps the stored Left 10 or Top 0.
TEST(ButtonPicture, CentredAxesAreRecomputedOthersKept) {
    struct Case {
        bool horz, vert;
        PicturePlacement out;
    };
    // Button 75 x 26, picture 16 x 15, stored Left 10, Top 0.
    const Case cases[] = {
        {false, true, {10, 5}},
        {true, false, {29, 0}},
        {true, true, {29, 5}},
        {false, false, {10, 0}},
    };
    for (const auto& c : cases) {
        const auto p = placePicture(75, 26, 16, 15, 10, 0, c.horz, c.vert);
        EXPECT_EQ(p.left, c.out.left) << c.horz << c.vert;
        EXPECT_EQ(p.top, c.out.top) << c.horz << c.vert;
    }
    // A picture larger than the button goes up and left, truncating toward zero.
    const auto big = placePicture(10, 10, 21, 21, 0, 0, true, true);
    EXPECT_EQ(big.left, -5);
    EXPECT_EQ(big.top, -5);
    // The shift is one pixel only when both conditions hold.
    EXPECT_EQ(pressedShift(true, true), 1);
    EXPECT_EQ(pressedShift(true, false), 0);
    EXPECT_EQ(pressedShift(false, true), 0);
}

// For bsFlat the frame type chooses among FlatBumpEdge, EtchedEdge and BumpEdge; bsNormal pressed
// gives PressedFrame, and the NoFrame styles give None pressed or not.
TEST(ButtonFrame, KindByStyleFrameTypeAndPressedState) {
    using S = TplButtonStyle;
    using F = TplBtnFrameType;
    struct Case {
        S style;
        F frame;
        bool pressed;
        FrameKind kind;
    };
    const Case cases[] = {
        {S::bsNormal, F::bffFlat, false, FrameKind::RaisedEdge},
        {S::bsNormal, F::bffBump, true, FrameKind::PressedFrame},
        {S::bsFlat, F::bffFlat, false, FrameKind::FlatBumpEdge},
        {S::bsFlat, F::bffEtched, true, FrameKind::EtchedEdge},
        {S::bsFlat, F::bffBump, false, FrameKind::BumpEdge},
        {S::bsRoundRect, F::bffBump, true, FrameKind::RoundRect},
        {S::bsFlatNoFrame, F::bffFlat, false, FrameKind::None},
        {S::bsRoundRectNoFrame, F::bffFlat, true, FrameKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameKind(c.style, c.frame, c.pressed), c.kind)
            << static_cast<int>(c.style) << "/" << static_cast<int>(c.frame) << "/" << c.pressed;
    }
}

// Square marks sit 3 pixels in from each edge, 75 − 6 = 69 by 26 − 6 = 20; for bsFlat, bffBump
// grows the mark by one pixel each way and bffEtched shrinks it by one. Round styles sit 2 in, 71
// by 22, with corners 8 across.
TEST(ButtonFocus, MarkRectangleByStyle) {
    using S = TplButtonStyle;
    using F = TplBtnFrameType;
    struct Case {
        S style;
        F frame;
        bool rounded;
        QRect rect;  // 75 x 26 button
    };
    const Case cases[] = {
        {S::bsNormal, F::bffBump, false, QRect(3, 3, 69, 20)},  // bffBump widens only bsFlat
        {S::bsFlat, F::bffFlat, false, QRect(3, 3, 69, 20)},
        {S::bsFlat, F::bffBump, false, QRect(3, 3, 70, 21)},
        {S::bsFlat, F::bffEtched, false, QRect(3, 3, 68, 19)},
        {S::bsFlatNoFrame, F::bffEtched, false, QRect(3, 3, 69, 20)},
        {S::bsRoundRect, F::bffFlat, true, QRect(2, 2, 71, 22)},
        {S::bsRoundRectNoFrame, F::bffBump, true, QRect(2, 2, 71, 22)},
    };
    for (const auto& c : cases) {
        const auto mark = focusMark(c.style, c.frame, 75, 26);
        EXPECT_EQ(mark.rounded, c.rounded) << static_cast<int>(c.style);
        EXPECT_EQ(mark.rect, c.rect) << static_cast<int>(c.style) << "/" << static_cast<int>(c.frame);
        EXPECT_EQ(mark.cornerDiameter, c.rounded ? 8 : 0);
    }
}

}  // namespace
}  // namespace sorvane::controls
