// The grid's per-cell calls, fonts, cell lines and the selection with its events.
#include "grid/str_col_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <stdexcept>

#include "platform/core/cp932.h"
#include "tests/support/error_text.h"

namespace sorvane::grid {
namespace {

using platform::ansi;

using sorvane::testing::messageOf;

// Fixture: each test gets a new 5-column, 10-row grid whose cells, fixed cells and font each have
// their own colour, so a test can tell which source a cell's value came from.
class StrColGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Valid cells are therefore columns 0..4 and rows 0..9, which makes 5 and 10 the first
        // values out of range.
        grid.SetColCount(5);
        grid.SetRowCount(10);
        // 0xEEEEEE for normal cells and 0xD4E2CF for fixed cells let the tests tell a fixed cell
        // such as (0,3) from a plain one such as (2,3).
        grid.SetColor(0xEEEEEE);
        grid.SetFixedColor(0xD4E2CF);
        // The font is copied, recoloured and set back, so cells without a parameter report
        // clMaroon as their font colour.
        platform::Font font = grid.Font();
        font.Color = platform::clMaroon;
        grid.SetFont(font);
    }
    // A range item over columns c1..c2 and rows r1..r2.
    TSCGCellParam* addRange(int c1, int c2, int r1, int r2) {
        // The item is added to CellParams directly, not through a cell setter. Example:
        // addRange(1, 3, 1, 9) covers columns 1 to 3 of rows 1 to 9, which is 27 cells.
        TSCGCellParam* p = grid.CellParams().Add();
        p->SetColMax(c2);
        p->SetRowMax(r2);
        p->SetCol(c1);
        p->SetRow(r1);
        p->SetRangeEnabled(true);
        return p;
    }

    // A member, so each test starts with a new grid that SetUp has already configured.
    TStrColGrid grid;
};

