/*
 * A launcher window built from a top tool panel, a heading tree beside a four-column run-list
 * grid, a status line, a system menu and a menu bar that starts hidden. The constructor builds the
 * controls, then FormCreateProc reads the ini settings, picks a target (one list file or a folder
 * of lists), loads its rows into rows_, and builds the tree from them. The program name decides
 * the first mode, and the chosen target can change it. Start mode shows only the tree and runs a
 * row's command from it; play mode offers groups of lists and runs the current grid row through
 * the group's command. rows_ is the shared state: every loader fills it and redraws the grid, and
 * indexMake then tocMake must follow a load so that the tree's entries point at the right grid
 * rows.
 */
#include "programs/quaymark/ap_start.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "editor/ed09_main.h"
#include "editor/ed09_readme.h"
#include "grid/str_col_grid.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/dropped_file.h"
#include "lib/cmn/layout.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/ap00_link.h"
#include "lib/link/combo_titles.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/editctl/file_drops.h"
#include "platform/editctl/tree_view.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/geometry.h"
#include "platform/gui/inputs.h"
#include "platform/gui/painting.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/splitter.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/process/command_line.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"
#include "programs/quaymark/launch.h"
#include "programs/quaymark/tray_icon.h"

namespace sorvane::quaymark {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

// Colours in the platform's TColor form: the panel's gradient end, the grid's fixed row, and the
// fill that drawLine gives the current row.
constexpr platform::TColor kPanelGradientEnd = 0xDAF0F9;
constexpr platform::TColor kGridFixedColor = 0xD4E2CF;
constexpr platform::TColor kCurrentRowColor = 0xAFE1F3;
// kDesignWidth and kStartHeight size the window before any setting is read; kDefaultHeight is the
// fallback height handed to placeOrCentred, and kGridRowHeight is the least row height setFontSize
// allows.
constexpr int kDesignWidth = 603;
constexpr int kStartHeight = 550;
constexpr int kDefaultHeight = 460;
constexpr int kGridRowHeight = 20;

// The shortcut defaults to an empty key sequence, which binds no key.
platform::ActionSpec actionSpec(const QString& caption, const QKeySequence& shortcut = {}) {
    platform::ActionSpec spec;
    spec.caption = caption;
    spec.shortcut = shortcut;
    return spec;
}

// Checks for empty text before front(). The callers use it to test first characters such as '.',
// '<' and '['.
bool startsWithChar(const std::string& text, char c) {
    return !text.empty() && text.front() == c;
}

// The cursor of a long task, put back on every path out.
class WaitCursor final {
public:
    // The override cursor is pushed here and popped in the destructor, so every return out of
    // cboxGroupChange restores it. Copying is deleted so that each push is matched by exactly one
    // pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// --- creation ----------------------------------------------------------------------------------------

TApStartForm1::TApStartForm1(QWidget* parent) : platform::Form(parent) {
    setName("ApStartForm1");
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 13));
    // The controls are made with the font of the screen's size class (the one cmnIniFirst finds),
    // so that no font is looked up and measured twice before the first paint.
    setSizeClassFont(lib::ScreenSizeClass());
    // buildControls must come before buildMenuBar, because buildMenuBar hangs the bar on layout(),
    // and that layout is the AlignLayout that buildControls installs on this window.
    resize(kDesignWidth, 535);
    buildControls();
    buildMenuBar();

    // FormCreate.
    resize(width(), kStartHeight);
    // cmnSetInitial measures frameWidth and records dirStart while the window is still at its
    // design size, before FormCreateProc moves the current folder.
    cmnSetInitial();
    StatusBar->hide();
    flgMenu = false;
    cboxGroup->setMaxVisibleItems(25);
    // The grid gets its four columns and header row here, before gridClear writes the empty body
    // row into those columns.
    buildGrid();
    gridClear();
    // FormCreateProc reads the ini file, loads the target and lays out the controls, so every
    // control must already exist at this point.
    FormCreateProc();
    // Lets dragEnterEvent and dropEvent receive file drops on the whole window.
    setAcceptDrops(true);
}

// readme_ is created without a Qt parent in cmnReadMe, so no widget tree frees it; the form
// deletes it itself.
TApStartForm1::~TApStartForm1() {
    delete readme_;
}

