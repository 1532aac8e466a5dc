// The window's rules: layout by screen size class and the season field's wrap.

#include "programs/calforge/ap03_rules.h"

#include <gtest/gtest.h>

namespace sorvane::calforge {
namespace {

// The heights follow one rule, panel = 3 × button + 23 (3 × 18 + 23 = 77, 3 × 23 + 23 = 92).
// Classes 0 and 12 expect class 3's row.
TEST(Ap03Layout, ButtonAndPanelHeightsAndFontByScreenClass) {
    const struct {
        int scType;
        int ppi;
        int charHeight;
        int buttonHeight;
        int panelHeight;
        int fontSize;
        int formFontSize;
    } cases[] = {
        {1, 96, 11, 18, 77, 8, 0},   {3, 96, 13, 18, 77, 9, 7},   {4, 96, 15, 19, 80, 11, 9},
        {7, 96, 20, 21, 86, 15, 13}, {9, 96, 24, 23, 92, 18, 16}, {0, 96, 13, 18, 77, 9, 7},
        {12, 96, 13, 18, 77, 9, 7},  {9, 192, 24, 23, 92, 9, 7},  {3, 0, 13, 18, 77, 0, 0},
    };
    // fontSize is charHeight × 72 / ppi cut to a whole number (15 × 72 / 96 = 11), and
    // formFontSize is two less, except class 1 with 0. ppi 192 halves class 9's fonts to 9 and 7
    // while the heights stay, and ppi 0 gives 0 for both.
    for (const auto& c : cases) {
        const Ap03Layout layout = layoutFor(c.scType, c.ppi);
        EXPECT_EQ(layout.charHeight, c.charHeight) << c.scType;
        EXPECT_EQ(layout.buttonHeight, c.buttonHeight) << c.scType;
        EXPECT_EQ(layout.panelHeight, c.panelHeight) << c.scType;
        EXPECT_EQ(layout.fontSize, c.fontSize) << c.scType << " " << c.ppi;
        EXPECT_EQ(layout.formFontSize, c.formFontSize) << c.scType << " " << c.ppi;
    }
}

// Typing keeps 1 to 8 and turns 0 into 8; any other value, above 8 or negative, becomes 1.
TEST(SeasonField, TypedValuesAndArrowSteps) {
    const int typed[][2] = {{0, 8}, {9, 1}, {12, 1}, {-3, 1}, {1, 1}, {5, 5}, {8, 8}};
    for (const auto& t : typed)
        EXPECT_EQ(seasonTyped(t[0]), t[1]) << t[0];

    // Only stepping up from 8 and down from 1 is handled: each wraps to the far end and moves the
    // year by one. The other cases expect a value-initialized SeasonStep.
    const struct {
        int season;
        int direction;
        SeasonStep step;
    } steps[] = {
        {8, +1, {true, 1, +1}}, {1, -1, {true, 8, -1}}, {7, +1, {}}, {2, -1, {}}, {8, -1, {}}, {1, +1, {}},
    };
    for (const auto& s : steps) {
        const SeasonStep step = seasonStep(s.season, s.direction);
        EXPECT_EQ(step.handled, s.step.handled) << s.season << " " << s.direction;
        EXPECT_EQ(step.season, s.step.season) << s.season << " " << s.direction;
        EXPECT_EQ(step.yearDelta, s.step.yearDelta) << s.season << " " << s.direction;
    }
}

}  // namespace
}  // namespace sorvane::calforge
