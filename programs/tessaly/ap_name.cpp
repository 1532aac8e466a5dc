/*
 * The Tessaly rename window. Paths are collected from the file list, a folder node's children or a
 * drop into paths_, shown one per row in memoPath, and each gets an editable name line in Editor1;
 * row i of both always belongs together. Renaming plans from paths_ and the edited names, runs the
 * steps, then maps paths_ through the outcome and refreshes the tree and file list. Built
 * standalone it reads its ini file through cmnIniFirst and uses ap00Cmn. Hosted, it takes settings
 * and frame from NameFormHost, hides exit and size controls and forwards some window commands.
 * File listing runs asynchronously, and the external editor round trip locks the window through
 * BusyScope.
 */
#include "programs/tessaly/ap_name.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <algorithm>
#include <set>
#include <utility>

#include "controls/button/pl_button.h"
#include "controls/shell/dir_tree_view.h"
#include "editor/commands/search_commands.h"
#include "editor/ed09_main.h"
#include "editor/ed09_readme.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/editctl/editor.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/program.h"
#include "platform/fs/workfiles.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/geometry.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/splitter.h"
#include "platform/gui/window_menu.h"
#include "platform/process/command_line.h"
#include "platform/process/starter.h"
#include "platform/shell/folder_lister.h"
#include "platform/shell/shell_namespace.h"
#include "programs/tessaly/ap_cmn.h"
#include "programs/tessaly/rename_core.h"
#include "programs/tessaly/rename_plan.h"

namespace sorvane::tessaly {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

// Bounds of the character-size box; sizes below the minimum are treated as unset.
constexpr int kSizeMin = lib::kCharSizeRange.min;
constexpr int kSizeMax = lib::kCharSizeRange.max;
constexpr int kEditorTabWidth = 8;
// A file list row shown otherwise than its name (a line break in it) keeps the name here.
constexpr int kOwnNameRole = Qt::UserRole + 1;

// Draws the 16 by 16 undo picture: a box with an open arc and an arrow head, on a transparent
// ground.
QPixmap undoPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(1, 1, 13, 13);
    painter.drawArc(QRect(4, 4, 8, 8), 90 * 16, 270 * 16);
    painter.drawLine(8, 4, 5, 2);
    painter.drawLine(8, 4, 5, 6);
    return pixmap;
}

// The caption of the extension mode's button.
std::string extCaption(bool extMode) {
    return ansi(extMode ? "Ext様式" : "File様式");
}

