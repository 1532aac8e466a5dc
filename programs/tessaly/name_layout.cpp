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

NameLayout hostedNameLayout(int scType, int logicalPpiY) noexcept {
    NameLayout l = nameLayoutFor(scType, logicalPpiY);
    if (l.buttonWidth == 0) l.buttonWidth = 65;
    l.halfWidth = (l.buttonWidth + 3) / 2;
    return l;
}

std::vector<ToolRect> toolPanelLayout(const NameLayout& layout, bool hosted) {
    const int W = layout.buttonWidth;
    const int H = layout.buttonHeight;
    const int V = layout.halfWidth;
    const int margin = hosted ? 3 : 13;
    const int secondTop = hosted ? H + 9 : layout.rowPitch;
    const int right = hosted ? 5 * W + 18 : 5 * W + 28;
    const auto column = [W, margin](int k) { return margin + k * (W + 3); };
    std::vector<ToolRect> rects;
    const char* first[] = {"BtnAddDir", "BtnDel", "btnSearch", "btnDispExt"};
    for (int k = 1; k <= 4; ++k)
        rects.push_back({first[k - 1], column(k), 3, W, H});
    const char* second[] = {"btnNew", "btnAddFile", "BtnClear", "BtnRename"};
    for (int k = 0; k <= 3; ++k)
        rects.push_back({second[k], column(k), secondTop, k == 3 ? W + V : W, H});
    rects.push_back({"cboxProc", right, hosted ? 2 : 3, 2 * W + V + 6, H});
    rects.push_back({"edtText", right, secondTop, W + V + 3, H});
    rects.push_back({"imgUndo", right - 23, hosted ? H + 12 : H + 9, 16, 16});
    const int afterText = right + W + V + 3 + 3;
    rects.push_back({"btnProc", afterText, secondTop, W, H});
    rects.push_back({"BtnEdit", afterText + W + 3, secondTop, W, H});
    if (!hosted) {
        rects.push_back({"BtnExit", afterText + W + 3, 3, W, H});
        rects.push_back({"edtSize", W - 29, 3, 23 + 17, H});  // the 23-pixel edit and its arrows
    }
    return rects;
}

int toolPanelHeight(const NameLayout& layout, bool hosted) noexcept {
    return hosted ? 2 * (layout.buttonHeight + 6) + 3 : 2 * layout.rowPitch + 3;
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

Placement hostedPlacementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight,
                             const NameLayout& layout, int frameWidth, int screenWidth,
                             int screenHeight) noexcept {
    Placement p;
    p.height = savedHeight < 0 ? layout.windowHeight : savedHeight;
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

std::string hostedHandOverFile(std::string_view workFolder) {
    std::string path(workFolder);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "tmpReName.txt";
}

int defaultPaneWidth(const NameLayout& layout) noexcept {
    return 3 * layout.buttonWidth + 9;
}

}  // namespace sorvane::tessaly
