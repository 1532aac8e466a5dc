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

#include "grid/cell_rules.h"
#include "grid/grid_errors.h"
#include "grid/grid_export.h"
#include "platform/gridbase/string_grid.h"

namespace sorvane::grid {

using platform::BrushStyle;
using platform::TImeMode;

class TStrColGrid;
class TSCGCellParams;
class TSCGCellFonts;

// Event types. Sender is the cell parameter for a parameter's handler, the grid for the grid's own.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TSCGParamsCellChangedEvent = std::function<void(QObject* Sender, TStrColGrid* AGrid, int AOldCol,
                                                      int AOldRow, int ANewCol, int ANewRow)>;
using TSCGParamsColChangedEvent =
    std::function<void(QObject* Sender, TStrColGrid* AGrid, int AOldCol, int ANewCol)>;
using TSCGParamsRowChangedEvent =
    std::function<void(QObject* Sender, TStrColGrid* AGrid, int AOldRow, int ANewRow)>;
using TSCGOutCellTextEvent =
    std::function<void(QObject* Sender, TStrColGrid* AGrid, const TRect& ARect, int ACol, int ARow,
                       const std::string& ACaption, std::string& AValue, bool& ADoCanvasReset)>;
using TSCGDrawTextOneLineEvent =
    std::function<void(QObject* Sender, TStrColGrid* AGrid, const TRect& ARect, int ACol, int ARow,
                       int AIndex, GridDrawState AState, std::string& AText, TAlignment& AAlignment,
                       TTextLayout& ALayout, bool& AInnerHorzLine)>;
using TSCGDrawCellEvent = std::function<void(QObject* Sender, TStrColGrid* AGrid, int Col, int Row,
                                             const TRect& Rect, GridDrawState State)>;
using TSCGCellChangedEvent =
    std::function<void(QObject* Sender, int AOldCol, int AOldRow, int ANewCol, int ANewRow)>;
using TSCGColChangedEvent = std::function<void(QObject* Sender, int AOldCol, int ANewCol)>;
using TSCGRowChangedEvent = std::function<void(QObject* Sender, int AOldRow, int ANewRow)>;

// --- cell parameters ------------------------------------------------------------------------------

class SORVANE_GRID_EXPORT TSCGCellParam final : public QObject {
public:
    // Items are made by TSCGCellParams::Add; deleting an item takes it out of its collection.
    explicit TSCGCellParam(TSCGCellParams* collection);
    ~TSCGCellParam() override;
    TSCGCellParam(const TSCGCellParam&) = delete;
    TSCGCellParam& operator=(const TSCGCellParam&) = delete;

    TSCGCellParams* Collection() const noexcept { return collection_; }
    TStrColGrid* Grid() const noexcept;
    int Index() const;

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& value);
    TSCGCellCaptionType CaptionType() const noexcept { return captionType_; }
    void SetCaptionType(TSCGCellCaptionType value);
    TColor CellColor() const noexcept { return cellColor_; }
    void SetCellColor(TColor value);
    bool CellColorEnabled() const noexcept { return cellColorEnabled_; }
    void SetCellColorEnabled(bool value);
    int Col() const noexcept { return col_; }
    void SetCol(int value);
    int ColMax() const noexcept { return colMax_; }
    void SetColMax(int value);
    const platform::Brush& Brush() const noexcept { return brush_; }
    void SetBrush(const platform::Brush& value);
    bool BrushEnabled() const noexcept { return brushEnabled_; }
    void SetBrushEnabled(bool value);
    const std::string& FontName() const noexcept { return fontName_; }
    void SetFontName(const std::string& value);
    TColor FontColor() const noexcept { return fontColor_; }
    void SetFontColor(TColor value);
    bool FontColorEnabled() const noexcept { return fontColorEnabled_; }
    void SetFontColorEnabled(bool value);
    int FontWidth() const noexcept { return fontWidth_; }
    void SetFontWidth(int value);
    TImeMode ImeMode() const noexcept { return imeMode_; }
    void SetImeMode(TImeMode value) { imeMode_ = value; }
    bool ImeModeEnabled() const noexcept { return imeModeEnabled_; }
    void SetImeModeEnabled(bool value) { imeModeEnabled_ = value; }
    TTextLayout Layout() const noexcept { return layout_; }
    void SetLayout(TTextLayout value);
    const std::string& Name() const noexcept { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    GridOptions Options() const noexcept { return options_; }
    void SetOptions(GridOptions value);
    bool OptionsEnabled() const noexcept { return optionsEnabled_; }
    void SetOptionsEnabled(bool value);
    bool RangeEnabled() const noexcept { return rangeEnabled_; }
    void SetRangeEnabled(bool value);
    int Row() const noexcept { return row_; }
    void SetRow(int value);
    int RowMax() const noexcept { return rowMax_; }
    void SetRowMax(int value);
    int Tag() const noexcept { return tag_; }
    void SetTag(int value) { tag_ = value; }

    TSCGParamsCellChangedEvent OnEnterCell;
    TSCGParamsCellChangedEvent OnExitCell;
    TSCGParamsColChangedEvent OnEnterCol;
    TSCGParamsColChangedEvent OnExitCol;
    TSCGParamsRowChangedEvent OnEnterRow;
    TSCGParamsRowChangedEvent OnExitRow;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TSCGDrawCellEvent OnDrawCell;

    // "Name (Col,Row)-(ColMax,RowMax)", numbers three wide.
    std::string GetDisplayName() const;
    // Whether the item covers the cell: the range when RangeEnabled, else exactly (Col, Row).
    bool Covers(int ACol, int ARow) const noexcept;
    // Copies every published property, the brush and the nine handlers, unchecked and unannounced.
    void Assign(const TSCGCellParam& source);
    // Any other source: the assignment is impossible.
    void Assign(const QObject* source);

private:
    friend class TSCGCellParams;
    friend class TSCGCellFont;
    friend class TStrColGrid;
    void Changed();
    bool loading() const;

    TSCGCellParams* collection_ = nullptr;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    std::string caption_;
    TSCGCellCaptionType captionType_ = TSCGCellCaptionType::ctCellText;
    TColor cellColor_ = platform::clWindow;
    bool cellColorEnabled_ = false;
    int col_ = 0;
    int colMax_ = 0;
    platform::Brush brush_;
    bool brushEnabled_ = false;
    std::string fontName_;
    TColor fontColor_ = platform::clWindowText;
    bool fontColorEnabled_ = false;
    int fontWidth_ = 1;
    TImeMode imeMode_ = TImeMode::imDontCare;
    bool imeModeEnabled_ = false;
    TTextLayout layout_ = TTextLayout::tlTop;
    std::string name_;
    GridOptions options_;
    bool optionsEnabled_ = false;
    bool rangeEnabled_ = false;
    int row_ = 0;
    int rowMax_ = 0;
    int tag_ = 0;
};