// Controls on Panel20 get absolute positions later in layoutControls. The panels, the splitter and
// the status line are placed by the AlignLayout.
void TApStartForm1::buildControls() {
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel2 = new platform::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2, platform::Align::Top);
    // A TplButton with an empty caption serves as the gradient background of the tool row.
    // Double-clicking it puts an icon in the tray.
    Panel20 = new controls::TplButton(Panel2, "Panel20");
    Panel20->CaptionA()->SetCaption({});
    Panel20->SetGradEndColor(kPanelGradientEnd);
    Panel20->setFocusPolicy(Qt::NoFocus);
    Panel2->addAligned(Panel20, platform::Align::Client);
    connect(Panel20, &controls::TplButton::doubleClicked, this, [this] { Panel20DblClick(); });

    lblSize = new QLabel(qs(ansi("文字")), Panel20);
    // The spin box is bounded by kCharSizeRange and starts at 13. Each value change resizes the
    // fonts of the tree and grid through edtSizeChange.
    edtSize = new platform::StepSpinBox(lib::kCharSizeRange.min, lib::kCharSizeRange.max, 13, Panel20);
    edtSize->setObjectName(QStringLiteral("edtSize"));
    edtSize->setToolTip(qs(ansi("文字サイズ")));
    connect(edtSize, &QSpinBox::valueChanged, this, [this] { edtSizeChange(); });

    imgExpand = new platform::ImageButton(Panel20);
    imgExpand->setPixmap(platform::signPicture(QStringLiteral("+")));
    imgExpand->setToolTip(qs(ansi("全展開")));
    imgCollapse = new platform::ImageButton(Panel20);
    imgCollapse->setPixmap(platform::signPicture(QStringLiteral("-")));
    imgCollapse->setToolTip(qs(ansi("全折込")));
    imgExpand2 = new platform::ImageButton(Panel20);
    imgExpand2->setPixmap(platform::signPicture(QStringLiteral("2")));
    imgExpand2->setToolTip(qs(ansi("全展開")));
    connect(imgExpand, &platform::ImageButton::clicked, this, [this] { imgExpandClick(); });
    connect(imgCollapse, &platform::ImageButton::clicked, this, [this] { imgCollapseClick(); });
    connect(imgExpand2, &platform::ImageButton::clicked, this, [this] { imgExpand2Click(); });

    lblCount = new QLabel(qs(ansi("ファイル")), Panel20);
    edtCount = new QLineEdit(Panel20);
    edtCount->setReadOnly(true);
    edtCount->setToolTip(qs(ansi("該当ファイル数")));
    cboxGroup = new QComboBox(Panel20);
    cboxGroup->setToolTip(qs(ansi("ファイルグループ指定")));
    platform::setupDropDownList(cboxGroup, {}, 25);
    // QComboBox::activated is emitted for the user's choice of an entry, which reloads the rows of
    // that group.
    connect(cboxGroup, &QComboBox::activated, this, [this] { cboxGroupChange(); });

    const lib::ButtonLook look{.style = controls::TplButtonStyle::bsRoundRect};
    btnP12 = lib::makeButton(Panel20, "btnP12", ansi("P1"), look);
    btnExe = lib::makeButton(Panel20, "btnExe", ansi("実行"), look);
    btnExe->setToolTip(qs(ansi("プログラムを実行")));
    btnCtrlExit = lib::makeButton(Panel20, "btnCtrlExit", ansi("終了"), look);
    connect(btnP12, &controls::TplButton::clicked, this, [this] { btnP12Click(); });
    connect(btnExe, &controls::TplButton::clicked, this, [this] { btnExeClick(); });
    connect(btnCtrlExit, &controls::TplButton::clicked, this, [this] { btnCtrlExitClick(); });

    // Both controls stay hidden. edtPoint holds the heading depth as text, which headingDepth
    // reads back. GcboxProc is filled from the program table in FormCreateProc.
    edtPoint = new QLineEdit(Panel20);
    edtPoint->hide();
    GcboxProc = new QComboBox(Panel20);
    GcboxProc->hide();

    Panel3 = new platform::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(Panel3, platform::Align::Client);
    // With collapsing turned off, neither the tree pane nor the grid pane can be dragged to zero
    // width.
    Splitter1 = new platform::Splitter(Qt::Horizontal, Panel3);
    Splitter1->setChildrenCollapsible(false);
    Panel3->addAligned(Splitter1, platform::Align::Client);

    PanelToc = new platform::Panel(Splitter1);
    TreeView1 = new platform::TreeView(PanelToc);
    TreeView1->setToolTip(qs(ansi("目次")));
    TreeView1->setIndentation(19);
    QPalette cream = TreeView1->palette();
    cream.setColor(QPalette::Base, platform::toQColor(platform::clCream));
    TreeView1->setPalette(cream);
    PanelToc->addAligned(TreeView1, platform::Align::Client);
    connect(TreeView1, &platform::TreeView::nodeClicked, this, [this] { TreeView1Click(); });
    connect(TreeView1, &platform::TreeView::nodeDoubleClicked, this, [this] { TreeView1DblClick(); });

    Panel34 = new platform::Panel(Splitter1);
    Panel35 = new platform::Panel(Panel34);
    Panel34->addAligned(Panel35, platform::Align::Client);
    SGrid1 = new grid::TStrColGrid(Panel35);
    // The filter lets eventFilter see the viewport's own resizes, which reach the grid after the
    // window's resize event.
    SGrid1->viewport()->installEventFilter(this);
    SGrid1->setToolTip(qs(ansi("実行リスト")));
    Panel35->addAligned(SGrid1, platform::Align::Client);
    Splitter1->addWidget(PanelToc);
    Splitter1->addWidget(Panel34);
    // Stretch factor 1 goes to Panel34, so a wider window widens the grid pane while the tree pane
    // keeps its width.
    Splitter1->setStretchFactor(1, 1);

    StatusBar = new platform::StatusLine(this);
    layout->addWidget(StatusBar, platform::Align::Bottom);

    ShellSystemMenu1 = new controls::TShellSystemMenu(this);
    // Every system-menu command is enabled except maximize. Each chosen id goes to WMSysCommand,
    // which returns false for the ids it does not handle.
    controls::TShSysMenuCommands enabled = controls::allSysMenuCommands();
    enabled.erase(controls::TShSysMenuCommand::scMaximize);
    ShellSystemMenu1->SetEnableCommands(enabled);
    ShellSystemMenu1->SetCommandHandler([this](int id) { return WMSysCommand(id); });
}

// Only the menu on/off, INI save, help, ReadMe and version entries are tied to handlers. The other
// entries are disabled actions made by makeDisabledAction.
void TApStartForm1::buildMenuBar() {
    ActionMainMenuBar1 = new QMenuBar(this);
    layout()->setMenuBar(ActionMainMenuBar1);

    auto* edit = ActionMainMenuBar1->addMenu(qs(ansi("編集(&E)")));
    auto* standard = new platform::StandardEditActions(this);
    for (QAction* a :
         {standard->cut, standard->copy, standard->paste, standard->selectAll, standard->undo, standard->del})
        edit->addAction(a);
    standard->watch(edit);
    ActionMainMenuBar1->addMenu(qs(ansi("フォント(&U)")))
        ->addAction(platform::makeDisabledAction(this, qs(ansi("フォント(&F)..."))));
    ActionMainMenuBar1->addMenu(qs(ansi("検索(&S)")))
        ->addAction(platform::makeDisabledAction(this, qs(ansi("検索(&F)..."))));

    auto* place = ActionMainMenuBar1->addMenu(qs(ansi("配置(&W)")));
    for (const char* caption : {"左右配置(&Y)", "上下配置(&Z)", "編集モード(&W)"})
        place->addAction(platform::makeDisabledAction(this, qs(ansi(caption))));
    acMenu = platform::makeAction(
        this, actionSpec(qs(ansi("メニュー(&X)")), QKeySequence(QStringLiteral("Ctrl+M"))),
        [this] { cmnMenuOnOff(); });
    acIniSave = platform::makeAction(this, actionSpec(qs(ansi("INI保存(&I)"))), [this] { cmnIniSave(); });
    place->addAction(acMenu);
    place->addAction(acIniSave);

    ActionMainMenuBar1->addMenu(qs(ansi("ツール(&T)")))
        ->addAction(platform::makeDisabledAction(this, qs(ansi("カスタマイズ(&C)..."))));
    ActionMainMenuBar1->addMenu(qs(ansi("プログラム(&P)")))
        ->addAction(platform::makeDisabledAction(this, qs(ansi("エディタ起動(&Z)"))));

    auto* help = ActionMainMenuBar1->addMenu(qs(ansi("ヘルプ(&H)")));
    acHelp = platform::makeAction(this, actionSpec(qs(ansi("ヘルプ表示(&H)"))), [this] { cmnDispHelp(); });
    acReadMe =
        platform::makeAction(this, actionSpec(qs(ansi("ReadMe表示(&R)"))), [this] { WMSysCommand(101); });
    acVersion = platform::makeAction(
        this, actionSpec(qs(ansi("バージョン表示(&V)")), QKeySequence(QStringLiteral("Ctrl+Alt+V"))),
        [this] { cmnDispVersion(); });
    help->addAction(acHelp);
    help->addAction(acReadMe);
    help->addAction(acVersion);
    platform::connectMenuHints(ActionMainMenuBar1);

    // The bar is hidden at start, matching the flgMenu = false that the constructor sets
    // afterwards. cmnMenuOnOff flips both together.
    menuToggle_ = new platform::MenuBarToggle(this, ActionMainMenuBar1);
    menuToggle_->registerShortcuts();
    menuToggle_->setShown(false);
}

