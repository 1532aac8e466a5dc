/*
 * Cell parameters and named cell fonts for a TStrColGrid, each kept in a collection that owns its
 * items as raw pointers. An item's destructor detaches it from its collection, so Delete and Clear
 * only need to delete and the vector shrinks by itself. Every setter stores its value and then
 * calls Changed, which reports to the collection's Update, and Update repaints the grid only while
 * it is being designed. Parameters refer to fonts by name, so renaming or destroying a font
 * rewrites or clears fontName_ on every parameter of the owning grid.
 */
#include "grid/cell_params.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "grid/str_col_grid.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::grid {

using platform::ansi;

namespace {

// The prefix is converted with ansi before the decimal number is appended, so the result is in the
// grid's string encoding rather than UTF-8.
std::string numbered(const char* utf8Prefix, int number) {
    return ansi(utf8Prefix) + std::to_string(number);
}

// Valid indexes are 0..count-1; with count 0 every index throws, and the message carries the index
// that was asked for.
void checkListIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw platform::ListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

}  // namespace

// --- TSCGCellParam ------------------------------------------------------------------------------

TSCGCellParam::TSCGCellParam(TSCGCellParams* collection) : collection_(collection) {
    // A new parameter starts from the grid's current Options; with no collection or no owner it
    // keeps options_'s default.
    if (collection_ != nullptr && collection_->GetOwner() != nullptr)
        options_ = collection_->GetOwner()->Options();
}

TSCGCellParam::~TSCGCellParam() {
    // Detaching removes this pointer from the collection's vector, which is what lets Clear and
    // Delete work by deletion alone.
    if (collection_ != nullptr) collection_->detach(this);
}

TStrColGrid* TSCGCellParam::Grid() const noexcept {
    return collection_ != nullptr ? collection_->GetOwner() : nullptr;
}

int TSCGCellParam::Index() const {
    if (collection_ == nullptr) return -1;
    const auto& items = collection_->items_;
    // Linear search by pointer; a detached item, or one not in the list, gives -1.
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
    // Only negative columns are rejected here; the check against colMax_ happens further down the
    // chain.
    if (value < 0) throw GridRangeError(texts::colBelowZero(GetDisplayName()));
    const int old = col_;
    col_ = value;
    // Re-setting colMax_ to its own value runs SetRangeEnabled, which checks the range and calls
    // Changed. If that throws, col_ is put back so the parameter never keeps a rejected value.
    // Example: col 0, colMax 3, range enabled; SetCol(5) fails because 3 < 5 and col stays 0.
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
    // SetRangeEnabled repeats the range check with the new maximum; on failure the old maximum is
    // restored before the exception goes on.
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
        // Same chain as SetCol: the row is checked through SetRowMax and SetRangeEnabled and
        // rolled back if either throws.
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
    // Only an enabled range is checked, and never while the grid is loading, so stored values can
    // arrive in any order. With the range disabled a maximum below the start is accepted.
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
    // An unknown font name is not an error: outside loading it is stored as empty. While loading,
    // or with no grid, any name is kept as given.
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
    // Zero is accepted; only negative widths raise.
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
    // Each number is padded to three characters, so col 1, row 2, colMax 10, rowMax 20 gives " (
    // 1,  2)-( 10, 20)" after the name.
    std::snprintf(numbers, sizeof numbers, " (%3d,%3d)-(%3d,%3d)", col_, row_, colMax_, rowMax_);
    return name_ + numbers;
}

bool TSCGCellParam::Covers(int ACol, int ARow) const noexcept {
    // With a range, both ends are inclusive; without one, only the single cell at (col_, row_)
    // matches and the maxima are ignored.
    if (rangeEnabled_) return col_ <= ACol && ACol <= colMax_ && row_ <= ARow && ARow <= rowMax_;
    return col_ == ACol && row_ == ARow;
}

