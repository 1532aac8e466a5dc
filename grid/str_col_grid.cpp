#include "grid/str_col_grid.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::grid {

using platform::ansi;

namespace {

std::string numbered(const char* utf8Prefix, int number) {
    return ansi(utf8Prefix) + std::to_string(number);
}

void checkListIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw platform::ListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

}  // namespace

// --- TSCGCellParam ------------------------------------------------------------------------------

TSCGCellParam::TSCGCellParam(TSCGCellParams* collection) : collection_(collection) {
    if (collection_ != nullptr && collection_->GetOwner() != nullptr)
        options_ = collection_->GetOwner()->Options();
}

TSCGCellParam::~TSCGCellParam() {
    if (collection_ != nullptr) collection_->detach(this);
}

TStrColGrid* TSCGCellParam::Grid() const noexcept {
    return collection_ != nullptr ? collection_->GetOwner() : nullptr;
}

int TSCGCellParam::Index() const {
    if (collection_ == nullptr) return -1;
    const auto& items = collection_->items_;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

bool TSCGCellParam::loading() const {
    const TStrColGrid* grid = Grid();
    return grid != nullptr && grid->IsLoading();
}

void TSCGCellParam::Changed() {
    if (collection_ != nullptr) collection_->Update(this);
}

void TSCGCellParam::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed();
}

void TSCGCellParam::SetCaption(const std::string& value) {
    caption_ = value;
    Changed();
}

void TSCGCellParam::SetCaptionType(TSCGCellCaptionType value) {
    captionType_ = value;
    Changed();
}

void TSCGCellParam::SetCellColor(TColor value) {
    cellColor_ = value;
    Changed();
}

void TSCGCellParam::SetCellColorEnabled(bool value) {
    cellColorEnabled_ = value;
    Changed();
}

void TSCGCellParam::SetCol(int value) {
    if (value < 0) throw GridRangeError(texts::colBelowZero(GetDisplayName()));
    const int old = col_;
    col_ = value;
    try {
        SetColMax(colMax_);
    } catch (...) {
        col_ = old;
        throw;
    }
}

void TSCGCellParam::SetColMax(int value) {
    const int old = colMax_;
    colMax_ = value;
    try {
        SetRangeEnabled(rangeEnabled_);
    } catch (...) {
        colMax_ = old;
        throw;
    }
}

void TSCGCellParam::SetRow(int value) {
    if (value < 0) throw GridRangeError(texts::rowBelowZero(GetDisplayName()));
    const int old = row_;
    row_ = value;
    try {
        SetRowMax(rowMax_);
    } catch (...) {
        row_ = old;
        throw;
    }
}

void TSCGCellParam::SetRowMax(int value) {
    const int old = rowMax_;
    rowMax_ = value;
    try {
        SetRangeEnabled(rangeEnabled_);
    } catch (...) {
        rowMax_ = old;
        throw;
    }
}

void TSCGCellParam::SetRangeEnabled(bool value) {
    if (value && !loading() && (colMax_ < col_ || rowMax_ < row_)) throw GridRangeError(texts::badRange());
    rangeEnabled_ = value;
    Changed();
}

void TSCGCellParam::SetBrush(const platform::Brush& value) {
    brush_ = value;
    Changed();
}

void TSCGCellParam::SetBrushEnabled(bool value) {
    brushEnabled_ = value;
    Changed();
}

void TSCGCellParam::SetFontName(const std::string& value) {
    const TStrColGrid* grid = Grid();
    if (!value.empty() && !loading() && grid != nullptr && grid->Fonts().Find(value) == nullptr) {
        fontName_.clear();
    } else {
        fontName_ = value;
    }
    Changed();
}

void TSCGCellParam::SetFontColor(TColor value) {
    fontColor_ = value;
    Changed();
}

void TSCGCellParam::SetFontColorEnabled(bool value) {
    fontColorEnabled_ = value;
    Changed();
}

void TSCGCellParam::SetFontWidth(int value) {
    if (value < 0) throw GridRangeError(texts::fontWidthOutOfRange(GetDisplayName()));
    fontWidth_ = value;
    Changed();
}

void TSCGCellParam::SetLayout(TTextLayout value) {
    layout_ = value;
    Changed();
}

