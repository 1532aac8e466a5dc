/*
 * Implements a string grid on a Qt scroll area: cell text is a row-major vector of strings, column
 * widths and row heights live in two GridAxis objects, and a current cell plus an anchor cell
 * define the selection. Scrolling is held as the first scrolled row and column after the fixed
 * ones; updateScrollBars keeps these and the scroll bars in step, and geometry queries map through
 * edgeInView and entryInView. Painting renders into a viewport-sized QImage through canvas_ and
 * then copies it to the viewport. Keys and mouse reach moveCurrent through FocusCell or
 * extendSelection, and moveCurrent commits any open edit before the current cell moves. An
 * InplaceEdit line editor, created on first use, covers the current cell while editing.
 */
#include "platform/gridbase/string_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::platform {

namespace {

// Out-of-range reads in Cells return a reference to this, so callers always get a valid reference.
const std::string kEmpty;
constexpr int kSizingSlack = 2;  // pixels either side of a border that start sizing

}  // namespace

// --- in-place editor ------------------------------------------------------------------------------

void applyImeMode(QWidget* widget, TImeMode mode) {
    // The switch follows the on/off grouping given with TImeMode; imDontCare leaves the widget's
    // attribute untouched.
    if (widget == nullptr) return;
    switch (mode) {
        case TImeMode::imDontCare:
            return;
        case TImeMode::imDisable:
        case TImeMode::imClose:
        case TImeMode::imSAlpha:
        case TImeMode::imAlpha:
            widget->setAttribute(Qt::WA_InputMethodEnabled, false);
            return;
        default:
            widget->setAttribute(Qt::WA_InputMethodEnabled, true);
            return;
    }
}

// The editor is a child of the viewport, so CellRect coordinates can be used directly as its
// geometry; it stays hidden until SetEditorMode shows it.
InplaceEdit::InplaceEdit(StringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
    setFrame(false);
    hide();
}

void InplaceEdit::applyImeMode(TImeMode mode) {
    platform::applyImeMode(this, mode);
}

// Enter commits and Escape discards; both go through finishEditing, which hides the editor and
// gives focus back to the grid if the editor had it.
void InplaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            grid_->finishEditing(true);
            return;
        case Qt::Key_Escape:
            grid_->finishEditing(false);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The edit is committed first; then a copy of the key, with only its type, key and
            // modifiers, is sent to the grid, so the grid moves the current cell as if the key had
            // been pressed there.
            grid_->finishEditing(true);
            QKeyEvent copy(event->type(), event->key(), event->modifiers());
            QApplication::sendEvent(grid_, &copy);
            return;
        }
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void InplaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // finishEditing hides the editor before it moves focus back to the grid, so the focus-out that
    // causes returns here without committing twice.
    if (!isHidden()) grid_->finishEditing(true);
}

// --- grid -----------------------------------------------------------------------------------------

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    font_.Face = QApplication::font();
    font_.Color = clWindowText;
    // Cells are row-major: cell (c, r) is at r * colCount_ + c.
    cells_.resize(static_cast<std::size_t>(colCount_ * rowCount_));
    colWidths_.assign(colCount_, defaultColWidth_);
    rowHeights_.assign(rowCount_, defaultRowHeight_);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent run without a pressed button, which is how the sizing cursor
    // appears over borders.
    viewport()->setMouseTracking(true);
    // paintEvent covers the whole viewport with the buffer image, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

StringGrid::~StringGrid() = default;

// --- size and cells -----------------------------------------------------------------------------