TEST_F(StrColGridTest, ANewGridDrawsItselfWithBufferedDrawing) {
    // The grid draws its own cells, and with no cell parameter LiveOptions matches Options, even
    // after SetOptions.
    EXPECT_FALSE(grid.DefaultDrawing());
    EXPECT_TRUE(grid.DoubleBuffered());
    EXPECT_TRUE(grid.FocusDraw());
    EXPECT_TRUE(grid.CellDivide());
    EXPECT_EQ(grid.FocusCellColor(), platform::clHighlight);
    EXPECT_EQ(grid.Options(), platform::kDefaultGridOptions);
    EXPECT_EQ(grid.LiveOptions(), platform::kDefaultGridOptions);
    grid.SetOptions(platform::goRowSelect | platform::goHorzLine);
    EXPECT_EQ(grid.LiveOptions(), platform::goRowSelect | platform::goHorzLine);
    // Input modes are on or off here.
    grid.SetImeMode(TImeMode::imClose);
    // The test checks only the viewport attribute: imClose clears input-method support and imHira
    // sets it.
    EXPECT_FALSE(grid.viewport()->testAttribute(Qt::WA_InputMethodEnabled));
    grid.SetImeMode(TImeMode::imHira);
    EXPECT_TRUE(grid.viewport()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(StrColGridTest, CellsOutsideTheGridAreRefused) {
    const std::string text = ansi("ｾﾙ位置がｸﾞﾘｯﾄﾞの範囲を超えました。");
    // Negative indices are refused as well. The expected text goes through ansi so that both sides
    // use the same encoding.
    EXPECT_EQ(messageOf<GridRangeError>([&] { grid.CheckColRowRange(5, 0); }), text);
    EXPECT_EQ(messageOf<GridRangeError>([&] { grid.CheckColRowRange(0, 10); }), text);
    EXPECT_EQ(messageOf<GridRangeError>([&] { grid.CheckColRowRange(-1, 0); }), text);
    EXPECT_NO_THROW(grid.CheckColRowRange(4, 9));
    EXPECT_THROW(grid.GetCellColors(5, 0), GridRangeError);
    EXPECT_THROW(grid.SetCellAlignments(0, -1, TAlignment::taCenter), GridRangeError);
    // Setters that fail the range check add no parameter.
    EXPECT_EQ(grid.CellParams().Count(), 0);
}

// With no parameter, each getter falls back to a grid-wide value: width 1, the brush off, the
// canvas brush style, a brush colour equal to the cell colour, and font index -1 for no indexed
// font. Reading never adds an item.
TEST_F(StrColGridTest, GettersWithoutParameterGiveTheGridsValues) {
    grid.SetAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(grid.GetCellAlignments(2, 2), TAlignment::taRightJustify);
    EXPECT_EQ(grid.GetCellFontColors(2, 2), platform::clMaroon);
    EXPECT_EQ(grid.GetCellFontWidths(2, 2), 1);
    EXPECT_EQ(grid.GetCellColors(2, 2), 0xEEEEEE);
    EXPECT_FALSE(grid.GetCellBrushEnabled(2, 2));
    EXPECT_EQ(grid.GetCellBrushStyles(2, 2), grid.Canvas().brush.Style());
    EXPECT_EQ(grid.GetCellBrushColors(2, 2), 0xEEEEEE);
    EXPECT_EQ(grid.GetCellFonts(2, 2), -1);
    EXPECT_EQ(grid.CellParams().Count(), 0);

    // Column 0 is fixed, so its default record takes FixedColor, while the brush colour stays the
    // normal cell colour and the style is bsClear.
    const TCellDrawParams fixed = grid.GetDefaultCellParams(0, 3);
    EXPECT_EQ(fixed.CellColor, 0xD4E2CF);
    EXPECT_EQ(fixed.BrushStyle, BrushStyle::bsClear);
    EXPECT_EQ(fixed.BrushColor, 0xEEEEEE);
    EXPECT_EQ(fixed.Font, -1);
    // Col and Row are filled with the requested cell, so the record can be passed straight back to
    // SetCellParams.
    const TCellDrawParams plain = grid.GetCellParams(2, 3);
    EXPECT_EQ(plain.Col, 2);
    EXPECT_EQ(plain.Row, 3);
    EXPECT_EQ(plain.CellColor, 0xEEEEEE);
    EXPECT_EQ(plain.Alignment, TAlignment::taRightJustify);
}

TEST_F(StrColGridTest, SettersMakeAnExactCellParameterColouredAsTheCellWas) {
    // On a cell with no parameter, a setter creates a single-cell item and copies in the cell's
    // current colour and font colour with both enabled, so the cell's look is unchanged apart from
    // the alignment.
    grid.SetCellAlignments(0, 2, TAlignment::taCenter);
    ASSERT_EQ(grid.CellParams().Count(), 1);
    const TSCGCellParam* p = grid.CellParams().Items(0);
    EXPECT_FALSE(p->RangeEnabled());
    EXPECT_EQ(p->Col(), 0);
    EXPECT_EQ(p->Row(), 2);
    EXPECT_EQ(p->Alignment(), TAlignment::taCenter);
    EXPECT_EQ(p->CellColor(), 0xD4E2CF);  // a fixed cell
    EXPECT_EQ(p->FontColor(), platform::clMaroon);
    EXPECT_TRUE(p->CellColorEnabled());
    EXPECT_TRUE(p->FontColorEnabled());
    EXPECT_EQ(grid.GetCellAlignments(0, 2), TAlignment::taCenter);

    grid.SetCellBrushStyles(3, 3, BrushStyle::bsDiagCross);
    grid.SetCellBrushColors(3, 3, platform::clRed);
    grid.SetCellBrushEnabled(3, 3, true);
    grid.SetCellFontWidths(3, 3, 2);
    // The four setters on (3,3) share one item, so the count is 2, not 5. The cell colour is still
    // the normal colour.
    EXPECT_EQ(grid.CellParams().Count(), 2);
    EXPECT_EQ(grid.GetCellBrushStyles(3, 3), BrushStyle::bsDiagCross);
    EXPECT_EQ(grid.GetCellBrushColors(3, 3), platform::clRed);
    EXPECT_TRUE(grid.GetCellBrushEnabled(3, 3));
    EXPECT_EQ(grid.GetCellColors(3, 3), 0xEEEEEE);
}

TEST_F(StrColGridTest, SettersChangeTheWholeRangeThatApplies) {
    TSCGCellParam* range = addRange(1, 3, 1, 9);
    // (2,4) lies inside the range, so the range item is changed and no item is added, and the new
    // colour shows at every cell it covers, such as (1,9).
    grid.SetCellColors(2, 4, platform::clYellow);
    EXPECT_EQ(grid.CellParams().Count(), 1);
    EXPECT_TRUE(range->CellColorEnabled());
    EXPECT_EQ(grid.GetCellColors(1, 9), platform::clYellow);
    grid.SetCellFontColors(3, 1, platform::clBlue);
    EXPECT_EQ(grid.GetCellFontColors(1, 1), platform::clBlue);
    // The getter returns the new font colour while FontColorEnabled stays off, unlike the cell
    // colour flag, which is now on.
    EXPECT_FALSE(range->FontColorEnabled());  // only the colour changes
}

TEST_F(StrColGridTest, FailedSettersLeaveNoNewParameter) {
    // A width of -1, and font index 0 while no fonts exist, are refused before any item is made.
    // SetCellParams checks Font (3) and FontWidth (-2) the same way.
    EXPECT_THROW(grid.SetCellFontWidths(2, 2, -1), GridRangeError);
    EXPECT_EQ(messageOf<GridRangeError>([&] { grid.SetCellFonts(2, 2, 0); }),
              ansi("ｲﾝﾃﾞｯｸｽが範囲を超えました。"));
    EXPECT_EQ(grid.CellParams().Count(), 0);
    TCellDrawParams record = grid.GetDefaultCellParams(2, 2);
    record.Font = 3;
    EXPECT_THROW(grid.SetCellParams(record), GridRangeError);
    record.Font = -1;
    record.FontWidth = -2;
    EXPECT_THROW(grid.SetCellParams(record), GridRangeError);
    EXPECT_EQ(grid.CellParams().Count(), 0);
}

TEST_F(StrColGridTest, CellFontsByIndex) {
    grid.AddFont(grid.Font());
    grid.AddFont(grid.Font());
    // The item stores the font's name, not its index, so index 1 is kept as the second font's name
    // and -1 clears it.
    grid.SetCellFonts(2, 2, 1);
    EXPECT_EQ(grid.GetCellFonts(2, 2), 1);
    EXPECT_EQ(grid.CellParams().Items(0)->FontName(), ansi("フォント2"));
    grid.SetCellFonts(2, 2, -1);
    EXPECT_EQ(grid.GetCellFonts(2, 2), -1);
    EXPECT_EQ(grid.CellParams().Items(0)->FontName(), "");
    // A name that Fonts does not hold (kept from loading) cannot be turned into an index.
    grid.BeginLoad();
    // Inside BeginLoad/EndLoad the name is stored unchecked. Because the name is not in Fonts, the
    // lookups below throw GridError.
    grid.CellParams().Items(0)->SetFontName("gone");
    grid.EndLoad();
    EXPECT_THROW(grid.GetCellFonts(2, 2), GridError);
    EXPECT_THROW(grid.GetCellParams(2, 2), GridError);
}

TEST_F(StrColGridTest, RecordsGoInAndOut) {
    grid.AddFont(grid.Font());
    TCellDrawParams record;
    record.Col = 3;
    record.Row = 4;
    record.Alignment = TAlignment::taRightJustify;
    record.FontColor = platform::clGreen;
    record.FontWidth = 2;
    record.CellColor = platform::clAqua;
    record.BrushEnabled = true;
    record.BrushStyle = BrushStyle::bsHorizontal;
    record.BrushColor = platform::clPurple;
    record.Font = 0;
    // Every field of the record makes the round trip through SetCellParams and GetCellParams on a
    // cell that had no item.
    grid.SetCellParams(record);
    const TCellDrawParams back = grid.GetCellParams(3, 4);
    EXPECT_EQ(back.Alignment, record.Alignment);
    EXPECT_EQ(back.FontColor, record.FontColor);
    EXPECT_EQ(back.FontWidth, 2);
    EXPECT_EQ(back.CellColor, record.CellColor);
    EXPECT_TRUE(back.BrushEnabled);
    EXPECT_EQ(back.BrushStyle, BrushStyle::bsHorizontal);
    EXPECT_EQ(back.BrushColor, platform::clPurple);
    EXPECT_EQ(back.Font, 0);

    // On a range item the record moves the range's first cell to its own cell.
    TSCGCellParam* range = addRange(1, 4, 5, 9);
    record.Col = 2;
    record.Row = 7;
    record.Font = -1;
    // (2,7) lies in the range 1..4 by 5..9, so the record updates that item and moves its first
    // corner to (2,7). The range becomes columns 2..4 by rows 7..9, which leaves (1,5) with no
    // parameter.
    grid.SetCellParams(record);
    EXPECT_EQ(range->Col(), 2);
    EXPECT_EQ(range->Row(), 7);
    EXPECT_EQ(range->FontName(), "");
    EXPECT_EQ(grid.GetCellParamPointer(1, 5, false), nullptr);
}

TEST_F(StrColGridTest, DeletingFonts) {
    grid.AddFont(grid.Font());
    grid.AddFont(grid.Font());
    EXPECT_EQ(grid.GetFontCount(), 2);
    // With two fonts, the valid indices are 0 and 1.
    EXPECT_EQ(messageOf<GridRangeError>([&] { grid.DeleteFont(2); }), ansi("ｲﾝﾃﾞｯｸｽが範囲を超えました。"));
    EXPECT_THROW(grid.DeleteFont(-1), GridRangeError);
    grid.SetCellFonts(1, 1, 0);
    // A font that a cell refers to cannot be deleted; font 1 is unused and can be.
    EXPECT_EQ(messageOf<GridError>([&] { grid.DeleteFont(0); }),
              ansi("使用中のﾌｫﾝﾄを削除しようとしました。"));
    grid.DeleteFont(1);
    EXPECT_EQ(grid.GetFontCount(), 1);
    // Clearing removes every item and every font.
    grid.ClearAllCellParams();
    EXPECT_EQ(grid.GetFontCount(), 0);
    EXPECT_EQ(grid.CellParams().Count(), 0);
}

TEST_F(StrColGridTest, CellLines) {
    grid.SetPropertyCellLines(0, 0, 2, "v");
    EXPECT_EQ(grid.Cells(0, 0), "\r\n\r\nv\r\n");
    EXPECT_EQ(grid.CellLines(0, 0, 2), "v");
    // Reading a line past the end, or a negative line, returns an empty string instead of
    // throwing; writing line -1 throws and leaves the text unchanged.
    EXPECT_EQ(grid.CellLines(0, 0, 7), "");
    EXPECT_EQ(grid.CellLines(0, 0, -1), "");
    grid.SetPropertyCellLines(0, 0, 0, "top");
    EXPECT_EQ(grid.Cells(0, 0), "top\r\n\r\nv\r\n");
    EXPECT_THROW(grid.SetPropertyCellLines(0, 0, -1, "x"), GridRangeError);
    EXPECT_EQ(grid.Cells(0, 0), "top\r\n\r\nv\r\n");
    EXPECT_THROW(grid.CellLines(5, 0, 0), GridRangeError);
}

// --- selection -------------------------------------------------------------------------------------

class SelectionTest : public StrColGridTest {
protected:
    void SetUp() override {
        // The base setup runs first so that the grid has its size and colours before the handlers
        // are attached.
        StrColGridTest::SetUp();
        // Cell events log "old>new" positions; column and row events log "old,new".
        grid.OnCellChanged = [&](QObject* s, int oc, int orow, int nc, int nr) {
            EXPECT_EQ(s, &grid);
            log.push_back("grid cell " + pos(oc, orow) + ">" + pos(nc, nr));
        };
        grid.OnColChanged = [&](QObject*, int o, int n) { log.push_back("grid col " + pos(o, n)); };
        grid.OnRowChanged = [&](QObject*, int o, int n) { log.push_back("grid row " + pos(o, n)); };
    }
    static std::string pos(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
    // Hooks all six enter and exit handlers of one item, tags each entry with the given name, and
    // checks that the sender is the item and the grid passed is this grid.
    void watch(TSCGCellParam* p, const std::string& name) {
        p->OnExitCell = [this, name, p](QObject* s, TStrColGrid* g, int oc, int orow, int nc, int nr) {
            EXPECT_EQ(s, p);
            EXPECT_EQ(g, &grid);
            log.push_back(name + " exit cell " + pos(oc, orow) + ">" + pos(nc, nr));
        };
        p->OnExitCol = [this, name](QObject*, TStrColGrid*, int o, int n) {
            log.push_back(name + " exit col " + pos(o, n));
        };
        p->OnExitRow = [this, name](QObject*, TStrColGrid*, int o, int n) {
            log.push_back(name + " exit row " + pos(o, n));
        };
        p->OnEnterCell = [this, name](QObject*, TStrColGrid*, int oc, int orow, int nc, int nr) {
            log.push_back(name + " enter cell " + pos(oc, orow) + ">" + pos(nc, nr));
        };
        p->OnEnterCol = [this, name](QObject*, TStrColGrid*, int o, int n) {
            log.push_back(name + " enter col " + pos(o, n));
        };
        p->OnEnterRow = [this, name](QObject*, TStrColGrid*, int o, int n) {
            log.push_back(name + " enter row " + pos(o, n));
        };
    }

    // Entries are kept in call order, and tests compare whole sequences.
    std::vector<std::string> log;
};

TEST_F(SelectionTest, LeavingAndEnteringFireInOrderAndOnlyForWhatChanged) {
    TSCGCellParam* left = addRange(1, 1, 1, 9);
    TSCGCellParam* right = addRange(2, 4, 1, 9);
    watch(left, "L");
    watch(right, "R");
    // From (1,1) to (2,1): the old item's exit handlers fire (cell, then column), then the new
    // item's enter handlers, then the grid's events. No row events fire because the row did not
    // change.
    ASSERT_TRUE(grid.FocusCell(2, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"L exit cell 1,1>2,1", "L exit col 1,2", "R enter cell 1,1>2,1",
                                             "R enter col 1,2", "grid cell 1,1>2,1", "grid col 1,2"}));
    log.clear();
    ASSERT_TRUE(grid.FocusCell(2, 3));
    // A move inside one range still fires that item's exit and enter handlers.
    EXPECT_EQ(log, (std::vector<std::string>{"R exit cell 2,1>2,3", "R exit row 1,3", "R enter cell 2,1>2,3",
                                             "R enter row 1,3", "grid cell 2,1>2,3", "grid row 1,3"}));
    log.clear();
    ASSERT_TRUE(grid.FocusCell(2, 3));  // the same cell again: nothing
    EXPECT_TRUE(log.empty());
}

// Moving from (1,1) to (3,5) inside one range would fire exit cell, col, row, enter cell, col,
// row, then grid cell, col, row; here the throw from the first handler stops the rest.
TEST_F(SelectionTest, AFailingHandlerRefusesTheMoveAndKeepsTheCell) {
    TSCGCellParam* p = addRange(1, 4, 1, 9);
    watch(p, "P");
    bool fail = true;
    p->OnExitCell = [&](QObject*, TStrColGrid*, int, int, int, int) {
        log.push_back("P exit cell");
        if (fail) throw std::runtime_error("no");
    };
    // FocusCell catches the exception, returns false and keeps the selection at (1,1).
    EXPECT_FALSE(grid.FocusCell(3, 5));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"P exit cell"}));
    log.clear();
    fail = false;
    // The next move still starts from the cell that stayed.
    ASSERT_TRUE(grid.FocusCell(3, 5));
    EXPECT_EQ(log.back(), "grid row 1,5");
    // The grid's cell event is third from last, before the column and row events, and its old
    // position is still 1,1.
    EXPECT_EQ(log[log.size() - 3], "grid cell 1,1>3,5");
}

