/*
 * Tests the pure functions behind the renamer window when it is hosted in Calmira.
 * CalmiraNameLayout turns its two arguments into a button width and a half width. Those values
 * then decide the tool panel's height and the left and top of each control in
 * CalmiraNameToolSpots. CalmiraNamePlacement takes the window's frame from saved keys, or centres
 * it on the screen when none are saved, and its trace line records the result. The hand-over file
 * name is joined onto the work folder.
 */
#include "programs/calmira/tools/name_tool.h"

#include <gtest/gtest.h>

#include "programs/calmira/ap_settings.h"

namespace sorvane::calmira {
namespace {

TEST(NameTool, LayoutHalfWidthAndToolPanel) {
    const tessaly::NameLayout small = CalmiraNameLayout(3, 96);
    EXPECT_EQ(small.buttonWidth, 65);
    EXPECT_EQ(small.halfWidth, 34);  // (65 + 3) div 2, not the renamer program's (65 - 3) div 2
    const tessaly::NameLayout big = CalmiraNameLayout(7, 96);  // characters 20 high: W 79, H 21
    EXPECT_EQ(big.buttonWidth, 79);
    EXPECT_EQ(big.halfWidth, 41);
    // At button width 79 the panel is two rows of 27 plus a margin of 3, so 57.
    EXPECT_EQ(CalmiraNameToolHeight(big), 2 * 27 + 3);

    // Left edges follow 3 + k × (buttonWidth + 3): with width 65, k = 1 gives 71, k = 3 gives 207,
    // k = 4 gives 275, and the combo and edit box stand at k = 5, 3 + 5 × 68 = 343.
    const std::vector<ToolSpot> spots = CalmiraNameToolSpots(small);
    const auto at = [&spots](const std::string& name) {
        for (const ToolSpot& s : spots)
            if (s.name == name) return std::make_pair(s.left, s.top);
        // A missing name fails the test and returns (-1, -1), so the comparison after it fails too
        // instead of reading past the list.
        ADD_FAILURE() << name;
        return std::make_pair(-1, -1);
    };
    EXPECT_EQ(at("BtnAddDir"), std::make_pair(71, 3));    // k = 1
    EXPECT_EQ(at("btnDispExt"), std::make_pair(275, 3));  // k = 4
    EXPECT_EQ(at("btnNew"), std::make_pair(3, 27));       // second row, k = 0
    EXPECT_EQ(at("BtnRename"), std::make_pair(207, 27));  // k = 3
    EXPECT_EQ(at("cmbProc"), std::make_pair(343, 2));
    EXPECT_EQ(at("edtText"), std::make_pair(343, 27));
}

TEST(NameTool, PlacementFromCalmiraKeys) {
    const tessaly::NameLayout layout = CalmiraNameLayout(3, 96);
    // A default WindowPlace means no saved keys: width is nine buttons plus 30 plus the third
    // argument, 9 × 65 + 38 = 623; height 450; top (1080 − 450) / 2 + 10 = 325; left (1920 − 623)
    // / 2 = 648 in integer division.
    WindowPlace automatic;
    const tessaly::Placement a = CalmiraNamePlacement(automatic, layout, 8, 1920, 1080);
    EXPECT_EQ(a.width, 9 * 65 + 30 + 8);
    EXPECT_EQ(a.height, 450);
    EXPECT_EQ(a.top, (1080 - 450) / 2 + 10);
    EXPECT_EQ(a.left, (1920 - a.width) / 2);
    // WindowPlace takes top, left, height, width in that order, as the tuple shows, and saved
    // values pass through unchanged.
    const tessaly::Placement s = CalmiraNamePlacement(WindowPlace{10, 20, 300, 400}, layout, 8, 1920, 1080);
    EXPECT_EQ(std::make_tuple(s.top, s.left, s.height, s.width), std::make_tuple(10, 20, 300, 400));
    EXPECT_EQ(CalmiraNamePlacementTrace(s),
              "FormCreateProc():P16:nameFormTop=10,nameFormLeft=20,nameFormWidth=400,nameFormHeight=300");
}

TEST(NameTool, HandOverFileInTheWorkFolder) {
    // One separator is put between folder and name whether or not the folder already ends in a
    // slash.
    EXPECT_EQ(CalmiraNameHandOverFile("/tmp/sorvane-0/"), "/tmp/sorvane-0/tmpReName.txt");
    EXPECT_EQ(CalmiraNameHandOverFile("/tmp/w"), "/tmp/w/tmpReName.txt");
}

}  // namespace
}  // namespace sorvane::calmira
