// Offscreen drawing of a small grid: strips per line, repeated drawing, focus colours and the
// dotted focus frame, backgrounds, hooks and the canvas state around them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <set>
#include <utility>

#include "grid/grid_errors.h"
#include "grid/str_col_grid.h"
#include "platform/app/application.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"

namespace sorvane::grid {
namespace {

using platform::TColor;

// Three distinct colours, so every pixel of interest can be classified by exact comparison.
constexpr TColor kBack = 0xFFFFFF;
constexpr TColor kInk = 0x000000;
constexpr TColor kFocus = 0x00FF00;

class DrawingTest : public ::testing::Test {
protected:
    // A 5x6 grid of 70x24 cells. The grid is shown, activated and focused, and events are
    // processed so that focus is real before any test draws; the frame tests assert hasFocus.
    void SetUp() override {
        grid.resize(420, 300);
        grid.SetColCount(5);
        grid.SetRowCount(6);
        grid.SetDefaultColWidth(70);
        grid.SetDefaultRowHeight(24);
        grid.SetColor(kBack);
        grid.SetFocusCellColor(kFocus);
        platform::Font font = grid.Font();
        // Without antialiasing a text pixel is exactly kInk, so ink() can find glyphs by equality.
        font.Face.setStyleStrategy(QFont::NoAntialias);  // pixels are ink or background
        font.Color = kInk;
        grid.SetFont(font);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        QApplication::processEvents();
    }
    // Paints the grid as the view shows it.
    void render() {
        image = QImage(grid.viewport()->size(), QImage::Format_RGB32);
        // Pixels the grid never paints stay gray and cannot be mistaken for background or ink.
        image.fill(Qt::gray);
        grid.renderTo(image);
    }
    TColor at(int x, int y) const { return platform::fromQColor(QColor::fromRgb(image.pixel(x, y))); }
    // Ink pixels inside `r` (one pixel in from its edges).
    std::vector<QPoint> ink(const TRect& r) const {
        std::vector<QPoint> points;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
            for (int x = r.Left + 1; x < r.Right - 1; ++x) {
                if (at(x, y) == kInk) points.emplace_back(x, y);
            }
        }
        return points;
    }

    TStrColGrid grid;
    QImage image;
};

TEST_F(DrawingTest, EachLineGetsItsOwnStripAndAnEmptyCellOne) {
    // Row 2 is 60 high, so its three lines get 60 / 3 = 20-pixel strips at Top, Top + 20 and Top +
    // 40.
    grid.SetRowHeights(2, 60);
    grid.SetCells(2, 2, "a\r\nb\r\nc");
    std::vector<std::pair<int, TRect>> strips;
    std::vector<std::string> texts;
    grid.OnDrawTextOneLine = [&](QObject* sender, TStrColGrid* g, const TRect& strip, int c, int r, int index,
                                 GridDrawState, std::string& text, TAlignment&, TTextLayout&, bool&) {
        EXPECT_EQ(sender, &grid);
        EXPECT_EQ(g, &grid);
        // Only cells (2,2) and (3,2) are recorded; cell 2 is drawn before cell 3, so the empty
        // cell's single call comes fourth.
        if ((c == 2 && r == 2) || (c == 3 && r == 2)) {
            strips.emplace_back(index, strip);
            texts.push_back(text);
        }
    };
    render();
    const TRect cell = grid.CellRect(2, 2);
    const TRect empty = grid.CellRect(3, 2);
    ASSERT_EQ(strips.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strips[i].first, i);
        EXPECT_EQ(strips[i].second,
                  (TRect{cell.Left, cell.Top + 20 * i, cell.Right, cell.Top + 20 * (i + 1)}));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", ""}));
    // An empty cell gets one call with "" and the whole cell as its strip.
    EXPECT_EQ(strips[3].second, empty);
    // Inner lines between the strips, none inside the empty cell.
    EXPECT_EQ(at(cell.Left + 1, cell.Top + 20), 0xC0C0C0);
    EXPECT_EQ(at(cell.Right - 1, cell.Top + 40), 0xC0C0C0);
    EXPECT_EQ(at(cell.Left + 1, cell.Top + 21), kBack);
    EXPECT_EQ(at(empty.Left + 1, empty.Top + 20), kBack);
    // Each line's ink lies in its own strip.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ink({cell.Left, cell.Top + 20 * i, cell.Right, cell.Top + 20 * (i + 1)}).empty()) << i;
    }
}