// Rows are selected whole and row 0 is the fixed header. Cell parameters give columns 0–2 of the
// body a shared one-line drawing hook and give each header column a centred caption.
void TApStartForm1::buildGrid() {
    grid::TStrColGrid& g = *SGrid1;
    g.SetColCount(4);
    g.SetFixedCols(0);
    // Keeping column 0 as the current column makes the current cell the title cell.
    g.SetCol(0);  // rows are selected whole: the current cell is the title, so the grid shows it
    g.SetFixedRows(1);
    g.SetDefaultRowHeight(kGridRowHeight);
    g.SetOptions(g.Options() | platform::goRowSelect);
    g.SetColor(platform::clInfoBk);
    g.SetFixedColor(kGridFixedColor);
    const char* headers[] = {"　タイトル", "　コメント", "　実行文", "　実行文2"};
    for (int c = 0; c < 4; ++c)
        g.SetCells(c, 0, ansi(headers[c]));
    g.OnDblClick = [this](QObject*) { SGrid1DblClick(); };

    const auto drawLine = [](QObject*, grid::TStrColGrid* grid, const grid::TRect& rect, int, int row, int,
                             grid::GridDrawState, std::string& text, grid::TAlignment&, grid::TTextLayout&,
                             bool&) {
        platform::Canvas& canvas = grid->Canvas();
        const bool current = row == grid->Row();
        // In a current row, a blank cell (empty or a single space) only gets the current-row fill,
        // and the hook returns before any font colour is set.
        if (current && (text.empty() || text == " ")) {
            canvas.brush.SetColor(kCurrentRowColor);
            canvas.FillRect(rect);
            return;
        }
        // Text starting with '.' gets a red font in any row, and such a cell gets no current-row
        // fill. For example, ".sub" in the current row is red on the grid's normal colour. Other
        // current-row cells get a blue font on the current-row fill.
        if (startsWithChar(text, '.')) {
            canvas.font.Color = platform::clRed;
        } else if (current) {
            canvas.font.Color = platform::clBlue;
            canvas.brush.SetColor(kCurrentRowColor);
            canvas.FillRect(rect);
        }
    };
    // Adds a parameter covering columns col..colMax and rows row..rowMax, with the window's own
    // cell and font colours and a font width of 1.
    const auto addParam = [&g](const char* name, int col, int colMax, int row, int rowMax) {
        grid::TSCGCellParam* p = g.CellParams().Add();
        p->SetName(ansi(name));
        p->SetCol(col);
        p->SetColMax(colMax);
        p->SetRow(row);
        p->SetRowMax(rowMax);
        p->SetRangeEnabled(true);
        p->SetCellColor(platform::clWindow);
        p->SetFontColor(platform::clWindowText);
        p->SetFontWidth(1);
        return p;
    };
    // The body parameters span rows 1 through 99999 of columns 0, 1 and 2, each with drawLine.
    // Column 3's body parameter further down has no drawing hook.
    grid::TSCGCellParam* names = addParam("列：名称各種", 0, 0, 1, 99999);
    names->SetLayout(grid::TTextLayout::tlCenter);
    names->OnDrawTextOneLine = drawLine;
    addParam("ColComments", 1, 1, 1, 99999)->OnDrawTextOneLine = drawLine;
    addParam("Colparam", 2, 2, 1, 99999)->OnDrawTextOneLine = drawLine;
    const char* headerNames[] = {"見出し：タイトル", "見出し：名称各種", "見出し：解説", "見出し：絵"};
    const char* headerCaptions[] = {"タイトル", "コメント", "実行文", "グラフィック"};
    // Header parameters cover row 0 only, one column each, with their range turned off and a
    // centred caption.
    for (int c = 0; c < 4; ++c) {
        grid::TSCGCellParam* p = addParam(headerNames[c], c, c, 0, 0);
        p->SetRangeEnabled(false);
        p->SetCaption(ansi(headerCaptions[c]));
        p->SetLayout(grid::TTextLayout::tlCenter);
    }
    addParam("Colparam2", 3, 3, 1, 9999);
}

// --- start-up ----------------------------------------------------------------------------------------