class SORVANE_GRID_EXPORT TSCGCellParams final {
public:
    explicit TSCGCellParams(TStrColGrid* grid);
    ~TSCGCellParams();
    TSCGCellParams(const TSCGCellParams&) = delete;
    TSCGCellParams& operator=(const TSCGCellParams&) = delete;

    // A new item at the end, named "パラメータ" + the count after adding, with the grid's Options.
    TSCGCellParam* Add();
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Checked access (ListError outside 0 .. Count - 1); SetItems assigns into the item.
    TSCGCellParam* Items(int index) const;
    void SetItems(int index, const TSCGCellParam& value);
    void Delete(int index);
    void Clear();

    // The last item named exactly `name`; none raises the range error.
    TSCGCellParam* ItemByName(const std::string& name) const;
    // The last item covering the cell; none raises the range error.
    TSCGCellParam* ItemByPos(int ACol, int ARow) const;
    // The last item covering the cell, or nullptr.
    TSCGCellParam* Find(int ACol, int ARow) const noexcept;

    TStrColGrid* GetOwner() const noexcept { return grid_; }
    // Replaces the items by copies of `source`'s.
    void Assign(const TSCGCellParams& source);
    void AssignTo(TSCGCellParams& dest) const { dest.Assign(*this); }
    // Repaints the grid while it is being designed.
    void Update(TSCGCellParam* item);

private:
    friend class TSCGCellParam;
    void detach(TSCGCellParam* item) noexcept;

    TStrColGrid* grid_ = nullptr;
    std::vector<TSCGCellParam*> items_;  // owned
};

// --- cell fonts --------------------------------------------------------------------------------------

class SORVANE_GRID_EXPORT TSCGCellFont final : public QObject {
public:
    // Items are made by TSCGCellFonts::Add; deleting one takes it out of its collection and clears
    // FontName in every cell parameter that used its name.
    explicit TSCGCellFont(TSCGCellFonts* collection);
    ~TSCGCellFont() override;
    TSCGCellFont(const TSCGCellFont&) = delete;
    TSCGCellFont& operator=(const TSCGCellFont&) = delete;

    TSCGCellFonts* Collection() const noexcept { return collection_; }
    int Index() const;

    const platform::Font& Font() const noexcept { return font_; }
    void SetFont(const platform::Font& value);
    const std::string& Name() const noexcept { return name_; }
    // Empty raises the base error; outside loading a name already in use (this one's included)
    // raises the base error, else the cell parameters that used the old name take the new one.
    void SetName(const std::string& value);

    // "Name( face, points )".
    std::string GetDisplayName() const;
    void Assign(const TSCGCellFont& source);

private:
    friend class TSCGCellFonts;
    void Changed();

    TSCGCellFonts* collection_ = nullptr;
    platform::Font font_;
    std::string name_;
};

class SORVANE_GRID_EXPORT TSCGCellFonts final {
public:
    explicit TSCGCellFonts(TStrColGrid* grid);
    ~TSCGCellFonts();
    TSCGCellFonts(const TSCGCellFonts&) = delete;
    TSCGCellFonts& operator=(const TSCGCellFonts&) = delete;

    // A new item named "フォント" + the count after adding, with a copy of the grid's font.
    TSCGCellFont* Add();
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    TSCGCellFont* Items(int index) const;
    void SetItems(int index, const TSCGCellFont& value);
    void Delete(int index);
    void Clear();

    // The index of the first item named exactly `name`; none raises the base error.
    int IndexOfName(const std::string& name) const;
    // The first item named exactly `name`, or nullptr (never raises: used while painting).
    const TSCGCellFont* Find(const std::string& name) const noexcept;

    TStrColGrid* GetOwner() const noexcept { return grid_; }
    void Assign(const TSCGCellFonts& source);
    void AssignTo(TSCGCellFonts& dest) const { dest.Assign(*this); }
    void Update(TSCGCellFont* item);

private:
    friend class TSCGCellFont;
    void detach(TSCGCellFont* item) noexcept;

    TStrColGrid* grid_ = nullptr;
    std::vector<TSCGCellFont*> items_;  // owned
};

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