TEST_F(SelectionTest, ARefusedCellFiresNothing) {
    TSCGCellParam* p = addRange(1, 4, 1, 9);
    watch(p, "P");
    // The base StringGrid veto refuses row 4 before any item handler runs, so the log stays empty.
    grid.platform::StringGrid::OnSelectCell = [](QObject*, int, int r, bool& can) { can = r != 4; };
    EXPECT_FALSE(grid.FocusCell(2, 4));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid.Row(), 1);
    ASSERT_TRUE(grid.FocusCell(2, 5));
    EXPECT_EQ(log.front(), "P exit cell 1,1>2,5");
}

TEST_F(SelectionTest, LiveOptionsFollowTheSelectedCell) {
    // The range is row 3 only. While the selection is inside it, the item's enabled options
    // replace LiveOptions, and Options is untouched.
    TSCGCellParam* p = addRange(1, 3, 3, 3);
    const GridOptions rowOptions = platform::kDefaultGridOptions | platform::goRowSelect;
    p->SetOptions(rowOptions);
    p->SetOptionsEnabled(true);
    ASSERT_TRUE(grid.FocusCell(2, 3));
    EXPECT_EQ(grid.LiveOptions(), rowOptions);
    EXPECT_EQ(grid.Options(), platform::kDefaultGridOptions);
    ASSERT_TRUE(grid.FocusCell(2, 4));
    EXPECT_EQ(grid.LiveOptions(), platform::kDefaultGridOptions);

    // A refused move puts back the options of the cell that stays.
    grid.OnCellChanged = [](QObject*, int, int, int, int) { throw std::runtime_error("no"); };
    // The grid's own cell event fails, so the move from (2,4) is refused and LiveOptions goes back
    // to that cell's options.
    EXPECT_FALSE(grid.FocusCell(2, 3));
    EXPECT_EQ(grid.LiveOptions(), platform::kDefaultGridOptions);
}