void TApStartForm1::track(const std::string& text) const {
    // When ap00Cmn has no objParts, the trace text is dropped.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

void TApStartForm1::cmnSetInitial() {
    lib::SetProgramFolders(ap00Cmn);
    // frameWidth is the outer width minus the client width. layoutControls adds it to the panel
    // width to get the window's outer width.
    frameWidth = frameGeometry().width() - width();
    // dirStart has to be read before the current folder is moved to dirProg. Otherwise it would no
    // longer be the folder the program was started in, which runLine and ChooseTarget rely on.
    dirStart = platform::currentFolder();
    (void)platform::setCurrentFolder(ap00Cmn.dirProg);
    dirCurrent = ap00Cmn.dirProg;

    lib::SetAboutOwner(*this);
    platform::setBorderButtons(this, false, false);
}

void TApStartForm1::cmnIniFirst() {
    // Start mode is chosen when the program name is not a play name. Start mode needs
    // cmdStart.zcsv in the parameter folder and stops the program in order when that file is
    // missing.
    startMode = !IsPlayName(platform::programName());
    if (startMode) {
        ap00Cmn.titleProg = ansi("ナギStart");
        target = ap00Cmn.dirParam + "cmdStart.zcsv";
        if (!platform::fileExists(target)) platform::orderlyStop(this, MissingStartListMessage(target));
    } else {
        ap00Cmn.titleProg = ansi("ナギPlay");
    }
    ap00Cmn.textProg = ansi("ツリーとCSV利用のランチャー") + "\r\n";
    ap00Cmn.edMode = 4;

    lib::StartupProfile profile;
    profile.ownSpelling = std::string(kOwnName);
    profile.iniSwitch = "-Ini";
    // "-IniExpandON" is the expand switch, never a name of an ini file.
    profile.longerIniSwitch = "-IniExpand";
    profile.namedIniMustEndInIni = true;
    // Play mode offers the groups of its ini file: it cannot go on without one it can read.
    profile.missingDefaultIni =
        startMode ? lib::MissingDefaultIni::StayOnDefaults : lib::MissingDefaultIni::Stop;
    // RunIniFirst settles ap00Cmn.pathIni, and both the trace below and cmnIniGet read it, so it
    // must run first.
    lib::RunIniFirst(this, profile, ap00Cmn);

    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    track("P21:dirProgD[" + ap00Cmn.dirIni + "],pathIni[" + ap00Cmn.pathIni + "]");
    cmnIniGet();
}

void TApStartForm1::cmnIniGet() {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniGet()");
    const platform::IniFile ini(ap00Cmn.pathIni);
    // ReadSettings also receives the program arguments, the mode and the title. The fields copied
    // from settings below are the ones other methods use outside settings itself.
    settings =
        ReadSettings(ini, ap00Cmn.nameProg, startMode, ap00Cmn.titleProg, platform::programArguments());
    dirTmp = settings.tmpDir;
    ap00Cmn.charSize = settings.charSize;
    // The depth is kept as text in the hidden edtPoint, which is where headingDepth reads it from.
    edtPoint->setText(QString::number(settings.tocPoint));
    expandAll = settings.expandAll;

    platform::WindowMenu& menu = ShellSystemMenu1->Menu();
    menu.addItem(platform::syscmd::kSaveIni, platform::systemCommandText(platform::syscmd::kSaveIni));
    menu.addSeparator();
    // Help and ReadMe are offered only in play mode. Save-INI and About appear in both modes, and
    // rebuild applies the added items.
    if (!startMode) {
        menu.addItem(platform::syscmd::kHelp, platform::systemCommandText(platform::syscmd::kHelp));
        menu.addItem(platform::syscmd::kReadMe, platform::systemCommandText(platform::syscmd::kReadMe));
    }
    menu.addItem(platform::syscmd::kAbout, platform::systemCommandText(platform::syscmd::kAbout));
    menu.addSeparator();
    menu.rebuild();
}

void TApStartForm1::FormCreateProc() {
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreateProc()");
    // The "-X" switch defaults to 0. When it is 1, the chosen target kind is shown in a message
    // box as well as traced.
    diagnostic = lib::SwitchInteger("-X", 0);
    ap00Cmn.scType = 0;
    targetKind = kTargetNone;
    cmnIniFirst();

    // This needs cmnIniFirst's results: in start mode the candidate target is the cmdStart.zcsv
    // path, otherwise the link from settings. ChooseTarget can overturn startMode, and a run that
    // ends in start mode always expands the whole tree.
    const TargetChoice choice = ChooseTarget(platform::programArguments(), startMode,
                                             startMode ? target : settings.link, dirStart, ap00Cmn.dirProg);
    target = choice.target;
    targetKind = choice.kind;
    treeTextMode = choice.treeText;
    startMode = choice.startMode;
    if (startMode) expandAll = true;
    if (diagnostic == 1) {
        const std::string text = "P21: modFunc=" + std::to_string(targetKind);
        platform::showMessage(text);
        track(text);
    }

    {
        const platform::IniFile ini(ap00Cmn.pathIni);
        track("cmnIniGet():P10:pathIni=" + ap00Cmn.pathIni);
        cboxGroup->clear();
        // Groups are read only in play mode, using ini keys in the program's own section. They
        // fill the combo box in order, so combo index i corresponds to selectedGroup i + 1.
        if (!startMode) {
            groups = ReadGroups(
                [&ini](const std::string& key, const std::string& def) {
                    return ini.readString(ap00Cmn.nameProg, key, def);
                },
                targetKind == kTargetFile, platform::ExtractFileName(target));
            for (const TYP_GROUP& g : groups)
                cboxGroup->addItem(qs(g.Title));
        }
        titleWindow = settings.title;
    }

    // The program table is loaded into the hidden GcboxProc through ComboTitles, after any
    // unreadable table has been reported.
    lib::ComboTitles titles(GcboxProc);
    lib::TellUnreadableProgramTable(ap00Cmn);
    lib::LoadProgramTable(ap00Cmn.pathProgram, titles);

    if (!startMode) {
        // Play mode cannot run without groups and stops here. Otherwise the first group, numbered
        // 1 and at combo index 0, is selected.
        if (groups.empty()) platform::orderlyStop(this, NoGroupMessage());
        selectedGroup = 1;
        platform::setComboIndex(cboxGroup, 0);
    }

    gridClear();
    if (targetKind == kTargetFolder) {
        // The groups are tried in order, and the first one whose load succeeds becomes the
        // selection. fileLoadDir fails only when the folder is missing, and that folder is the
        // same for every group.
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (fileLoadDir(target, groups[i].Head)) {
                selectedGroup = static_cast<int>(i) + 1;
                platform::setComboIndex(cboxGroup, static_cast<int>(i));
                break;
            }
        }
    } else {
        // A file target is appended as one list, and the count field shows 1.
        cmnCsvAppend(target);
        edtCount->setText(QStringLiteral("1"));
    }
    // indexMake must run before tocMake, because the tree is built from rows_ as indexMake leaves
    // it.
    indexMake();
    tocMake();
    if (expandAll) TreeView1->expandAllNodes();

    // The caption shows only the file name for a file target but the full path for a folder
    // target.
    const std::string caption =
        titleWindow + " - " + (targetKind == kTargetFile ? platform::ExtractFileName(target) : target);
    setWindowTitle(qs(caption));
    if (auto* app = platform::Application::instance()) app->setTitle(caption);
    layoutControls();
}