// Every field except collection_ is copied, so the item stays in its own collection at its own
// index. No check runs and Changed is not called.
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
    // A null source is reported as "nil"; any other type is reported by its typeid name.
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
    // The item is pushed first, so Count already includes it and the first item is numbered 1.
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
    // Each delete runs the item's destructor, which erases it from items_, so the loop shrinks the
    // vector until it is empty.
    while (!items_.empty())
        delete items_.back();
    Update(nullptr);
}

void TSCGCellParams::detach(TSCGCellParam* item) noexcept {
    // Erasing by value also copes with an item that is not in the list. Clearing collection_ stops
    // the item from reporting to this collection later.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
}

TSCGCellParam* TSCGCellParams::ItemByName(const std::string& name) const {
    // The search runs from the back, so when two parameters share a name the one added last wins.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if ((*it)->Name() == name) return *it;
    }
    throw GridRangeError(texts::paramNameNotFound(name));
}

TSCGCellParam* TSCGCellParams::Find(int ACol, int ARow) const noexcept {
    // Searching from the back lets a parameter added later override earlier ones that cover the
    // same cell.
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
    // Add gives each copy a fresh numbered name, and Assign then overwrites it with the source's
    // name.
    for (const TSCGCellParam* item : source.items_)
        Add()->Assign(*item);
    Update(nullptr);
}

void TSCGCellParams::Update(TSCGCellParam*) {
    // The changed item is ignored; outside design mode no repaint is asked for.
    if (grid_ != nullptr && grid_->IsDesigning()) grid_->InvalidateGrid();
}

// --- TSCGCellFont ------------------------------------------------------------------------------

TSCGCellFont::TSCGCellFont(TSCGCellFonts* collection) : collection_(collection) {
    // A new font starts as a copy of the grid's own Font.
    if (collection_ != nullptr && collection_->GetOwner() != nullptr) font_ = collection_->GetOwner()->Font();
}

TSCGCellFont::~TSCGCellFont() {
    if (collection_ == nullptr) return;
    // Any parameter of the owning grid that names this font falls back to an empty font name
    // before the font leaves the collection.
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
    // Equal fonts give no Changed, so no repaint is asked for.
    if (font_ == value) return;
    font_ = value;
    Changed();
}

void TSCGCellFont::SetName(const std::string& value) {
    if (value.empty()) throw GridError(texts::fontNameEmpty());
    TStrColGrid* grid = collection_ != nullptr ? collection_->GetOwner() : nullptr;
    // While loading, or with no grid, the name is stored without the duplicate check and without
    // rewriting the parameters.
    if (grid != nullptr && !grid->IsLoading()) {
        if (collection_->Find(value) != nullptr) throw GridError(texts::fontNameInUse());
        TSCGCellParams& params = grid->CellParams();
        for (int i = 0; i < params.Count(); ++i) {
            TSCGCellParam* param = params.Items(i);
            // Parameters that used the old name follow the rename, so references stay valid.
            if (param->fontName_ == name_) param->fontName_ = value;
        }
    }
    name_ = value;
}

std::string TSCGCellFont::GetDisplayName() const {
    // Shows the name, then the face name and point size of the font in parentheses.
    return name_ + "( " + platform::fontFaceName(font_) + ", " +
           std::to_string(platform::fontPointSize(font_)) + " )";
}

void TSCGCellFont::Assign(const TSCGCellFont& source) {
    // Only the font and the name are copied; no uniqueness check runs and Changed is not called.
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
        // Finds the first match from the front; unlike Find, an absent name raises instead of
        // giving a null result.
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
    // As for parameters, each Add gives a numbered name that Assign then replaces with the
    // source's name.
    for (const TSCGCellFont* item : source.items_)
        Add()->Assign(*item);
    Update(nullptr);
}

void TSCGCellFonts::Update(TSCGCellFont*) {
    if (grid_ != nullptr && grid_->IsDesigning()) grid_->InvalidateGrid();
}

}  // namespace sorvane::grid