void TSCGCellParam::SetOptions(GridOptions value) {
    options_ = value;
    Changed();
}

void TSCGCellParam::SetOptionsEnabled(bool value) {
    optionsEnabled_ = value;
    Changed();
}

std::string TSCGCellParam::GetDisplayName() const {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " (%3d,%3d)-(%3d,%3d)", col_, row_, colMax_, rowMax_);
    return name_ + numbers;
}

bool TSCGCellParam::Covers(int ACol, int ARow) const noexcept {
    if (rangeEnabled_) return col_ <= ACol && ACol <= colMax_ && row_ <= ARow && ARow <= rowMax_;
    return col_ == ACol && row_ == ARow;
}

void TSCGCellParam::Assign(const TSCGCellParam& source) {
    if (&source == this) return;
    alignment_ = source.alignment_;
    caption_ = source.caption_;
    captionType_ = source.captionType_;
    cellColor_ = source.cellColor_;
    cellColorEnabled_ = source.cellColorEnabled_;
    col_ = source.col_;
    colMax_ = source.colMax_;
    brush_ = source.brush_;
    brushEnabled_ = source.brushEnabled_;
    fontName_ = source.fontName_;
    fontColor_ = source.fontColor_;
    fontColorEnabled_ = source.fontColorEnabled_;
    fontWidth_ = source.fontWidth_;
    imeMode_ = source.imeMode_;
    imeModeEnabled_ = source.imeModeEnabled_;
    layout_ = source.layout_;
    name_ = source.name_;
    options_ = source.options_;
    optionsEnabled_ = source.optionsEnabled_;
    rangeEnabled_ = source.rangeEnabled_;
    row_ = source.row_;
    rowMax_ = source.rowMax_;
    tag_ = source.tag_;
    OnEnterCell = source.OnEnterCell;
    OnExitCell = source.OnExitCell;
    OnEnterCol = source.OnEnterCol;
    OnExitCol = source.OnExitCol;
    OnEnterRow = source.OnEnterRow;
    OnExitRow = source.OnExitRow;
    OnOutCellText = source.OnOutCellText;
    OnDrawTextOneLine = source.OnDrawTextOneLine;
    OnDrawCell = source.OnDrawCell;
}

void TSCGCellParam::Assign(const QObject* source) {
    if (const auto* param = dynamic_cast<const TSCGCellParam*>(source)) {
        Assign(*param);
        return;
    }
    const std::string sourceName = source == nullptr ? "nil" : typeid(*source).name();
    throw platform::ComponentError(texts::assignImpossible(sourceName, "TSCGCellParam"));
}

// --- TSCGCellParams -----------------------------------------------------------------------------

TSCGCellParams::TSCGCellParams(TStrColGrid* grid) : grid_(grid) {}

TSCGCellParams::~TSCGCellParams() {
    Clear();
}

TSCGCellParam* TSCGCellParams::Add() {
    auto* item = new TSCGCellParam(this);
    items_.push_back(item);
    item->name_ = numbered("パラメータ", Count());
    Update(nullptr);
    return item;
}

TSCGCellParam* TSCGCellParams::Items(int index) const {
    checkListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TSCGCellParams::SetItems(int index, const TSCGCellParam& value) {
    Items(index)->Assign(value);
}

void TSCGCellParams::Delete(int index) {
    checkListIndex(index, Count());
    delete items_[static_cast<std::size_t>(index)];
}

void TSCGCellParams::Clear() {
    if (items_.empty()) return;
    while (!items_.empty())
        delete items_.back();
    Update(nullptr);
}

void TSCGCellParams::detach(TSCGCellParam* item) noexcept {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
}

TSCGCellParam* TSCGCellParams::ItemByName(const std::string& name) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if ((*it)->Name() == name) return *it;
    }
    throw GridRangeError(texts::paramNameNotFound(name));
}

TSCGCellParam* TSCGCellParams::Find(int ACol, int ARow) const noexcept {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if ((*it)->Covers(ACol, ARow)) return *it;
    }
    return nullptr;
}

TSCGCellParam* TSCGCellParams::ItemByPos(int ACol, int ARow) const {
    if (TSCGCellParam* item = Find(ACol, ARow)) return item;
    throw GridRangeError(texts::noParamAt(ACol, ARow));
}