// All sizes derive from the character height h of the screen-size class. For example, with h 16
// and bw 70: hw is 32, L is 81, exeLeft is 386, exitLeft is 461 and p12Left is 343.
void TApStartForm1::layoutControls() {
    const int scType = ap00Cmn.scType;
    const int h = lib::CharHeightOf(scType);
    const int bh = lib::ButtonHeightOf(h);
    const int bw = lib::ButtonWidthOf(h, 70);
    const int hw = (bw - 5) / 2;
    const int step = scType == 3 ? 21 : 23;
    const int L = h + 65;
    const bool play = !startMode;

    // 1. Fonts.
    const int f = setSizeClassFont(scType);
    // A char size below 6 counts as unset and is replaced by the size class's point size.
    if (ap00Cmn.charSize < 6) ap00Cmn.charSize = f;
    {
        // The blocker stops this setValue from triggering edtSizeChange; setFontSize is called
        // explicitly just below instead.
        const QSignalBlocker block(edtSize);
        edtSize->setValue(ap00Cmn.charSize);
    }
    setFontSize(ap00Cmn.charSize);
    track("P21:edtSize.text[" + std::to_string(ap00Cmn.charSize) + "]");
    track("FormCreate():P10:scType=" + std::to_string(scType) + ",scHeight=" + std::to_string(h));

    // 2. Start mode shows the tree in bold.
    QFont treeFont = TreeView1->font();
    treeFont.setBold(startMode);
    TreeView1->setFont(treeFont);

    // 3-5. Tool controls.
    const int exeLeft = (bw + 5) * 4 + L + 5;
    const int exitLeft = (bw + 5) * 5 + L + 5;
    const int p12Left = L + 3 * bw + hw + 20;
    btnExe->setGeometry(exeLeft, 4, bw, bh);
    btnCtrlExit->setGeometry(exitLeft, 4, bw, bh);
    btnP12->setGeometry(p12Left, 4, hw, bh);
    // The group, count and run controls and the grid pane are shown only in play mode, so start
    // mode shows just the tree under a short tool row.
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnP12, btnExe, btnCtrlExit, lblCount, cboxGroup, edtCount})
        w->setVisible(play);
    Panel34->setVisible(play);
    // From left to right the image buttons are collapse, expand2 and expand, spaced step pixels
    // apart.
    imgCollapse->move(L + 5, 5);
    imgExpand2->move(L + step + 5, 5);
    imgExpand->move(L + 2 * step + 5, 5);
    // The labels stand level with the edits beside them, as tall as they are; a larger font moves
    // the count and the group box right of the count's label, the box ending where it did.
    const auto placeLabel = [bh](QLabel* label, int left) {
        label->setGeometry(left, 4, label->fontMetrics().horizontalAdvance(label->text()) + 1, bh);
    };
    placeLabel(lblSize, 3);
    edtSize->setGeometry(bw - 37, 4, 40, bh);
    placeLabel(lblCount, imgExpand->x() + 20);
    const int comboWidth = (3 * bw + 12) / 2;
    // With bw 70, comboWidth is 111, so countLeft is 343 − 111 − 33 = 199 and the combo box spans
    // 227 to 338. If the count label's right edge plus 4 passes 199, both controls move right and
    // the combo box narrows.
    const int countLeft = std::max(p12Left - comboWidth - 5 - 28, lblCount->geometry().right() + 4);
    const int comboLeft = countLeft + 28;
    cboxGroup->setGeometry(comboLeft, 4, p12Left - 5 - comboLeft, bh);
    edtCount->setGeometry(countLeft, 4, 25, bh);

    // 6. Top panel.
    const int topWidth = startMode ? 3 * bw + 20 : exitLeft + bw + 10;
    Panel2->setFixedHeight(bh + 8);

    // 7. The window.
    platform::placeAtStart(
        this, platform::placeOrCentred(settings.formLeft, settings.formTop, settings.formWidth,
                                       settings.formHeight, QSize(topWidth + frameWidth, kDefaultHeight)));

    // 8. Tab order.
    platform::setTabOrder({cboxGroup, btnExe, TreeView1, SGrid1});

    // 9. The tree panel.
    layout()->setGeometry(rect());
    // A saved tocWidth of 0 or more is used as it is. A negative value means there is no saved
    // width, and the pane gets 3 × bw + 15.
    if (play) Splitter1->setFirstPaneSize(settings.tocWidth >= 0 ? settings.tocWidth : 3 * bw + 15);

    // 10. Grid columns; column 3 follows the window's size.
    const int gridWidth = Panel35->width();
    // Unsaved widths (negative values) fall back to defaults. Column 0 defaults to the whole grid
    // panel, column 1 to 100, and column 2 to what is left of Panel34 with a floor of 100. For
    // example, with Panel34 at 600, c0 at 200 and c1 at 100, c2 is 300.
    const int c0 = settings.gridWidth0 >= 0 ? settings.gridWidth0 : gridWidth;
    const int c1 = settings.gridWidth1 >= 0 ? settings.gridWidth1 : 100;
    int c2 = settings.gridWidth2;
    if (c2 < 0) {
        c2 = Panel34->width() - c0 - c1;
        if (c2 < 101) c2 = 100;
    }
    SGrid1->SetColWidths(0, c0);
    SGrid1->SetColWidths(1, c1);
    SGrid1->SetColWidths(2, c2);
    // FormResize gives column 3 whatever width is left after columns 0–2.
    FormResize();
}

int TApStartForm1::setSizeClassFont(int scType) {
    // The pixel height of the size class becomes a point size at the screen's logical DPI. The
    // window font gets one point less, never below 1, and the caller gets the unreduced size.
    const int f = platform::pointSizeForPixels(lib::CharHeightOf(scType), platform::screens().logicalPpiY());
    QFont windowFont = font();
    windowFont.setPointSize(std::max(f - 1, 1));
    setFont(windowFont);
    return f;
}

