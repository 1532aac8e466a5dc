#include "programs/tessaly/name_layout.h"

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"

namespace sorvane::tessaly {

NameLayout nameLayoutFor(int scType, int logicalPpiY) noexcept {
    NameLayout l;
    l.charHeight = lib::CharHeightOf(scType);
    if (scType == kLargeButtons) {
        l.buttonWidth = 75;
        l.buttonHeight = 22;
        l.windowHeight = 550;
    } else {
        l.windowHeight = 450;
        l.buttonWidth = lib::ButtonWidthOf(l.charHeight, 65);
        l.buttonHeight = lib::ButtonHeightOf(l.charHeight);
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