// Only the point size changes; family and other font properties are kept.
void setWidgetPoints(QWidget* widget, int points) {
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

// Keeps the window from taking commands (and from closing) while the external editor runs.
class BusyScope final {
public:
    // Sets the busy flag and disables the given panels for its lifetime. The panels are held as
    // QPointers, so one destroyed during the wait is skipped when re-enabling. On exit every
    // surviving panel is enabled, whatever its earlier state.
    BusyScope(bool& busy, std::initializer_list<QWidget*> panels)
        : busy_(busy), panels_(panels.begin(), panels.end()) {
        busy_ = true;
        for (QWidget* panel : panels_)
            panel->setEnabled(false);
    }
    ~BusyScope() {
        for (const QPointer<QWidget>& panel : panels_) {
            if (panel) panel->setEnabled(true);
        }
        busy_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    std::vector<QPointer<QWidget>> panels_;
};

}  // namespace

// The standalone window. It is placed at the automatic place first, then FormCreate reads the
// settings and places it again. identity_ is taken from ap00Cmn only after FormCreate, and
// setReadmeWindow restores it.
TApNameForm1::TApNameForm1(QWidget* parent) : platform::Form(parent) {
    setName("ApNameForm1");
    QFont font(qs(ansi("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    setFont(font);
    buildControls();
    buildActions();
    // The place the window has before its settings are read (and saves into a new ini file):
    // the automatic placement of the smallest layout.
    const NameLayout designed = nameLayoutFor(0, 96);
    const QRect screen = platform::screens().geometry();
    const Placement place = placementFor(-1, -1, -1, -1, designed, 0, screen.width(), screen.height());
    move(place.left, place.top);
    resize(place.width, place.height);
    placePanes(defaultPaneWidth(designed), defaultPaneWidth(designed));
    try {
        FormCreate();
    } catch (...) {
        detachTree();  // the children outlive this object's part of the window
        throw;
    }
    identity_ = lib::KeptGlobals(ap00Cmn);
}

// The hosted window. Message boxes get the caption "ziName", and closing only hides the window and
// reports its state to the host's onState when one is set. No ini file is read.
TApNameForm1::TApNameForm1(NameFormHost host, QWidget* parent)
    : platform::Form(parent), host_(std::move(host)) {
    setName("ApNameForm1");
    QFont font(qs(ansi("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    setFont(font);
    renameCaption_ = "ziName";
    buildControls();
    buildActions();
    setHideOnClose(true, [this](int state) {
        if (host_->onState) host_->onState(state);
    });
    try {
        FormCreateHosted();
    } catch (...) {
        detachTree();
        throw;
    }
}

// Restores identity_ after the readme window is attached, since making that window can change
// ap00Cmn.
void TApNameForm1::setReadmeWindow(editor::TEd09Form1* window) {
    readme_ = editor::HostReadme(window);
    identity_.Restore();
}

void TApNameForm1::setReadmeMaker(std::function<editor::TEd09Form1*()> make) {
    readme_.setMaker(std::move(make));
}

editor::TEd09Form1* TApNameForm1::readmeWindow() {
    return readme_.get();
}

// Clears the tree's callbacks so tree events during or after destruction no longer reach this
// form's members.
void TApNameForm1::detachTree() {
    if (!DirTree2) return;
    DirTree2->OnDeletion = nullptr;
    DirTree2->OnChange = nullptr;
    DirTree2->OnClick = nullptr;
}

TApNameForm1::~TApNameForm1() {
    detachTree();
}

// --- building ---------------------------------------------------------------------------------

void TApNameForm1::buildControls() {
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the window's size is the program's
    ActionMainMenuBar1 = new QMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    layout->setMenuBar(ActionMainMenuBar1);

    PanelTool = new platform::Panel(this);
    PanelTool->setObjectName(QStringLiteral("PanelTool"));
    layout->addWidget(PanelTool, platform::Align::Top);
    PanelMain = new platform::Panel(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    layout->addWidget(PanelMain, platform::Align::Client);

    Splitter1 = new platform::Splitter(Qt::Horizontal, PanelMain);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    PanelMain->addAligned(Splitter1, platform::Align::Client);
    SplitterDir = new platform::Splitter(Qt::Vertical, Splitter1);
    SplitterDir->setObjectName(QStringLiteral("SplitterDir"));
    // AfterPaint is passed to TDirTreeView together with SplitterDir as its parent.
    DirTree2 = new controls::TDirTreeView(SplitterDir, controls::TRootListing::AfterPaint);
    DirTree2->setObjectName(QStringLiteral("DirTree2"));
    FileListBox1 = new platform::ListBox(SplitterDir);
    // Lists a folder's files off the window thread and answers through a callback (see showFiles).
    fileLister_ = new platform::FolderLister(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    memoPath = new platform::Memo(Splitter1);
    memoPath->setObjectName(QStringLiteral("memoPath"));
    memoPath->setReadOnly(true);
    memoPath->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoPath->setAcceptDrops(false);
    memoPath->viewport()->setAcceptDrops(false);
    // The viewport's mouse events feed the row selection that BtnDelClick deletes (see
    // eventFilter).
    memoPath->viewport()->installEventFilter(this);
    Editor1 = new platform::TEditor(Splitter1);
    Editor1->setObjectName(QStringLiteral("Editor1"));
    Editor1->setTextForm(platform::TEditor::TextForm::Names);  // names from the disk, shown decoded
    Editor1->setWordWrap(true);
    Editor1->setWrapByte(0);  // wraps at the widget's width
    Editor1->setTabSpaceCount(kEditorTabWidth);
    Editor1->setDefaultWordSelection(false);
    // Only the third pane, the name editor, stretches; the tree column and the path memo keep
    // their widths when the window is resized.
    for (int pane = 0; pane < Splitter1->count(); ++pane)
        Splitter1->setStretchFactor(pane, pane == 2 ? 1 : 0);
    search_ = std::make_unique<editor::EdSearchCommands>(*Editor1);

    btnAddFile = lib::makeButton(PanelTool, "btnAddFile", ansi("File追加"));
    BtnAddDir = lib::makeButton(PanelTool, "BtnAddDir", ansi("Dir追加"));
    BtnDel = lib::makeButton(PanelTool, "BtnDel", ansi("行削除"));
    BtnClear = lib::makeButton(PanelTool, "BtnClear", ansi("クリア"));
    BtnRename = lib::makeButton(PanelTool, "BtnRename", ansi("リネーム"));
    BtnExit = lib::makeButton(PanelTool, "BtnExit", ansi("終了"));
    BtnEdit = lib::makeButton(PanelTool, "BtnEdit", ansi("エディタ"));
    btnNew = lib::makeButton(PanelTool, "btnNew", ansi("最新情報"));
    btnSearch = lib::makeButton(PanelTool, "btnSearch", ansi("検索置換"));
    btnProc = lib::makeButton(PanelTool, "btnProc", ansi("TXT変更"));
    btnDispExt = lib::makeButton(PanelTool, "btnDispExt", extCaption(false));
    lblSize = new QLabel(qs(ansi("文字")), PanelTool);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    edtSize = new platform::StepSpinBox(kSizeMin, kSizeMax, kSizeMin, PanelTool);
    edtSize->setObjectName(QStringLiteral("edtSize"));
    cboxProc = new QComboBox(PanelTool);
    cboxProc->setObjectName(QStringLiteral("cboxProc"));
    edtText = new QLineEdit(PanelTool);
    edtText->setObjectName(QStringLiteral("edtText"));
    imgUndo = new platform::ImageButton(PanelTool);
    imgUndo->setObjectName(QStringLiteral("imgUndo"));
    imgUndo->setPixmap(undoPicture());
    imgUndo->setToolTip(qs(ansi("元に戻す")));

    const struct {
        controls::TplButton* button;
        void (TApNameForm1::*handler)();
    } clicks[] = {{btnAddFile, &TApNameForm1::btnAddFileClick}, {BtnAddDir, &TApNameForm1::BtnAddDirClick},
                  {BtnDel, &TApNameForm1::BtnDelClick},         {BtnClear, &TApNameForm1::BtnClearClick},
                  {BtnRename, &TApNameForm1::BtnRenameClick},   {BtnExit, &TApNameForm1::BtnExitClick},
                  {BtnEdit, &TApNameForm1::BtnEditClick},       {btnNew, &TApNameForm1::btnNewClick},
                  {btnSearch, &TApNameForm1::btnSearchClick},   {btnProc, &TApNameForm1::btnProcClick},
                  {btnDispExt, &TApNameForm1::btnDispExtClick}};
    // Every tool button is connected to its handler and left out of the tab order.
    for (const auto& c : clicks) {
        connect(c.button, &controls::TplButton::clicked, this, c.handler);
        platform::setTabStop(c.button, false);
    }
    connect(edtSize, &QSpinBox::valueChanged, this, [this] { edtSizeChange(); });
    connect(imgUndo, &platform::ImageButton::clicked, this, &TApNameForm1::imgUndoClick);
    connect(Editor1, &platform::TEditor::doubleClicked, this, &TApNameForm1::Editor1DblClick);
    connect(Editor1, &platform::TEditor::filesDropped, this,
            [this](const platform::FileDrop& drop) { WMDropFiles(drop.files); });

    DirTree2->OnChange = [this](controls::TDirTreeView*, QTreeWidgetItem* node) { DirTree2Change(node); };
    DirTree2->OnClick = [this](controls::TDirTreeView*) { DirTree2Click(); };
    // A deleted node must not stay dirNode_, or BtnAddDirClick would read a freed item.
    DirTree2->OnDeletion = [this](controls::TDirTreeView*, QTreeWidgetItem* node) {
        if (node == dirNode_) dirNode_ = nullptr;
    };

    SystemMenu = new platform::WindowMenu(this);
    // System-menu commands go to WMSysCommand, whose boolean answer is passed back to the handler.
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
}

void TApNameForm1::buildActions() {
    const auto spec = [](const std::string& caption, const QKeySequence& key = {}) {
        platform::ActionSpec s;
        s.caption = qs(caption);
        s.shortcut = key;
        return s;
    };
    // The hosted window keeps its menu bar hidden; its exit, help and version entries do nothing.
    acExit = platform::makeAction(this, spec(ansi("終了")), [this] {
        if (!hosted()) BtnExitClick();
    });
    acEditor = platform::makeAction(this, spec(ansi("エディタ起動(&Z)")), [this] { BtnEditClick(); });
    acHelp = platform::makeAction(this, spec(ansi("ヘルプ(&H)")), [this] {
        if (!hosted()) cmnDispHelp();
    });
    acReadMe = platform::makeAction(this, spec(ansi("ReadMe表示(&R)")), [this] { ReadMe(); });
    acVersion = platform::makeAction(this, spec(ansi("バージョン表示(&V)")), [this] {
        if (!hosted()) cmnDispVersion();
    });
    // Ctrl+M is added to the form itself, so it still works while the menu bar is hidden.
    acMenu = platform::makeAction(this, spec(ansi("メニュー"), QKeySequence(Qt::CTRL | Qt::Key_M)), [this] {
        if (!hosted()) cmnMenuOnOff(*this);
    });

    ActionMainMenuBar1->addMenu(qs(ansi("ファイル(&F)")))->addAction(acExit);
    ActionMainMenuBar1->addMenu(qs(ansi("プログラム(&P)")))->addAction(acEditor);
    ActionMainMenuBar1->addMenu(qs(ansi("ヘルプ(&H)")))->addActions({acHelp, acReadMe, acVersion});
    platform::connectMenuHints(ActionMainMenuBar1);
    addAction(acMenu);

    menuToggle_ = new platform::MenuBarToggle(this, ActionMainMenuBar1);
    // Menu-bar shortcuts are registered only for the standalone window; the bar starts hidden in
    // both cases.
    if (!hosted()) menuToggle_->registerShortcuts();
    menuToggle_->setShown(false);
}

void TApNameForm1::setMenuShown(bool shown) {
    menuToggle_->setShown(shown);
}

// --- start-up ---------------------------------------------------------------------------------

void TApNameForm1::fillOperationList() {
    QStringList items;
    for (const std::string& entry : textOperationEntries())
        items << qs(entry);
    platform::setupDropDownList(cboxProc, items, 4);
    // The first operation is preselected.
    platform::setComboIndex(cboxProc, 0);
}

void TApNameForm1::FormCreate() {
    // scType is reset so that cmnIniFirst falls back to the screen class unless a switch or key
    // sets it. cmnSetInitial must run first, because it measures the frame the placement below
    // relies on.
    ap00Cmn.scType = 0;
    cmnSetInitial(*this);
    fillOperationList();
    FormCreateProc();
    setAcceptDrops(true);
}

void TApNameForm1::FormCreateHosted() {
    settings = host_->settings;
    // The frame measure is the sum of the host's frame margins, since a hosted window is never
    // measured itself.
    frameWidth = host_->frame.left() + host_->frame.right();
    frameHeight = host_->frame.top() + host_->frame.bottom();
    flgExt = settings.modExt;
    for (QWidget* w : std::initializer_list<QWidget*>{lblSize, edtSize, BtnExit})
        w->hide();
    fillOperationList();
    FormCreateProc();
    setAcceptDrops(true);
}

void TApNameForm1::FormCreateProc() {
    if (!hosted()) cmnIniFirst(*this);
    lib::TraceScope scope(ap00Cmn.objParts, hosted() ? "apName:FormCreateProc()" : "FormCreateProc()");

    // The path and name lists start empty, with the buttons that work on them disabled.
    enableListButtons(false);
    paths_.clear();
    showPaths();
    Editor1->setLines({});

    // The start folder: "-Dir", else argument 1; an existing folder, else the program folder. A
    // folder on a mount that may not answer is not asked here: the tree and the file list read it
    // off the window thread and show it when it answers.
    std::string folder = lib::SwitchValue("-Dir");
    const std::vector<std::string>& args = platform::programArguments();
    if (folder.empty() && args.size() > 1) folder = args[1];
    if (!folder.empty()) folder = platform::ExpandFileName(folder);
    platform::ShellNamespace& space = platform::shellNamespace();
    const std::optional<platform::ItemPath> item = folder.empty() ? std::nullopt : space.parse(folder);
    // A path on a mount that may block is accepted without asking the disk. Any other path must be
    // an existing folder, and an empty or unparsable one falls back to the program folder. E.g. no
    // "-Dir" and argument 1 "/no/such" gives dirProg.
    if (!item || !(space.mayBlock(*item) || platform::directoryExists(folder))) folder = ap00Cmn.dirProg;
    startFolder = folder;
    DirTree2->SetSelectedPath(folder);
    showFiles(folder);

    setWindowTitle(qs(hosted() ? ansi("リネーム(Calmira)") : ap00Cmn.titleProg));

    const platform::ScreenService& screen = platform::screens();
    const int scType = hosted() ? settings.scType : ap00Cmn.scType;
    layout_ = hosted() ? hostedNameLayout(scType, screen.logicalPpiY())
                       : nameLayoutFor(scType, screen.logicalPpiY());
    track("FormCreate():P10:scType=" + platform::IntToStr(scType) +
          ",scHeight=" + platform::IntToStr(layout_.charHeight));
    if (layout_.formFontSize > 0) {
        QFont f = font();
        f.setPointSize(layout_.formFontSize);
        setFont(f);
    }
    // A reference, so the fallback is written back into settings or ap00Cmn. A size below the
    // minimum, e.g. 0 from a missing key, takes the layout's point size.
    int& charSize = hosted() ? settings.charSize : ap00Cmn.charSize;
    if (charSize < kSizeMin) charSize = layout_.pointSize;
    {
        // Signals are blocked so setting the box does not call edtSizeChange; setFontSize is
        // called once explicitly below.
        const QSignalBlocker blocker(edtSize);
        edtSize->setValue(charSize);
    }
    setFontSize(charSize);

    // Runs after the form font is set, so the measured captions match what is shown; placeTools
    // then uses the widened layout.
    layout_ = fitToTexts(layout_, measuredTexts(), cboxProc->sizeHint().width(), hosted());
    placeTools();

    const QRect area = screen.geometry();
    Placement place;
    if (hosted()) {
        place = hostedPlacementFor(settings.formTop, settings.formLeft, settings.formWidth,
                                   settings.formHeight, layout_, frameWidth, area.width(), area.height());
        track(hostedPlacementTrace(place));
    } else {
        place = placementFor(settings.formTop, settings.formLeft, settings.formWidth, settings.formHeight,
                             layout_, frameWidth, area.width(), area.height());
        track("FormCreateProc():P16:formTop[" + platform::IntToStr(place.top) + "],formLeft[" +
              platform::IntToStr(place.left) + "],formWidth[" + platform::IntToStr(place.width) +
              "],formHeight[" + platform::IntToStr(place.height) + "]");
    }
    // The one window rule gives the place and size. What the settings leave automatic is centred,
    // 10 pixels low, at the automatic size; the hosted window keeps outer bounds (its host's frame),
    // the program's own window the client area (with the frame measured at start-up).
    const Placement automatic =
        hosted() ? hostedPlacementFor(-1, -1, -1, -1, layout_, frameWidth, area.width(), area.height())
                 : placementFor(-1, -1, -1, -1, layout_, frameWidth, area.width(), area.height());
    // Hosted, any value of 0 or more counts as saved. Standalone, only -1 means unsaved, so e.g. a
    // left of -8 (a window partly off screen) is kept.
    const auto isSet = [this](int value) { return hosted() ? value >= 0 : value != -1; };
    const auto inner = [this](int outer, int frame) {
        // Standalone sizes are saved as outer sizes and set as client sizes: e.g. formWidth 800
        // with frameWidth 16 gives 784. Zero or negative values pass through unchanged.
        return hosted() || outer <= 0 ? outer : outer - frame;
    };
    platform::StartPlace start;
    if (isSet(settings.formLeft)) start.left = settings.formLeft;
    if (isSet(settings.formTop)) start.top = settings.formTop;
    start.centredLower = 10;
    start.width = inner(settings.formWidth, frameWidth);
    start.height = inner(settings.formHeight, frameHeight);
    // The automatic size also goes through `inner`, so the standalone default is a client size
    // like the saved one.
    start.defaultSize = QSize(inner(automatic.width, frameWidth), inner(automatic.height, frameHeight));
    start.clientSize = !hosted();
    platform::placeAtStart(this, start, hosted() ? host_->frame : QMargins());

    // A negative saved width means unsaved and takes the layout's default pane width.
    placePanes(settings.dirWidth < 0 ? defaultPaneWidth(layout_) : settings.dirWidth,
               settings.pathWidth < 0 ? defaultPaneWidth(layout_) : settings.pathWidth);

    // Matches the button caption to flgExt, which came from the settings.
    applyExtCaption();
}

void TApNameForm1::placePanes(int dirWidth, int pathWidth) {
    QWidget::layout()->activate();  // the panes get their sizes now, so the widths hold
    PanelMain->alignLayout()->activate();
    // The third pane takes what is left, never below 0. E.g. width 900, panes 200 and 250 and
    // handle 4 leave 900-200-250-8 = 442.
    const int rest = std::max(0, Splitter1->width() - dirWidth - pathWidth - 2 * Splitter1->handleWidth());
    Splitter1->setSizes({dirWidth, pathWidth, rest});
}

void TApNameForm1::placeTools() {
    platform::placeNamedChildren(*PanelTool, toolPanelLayout(layout_, hosted()));
    // Every tool button is shown here, and only the exit button is hidden again for the hosted
    // window.
    for (controls::TplButton* b : {btnAddFile, BtnAddDir, BtnDel, BtnClear, BtnRename, BtnEdit, btnNew,
                                   btnSearch, btnProc, btnDispExt})
        b->setVisible(true);
    BtnExit->setVisible(!hosted());
    PanelTool->resize(PanelTool->width(), toolPanelHeight(layout_, hosted()));
    // Never narrower than the tool panel: every button stays whole.
    setMinimumWidth(toolPanelWidth(layout_, hosted()) + 3);
}

// Collects every text whose width fitToTexts must fit: the direct tool-panel buttons, both
// captions of the mode button, the size controls (standalone only), and the two input lines.
platform::PanelTexts TApNameForm1::measuredTexts() const {
    platform::PanelTexts texts;
    for (const controls::TplButton* button :
         PanelTool->findChildren<controls::TplButton*>(Qt::FindDirectChildrenOnly))
        texts.addCaption(*button, qs(button->CaptionA()->Caption()));
    // The mode button shows either caption.
    for (const bool ext : {false, true})
        texts.addCaption(*btnDispExt, qs(extCaption(ext)));
    if (!hosted()) {
        texts.addLabel(*lblSize);
        texts.addNumberBox(*edtSize);
    }
    texts.addLine(*cboxProc);
    texts.addLine(*edtText);
    return texts;
}

// --- collecting paths -------------------------------------------------------------------------

void TApNameForm1::appendPaths(const std::vector<std::string>& candidates) {
    // listablePaths splits the candidates into paths to list and paths left out. The left-out ones
    // are traced and reported once, together, after the lists change.
    const ListablePaths split = listablePaths(candidates);
    if (!split.listed.empty()) {
        // One name line for each path, an empty one too (a name that is all extension, as a
        // name beginning with "." is), or every later path pairs with its neighbour's name.
        std::string names;
        for (std::size_t i = 0; i < split.listed.size(); ++i) {
            if (i > 0) names += '\n';
            names += shownName(split.listed[i], flgExt);
        }
        // E.g. three name lines and two new paths expect five lines afterwards.
        const int expected = Editor1->lineCount() + static_cast<int>(split.listed.size());
        platform::TEditor::EditStep step(*Editor1);
        Editor1->insertLine(Editor1->lineCount(), names);
        // A text whose last line had no line break takes the names after one; an empty last name
        // is then no line until it has its own line break.
        if (Editor1->lineCount() < expected) Editor1->insertLine(Editor1->lineCount(), "");
        paths_.insert(paths_.end(), split.listed.begin(), split.listed.end());
        showPaths();
    }
    // Enabled whenever any path is listed, even when this call added none.
    if (!paths_.empty()) enableListButtons(true);
    if (!split.leftOut.empty()) {
        for (const std::string& path : split.leftOut)
            track("appendPaths():P20:left out[" + path + "]");
        // Every left-out path appears in one message, not one box per path.
        platform::information(leftOutMessage(split.leftOut));
    }
}

// The current list font size is applied first. Each row's name is joined to fileListFolder_, the
// folder last asked for, and a row shown otherwise than its name contributes the name kept under
// kOwnNameRole.
void TApNameForm1::btnAddFileClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnAddFileClick()");
    setFontSize(listFontSize());
    const std::string folder = platform::IncludeTrailingPathDelimiter(fileListFolder_);
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(FileListBox1->count()));
    for (int i = 0; i < FileListBox1->count(); ++i) {
        const QListWidgetItem* item = FileListBox1->item(i);
        const QVariant own = item->data(kOwnNameRole);
        files.push_back(folder + platform::fromQString(own.isValid() ? own.toString() : item->text()));
    }
    appendPaths(files);
}

void TApNameForm1::BtnAddDirClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnAddDirClick()");
    // Without a chosen folder node there is nothing to add.
    if (!dirNode_) return;
    setFontSize(listFontSize());
    // A node never expanded has not listed its children yet.
    if (dirNode_->childCount() == 0) DirTree2->UpdateChildren(dirNode_);
    // A folder that has no subfolders even after being read adds nothing.
    if (dirNode_->childCount() == 0) return;
    const std::string parent = platform::IncludeTrailingPathDelimiter(
        controls::TDirTreeView::ItemOf(dirNode_) ? controls::TDirTreeView::ItemOf(dirNode_)->GetPath() : "");
    std::vector<std::string> folders;
    for (int i = 0; i < dirNode_->childCount(); ++i) {
        QTreeWidgetItem* child = dirNode_->child(i);
        controls::TShellFolderItem* item = controls::TDirTreeView::ItemOf(child);
        std::string path = item ? item->GetPath() : std::string();
        if (path.empty()) path = parent + platform::fromQString(child->text(0));
        folders.push_back(std::move(path));
    }
    appendPaths(folders);
}

void TApNameForm1::WMDropFiles(const std::vector<std::string>& files) {
    lib::TraceScope scope(ap00Cmn.objParts, "WMDropFiles()");
    if (files.empty()) return;
    track("iFiles=" + platform::IntToStr(static_cast<long long>(files.size())) + ",File=" + files.front());
    // The names edited before the drop stay; the dropped paths come with their shown names.
    appendPaths(files);
}

void TApNameForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Drags are accepted only while no editor round trip runs and the data carries files;
    // dragMoveEvent repeats the test.
    if (!busy_ && !platform::droppedFiles(event->mimeData()).empty()) platform::acceptNameDrop(*event);
}

void TApNameForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!busy_ && !platform::droppedFiles(event->mimeData()).empty()) platform::acceptNameDrop(*event);
}

void TApNameForm1::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = platform::droppedFiles(event->mimeData());
    // The drop is refused while busy, without files, or when acceptNameDrop declines it.
    if (busy_ || files.empty() || !platform::acceptNameDrop(*event)) return;
    WMDropFiles(files);
}

// --- the lists --------------------------------------------------------------------------------

void TApNameForm1::showPaths() {
    // The memo is rebuilt from paths_ one per line, so memo row i always shows paths_[i]; the
    // mouse selection relies on that.
    std::string text;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (i > 0) text += '\n';
        text += paths_[i];
    }
    memoPath->setPlainText(qs(text));
}

// Each line is read as the editor displays it, so the name lines match what the user sees.
std::vector<std::string> TApNameForm1::nameLines() const {
    // Names are converted as names, so a character the code page lacks comes back as it was.
    std::vector<std::string> lines;
    const int count = Editor1->lineCount();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(platform::fromQString(Editor1->lineDisplayText(i)));
    return lines;
}

void TApNameForm1::setNames(const std::vector<std::string>& names) {
    editor::applyLines(*Editor1, Editor1->lineList(), names);
}

void TApNameForm1::rederive() {
    // The names are derived again from paths_ in the current form. When the path and line counts
    // disagree, the edited names are kept and a message is shown.
    const std::optional<std::vector<std::string>> names =
        rederiveNames(paths_, static_cast<std::size_t>(Editor1->lineCount()), flgExt);
    if (!names) {
        platform::information(countMismatchMessage());
        return;
    }
    setNames(*names);
}

void TApNameForm1::applyExtCaption() {
    btnDispExt->CaptionA()->SetCaption(extCaption(flgExt));
}

// Switching the form replaces every edited name with one derived from its path in the new form.
void TApNameForm1::btnDispExtClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnDispExtClick()");
    flgExt = !flgExt;
    applyExtCaption();
    rederive();
}

