/*
 * Builds the start window. At construction it reads the run list named by the settings into rows_,
 * indexes the rows, and mirrors them into a hidden grid. It then builds the tree from the TocMake
 * plan. Each tree node's data is a 1-based entry into toc_.nodes. A double click maps that entry
 * to its row, expands the row's command through the aliases and runs it in the program folder. The
 * collapse and expand buttons and the path button form a fixed top row. placeControls stretches
 * the path button and fills the rest of the window with the tree, and it runs again on every
 * resize.
 */
#include "programs/calmira/tools/ap_start.h"

#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "grid/str_col_grid.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/editctl/tree_view.h"
#include "platform/gui/buttons.h"
#include "platform/gui/geometry.h"
#include "platform/gui/painting.h"
#include "programs/calmira/ap_settings.h"
#include "programs/calmira/tools/start_list.h"
#include "programs/calmira/tools/timer_status.h"
#include "programs/calmira/tools/tool_window.h"

namespace sorvane::calmira {

using platform::ansi;
using platform::qs;

namespace {

// A sign picture that is clicked, its hint as tooltip (as the launcher's tree buttons).
platform::ImageButton* imageButton(QWidget* parent, const char* name, const QString& sign,
                                   const std::string& hint) {
    auto* button = new platform::ImageButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setPixmap(platform::signPicture(sign));
    button->setToolTip(qs(hint));
    return button;
}

}  // namespace

TApStartForm1::TApStartForm1(StartFormHost host, QWidget* parent)
    : platform::Form(parent), host_(std::move(host)) {
    setName("TApStartForm1");
    ApplyToolWindowStyle(this, host_.onState, host_.sysCommand);
    // Only a provisional height; PlaceToolWindow in FormCreateProc sets the final size and
    // position.
    resize(width(), 400);

    pnlFile = new controls::TplButton(this, "pnlFile");
    imgExpand = imageButton(this, "imgExpand", QStringLiteral("+"), ansi("全展開"));
    imgCollapse = imageButton(this, "imgCollapse", QStringLiteral("-"), ansi("全折込"));
    connect(imgExpand, &platform::ImageButton::clicked, this, &TApStartForm1::imgExpandClick);
    connect(imgCollapse, &platform::ImageButton::clicked, this, &TApStartForm1::imgCollapseClick);

    TreeView1 = new platform::TreeView(this);
    // The signal's node is not used; TreeView1DblClick reads the current selection instead.
    connect(TreeView1, &platform::TreeView::nodeDoubleClicked, this, [this] { TreeView1DblClick(); });

    // The grid holds the rows; the window runs in start mode, so it is never shown.
    SGrid1 = new grid::TStrColGrid(this);
    SGrid1->SetColCount(3);
    SGrid1->SetFixedRows(1);
    SGrid1->SetFixedCols(0);
    SGrid1->SetFixedColor(0xD4E2CF);
    SGrid1->hide();

    // Passes command 100 to the host, the same as the version window command.
    auto* version = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), this);
    connect(version, &QShortcut::activated, this, [this] {
        if (host_.sysCommand) host_.sysCommand(100);
    });
    // Runs last, because it reads and places every widget created above.
    FormCreateProc();
}

TApStartForm1::~TApStartForm1() = default;