void TSCGCellParams::Assign(const TSCGCellParams& source) {
    if (&source == this) return;
    Clear();
    for (const TSCGCellParam* item : source.items_)
        Add()->Assign(*item);
    Update(nullptr);
}

void TSCGCellParams::Update(TSCGCellParam*) {
    if (grid_ != nullptr && grid_->IsDesigning()) grid_->InvalidateGrid();
}

// --- TSCGCellFont ------------------------------------------------------------------------------

TSCGCellFont::TSCGCellFont(TSCGCellFonts* collection) : collection_(collection) {
    if (collection_ != nullptr && collection_->GetOwner() != nullptr) font_ = collection_->GetOwner()->Font();
}

TSCGCellFont::~TSCGCellFont() {
    if (collection_ == nullptr) return;
    if (TStrColGrid* grid = collection_->GetOwner()) {
        TSCGCellParams& params = grid->CellParams();
        for (int i = 0; i < params.Count(); ++i) {
            TSCGCellParam* param = params.Items(i);
            if (param->fontName_ == name_) param->fontName_.clear();
        }
    }
    collection_->detach(this);
}

int TSCGCellFont::Index() const {
    if (collection_ == nullptr) return -1;
    const auto& items = collection_->items_;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TSCGCellFont::Changed() {
    if (collection_ != nullptr) collection_->Update(this);
}

void TSCGCellFont::SetFont(const platform::Font& value) {
    if (font_ == value) return;
    font_ = value;
    Changed();
}

void TSCGCellFont::SetName(const std::string& value) {
    if (value.empty()) throw GridError(texts::fontNameEmpty());
    TStrColGrid* grid = collection_ != nullptr ? collection_->GetOwner() : nullptr;
    if (grid != nullptr && !grid->IsLoading()) {
        if (collection_->Find(value) != nullptr) throw GridError(texts::fontNameInUse());
        TSCGCellParams& params = grid->CellParams();
        for (int i = 0; i < params.Count(); ++i) {
            TSCGCellParam* param = params.Items(i);
            if (param->fontName_ == name_) param->fontName_ = value;
        }
    }
    name_ = value;
}

std::string TSCGCellFont::GetDisplayName() const {
    return name_ + "( " + platform::fontFaceName(font_) + ", " +
           std::to_string(platform::fontPointSize(font_)) + " )";
}

void TSCGCellFont::Assign(const TSCGCellFont& source) {
    if (&source == this) return;
    font_ = source.font_;
    name_ = source.name_;
}

// --- TSCGCellFonts ------------------------------------------------------------------------------

TSCGCellFonts::TSCGCellFonts(TStrColGrid* grid) : grid_(grid) {}

TSCGCellFonts::~TSCGCellFonts() {
    Clear();
}

TSCGCellFont* TSCGCellFonts::Add() {
    auto* item = new TSCGCellFont(this);
    items_.push_back(item);
    item->name_ = numbered("フォント", Count());
    Update(nullptr);
    return item;
}

TSCGCellFont* TSCGCellFonts::Items(int index) const {
    checkListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TSCGCellFonts::SetItems(int index, const TSCGCellFont& value) {
    Items(index)->Assign(value);
}

void TSCGCellFonts::Delete(int index) {
    checkListIndex(index, Count());
    delete items_[static_cast<std::size_t>(index)];
}

void TSCGCellFonts::Clear() {
    if (items_.empty()) return;
    while (!items_.empty())
        delete items_.back();
    Update(nullptr);
}

void TSCGCellFonts::detach(TSCGCellFont* item) noexcept {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
}

int TSCGCellFonts::IndexOfName(const std::string& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->Name() == name) return static_cast<int>(i);
    }
    throw GridError(texts::fontNameNotInFonts());
}

const TSCGCellFont* TSCGCellFonts::Find(const std::string& name) const noexcept {
    for (const TSCGCellFont* item : items_) {
        if (item->Name() == name) return item;
    }
    return nullptr;
}

void TSCGCellFonts::Assign(const TSCGCellFonts& source) {
    if (&source == this) return;
    Clear();
    for (const TSCGCellFont* item : source.items_)
        Add()->Assign(*item);
    Update(nullptr);
}

