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

const std::string kEmpty;
constexpr int kSizingSlack = 2;  // pixels either side of a border that start sizing

}  // namespace

// --- in-place editor ------------------------------------------------------------------------------

void applyImeMode(QWidget* widget, TImeMode mode) {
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

InplaceEdit::InplaceEdit(StringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
    setFrame(false);
    hide();
}

void InplaceEdit::applyImeMode(TImeMode mode) {
    platform::applyImeMode(this, mode);
}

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
    if (!isHidden()) grid_->finishEditing(true);
}

// --- grid -----------------------------------------------------------------------------------------

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    font_.Face = QApplication::font();
    font_.Color = clWindowText;
    cells_.resize(static_cast<std::size_t>(colCount_ * rowCount_));
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

StringGrid::~StringGrid() = default;

// --- size and cells -----------------------------------------------------------------------------

void StringGrid::resizeCells(int cols, int rows) {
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
    colWidths_.resize(static_cast<std::size_t>(cols), defaultColWidth_);
    rowHeights_.resize(static_cast<std::size_t>(rows), defaultRowHeight_);
    colCount_ = cols;
    rowCount_ = rows;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetColCount(int count) {
    count = std::max(count, 1);
    if (count == colCount_) return;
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
    if (cell == text) return;
    cell = text;
    InvalidateCell(ACol, ARow);
}

void StringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
    updateScrollBars();
    InvalidateGrid();
}

int StringGrid::ColWidths(int index) const {
    if (index < 0 || index >= colCount_) return defaultColWidth_;
    return colWidths_[static_cast<std::size_t>(index)];
}

void StringGrid::SetColWidths(int index, int width) {
    if (index < 0 || index >= colCount_) return;
    colWidths_[static_cast<std::size_t>(index)] = std::max(width, 0);
    updateScrollBars();
    InvalidateGrid();
}

int StringGrid::RowHeights(int index) const {
    if (index < 0 || index >= rowCount_) return defaultRowHeight_;
    return rowHeights_[static_cast<std::size_t>(index)];
}

void StringGrid::SetRowHeights(int index, int height) {
    if (index < 0 || index >= rowCount_) return;
    rowHeights_[static_cast<std::size_t>(index)] = std::max(height, 0);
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
    if (!options_.testFlag(goEditing) && EditorMode()) finishEditing(true);
    updateScrollBars();
    InvalidateGrid();
}

// --- geometry -------------------------------------------------------------------------------------

int StringGrid::vertLineWidth() const {
    return (options_ & (goVertLine | goFixedVertLine)) ? gridLineWidth_ : 0;
}

int StringGrid::horzLineWidth() const {
    return (options_ & (goHorzLine | goFixedHorzLine)) ? gridLineWidth_ : 0;
}

int StringGrid::fixedWidth() const {
    int width = 0;
    for (int c = 0; c < fixedCols_; ++c)
        width += colWidths_[static_cast<std::size_t>(c)] + vertLineWidth();
    return width;
}

int StringGrid::fixedHeight() const {
    int height = 0;
    for (int r = 0; r < fixedRows_; ++r) {
        height += rowHeights_[static_cast<std::size_t>(r)] + horzLineWidth();
    }
    return height;
}

int StringGrid::colX(int col) const {
    if (col < 0 || col >= colCount_) return -1;
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            x += colWidths_[static_cast<std::size_t>(c)] + vertLineWidth();
        return x;
    }
    if (col < leftCol_) return -1;
    x = fixedWidth();
    const int limit = viewport()->width();
    for (int c = leftCol_; c < col; ++c) {
        x += colWidths_[static_cast<std::size_t>(c)] + vertLineWidth();
        if (x >= limit) return -1;
    }
    return x < limit ? x : -1;
}

int StringGrid::rowY(int row) const {
    if (row < 0 || row >= rowCount_) return -1;
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            y += rowHeights_[static_cast<std::size_t>(r)] + horzLineWidth();
        return y;
    }
    if (row < topRow_) return -1;
    y = fixedHeight();
    const int limit = viewport()->height();
    for (int r = topRow_; r < row; ++r) {
        y += rowHeights_[static_cast<std::size_t>(r)] + horzLineWidth();
        if (y >= limit) return -1;
    }
    return y < limit ? y : -1;
}

TRect StringGrid::CellRect(int ACol, int ARow) const {
    const int x = colX(ACol);
    const int y = rowY(ARow);
    if (x < 0 || y < 0) return {};
    return {x, y, x + colWidths_[static_cast<std::size_t>(ACol)],
            y + rowHeights_[static_cast<std::size_t>(ARow)]};
}

