#pragma once
// The string grid of the class library: a scroll area that draws its cells itself into an image
// buffer through a Canvas. Cells hold code page 932 text; fixed columns and rows stay in place while
// the others scroll by whole cells; the current cell moves only when SelectCell agrees; the options
// may be switched while the grid runs; an in-place editor edits the current cell.
//
// Layout: each column is its width plus, when the options draw vertical lines, GridLineWidth
// pixels of line to its right; rows likewise with horizontal lines below them.
// The widths and heights are kept with running sums (grid_axis.h): placing a cell, finding
// the cell under a point and scrolling a row into view take the same time at the end of a
// million rows as at the top.

#include <QAbstractScrollArea>
#include <QImage>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/colors.h"
#include "platform/gridbase/canvas.h"
#include "platform/gridbase/grid_axis.h"
#include "platform/gridbase/grid_types.h"

namespace sorvane::platform {

class StringGrid;

// The in-place editor: a line edit over the current cell.
class InplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit InplaceEdit(StringGrid* grid);

    StringGrid* grid() const noexcept { return grid_; }
    // The input method of the editor's window; imDontCare leaves it as it is.
    void applyImeMode(TImeMode mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    StringGrid* grid_ = nullptr;
};

// Turns the input method of `widget` on or off as `mode` asks.
void applyImeMode(QWidget* widget, TImeMode mode);

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TSelectCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)>;
    using TDrawCellEvent =
        std::function<void(QObject* Sender, int ACol, int ARow, const TRect& Rect, GridDrawState State)>;

    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // --- size and cells ----------------------------------------------------------------------
    int ColCount() const noexcept { return colCount_; }
    void SetColCount(int count);
    int RowCount() const noexcept { return rowCount_; }
    void SetRowCount(int count);
    int FixedCols() const noexcept { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const noexcept { return fixedRows_; }
    void SetFixedRows(int count);

    // Code page 932 text; reading outside the grid gives "", writing outside it is ignored.
    const std::string& Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& text);

    int DefaultColWidth() const noexcept { return defaultColWidth_; }
    void SetDefaultColWidth(int width);  // resets every column
    int DefaultRowHeight() const noexcept { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);  // resets every row
    int ColWidths(int index) const;
    void SetColWidths(int index, int width);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int height);
    int GridLineWidth() const noexcept { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    // --- look ----------------------------------------------------------------------------------
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);
    TColor FixedColor() const noexcept { return fixedColor_; }
    void SetFixedColor(TColor color);
    const platform::Font& Font() const noexcept { return font_; }
    void SetFont(const platform::Font& font);
    bool Ctl3D() const noexcept { return ctl3D_; }
    void SetCtl3D(bool on);
    bool DefaultDrawing() const noexcept { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);
    // Drawing always goes through the image buffer; the flag is kept for the programs.
    bool DoubleBuffered() const noexcept { return doubleBuffered_; }
    void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }

    // The live options.
    GridOptions Options() const noexcept { return options_; }
    void SetOptions(GridOptions options);

    // --- current cell, selection, scrolling -------------------------------------------------------
    int Col() const noexcept { return col_; }
    void SetCol(int col);
    int Row() const noexcept { return row_; }
    void SetRow(int row);
    // Moves the current cell when SelectCell agrees; false when it refused or the cell is fixed or
    // outside the grid.
    bool FocusCell(int col, int row, bool moveAnchor = true);
    TGridRect Selection() const;
    int TopRow() const noexcept { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const noexcept { return leftCol_; }
    void SetLeftCol(int col);
    // Rows and columns that fit wholly in the scrolling part of the view (at least 1).
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The rectangle of a cell in the view, empty when it is not shown.
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a view point; false outside every cell.
    bool MouseToCell(int x, int y, int& ACol, int& ARow) const;

    // --- drawing -----------------------------------------------------------------------------------
    platform::Canvas& Canvas() noexcept { return canvas_; }
    // Repaints one cell, or the whole grid.
    void InvalidateCell(int ACol, int ARow);
    void InvalidateGrid();
    // Paints the visible part into `target` (sized to the view) at once; the view shows the same.
    void renderTo(QImage& target);
    bool Focused() const;

    // --- building in code and design ----------------------------------------------------------------
    // Between BeginLoad and EndLoad the checks that depend on loading are skipped; EndLoad calls
    // Loaded(). Loads may nest.
    void BeginLoad();
    void EndLoad();
    bool IsLoading() const noexcept { return loadDepth_ > 0; }
    bool IsDesigning() const noexcept { return designing_; }
    void SetDesigning(bool on) { designing_ = on; }

    // --- editing --------------------------------------------------------------------------------------
    bool EditorMode() const noexcept { return editor_ != nullptr && !editor_->isHidden(); }
    void SetEditorMode(bool on);
    InplaceEdit* InplaceEditor() const noexcept { return editor_; }
    // The input method of the grid's own window.
    void SetGridImeMode(TImeMode mode) { applyImeMode(viewport(), mode); }

    // --- events ----------------------------------------------------------------------------------------
    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The user changed a cell through the editor (after Cells has the new text).
    std::function<void(QObject* Sender, int ACol, int ARow, const std::string& Value)> OnSetEditText;

    // Called by the editor when it is done: `accept` stores its text in the cell.
    void finishEditing(bool accept);

signals:
    void currentCellChanged(int col, int row);

protected:
    // The class library's virtual methods.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, GridDrawState AState);
    // Fires OnSelectCell; true lets the current cell move to (ACol, ARow).
    virtual bool SelectCell(int ACol, int ARow);
    virtual InplaceEdit* CreateEditor();
    virtual void Loaded();
    // Draws every visible cell and the lines between them on the canvas.
    virtual void Paint();
    virtual void DoEnter();
    // The background, lines and focus rectangle of default drawing.
    void DrawFocusRectAround(const TGridRect& cells);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The width of the line right of every column (below every row): the grid line width when the
    // options draw lines there, else 0.
    int vertLineWidth() const;
    int horzLineWidth() const;
    int colX(int col) const;  // left edge in the view, -1 when hidden
    int rowY(int row) const;
    int fixedWidth() const;
    int fixedHeight() const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void updateScrollBars();
    void resizeCells(int cols, int rows);
    void clampCurrent();
    void moveCurrent(int col, int row, bool moveAnchor, bool show);
    void extendSelection(int col, int row);
    void scrollIntoView(int col, int row);
    void placeEditor();
    // The background (and 3-D edges of a fixed cell) that default drawing gives a cell.
    void drawDefaultCell(const TRect& rect, GridDrawState state);
    void drawLines();
    int sizingEdgeAt(QPoint pos, bool& isColumn) const;

    std::vector<std::string> cells_;  // row-major, colCount_ per row
    GridAxis colWidths_;
    GridAxis rowHeights_;
    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TColor color_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    platform::Font font_;
    bool ctl3D_ = true;
    bool defaultDrawing_ = true;
    bool doubleBuffered_ = false;
    GridOptions options_ = kDefaultGridOptions;
    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    int topRow_ = 1;
    int leftCol_ = 1;
    int loadDepth_ = 0;
    bool designing_ = false;
    bool selecting_ = false;
    bool syncingScrollBars_ = false;
    // Sizing by drag: the column or row being sized, -1 when none.
    int sizingIndex_ = -1;
    bool sizingColumn_ = false;
    int sizingStart_ = 0;
    int sizingOrigin_ = 0;
    platform::Canvas canvas_;
    QImage buffer_;
    InplaceEdit* editor_ = nullptr;
};

}  // namespace sorvane::platform
