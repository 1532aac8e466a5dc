/*
 * Tests StringGrid through its public API and through Qt key and mouse events sent to the grid,
 * its viewport or its in-place editor. The fixture makes a 400 x 300 grid of 4 columns and 50 rows
 * with 60 x 20 default cells. It shows and focuses the grid and processes events, so layout and
 * focus are in place before each test starts. The tests cover cell geometry and hit-testing,
 * vetoing a move through OnSelectCell, keyboard navigation and scrolling with varied row heights,
 * selection, resizing, nested loading, the editor, mouse clicks and column sizing, and default
 * painting. CountingGrid adds only a count of Loaded calls.
 */
#include "platform/gridbase/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "platform/core/errors.h"

namespace sorvane::platform {
namespace {

// A grid that counts its Loaded calls.
class CountingGrid final : public StringGrid {
public:
    int loadedCalls = 0;

protected:
    // The base Loaded still runs after the count, so the grid behaves as before.
    void Loaded() override {
        ++loadedCalls;
        StringGrid::Loaded();
    }
};

class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(400, 300);
        grid.SetColCount(4);
        grid.SetRowCount(50);
        grid.SetDefaultRowHeight(20);
        grid.SetDefaultColWidth(60);
        grid.show();
        grid.setFocus();
        // Lets the show, resize and focus take effect before the test sends input.
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { sendKey(&grid, key, mods); }
    static void sendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        // sendEvent delivers the key synchronously, so its effect can be checked on the next line.
        QApplication::sendEvent(widget, &event);
    }

    CountingGrid grid;
};

TEST_F(StringGridTest, CellsAreLaidOutWithLinesBetweenThemAndFixedRowsStayWhenScrolling) {
    EXPECT_EQ(grid.CellRect(0, 0), (TRect{0, 0, 60, 20}));
    // Each cell is followed by a one-pixel line: column 2 starts at 2 x 61 = 122 and row 3 at 3 x
    // 21 = 63, with right and bottom exclusive.
    EXPECT_EQ(grid.CellRect(2, 3), (TRect{122, 63, 182, 83}));
    grid.SetColWidths(1, 30);
    // Narrowing column 1 to 30 moves column 2 to 61 + 31 = 92.
    EXPECT_EQ(grid.CellRect(2, 0), (TRect{92, 0, 152, 20}));

    int col = -1;
    int row = -1;
    // x = 100 falls in column 2 (92-151) and y = 70 in row 3 (63-83).
    ASSERT_TRUE(grid.MouseToCell(100, 70, col, row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);

    grid.SetTopRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
    // Scrolling makes rows above the top row empty, while fixed row 0 keeps its place and row 10
    // follows right after its line at 21.
    EXPECT_TRUE(grid.CellRect(1, 3).IsEmpty());
    EXPECT_EQ(grid.CellRect(1, 0).Top, 0);
    EXPECT_EQ(grid.CellRect(1, 10).Top, 21);
    ASSERT_TRUE(grid.MouseToCell(70, 25, col, row));
    EXPECT_EQ(row, 10);
    // The scroll bar counts only scrolling rows, so top row 10 is value 9 with one fixed row.
    EXPECT_EQ(grid.verticalScrollBar()->value(), 10 - grid.FixedRows());

    // Without lines the cells touch.
    grid.SetOptions(goRangeSelect);
    // Passing goRangeSelect alone replaces the whole option set.
    EXPECT_EQ(grid.CellRect(0, 0).Right, grid.CellRect(1, 0).Left);
}

TEST_F(StringGridTest, ARefusedCellKeepsTheCurrentCell) {
    std::vector<std::pair<int, int>> asked;
    grid.OnSelectCell = [&](QObject* sender, int c, int r, bool& canSelect) {
        EXPECT_EQ(sender, &grid);
        asked.emplace_back(c, r);
        // Refuses every cell in row 3.
        canSelect = r != 3;
    };
    EXPECT_TRUE(grid.FocusCell(2, 2));
    // FocusCell returns false when the handler refuses, and the current cell stays (2, 2).
    EXPECT_FALSE(grid.FocusCell(2, 3));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    // The refused Down still asked for (2, 3).
    EXPECT_EQ(asked.back(), std::make_pair(2, 3));
    // Fixed cells and cells outside are never offered.
    const std::size_t before = asked.size();
    EXPECT_FALSE(grid.FocusCell(0, 2));
    // Column 0 is fixed and row 50 is past the last row, so neither reaches OnSelectCell.
    EXPECT_FALSE(grid.FocusCell(2, 50));
    EXPECT_EQ(asked.size(), before);
    // Setting the current row to a fixed row throws instead of being ignored.
    EXPECT_THROW(grid.SetRow(0), ComponentError);
}

TEST_F(StringGridTest, KeysMoveTheCurrentCellAndScrollItIntoView) {
    // The current cell starts at (1, 1), the first non-fixed cell.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);
    const int page = grid.VisibleRowCount();
    press(Qt::Key_PageDown);
    // PageDown moves by as many rows as are fully visible.
    EXPECT_EQ(grid.Row(), 2 + page);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 49);
    EXPECT_EQ(grid.Col(), 3);
    // Ctrl+End goes to the last cell and scrolls it into view, so its rectangle is not empty.
    EXPECT_FALSE(grid.CellRect(3, 49).IsEmpty());
    EXPECT_GT(grid.TopRow(), 1);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
}