bool StringGrid::MouseToCell(int x, int y, int& ACol, int& ARow) const {
    auto find = [](int pos, int count, int fixed, int first, const std::vector<int>& sizes, int gap) {
        int edge = 0;
        for (int i = 0; i < count; ++i) {
            if (i == fixed) {
                i = first;
                if (i >= count) break;
            }
            const int size = sizes[static_cast<std::size_t>(i)];
            if (pos >= edge && pos < edge + size + gap) return i;
            edge += size + gap;
        }
        return -1;
    };
    ACol = find(x, colCount_, fixedCols_, leftCol_, colWidths_, vertLineWidth());
    ARow = find(y, rowCount_, fixedRows_, topRow_, rowHeights_, horzLineWidth());
    return ACol >= 0 && ARow >= 0;
}

int StringGrid::maxTopRow() const {
    const int avail = viewport()->height() - fixedHeight();
    int used = 0;
    int top = rowCount_;
    while (top > fixedRows_) {
        const int need = rowHeights_[static_cast<std::size_t>(top - 1)] + horzLineWidth();
        if (used + need > avail && top < rowCount_) break;
        used += need;
        --top;
    }
    return std::clamp(top, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
}

int StringGrid::maxLeftCol() const {
    const int avail = viewport()->width() - fixedWidth();
    int used = 0;
    int left = colCount_;
    while (left > fixedCols_) {
        const int need = colWidths_[static_cast<std::size_t>(left - 1)] + vertLineWidth();
        if (used + need > avail && left < colCount_) break;
        used += need;
        --left;
    }
    return std::clamp(left, fixedCols_, std::max(fixedCols_, colCount_ - 1));
}

int StringGrid::VisibleRowCount() const {
    const int avail = viewport()->height() - fixedHeight();
    int used = 0;
    int count = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        used += rowHeights_[static_cast<std::size_t>(r)] + horzLineWidth();
        if (used > avail) break;
        ++count;
    }
    return std::max(count, 1);
}

int StringGrid::VisibleColCount() const {
    const int avail = viewport()->width() - fixedWidth();
    int used = 0;
    int count = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        used += colWidths_[static_cast<std::size_t>(c)] + vertLineWidth();
        if (used > avail) break;
        ++count;
    }
    return std::max(count, 1);
}

void StringGrid::updateScrollBars() {
    syncingScrollBars_ = true;
    const int maxTop = maxTopRow();
    const int maxLeft = maxLeftCol();
    topRow_ = std::clamp(topRow_, fixedRows_, maxTop);
    leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeft);
    verticalScrollBar()->setRange(0, maxTop - fixedRows_);
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    horizontalScrollBar()->setRange(0, maxLeft - fixedCols_);
    horizontalScrollBar()->setPageStep(VisibleColCount());
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    syncingScrollBars_ = false;
    if (EditorMode()) placeEditor();
}

void StringGrid::scrollContentsBy(int, int) {
    if (syncingScrollBars_) return;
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
    const int availH = viewport()->height() - fixedHeight();
    const int availW = viewport()->width() - fixedWidth();
    auto span = [](const std::vector<int>& sizes, int from, int to, int gap) {
        int total = 0;
        for (int i = from; i <= to; ++i)
            total += sizes[static_cast<std::size_t>(i)] + gap;
        return total;
    };
    int top = topRow_;
    if (row < top) {
        top = row;
    } else {
        while (top < row && span(rowHeights_, top, row, horzLineWidth()) > availH)
            ++top;
    }
    int left = leftCol_;
    if (col < left) {
        left = col;
    } else {
        while (left < col && span(colWidths_, left, col, vertLineWidth()) > availW)
            ++left;
    }
    if (top != topRow_ || left != leftCol_) {
        topRow_ = top;
        leftCol_ = left;
        updateScrollBars();
        InvalidateGrid();
    }
}

// --- current cell and selection -------------------------------------------------------------------

