// The renamer window's sizes by size class and screen, and its default placement.
#include "programs/tessaly/name_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace sorvane::tessaly {
namespace {

TEST(NameLayout, SizesFollowTheSizeClass) {
    const struct {
        int scType;
        int charHeight, width, height, rowPitch, halfWidth, windowHeight;
    } cases[] = {
        {1, 11, 65, 18, 24, 31, 450}, {3, 13, 65, 18, 24, 31, 450}, {4, 15, 69, 19, 25, 33, 450},
        {7, 20, 79, 21, 27, 38, 450}, {9, 24, 87, 23, 29, 42, 450}, {kLargeButtons, 13, 75, 22, 28, 36, 550},
    };
    for (const auto& c : cases) {
        // Each row pins the table's values at 96 ppi. The own window's half width is (W - 3) div 2
        // and its row pitch is the button height plus 6: class 4 gives (69 - 3) div 2 = 33 and 19
        // + 6 = 25. Classes 1 and 3 share a button 65 wide although their characters differ in
        // height.
        const NameLayout l = nameLayoutFor(c.scType, 96);
        EXPECT_EQ(l.charHeight, c.charHeight) << c.scType;
        EXPECT_EQ(l.buttonWidth, c.width) << c.scType;
        EXPECT_EQ(l.buttonHeight, c.height) << c.scType;
        EXPECT_EQ(l.windowHeight, c.windowHeight) << c.scType;
        EXPECT_EQ(l.rowPitch, c.rowPitch) << c.scType;
        EXPECT_EQ(l.halfWidth, c.halfWidth) << c.scType;
    }
    // Points: height x 72 div ppi; the window font one less when above 8.
    EXPECT_EQ(nameLayoutFor(3, 96).pointSize, 9);
    // Size class 3 has characters 13 high: 13 x 72 div 96 = 9 points, above 8, so the window font
    // is 8.
    EXPECT_EQ(nameLayoutFor(3, 96).formFontSize, 8);
    EXPECT_EQ(nameLayoutFor(1, 96).pointSize, 8);
    // Size class 1 gives 11 x 72 div 96 = 8 points, not above 8, so the window font size stays 0.
    EXPECT_EQ(nameLayoutFor(1, 96).formFontSize, 0);
    // Twelve matches class 9's 24-pixel characters as 24 x 72 div 144.
    EXPECT_EQ(nameLayoutFor(9, 144).pointSize, 12);
}

TEST(NameLayout, ToolsStandApartInsideTheToolPanelOfTheWindow) {
    for (const bool hosted : {false, true}) {
        for (const int scType : {1, 3, 4, 5, 6, 7, 8, 9, kLargeButtons}) {
            // Both layouts, hosted and own, are checked over every size class listed, placed
            // automatically (all four saved values -1) on a 1920 x 1080 screen.
            const NameLayout l = hosted ? hostedNameLayout(scType, 96) : nameLayoutFor(scType, 96);
            const Placement place = hosted ? hostedPlacementFor(-1, -1, -1, -1, l, 0, 1920, 1080)
                                           : placementFor(-1, -1, -1, -1, l, 0, 1920, 1080);
            const std::vector<ToolRect> rects = toolPanelLayout(l, hosted);
            const int panelHeight = toolPanelHeight(l, hosted);
            const auto what = [&](const ToolRect& r) {
                return r.name + " size class " + std::to_string(scType) + (hosted ? " hosted" : "");
            };
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const ToolRect& r = rects[i];
                EXPECT_GE(r.left, 0) << what(r);
                EXPECT_GE(r.top, 0) << what(r);
                // Every tool must fit inside the placed window's width and the panel's height, not
                // only avoid its neighbours.
                EXPECT_LE(r.left + r.width, place.width) << what(r);
                EXPECT_LE(r.top + r.height, panelHeight) << what(r);
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    const ToolRect& o = rects[j];
                    // Edges that touch count as apart: the comparisons use <=, so two tools
                    // sharing a border pass.
                    const bool apart = r.left + r.width <= o.left || o.left + o.width <= r.left ||
                                       r.top + r.height <= o.top || o.top + o.height <= r.top;
                    EXPECT_TRUE(apart) << what(r) << " over " << o.name;
                }
            }
        }
    }
}

