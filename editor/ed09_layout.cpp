#include "editor/ed09_layout.h"

#include <algorithm>

#include "editor/ed09_startup.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"
#include "platform/core/cp932.h"

namespace sorvane::editor {

int scHeightOf(int scType) noexcept {
    return lib::CharHeightOf(scType);
}

PanelMetrics panelMetrics(int scType) noexcept {
    PanelMetrics m;
    m.scHeight = scHeightOf(scType);
    m.buttonWidth = lib::ButtonWidthOf(m.scHeight, 60);
    m.buttonHeight = lib::ButtonHeightOf(m.scHeight);
    m.rowHeight = m.buttonHeight + 3;
    m.halfWidth = (m.buttonWidth - 3) / 2;
    m.labelWidth = m.scHeight + 16;
    m.leftBase = m.labelWidth + 45;
    m.imageStep = scType == 3 ? 21 : 23;
    return m;
}

PanelMetrics fittingCaptions(PanelMetrics m, int captionWidth, int labelText) noexcept {
    // A caption needs its width, the button's frame and a little room on each side.
    m.buttonWidth = std::max(m.buttonWidth, captionWidth + 8);
    m.halfWidth = (m.buttonWidth - 3) / 2;
    m.labelWidth = std::max(m.labelWidth, labelText + 2);
    m.leftBase = m.labelWidth + 45;
    return m;
}

const std::vector<std::string>& otherButtonCaptions() {
    static const std::vector<std::string> captions = {platform::ansi("検索置換"), platform::ansi("折返様式"),
                                                      platform::ansi("Prog様式"), "00.00.00"};
    return captions;
}

std::vector<RowSlot> buttonRows(int edMode) {
    if (edMode == kModeOrrindel) {
        return {{"btnBaseLine", 1, 1, 1}, {"btnWrap", 1, 2, 1},    {"btnSearch", 1, 3, 1},
                {"btnJump", 1, 4, 1},     {"GcboxCmd", 1, 5, 2},   {"btnExt", 1, 7, 1},
                {"btnTool", 1, 8, 1},     {"btnExit", 1, 9, 1},    {"btnIndex", 2, 0, 1},
                {"GbtnProc", 2, 4, 1},    {"btnCmdExe5", 2, 5, 1}, {"btnCmdExe1", 2, 6, 1},
                {"btnCmdExe2", 2, 7, 1},  {"btnSave", 2, 8, 1},    {"btnEdit", 2, 9, 1}};
    }
    if (edMode == kModeQuirel || edMode == kModeQuirview) {
        return {{"btnWrap", 1, 1, 1},  {"btnSearch", 1, 2, 1}, {"btnJump", 1, 3, 1},
                {"btnTool", 1, 4, 1},  {"btnExit", 1, 5, 1},   {"btnIndex", 2, 0, 1},
                {"GbtnProc", 2, 4, 1}, {"btnSave", 2, 5, 1},   {"btnEdit", 2, 6, 1}};
    }
    return {{"btnWrap", 1, 1, 1},  {"btnSearch", 1, 2, 1}, {"btnJump", 1, 3, 1}, {"btnExit", 1, 4, 1},
            {"btnIndex", 2, 0, 1}, {"GbtnProc", 2, 4, 1},  {"btnSave", 2, 5, 1}, {"btnEdit", 2, 6, 1}};
}

int defaultFormWidth(int edMode, const PanelMetrics& m) noexcept {
    // The rightmost control of both rows: the second row comes and goes with the edit mode.
    int right = m.slotLeft(0) + m.buttonWidth;
    for (const RowSlot& slot : buttonRows(edMode))
        right = std::max(right, m.slotLeft(slot.slot) + slot.span * m.buttonWidth + (slot.span - 1) * 3);
    return right + 12;
}

int pointSizeFor(int scHeight, int ppi) noexcept {
    return ppi > 0 ? scHeight * 72 / ppi : scHeight;
}

}  // namespace sorvane::editor