void StringGrid::clampCurrent() {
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
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

bool StringGrid::FocusCell(int col, int row, bool moveAnchor) {
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return false;
    if (!SelectCell(col, row)) return false;
    moveCurrent(col, row, moveAnchor, true);
    return true;
}

void StringGrid::moveCurrent(int col, int row, bool moveAnchor, bool show) {
    if (EditorMode() && (col != col_ || row != row_)) finishEditing(true);
    const bool changed = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    if (moveAnchor || !options_.testFlag(goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    if (show) scrollIntoView(col, row);
    InvalidateGrid();
    if (changed) emit currentCellChanged(col, row);
}

void StringGrid::extendSelection(int col, int row) {
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (col == col_ && row == row_) return;
    if (!SelectCell(col, row)) return;
    moveCurrent(col, row, false, true);
}

void StringGrid::SetCol(int col) {
    if (col < fixedCols_ || col >= colCount_) throw ComponentError("Grid index out of range");
    FocusCell(col, row_);
}

void StringGrid::SetRow(int row) {
    if (row < fixedRows_ || row >= rowCount_) throw ComponentError("Grid index out of range");
    FocusCell(col_, row);
}

TGridRect StringGrid::Selection() const {
    TGridRect sel{col_, row_, col_, row_};
    if (options_.testFlag(goRangeSelect)) {
        sel = {std::min(anchorCol_, col_), std::min(anchorRow_, row_), std::max(anchorCol_, col_),
               std::max(anchorRow_, row_)};
    }
    if (options_.testFlag(goRowSelect)) {
        sel.Left = fixedCols_;
        sel.Right = colCount_ - 1;
    }
    return sel;
}

bool StringGrid::Focused() const {
    return hasFocus() || (editor_ != nullptr && editor_->hasFocus());
}

// --- drawing --------------------------------------------------------------------------------------

void StringGrid::InvalidateCell(int ACol, int ARow) {
    const TRect r = CellRect(ACol, ARow);
    if (r.IsEmpty()) return;
    viewport()->update(r.toQRect().adjusted(0, 0, vertLineWidth(), horzLineWidth()));
}

void StringGrid::InvalidateGrid() {
    viewport()->update();
}

void StringGrid::paintEvent(QPaintEvent*) {
    const QSize size = viewport()->size();
    if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_RGB32);
    try {
        renderTo(buffer_);
    } catch (...) {
        // A failing drawing hook must not unwind through Qt's painting: what was drawn is shown and
        // the error box comes from the event loop.
        Application* app = Application::instance();
        if (app == nullptr) throw;
        app->handleException(std::current_exception(), true);
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, buffer_);
}

void StringGrid::renderTo(QImage& target) {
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
    canvas_.FillRect(TRect::fromQRect(target->rect()));

    const TGridRect sel = Selection();
    const bool focused = Focused();
    const int width = target->width();
    const int height = target->height();
    const int vgap = vertLineWidth();
    const int hgap = horzLineWidth();

    auto nextIndex = [](int i, int fixed, int first) { return i + 1 == fixed ? first : i + 1; };
    int y = 0;
    for (int r = fixedRows_ > 0 ? 0 : topRow_; r < rowCount_ && y < height;
         r = nextIndex(r, fixedRows_, topRow_)) {
        const int rowHeight = rowHeights_[static_cast<std::size_t>(r)];
        int x = 0;
        for (int c = fixedCols_ > 0 ? 0 : leftCol_; c < colCount_ && x < width;
             c = nextIndex(c, fixedCols_, leftCol_)) {
            const int colWidth = colWidths_[static_cast<std::size_t>(c)];
            const TRect rect{x, y, x + colWidth, y + rowHeight};
            const bool fixed = c < fixedCols_ || r < fixedRows_;
            GridDrawState state;
            if (fixed) state |= gdFixed;
            if (!fixed && sel.Contains(c, r)) state |= gdSelected;
            if (focused && c == col_ && r == row_) state |= gdFocused;
            if (!(state.testFlag(gdFocused) && EditorMode())) {
                canvas_.font = font_;
                if (defaultDrawing_) drawDefaultCell(rect, state);
                DrawCell(c, r, rect, state);
            }
            // The lines to the right of and below the cell.
            const bool lineOn = options_.testFlag(fixed ? goFixedVertLine : goVertLine);
            const bool horzOn = options_.testFlag(fixed ? goFixedHorzLine : goHorzLine);
            const TColor lineColor = fixed ? clBlack : clSilver;
            if (vgap > 0) {
                canvas_.brush.SetColor(lineOn ? lineColor : color_);
                canvas_.brush.SetStyle(BrushStyle::bsSolid);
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
    if (defaultDrawing_) canvas_.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void StringGrid::DrawFocusRectAround(const TGridRect& cells) {
    const TRect first = CellRect(std::max(cells.Left, leftCol_), std::max(cells.Top, topRow_));
    if (first.IsEmpty()) return;
    TRect r = first;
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
    for (int x = r.Left; x < r.Right; x += 2) {
        canvas_.SetPixel(x, r.Top, canvas_.Pixel(x, r.Top) ^ 0xFFFFFF);
        canvas_.SetPixel(x, r.Bottom - 1, canvas_.Pixel(x, r.Bottom - 1) ^ 0xFFFFFF);
    }
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        canvas_.SetPixel(r.Left, y, canvas_.Pixel(r.Left, y) ^ 0xFFFFFF);
        canvas_.SetPixel(r.Right - 1, y, canvas_.Pixel(r.Right - 1, y) ^ 0xFFFFFF);
    }
}

// --- loading ----------------------------------------------------------------------------------------

void StringGrid::BeginLoad() {
    ++loadDepth_;
}

void StringGrid::EndLoad() {
    if (loadDepth_ == 0) return;
    if (--loadDepth_ == 0) Loaded();
}

void StringGrid::Loaded() {
    updateScrollBars();
    InvalidateGrid();
}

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
    if (r.IsEmpty()) {
        editor_->hide();
        return;
    }
    editor_->setGeometry(r.toQRect());
}

void StringGrid::SetEditorMode(bool on) {
    if (!on) {
        if (EditorMode()) finishEditing(true);
        return;
    }
    if (!options_.testFlag(goEditing) || EditorMode()) return;
    if (editor_ == nullptr) editor_ = CreateEditor();
    editor_->setText(toQString(Cells(col_, row_)));
    scrollIntoView(col_, row_);
    placeEditor();
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
    InvalidateCell(col_, row_);
}

void StringGrid::finishEditing(bool accept) {
    if (editor_ == nullptr || editor_->isHidden()) return;
    const std::string text = fromQStringBestFit(editor_->text());
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) setFocus();
    if (accept && text != Cells(col_, row_)) {
        SetCells(col_, row_, text);
        if (OnSetEditText) OnSetEditText(this, col_, row_, text);
    }
    InvalidateGrid();
}

// --- focus, keys, mouse -----------------------------------------------------------------------------

void StringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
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
            if (ctrl || rowSelect) row = fixedRows_;
            if (!rowSelect) col = fixedCols_;
            break;
        case Qt::Key_End:
            if (ctrl || rowSelect) row = rowCount_ - 1;
            if (!rowSelect) col = colCount_ - 1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!options_.testFlag(goTabs)) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            if (event->key() == Qt::Key_Backtab || shift) {
                if (--col < fixedCols_) {
                    col = colCount_ - 1;
                    --row;
                }
            } else if (++col >= colCount_) {
                col = fixedCols_;
                ++row;
            }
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
                SetEditorMode(true);
                if (editor_ != nullptr) editor_->setText(event->text());
                return;
            }
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (shift && options_.testFlag(goRangeSelect)) {
        extendSelection(col, row);
    } else {
        FocusCell(col, row);
    }
}