// Texts wider or higher than the tables give room for, one need at a time: each control shows what
// it must, the tools still stand apart inside the panel and the automatic width, and texts that fit
// leave the tables' layout as it was.
TEST(NameLayout, MeasuredTextsGrowTheToolsThatNeedIt) {
    const struct {
        const char* what;
        platform::PanelTexts texts;
        int dropDownWidth;
    } cases[] = {
        {"texts that fit", {40, 20, 30, 12}, 100},
        {"a wide caption", {150, 0, 0, 0}, 0},
        {"a high line", {0, 0, 0, 41}, 0},
        {"a wide label", {0, 130, 0, 0}, 0},
        {"a wide number box", {0, 0, 95, 0}, 0},
        {"a wide operation list", {0, 0, 0, 0}, 420},
        {"everything at once", {150, 130, 95, 41}, 420},
    };
    // A name missing from the layout yields a default ToolRect instead of stopping the test.
    const auto find = [](const std::vector<ToolRect>& rects, const std::string& name) {
        for (const ToolRect& r : rects)
            if (r.name == name) return r;
        return ToolRect{};
    };
    for (const bool hosted : {false, true}) {
        for (const int scType : {1, 9, kLargeButtons}) {
            const NameLayout table = hosted ? hostedNameLayout(scType, 96) : nameLayoutFor(scType, 96);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + ", size class " + std::to_string(scType) +
                             (hosted ? ", hosted" : ""));
                // Each case starts again from the unmodified table, so one case's growth never
                // carries into the next.
                const NameLayout l = fitToTexts(table, c.texts, c.dropDownWidth, hosted);
                const std::vector<ToolRect> rects = toolPanelLayout(l, hosted);
                // These checks use a 4000 x 3000 screen instead of the 1920 x 1080 one used above.
                const Placement place = hosted ? hostedPlacementFor(-1, -1, -1, -1, l, 0, 4000, 3000)
                                               : placementFor(-1, -1, -1, -1, l, 0, 4000, 3000);
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    const ToolRect& r = rects[i];
                    EXPECT_GE(r.left, 0) << r.name;
                    EXPECT_LE(r.left + r.width, place.width) << r.name;
                    EXPECT_LE(r.top + r.height, toolPanelHeight(l, hosted)) << r.name;
                    // Besides the window width, the tools must stay within the width the panel
                    // itself reports.
                    EXPECT_LE(r.left + r.width, toolPanelWidth(l, hosted)) << r.name;
                    for (std::size_t j = i + 1; j < rects.size(); ++j) {
                        const ToolRect& o = rects[j];
                        EXPECT_TRUE(r.left + r.width <= o.left || o.left + o.width <= r.left ||
                                    r.top + r.height <= o.top || o.top + o.height <= r.top)
                            << r.name << " over " << o.name;
                    }
                    // A button's frame takes a pixel on each side; a line needs its height.
                    if (r.name.starts_with("Btn") || r.name.starts_with("btn")) {
                        EXPECT_GE(r.width - 2, c.texts.caption) << r.name;
                    }
                    if (r.name != "imgUndo") {
                        EXPECT_GE(r.height - 2, c.texts.lineHeight) << r.name;
                    }
                }
                EXPECT_GE(find(rects, "cboxProc").width, c.dropDownWidth);
                // Only the own window is asked for label and size box widths; the hosted panel has
                // no edtSize at all.
                if (!hosted) {
                    EXPECT_GE(find(rects, "lblSize").width, c.texts.label);
                    EXPECT_GE(find(rects, "edtSize").width, c.texts.spinWidth);
                }
                if (std::string_view(c.what) == "texts that fit") {
                    // The comparison goes index by index, so the fitted layout must list its tools
                    // in the same order as the table's.
                    const std::vector<ToolRect> before = toolPanelLayout(table, hosted);
                    ASSERT_EQ(rects.size(), before.size());
                    for (std::size_t i = 0; i < rects.size(); ++i)
                        EXPECT_EQ(std::tie(rects[i].left, rects[i].top, rects[i].width, rects[i].height),
                                  std::tie(before[i].left, before[i].top, before[i].width, before[i].height))
                            << rects[i].name;
                }
            }
        }
    }
}

TEST(NameLayout, AutomaticPlacementCentresTheWindowAndSavedValuesStand) {
    const NameLayout l = nameLayoutFor(3, 96);
    // 9 buttons of 65 and 40 of margins, with a frame 8 wide, centred on 1024 x 768 and 10 lower.
    const Placement automatic = placementFor(-1, -1, -1, -1, l, 8, 1024, 768);
    // 9 x 65 + 40 + 8 = 633.
    EXPECT_EQ(automatic.width, 633);
    EXPECT_EQ(automatic.height, 450);
    // (768 - 450) div 2 = 159, plus the 10 lower gives 169.
    EXPECT_EQ(automatic.top, 169);
    // (1024 - 633) div 2 = 195, the half pixel dropped.
    EXPECT_EQ(automatic.left, 195);

    // With saved values given, each one comes back unchanged; the screen size and frame do not
    // alter them.
    const Placement saved = placementFor(5, -20, 700, 300, l, 8, 1024, 768);
    EXPECT_EQ(saved.top, 5);
    EXPECT_EQ(saved.left, -20);  // negative positions are kept
    EXPECT_EQ(saved.width, 700);
    EXPECT_EQ(saved.height, 300);

    // The large-button class raises the automatic height from 450 to 550, as in the size table.
    EXPECT_EQ(placementFor(-1, -1, -1, -1, nameLayoutFor(kLargeButtons, 96), 0, 1024, 768).height, 550);
    EXPECT_EQ(defaultPaneWidth(l), 204);
}