void TApNameForm1::enableListButtons(bool on) {
    // btnAddFile is not among these; it follows the file list's row count (FileListBox1Change).
    for (controls::TplButton* b : {BtnDel, BtnRename, BtnEdit, BtnClear})
        b->setEnabled(on);
}

void TApNameForm1::traceRows(const char* routine) {
    track(std::string(routine) + ":memoPathStRow[" + platform::IntToStr(memoPathStRow) + "],memoPathEndRow[" +
          platform::IntToStr(memoPathEndRow) + "]");
}

// A press starts a one-row selection and enables Del even before the mouse is released.
void TApNameForm1::memoPathMouseDown(int line) {
    memoPathStRow = line;
    memoPathEndRow = line;
    memoPathSelected_ = true;
    BtnDel->setEnabled(true);
    traceRows("memoPathMouseDown()");
}

void TApNameForm1::memoPathMouseUp(int line) {
    memoPathEndRow = line;
    traceRows("memoPathMouseUp()");
}

// A press or release with the left button sets the selection's start or end. A drag with the
// button held moves the end row, but only in the standalone window. The event is always passed on,
// so the memo's own handling still runs.
bool TApNameForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memoPath->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
            event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int line = memoPath->lineAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
                memoPathMouseDown(line);
            else if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonRelease)
                memoPathMouseUp(line);
            else if (!hosted() && event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) &&
                     line != memoPathEndRow) {
                memoPathEndRow = line;
                traceRows("memoPathChange()");
            }
        }
    }
    return platform::Form::eventFilter(watched, event);
}