int StringGrid::sizingEdgeAt(QPoint pos, bool& isColumn) const {
    if (options_.testFlag(goColSizing) && pos.y() < fixedHeight()) {
        for (int c = 0; c < colCount_; ++c) {
            const int x = colX(c);
            if (x < 0) continue;
            const int edge = x + colWidths_[static_cast<std::size_t>(c)];
            if (std::abs(pos.x() - edge) <= kSizingSlack) {
                isColumn = true;
                return c;
            }
        }
    }
    if (options_.testFlag(goRowSizing) && pos.x() < fixedWidth()) {
        for (int r = 0; r < rowCount_; ++r) {
            const int y = rowY(r);
            if (y < 0) {
                if (r >= topRow_) break;
                continue;
            }
            const int edge = y + rowHeights_[static_cast<std::size_t>(r)];
            if (std::abs(pos.y() - edge) <= kSizingSlack) {
                isColumn = false;
                return r;
            }
        }
    }
    return -1;
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (!hasFocus() && !EditorMode()) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    bool isColumn = false;
    const int edge = sizingEdgeAt(pos, isColumn);
    if (edge >= 0) {
        sizingIndex_ = edge;
        sizingColumn_ = isColumn;
        sizingStart_ = isColumn ? pos.x() : pos.y();
        sizingOrigin_ = isColumn ? ColWidths(edge) : RowHeights(edge);
        return;
    }
    int col = -1;
    int row = -1;
    if (!MouseToCell(pos.x(), pos.y(), col, row) || col < fixedCols_ || row < fixedRows_) return;
    const bool wasCurrent = col == col_ && row == row_;
    if (event->modifiers().testFlag(Qt::ShiftModifier) && options_.testFlag(goRangeSelect)) {
        extendSelection(col, row);
    } else if (FocusCell(col, row)) {
        selecting_ = options_.testFlag(goRangeSelect);
        if (wasCurrent && options_.testFlag(goEditing)) SetEditorMode(true);
    }
    if (OnClick) OnClick(this);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizingIndex_ >= 0) {
        const int delta = (sizingColumn_ ? pos.x() : pos.y()) - sizingStart_;
        if (sizingColumn_) {
            SetColWidths(sizingIndex_, std::max(0, sizingOrigin_ + delta));
        } else {
            SetRowHeights(sizingIndex_, std::max(0, sizingOrigin_ + delta));
        }
        return;
    }
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton)) {
        int col = -1;
        int row = -1;
        if (MouseToCell(pos.x(), pos.y(), col, row)) extendSelection(col, row);
        return;
    }
    bool isColumn = false;
    if (sizingEdgeAt(pos, isColumn) >= 0) {
        viewport()->setCursor(isColumn ? Qt::SplitHCursor : Qt::SplitVCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    sizingIndex_ = -1;
    selecting_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

}  // namespace sorvane::platform
