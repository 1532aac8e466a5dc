#pragma once
// The string column grid: a string grid that draws every cell itself from cell parameters (one
// cell or a range of cells each: colours, a named font, a pattern brush, alignment and layout,
// repeated drawing of the text, an extra caption, options and input mode while selected, events)
// and from named cell fonts. A cell's text is drawn in one horizontal strip per line; the selected
// cell gets focus colours and a dotted frame whose dots invert the pixels under them.
//
// Text is code page 932 throughout. The cell parameters and fonts belong to the grid and go with it.

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/cell_params.h"
#include "grid/cell_rules.h"
#include "grid/grid_errors.h"
#include "grid/grid_export.h"
#include "platform/gridbase/string_grid.h"

namespace sorvane::grid {

// --- the record of the per-cell calls --------------------------------------------------------------

struct TCellDrawParams {
    std::int32_t Col = 0;
    std::int32_t Row = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TColor FontColor = platform::clWindowText;
    std::int32_t FontWidth = 1;
    TColor CellColor = platform::clWindow;
    bool BrushEnabled = false;
    platform::BrushStyle BrushStyle = platform::BrushStyle::bsClear;
    TColor BrushColor = platform::clWindow;
    std::int32_t Font = -1;  // index into Fonts, -1 for none
};
static_assert(sizeof(bool) == 1);
static_assert(offsetof(TCellDrawParams, Row) == 4);
static_assert(offsetof(TCellDrawParams, Alignment) == 8);
static_assert(offsetof(TCellDrawParams, FontColor) == 12);
static_assert(offsetof(TCellDrawParams, FontWidth) == 16);
static_assert(offsetof(TCellDrawParams, CellColor) == 20);
static_assert(offsetof(TCellDrawParams, BrushEnabled) == 24);
static_assert(offsetof(TCellDrawParams, BrushStyle) == 25);
static_assert(offsetof(TCellDrawParams, BrushColor) == 28);
static_assert(offsetof(TCellDrawParams, Font) == 32);
static_assert(sizeof(TCellDrawParams) == 36);

// The in-place editor class exported with the grid; the grid uses the base editor.
class SORVANE_GRID_EXPORT TSCGInplaceEdit final : public platform::InplaceEdit {
    Q_OBJECT
public:
    using platform::InplaceEdit::InplaceEdit;
};

// --- the grid --------------------------------------------------------------------------------------

class SORVANE_GRID_EXPORT TStrColGrid : public platform::StringGrid {
    Q_OBJECT
public:
    explicit TStrColGrid(QWidget* parent = nullptr);
    ~TStrColGrid() override;

    TSCGCellParams& CellParams() noexcept { return *cellParams_; }
    const TSCGCellParams& CellParams() const noexcept { return *cellParams_; }
    TSCGCellFonts& Fonts() noexcept { return *fonts_; }
    const TSCGCellFonts& Fonts() const noexcept { return *fonts_; }

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TAlignment FixedAlignment() const noexcept { return fixedAlignment_; }
    void SetFixedAlignment(TAlignment value) { fixedAlignment_ = value; }
    TTextLayout FixedLayout() const noexcept { return fixedLayout_; }
    void SetFixedLayout(TTextLayout value) { fixedLayout_ = value; }
    bool FocusDraw() const noexcept { return focusDraw_; }
    void SetFocusDraw(bool value) { focusDraw_ = value; }
    TColor FocusCellColor() const noexcept { return focusCellColor_; }
    void SetFocusCellColor(TColor value);
    TColor FocusCellFontColor() const noexcept { return focusCellFontColor_; }
    void SetFocusCellFontColor(TColor value);
    bool FocusCellFontColorEnabled() const noexcept { return focusCellFontColorEnabled_; }
    void SetFocusCellFontColorEnabled(bool value);
    TImeMode ImeMode() const noexcept { return imeMode_; }
    void SetImeMode(TImeMode value);
    bool CellDivide() const noexcept { return cellDivide_; }
    void SetCellDivide(bool value) { cellDivide_ = value; }
    TTextLayout Layout() const noexcept { return layout_; }
    void SetLayout(TTextLayout value) { layout_ = value; }
    // The base options; the live ones (StringGrid::Options) follow the selected cell.
    GridOptions Options() const noexcept { return baseOptions_; }
    void SetOptions(GridOptions value);
    GridOptions LiveOptions() const noexcept { return platform::StringGrid::Options(); }
    // The grid's own text (passed to OnOutCellText as the caption of cells without parameter).
    const std::string& Text() const noexcept { return text_; }
    void SetText(const std::string& value) { text_ = value; }

    TSCGCellChangedEvent OnCellChanged;
    TSCGColChangedEvent OnColChanged;
    TSCGRowChangedEvent OnRowChanged;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TNotifyEvent BeforeDraw;

