// The renamer window's sizes by size class and screen, and its default placement.
#include "programs/tessaly/name_layout.h"

#include <gtest/gtest.h>

#include <tuple>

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

TEST(NameLayout, HostedWindowHalfWidthToolPanelAndPlacement) {
    const NameLayout small = hostedNameLayout(3, 96);
    EXPECT_EQ(small.buttonWidth, 65);
    EXPECT_EQ(small.halfWidth, 34);  // (65 + 3) div 2, not the renamer program's (65 - 3) div 2
    const NameLayout big = hostedNameLayout(7, 96);  // characters 20 high: W 79, H 21
    EXPECT_EQ(big.halfWidth, 41);
    EXPECT_EQ(toolPanelHeight(big, true), 2 * 27 + 3);
    EXPECT_EQ(toolPanelHeight(big, false), 2 * 27 + 3);

    const auto at = [](const std::vector<ToolRect>& rects, const std::string& name) {
        for (const ToolRect& r : rects)
            if (r.name == name) return std::make_tuple(r.left, r.top, r.width);
        return std::make_tuple(-1, -1, -1);
    };
    const std::vector<ToolRect> hosted = toolPanelLayout(small, true);
    EXPECT_EQ(at(hosted, "BtnAddDir"), std::make_tuple(71, 3, 65));    // k = 1
    EXPECT_EQ(at(hosted, "btnDispExt"), std::make_tuple(275, 3, 65));  // k = 4
    EXPECT_EQ(at(hosted, "btnNew"), std::make_tuple(3, 27, 65));       // second row at H + 9
    EXPECT_EQ(at(hosted, "BtnRename"), std::make_tuple(207, 27, 99));  // W + V wide
    EXPECT_EQ(at(hosted, "cboxProc"), std::make_tuple(343, 2, 170));
    EXPECT_EQ(at(hosted, "edtText"), std::make_tuple(343, 27, 102));
    EXPECT_EQ(at(hosted, "imgUndo"), std::make_tuple(320, 30, 16));
    EXPECT_EQ(at(hosted, "BtnExit"), std::make_tuple(-1, -1, -1));  // no exit button, no size box
    EXPECT_EQ(at(hosted, "edtSize"), std::make_tuple(-1, -1, -1));
    const std::vector<ToolRect> own = toolPanelLayout(nameLayoutFor(3, 96), false);
    EXPECT_EQ(at(own, "BtnAddDir"), std::make_tuple(81, 3, 65));
    EXPECT_EQ(at(own, "btnNew"), std::make_tuple(13, 24, 65));
    EXPECT_EQ(std::get<0>(at(own, "BtnExit")), std::get<0>(at(own, "BtnEdit")));  // above it
    EXPECT_EQ(std::get<1>(at(own, "BtnExit")), 3);

    const Placement a = hostedPlacementFor(-1, -1, -1, -1, small, 8, 1920, 1080);
    EXPECT_EQ(a.width, 9 * 65 + 30 + 8);
    EXPECT_EQ(a.height, 450);
    EXPECT_EQ(a.top, (1080 - 450) / 2 + 10);
    const Placement s = hostedPlacementFor(10, 20, 400, 300, small, 8, 1920, 1080);
    EXPECT_EQ(hostedPlacementTrace(s),
              "FormCreateProc():P16:nameFormTop=10,nameFormLeft=20,nameFormWidth=400,nameFormHeight=300");
    EXPECT_EQ(hostedHandOverFile("/tmp/w"), "/tmp/w/tmpReName.txt");
    EXPECT_EQ(hostedHandOverFile("/tmp/w/"), "/tmp/w/tmpReName.txt");
}

}  // namespace
}  // namespace sorvane::tessaly