void TSCGCellFonts::Update(TSCGCellFont*) {
    if (grid_ != nullptr && grid_->IsDesigning()) grid_->InvalidateGrid();
}

// --- TStrColGrid: properties -------------------------------------------------------------------

TStrColGrid::TStrColGrid(QWidget* parent)
    : platform::StringGrid(parent),
      cellParams_(std::make_unique<TSCGCellParams>(this)),
      fonts_(std::make_unique<TSCGCellFonts>(this)) {
    SetDefaultDrawing(false);
    SetDoubleBuffered(true);
    platform::StringGrid::SetOptions(baseOptions_);
    prevCol_ = Col();
    prevRow_ = Row();
}

TStrColGrid::~TStrColGrid() {
    ClearAllCellParams();
}

void TStrColGrid::SetFocusCellColor(TColor value) {
    focusCellColor_ = value;
    InvalidateGrid();
}

void TStrColGrid::SetFocusCellFontColor(TColor value) {
    focusCellFontColor_ = value;
    InvalidateGrid();
}

void TStrColGrid::SetFocusCellFontColorEnabled(bool value) {
    focusCellFontColorEnabled_ = value;
    InvalidateGrid();
}

void TStrColGrid::SetImeMode(TImeMode value) {
    imeMode_ = value;
    if (IsDesigning()) return;
    SetGridImeMode(value);
    if (InplaceEditor() != nullptr) InplaceEditor()->applyImeMode(value);
}

void TStrColGrid::SetOptions(GridOptions value) {
    baseOptions_ = value;
    platform::StringGrid::SetOptions(value);
}

// --- finding parameters ---------------------------------------------------------------------------

TSCGCellParam* TStrColGrid::GetCellParamPointer(int ACol, int ARow, bool ACreate) {
    if (TSCGCellParam* param = cellParams_->Find(ACol, ARow)) return param;
    if (!ACreate) return nullptr;
    TSCGCellParam* param = cellParams_->Add();
    param->caption_.clear();
    param->fontColor_ = Font().Color;
    param->cellColor_ = isFixed(ACol, ARow) ? FixedColor() : Color();
    param->cellColorEnabled_ = true;
    param->fontColorEnabled_ = true;
    param->col_ = ACol;
    param->row_ = ARow;
    return param;
}

void TStrColGrid::CheckColRowRange(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) {
        throw GridRangeError(texts::cellOutOfGrid());
    }
}

void TStrColGrid::ClearAllCellParams() {
    cellParams_->Clear();
    fonts_->Clear();
}

void TStrColGrid::changeCellParam(int ACol, int ARow, const std::function<void(TSCGCellParam&)>& change) {
    TSCGCellParam* param = cellParams_->Find(ACol, ARow);
    const bool created = param == nullptr;
    if (created) param = GetCellParamPointer(ACol, ARow, true);
    try {
        change(*param);
    } catch (...) {
        if (created) delete param;
        throw;
    }
}

// --- per-cell calls -------------------------------------------------------------------------------

TAlignment TStrColGrid::GetCellAlignments(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Alignment() : alignment_;
}

void TStrColGrid::SetCellAlignments(int ACol, int ARow, TAlignment value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetAlignment(value); });
}

TColor TStrColGrid::GetCellFontColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->FontColor() : Font().Color;
}

void TStrColGrid::SetCellFontColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontColor(value); });
}

int TStrColGrid::GetCellFontWidths(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->FontWidth() : 1;
}

void TStrColGrid::SetCellFontWidths(int ACol, int ARow, int value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontWidth(value); });
}

TColor TStrColGrid::GetCellColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->CellColor() : Color();
}

void TStrColGrid::SetCellColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        p.SetCellColor(value);
        p.SetCellColorEnabled(true);
    });
}

bool TStrColGrid::GetCellBrushEnabled(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr && p->BrushEnabled();
}

void TStrColGrid::SetCellBrushEnabled(int ACol, int ARow, bool value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetBrushEnabled(value); });
}

BrushStyle TStrColGrid::GetCellBrushStyles(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Brush().Style() : Canvas().brush.Style();
}