TEST_F(DrawingTest, FontWidthDrawsTheLineThatManyTimesOnePixelApart) {
    grid.SetCells(2, 3, "Il|");
    grid.SetCellFontWidths(2, 3, 1);
    render();
    const TRect cell = grid.CellRect(2, 3);
    const std::vector<QPoint> once = ink(cell);
    ASSERT_FALSE(once.empty());

    // Width 3 is expected to produce each width-1 ink pixel again at x + 1 and x + 2, and nothing
    // else.
    grid.SetCellFontWidths(2, 3, 3);
    render();
    std::set<std::pair<int, int>> expected;
    for (const QPoint& p : once) {
        for (int k = 0; k < 3; ++k)
            expected.emplace(p.x() + k, p.y());
    }
    std::set<std::pair<int, int>> got;
    for (const QPoint& p : ink(cell))
        got.emplace(p.x(), p.y());
    EXPECT_EQ(got, expected);

    int lines = 0;
    grid.OnDrawTextOneLine = [&](QObject*, TStrColGrid*, const TRect&, int c, int r, int, GridDrawState,
                                 std::string&, TAlignment&, TTextLayout&,
                                 bool&) { lines += c == 2 && r == 3; };
    // Width 0 draws no ink, but the one-line hook still runs once for the cell.
    grid.SetCellFontWidths(2, 3, 0);
    render();
    EXPECT_TRUE(ink(cell).empty());
    EXPECT_EQ(lines, 1);
}

TEST_F(DrawingTest, TheRowFrameClosesAtTheColumnsOfItsParameter) {
    ASSERT_TRUE(grid.hasFocus());
    TSCGCellParam* row = grid.CellParams().Add();
    // The parameter covers columns 1-3 and rows 1-5 with row select enabled, so focusing (2,2)
    // frames row 2 from column 1 to 3.
    row->SetColMax(3);
    row->SetRowMax(5);
    row->SetCol(1);
    row->SetRow(1);
    row->SetRangeEnabled(true);
    row->SetOptions(platform::kDefaultGridOptions | platform::goRowSelect);
    row->SetOptionsEnabled(true);
    ASSERT_TRUE(grid.FocusCell(2, 2));
    render();
    // The row is painted in the focus colour, so its dots are that colour inverted.
    const TColor dot = invertPixelColor(kFocus);
    const TRect first = grid.CellRect(1, 2);
    const TRect middle = grid.CellRect(2, 2);
    const TRect last = grid.CellRect(3, 2);
    const TRect outside = grid.CellRect(4, 2);
    EXPECT_EQ(at(first.Left, first.Top + 2), dot);       // left edge of the first column
    EXPECT_EQ(at(middle.Left, middle.Top + 2), kFocus);  // no side inside the row
    EXPECT_EQ(at(middle.Right - 1, middle.Top + 2), kFocus);
    EXPECT_EQ(at(last.Right - 1, last.Top + 2), dot);  // right edge of the last column
    EXPECT_EQ(at(middle.Left, middle.Top), dot);       // top and bottom of every cell
    EXPECT_EQ(at(middle.Left + 1, middle.Top), kFocus);
    EXPECT_EQ(at(middle.Left, middle.Bottom - 1), dot);
    // Column 4 lies outside the parameter's range, so its top edge matches its neighbour pixel.
    EXPECT_EQ(at(outside.Left, outside.Top), at(outside.Left + 1, outside.Top));  // past the range: none
    EXPECT_EQ(at(first.Left + 1, first.Top + 1), kFocus);  // the whole row in focus colours

    // Without the focus there is no frame (focus colours stay: FocusDraw).
    grid.clearFocus();
    ASSERT_FALSE(grid.hasFocus());
    render();
    EXPECT_EQ(at(first.Left, first.Top + 2), kFocus);
    grid.SetFocusDraw(false);
    render();
    EXPECT_EQ(at(first.Left + 1, first.Top + 1), kBack);
}

TEST_F(DrawingTest, ARefusedMoveKeepsTheFrameAndFiresNothing) {
    ASSERT_TRUE(grid.hasFocus());
    int events = 0;
    grid.OnCellChanged = [&](QObject*, int, int, int, int) { ++events; };
    grid.OnRowChanged = [&](QObject*, int, int) { ++events; };
    // Only rows 0 and 1 may be selected, so moving down from row 1 is refused.
    grid.OnSelectCell = [](QObject*, int, int r, bool& can) { can = r < 2; };
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(events, 0);
    render();
    const TRect current = grid.CellRect(1, 1);
    const TRect refused = grid.CellRect(1, 2);
    // The focused cell is not selected-coloured (no goDrawFocusSelected); its dots invert the background.
    EXPECT_EQ(at(current.Left, current.Top), invertPixelColor(kBack));
    EXPECT_EQ(at(current.Right - 1, current.Top + 2), invertPixelColor(kBack));
    // The refused cell gets no frame.
    EXPECT_EQ(at(refused.Left, refused.Top), kBack);
}