void TApNameForm1::BtnDelClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnDelClick()");
    traceRows("BtnDelClick():P11");
    if (memoPathSelected_) {
        const int count = static_cast<int>(paths_.size());
        // Rows are clamped to paths_ and deleted from high to low, so lower indexes stay valid.
        // Each path goes with its name line, keeping the rows aligned. E.g. start 5, end 2 with 4
        // paths deletes rows 3 and 2; with no paths the loop does not run.
        const int high = std::min(std::max(memoPathStRow, memoPathEndRow), count - 1);
        const int low = std::max(std::min(memoPathStRow, memoPathEndRow), 0);
        platform::TEditor::EditStep step(*Editor1);
        for (int row = high; row >= low; --row) {
            paths_.erase(paths_.begin() + row);
            Editor1->deleteLine(row);
        }
        memoPathSelected_ = false;
        showPaths();
    }
    // With no selection the click only disables Del again.
    BtnDel->setEnabled(false);
}

void TApNameForm1::BtnClearClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnClearClick()");
    paths_.clear();
    showPaths();
    Editor1->clearText();
    memoPathSelected_ = false;
    enableListButtons(false);
}

// --- the folder tree and the file list ---------------------------------------------------------

void TApNameForm1::showFiles(const std::string& folder) {
    fileListFolder_ = folder;
    // Each request bumps the generation, so an answer for a folder asked earlier is discarded. The
    // list is emptied and btnAddFile disabled right away.
    const int generation = ++fileListGeneration_;
    FileListBox1->clear();
    FileListBox1Change();
    if (folder.empty()) return;
    platform::ShellNamespace& space = platform::shellNamespace();
    const std::optional<platform::ItemPath> item = space.parse(folder);
    // An empty or unparsable folder leaves the list empty.
    if (!item) return;
    // The folder's files (links to files among them; hidden ones and folders left out) in the
    // folders' name order, by name only: nothing else of each file is shown. A folder on a share that does
    // not answer leaves the list empty until its answer comes; the window goes on meanwhile.
    platform::FolderLister::Request request;
    request.folder = *item;
    request.flags = platform::shcontf::NonFolders | platform::shcontf::FastItems;
    request.sortColumn = 0;
    fileLister_->list(space, request, [this, generation](const platform::FolderLister::Result& result) {
        if (generation != fileListGeneration_ || !result) return;  // a later folder, or none readable
        // One insertion for the whole listing: the list lays its rows out once. A name with a line
        // break shows as one row too, its own name kept beside it.
        QStringList names;
        names.reserve(static_cast<qsizetype>(result->size()));
        std::vector<std::pair<int, QString>> broken;
        for (const platform::ShellItemInfo& info : *result) {
            // A name with a line break is shown as oneRow's one-line form, and its real name is
            // stored on that row: the row index is the list's size before the push.
            if (breaksRow(info.displayName)) {
                broken.emplace_back(static_cast<int>(names.size()), qs(info.displayName));
                names.push_back(qs(oneRow(info.displayName)));
            } else {
                names.push_back(qs(info.displayName));
            }
        }
        FileListBox1->addItems(names);
        for (const auto& [row, name] : broken)
            FileListBox1->item(row)->setData(kOwnNameRole, name);
        FileListBox1Change();
    });
}

