/*
 * Computes the pixel geometry of the editor window's button panel from a size class. panelMetrics
 * derives the sizes from the class's character height, and fitToTexts widens them to fit the
 * measured captions and recomputes the values that depend on them. panelLayout turns the metrics
 * and the edit mode's row slots into named boxes. panelHeight and defaultFormWidth size the panel
 * and the window from the same metrics.
 */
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

namespace {

// The pictures of the panel (collapse, expand, undo) are this many pixels square.
constexpr int kPictureSize = 16;

int leftBaseOf(const PanelMetrics& m) noexcept {
    // scHeight + 61 with the size class's label; never over the number boxes.
    return std::max(m.labelWidth + 45, m.spinLeft() + m.spinWidth);
}

}  // namespace

PanelMetrics panelMetrics(int scType) noexcept {
    PanelMetrics m;
    m.scHeight = scHeightOf(scType);
    m.buttonWidth = lib::ButtonWidthOf(m.scHeight, 60);
    m.buttonHeight = lib::ButtonHeightOf(m.scHeight);
    // Rows and neighbouring buttons are 3 pixels apart; halfWidth is half a button minus that gap,
    // so a width of 75 gives 36.
    m.rowHeight = m.buttonHeight + 3;
    m.halfWidth = (m.buttonWidth - 3) / 2;
    m.labelWidth = m.scHeight + 16;
    m.leftBase = leftBaseOf(m);
    // Size class 3 puts the three pictures 2 pixels closer together.
    m.imageStep = scType == 3 ? 21 : 23;
    return m;
}

PanelMetrics fitToTexts(PanelMetrics m, const PanelTexts& texts) noexcept {
    // Sizes only grow here; rowHeight, halfWidth and leftBase depend on the widened sizes, so they
    // are computed again.
    m.buttonWidth = std::max(m.buttonWidth, texts.buttonWidth());
    m.buttonHeight = std::max(m.buttonHeight, texts.controlHeight());
    m.rowHeight = m.buttonHeight + 3;
    m.halfWidth = (m.buttonWidth - 3) / 2;
    m.labelWidth = std::max(m.labelWidth, texts.labelWidth());
    m.spinWidth = std::max(m.spinWidth, texts.spinWidth);
    m.leftBase = leftBaseOf(m);
    return m;
}

const std::vector<std::string>& otherButtonCaptions() {
    // Built once on the first call and shared by every later call.
    static const std::vector<std::string> captions = {platform::ansi("検索置換"), platform::ansi("折返様式"),
                                                      platform::ansi("Prog様式"), "00.00.00"};
    return captions;
}

std::vector<RowSlot> buttonRows(int edMode) {
    // Each slot names a control, its row (1 or 2), its slot and the number of slots it spans. Any
    // edit mode other than those tested here gets the last, shortest set.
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

std::vector<PanelBox> panelLayout(int edMode, const PanelMetrics& m) {
    const int bh = m.buttonHeight;
    // The pictures stand in the middle of their row.
    const int pictureTop = (bh - kPictureSize) / 2;
    // The process box starts one and a half buttons plus gaps to the right of leftBase, and the
    // undo picture stands 23 pixels to its left.
    const int procLeft = m.leftBase + m.buttonWidth + m.halfWidth + 6;
    std::vector<PanelBox> boxes = {
        {"lblSize", 3, m.row1Top(), m.labelWidth, bh},
        {"edtSize", m.spinLeft(), m.row1Top(), m.spinWidth, bh},
        {"lblPoint", 3, m.row2Top(), m.labelWidth, bh},
        {"edtPoint", m.spinLeft(), m.row2Top(), m.spinWidth, bh},
        {"imgCollapse", m.leftBase + 3, m.row1Top() + pictureTop, kPictureSize, kPictureSize},
        {"imgExpand2", m.leftBase + 3 + m.imageStep, m.row1Top() + pictureTop, kPictureSize, kPictureSize},
        {"imgExpand", m.leftBase + 3 + 2 * m.imageStep, m.row1Top() + pictureTop, kPictureSize, kPictureSize},
        {"GcboxProc", procLeft, m.row2Top(), 2 * m.buttonWidth + 6 + m.halfWidth, bh},
        {"imgUndo", procLeft - 23, m.row2Top() + pictureTop, kPictureSize, kPictureSize},
    };
    for (const RowSlot& slot : buttonRows(edMode)) {
        boxes.push_back({slot.name, m.slotLeft(slot.slot), slot.row == 1 ? m.row1Top() : m.row2Top(),
                         slot.span * m.buttonWidth + (slot.span - 1) * 3, bh});
    }
    return boxes;
}

int panelHeight(const PanelMetrics& m, bool bothRows) noexcept {
    // Example: a rowHeight of 25 gives 53 for both rows and 28 for one.
    return (bothRows ? 2 : 1) * m.rowHeight + 3;
}

int defaultFormWidth(int edMode, const PanelMetrics& m) noexcept {
    // The rightmost control of both rows: the second row comes and goes with the edit mode.
    return platform::rightEdge(panelLayout(edMode, m)) + 12;
}

int pointSizeFor(int scHeight, int ppi) noexcept {
    // Integer division truncates: a height of 16 at 96 ppi gives 12 points. When ppi is not
    // positive, the height is returned unchanged.
    return ppi > 0 ? scHeight * 72 / ppi : scHeight;
}

}  // namespace sorvane::editor
