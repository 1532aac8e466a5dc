#pragma once
// What Calmira's own build of the renamer window does differently from the renamer program's:
// sizes from Calmira's size class, a tool panel of two rows, a narrower default width, Calmira's
// placement keys and the hand-over file in Calmira's work folder. The window itself and its
// rename logic are the renamer program's.

#include <string>
#include <string_view>
#include <vector>

#include "programs/tessaly/name_layout.h"

namespace sorvane::calmira {

struct WindowPlace;

// The renamer tables for Calmira's size class: a button width of 0 becomes 65 and the half
// width is (W + 3) div 2.
tessaly::NameLayout CalmiraNameLayout(int scType, int logicalPpiY) noexcept;

// Where a control of the tool panel stands.
struct ToolSpot {
    std::string name;
    int left = 0;
    int top = 0;
};

// The tool panel: BtnAddDir, BtnDel, btnSearch, btnDispExt in the first row at 3 + k(W + 3),
// k = 1..4; btnNew, btnAddFile, BtnClear, BtnRename in the second row (top H + 9) for k = 0..3;
// the operation list at top 2 and edtText at top H + 9, both at left 5W + 18 (imgUndo, btnProc
// and BtnEdit stand beside edtText as in the renamer program, imgUndo at top H + 12).
std::vector<ToolSpot> CalmiraNameToolSpots(const tessaly::NameLayout& layout);
// Height of the tool panel: 2(H + 6) + 3.
int CalmiraNameToolHeight(const tessaly::NameLayout& layout) noexcept;

// Placement from NameFormTop, NameformLeft, NameformWidth, NameformHeight (below 0: automatic;
// the default width is 9W + 30 plus the frame border).
tessaly::Placement CalmiraNamePlacement(const WindowPlace& saved, const tessaly::NameLayout& layout,
                                        int frameWidth, int screenWidth, int screenHeight) noexcept;

// The external editor's hand-over file: Calmira's work folder + "tmpReName.txt".
std::string CalmiraNameHandOverFile(std::string_view workFolder);

// The trace line of the placement.
std::string CalmiraNamePlacementTrace(const tessaly::Placement& placement);

}  // namespace sorvane::calmira