void TApStartForm1::setFontSize(int size) {
    // Sizes of 5 or less are ignored, which matches the below-6 fallback in layoutControls.
    if (size <= 5) return;
    QFont panelFont = Panel3->font();
    panelFont.setPointSize(size);
    Panel3->setFont(panelFont);
    TreeView1->setCharSize(size);
    platform::Font gridFont = SGrid1->Font();
    gridFont.Face.setPointSize(size);
    SGrid1->SetFont(gridFont);
    // Rows keep their designed height until the characters need more: a large size is read whole.
    SGrid1->SetDefaultRowHeight(std::max(kGridRowHeight, QFontMetrics(gridFont.Face).height() + 2));
}

// --- run lists ---------------------------------------------------------------------------------------

void TApStartForm1::showRows() {
    // The grid always has the header plus at least one body row. Grid row r shows rows_[r − 1],
    // and with no rows the single body row is blanked.
    grid::TStrColGrid& g = *SGrid1;
    g.SetRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
    if (rows_.empty()) {
        for (int c = 0; c < 4; ++c)
            g.SetCells(c, 1, {});
        return;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        g.SetCells(0, r, rows_[i].title);
        g.SetCells(1, r, rows_[i].comment);
        g.SetCells(2, r, rows_[i].command);
        g.SetCells(3, r, rows_[i].command2);
    }
}

void TApStartForm1::gridClear() {
    rows_.clear();
    showRows();
}

int TApStartForm1::headingDepth() const {
    // If edtPoint's text does not parse as an integer, the depth read from the ini file is used.
    return lib::ParseInteger(platform::fromQString(edtPoint->text())).value_or(settings.tocPoint);
}

// Each unreadable list is traced separately, but the user sees one error message covering all of
// them.
void TApStartForm1::reportUnreadable(const std::vector<UnreadableList>& lists) {
    if (lists.empty()) return;
    for (const UnreadableList& list : lists)
        track("P90:unreadable[" + list.path + "]," + list.detail);
    platform::error(UnreadableListsMessage(lists));
}

// Rows are appended to rows_ rather than replacing it. A false result leaves the grid as it was,
// and an IoError is reported as a single unreadable list.
void TApStartForm1::cmnCsvAppend(const std::string& path) {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnCsvAppend()");
    track("P10:aPathCsv=" + path);
    try {
        if (!AppendRunListFile(path, reading(), rows_)) return;
    } catch (const platform::IoError& e) {
        reportUnreadable({{path, e.reason(), platform::libraryText(e)}});
        return;
    }
    showRows();
    // rows_.size() + 1 equals the grid's row count, header included.
    track("P20:j[" + std::to_string(rows_.size() + 1) + "],txt[" +
          (rows_.empty() ? std::string() : rows_.back().title) + "]");
}

// Unlike cmnCsvAppend, this replaces rows_. A failing system call empties the rows and reports the
// folder itself, while lists that could not be read are collected and reported after the grid is
// redrawn.
void TApStartForm1::cmnCsvDir(const std::string& folder, const std::string& head) {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnCsvDir()");
    track("cmnCsvDir():P10:aDir=" + folder);
    std::vector<UnreadableList> unreadable;
    try {
        rows_ = ReadGroupLists(folder, head, reading(), unreadable);
    } catch (const platform::SystemCallError& e) {
        rows_.clear();
        unreadable.push_back({folder, platform::errorReason(e.errnoValue()), platform::libraryText(e)});
    }
    showRows();
    reportUnreadable(unreadable);
}

// Returns false, changing nothing, when the folder does not exist. Otherwise it makes the folder
// current, reloads the group's lists and shows how many .zcsv files start with head.
bool TApStartForm1::fileLoadDir(const std::string& folder, const std::string& head) {
    lib::TraceScope scope(ap00Cmn.objParts, "fileLoadDir()");
    track("fileLoadDir():P10:aPath=" + folder);
    if (!platform::directoryExists(folder)) return false;
    (void)platform::setCurrentFolder(folder);
    dirCurrent = folder;
    track("fileLoadDir():P14:dirCurrent=" + folder);
    gridClear();
    cmnCsvDir(folder, head);
    edtCount->setText(QString::number(FileCount(folder, head, ".zcsv")));
    return true;
}

// --- heading tree ------------------------------------------------------------------------------------

void TApStartForm1::indexMake() {
    // IndexMake works on rows_ in place, and the grid is redrawn from the result.
    IndexMake(rows_);
    showRows();
}

void TApStartForm1::tocMake() {
    lib::TraceScope scope(ap00Cmn.objParts, "tocMake()");
    const int tocPoint = headingDepth();
    // Nodes come in order. Each node is added at the top level, after an earlier node, or as a
    // child of an earlier node, with anchor indexing nodes_. That means nodes_[i] is the tree item
    // of toc_.nodes[i], and anchors must refer to nodes already added.
    toc_ = TocMake(rows_, tocPoint, startMode);
    TreeView1->clearNodes();
    nodes_.clear();
    topNodes_.clear();
    for (const TocNode& node : toc_.nodes) {
        QTreeWidgetItem* item = nullptr;
        switch (node.place) {
            case NodePlace::Top:
                item = TreeView1->addTop(node.text, node.entry);
                break;
            case NodePlace::After:
                item =
                    TreeView1->addAfter(nodes_[static_cast<std::size_t>(node.anchor)], node.text, node.entry);
                break;
            case NodePlace::ChildOf:
                item =
                    TreeView1->addChild(nodes_[static_cast<std::size_t>(node.anchor)], node.text, node.entry);
                break;
        }
        nodes_.push_back(item);
    }
    // topNodes_ holds the items listed by topLevel, which imgExpand2Click expands from.
    for (int index : toc_.topLevel)
        topNodes_.push_back(nodes_[static_cast<std::size_t>(index)]);
    track("P20:linesMax[" + std::to_string(SGrid1->RowCount()) + "],pStr[" +
          (toc_.nodes.empty() ? std::string() : toc_.nodes.back().text) + "]");
}

void TApStartForm1::TocSelect1() {
    lib::TraceScope scope(ap00Cmn.objParts, "TocSelect1()");
    // An empty tree does nothing. A non-empty tree with no selection shows a message.
    if (TreeView1->nodeCount() == 0) return;
    QTreeWidgetItem* node = TreeView1->selectedNode();
    if (!node) {
        platform::showMessage(ansi("ノードが選択されていません。"));
        return;
    }
    // The node's data is a 1-based entry into toc_.nodes: entry 3 refers to toc_.nodes[2], whose
    // row is a grid row.
    const int entry = platform::TreeView::nodeData(node);
    if (startMode) {
        TocSelect2(entry);
        return;
    }
    // Play mode only scrolls the grid to the heading's row and selects the first startable row
    // from there; nothing is run.
    if (entry < 1 || entry > static_cast<int>(toc_.nodes.size())) return;
    const int row0 = toc_.nodes[static_cast<std::size_t>(entry - 1)].row;
    SGrid1->SetTopRow(row0);
    SGrid1->SetRow(FirstStartableRow(rows_, row0));
}

