// The renamer window's sizes by size class and screen, and its default placement.
#include "programs/tessaly/name_layout.h"

#include <gtest/gtest.h>

namespace sorvane::tessaly {
namespace {

TEST(NameLayout, SizesFollowTheSizeClass) {
    const struct {
        int scType;
        int charHeight, width, height, windowHeight;
    } cases[] = {
        {1, 11, 65, 18, 450}, {3, 13, 65, 18, 450}, {4, 15, 69, 19, 450},
        {7, 20, 79, 21, 450}, {9, 24, 87, 23, 450}, {kLargeButtons, 13, 75, 22, 550},
    };
    for (const auto& c : cases) {
        const NameLayout l = nameLayoutFor(c.scType, 96);
        EXPECT_EQ(l.charHeight, c.charHeight) << c.scType;
        EXPECT_EQ(l.buttonWidth, c.width) << c.scType;
        EXPECT_EQ(l.buttonHeight, c.height) << c.scType;
        EXPECT_EQ(l.windowHeight, c.windowHeight) << c.scType;
        EXPECT_EQ(l.rowPitch, c.height + 6) << c.scType;
        EXPECT_EQ(l.halfWidth, (c.width - 3) / 2) << c.scType;
    }
    // Points: height x 72 div ppi; the window font one less when above 8.
    EXPECT_EQ(nameLayoutFor(3, 96).pointSize, 9);
    EXPECT_EQ(nameLayoutFor(3, 96).formFontSize, 8);
    EXPECT_EQ(nameLayoutFor(1, 96).pointSize, 8);
    EXPECT_EQ(nameLayoutFor(1, 96).formFontSize, 0);
    EXPECT_EQ(nameLayoutFor(9, 144).pointSize, 12);
}

TEST(NameLayout, AutomaticPlacementCentresTheWindowAndSavedValuesStand) {
    const NameLayout l = nameLayoutFor(3, 96);
    const Placement automatic = placementFor(-1, -1, -1, -1, l, 8, 1024, 768);
    EXPECT_EQ(automatic.width, 9 * 65 + 40 + 8);
    EXPECT_EQ(automatic.height, 450);
    EXPECT_EQ(automatic.top, (768 - 450) / 2 + 10);
    EXPECT_EQ(automatic.left, (1024 - automatic.width) / 2);

    const Placement saved = placementFor(5, -20, 700, 300, l, 8, 1024, 768);
    EXPECT_EQ(saved.top, 5);
    EXPECT_EQ(saved.left, -20);  // negative positions are kept
    EXPECT_EQ(saved.width, 700);
    EXPECT_EQ(saved.height, 300);

    EXPECT_EQ(placementFor(-1, -1, -1, -1, nameLayoutFor(kLargeButtons, 96), 0, 1024, 768).height, 550);
    EXPECT_EQ(defaultPaneWidth(l), 3 * 65 + 9);
}

}  // namespace
}  // namespace sorvane::tessaly