void TApNameForm1::DirTree2Change(QTreeWidgetItem* node) {
    controls::TShellFolderItem* item = controls::TDirTreeView::ItemOf(node);
    // Only nodes with a file-system path become the Dir追加 folder; a node without one leaves the
    // previous choice in place.
    if (item && !item->GetPath().empty()) dirNode_ = node;
}

void TApNameForm1::DirTree2Click() {
    // A click, not a selection change, lists the selected folder's files.
    showFiles(DirTree2->GetSelectedPath());
}

void TApNameForm1::FileListBox1Change() {
    btnAddFile->setEnabled(FileListBox1->count() > 0);
}

void TApNameForm1::btnNewClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnNewClick()");
    // Reads the tree again and relists the same folder, even when it has not answered before.
    DirTree2->RefreshTree();
    showFiles(fileListFolder_);
}

// --- sizes ----------------------------------------------------------------------------------

void TApNameForm1::edtSizeChange() {
    setFontSize(edtSize->value());
}

int TApNameForm1::listFontSize() const {
    // The hosted window has no size box: the host's character size holds.
    return hosted() ? ap00Cmn.charSize : edtSize->value();
}

void TApNameForm1::setFontSize(int size) {
    // Sizes below the minimum are ignored, so an unset size never shrinks the lists.
    if (size < kSizeMin) return;
    Editor1->setFontSize(size);
    setWidgetPoints(memoPath, size);
    setWidgetPoints(FileListBox1, size);
    setWidgetPoints(DirTree2, size);
}