TEST_F(DrawingTest, BackgroundsFixedFramesAndBrushes) {
    grid.SetFixedColor(0xD4E2CF);
    grid.SetCellColors(3, 4, 0x0080FF);
    platform::Brush red;
    red.SetColor(0x0000FF);
    grid.SetCellBrushStyles(2, 4, BrushStyle::bsSolid);
    grid.SetCellBrushColors(2, 4, 0x0000FF);
    grid.SetCellBrushEnabled(2, 4, true);
    render();
    const TRect fixed = grid.CellRect(2, 0);
    // The fixed row uses the fixed colour, a palette Light top edge and a 0x808080 bottom-right
    // shadow.
    EXPECT_EQ(at(fixed.Left + 5, fixed.Top + 5), 0xD4E2CF);
    EXPECT_EQ(at(fixed.Left + 5, fixed.Top), platform::fromQColor(grid.palette().color(QPalette::Light)));
    EXPECT_EQ(at(fixed.Right - 1, fixed.Bottom - 1), 0x808080);
    const TRect coloured = grid.CellRect(3, 4);
    EXPECT_EQ(at(coloured.Left + 1, coloured.Bottom - 1), 0x0080FF);
    // The brush covers the whole cell, its last row and column included.
    const TRect brushed = grid.CellRect(2, 4);
    // The brush covers the whole cell, including its last row and column.
    EXPECT_EQ(at(brushed.Left, brushed.Top), 0x0000FF);
    EXPECT_EQ(at(brushed.Right - 1, brushed.Bottom - 1), 0x0000FF);
    EXPECT_EQ(at(brushed.Right, brushed.Bottom - 1), 0xC0C0C0);  // the grid line stays
}

TEST_F(DrawingTest, TextHooksMayKeepOrDropTheirCanvasChanges) {
    int before = 0;
    grid.BeforeDraw = [&](QObject* sender) {
        EXPECT_EQ(sender, &grid);
        ++before;
    };
    grid.SetText("grid text");
    grid.SetCells(2, 3, "MMM");
    grid.SetCells(3, 3, "MMM");
    std::vector<std::string> captions;
    bool keep = false;
    grid.OnOutCellText = [&](QObject*, TStrColGrid*, const TRect&, int c, int r, const std::string& caption,
                             std::string& value, bool& reset) {
        if (r != 3 || (c != 2 && c != 3)) return;
        captions.push_back(caption);
        value += "M";
        grid.Canvas().font.Color = 0x0000FF;
        // Cell 2 resets the canvas, so the colour set in the hook is dropped and its text stays
        // kInk. Cell 3 keeps the change and is drawn in 0x0000FF.
        reset = !(keep && c == 3);
    };
    keep = true;
    render();
    // BeforeDraw runs once per render, not once per cell.
    EXPECT_EQ(before, 1);
    // The caption passed to the hook is the grid's Text for both cells.
    EXPECT_EQ(captions, (std::vector<std::string>{"grid text", "grid text"}));
    auto colours = [&](const TRect& r) {
        std::set<TColor> set;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                set.insert(at(x, y));
        }
        return set;
    };
    EXPECT_EQ(colours(grid.CellRect(2, 3)), (std::set<TColor>{kBack, kInk}));
    EXPECT_EQ(colours(grid.CellRect(3, 3)), (std::set<TColor>{kBack, 0x0000FF}));
}

TEST_F(DrawingTest, CaptionsAndNamedFontsInCells) {
    TSCGCellParam* header = grid.CellParams().Add();
    header->SetCol(2);
    header->SetRow(3);
    header->SetCaption("Cap");
    header->SetCaptionType(TSCGCellCaptionType::ctTop);
    // Row height 40 with ctTop gives two 20-pixel strips, "Cap" and the empty cell text, so only
    // the upper strip holds ink.
    grid.SetRowHeights(3, 40);
    std::vector<std::string> lines;
    header->OnDrawTextOneLine = [&](QObject* sender, TStrColGrid*, const TRect&, int, int, int, GridDrawState,
                                    std::string& text, TAlignment&, TTextLayout&, bool&) {
        EXPECT_EQ(sender, header);
        lines.push_back(text);
    };
    render();
    EXPECT_EQ(lines, (std::vector<std::string>{"Cap", ""}));
    const TRect cell = grid.CellRect(2, 3);
    EXPECT_FALSE(ink({cell.Left, cell.Top, cell.Right, cell.Top + 20}).empty());
    EXPECT_TRUE(ink({cell.Left, cell.Top + 21, cell.Right, cell.Bottom}).empty());

    // A font name that names no font (kept from loading) draws with the grid's font.
    grid.BeginLoad();
    header->SetFontName("missing");
    grid.EndLoad();
    EXPECT_NO_THROW(render());
    EXPECT_FALSE(ink({cell.Left, cell.Top, cell.Right, cell.Top + 20}).empty());
}

TEST_F(DrawingTest, AnErrorWhileDrawingIsShownFromTheEventLoopAndPaintingGoesOn) {
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scope(dialogs);
    bool fail = true;
    // The base StringGrid's OnDrawCell hook is named explicitly; it throws for one cell during
    // painting.
    grid.platform::StringGrid::OnDrawCell = [&](QObject*, int c, int r, const TRect&, GridDrawState) {
        if (fail && c == 2 && r == 2) throw GridRangeError("bad cell");
    };
    grid.viewport()->repaint();  // a real paint event
    // The error is not shown during the paint itself; the dialog appears only once the event loop
    // runs.
    EXPECT_TRUE(dialogs.messages().empty());
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The shown text is the exception text with "." appended.
    EXPECT_EQ(dialogs.messages()[0].text, "bad cell.");
    fail = false;
    int painted = 0;
    grid.BeforeDraw = [&](QObject*) { ++painted; };
    // Painting still works after the error: BeforeDraw runs once and no further message is added.
    grid.viewport()->repaint();
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

}  // namespace
}  // namespace sorvane::grid