// A view of exactly 400 x 300 pixels (no frame, no scroll bars): the fixed row and its line take
// 21 pixels, leaving 279 for the scrolled rows, 13 rows of 20 pixels and a line.
TEST_F(StringGridTest, ScrollingFollowsRowHeightsAndCountsAsTheyChange) {
    grid.setFrameShape(QFrame::NoFrame);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.SetRowCount(1000);
    QApplication::processEvents();
    ASSERT_EQ(grid.viewport()->size(), QSize(400, 300));
    // 279 / 21 gives 13 whole rows with 6 pixels left over.
    EXPECT_EQ(grid.VisibleRowCount(), 13);

    // The last rows made taller: the end shows fewer rows.
    grid.SetRowHeights(999, 100);
    grid.SetRowHeights(998, 50);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 999);
    // From the bottom, rows 999 and 998 take 101 + 51 and rows 997-992 take 6 x 21, which is 278
    // of the 279 pixels. Row 991 would not fit.
    EXPECT_EQ(grid.TopRow(), 992);
    // Top is 21 for the fixed row, plus 6 x 21 for rows 992-997 and 51 for row 998: 198.
    EXPECT_EQ(grid.CellRect(1, 999), (TRect{61, 198, 121, 298}));

    // A row in view grows: showing the current row again moves the top down by one.
    grid.SetRowHeights(995, 40);
    // Changing a height does not scroll by itself.
    EXPECT_EQ(grid.TopRow(), 992);
    press(Qt::Key_End, Qt::ControlModifier);
    // Rows 993-999 now take 21 + 21 + 41 + 21 + 21 + 51 + 101 = 277, and adding row 992 would make
    // 298.
    EXPECT_EQ(grid.TopRow(), 993);
    EXPECT_EQ(grid.CellRect(1, 999).Bottom, 297);

    // Fewer rows: the rows that remain keep their heights; the view ends with the new last row.
    grid.SetRowHeights(490, 62);
    grid.SetRowCount(500);
    // Shrinking the row count moves the current row to the new last row.
    EXPECT_EQ(grid.Row(), 499);
    // Rows 491-499 take 9 x 21 = 189. Adding row 490 (63) and row 489 (21) makes 273; row 488
    // would pass 279.
    EXPECT_EQ(grid.TopRow(), 489);
    // 21 for the fixed row, then 21 for row 489 and 63 for row 490, gives 105.
    EXPECT_EQ(grid.CellRect(1, 491).Top, 105);
    int col = -1;
    int row = -1;
    ASSERT_TRUE(grid.MouseToCell(70, 104, col, row));  // the line below a row belongs to it
    EXPECT_EQ(row, 490);
    ASSERT_TRUE(grid.MouseToCell(70, 105, col, row));
    EXPECT_EQ(row, 491);
    // y = 300 is just below the 300-pixel viewport.
    EXPECT_FALSE(grid.MouseToCell(70, 300, col, row));

    // More rows again: the new ones have the default height, the tall one is still tall.
    grid.SetRowCount(2000);
    EXPECT_EQ(grid.RowHeights(490), 62);
    // Row 999's height of 100 was lost when the count fell to 500, so it is back to the default.
    EXPECT_EQ(grid.RowHeights(999), 20);
    grid.SetTopRow(489);
    // From row 489: 21 + 63 + 9 x 21 = 273, so 11 rows fit fully.
    EXPECT_EQ(grid.VisibleRowCount(), 11);
    press(Qt::Key_End, Qt::ControlModifier);
    // 13 rows of 21 end at row 1999, starting from 1987.
    EXPECT_EQ(grid.TopRow(), 1987);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(StringGridTest, RangeAndRowSelection) {
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    // Shift extends the selection from (1, 1). The fields read left, top, right, bottom.
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 2}));
    press(Qt::Key_Down);
    // A plain move collapses the selection to the new current cell.
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 3, 2, 3}));
    grid.SetOptions(grid.Options() | goRowSelect);
    // Row select widens the selection to every non-fixed column of the current row.
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 3, 3, 3}));
}

TEST_F(StringGridTest, ResizingKeepsTheCellsThatRemainAndFixedCountsStayBelowTheCounts) {
    grid.SetCells(3, 4, "x");
    grid.SetCells(1, 49, "last");
    grid.SetColCount(6);
    EXPECT_EQ(grid.Cells(3, 4), "x");
    grid.SetRowCount(10);
    EXPECT_EQ(grid.Cells(3, 4), "x");
    // Shrinking the row count drops the text in the removed rows.
    EXPECT_EQ(grid.Cells(1, 49), "");
    grid.SetRowCount(50);
    // Growing again does not bring the dropped text back.
    EXPECT_EQ(grid.Cells(1, 49), "");
    // The fixed column count must stay below the column count; a refused value leaves it
    // unchanged.
    EXPECT_THROW(grid.SetFixedCols(6), ComponentError);
    EXPECT_EQ(grid.FixedCols(), 1);
    grid.SetColCount(1);
    // Shrinking the column count lowers the fixed count to stay below it.
    EXPECT_EQ(grid.FixedCols(), 0);
    // An index outside the grid reads as an empty string.
    EXPECT_EQ(grid.Cells(-1, 0), "");
}