    // --- finding parameters ---
    // The item that applies to the cell (the last one covering it); none gives nullptr, or with
    // ACreate a new exact-cell item coloured as the cell is drawn without one.
    TSCGCellParam* GetCellParamPointer(int ACol, int ARow, bool ACreate);
    // Raises the range error unless the cell lies in the grid.
    void CheckColRowRange(int ACol, int ARow) const;
    void ClearAllCellParams();

    // --- per-cell calls ---
    TAlignment GetCellAlignments(int ACol, int ARow);
    void SetCellAlignments(int ACol, int ARow, TAlignment value);
    TColor GetCellFontColors(int ACol, int ARow);
    void SetCellFontColors(int ACol, int ARow, TColor value);
    int GetCellFontWidths(int ACol, int ARow);
    void SetCellFontWidths(int ACol, int ARow, int value);
    TColor GetCellColors(int ACol, int ARow);
    void SetCellColors(int ACol, int ARow, TColor value);
    bool GetCellBrushEnabled(int ACol, int ARow);
    void SetCellBrushEnabled(int ACol, int ARow, bool value);
    BrushStyle GetCellBrushStyles(int ACol, int ARow);
    void SetCellBrushStyles(int ACol, int ARow, BrushStyle value);
    TColor GetCellBrushColors(int ACol, int ARow);
    void SetCellBrushColors(int ACol, int ARow, TColor value);
    int GetCellFonts(int ACol, int ARow);
    void SetCellFonts(int ACol, int ARow, int value);

    TCellDrawParams GetDefaultCellParams(int ACol, int ARow) const;
    TCellDrawParams GetCellParams(int ACol, int ARow);
    void SetCellParams(const TCellDrawParams& value);

    // --- fonts ---
    void AddFont(const platform::Font& font);
    void DeleteFont(int index);
    int GetFontCount() const noexcept { return fonts_->Count(); }

    // --- lines of a cell ---
    std::string GetPropertyCellLines(int ACol, int ARow, int AIndex) const;
    void SetPropertyCellLines(int ACol, int ARow, int AIndex, const std::string& value);
    std::string CellLines(int ACol, int ARow, int AIndex) const {
        return GetPropertyCellLines(ACol, ARow, AIndex);
    }

    // --- drawing and focus ---
    virtual void FillCellWithParams(int ACol, int ARow, bool AFocusMode, TSCGCellParam* AParam,
                                    GridDrawState AState);
    void FillCell(int ACol, int ARow, GridDrawState AState);
    bool SetCanvasStateForFocusMode(TSCGCellParam* AParam, GridDrawState AState);
    void DrawFixedFrame(const TRect& ARect);

    // The font a cell parameter's FontName names, else the grid's font (never raises).
    const platform::Font& CellFont(const TSCGCellParam* param) const noexcept;

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, GridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    platform::InplaceEdit* CreateEditor() override;
    void Loaded() override;
    void Paint() override;
    void DoEnter() override;

private:
    bool isFixed(int ACol, int ARow) const noexcept { return ACol < FixedCols() || ARow < FixedRows(); }
    // Editor font and input mode, and the live options, for the cell.
    void applyCellSettings(int ACol, int ARow);
    void fireCellEvents(int ACol, int ARow);
    // Runs `change` on the applying item or a new one; a new one is removed again when it fails.
    void changeCellParam(int ACol, int ARow, const std::function<void(TSCGCellParam&)>& change);
    void afterHook(bool reset);

    std::unique_ptr<TSCGCellParams> cellParams_;
    std::unique_ptr<TSCGCellFonts> fonts_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TAlignment fixedAlignment_ = TAlignment::taLeftJustify;
    TTextLayout fixedLayout_ = TTextLayout::tlTop;
    bool focusDraw_ = true;
    TColor focusCellColor_ = platform::clHighlight;
    TColor focusCellFontColor_ = platform::clHighlightText;
    bool focusCellFontColorEnabled_ = false;
    TImeMode imeMode_ = TImeMode::imDontCare;
    bool cellDivide_ = true;
    TTextLayout layout_ = TTextLayout::tlTop;
    GridOptions baseOptions_ = platform::kDefaultGridOptions;
    std::string text_;
    // The cell the selection was last accepted on, for the enter and leave events.
    int prevCol_ = 0;
    int prevRow_ = 0;
    // Reused for every cell: the canvas state kept around the hooks and the lines of the text.
    platform::CanvasState saved_;
    std::vector<std::string> drawLines_;
};

// The names of the grid's Fonts in collection order (what the FontName editor offers).
std::vector<std::string> fontNames(const TStrColGrid& grid);

}  // namespace sorvane::grid