void TStrColGrid::SetCellBrushStyles(int ACol, int ARow, BrushStyle value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        platform::Brush brush = p.Brush();
        brush.SetStyle(value);
        p.SetBrush(brush);
    });
}

TColor TStrColGrid::GetCellBrushColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Brush().Color() : Color();
}

void TStrColGrid::SetCellBrushColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        platform::Brush brush = p.Brush();
        brush.SetColor(value);
        p.SetBrush(brush);
    });
}

int TStrColGrid::GetCellFonts(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    if (p == nullptr || p->FontName().empty()) return -1;
    return fonts_->IndexOfName(p->FontName());
}

void TStrColGrid::SetCellFonts(int ACol, int ARow, int value) {
    CheckColRowRange(ACol, ARow);
    if (value < -1 || value >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    const std::string name = value < 0 ? std::string() : fonts_->Items(value)->Name();
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontName(name); });
}

TCellDrawParams TStrColGrid::GetDefaultCellParams(int ACol, int ARow) const {
    TCellDrawParams result;
    result.Col = ACol;
    result.Row = ARow;
    result.Alignment = alignment_;
    result.FontColor = Font().Color;
    result.FontWidth = 1;
    result.CellColor = isFixed(ACol, ARow) ? FixedColor() : Color();
    result.BrushEnabled = false;
    result.BrushStyle = BrushStyle::bsClear;
    result.BrushColor = Color();
    result.Font = -1;
    return result;
}

TCellDrawParams TStrColGrid::GetCellParams(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    if (p == nullptr) return GetDefaultCellParams(ACol, ARow);
    TCellDrawParams result;
    result.Col = ACol;
    result.Row = ARow;
    result.Alignment = p->Alignment();
    result.FontColor = p->FontColor();
    result.FontWidth = p->FontWidth();
    result.CellColor = p->CellColor();
    result.BrushEnabled = p->BrushEnabled();
    result.BrushStyle = p->Brush().Style();
    result.BrushColor = p->Brush().Color();
    result.Font = p->FontName().empty() ? -1 : fonts_->IndexOfName(p->FontName());
    return result;
}

