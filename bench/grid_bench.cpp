// The string column grid on a 1920 x 1080 screen, offscreen:
// - a grid of 1,000 rows by 10 columns repainted whole: the mean time of one full repaint;
// - run lists of 10,000, 100,000 and 1,000,000 rows (four columns, row selection, as the launcher
//   shows them): Ctrl+End from the first row against PageDown from the first row, each with the
//   repaint it causes, in alternating pairs (paired_timing.h). Scrolling to the end should take
//   about as long as scrolling one page, whatever the number of rows.
//
// usage: grid_bench [paints [pairs]]   (defaults 200 and 11; QT_QPA_PLATFORM=offscreen is set when
// unset)

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/paired_timing.h"
#include "grid/str_col_grid.h"
#include "platform/app/application.h"
#include "platform/core/cp932.h"

using sorvane::grid::TSCGCellCaptionType;
using sorvane::grid::TSCGCellParam;
using sorvane::grid::TStrColGrid;
namespace platform = sorvane::platform;

namespace {

// A grid laid out as the run-list windows lay theirs out: a fixed header row with captions, one
// range parameter per column, row selection, a named font and a per-line hook.
void build(TStrColGrid& grid) {
    grid.BeginLoad();
    grid.SetColCount(10);
    grid.SetRowCount(1001);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(20);
    grid.SetDefaultColWidth(188);
    grid.SetColor(platform::clInfoBk);
    grid.SetFixedColor(0xD4E2CF);
    grid.SetOptions(grid.Options() | platform::goRowSelect);
    grid.AddFont(grid.Font());
    for (int c = 0; c < 10; ++c) {
        TSCGCellParam* column = grid.CellParams().Add();
        column->SetCol(c);
        column->SetColMax(c);
        column->SetRow(1);
        column->SetRowMax(99999);
        column->SetRangeEnabled(true);
        column->SetAlignment(c % 3 == 0 ? platform::TAlignment::taRightJustify
                                        : platform::TAlignment::taLeftJustify);
        if (c == 1) column->SetFontName(grid.Fonts().Items(0)->Name());
        if (c == 2) column->SetFontWidth(2);
        TSCGCellParam* header = grid.CellParams().Add();
        header->SetCol(c);
        header->SetRow(0);
        header->SetCaption(platform::ansi("見出し") + std::to_string(c));
        header->SetCaptionType(TSCGCellCaptionType::ctCaption);
    }
    for (int r = 1; r <= 1000; ++r) {
        for (int c = 0; c < 10; ++c) {
            std::string text = platform::ansi("セル ") + std::to_string(r) + "/" + std::to_string(c);
            if (c == 4 && r % 5 == 0) text += "\r\n" + platform::ansi("二行目");
            grid.SetCells(c, r, text);
        }
    }
    grid.OnDrawTextOneLine = [](QObject*, TStrColGrid* g, const platform::TRect&, int, int row, int,
                                platform::GridDrawState, std::string&, platform::TAlignment&,
                                platform::TTextLayout&, bool&) {
        if (row % 7 == 0) g->Canvas().font.Color = platform::clRed;
    };
    grid.EndLoad();
}

// A run list: a fixed header row and `rows` rows of four columns, row selection.
void buildRunList(TStrColGrid& grid, int rows) {
    grid.BeginLoad();
    grid.SetColCount(4);
    grid.SetRowCount(rows + 1);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(20);
    grid.SetDefaultColWidth(400);
    grid.SetColor(platform::clInfoBk);
    grid.SetOptions(grid.Options() | platform::goRowSelect);
    for (int r = 1; r <= rows; ++r) {
        grid.SetCells(0, r, std::to_string(r));
        grid.SetCells(1, r, "run " + std::to_string(r % 1000));
    }
    grid.EndLoad();
}

void showFocused(TStrColGrid& grid) {
    grid.resize(1920, 1080);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
}

void scrolling(int rows, int pairs) {
    TStrColGrid grid;
    buildRunList(grid, rows);
    showFocused(grid);
    auto press = [&grid](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&grid, &event);
        grid.viewport()->repaint();
    };
    auto toFirstRow = [&] { press(Qt::Key_Home, Qt::ControlModifier); };
    const sorvane::bench::TimedRun pageDown{toFirstRow, [&] { press(Qt::Key_PageDown, Qt::NoModifier); }};
    const sorvane::bench::TimedRun toEnd{toFirstRow, [&] { press(Qt::Key_End, Qt::ControlModifier); }};
    (void)sorvane::bench::timeRun(toEnd);  // warms the font caches at both ends
    const sorvane::bench::PairedTimes times = sorvane::bench::timePairs(pairs, pageDown, toEnd);
    if (grid.Row() != rows) std::printf("(Ctrl+End stopped at row %d of %d)\n", grid.Row(), rows);
    sorvane::bench::printPairs("grid " + std::to_string(rows) + " rows", "Ctrl+End", "PageDown", times);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    platform::Application app(argc, argv);
    TStrColGrid grid;
    build(grid);
    showFocused(grid);
    grid.FocusCell(0, 1);

    // One paint to warm the font caches, then the timed ones, each at another scroll position.
    grid.viewport()->repaint();
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < paints; ++i) {
        grid.SetTopRow(1 + (i * 37) % 900);
        timer.start();
        grid.viewport()->repaint();
        total += timer.nsecsElapsed();
    }
    std::printf("grid 1000 x 10, view %d x %d, %d visible rows: %d paints, mean %.2f ms per full repaint\n",
                grid.viewport()->width(), grid.viewport()->height(), grid.VisibleRowCount(), paints,
                static_cast<double>(total) / paints / 1e6);
    std::fflush(stdout);

    for (const int rows : {10'000, 100'000, 1'000'000})
        scrolling(rows, pairs);
    return 0;
}