void StringGrid::resizeCells(int cols, int rows) {
    // A fresh vector is filled instead of resizing in place, because the row stride changes with
    // the column count. Example: growing from 3 to 5 columns, cell (2, 1) moves from index 1 * 3 +
    // 2 = 5 to 1 * 5 + 2 = 7. Cells outside the kept block are dropped.
    std::vector<std::string> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    const int keepCols = std::min(cols, colCount_);
    const int keepRows = std::min(rows, rowCount_);
    for (int r = 0; r < keepRows; ++r) {
        for (int c = 0; c < keepCols; ++c) {
            cells[static_cast<std::size_t>(r) * cols + c] =
                std::move(cells_[static_cast<std::size_t>(r) * colCount_ + c]);
        }
    }
    cells_ = std::move(cells);
    // Only new entries get the default size; existing widths and heights are kept.
    colWidths_.resize(cols, defaultColWidth_);
    rowHeights_.resize(rows, defaultRowHeight_);
    colCount_ = cols;
    rowCount_ = rows;
    // Shrinking can leave the current cell, anchor or scroll position past the new end, so they
    // are clamped before the scroll bars are recomputed.
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetColCount(int count) {
    // At least one column always remains; a value below 1 becomes 1.
    count = std::max(count, 1);
    if (count == colCount_) return;
    // At least one scrollable column is kept: setting 2 columns while 3 are fixed leaves 1 fixed.
    if (count <= fixedCols_) fixedCols_ = count - 1;
    resizeCells(count, rowCount_);
}

void StringGrid::SetRowCount(int count) {
    count = std::max(count, 1);
    if (count == rowCount_) return;
    if (count <= fixedRows_) fixedRows_ = count - 1;
    resizeCells(colCount_, count);
}

void StringGrid::SetFixedCols(int count) {
    // Unlike SetColCount, an out-of-range fixed count is an error rather than being adjusted; the
    // limit keeps at least one scrollable column.
    if (count < 0 || count >= colCount_) {
        throw ComponentError("Fixed column count must be less than column count");
    }
    fixedCols_ = count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetFixedRows(int count) {
    if (count < 0 || count >= rowCount_) {
        throw ComponentError("Fixed row count must be less than row count");
    }
    fixedRows_ = count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

const std::string& StringGrid::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= colCount_ || ARow < 0 || ARow >= rowCount_) return kEmpty;
    return cells_[static_cast<std::size_t>(ARow) * colCount_ + ACol];
}

void StringGrid::SetCells(int ACol, int ARow, const std::string& text) {
    if (ACol < 0 || ACol >= colCount_ || ARow < 0 || ARow >= rowCount_) return;
    std::string& cell = cells_[static_cast<std::size_t>(ARow) * colCount_ + ACol];
    // An unchanged value causes no repaint; a changed one repaints only its own cell.
    if (cell == text) return;
    cell = text;
    InvalidateCell(ACol, ARow);
}

void StringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    // Changing the default resets every column to it, discarding widths set one by one.
    colWidths_.assign(colCount_, defaultColWidth_);
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    rowHeights_.assign(rowCount_, defaultRowHeight_);
    updateScrollBars();
    InvalidateGrid();
}

int StringGrid::ColWidths(int index) const {
    // Out-of-range indexes read as the default rather than failing.
    if (index < 0 || index >= colCount_) return defaultColWidth_;
    return colWidths_.size(index);
}

void StringGrid::SetColWidths(int index, int width) {
    if (index < 0 || index >= colCount_) return;
    // Negative sizes become 0; the width change affects scroll range and layout, hence the scroll
    // bar update and full repaint.
    colWidths_.setSize(index, std::max(width, 0));
    updateScrollBars();
    InvalidateGrid();
}

int StringGrid::RowHeights(int index) const {
    if (index < 0 || index >= rowCount_) return defaultRowHeight_;
    return rowHeights_.size(index);
}

void StringGrid::SetRowHeights(int index, int height) {
    if (index < 0 || index >= rowCount_) return;
    rowHeights_.setSize(index, std::max(height, 0));
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    updateScrollBars();
    InvalidateGrid();
}

// --- look -----------------------------------------------------------------------------------------

void StringGrid::SetColor(TColor color) {
    color_ = color;
    InvalidateGrid();
}

void StringGrid::SetFixedColor(TColor color) {
    fixedColor_ = color;
    InvalidateGrid();
}

void StringGrid::SetFont(const platform::Font& font) {
    font_ = font;
    InvalidateGrid();
}

void StringGrid::SetCtl3D(bool on) {
    ctl3D_ = on;
    InvalidateGrid();
}

void StringGrid::SetDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    InvalidateGrid();
}

void StringGrid::SetOptions(GridOptions options) {
    if (options == options_) return;
    options_ = options;
    // Turning goEditing off commits an open edit before the new options take effect.
    if (!options_.testFlag(goEditing) && EditorMode()) finishEditing(true);
    updateScrollBars();
    InvalidateGrid();
}

// --- geometry -------------------------------------------------------------------------------------

int StringGrid::vertLineWidth() const {
    // The gap is reserved when either the fixed or the scrollable lines are on; Paint fills it
    // with the background colour where that kind of line is off.
    return (options_ & (goVertLine | goFixedVertLine)) ? gridLineWidth_ : 0;
}

int StringGrid::horzLineWidth() const {
    return (options_ & (goHorzLine | goFixedHorzLine)) ? gridLineWidth_ : 0;
}

int StringGrid::fixedWidth() const {
    return static_cast<int>(colWidths_.span(0, fixedCols_, vertLineWidth()));
}

int StringGrid::fixedHeight() const {
    return static_cast<int>(rowHeights_.span(0, fixedRows_, horzLineWidth()));
}

