/*
 * Pure functions computing the sizes, control positions, placement, hand-over path and trace text
 * for Calmira's renamer window from the renamer program's layout tables. None of them keeps any
 * state.
 */
#include "programs/calmira/tools/name_tool.h"

#include "programs/calmira/ap_settings.h"

namespace sorvane::calmira {

tessaly::NameLayout CalmiraNameLayout(int scType, int logicalPpiY) noexcept {
    tessaly::NameLayout layout = tessaly::nameLayoutFor(scType, logicalPpiY);
    if (layout.buttonWidth == 0) layout.buttonWidth = 65;
    // With W = 65: (65 + 3) / 2 = 34.
    layout.halfWidth = (layout.buttonWidth + 3) / 2;
    return layout;
}

std::vector<ToolSpot> CalmiraNameToolSpots(const tessaly::NameLayout& layout) {
    const int w = layout.buttonWidth;
    const int h = layout.buttonHeight;
    // With W = 65 the columns are 3, 71, 139, 207 and 275. The first row starts at k = 1, so its
    // column 0 stays empty.
    const auto column = [w](int k) { return 3 + k * (w + 3); };
    std::vector<ToolSpot> spots;
    const char* first[] = {"BtnAddDir", "BtnDel", "btnSearch", "btnDispExt"};
    for (int k = 1; k <= 4; ++k)
        spots.push_back({first[k - 1], column(k), 3});
    const char* second[] = {"btnNew", "btnAddFile", "BtnClear", "BtnRename"};
    for (int k = 0; k <= 3; ++k)
        spots.push_back({second[k], column(k), h + 9});
    // With W = 65 this is 343, just right of the k = 4 button, which ends at 275 + 65 = 340.
    spots.push_back({"cmbProc", 5 * w + 18, 2});
    spots.push_back({"edtText", 5 * w + 18, h + 9});
    return spots;
}

int CalmiraNameToolHeight(const tessaly::NameLayout& layout) noexcept {
    // Two rows of H + 6 plus 3: H = 20 gives 55.
    return 2 * (layout.buttonHeight + 6) + 3;
}

tessaly::Placement CalmiraNamePlacement(const WindowPlace& saved, const tessaly::NameLayout& layout,
                                        int frameWidth, int screenWidth, int screenHeight) noexcept {
    tessaly::Placement p;
    // Each saved value below 0 is computed instead; the automatic top is centred and then 10 px
    // lower.
    p.height = saved.height < 0 ? layout.windowHeight : saved.height;
    p.width = saved.width < 0 ? 9 * layout.buttonWidth + 30 + frameWidth : saved.width;
    p.top = saved.top < 0 ? (screenHeight - p.height) / 2 + 10 : saved.top;
    p.left = saved.left < 0 ? (screenWidth - p.width) / 2 : saved.left;
    return p;
}

std::string CalmiraNameHandOverFile(std::string_view workFolder) {
    std::string path(workFolder);
    // The slash is added only when missing; an empty folder gives the bare "tmpReName.txt".
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "tmpReName.txt";
}

std::string CalmiraNamePlacementTrace(const tessaly::Placement& p) {
    return "FormCreateProc():P16:nameFormTop=" + std::to_string(p.top) +
           ",nameFormLeft=" + std::to_string(p.left) + ",nameFormWidth=" + std::to_string(p.width) +
           ",nameFormHeight=" + std::to_string(p.height);
}

}  // namespace sorvane::calmira