TEST_F(StringGridTest, LoadedRunsOnceWhenTheOutermostLoadEnds) {
    grid.BeginLoad();
    grid.BeginLoad();
    EXPECT_TRUE(grid.IsLoading());
    grid.EndLoad();
    // BeginLoad calls nest, and only the outermost EndLoad runs Loaded.
    EXPECT_EQ(grid.loadedCalls, 0);
    grid.EndLoad();
    EXPECT_EQ(grid.loadedCalls, 1);
    EXPECT_FALSE(grid.IsLoading());
    grid.EndLoad();
    // An EndLoad with no load open is ignored rather than running Loaded again.
    EXPECT_EQ(grid.loadedCalls, 1);
}

TEST_F(StringGridTest, TheEditorStoresItsTextOnEnterAndDropsItOnEscape) {
    grid.SetCells(1, 1, "old");
    press(Qt::Key_F2);
    // F2 opens no editor unless goEditing is set.
    EXPECT_FALSE(grid.EditorMode());  // editing is off
    grid.SetOptions(grid.Options() | goEditing);
    std::string stored;
    grid.OnSetEditText = [&](QObject*, int c, int r, const std::string& value) {
        EXPECT_EQ(c, 1);
        EXPECT_EQ(r, 1);
        stored = value;
    };
    press(Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    InplaceEdit* editor = grid.InplaceEditor();
    editor->setText(QStringLiteral("new"));
    // Escape closes the editor and leaves the cell text as it was.
    sendKey(editor, Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "old");
    // F2 reopens the same InplaceEdit, so the pointer taken earlier is reused.
    press(Qt::Key_F2);
    editor->setText(QStringLiteral("new"));
    sendKey(editor, Qt::Key_Return);
    // Return stores the text both in the cell and through OnSetEditText.
    EXPECT_EQ(grid.Cells(1, 1), "new");
    EXPECT_EQ(stored, "new");
    // Moving on from the editor stores the text as well.
    press(Qt::Key_F2);
    editor->setText(QStringLiteral("moved"));
    sendKey(editor, Qt::Key_Down);
    EXPECT_EQ(grid.Cells(1, 1), "moved");
    // The Down key goes to the editor, yet the grid still moves to row 2 after storing.
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(StringGridTest, AClickSelectsACellAndADragOnAFixedBorderSizesTheColumn) {
    int clicks = 0;
    grid.OnClick = [&](QObject*) { ++clicks; };
    const TRect cell = grid.CellRect(2, 3);
    // A click inside a cell makes it current and fires OnClick once.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(clicks, 1);

    grid.SetOptions(grid.Options() | goColSizing);
    // The press lands on column 1's right line (exclusive Right) in fixed row 0, at y = 5.
    const int edge = grid.CellRect(1, 0).Right;
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
    send(QEvent::MouseMove, edge + 25, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, edge + 25, Qt::NoButton);
    // Dragging 25 pixels widens column 1 from 60 to 85.
    EXPECT_EQ(grid.ColWidths(1), 85);
    EXPECT_EQ(grid.Col(), 2);  // sizing does not select
}

TEST_F(StringGridTest, DefaultDrawingPaintsTextLinesAndTheSelection) {
    grid.SetCells(1, 1, "MMM");
    grid.SetColor(clWhite);
    grid.setFocus();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    // Renders the viewport into an image the same size, so cell rectangles map directly to pixels.
    grid.renderTo(image);
    const TRect cell = grid.CellRect(2, 2);
    // The line to the right of a cell and below it.
    EXPECT_EQ(image.pixel(cell.Right, cell.Top + 5), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(cell.Left + 5, cell.Bottom), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(cell.Left + 5, cell.Top + 5), qRgb(255, 255, 255));
    // Some text pixels in the cell of (1, 1), which is current (not highlighted: it is focused).
    const TRect text = grid.CellRect(1, 1);
    int dark = 0;
    // Skips a one-pixel margin inside the cell so the border is not counted as text.
    for (int y = text.Top + 1; y < text.Bottom - 1; ++y) {
        for (int x = text.Left + 1; x < text.Right - 1; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 5);
    // A selected cell that is not the focused one is highlighted.
    press(Qt::Key_Down, Qt::ShiftModifier);
    grid.renderTo(image);
    const TRect selected = grid.CellRect(1, 1);
    // Sampled near the bottom-right corner to stay clear of the text "MMM".
    EXPECT_EQ(image.pixel(selected.Right - 3, selected.Bottom - 3),
              toQColor(clHighlight, grid.palette()).rgb());
}

}  // namespace
}  // namespace sorvane::platform