void TApStartForm1::TocSelect2(int entry) {
    if (entry < 1 || entry > static_cast<int>(toc_.nodes.size())) return;
    lib::TraceScope scope(ap00Cmn.objParts, "TocSelect2()");
    const int row = toc_.nodes[static_cast<std::size_t>(entry - 1)].row;
    SGrid1->SetTopRow(row);
    SGrid1->SetRow(row);
    // Grid row r holds rows_[r − 1]. Aliases in the row's command are expanded, and an empty
    // command runs nothing.
    const std::string command =
        StartModeCommand(rows_[static_cast<std::size_t>(row - 1)],
                         [](std::string_view text) { return lib::ExpandAliases(text); });
    if (command.empty()) return;
    cmnRunInProgDir(command);
    track("P20:idx[" + std::to_string(entry) + "],lnRow[" + std::to_string(row) + "],sStr[" + command + "]");
}

void TApStartForm1::cmnRunInProgDir(const std::string& command) {
    (void)platform::setCurrentFolder(ap00Cmn.dirProg);
    dirCurrent = ap00Cmn.dirProg;
    lib::RunCommand(platform::TrimRight(command), ap00Cmn.dirProg);
}

void TApStartForm1::TreeView1Click() {
    // A single click selects rows only in play mode. In start mode running a command takes a
    // double click, so a click alone launches nothing.
    if (!startMode) TocSelect1();
}

void TApStartForm1::TreeView1DblClick() {
    TocSelect1();
}

void TApStartForm1::imgExpandClick() {
    TreeView1->expandAllNodes();
}

void TApStartForm1::imgCollapseClick() {
    TreeView1->collapseAllNodes();
}

void TApStartForm1::imgExpand2Click() {
    TreeView1->expandFromSelection(topNodes_, headingDepth());
}

// --- launching ---------------------------------------------------------------------------------------

namespace {

std::string groupCommandOf(const std::vector<TYP_GROUP>& groups, int selected) {
    // selected is 1-based. Any value outside 1..groups.size(), such as any selection when there
    // are no groups, falls back to kCmdParam.
    if (selected < 1 || selected > static_cast<int>(groups.size())) return std::string(kCmdParam);
    return groups[static_cast<std::size_t>(selected - 1)].Command;
}

}  // namespace

void TApStartForm1::runLine(const std::string& line, const std::string& rowCommand) {
    const std::string command = groupCommandOf(groups, selectedGroup);
    track("P21:grpIdx[" + std::to_string(selectedGroup) + "],rCommand[" + command + "]");
    track("P22:strExe[" + line + "],strParam[" + rowCommand + "]");
    track("P23:dirCurrentIni[" + dirStart + "]");
    // The line runs in dirStart, the folder the program was started in, not the program folder
    // that TocSelect2 uses.
    lib::RunCommand(line, dirStart);
}

void TApStartForm1::SGrid1DblClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "SGrid1DblClick()");
    const int r = SGrid1->Row();
    track("SGrid1DblClick():P10:idx=" + std::to_string(r));
    // The header row and rows past the end are ignored. Rows whose title starts with '<' or '['
    // are not run.
    if (r < 1 || r > static_cast<int>(rows_.size())) return;
    const RunRow& row = rows_[static_cast<std::size_t>(r - 1)];
    if (startsWithChar(row.title, '<') || startsWithChar(row.title, '[')) return;
    // commandChoice, toggled by the P1/P2 button, picks which of the row's commands is used.
    const std::optional<RowCommand> command = RowCommandOf(row, commandChoice);
    if (!command) return;
    runLine(ComposeRowLine(groupCommandOf(groups, selectedGroup), *command), command->text);
}

void TApStartForm1::btnExeClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "btnExeClick()");
    const int r = SGrid1->Row();
    if (r < 1 || r > static_cast<int>(rows_.size())) return;
    const RunRow& row = rows_[static_cast<std::size_t>(r - 1)];
    track("P10:ptSt[" + std::to_string(RowLevel(row.title)) + "],DirTmp[" + dirTmp + "]");
    const std::string groupCommand = groupCommandOf(groups, selectedGroup);
    // If WritesPlayList holds for row r, a play list built from the rows starting at r is written
    // to dirTmp. The group command is then run on that file's quoted path, with an extension taken
    // from the group command.
    if (WritesPlayList(rows_, r, groupCommand)) {
        const std::string path =
            WritePlayList(playLists_, dirTmp, ap00Cmn.nameProg, PlayListExtension(groupCommand),
                          PlayListLines(rows_, r, commandChoice));
        runLine(groupCommand + " " + platform::quoteArgument(path), {});
        return;
    }
    const std::optional<RowCommand> command = RowCommandOf(row, commandChoice);
    if (!command) return;
    runLine(ComposeRowLine(groupCommand, *command), command->text);
}

void TApStartForm1::btnP12Click() {
    // The caption reads P1 when commandChoice is true and P2 when it is false.
    commandChoice = !commandChoice;
    btnP12->CaptionA()->SetCaption(commandChoice ? "P1" : "P2");
}

void TApStartForm1::WMDropFiles(const platform::FileDrop& drop) {
    lib::TraceScope scope(ap00Cmn.objParts, "WMDropFiles()");
    // Holding Shift during the drop passes nameOnly to DroppedFileCommand.
    const bool nameOnly = drop.modifiers.testFlag(Qt::ShiftModifier);
    for (std::size_t i = 0; i < drop.files.size(); ++i) {
        const std::optional<lib::DroppedFileStart> start =
            lib::DroppedFileCommand(drop.files[i], nameOnly, lib::ap00Link, ap00Cmn);
        // Files that yield no command are skipped. The count line is traced only when the first
        // file yields one.
        if (!start) continue;
        track("tblTimerExecute():P10:sStr[" + start->traced + "]");
        (void)lib::StartDroppedFile(*start, ap00Cmn);
        if (i == 0) track("iFiles=" + std::to_string(drop.files.size()) + ",File=" + start->name);
    }
}