// --- text operations --------------------------------------------------------------------------

void TApNameForm1::btnProcClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnProcClick()");
    // The chosen operation works on the current name lines and the text box; the editor gets the
    // result through applyLines with the old lines for comparison.
    const std::vector<std::string> after =
        applyTextOperation(cboxProc->currentIndex(), nameLines(), platform::fromQString(edtText->text()));
    const std::vector<std::string> before = Editor1->lineList();
    editor::applyLines(*Editor1, before, after);
}

void TApNameForm1::btnSearchClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnSearchClick()");
    search_->acSearchReplaceExecute(true);
}

void TApNameForm1::imgUndoClick() {
    Editor1->undoLast();
}

void TApNameForm1::Editor1DblClick() {
    Editor1->selectRunAroundCaret(200, 100);
}

// --- the external editor ----------------------------------------------------------------------

void TApNameForm1::BtnEditClick() {
    // Refuses re-entry while a round trip is already waiting for the editor.
    if (busy_) return;
    lib::TraceScope scope(ap00Cmn.objParts, "BtnEditClick()");
    // The editor setting is split like a command line, with the copy's path appended as the last
    // argument. A missing program name gives a message and nothing else.
    std::vector<std::string> argv = platform::splitCommandLine(settings.editor);
    if (argv.empty() || argv.front().empty()) {
        platform::information(noEditorMessage());
        return;
    }
    std::string text;
    for (const std::string& line : nameLines())
        text += line + "\r\n";
    // The names go to a folder of this round trip's own: another window's round trip never
    // reads or writes them. The copy goes once it is read back, on every path.
    const HandOverPlace place = handOverPlace(settings);
    const platform::EditCopy copy(place.folder, place.name, text);

    argv.push_back(copy.path());
    platform::StartResult result;
    {
        // The busy scope ends with the block, so the panels are enabled again before any message
        // is shown.
        const BusyScope busy(busy_, {PanelTool, PanelMain, ActionMainMenuBar1});
        result = platform::startAndWait(argv);
    }
    // A failure to start leaves the names and the editor untouched; the copy still goes when
    // `copy` leaves scope.
    if (!result.ok) {
        // Nothing ran: the names stay as they are.
        track("BtnEditClick():P20:editor not started[" + settings.editor + "]");
        platform::information(editorNotStartedMessage(settings.editor));
        return;
    }
    platform::showMessage(editorClosedMessage());
    // The closed-editor notice comes first; after it the edited copy replaces the names and the
    // editor is marked modified.
    Editor1->loadFromFile(copy.path());
    Editor1->setModified(true);
}

