// Cell parameters and cell fonts: defaults, names, validation, lookup, font renames and removal.
#include <gtest/gtest.h>

#include "grid/grid_errors.h"
#include "grid/str_cgrid_design.h"
#include "grid/str_col_grid.h"
#include "platform/core/cp932.h"
#include "tests/support/error_text.h"

namespace sorvane::grid {
namespace {

using platform::ansi;

using sorvane::testing::messageOf;

// Each test gets a fresh grid. params and fonts are references into that grid's own collections;
// they bind correctly only because grid is declared before them and so is constructed first.
class CellParamTest : public ::testing::Test {
protected:
    TStrColGrid grid;
    TSCGCellParams& params = grid.CellParams();
    TSCGCellFonts& fonts = grid.Fonts();
};

TEST_F(CellParamTest, NewItemsTakeTheirDefaultsAndANumberedName) {
    // Options set before Add are taken over by the new parameter, as the Options check below
    // shows.
    grid.SetOptions(platform::goVertLine | platform::goRowSelect);
    TSCGCellParam* first = params.Add();
    EXPECT_EQ(first->Name(), ansi("パラメータ1"));
    EXPECT_EQ(first->Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(first->CaptionType(), TSCGCellCaptionType::ctCellText);
    EXPECT_EQ(first->CellColor(), platform::clWindow);
    EXPECT_EQ(first->FontColor(), platform::clWindowText);
    EXPECT_EQ(first->FontWidth(), 1);
    EXPECT_EQ(first->ImeMode(), TImeMode::imDontCare);
    EXPECT_EQ(first->Layout(), TTextLayout::tlTop);
    EXPECT_EQ(first->Options(), platform::goVertLine | platform::goRowSelect);
    // Every enable flag starts false.
    EXPECT_FALSE(first->RangeEnabled() || first->OptionsEnabled() || first->BrushEnabled() ||
                 first->CellColorEnabled() || first->FontColorEnabled());
    EXPECT_EQ(first->Brush(), platform::Brush());
    EXPECT_EQ(first->Grid(), &grid);
    EXPECT_EQ(params.GetOwner(), &grid);

    // Trace: the names so far are ...1, ...2 and ...3; deleting index 0 leaves ...2 and ...3,
    // count 2, so the next Add numbers its name count + 1 = 3.
    params.Add();
    params.Add();
    params.Delete(0);
    // The count after adding repeats a name that is still there.
    EXPECT_EQ(params.Add()->Name(), ansi("パラメータ3"));
    // The survivor formerly at index 2 has moved to index 1, and the new item takes index 2.
    EXPECT_EQ(params.Items(1)->Name(), ansi("パラメータ3"));
    EXPECT_EQ(params.Items(2)->Index(), 2);
}

TEST_F(CellParamTest, DisplayNameShowsTheRange) {
    TSCGCellParam* p = params.Add();
    p->SetColMax(3);
    p->SetRowMax(40);
    p->SetCol(1);
    p->SetRow(2);
    // Each coordinate is right-aligned to width 3 (1 gives "  1", 40 gives " 40"), in the order
    // (Col, Row)-(ColMax, RowMax). The range appears even though RangeEnabled is off.
    EXPECT_EQ(p->GetDisplayName(), ansi("パラメータ1") + " (  1,  2)-(  3, 40)");
}

TEST_F(CellParamTest, NegativeColumnsRowsAndWidthsAreRefusedWithTheirTexts) {
    TSCGCellParam* p = params.Add();
    p->SetCol(2);
    // The error text begins with the display name, which includes the current Col of 2, so it is
    // captured before the failing calls.
    const std::string name = p->GetDisplayName();
    EXPECT_EQ(messageOf<GridRangeError>([&] { p->SetCol(-1); }),
              name + ansi(".Col の値が 0 を下まわりました"));
    EXPECT_EQ(messageOf<GridRangeError>([&] { p->SetRow(-3); }),
              name + ansi(".Row の値が 0 を下まわりました"));
    EXPECT_EQ(messageOf<GridRangeError>([&] { p->SetFontWidth(-1); }),
              name + ansi(".FontWidth の値が範囲を超えました"));
    // A refused setter leaves the old value in place.
    EXPECT_EQ(p->Col(), 2);
    EXPECT_EQ(p->Row(), 0);
    EXPECT_EQ(p->FontWidth(), 1);
    // Zero is the lowest width accepted; the drawing tests show that a width of 0 draws no ink.
    p->SetFontWidth(0);
    EXPECT_EQ(p->FontWidth(), 0);
}

TEST_F(CellParamTest, ARangeMustBeValidOutsideLoading) {
    TSCGCellParam* p = params.Add();
    // Col 1 past a ColMax that was never raised is not a valid range, so enabling fails and the
    // flag stays off.
    EXPECT_EQ(messageOf<GridRangeError>([&] {
                  p->SetCol(1);
                  p->SetRangeEnabled(true);
              }),
              ansi("範囲が不正です"));
    EXPECT_FALSE(p->RangeEnabled());
    p->SetColMax(3);
    p->SetRangeEnabled(true);
    // Moving the first column past the last one, or the last before the first, is refused.
    EXPECT_EQ(messageOf<GridRangeError>([&] { p->SetCol(5); }), ansi("範囲が不正です"));
    EXPECT_EQ(p->Col(), 1);
    EXPECT_THROW(p->SetColMax(0), GridRangeError);
    EXPECT_EQ(p->ColMax(), 3);
    // RowMax was never raised, so Row 1 would pass it.
    EXPECT_THROW(p->SetRow(1), GridRangeError);
    EXPECT_EQ(p->Row(), 0);
    // Turning the range off is always accepted.
    p->SetRangeEnabled(false);
    p->SetCol(5);
    EXPECT_EQ(p->Col(), 5);

    // While loading, the range properties may arrive in any order.
    grid.BeginLoad();
    TSCGCellParam* loaded = params.Add();
    loaded->SetRangeEnabled(true);
    loaded->SetCol(5);
    loaded->SetColMax(3);
    grid.EndLoad();
    EXPECT_TRUE(loaded->RangeEnabled());
    EXPECT_EQ(loaded->Col(), 5);
}

TEST_F(CellParamTest, LookupByPositionAndNameTakesTheLastMatch) {
    // Covers columns 1-3 and rows 1-99999. The later parameter, exact, is a single cell at (2,5)
    // that shares its name.
    TSCGCellParam* range = params.Add();
    range->SetColMax(3);
    range->SetRowMax(99999);
    range->SetCol(1);
    range->SetRow(1);
    range->SetRangeEnabled(true);
    TSCGCellParam* exact = params.Add();
    exact->SetCol(2);
    exact->SetRow(5);
    exact->SetName(range->Name());

    // Both parameters match (2,5); the later item in the list wins.
    EXPECT_EQ(params.ItemByPos(2, 5), exact);
    EXPECT_EQ(params.ItemByPos(2, 6), range);
    EXPECT_EQ(params.ItemByPos(3, 99999), range);
    EXPECT_EQ(params.ItemByName(range->Name()), exact);
    EXPECT_EQ(grid.GetCellParamPointer(1, 1, false), range);
    // (5,6) lies outside the range and is not exact's cell, so lookup throws with the column and
    // row in its text.
    EXPECT_EQ(messageOf<GridRangeError>([&] { params.ItemByPos(5, 6); }),
              ansi("列 5, 行6 にはセルパラメータがありません"));
    EXPECT_EQ(messageOf<GridRangeError>([&] { params.ItemByName("none"); }),
              "none" + ansi(" はセルパラメータの中にありません"));
}

TEST_F(CellParamTest, FontNameKeepsOnlyNamesOfTheGridsFonts) {
    fonts.Add();
    TSCGCellParam* p = params.Add();
    p->SetFontName(ansi("フォント1"));
    EXPECT_EQ(p->FontName(), ansi("フォント1"));
    // Outside loading, a name that is not in Fonts is not stored; the font name is cleared
    // instead.
    p->SetFontName("missing");
    EXPECT_EQ(p->FontName(), "");
    grid.BeginLoad();
    p->SetFontName("missing");
    grid.EndLoad();
    EXPECT_EQ(p->FontName(), "missing");
    // Drawing with a name that names no font uses the grid's font, without an error.
    EXPECT_EQ(&grid.CellFont(p), &grid.Font());
}

TEST_F(CellParamTest, AssignCopiesEverythingButRefusesOtherSources) {
    fonts.Add();
    TSCGCellParam* source = params.Add();
    source->SetCaption("cap");
    source->SetCaptionType(TSCGCellCaptionType::ctTop);
    source->SetColMax(4);
    source->SetRowMax(6);
    source->SetRangeEnabled(true);
    source->SetFontName(ansi("フォント1"));
    source->SetFontWidth(3);
    source->SetTag(7);
    source->SetImeMode(TImeMode::imHira);
    platform::Brush brush;
    brush.SetColor(platform::clRed);
    brush.SetStyle(BrushStyle::bsCross);
    source->SetBrush(brush);
    int calls = 0;
    source->OnEnterCell = [&](QObject*, TStrColGrid*, int, int, int, int) { ++calls; };

    TSCGCellParam* copy = params.Add();
    // Assign copies the Name too, so two parameters now share a name. It also copies the
    // OnEnterCell handler, which is checked by calling it.
    copy->Assign(*source);
    EXPECT_EQ(copy->Name(), source->Name());
    EXPECT_EQ(copy->Caption(), "cap");
    EXPECT_EQ(copy->CaptionType(), TSCGCellCaptionType::ctTop);
    EXPECT_TRUE(copy->RangeEnabled());
    EXPECT_EQ(copy->RowMax(), 6);
    EXPECT_EQ(copy->FontName(), ansi("フォント1"));
    EXPECT_EQ(copy->FontWidth(), 3);
    EXPECT_EQ(copy->Tag(), 7);
    EXPECT_EQ(copy->ImeMode(), TImeMode::imHira);
    EXPECT_EQ(copy->Brush(), brush);
    ASSERT_TRUE(copy->OnEnterCell);
    copy->OnEnterCell(copy, &grid, 0, 0, 0, 0);
    EXPECT_EQ(calls, 1);

    QObject other;
    // A source that is not a cell parameter throws ComponentError and leaves the target unchanged.
    EXPECT_THROW(copy->Assign(&other), platform::ComponentError);
    EXPECT_EQ(copy->Caption(), "cap");

    TStrColGrid second;
    // Copying the whole collection into another grid copies every item, and the copy keeps that
    // grid as owner.
    second.CellParams().Assign(params);
    ASSERT_EQ(second.CellParams().Count(), 2);
    EXPECT_EQ(second.CellParams().Items(1)->Caption(), "cap");
    EXPECT_EQ(second.CellParams().GetOwner(), &second);
}

TEST_F(CellParamTest, FontsAreNamedAndCopyTheGridsFont) {
    // A font added to Fonts copies the grid's font as it is at the time of Add, so the grid font
    // is changed first.
    platform::Font gridFont = grid.Font();
    gridFont.Face.setPointSize(13);
    gridFont.Color = platform::clNavy;
    grid.SetFont(gridFont);
    TSCGCellFont* first = fonts.Add();
    EXPECT_EQ(first->Name(), ansi("フォント1"));
    EXPECT_EQ(first->Font(), gridFont);
    EXPECT_EQ(first->GetDisplayName(),
              ansi("フォント1") + "( " + platform::fromQString(gridFont.Face.family()) + ", 13 )");
    EXPECT_EQ(fonts.Add()->Name(), ansi("フォント2"));
    EXPECT_EQ(fonts.IndexOfName(ansi("フォント2")), 1);
    // An unknown name throws GridError instead of returning a sentinel index.
    EXPECT_EQ(messageOf<GridError>([&] { fonts.IndexOfName(ansi("ふぉんと")); }),
              ansi("CellParams で指定されたフォント名が Fonts に登録されていません"));
}

TEST_F(CellParamTest, FontNamesMustBeNonEmptyAndUnique) {
    TSCGCellFont* font = fonts.Add();
    fonts.Add();
    EXPECT_EQ(messageOf<GridError>([&] { font->SetName(""); }), ansi("フォント名は空にできません"));
    // A font's own current name counts as taken, so even an unchanged name is refused.
    EXPECT_EQ(messageOf<GridError>([&] { font->SetName(font->Name()); }),
              ansi("このフォント名はすでに使用されています"));
    EXPECT_EQ(messageOf<GridError>([&] { font->SetName(ansi("フォント2")); }),
              ansi("このフォント名はすでに使用されています"));
    EXPECT_EQ(font->Name(), ansi("フォント1"));
    // Names compare exactly.
    font->SetName("Bold");
    fonts.Items(1)->SetName("bold");
    EXPECT_EQ(fonts.IndexOfName("bold"), 1);
    grid.BeginLoad();
    // An empty name is refused even while loading, but a duplicate is not, so two fonts end up
    // named "bold".
    EXPECT_THROW(font->SetName(""), GridError);
    font->SetName("bold");  // unchecked while loading
    grid.EndLoad();
    EXPECT_EQ(font->Name(), "bold");
}

TEST_F(CellParamTest, RenamingAFontRenamesItInEveryParameter) {
    fonts.Add();
    TSCGCellParam* a = params.Add();
    TSCGCellParam* b = params.Add();
    TSCGCellParam* other = params.Add();
    a->SetFontName(ansi("フォント1"));
    b->SetFontName(ansi("フォント1"));
    // A rename is pushed to every parameter that held the old name; parameters without a font stay
    // empty.
    fonts.Items(0)->SetName("Heading");
    EXPECT_EQ(a->FontName(), "Heading");
    EXPECT_EQ(b->FontName(), "Heading");
    EXPECT_EQ(other->FontName(), "");
}

TEST_F(CellParamTest, RemovingAFontLeavesItsParametersWithoutAFont) {
    fonts.Add();
    fonts.Add();
    TSCGCellParam* a = params.Add();
    TSCGCellParam* b = params.Add();
    a->SetFontName(ansi("フォント1"));
    b->SetFontName(ansi("フォント2"));
    // Delete clears the font name of parameters that pointed at the removed font; the others keep
    // theirs.
    fonts.Delete(0);
    EXPECT_EQ(a->FontName(), "");
    EXPECT_EQ(b->FontName(), ansi("フォント2"));
    // Deleting the item object itself also removes it from the collection and clears b's name.
    delete fonts.Items(0);
    EXPECT_EQ(fonts.Count(), 0);
    EXPECT_EQ(b->FontName(), "");
    // Indexing past the end throws ListError.
    EXPECT_THROW(fonts.Items(0), platform::ListError);
}

TEST_F(CellParamTest, TheFontNameEditorOffersTheGridsFontNames) {
    TSCGCellParam* a = params.Add();
    TSCGCellParam* b = params.Add();
    TSCGCellFontNameProperty property({a, b});
    EXPECT_EQ(property.GetAttributes(), paValueList | paMultiSelect | paSortList | paRevertable);
    std::vector<std::string> offered;
    auto collect = [&](const std::string& name) { offered.push_back(name); };
    // With no fonts, no values are offered.
    property.GetValues(collect);
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(fontNames(grid).empty());

    fonts.Add()->SetName("zeta");
    fonts.Add()->SetName("alpha");
    property.GetValues(collect);
    // Values come in collection order, zeta before alpha; GetValues does not sort them itself.
    EXPECT_EQ(offered, (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(fontNames(grid), offered);

    // A chosen name goes to every selected parameter; a typed name not in the list clears it.
    property.SetValue("alpha");
    EXPECT_EQ(a->FontName(), "alpha");
    EXPECT_EQ(b->FontName(), "alpha");
    EXPECT_EQ(property.GetValue(), "alpha");
    // The typed name goes through SetFontName, which clears names it does not recognise outside
    // loading.
    property.SetValue("typed");
    EXPECT_EQ(a->FontName(), "");
    EXPECT_EQ(b->FontName(), "");
}

}  // namespace
}  // namespace sorvane::grid