namespace {

// The start of entry `index` in the view along one axis, -1 when it is not shown: fixed entries
// from the view's edge, the others after the fixed ones from the first scrolled one on.
int edgeInView(const GridAxis& axis, int index, int fixed, int first, int gap, int limit) {
    // Fixed entries are measured from the view's edge; an unfixed entry before the first scrolled
    // one is scrolled out, and one whose start is at or past limit is beyond the far edge.
    if (index < 0 || index >= axis.count()) return -1;
    if (index < fixed) return static_cast<int>(axis.span(0, index, gap));
    if (index < first) return -1;
    const std::int64_t edge = axis.span(0, fixed, gap) + axis.span(first, index, gap);
    return edge < limit ? static_cast<int>(edge) : -1;
}

// The entry under a view position along one axis, -1 when there is none.
int entryInView(const GridAxis& axis, int pos, int fixed, int first, int gap) {
    const std::int64_t fixedSpan = axis.span(0, fixed, gap);
    // Positions within the fixed band are looked up from entry 0; positions after it are looked up
    // from the first scrolled entry, offset by the fixed band's extent.
    if (pos < fixedSpan) return axis.indexAt(0, gap, pos);
    return axis.indexAt(first, gap, pos - fixedSpan);
}

// The shown entry along one axis whose far edge lies within kSizingSlack of `pos` (the first in
// the view's order), -1 when there is none.
int edgeNear(const GridAxis& axis, int pos, int fixed, int first, int gap, int limit) {
    // The step visits the fixed entries 0 to fixed-1 and then jumps to first; with no fixed
    // entries it starts at first. Example: fixed 1, first 5 visits 0, 5, 6, and so on, stopping at
    // the first entry not in view.
    for (int i = fixed > 0 ? 0 : first; i < axis.count(); i = i + 1 == fixed ? first : i + 1) {
        const int start = edgeInView(axis, i, fixed, first, gap, limit);
        if (start < 0) break;
        // Matches when pos is within kSizingSlack pixels of the entry's far edge, on either side.
        if (std::abs(pos - (start + axis.size(i))) <= kSizingSlack) return i;
    }
    return -1;
}

}  // namespace

int StringGrid::colX(int col) const {
    return edgeInView(colWidths_, col, fixedCols_, leftCol_, vertLineWidth(), viewport()->width());
}

int StringGrid::rowY(int row) const {
    return edgeInView(rowHeights_, row, fixedRows_, topRow_, horzLineWidth(), viewport()->height());
}

TRect StringGrid::CellRect(int ACol, int ARow) const {
    const int x = colX(ACol);
    const int y = rowY(ARow);
    // A cell not in view yields an empty rectangle, which callers test with IsEmpty.
    if (x < 0 || y < 0) return {};
    return {x, y, x + colWidths_.size(ACol), y + rowHeights_.size(ARow)};
}

bool StringGrid::MouseToCell(int x, int y, int& ACol, int& ARow) const {
    ACol = entryInView(colWidths_, x, fixedCols_, leftCol_, vertLineWidth());
    ARow = entryInView(rowHeights_, y, fixedRows_, topRow_, horzLineWidth());
    return ACol >= 0 && ARow >= 0;
}

// The top row (left column) at which the scrolled rows that fit in the view end with the last one.
int StringGrid::maxTopRow() const {
    // The run must fit in the height left below the fixed rows; the clamp keeps the result between
    // the first scrollable row and the last row.
    const int top = rowHeights_.firstOfRunEndingAt(fixedRows_, rowCount_ - 1, horzLineWidth(),
                                                   viewport()->height() - fixedHeight());
    return std::clamp(top, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
}

int StringGrid::maxLeftCol() const {
    const int left = colWidths_.firstOfRunEndingAt(fixedCols_, colCount_ - 1, vertLineWidth(),
                                                   viewport()->width() - fixedWidth());
    return std::clamp(left, fixedCols_, std::max(fixedCols_, colCount_ - 1));
}

int StringGrid::VisibleRowCount() const {
    // At least 1, so PageUp and PageDown always move by a row even when no whole row fits.
    return std::max(rowHeights_.countFitting(topRow_, horzLineWidth(), viewport()->height() - fixedHeight()),
                    1);
}

int StringGrid::VisibleColCount() const {
    return std::max(colWidths_.countFitting(leftCol_, vertLineWidth(), viewport()->width() - fixedWidth()),
                    1);
}

void StringGrid::updateScrollBars() {
    // Setting the range and value below makes Qt call scrollContentsBy; this flag makes that call
    // return early so it does not overwrite topRow_ and leftCol_.
    syncingScrollBars_ = true;
    const int maxTop = maxTopRow();
    const int maxLeft = maxLeftCol();
    topRow_ = std::clamp(topRow_, fixedRows_, maxTop);
    leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeft);
    // Scroll bar values count from the first scrollable row: with 1 fixed row and topRow_ 4, the
    // value is 3.
    verticalScrollBar()->setRange(0, maxTop - fixedRows_);
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    horizontalScrollBar()->setRange(0, maxLeft - fixedCols_);
    horizontalScrollBar()->setPageStep(VisibleColCount());
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    syncingScrollBars_ = false;
    // The scroll position may have changed, so an open editor is moved to the current cell's new
    // place.
    if (EditorMode()) placeEditor();
}