TEST(NameLayout, HostedWindowHalfWidthToolPanelAndPlacement) {
    const NameLayout small = hostedNameLayout(3, 96);
    EXPECT_EQ(small.buttonWidth, 65);
    EXPECT_EQ(small.halfWidth, 34);  // (65 + 3) div 2, not the renamer program's (65 - 3) div 2
    const NameLayout big = hostedNameLayout(7, 96);  // characters 20 high: W 79, H 21
    // (79 + 3) div 2 = 41.
    EXPECT_EQ(big.halfWidth, 41);
    // Both the hosted and the own panel come out 57 high for this class.
    EXPECT_EQ(toolPanelHeight(big, true), 57);
    EXPECT_EQ(toolPanelHeight(big, false), 57);

    const auto at = [](const std::vector<ToolRect>& rects, const std::string& name) {
        for (const ToolRect& r : rects)
            if (r.name == name) return std::make_tuple(r.left, r.top, r.width);
        return std::make_tuple(-1, -1, -1);
    };
    const std::vector<ToolRect> hosted = toolPanelLayout(small, true);
    // Hosted columns step by W + 3 = 68 from a left of 3: 3 + 1 x 68 = 71 and 3 + 4 x 68 = 275.
    EXPECT_EQ(at(hosted, "BtnAddDir"), std::make_tuple(71, 3, 65));    // k = 1
    EXPECT_EQ(at(hosted, "btnDispExt"), std::make_tuple(275, 3, 65));  // k = 4
    // 18 + 9 = 27.
    EXPECT_EQ(at(hosted, "btnNew"), std::make_tuple(3, 27, 65));       // second row at H + 9
    // 65 + 34 = 99, the button width plus this layout's half width.
    EXPECT_EQ(at(hosted, "BtnRename"), std::make_tuple(207, 27, 99));  // W + V wide
    EXPECT_EQ(at(hosted, "cboxProc"), std::make_tuple(343, 2, 170));
    EXPECT_EQ(at(hosted, "edtText"), std::make_tuple(343, 27, 102));
    EXPECT_EQ(at(hosted, "imgUndo"), std::make_tuple(320, 30, 16));
    // A tool missing from the layout reports -1 for left, top and width.
    EXPECT_EQ(at(hosted, "BtnExit"), std::make_tuple(-1, -1, -1));  // no exit button, no size box
    EXPECT_EQ(at(hosted, "edtSize"), std::make_tuple(-1, -1, -1));
    const std::vector<ToolRect> own = toolPanelLayout(nameLayoutFor(3, 96), false);
    // The own window's columns start at 13 instead of 3, so its first step lands at 13 + 68 = 81,
    // and its second row lies at 24 rather than 27.
    EXPECT_EQ(at(own, "BtnAddDir"), std::make_tuple(81, 3, 65));
    EXPECT_EQ(at(own, "btnNew"), std::make_tuple(13, 24, 65));
    // The exit button shares the edit button's column and sits in the first row, at top 3.
    EXPECT_EQ(std::get<0>(at(own, "BtnExit")), std::get<0>(at(own, "BtnEdit")));  // above it
    EXPECT_EQ(std::get<1>(at(own, "BtnExit")), 3);

    const Placement a = hostedPlacementFor(-1, -1, -1, -1, small, 8, 1920, 1080);
    // 585 + 30 + 8 = 623.
    EXPECT_EQ(a.width, 623);  // 9 x 65 + 30 + the frame
    EXPECT_EQ(a.height, 450);
    // (1080 - 450) div 2 = 315, plus 10 gives 325; the left is (1920 - 623) div 2 = 648.
    EXPECT_EQ(a.top, 325);
    EXPECT_EQ(a.left, 648);
    const Placement s = hostedPlacementFor(10, 20, 400, 300, small, 8, 1920, 1080);
    // The trace lists top, left, width and height in that order, each under its saved-setting
    // name.
    EXPECT_EQ(hostedPlacementTrace(s),
              "FormCreateProc():P16:nameFormTop=10,nameFormLeft=20,nameFormWidth=400,nameFormHeight=300");
}

}  // namespace
}  // namespace sorvane::tessaly
