#pragma once
// The cell parameters and cell fonts of the string column grid: two collections the grid owns.
// A cell parameter describes one cell or a range of cells (colours, a named font, a pattern brush,
// alignment and layout, repeated drawing of the text, an extra caption, options and input mode while
// selected, events); a cell font is a named font the parameters refer to. Text is code page 932.

#include <QObject>
#include <functional>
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

}  // namespace sorvane::grid