void StringGrid::scrollContentsBy(int, int) {
    if (syncingScrollBars_) return;
    // The pixel deltas are ignored; the position is rebuilt from the scroll bar values, which
    // count scrolled rows and columns.
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    if (EditorMode()) placeEditor();
    InvalidateGrid();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StringGrid::SetTopRow(int row) {
    // The value is clamped between the first scrollable row and maxTopRow, so the view never
    // scrolls past the point where the last row shows at the bottom.
    topRow_ = std::clamp(row, fixedRows_, maxTopRow());
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetLeftCol(int col) {
    leftCol_ = std::clamp(col, fixedCols_, maxLeftCol());
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::scrollIntoView(int col, int row) {
    // The top row (left column) moves only as far as it must for the cell to show at the far edge.
    const int top = row < topRow_ ? row
                                  : rowHeights_.firstOfRunEndingAt(topRow_, row, horzLineWidth(),
                                                                   viewport()->height() - fixedHeight());
    // Columns follow the same rule as rows: a column left of leftCol_ becomes the new left column.
    const int left = col < leftCol_ ? col
                                    : colWidths_.firstOfRunEndingAt(leftCol_, col, vertLineWidth(),
                                                                    viewport()->width() - fixedWidth());
    // Scroll bars and repaint are touched only when the position actually changes.
    if (top != topRow_ || left != leftCol_) {
        topRow_ = top;
        leftCol_ = left;
        updateScrollBars();
        InvalidateGrid();
    }
}

// --- current cell and selection -------------------------------------------------------------------

void StringGrid::clampCurrent() {
    // The lower bound is limited to the last index so the clamp range stays valid when all but one
    // entry are fixed.
    const int firstCol = std::min(fixedCols_, colCount_ - 1);
    const int firstRow = std::min(fixedRows_, rowCount_ - 1);
    col_ = std::clamp(col_, firstCol, colCount_ - 1);
    row_ = std::clamp(row_, firstRow, rowCount_ - 1);
    anchorCol_ = std::clamp(anchorCol_, firstCol, colCount_ - 1);
    anchorRow_ = std::clamp(anchorRow_, firstRow, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, firstRow, rowCount_ - 1);
    leftCol_ = std::clamp(leftCol_, firstCol, colCount_ - 1);
}

bool StringGrid::SelectCell(int ACol, int ARow) {
    // The cell is accepted unless OnSelectCell sets canSelect to false.
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

bool StringGrid::FocusCell(int col, int row, bool moveAnchor) {
    // Fixed and out-of-range cells are refused with false, before OnSelectCell is asked.
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return false;
    if (!SelectCell(col, row)) return false;
    moveCurrent(col, row, moveAnchor, true);
    return true;
}

void StringGrid::moveCurrent(int col, int row, bool moveAnchor, bool show) {
    // An open edit is committed while col_ and row_ still name the edited cell, so finishEditing
    // writes the text there.
    if (EditorMode() && (col != col_ || row != row_)) finishEditing(true);
    const bool changed = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    // Without goRangeSelect the anchor always follows, so the selection stays a single cell.
    if (moveAnchor || !options_.testFlag(goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    if (show) scrollIntoView(col, row);
    // The grid is repainted on every call, but the signal is emitted only when the current cell
    // moved.
    InvalidateGrid();
    if (changed) emit currentCellChanged(col, row);
}

void StringGrid::extendSelection(int col, int row) {
    // Targets are clamped into the scrollable area, so dragging over fixed cells or past the edge
    // still extends to the nearest valid cell.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (col == col_ && row == row_) return;
    if (!SelectCell(col, row)) return;
    // The anchor stays put, so the selection grows from it to the new current cell.
    moveCurrent(col, row, false, true);
}

void StringGrid::SetCol(int col) {
    if (col < fixedCols_ || col >= colCount_) throw ComponentError("Grid index out of range");
    // Out-of-range values throw, but a veto from OnSelectCell leaves the current cell unchanged
    // without an error.
    FocusCell(col, row_);
}

void StringGrid::SetRow(int row) {
    if (row < fixedRows_ || row >= rowCount_) throw ComponentError("Grid index out of range");
    FocusCell(col_, row);
}

TGridRect StringGrid::Selection() const {
    // Example with goRangeSelect: anchor (3, 5) and current (1, 2) give Left 1, Top 2, Right 3,
    // Bottom 5.
    TGridRect sel{col_, row_, col_, row_};
    if (options_.testFlag(goRangeSelect)) {
        sel = {std::min(anchorCol_, col_), std::min(anchorRow_, row_), std::max(anchorCol_, col_),
               std::max(anchorRow_, row_)};
    }
    if (options_.testFlag(goRowSelect)) {
        // Row selection always spans every scrollable column of the selected rows.
        sel.Left = fixedCols_;
        sel.Right = colCount_ - 1;
    }
    return sel;
}

bool StringGrid::Focused() const {
    // Counting the editor's focus keeps the current cell painted as focused while it is being
    // edited.
    return hasFocus() || (editor_ != nullptr && editor_->hasFocus());
}

// --- drawing --------------------------------------------------------------------------------------

void StringGrid::InvalidateCell(int ACol, int ARow) {
    const TRect r = CellRect(ACol, ARow);
    if (r.IsEmpty()) return;
    // The area is widened by the line widths because Paint draws each cell's lines to its right
    // and below it.
    viewport()->update(r.toQRect().adjusted(0, 0, vertLineWidth(), horzLineWidth()));
}

void StringGrid::InvalidateGrid() {
    viewport()->update();
}

void StringGrid::paintEvent(QPaintEvent*) {
    const QSize size = viewport()->size();
    // The buffer is reallocated only when the viewport's size changes.
    if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_RGB32);
    try {
        renderTo(buffer_);
    } catch (...) {
        // A failing drawing hook must not unwind through Qt's painting: what was drawn is shown and
        // the error box comes from the event loop.
        Application* app = Application::instance();
        // With no Application instance the exception propagates.
        if (app == nullptr) throw;
        app->handleException(std::current_exception(), true);
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, buffer_);
}

void StringGrid::renderTo(QImage& target) {
    // The scope object ends the canvas whether Paint returns or throws, before paintEvent draws
    // the buffer.
    struct CanvasScope {
        platform::Canvas& canvas;
        ~CanvasScope() { canvas.end(); }
    } scope{canvas_};
    canvas_.begin(&target, palette());
    canvas_.font = font_;
    Paint();
}

void StringGrid::Paint() {
    const QImage* target = canvas_.image();
    if (target == nullptr) return;
    canvas_.brush.SetColor(color_);
    canvas_.brush.SetStyle(BrushStyle::bsSolid);
    // The whole target is filled first, so space past the last row or column shows the grid
    // colour.
    canvas_.FillRect(TRect::fromQRect(target->rect()));

    const TGridRect sel = Selection();
    const bool focused = Focused();
    const int width = target->width();
    const int height = target->height();
    const int vgap = vertLineWidth();
    const int hgap = horzLineWidth();

    // Visits the fixed entries and then jumps to the first scrolled one, as edgeNear does; loops
    // stop once the next cell would start past the target's edge.
    auto nextIndex = [](int i, int fixed, int first) { return i + 1 == fixed ? first : i + 1; };
    int y = 0;
    for (int r = fixedRows_ > 0 ? 0 : topRow_; r < rowCount_ && y < height;
         r = nextIndex(r, fixedRows_, topRow_)) {
        const int rowHeight = rowHeights_.size(r);
        int x = 0;
        for (int c = fixedCols_ > 0 ? 0 : leftCol_; c < colCount_ && x < width;
             c = nextIndex(c, fixedCols_, leftCol_)) {
            const int colWidth = colWidths_.size(c);
            const TRect rect{x, y, x + colWidth, y + rowHeight};
            const bool fixed = c < fixedCols_ || r < fixedRows_;
            GridDrawState state;
            if (fixed) state |= gdFixed;
            if (!fixed && sel.Contains(c, r)) state |= gdSelected;
            if (focused && c == col_ && r == row_) state |= gdFocused;
            // The focused cell is not drawn while the editor is open, since the editor covers it.
            if (!(state.testFlag(gdFocused) && EditorMode())) {
                canvas_.font = font_;
                if (defaultDrawing_) drawDefaultCell(rect, state);
                DrawCell(c, r, rect, state);
            }
            // The lines to the right of and below the cell.
            const bool lineOn = options_.testFlag(fixed ? goFixedVertLine : goVertLine);
            const bool horzOn = options_.testFlag(fixed ? goFixedHorzLine : goHorzLine);
            // Fixed cells get black lines and scrollable cells silver; a line that is switched off
            // is filled with the background colour so its gap still shows.
            const TColor lineColor = fixed ? clBlack : clSilver;
            if (vgap > 0) {
                canvas_.brush.SetColor(lineOn ? lineColor : color_);
                canvas_.brush.SetStyle(BrushStyle::bsSolid);
                // The vertical strip extends down by the horizontal gap to cover the corner where
                // the two lines meet.
                canvas_.FillRect({rect.Right, rect.Top, rect.Right + vgap, rect.Bottom + hgap});
            }
            if (hgap > 0) {
                canvas_.brush.SetColor(horzOn ? lineColor : color_);
                canvas_.brush.SetStyle(BrushStyle::bsSolid);
                canvas_.FillRect({rect.Left, rect.Bottom, rect.Right, rect.Bottom + hgap});
            }
            x += colWidth + vgap;
        }
        y += rowHeight + hgap;
    }

    // The focus rectangle is drawn only with default drawing, while focused, outside design mode
    // and not while editing.
    if (defaultDrawing_ && focused && !designing_ && !EditorMode()) {
        if (options_.testFlag(goRowSelect)) {
            DrawFocusRectAround(sel);
        } else {
            DrawFocusRectAround({col_, row_, col_, row_});
        }
    }
}

void StringGrid::drawDefaultCell(const TRect& rect, GridDrawState state) {
    canvas_.brush.SetStyle(BrushStyle::bsSolid);
    // A selected cell is highlighted unless it is also focused; the focused cell is highlighted
    // only with goDrawFocusSelected or goRowSelect, otherwise it keeps the normal colour and shows
    // the focus rectangle.
    if (state.testFlag(gdFixed)) {
        canvas_.brush.SetColor(fixedColor_);
    } else if (state.testFlag(gdSelected) &&
               (!state.testFlag(gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)))) {
        canvas_.brush.SetColor(clHighlight);
        canvas_.font.Color = clHighlightText;
    } else {
        canvas_.brush.SetColor(color_);
    }
    canvas_.FillRect(rect);
    // The 3D bevel draws light top and left edges and dark bottom and right edges inside the fixed
    // cell.
    if (state.testFlag(gdFixed) && ctl3D_) {
        canvas_.pen = Pen{};
        canvas_.pen.Color = clBtnHighlight;
        canvas_.MoveTo(rect.Right - 1, rect.Top);
        canvas_.LineTo(rect.Left, rect.Top);
        canvas_.LineTo(rect.Left, rect.Bottom);
        canvas_.pen.Color = clBtnShadow;
        canvas_.MoveTo(rect.Left, rect.Bottom - 1);
        canvas_.LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas_.LineTo(rect.Right - 1, rect.Top - 1);
    }
}

void StringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, GridDrawState AState) {
    // Text is inset by 2 pixels; OnDrawCell is called after it and can paint over the default
    // result.
    if (defaultDrawing_) canvas_.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void StringGrid::DrawFocusRectAround(const TGridRect& cells) {
    // Drawing starts from the first cell of the range that is not scrolled out; when that cell is
    // not in view nothing is drawn.
    const TRect first = CellRect(std::max(cells.Left, leftCol_), std::max(cells.Top, topRow_));
    if (first.IsEmpty()) return;
    TRect r = first;
    // The rectangle grows right, then down, until a cell falls outside the view.
    for (int c = std::max(cells.Left, leftCol_); c <= cells.Right; ++c) {
        const TRect cr = CellRect(c, std::max(cells.Top, topRow_));
        if (cr.IsEmpty()) break;
        r.Right = cr.Right;
    }
    for (int row = std::max(cells.Top, topRow_); row <= cells.Bottom; ++row) {
        const TRect cr = CellRect(std::max(cells.Left, leftCol_), row);
        if (cr.IsEmpty()) break;
        r.Bottom = cr.Bottom;
    }
    // Every second pixel along the border has the low 24 bits of its colour value flipped, giving
    // a dotted line that contrasts with any cell colour.
    for (int x = r.Left; x < r.Right; x += 2) {
        canvas_.SetPixel(x, r.Top, canvas_.Pixel(x, r.Top) ^ 0xFFFFFF);
        canvas_.SetPixel(x, r.Bottom - 1, canvas_.Pixel(x, r.Bottom - 1) ^ 0xFFFFFF);
    }
    // The side edges start two pixels down and stop before the bottom row, skipping the corner
    // pixels already flipped by the loop above.
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        canvas_.SetPixel(r.Left, y, canvas_.Pixel(r.Left, y) ^ 0xFFFFFF);
        canvas_.SetPixel(r.Right - 1, y, canvas_.Pixel(r.Right - 1, y) ^ 0xFFFFFF);
    }
}

// --- loading ----------------------------------------------------------------------------------------

void StringGrid::BeginLoad() {
    // Loads can nest; only the matching outermost EndLoad calls Loaded.
    ++loadDepth_;
}

void StringGrid::EndLoad() {
    // An EndLoad without a matching BeginLoad is ignored.
    if (loadDepth_ == 0) return;
    if (--loadDepth_ == 0) Loaded();
}

void StringGrid::Loaded() {
    updateScrollBars();
    InvalidateGrid();
}

// Called from focusInEvent; it does nothing here.
void StringGrid::DoEnter() {}

// --- editing ----------------------------------------------------------------------------------------

InplaceEdit* StringGrid::CreateEditor() {
    auto* editor = new InplaceEdit(this);
    editor->setFont(font_.Face);
    return editor;
}

void StringGrid::placeEditor() {
    if (editor_ == nullptr) return;
    const TRect r = CellRect(col_, row_);
    // When the current cell is scrolled out of view the editor is hidden.
    if (r.IsEmpty()) {
        editor_->hide();
        return;
    }
    // The editor takes the cell's own rectangle, without the grid lines.
    editor_->setGeometry(r.toQRect());
}

void StringGrid::SetEditorMode(bool on) {
    if (!on) {
        if (EditorMode()) finishEditing(true);
        return;
    }
    // Does nothing without goEditing or when an edit is already open.
    if (!options_.testFlag(goEditing) || EditorMode()) return;
    if (editor_ == nullptr) editor_ = CreateEditor();
    editor_->setText(toQString(Cells(col_, row_)));
    // The cell is scrolled into view before placing, because placeEditor hides the editor when
    // CellRect is empty.
    scrollIntoView(col_, row_);
    placeEditor();
    editor_->show();
    editor_->setFocus();
    // All text is selected after focusing, so typing replaces it; keyPressEvent relies on this
    // when it starts an edit from a printable key.
    editor_->selectAll();
    InvalidateCell(col_, row_);
}

void StringGrid::finishEditing(bool accept) {
    // With no editor, or a hidden one, there is no open edit and nothing happens.
    if (editor_ == nullptr || editor_->isHidden()) return;
    const std::string text = fromQStringBestFit(editor_->text());
    // Focus returns to the grid only if the editor had it, so an edit closed by focus moving
    // elsewhere does not pull focus back.
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) setFocus();
    // The cell is written and OnSetEditText called only for an accepted and changed text.
    if (accept && text != Cells(col_, row_)) {
        SetCells(col_, row_, text);
        if (OnSetEditText) OnSetEditText(this, col_, row_, text);
    }
    InvalidateGrid();
}

// --- focus, keys, mouse -----------------------------------------------------------------------------

void StringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focused cell's look depends on Focused, so both focus changes repaint the whole grid.
    DoEnter();
    InvalidateGrid();
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateGrid();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool rowSelect = options_.testFlag(goRowSelect);
    int col = col_;
    int row = row_;
    switch (event->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= VisibleRowCount();
            break;
        case Qt::Key_PageDown:
            row += VisibleRowCount();
            break;
        case Qt::Key_Left:
            // With row selection, Left and Right scroll the view by one column instead of moving
            // the current cell.
            if (rowSelect) {
                SetLeftCol(leftCol_ - 1);
                return;
            }
            --col;
            break;
        case Qt::Key_Right:
            if (rowSelect) {
                SetLeftCol(leftCol_ + 1);
                return;
            }
            ++col;
            break;
        case Qt::Key_Home:
            // Home goes to the first scrollable column of the row; with Ctrl, or in row selection,
            // it goes to the first scrollable row as well. End mirrors this.
            if (ctrl || rowSelect) row = fixedRows_;
            if (!rowSelect) col = fixedCols_;
            break;
        case Qt::Key_End:
            if (ctrl || rowSelect) row = rowCount_ - 1;
            if (!rowSelect) col = colCount_ - 1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Without goTabs, Tab is passed on so it moves focus between widgets as usual.
            if (!options_.testFlag(goTabs)) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            if (event->key() == Qt::Key_Backtab || shift) {
                // Tab wraps across rows: with 5 columns, 1 fixed, Tab at column 4 gives column 5,
                // which wraps to column 1 of the next row. Backtab wraps to the last column of the
                // previous row.
                if (--col < fixedCols_) {
                    col = colCount_ - 1;
                    --row;
                }
            } else if (++col >= colCount_) {
                col = fixedCols_;
                ++row;
            }
            // Tabbing past the first or last scrollable row leaves the current cell where it is.
            if (row < fixedRows_ || row >= rowCount_) return;
            FocusCell(col, row);
            return;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (options_.testFlag(goEditing)) {
                SetEditorMode(true);
                return;
            }
            QAbstractScrollArea::keyPressEvent(event);
            return;
        default:
            if (options_.testFlag(goEditing) && !event->text().isEmpty() && event->text().at(0).isPrint() &&
                !ctrl) {
                // A printable key without Ctrl opens the editor and replaces its text with the
                // typed character.
                SetEditorMode(true);
                if (editor_ != nullptr) editor_->setText(event->text());
                return;
            }
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Moves past the edges are clamped, so Up on the first scrollable row stays there.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (shift && options_.testFlag(goRangeSelect)) {
        extendSelection(col, row);
    } else {
        FocusCell(col, row);
    }
}

int StringGrid::sizingEdgeAt(QPoint pos, bool& isColumn) const {
    // Column borders are found only in the fixed-row band at the top and row borders only in the
    // fixed-column band at the left; columns are tried first.
    if (options_.testFlag(goColSizing) && pos.y() < fixedHeight()) {
        const int c =
            edgeNear(colWidths_, pos.x(), fixedCols_, leftCol_, vertLineWidth(), viewport()->width());
        if (c >= 0) {
            isColumn = true;
            return c;
        }
    }
    if (options_.testFlag(goRowSizing) && pos.x() < fixedWidth()) {
        const int r =
            edgeNear(rowHeights_, pos.y(), fixedRows_, topRow_, horzLineWidth(), viewport()->height());
        if (r >= 0) {
            isColumn = false;
            return r;
        }
    }
    return -1;
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // While editing, focus is left with the editor.
    if (!hasFocus() && !EditorMode()) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    bool isColumn = false;
    const int edge = sizingEdgeAt(pos, isColumn);
    if (edge >= 0) {
        // Sizing records the pointer position and the entry's size at the start; mouseMoveEvent
        // applies the difference from them.
        sizingIndex_ = edge;
        sizingColumn_ = isColumn;
        sizingStart_ = isColumn ? pos.x() : pos.y();
        sizingOrigin_ = isColumn ? ColWidths(edge) : RowHeights(edge);
        return;
    }
    int col = -1;
    int row = -1;
    // Clicks outside the cells or on fixed cells do nothing more, and OnClick is not called.
    if (!MouseToCell(pos.x(), pos.y(), col, row) || col < fixedCols_ || row < fixedRows_) return;
    const bool wasCurrent = col == col_ && row == row_;
    if (event->modifiers().testFlag(Qt::ShiftModifier) && options_.testFlag(goRangeSelect)) {
        extendSelection(col, row);
    } else if (FocusCell(col, row)) {
        selecting_ = options_.testFlag(goRangeSelect);
        // A second click on the current cell opens the editor when goEditing is set.
        if (wasCurrent && options_.testFlag(goEditing)) SetEditorMode(true);
    }
    // OnClick is called even when OnSelectCell refused the cell.
    if (OnClick) OnClick(this);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizingIndex_ >= 0) {
        // Example: a column 64 wide grabbed at x 100 and dragged to x 90 becomes 54; dragged to x
        // 20 it would be -16, which is raised to 0.
        const int delta = (sizingColumn_ ? pos.x() : pos.y()) - sizingStart_;
        if (sizingColumn_) {
            SetColWidths(sizingIndex_, std::max(0, sizingOrigin_ + delta));
        } else {
            SetRowHeights(sizingIndex_, std::max(0, sizingOrigin_ + delta));
        }
        return;
    }
    // A drag that began on a cell with goRangeSelect extends the selection over the cell under the
    // pointer.
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton)) {
        int col = -1;
        int row = -1;
        if (MouseToCell(pos.x(), pos.y(), col, row)) extendSelection(col, row);
        return;
    }
    bool isColumn = false;
    // With no button held, the cursor shows whether a press here would start sizing.
    if (sizingEdgeAt(pos, isColumn) >= 0) {
        viewport()->setCursor(isColumn ? Qt::SplitHCursor : Qt::SplitVCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Any button release ends both sizing and drag selection.
    sizingIndex_ = -1;
    selecting_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class is not called, so the second click of a double click does not go through
    // mousePressEvent again.
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

}  // namespace sorvane::platform
