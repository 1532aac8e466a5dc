#pragma once
// Sizes of the editor window's button panel by the screen size class, and the slots of its two
// button rows by mode. Pure, so the geometry is tested without a window.

#include <string>
#include <vector>

#include "platform/gui/panel_boxes.h"
#include "platform/gui/text_room.h"

namespace sorvane::editor {

using platform::PanelTexts;

// Base font height of size class 1..9 (13 for any other class).
int scHeightOf(int scType) noexcept;

struct PanelMetrics {
    int scHeight = 13;
    int buttonWidth = 60;
    int buttonHeight = 18;
    int rowHeight = 21;   // button height + 3
    int halfWidth = 28;   // (button width - 3) div 2
    int labelWidth = 29;  // scHeight + 16: the labels before the two number boxes
    int spinWidth = 23;   // the two number boxes
    int leftBase = 74;    // right of the number boxes
    int imageStep = 23;   // 21 in size class 3
    // Left edge of slot p of a row.
    int slotLeft(int p) const noexcept { return p * (buttonWidth + 3) + leftBase + 3; }
    int row1Top() const noexcept { return 3; }
    int row2Top() const noexcept { return buttonHeight + 6; }
    // Left edge of the number boxes.
    int spinLeft() const noexcept { return labelWidth + 3; }
};
PanelMetrics panelMetrics(int scType) noexcept;

// The metrics grown where the texts need more room than the size class gives (the fonts of the
// larger size classes grow faster than the buttons): buttons as wide as the widest caption and as
// high as a line, labels and number boxes as wide as their texts; every slot moves with them.
PanelMetrics fitToTexts(PanelMetrics m, const PanelTexts& texts) noexcept;
// The captions the buttons of the rows take besides their first ones (the Today button shows a
// date of this width).
const std::vector<std::string>& otherButtonCaptions();

// A control of a button row: its name, row (1 or 2), slot and width in slots (span) (the program list
// takes two).
struct RowSlot {
    std::string name;
    int row = 1;
    int slot = 0;
    int span = 1;
};
// The controls of both rows in mode `edMode`.
std::vector<RowSlot> buttonRows(int edMode);

// A control of the button panel and where it stands on the panel.
using PanelBox = platform::NamedBox;
// Every control of the panel in mode `edMode`: the labels and number boxes, the pictures, the
// processing list and the controls of both rows.
std::vector<PanelBox> panelLayout(int edMode, const PanelMetrics& m);
// The panel's height with one row or with both.
int panelHeight(const PanelMetrics& m, bool bothRows) noexcept;

// The window width when FormWidth is not set: the right edge of the rightmost control of both
// button rows of the mode + 12 (in Quirel and Quirview the second row's btnEdit stands right of the
// first row's btnExit).
int defaultFormWidth(int edMode, const PanelMetrics& m) noexcept;

// Point size of the form's font from the base font height: scHeight x 72 div ppi.
int pointSizeFor(int scHeight, int ppi) noexcept;

}  // namespace sorvane::editor
