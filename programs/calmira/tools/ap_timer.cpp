/*
 * Builds the timer status window, with a row of three buttons on one panel above a four-column
 * grid on another, all driven by the TimerFormHost it is given. The constructor creates the
 * widgets and then calls FormCreateProc, which sizes everything from the host's size class, places
 * the window and draws once. Every draw goes through SGridDisp, which asks the RefreshGate whether
 * this call may draw. Each button handler calls requestNow first, so its change shows at once. A
 * null table leaves only the headings and one blank row.
 */
#include "programs/calmira/tools/ap_timer.h"

#include <QResizeEvent>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "grid/str_col_grid.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/colors.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/process/starter.h"
#include "programs/calmira/ap_settings.h"
#include "programs/calmira/tools/tool_window.h"

namespace sorvane::calmira {

using platform::ansi;
using platform::qs;

namespace {

// Sum of the first three column widths set in FormCreateProc; the fourth column gets the rest of
// the panel width.
constexpr int kFirstColumns = 80 + 70 + 70;

// Drops one leading dot: ".txt" gives "txt", while "txt" and "" come back unchanged.
std::string withoutDot(const std::string& ext) {
    return !ext.empty() && ext.front() == '.' ? ext.substr(1) : ext;
}

}  // namespace

TApTimerForm1::TApTimerForm1(TimerFormHost host, QWidget* parent)
    : platform::Form(parent), host_(std::move(host)) {
    setName("TApTimerForm1");
    ApplyToolWindowStyle(this, host_.onState, host_.sysCommand);
    resize(width(), 400);

    PanelBtn = new platform::Panel(this);
    PanelGrid = new platform::Panel(this);
    btnCountDownStart = lib::makeButton(PanelBtn, "btnCountDownStart", ansi("カウントD開始"));
    btnCountDownSet = lib::makeButton(PanelBtn, "btnCountDownSet", ansi("設定更新"));
    btnCountDownFile = lib::makeButton(PanelBtn, "btnCountDownFile", ansi("00000設定表示"));
    connect(btnCountDownStart, &controls::TplButton::clicked, this, &TApTimerForm1::btnCountDownStartClick);
    connect(btnCountDownSet, &controls::TplButton::clicked, this, &TApTimerForm1::btnCountDownSetClick);
    connect(btnCountDownFile, &controls::TplButton::clicked, this, &TApTimerForm1::btnCountDownFileClick);

    SGrid1 = new grid::TStrColGrid(PanelGrid);
    SGrid1->setObjectName(QStringLiteral("SGrid1"));
    SGrid1->SetColCount(4);
    SGrid1->SetFixedCols(0);
    SGrid1->SetFixedRows(1);
    SGrid1->SetDefaultRowHeight(20);
    SGrid1->SetColor(platform::clInfoBk);
    SGrid1->SetFixedColor(0xD4E2CF);
    // The grid has its heading row before FormCreateProc draws into it.
    clearGrid();
    FormCreateProc();
}

TApTimerForm1::~TApTimerForm1() = default;

int TApTimerForm1::frameW() const {
    const QMargins m = ToolFrame(this, host_.frame);
    return m.left() + m.right();
}

// Shrinks the grid to the headings plus one blank row, which is what an empty or missing table
// leaves on screen.
void TApTimerForm1::clearGrid() {
    SGrid1->SetRowCount(2);
    const char* heads[] = {"残り時間", "時刻/時間", "種別", "内容"};
    for (int c = 0; c < 4; ++c) {
        SGrid1->SetCells(c, 0, ansi(heads[c]));
        SGrid1->SetCells(c, 1, "");
    }
}

void TApTimerForm1::FormCreateProc() {
    // The gate is primed before the SGridDisp call at the end of this method.
    gate_.prime();
    lib::TraceScope scope(lib::ap00Cmn.objParts, "apTimer:FormCreateProc()");
    setWindowTitle(qs(ansi("タイマー状況(Calmira)")));
    QFont font = this->font();
    font.setPixelSize(ToolFontHeight(host_.scType));
    setFont(font);
    ToolTrack("P11:scType=" + std::to_string(host_.scType) +
              ",scHeight=" + std::to_string(ToolFontHeight(host_.scType)));

    // Button size from the size class: scType 6 gives 20 px high, scType 3 gives 99 px wide,
    // otherwise 18 and 110. With w = 110 the buttons stand at x 3, 116 and 229, and the panel is
    // 3*110+15 = 345 wide.
    const int h = host_.scType == 6 ? 20 : 18;
    const int w = host_.scType == 3 ? 99 : 110;
    const int panelW = 3 * w + 15;
    btnCountDownStart->setGeometry(3, 3, w, h);
    btnCountDownSet->setGeometry(w + 6, 3, w, h);
    btnCountDownFile->setGeometry(2 * w + 9, 3, w, h);
    setFontSize(host_.charSize);

    // Saved place when settings exist, else a default WindowPlace; the fallback size is the frame
    // width plus the button row, by 460.
    PlaceToolWindow(this, host_.settings ? host_.settings->timerForm : WindowPlace{},
                    QSize(frameW() + panelW, 460), host_.frame);
    // The panels are laid out only after placement because they take the window's final width and
    // height.
    PanelBtn->setGeometry(0, 0, this->width(), h + 6);
    PanelGrid->setGeometry(0, h + 6, this->width(), this->height() - h - 6);
    SGrid1->setGeometry(PanelGrid->rect());

    SGrid1->SetColWidths(0, 80);
    SGrid1->SetColWidths(1, 70);
    SGrid1->SetColWidths(2, 70);
    // For a 345 px panel: 345 - 220 = 125; a narrower panel still gets 100.
    SGrid1->SetColWidths(3, std::max(100, PanelGrid->width() - kFirstColumns));
    ToolTrack("P12:timerMax[" + std::to_string(host_.table ? host_.table->timerMax : 0) + "]");
    SGridDisp();
}

void TApTimerForm1::setFontSize(int size) {
    // Sizes of 5 or less keep the current font, so a charSize of 0 leaves the pixel size set in
    // FormCreateProc.
    if (size <= 5) return;
    QFont font = PanelGrid->font();
    font.setPointSize(size);
    PanelGrid->setFont(font);
    SGrid1->setFont(font);
}

void TApTimerForm1::SGridDisp() {
    if (!gate_.tick()) return;
    drawGrid();
}

void TApTimerForm1::drawGrid() {
    // Cleared first, so a missing table or an empty list leaves the blank grid rather than stale
    // rows.
    clearGrid();
    if (!host_.table) return;
    const int preMinute = host_.settings ? host_.settings->preMinute : 1;
    const std::vector<TimerStatusRow> rows =
        ListTimerStatus(*host_.table, platform::clock().now(), preMinute);
    if (rows.empty()) return;
    // Row 0 holds the headings, so entries fill rows 1..n.
    SGrid1->SetRowCount(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const TimerStatusRow& row : rows) {
        SGrid1->SetCells(0, r, row.remaining);
        SGrid1->SetCells(1, r, row.time);
        SGrid1->SetCells(2, r, row.kind);
        SGrid1->SetCells(3, r, row.text);
        ++r;
    }
}

void TApTimerForm1::btnCountDownStartClick() {
    if (host_.table) StartCountdowns(*host_.table, platform::clock().now());
    // Forces the following SGridDisp to draw whatever the gate's count is.
    gate_.requestNow();
    SGridDisp();
}

void TApTimerForm1::btnCountDownSetClick() {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "tblTimerSet1()");
    if (host_.reload) host_.reload();
    gate_.requestNow();
    SGridDisp();
}

void TApTimerForm1::btnCountDownFileClick() {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "tblTimerSet1()");
    // Without settings there is no program to start.
    if (!host_.settings) return;
    const CalmiraSettings& s = *host_.settings;
    // The diary program with the all-days file as one argument, whether the file exists or not.
    platform::startDetached(s.zustProg, {AllDaysFileName(s.zustDir, s.zustHead, withoutDot(s.zustExt))},
                            host_.dirProg);
}

void TApTimerForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    const int h = btnCountDownStart->height();
    PanelBtn->setGeometry(0, 0, width(), h + 6);
    PanelGrid->setGeometry(0, h + 6, width(), height() - h - 6);
    SGrid1->setGeometry(PanelGrid->rect());
    // When resizing, half the frame width is also taken from the fourth column, which never drops
    // below 100.
    SGrid1->SetColWidths(3, std::max(100, PanelGrid->width() - kFirstColumns - frameW() / 2));
    SGrid1->SetCol(2);
    SGrid1->SetLeftCol(0);  // the time left stays in sight when the window is narrower than the grid
}

}  // namespace sorvane::calmira