TEST_F(SelectionTest, LoadingSelectsTheCurrentCellWithoutEvents) {
    TSCGCellParam* p = addRange(1, 4, 1, 9);
    watch(p, "P");
    p->SetOptions(platform::goRowSelect);
    p->SetOptionsEnabled(true);
    // EndLoad applies the options of the current cell (1,1), which lies inside the range, without
    // firing any enter, exit or grid event.
    grid.BeginLoad();
    grid.EndLoad();
    EXPECT_EQ(grid.LiveOptions(), GridOptions(platform::goRowSelect));
    EXPECT_TRUE(log.empty());
}

TEST_F(SelectionTest, TheEditorTakesTheFontOfTheCell) {
    platform::Font big = grid.Font();
    // Font index 0 is 7 points larger than the grid font.
    big.Face.setPointSize(grid.Font().Face.pointSize() + 7);
    grid.AddFont(big);
    grid.SetCellFonts(2, 2, 0);
    grid.SetOptions(grid.Options() | platform::goEditing);
    ASSERT_TRUE(grid.FocusCell(2, 2));
    grid.SetEditorMode(true);
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_EQ(grid.InplaceEditor()->font().pointSize(), big.Face.pointSize());
    grid.SetEditorMode(false);
    ASSERT_TRUE(grid.FocusCell(3, 2));
    // The editor object outlives SetEditorMode(false). On (3,2), which has no parameter, it takes
    // the grid font's size.
    EXPECT_EQ(grid.InplaceEditor()->font().pointSize(), grid.Font().Face.pointSize());
}

}  // namespace
}  // namespace sorvane::grid