void TApStartForm1::FormCreateProc() {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "apStart:FormCreateProc()");
    const std::string path = host_.settings ? host_.settings->startZcsv : std::string();
    listPath_ = path;
    pnlFile->setToolTip(platform::toQString(path));
    // Clearing first keeps rows from doubling if FormCreateProc runs again.
    rows_.clear();
    cmnCsvAppend(path);
    // Indexing comes before fillGrid and tocMake, which both read rows_.
    quaymark::IndexMake(rows_);
    fillGrid();
    tocMake();
    TreeView1->expandAllNodes();
    setWindowTitle(qs(ansi("スタート(Calmira)")));

    QFont font = this->font();
    font.setPixelSize(ToolFontHeight(host_.scType));
    setFont(font);
    ToolTrack("FormCreate():P10:scType=" + std::to_string(host_.scType) +
              ",scHeight=" + std::to_string(ToolFontHeight(host_.scType)));
    // Example: scType 0 gives h 18, imgW 54, topH 24 and topW 3*54+12 = 174. scType 6 gives h 20;
    // scType 3 gives imgW 48.
    const int h = host_.scType == 6 ? 20 : 18;
    const int imgW = host_.scType == 3 ? 48 : 54;
    const int topH = h + 6;
    const int topW = 3 * imgW + 12;
    setFontSize(host_.charSize);
    QFont bold = TreeView1->font();
    bold.setBold(true);
    TreeView1->setFont(bold);
    // Collapse sits at x 3 and expand at x 24, each 20 wide. The path button starts at x 48 and is
    // later stretched by placeControls.
    imgCollapse->setGeometry(3, 5, 20, h - 2);
    imgExpand->setGeometry(24, 5, 20, h - 2);
    pnlFile->setGeometry(48, 3, topW, h);

    const QMargins frame = ToolFrame(this, host_.frame);
    // placeControls returns early until this is set, so resize events raised during construction
    // do nothing.
    topHeight_ = topH;
    // The default width is the frame's left and right parts plus topW, and the default height is
    // 460. Stored settings may replace both.
    PlaceToolWindow(this, host_.settings ? host_.settings->startForm : WindowPlace{},
                    QSize(frame.left() + frame.right() + topW, 460), host_.frame);
    placeControls();
}

void TApStartForm1::placeControls() {
    if (topHeight_ <= 0) return;  // not set up yet
    // The path button reaches to 3 pixels short of the right edge, never below zero width.
    pnlFile->setGeometry(pnlFile->x(), pnlFile->y(), std::max(0, width() - pnlFile->x() - 3),
                         pnlFile->height());
    const QString path = platform::toQString(listPath_);
    // Left elision keeps the end of the path (the file name) visible, with a 6 pixel margin inside
    // the button.
    const QString shown =
        pnlFile->fontMetrics().elidedText(path, Qt::ElideLeft, std::max(0, pnlFile->width() - 6));
    pnlFile->CaptionA()->SetCaption(platform::fromQString(shown));
    TreeView1->setGeometry(0, topHeight_, width(), std::max(0, height() - topHeight_));
}

void TApStartForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    placeControls();
}

bool TApStartForm1::cmnCsvAppend(const std::string& path) {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "cmnCsvAppend()");
    ToolTrack("P10:aPathCsv=" + path);
    bool read = false;
    try {
        // Only IoError is caught here; any other exception leaves the constructor.
        read = AppendStartList(path, rows_);
    } catch (const platform::IoError& e) {
        ToolTrack("P90:" + platform::libraryText(e));
        // Said once the window is up; the tree stays empty.
        QMetaObject::invokeMethod(
            this,
            [text = quaymark::UnreadableListsMessage({{path, e.reason()}})] { platform::information(text); },
            Qt::QueuedConnection);
    }
    if (read) {
        ToolTrack("P20:j[" + std::to_string(rows_.size() + 1) + "],txt[" +
                  (rows_.empty() ? std::string() : rows_.back().title) + "]");
    }
    return read;
}

void TApStartForm1::fillGrid() {
    // Always at least two rows: the header plus one row, blanked just below, which stays empty
    // when the list has no rows.
    SGrid1->SetRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
    const char* heads[] = {"　タイトル", "　コメント", "　実行文"};
    for (int c = 0; c < 3; ++c)
        SGrid1->SetCells(c, 0, ansi(heads[c]));
    for (int c = 0; c < 3; ++c)
        SGrid1->SetCells(c, 1, "");
    int r = 1;
    // Grid row r holds rows_[r-1], because row 0 is the header.
    for (const quaymark::RunRow& row : rows_) {
        SGrid1->SetCells(0, r, row.title);
        SGrid1->SetCells(1, r, row.comment);
        SGrid1->SetCells(2, r, row.command);
        ++r;
    }
}

