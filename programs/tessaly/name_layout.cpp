/*
 * Turns the size class, the screen's vertical ppi and the measured texts into the renamer window's
 * pixel sizes and control positions. nameLayoutFor gives the table values, hostedNameLayout
 * adjusts them for the hosted window, and fitToTexts grows them until the texts fit. Every change
 * to button width or height is followed by followButtons, so the row pitch, half width and label
 * width always derive from the current button size. toolPanelLayout, toolPanelHeight,
 * toolPanelWidth, placementFor and defaultPaneWidth then read the finished NameLayout.
 */
#include "programs/tessaly/name_layout.h"

#include <algorithm>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"

namespace sorvane::tessaly {

namespace {

// For W = 65 the standalone half width is (65 - 3) / 2 = 31 and the hosted one is (65 + 3) / 2 =
// 34.
int halfWidthOf(int buttonWidth, bool hosted) noexcept {
    return hosted ? (buttonWidth + 3) / 2 : (buttonWidth - 3) / 2;
}

// The sizes that follow the buttons': the row pitch, the half width and the size label, at least
// `labelNeed` wide.
void followButtons(NameLayout& l, bool hosted, int labelNeed = 0) noexcept {
    l.rowPitch = l.buttonHeight + 6;
    l.halfWidth = halfWidthOf(l.buttonWidth, hosted);
    // The label is never narrower than its measured text; with W = 65 and no measured text it is
    // 29 wide.
    l.labelWidth = std::max(l.buttonWidth - 36, labelNeed);
}

// How far the first row stands right of its place: the size label at 6 and the size box right
// after it end 3 pixels before the first row's first button at the least.
int firstRowShift(const NameLayout& l, bool hosted) noexcept {
    if (hosted) return 0;
    // With the defaults (label 29, box 40) the box ends at 6 + 29 + 1 + 40 = 76, and 76 + 3 - 81 =
    // -2 gives no shift. A label 40 wide ends the box at 87, which shifts the row by 90 - 81 = 9.
    const int sizeBoxRight = 6 + l.labelWidth + 1 + l.sizeBoxWidth;
    return std::max(0, sizeBoxRight + 3 - (13 + l.buttonWidth + 3));
}

}  // namespace

NameLayout nameLayoutFor(int scType, int logicalPpiY) noexcept {
    NameLayout l;
    l.charHeight = lib::CharHeightOf(scType);
    // Size class 699 fixes the buttons at 75 by 22 and uses a taller 550-pixel window, but still
    // takes the character height from the size class.
    if (scType == kLargeButtons) {
        l.buttonWidth = 75;
        l.buttonHeight = 22;
        l.windowHeight = 550;
    } else {
        l.windowHeight = 450;
        l.buttonWidth = lib::ButtonWidthOf(l.charHeight, 65);
        l.buttonHeight = lib::ButtonHeightOf(l.charHeight);
    }
    followButtons(l, false);
    // Points are pixels x 72 / ppi, and a ppi that is 0 or negative is treated as 96: 13 pixels at
    // 96 ppi is 936 / 96 = 9, so the form font becomes 8. At 120 ppi it is 7, and the window's own
    // font stays.
    l.pointSize = logicalPpiY > 0 ? l.charHeight * 72 / logicalPpiY : l.charHeight * 72 / 96;
    l.formFontSize = l.pointSize > 8 ? l.pointSize - 1 : 0;
    return l;
}

NameLayout hostedNameLayout(int scType, int logicalPpiY) noexcept {
    NameLayout l = nameLayoutFor(scType, logicalPpiY);
    if (l.buttonWidth == 0) l.buttonWidth = 65;
    // Recomputed with the hosted rule so that the half width, and the row values, follow the
    // hosted formula.
    followButtons(l, true);
    return l;
}

NameLayout fitToTexts(NameLayout l, const platform::PanelTexts& texts, int dropDownWidth,
                      bool hosted) noexcept {
    // The loop then widens W until two buttons and a half hold the operation list. With
    // dropDownWidth 180, W = 70 gives 140 + 33 + 6 = 179, which is too narrow, and W = 71 gives
    // 142 + 34 + 6 = 182, so W stops at 71.
    l.buttonWidth = std::max(l.buttonWidth, texts.buttonWidth());
    // The operation list spans two buttons and a half.
    while (2 * l.buttonWidth + halfWidthOf(l.buttonWidth, hosted) + 6 < dropDownWidth)
        ++l.buttonWidth;
    l.buttonHeight = std::max(l.buttonHeight, texts.controlHeight());
    // Done after both button sizes are final, so the pitch and half width follow the grown buttons
    // and the label is at least as wide as its text.
    followButtons(l, hosted, texts.labelWidth());
    l.sizeBoxWidth = std::max(l.sizeBoxWidth, texts.spinWidth);
    return l;
}

std::vector<ToolRect> toolPanelLayout(const NameLayout& layout, bool hosted) {
    const int W = layout.buttonWidth;
    const int H = layout.buttonHeight;
    const int V = layout.halfWidth;
    const int margin = hosted ? 3 : 13;
    const int secondTop = hosted ? H + 9 : layout.rowPitch;
    // Only the first row and the controls from `right` onwards move by the shift. The second row's
    // four buttons stay at column(k).
    const int shift = firstRowShift(layout, hosted);
    // Where the operation list and edtText start: for W = 65 and no shift this is 5 x 65 + 28 =
    // 353 standalone, or 343 hosted.
    const int right = (hosted ? 5 * W + 18 : 5 * W + 28) + shift;
    const auto column = [W, margin](int k) { return margin + k * (W + 3); };
    std::vector<ToolRect> rects;
    const char* first[] = {"BtnAddDir", "BtnDel", "btnSearch", "btnDispExt"};
    // The first row starts at column 1, leaving column 0 free; with W = 65 that column is 81, past
    // the size box's end at 76 plus the 3-pixel gap.
    for (int k = 1; k <= 4; ++k)
        rects.push_back({first[k - 1], column(k) + shift, 3, W, H});
    const char* second[] = {"btnNew", "btnAddFile", "BtnClear", "BtnRename"};
    // The rename button is W + V wide, for example 65 + 31 = 96.
    for (int k = 0; k <= 3; ++k)
        rects.push_back({second[k], column(k), secondTop, k == 3 ? W + V : W, H});
    // Its width uses the same 2W + V + 6 formula that fitToTexts grows W against, so the list fits
    // its longest entry.
    rects.push_back({"cboxProc", right, hosted ? 2 : 3, 2 * W + V + 6, H});
    rects.push_back({"edtText", right, secondTop, W + V + 3, H});
    // The picture 3 below the row's top, or in the row's middle where the row is higher.
    rects.push_back({"imgUndo", right - 23, secondTop + std::max(3, (H - 16) / 2), 16, 16});
    // This is the edge of edtText (W + V + 3 wide) plus a 3-pixel gap.
    const int afterText = right + W + V + 3 + 3;
    rects.push_back({"btnProc", afterText, secondTop, W, H});
    rects.push_back({"BtnEdit", afterText + W + 3, secondTop, W, H});
    if (!hosted) {
        // The exit button takes the first-row slot directly above BtnEdit.
        rects.push_back({"BtnExit", afterText + W + 3, 3, W, H});
        rects.push_back({"lblSize", 6, 3, layout.labelWidth, H});
        rects.push_back({"edtSize", 6 + layout.labelWidth + 1, 3, layout.sizeBoxWidth, H});
    }
    return rects;
}

int toolPanelHeight(const NameLayout& layout, bool hosted) noexcept {
    // With R = 24 the standalone panel is 2 x 24 + 3 = 51 high.
    return hosted ? 2 * (layout.buttonHeight + 6) + 3 : 2 * layout.rowPitch + 3;
}

int toolPanelWidth(const NameLayout& layout, bool hosted) {
    return platform::rightEdge(toolPanelLayout(layout, hosted));
}

Placement placementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight, const NameLayout& layout,
                       int frameWidth, int screenWidth, int screenHeight) noexcept {
    Placement p;
    // Here only exactly -1 means automatic, and other negative values are used as given;
    // hostedPlacementFor treats any value below 0 as automatic.
    p.height = savedHeight == -1 ? layout.windowHeight : savedHeight;
    // For W = 65, no shift and a 10-pixel frame the width is 585 + 40 + 10 = 635.
    p.width = savedWidth == -1 ? 9 * layout.buttonWidth + 40 + firstRowShift(layout, false) + frameWidth
                               : savedWidth;
    // On a 1080-high screen a 450-high window gets top (1080 - 450) / 2 + 10 = 325.
    p.top = savedTop == -1 ? (screenHeight - p.height) / 2 + 10 : savedTop;
    p.left = savedLeft == -1 ? (screenWidth - p.width) / 2 : savedLeft;
    return p;
}

Placement hostedPlacementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight,
                             const NameLayout& layout, int frameWidth, int screenWidth,
                             int screenHeight) noexcept {
    Placement p;
    p.height = savedHeight < 0 ? layout.windowHeight : savedHeight;
    // The hosted width adds no first-row shift, because the hosted panel has no size label or box.
    p.width = savedWidth < 0 ? 9 * layout.buttonWidth + 30 + frameWidth : savedWidth;
    p.top = savedTop < 0 ? (screenHeight - p.height) / 2 + 10 : savedTop;
    p.left = savedLeft < 0 ? (screenWidth - p.width) / 2 : savedLeft;
    return p;
}

std::string hostedPlacementTrace(const Placement& p) {
    return "FormCreateProc():P16:nameFormTop=" + std::to_string(p.top) +
           ",nameFormLeft=" + std::to_string(p.left) + ",nameFormWidth=" + std::to_string(p.width) +
           ",nameFormHeight=" + std::to_string(p.height);
}

int defaultPaneWidth(const NameLayout& layout) noexcept {
    // For W = 65 each pane is 3 x 65 + 9 = 204 wide.
    return 3 * layout.buttonWidth + 9;
}

}  // namespace sorvane::tessaly