void TApStartForm1::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when its data carries at least one file.
    if (!platform::droppedFiles(event->mimeData()).empty()) platform::acceptNameDrop(*event);
}

void TApStartForm1::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = platform::droppedFiles(event->mimeData());
    // The file list is read again from the drop's own data. A drop that carries no files, or that
    // acceptNameDrop refuses, starts nothing.
    if (files.empty() || !platform::acceptNameDrop(*event)) return;
    WMDropFiles(platform::FileDrop{files, event->modifiers()});
}

// --- the window's commands ---------------------------------------------------------------------------

void TApStartForm1::setNotifyIcon(NotifyIcon* icon) {
    // The form takes the icon: any earlier one is deleted and the new one replaces it.
    delete tray_;
    tray_ = icon;
}

void TApStartForm1::Panel20DblClick() {
    // The tray icon is made on the first double click and reused after that. It uses the window's
    // icon, falling back to the application's icon when the window has none.
    if (!tray_) tray_ = new NotifyIcon(this);
    const QIcon icon = windowIcon().isNull() ? QApplication::windowIcon() : windowIcon();
    tray_->add(icon, ap00Cmn.nameProg);
}

void TApStartForm1::cboxGroupChange() {
    if (startMode) return;
    lib::TraceScope scope(ap00Cmn.objParts, "cboxGroupChange()");
    const WaitCursor wait;
    const int index = cboxGroup->currentIndex();
    // An index outside the group list is ignored. A valid index i selects group i + 1, and the
    // tree is rebuilt only when the folder could be loaded.
    if (index < 0 || index >= static_cast<int>(groups.size())) return;
    selectedGroup = index + 1;
    if (fileLoadDir(target, groups[static_cast<std::size_t>(index)].Head)) {
        indexMake();
        tocMake();
        if (expandAll) TreeView1->expandAllNodes();
    }
}

void TApStartForm1::edtSizeChange() {
    setFontSize(edtSize->value());
}

void TApStartForm1::FormResize() {
    // The grid's client width: the panel's less the grid's frame and scroll bar, so that the last
    // column never makes the grid scroll sideways.
    const int rest = SGrid1->viewport()->width() - SGrid1->ColWidths(0) - SGrid1->ColWidths(1) -
                     SGrid1->ColWidths(2) - 4 * SGrid1->GridLineWidth();
    if (SGrid1->ColWidths(3) != std::max(rest, 50)) SGrid1->SetColWidths(3, std::max(rest, 50));
}

void TApStartForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    // The constructor resizes the window before buildControls has made the grid, so this waits for
    // SGrid1 to exist.
    if (SGrid1) FormResize();
}

bool TApStartForm1::eventFilter(QObject* watched, QEvent* event) {
    // The grid gets its new width after the window's resize event: column 3 follows it.
    if (SGrid1 && watched == SGrid1->viewport() && event->type() == QEvent::Resize) FormResize();
    // Every event still goes on to the base filter, so nothing is swallowed here.
    return platform::Form::eventFilter(watched, event);
}

void TApStartForm1::btnCtrlExitClick() {
    close();
}

bool TApStartForm1::WMSysCommand(int command) {
    // Returns true for the commands it handles and false for any other id, which leaves that
    // command to the caller.
    switch (command) {
        case platform::syscmd::kAbout:
            cmnDispVersion();
            return true;
        case platform::syscmd::kReadMe: {
            // The guard is held across cmnReadMe so the application title survives the ReadMe
            // window's start-up.
            const lib::KeepApplicationTitle keepTitle;
            cmnReadMe();
            return true;
        }
        case platform::syscmd::kHelp:
            cmnDispHelp();
            return true;
        case platform::syscmd::kSaveIni:
            cmnIniSave();
            return true;
        case platform::syscmd::kMenuBar:
            cmnMenuOnOff();
            return true;
        default:
            return false;
    }
}

void TApStartForm1::cmnIniSave() {
    // Writes the window's outer bounds. The tree width and the widths of columns 0–2 are written
    // only in play mode; column 3 is not saved, since FormResize derives it.
    platform::IniFile ini(ap00Cmn.pathIni);
    const std::string& section = ap00Cmn.nameProg;
    const QRect bounds = platform::outerBounds(this);
    ini.writeBatch([&] {
        ini.writeInteger(section, "FormTop", bounds.top());
        ini.writeInteger(section, "FormLeft", bounds.left());
        ini.writeInteger(section, "FormHeight", bounds.height());
        ini.writeInteger(section, "FormWidth", bounds.width());
        if (!startMode) {
            ini.writeInteger(section, "TocWidth", Splitter1->firstPaneSize());
            ini.writeInteger(section, "GridWidth0", SGrid1->ColWidths(0));
            ini.writeInteger(section, "GridWidth1", SGrid1->ColWidths(1));
            ini.writeInteger(section, "GridWidth2", SGrid1->ColWidths(2));
        }
        // CharSize is written as text taken from the spin box, not from ap00Cmn.charSize.
        ini.writeString(section, "CharSize", std::to_string(edtSize->value()));
    });
}

void TApStartForm1::cmnMenuOnOff() {
    // flgMenu records whether the bar is shown. The system menu's menu-bar item is updated with it
    // and then rebuilt.
    const bool show = !flgMenu;
    menuToggle_->setShown(show);
    ShellSystemMenu1->Menu().setMenuBarItem(show, platform::syscmd::kSaveIni);
    ShellSystemMenu1->Menu().rebuild();
    flgMenu = show;
}

void TApStartForm1::cmnDispHelp() {
    lib::DispHelp(ap00Cmn.nameProg);
}

void TApStartForm1::cmnDispVersion() {
    lib::ShowAboutBox(lib::kSuiteVersion, lib::SeriesLine(lib::SeriesWording::Launcher));
}

void TApStartForm1::cmnReadMe() {
    // The ReadMe window is made once and kept for reuse, and ap00Readme runs again on each
    // request.
    if (!readme_) {
        // The editor window's own start-up fills the globals for itself; the launcher keeps its own.
        const lib::GlobalsGuard keep;
        readme_ = new editor::TEd09Form1();
    }
    editor::ap00Readme(*readme_, editor::ReadmeOpener::AlwaysSetMode4);
}

}  // namespace sorvane::quaymark
