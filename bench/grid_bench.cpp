// Repaints a string column grid of 1,000 rows by 10 columns filling a 1920 x 1080 screen, offscreen,
// and prints the mean time of one full repaint.
//
// usage: grid_bench [paints]   (default 200; QT_QPA_PLATFORM=offscreen is set when unset)

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    platform::Application app(argc, argv);
    TStrColGrid grid;
    build(grid);
    grid.resize(1920, 1080);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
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
    return 0;
}
