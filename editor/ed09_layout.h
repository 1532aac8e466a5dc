#pragma once
// Sizes of the editor window's button panel by the screen size class, and the slots of its two
// button rows by mode. Pure, so the geometry is tested without a window.

#include <string>
#include <vector>

namespace sorvane::editor {

// Base font height of size class 1..9 (13 for any other class).
int scHeightOf(int scType) noexcept;

struct PanelMetrics {
    int scHeight = 13;
    int buttonWidth = 60;
    int buttonHeight = 18;
    int rowHeight = 21;  // button height + 3
    int halfWidth = 28;  // (button width - 3) div 2
    int leftBase = 74;   // scHeight + 61
    int imageStep = 23;  // 21 in size class 3
    // Left edge of slot p of a row.
    int slotLeft(int p) const noexcept { return p * (buttonWidth + 3) + leftBase + 3; }
    int row1Top() const noexcept { return 3; }
    int row2Top() const noexcept { return buttonHeight + 6; }
};
PanelMetrics panelMetrics(int scType) noexcept;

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

// The window width when FormWidth is not set: the right edge of the rightmost control of both
// button rows of the mode + 12 (in Quirel and Quirview the second row's btnEdit stands right of the
// first row's btnExit).
int defaultFormWidth(int edMode, const PanelMetrics& m) noexcept;

// Point size of the form's font from the base font height: scHeight x 72 div ppi.
int pointSizeFor(int scHeight, int ppi) noexcept;

}  // namespace sorvane::editor
