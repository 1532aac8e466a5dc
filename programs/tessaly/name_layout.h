#pragma once
// The renamer window's sizes from the size class and the screen: character height, button size,
// row pitch, the window's font, the tool panel and the default placement. The calendar program's
// build of the window (hosted) uses the same tables with its own half width, margins and width.
// Where the window's font needs more room than the tables give, the buttons and boxes grow to it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/panel_boxes.h"
#include "platform/gui/text_room.h"

namespace sorvane::tessaly {

// The size class that selects the large fixed button size.
inline constexpr int kLargeButtons = 699;

struct NameLayout {
    int charHeight = 13;    // pixel height of the characters
    int buttonWidth = 65;   // W
    int buttonHeight = 18;  // H
    int rowPitch = 24;      // R = H + 6
    int halfWidth = 31;     // V = (W - 3) div 2
    int windowHeight = 450;
    int pointSize = 9;      // p = charHeight x 72 div ppi
    int formFontSize = 0;   // p - 1 when p > 8, else 0 (the window font stays)
    int labelWidth = 29;    // the size label "文字": W - 36
    int sizeBoxWidth = 40;  // the size box: its 23-pixel edit and its arrows
};

NameLayout nameLayoutFor(int scType, int logicalPpiY) noexcept;
// The hosted window: the same tables, a button width of 0 taken as 65, half width (W + 3) div 2.
NameLayout hostedNameLayout(int scType, int logicalPpiY) noexcept;

// The layout grown where the texts, measured in the window's fonts, need more room than the
// tables give: buttons as wide as the widest caption and as high as a line (the boxes, the edit
// and the operation list take the buttons' height), the operation list as wide as its longest
// entry (`dropDownWidth`), the size label and box as wide as their texts. What fits stays as the
// tables give it.
NameLayout fitToTexts(NameLayout layout, const platform::PanelTexts& texts, int dropDownWidth,
                      bool hosted) noexcept;

// Where each control of the tool panel stands, by its object name. Tessaly: BtnAddDir, BtnDel,
// btnSearch, btnDispExt at 13 + k(W + 3), k = 1..4, the size label and box in front of them;
// btnNew, btnAddFile, BtnClear, BtnRename (W + V wide) in the second row at top R; the operation
// list and edtText at 5W + 28; btnProc and BtnEdit right of edtText, BtnExit above BtnEdit.
// Hosted: the rows at 3 + k(W + 3), the second at top H + 9, the operation list at top 2 and
// edtText at top H + 9, both at 5W + 18; no size box, label or exit button. Where the size label
// and box are wider than the room in front of the first row, the first row and everything right
// of the second row's buttons move right by the difference.
using ToolRect = platform::NamedBox;
std::vector<ToolRect> toolPanelLayout(const NameLayout& layout, bool hosted);
// 2R + 3; hosted 2(H + 6) + 3.
int toolPanelHeight(const NameLayout& layout, bool hosted) noexcept;
// The right edge of the rightmost control of the tool panel (the first pixel after it).
int toolPanelWidth(const NameLayout& layout, bool hosted);

struct Placement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
};

// The window's placement from the saved values (-1: automatic): height `layout.windowHeight`,
// width 9W + 40 (and the first row's move) plus the frame border, centred horizontally and 10
// below the vertical centre.
Placement placementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight, const NameLayout& layout,
                       int frameWidth, int screenWidth, int screenHeight) noexcept;

// The hosted window: default width 9W + 30 plus the frame border; a value below 0 is automatic.
Placement hostedPlacementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight,
                             const NameLayout& layout, int frameWidth, int screenWidth,
                             int screenHeight) noexcept;
// The trace line of the hosted window's placement.
std::string hostedPlacementTrace(const Placement& placement);

// Default width of the folder pane and of the path list: 3W + 9.
int defaultPaneWidth(const NameLayout& layout) noexcept;

}  // namespace sorvane::tessaly