// --- renaming ---------------------------------------------------------------------------------

void TApNameForm1::BtnRenameClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnRenameClick()");
    const RenamePlan plan = planRename(paths_, nameLines(), flgExt);
    // A count mismatch is checked before any plan message and shows its own notice.
    if (plan.status == PlanStatus::CountMismatch) {
        platform::information(countMismatchMessage());
        return;
    }
    platform::MessageRequest box;
    box.caption = renameCaption_;
    // A refused plan renames nothing. Its message box uses renameCaption_, which is "ziName" in
    // the hosted window.
    if (!plan.ready()) {
        track("BtnRenameClick():P10:line[" + platform::IntToStr(static_cast<long long>(plan.refusedLine)) +
              "]");
        box.text = planMessage(plan);
        platform::messageBox(box);
        return;
    }
    const RenameOutcome outcome = runRename(plan);
    // Done steps are traced only while the trace object exists.
    if (ap00Cmn.objParts != nullptr) {
        for (const RenameStep& step : outcome.done)
            track("BtnRenameClick():P20:[" + step.from + "]->[" + step.to + "]");
    }
    // On failure, the failing step's target and the error number are traced; the steps done before
    // it stay done.
    if (!outcome.succeeded())
        track("BtnRenameClick():P30:errno=" + platform::IntToStr(outcome.error) + ",[" + outcome.failed->to +
              "]");
    // The lists show the disk as it now is (the path list, the folder tree and the folder's files,
    // which may itself have been renamed); the names stay as edited.
    paths_ = pathsAfterRename(std::move(paths_), outcome);
    showPaths();
    if (!outcome.done.empty()) {
        refreshRenamedFolders(outcome.done);
        // The folder's files are read again behind the result box, which need not wait for them.
        QMetaObject::invokeMethod(
            this, [this, folder = pathAfterRename(fileListFolder_, outcome)] { showFiles(folder); },
            Qt::QueuedConnection);
    }
    box.text = outcomeMessage(outcome);
    platform::messageBox(box);
}