void TStrColGrid::SetCellParams(const TCellDrawParams& value) {
    CheckColRowRange(value.Col, value.Row);
    // Checked before anything changes, so a bad record leaves the parameters as they were.
    if (value.Font < -1 || value.Font >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    const std::string fontName = value.Font < 0 ? std::string() : fonts_->Items(value.Font)->Name();
    changeCellParam(value.Col, value.Row, [&](TSCGCellParam& p) {
        p.SetFontWidth(value.FontWidth);
        p.SetCol(value.Col);
        p.SetRow(value.Row);
        p.SetAlignment(value.Alignment);
        p.SetFontColor(value.FontColor);
        p.SetFontColorEnabled(true);
        p.SetCellColor(value.CellColor);
        p.SetCellColorEnabled(true);
        p.SetBrushEnabled(value.BrushEnabled);
        platform::Brush brush;
        brush.SetColor(value.BrushColor);
        brush.SetStyle(value.BrushStyle);
        p.SetBrush(brush);
        p.SetFontName(fontName);
    });
}

// --- fonts ------------------------------------------------------------------------------------------

void TStrColGrid::AddFont(const platform::Font& font) {
    fonts_->Add()->SetFont(font);
}

void TStrColGrid::DeleteFont(int index) {
    if (index < 0 || index >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    const std::string& name = fonts_->Items(index)->Name();
    for (int i = 0; i < cellParams_->Count(); ++i) {
        if (cellParams_->Items(i)->FontName() == name) throw GridError(texts::deleteUsedFont());
    }
    fonts_->Delete(index);
}

// --- lines ------------------------------------------------------------------------------------------

std::string TStrColGrid::GetPropertyCellLines(int ACol, int ARow, int AIndex) const {
    CheckColRowRange(ACol, ARow);
    return cellLine(Cells(ACol, ARow), AIndex);
}

void TStrColGrid::SetPropertyCellLines(int ACol, int ARow, int AIndex, const std::string& value) {
    CheckColRowRange(ACol, ARow);
    SetCells(ACol, ARow, withCellLine(Cells(ACol, ARow), AIndex, value));
}

// --- drawing ----------------------------------------------------------------------------------------

const platform::Font& TStrColGrid::CellFont(const TSCGCellParam* param) const noexcept {
    if (param != nullptr && !param->FontName().empty()) {
        if (const TSCGCellFont* font = fonts_->Find(param->FontName())) return font->Font();
    }
    return Font();
}

bool TStrColGrid::SetCanvasStateForFocusMode(TSCGCellParam* AParam, GridDrawState AState) {
    const GridOptions options =
        AParam != nullptr && AParam->OptionsEnabled() ? AParam->Options() : LiveOptions();
    if (!focusColorsApply(Focused(), focusDraw_, AState, options)) return false;
    platform::Canvas& canvas = Canvas();
    canvas.brush.SetColor(focusCellColor_);
    if (focusCellFontColorEnabled_) {
        canvas.font.Color = focusCellFontColor_;
    } else if (AParam != nullptr && AParam->FontColorEnabled()) {
        canvas.font.Color = AParam->FontColor();
    }
    return true;
}

void TStrColGrid::FillCellWithParams(int ACol, int ARow, bool AFocusMode, TSCGCellParam* AParam,
                                     GridDrawState AState) {
    platform::Canvas& canvas = Canvas();
    canvas.font = CellFont(AParam);
    const bool fixed = isFixed(ACol, ARow);
    if (fixed) AFocusMode = false;
    const TRect rect = CellRect(ACol, ARow);
    if (AParam == nullptr && fixed) {
        canvas.brush.SetStyle(BrushStyle::bsSolid);
        canvas.brush.SetColor(FixedColor());
        canvas.FillRect(rect);
    } else if (AFocusMode) {
        SetCanvasStateForFocusMode(AParam, AState);
        canvas.FillRect(rect);
    } else {
        canvas.brush.SetStyle(BrushStyle::bsSolid);
        if (AParam != nullptr) {
            canvas.brush.SetColor(AParam->CellColorEnabled() ? AParam->CellColor()
                                                             : (fixed ? FixedColor() : Color()));
            canvas.FillRect(rect);
            if (AParam->FontColorEnabled()) canvas.font.Color = AParam->FontColor();
        } else {
            canvas.brush.SetColor(Color());
            canvas.FillRect(rect);
            canvas.font.Color = Font().Color;
        }
    }
    if (AParam != nullptr && AParam->BrushEnabled()) {
        canvas.brush = AParam->Brush();
        canvas.pen.Width = 0;
        canvas.pen.Style = platform::PenStyle::psClear;
        canvas.Rectangle(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
    }
    canvas.brush.SetStyle(BrushStyle::bsClear);
    canvas.pen.Style = platform::PenStyle::psSolid;
    canvas.pen.Width = 1;
    canvas.pen.Color = canvas.brush.Color();
    canvas.pen.Mode = platform::PenMode::pmCopy;
}

void TStrColGrid::FillCell(int ACol, int ARow, GridDrawState AState) {
    FillCellWithParams(ACol, ARow, true, GetCellParamPointer(ACol, ARow, false), AState);
}

void TStrColGrid::DrawFixedFrame(const TRect& ARect) {
    if (!Ctl3D()) return;
    platform::Canvas& canvas = Canvas();
    canvas.pen.Style = platform::PenStyle::psSolid;
    canvas.pen.Mode = platform::PenMode::pmCopy;
    canvas.pen.Width = 1;
    canvas.pen.Color = platform::clBtnHighlight;
    canvas.MoveTo(ARect.Right - 1, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Bottom - 1);
    canvas.pen.Color = 0x808080;
    canvas.LineTo(ARect.Right - 1, ARect.Bottom - 1);
    canvas.LineTo(ARect.Right - 1, ARect.Top);
}

void TStrColGrid::afterHook(bool reset) {
    if (reset) {
        Canvas().setState(saved_);
    } else {
        saved_ = Canvas().state();
    }
}

void TStrColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, GridDrawState AState) {
    const bool fixed = isFixed(ACol, ARow);
    if (DefaultDrawing()) {
        platform::StringGrid::DrawCell(ACol, ARow, ARect, AState);
        if (IsDesigning() && fixed) DrawFixedFrame(ARect);
        return;
    }
    platform::Canvas& canvas = Canvas();
    TSCGCellParam* param = GetCellParamPointer(ACol, ARow, false);
    const GridOptions options = param != nullptr && param->OptionsEnabled() ? param->Options() : baseOptions_;

    FillCellWithParams(ACol, ARow, false, param, AState);
    const bool focusColors = SetCanvasStateForFocusMode(param, AState);
    saved_ = canvas.state();

    std::string text;
    TAlignment alignment = alignment_;
    TTextLayout layout = layout_;
    int width = 1;
    if (param != nullptr) {
        width = param->FontWidth();
        alignment = param->Alignment();
        layout = param->Layout();
        text = composeCellText(param->CaptionType(), param->Caption(), Cells(ACol, ARow));
        if (param->OnOutCellText) {
            bool reset = true;
            param->OnOutCellText(param, this, ARect, ACol, ARow, param->Caption(), text, reset);
            afterHook(reset);
        }
    } else {
        alignment = fixed ? fixedAlignment_ : alignment_;
        layout = fixed ? fixedLayout_ : layout_;
        text = Cells(ACol, ARow);
        if (OnOutCellText) {
            bool reset = true;
            OnOutCellText(this, this, ARect, ACol, ARow, text_, text, reset);
            afterHook(reset);
        }
    }

    if (focusColors) canvas.FillRect(ARect);

    if (cellDivide_) {
        splitCellLines(text, drawLines_);
        const int count = static_cast<int>(drawLines_.size());
        for (int i = 0; i < count; ++i) {
            const TRect strip = stripRect(ARect, count, i);
            std::string line = drawLines_[static_cast<std::size_t>(i)];
            TAlignment lineAlignment = alignment;
            TTextLayout lineLayout = layout;
            bool innerLine = options.testFlag(platform::goHorzLine);
            if (OnDrawTextOneLine) {
                canvas.setState(saved_);
                OnDrawTextOneLine(this, this, strip, ACol, ARow, i, AState, line, lineAlignment, lineLayout,
                                  innerLine);
            }
            if (param != nullptr && param->OnDrawTextOneLine) {
                canvas.setState(saved_);
                param->OnDrawTextOneLine(param, this, strip, ACol, ARow, i, AState, line, lineAlignment,
                                         lineLayout, innerLine);
            }
            if (width > 0) {
                const int x = textLeft(lineAlignment, ARect, canvas.TextWidth(line));
                const int y = textTop(lineLayout, strip, canvas.TextHeight(line));
                const BrushStyle style = canvas.brush.Style();
                canvas.brush.SetStyle(BrushStyle::bsClear);
                for (int k = 0; k < width; ++k)
                    canvas.TextRect(strip, x + k, y, line);
                canvas.brush.SetStyle(style);
            }
            if (innerLine) {
                canvas.pen.Style = platform::PenStyle::psSolid;
                canvas.pen.Mode = platform::PenMode::pmCopy;
                canvas.pen.Width = 1;
                if (i > 0) {
                    canvas.pen.Color = fixed && Ctl3D() ? platform::clBtnHighlight : 0xC0C0C0;
                    canvas.MoveTo(ARect.Left, strip.Top);
                    canvas.LineTo(ARect.Right, strip.Top);
                }
                if (fixed && i < count - 1) {
                    canvas.pen.Color = platform::clBtnShadow;
                    canvas.MoveTo(ARect.Left, strip.Bottom - 1);
                    canvas.LineTo(ARect.Right, strip.Bottom - 1);
                }
            }
        }
    } else {
        canvas.DrawTextWrapped({ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2}, text);
    }

    if (platform::StringGrid::OnDrawCell) platform::StringGrid::OnDrawCell(this, ACol, ARow, ARect, AState);
    if (param != nullptr && param->OnDrawCell) param->OnDrawCell(param, this, ACol, ARow, ARect, AState);

    if (Focused() && !fixed) {
        const bool paramRange = param != nullptr && param->OptionsEnabled();
        const FrameEdges edges = focusFrameEdges(options.testFlag(platform::goRowSelect), ACol, ARow, Col(),
                                                 Row(), paramRange ? param->Col() : FixedCols(),
                                                 paramRange ? param->ColMax() : ColCount() - 1);
        if (edges.draw) {
            for (const QPoint& p : dottedFramePoints(ARect, edges.left, edges.right)) {
                canvas.SetPixel(p.x(), p.y(), invertPixelColor(canvas.Pixel(p.x(), p.y())));
            }
        }
    }

    if (fixed) DrawFixedFrame(ARect);
}

void TStrColGrid::Paint() {
    if (BeforeDraw) BeforeDraw(this);
    platform::StringGrid::Paint();
}

// --- selection -------------------------------------------------------------------------------------

void TStrColGrid::applyCellSettings(int ACol, int ARow) {
    const TSCGCellParam* param = GetCellParamPointer(ACol, ARow, false);
    if (platform::InplaceEdit* editor = InplaceEditor()) {
        editor->setFont(CellFont(param).Face);
        editor->applyImeMode(param != nullptr && param->ImeModeEnabled() ? param->ImeMode() : imeMode_);
    }
    platform::StringGrid::SetOptions(param != nullptr && param->OptionsEnabled() ? param->Options()
                                                                                 : baseOptions_);
}

void TStrColGrid::fireCellEvents(int ACol, int ARow) {
    const int oldCol = prevCol_;
    const int oldRow = prevRow_;
    const bool colChanged = ACol != oldCol;
    const bool rowChanged = ARow != oldRow;
    if (TSCGCellParam* old = cellParams_->Find(oldCol, oldRow)) {
        if (old->OnExitCell) old->OnExitCell(old, this, oldCol, oldRow, ACol, ARow);
        if (colChanged && old->OnExitCol) old->OnExitCol(old, this, oldCol, ACol);
        if (rowChanged && old->OnExitRow) old->OnExitRow(old, this, oldRow, ARow);
    }
    if (TSCGCellParam* next = cellParams_->Find(ACol, ARow)) {
        if (next->OnEnterCell) next->OnEnterCell(next, this, oldCol, oldRow, ACol, ARow);
        if (colChanged && next->OnEnterCol) next->OnEnterCol(next, this, oldCol, ACol);
        if (rowChanged && next->OnEnterRow) next->OnEnterRow(next, this, oldRow, ARow);
    }
    if (OnCellChanged) OnCellChanged(this, oldCol, oldRow, ACol, ARow);
    if (colChanged && OnColChanged) OnColChanged(this, oldCol, ACol);
    if (rowChanged && OnRowChanged) OnRowChanged(this, oldRow, ARow);
}

bool TStrColGrid::SelectCell(int ACol, int ARow) {
    const bool accepted = platform::StringGrid::SelectCell(ACol, ARow);
    if (IsDesigning()) return accepted;
    // A refused cell changes nothing: no events, and the previous cell stays.
    if (!accepted) return false;
    applyCellSettings(ACol, ARow);
    if (ACol != prevCol_ || ARow != prevRow_) {
        try {
            fireCellEvents(ACol, ARow);
        } catch (...) {
            // A failing handler refuses the move; the settings go back to the cell that stays.
            applyCellSettings(prevCol_, prevRow_);
            return false;
        }
    }
    prevCol_ = ACol;
    prevRow_ = ARow;
    return true;
}

platform::InplaceEdit* TStrColGrid::CreateEditor() {
    platform::InplaceEdit* editor = platform::StringGrid::CreateEditor();
    const TSCGCellParam* param = GetCellParamPointer(Col(), Row(), false);
    editor->setFont(CellFont(param).Face);
    editor->applyImeMode(param != nullptr ? param->ImeMode() : imeMode_);
    return editor;
}

void TStrColGrid::Loaded() {
    platform::StringGrid::Loaded();
    Canvas().font = Font();
    prevCol_ = Col();
    prevRow_ = Row();
    SelectCell(Col(), Row());
    InvalidateGrid();
}

void TStrColGrid::DoEnter() {
    platform::StringGrid::DoEnter();
    SelectCell(Col(), Row());
}

std::vector<std::string> fontNames(const TStrColGrid& grid) {
    std::vector<std::string> names;
    const TSCGCellFonts& fonts = grid.Fonts();
    names.reserve(static_cast<std::size_t>(fonts.Count()));
    for (int i = 0; i < fonts.Count(); ++i)
        names.push_back(fonts.Items(i)->Name());
    return names;
}

}  // namespace sorvane::grid
