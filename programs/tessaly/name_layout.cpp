#include "programs/tessaly/name_layout.h"

namespace sorvane::tessaly {

int charHeightFor(int scType) noexcept {
    switch (scType) {
        case 1:
            return 11;
        case 2:
            return 12;
        case 4:
            return 15;
        case 5:
            return 16;
        case 6:
            return 17;
        case 7:
            return 20;
        case 8:
            return 22;
        case 9:
            return 24;
        default:
            return 13;
    }
}

NameLayout nameLayoutFor(int scType, int logicalPpiY) noexcept {
    NameLayout l;
    l.charHeight = charHeightFor(scType);
    if (scType == kLargeButtons) {
        l.buttonWidth = 75;
        l.buttonHeight = 22;
        l.windowHeight = 550;
    } else {
        l.windowHeight = 450;
        if (l.charHeight < 14) {
            l.buttonWidth = 65;
            l.buttonHeight = 18;
        } else {
            l.buttonWidth = 65 + 2 * (l.charHeight - 13);
            l.buttonHeight = 18 + (l.charHeight - 13) / 2;
        }
    }
    l.rowPitch = l.buttonHeight + 6;
    l.halfWidth = (l.buttonWidth - 3) / 2;
    l.pointSize = logicalPpiY > 0 ? l.charHeight * 72 / logicalPpiY : l.charHeight * 72 / 96;
    l.formFontSize = l.pointSize > 8 ? l.pointSize - 1 : 0;
    return l;
}

Placement placementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight, const NameLayout& layout,
                       int frameWidth, int screenWidth, int screenHeight) noexcept {
    Placement p;
    p.height = savedHeight == -1 ? layout.windowHeight : savedHeight;
    p.width = savedWidth == -1 ? 9 * layout.buttonWidth + 40 + frameWidth : savedWidth;
    p.top = savedTop == -1 ? (screenHeight - p.height) / 2 + 10 : savedTop;
    p.left = savedLeft == -1 ? (screenWidth - p.width) / 2 : savedLeft;
    return p;
}

int defaultPaneWidth(const NameLayout& layout) noexcept {
    return 3 * layout.buttonWidth + 9;
}

}  // namespace sorvane::tessaly