void TApNameForm1::refreshRenamedFolders(const std::vector<RenameStep>& done) {
    // The tree's watcher would see the renames only after its quiet period; the next Dir追加 must
    // not wait for it. A folder gone with a renamed parent is found no more and left to the
    // parent's own reading.
    std::set<std::string_view> folders;  // each path's folder, without its trailing "/" (the root as "/")
    // Takes each target's folder without the trailing slash: "/a/b" gives "/a", and "/x" (slash at
    // 0) gives "/". The set removes duplicates, and its views point into `done`, which outlives
    // the loop.
    for (const RenameStep& step : done) {
        const std::size_t slash = step.to.rfind('/');
        folders.insert(std::string_view(step.to).substr(0, slash == 0 ? 1 : slash));
    }
    for (const std::string_view folder : folders) {
        const std::optional<platform::ItemPath> list = platform::shellNamespace().parse(folder);
        if (!list) continue;
        // Only folders whose tree node is already loaded are read again.
        if (QTreeWidgetItem* node = DirTree2->FindLoadedNode(list)) DirTree2->UpdateChildren(node);
    }
}

// --- window commands --------------------------------------------------------------------------

void TApNameForm1::BtnExitClick() {
    // Goes through closeEvent, which refuses while busy.
    close();
}

void TApNameForm1::ReadMe() {
    // The hosted window leaves ReadMe to its host, when the host handles commands.
    if (hosted()) {
        if (host_->sysCommand) host_->sysCommand(platform::syscmd::kReadMe);
        return;
    }
    if (editor::TEd09Form1* readme = readmeWindow())
        editor::ap00Readme(*readme, editor::ReadmeOpener::TestFileKeepMode);
    // Puts the application title back to this program's title after the readme window is shown.
    if (platform::Application* app = platform::Application::instance()) app->setTitle(ap00Cmn.titleProg);
}

bool TApNameForm1::WMSysCommand(int command) {
    // While busy every command counts as handled and nothing happens.
    if (busy_) return true;
    if (hosted()) {
        const bool own = command == platform::syscmd::kAbout || command == platform::syscmd::kReadMe ||
                         command == platform::syscmd::kHelp;
        // Hosted, only About, ReadMe and Help are forwarded, and the host's answer is returned.
        // Every other command answers false, left to the standard handling.
        return own && host_->sysCommand && host_->sysCommand(command);
    }
    switch (command) {
        case platform::syscmd::kMenuBar:
            cmnMenuOnOff(*this);
            return true;
        case platform::syscmd::kSaveIni:
            cmnIniSave(*this);
            return true;
        case platform::syscmd::kHelp:
            cmnDispHelp();
            return true;
        case platform::syscmd::kReadMe:
            ReadMe();
            return true;
        case platform::syscmd::kAbout:
            cmnDispVersion();
            return true;
        default:
            // Unknown commands answer false, left to the standard handling.
            return false;
    }
}

SavedState TApNameForm1::savedState() const {
    SavedState s;
    // The saved top and left are always the outer corner.
    const QRect outer = platform::outerBounds(this);
    s.formTop = outer.top();
    s.formLeft = outer.left();
    if (hosted()) {
        // The hosted window is placed by its outer bounds; they are read back as the window has them.
        s.formHeight = outer.height();
        s.formWidth = outer.width();
    } else {
        // Standalone, the saved size is the client rectangle plus the frame measured at start-up,
        // i.e. an outer size, which FormCreateProc's `inner` turns back into a client size.
        const QRect client = platform::normalClientGeometry(this);
        s.formHeight = client.height() + frameHeight;
        s.formWidth = client.width() + frameWidth;
    }
    // The pane widths saved are those of the tree column and the path memo; the editor takes the
    // rest on the next start.
    s.dirWidth = SplitterDir->width();
    s.pathWidth = memoPath->width();
    s.modExt = flgExt;
    return s;
}

void TApNameForm1::closeEvent(QCloseEvent* event) {
    // Closing is refused while the external editor runs, so the round trip's copy and panels are
    // not torn down under it.
    if (busy_) {
        event->ignore();
        return;
    }
    platform::Form::closeEvent(event);
}

}  // namespace sorvane::tessaly