void TApStartForm1::tocMake() {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "tocMake()");
    TreeView1->clearNodes();
    toc_ = quaymark::TocMake(rows_, 0, true);
    std::vector<platform::TreeView::Node*> nodes;
    nodes.reserve(toc_.nodes.size());
    for (const quaymark::TocNode& node : toc_.nodes) {
        // The anchor indexes the nodes already added, so the plan must only refer to earlier
        // nodes.
        platform::TreeView::Node* anchor =
            node.anchor >= 0 ? nodes[static_cast<std::size_t>(node.anchor)] : nullptr;
        switch (node.place) {
            case quaymark::NodePlace::Top:
                nodes.push_back(TreeView1->addTop(node.text, node.entry));
                break;
            case quaymark::NodePlace::After:
                nodes.push_back(TreeView1->addAfter(anchor, node.text, node.entry));
                break;
            case quaymark::NodePlace::ChildOf:
                nodes.push_back(TreeView1->addChild(anchor, node.text, node.entry));
                break;
        }
    }
    ToolTrack("P20:linesMax[" + std::to_string(rows_.size()) + "],pStr[" +
              (toc_.nodes.empty() ? std::string() : toc_.nodes.back().text) + "]");
}

void TApStartForm1::TreeView1DblClick() {
    const platform::TreeView::Node* node = TreeView1->selectedNode();
    if (!node) {
        platform::showMessage(ansi("ノードが選択されていません。"));
        return;
    }
    TocSelect2(platform::TreeView::nodeData(node));
}

void TApStartForm1::TocSelect2(int entry) {
    // The entry is 1-based. For example, entry 3 reads toc_.nodes[2].row. Entries out of range are
    // ignored.
    if (entry < 1 || entry > static_cast<int>(toc_.nodes.size())) return;
    const int row = toc_.nodes[static_cast<std::size_t>(entry - 1)].row;
    // The row is also 1-based into rows_. Headings or plan entries without a valid row start
    // nothing.
    if (row < 1 || row > static_cast<int>(rows_.size())) return;
    SGrid1->SetRow(row);
    // Aliases are expanded against the host's globals when given, otherwise with the defaults.
    const auto expand = [this](std::string_view text) {
        return host_.globals ? lib::ExpandAliases(text, *host_.globals) : lib::ExpandAliases(text);
    };
    const std::string command = quaymark::StartModeCommand(rows_[static_cast<std::size_t>(row - 1)], expand);
    // A row whose start-mode command comes out empty runs nothing.
    if (command.empty()) return;
    // cmnRunInProgDir: the command, right-trimmed, started in the program folder.
    const std::string folder = host_.globals ? host_.globals->dirProg : std::string();
    ToolTrack("P20:idx[" + std::to_string(entry) + "],lnRow[" + std::to_string(row) + "],sStr[" + command +
              "]");
    if (host_.globals) {
        lib::RunCommand(platform::TrimRight(command), folder, *host_.globals);
    } else {
        lib::RunCommand(platform::TrimRight(command), folder);
    }
}

void TApStartForm1::imgExpandClick() {
    TreeView1->expandAllNodes();
}

void TApStartForm1::imgCollapseClick() {
    TreeView1->collapseAllNodes();
}

void TApStartForm1::setFontSize(int size) {
    // Sizes below 6, including the default 0, leave the fonts unchanged.
    if (size < 6) return;
    // Starting from the tree's current font keeps the bold set in FormCreateProc.
    QFont font = TreeView1->font();
    font.setPointSize(size);
    TreeView1->setFont(font);
    QFont buttonFont = pnlFile->font();
    buttonFont.setPointSize(size);
    pnlFile->setFont(buttonFont);
    // The path elision depends on the new font metrics, so the controls are placed again.
    placeControls();
}

}  // namespace sorvane::calmira
