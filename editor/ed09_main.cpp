/*
 * A text editor window: a table-of-contents tree and an editor share a splitter, under a two-row
 * button panel whose controls are placed by name from the pure layout functions. The constructor
 * builds controls, then actions and menus, then the file and search command objects bound to
 * Editor9. It then reads the mode, ini and screen class, applies the settings, lays out the panel,
 * places the window and opens the start document. ap00Cmn is the state shared with the library;
 * toc_ and topNodes_ mirror the tree built from the editor's lines, and most commands are handed
 * to files_, search_ or free functions.
 */
#include "editor/ed09_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "editor/commands/proc_commands.h"
#include "editor/commands/text_commands.h"
#include "editor/play.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/form_place.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/combo_titles.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/painting.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/splitter.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"

namespace sorvane::editor {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

// The window's buttons are passed over by the Tab key.
const lib::ButtonLook kButtonLook{.tabStop = false};

}  // namespace

// --- FormCreate ----------------------------------------------------------------------------------

TEd09Form1::TEd09Form1(QWidget* parent) : platform::Form(parent) {
    setName("Ed09Form1");
    setWindowTitle(QStringLiteral("Orrindel"));
    resize(829, 550);
    buildControls();
    buildActions();
    buildCommands();

    resize(width(), 550);
    cmnFormInit();
    dirLast.clear();
    // Must precede FormCreateProc: it sets edMode, pathIni, pathProgram, objParts and scType,
    // which FormCreateProc and layoutPanel read.
    ed09_cmnIniFirst();
    // While the flag is set, FormCreateProc skips openStartDocument; the constructor opens the
    // document itself at its end, with atStartUp true.
    constructing_ = true;
    FormCreateProc();
    constructing_ = false;

    // flgMenu is read from the ini by cmnIniGet inside FormCreateProc, so this can only follow it.
    menuToggle_->setShown(flgMenu);
    // The flag is cleared first so acHorizontalExecute does not return early; the splitter is
    // still horizontal here, so tocHeight is not overwritten and only tocWidth is applied.
    flgHorizontal = false;
    acHorizontalExecute();
    // The pane height used by the first switch to the vertical arrangement; set after the switch,
    // which would otherwise have no reason to keep it.
    tocHeight = 100;
    setAcceptDrops(true);
    // The document goes into the editor once the window has its final layout.
    openStartDocument(true);
}

TEd09Form1::~TEd09Form1() = default;

void TEd09Form1::buildControls() {
    const QColor buttonFace = platform::toQColor(platform::clBtnFace);
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    ActionMainMenuBar1 = new QMenuBar(this);
    layout->setMenuBar(ActionMainMenuBar1);

    // Panel2, Panel17 and Panel20 nest at the top with one height, which btnDisp sets; Panel20
    // holds the button panel's controls, whose positions layoutPanel sets later.
    Panel2 = new platform::Panel(this);
    layout->addWidget(Panel2, platform::Align::Top);
    Panel17 = new platform::Panel(Panel2);
    Panel2->addAligned(Panel17, platform::Align::Top);
    Panel20 = new platform::Panel(Panel17);
    Panel17->addAligned(Panel20, platform::Align::Client);
    Panel20->setFrameShape(QFrame::NoFrame);

    Panel30 = new platform::Panel(this);
    layout->addWidget(Panel30, platform::Align::Client);
    Splitter31 = new platform::Splitter(Qt::Horizontal, Panel30);
    Panel30->addAligned(Splitter31, platform::Align::Client);
    Panel31 = new platform::Panel(Splitter31);
    Panel31->setColor(buttonFace);
    Panel34 = new platform::Panel(Splitter31);
    Panel34->setColor(buttonFace);
    Splitter31->addWidget(Panel31);
    Splitter31->addWidget(Panel34);
    // Extra width on resize goes to the editor pane; the tree keeps the width set through
    // setFirstPaneSize.
    Splitter31->setStretchFactor(1, 1);

    TreeView1 = new platform::TreeView(Panel31);
    TreeView1->setToolTip(qs(ansi("目次")));
    TreeView1->setNodeDragging(true);
    Panel31->addAligned(TreeView1, platform::Align::Client);
    // A click on a node jumps the editor to that node's entry through TreeView1Click.
    connect(TreeView1, &platform::TreeView::nodeClicked, this,
            [this](QTreeWidgetItem*) { TreeView1Click(); });

    Editor9 = new platform::TEditor(Panel34);
    Editor9->setToolTip(qs(ansi("テキスト")));
    Editor9->setAutoIndent(true);
    Editor9->setQuoteMarker("|");
    Editor9->setWheelOneRow(true);
    Editor9->setDefaultWordSelection(false);
    Panel34->addAligned(Editor9, platform::Align::Client);
    connect(Editor9, &platform::TEditor::doubleClicked, this, &TEd09Form1::Editor9DblClick);
    // Files dropped on the editor take the same path as those dropped on the form through
    // dropEvent.
    connect(Editor9, &platform::TEditor::filesDropped, this, &TEd09Form1::WMDropFiles);

    // The buttons get no position here: the name passed is what placeNamedChildren matches against
    // the boxes from panelLayout, and a button whose name the mode's layout lacks stays hidden.
    // The Today caption is replaced by the jump text in btnBaseLineClick.
    btnBaseLine = lib::makeButton(Panel20, "btnBaseLine", "Today", kButtonLook);
    btnWrap = lib::makeButton(Panel20, "btnWrap", ansi("真直様式"), kButtonLook);
    btnSearch = lib::makeButton(Panel20, "btnSearch", ansi("検索"), kButtonLook);
    btnJump = lib::makeButton(Panel20, "btnJump", "Jump", kButtonLook);
    btnExt = lib::makeButton(Panel20, "btnExt", ansi("Ext様式"), kButtonLook);
    btnTool = lib::makeButton(Panel20, "btnTool", ansi("ツール"), kButtonLook);
    btnExit = lib::makeButton(Panel20, "btnExit", ansi("終了"), kButtonLook);
    btnIndex = lib::makeButton(Panel20, "btnIndex", ansi("目次更新"), kButtonLook);
    GbtnProc = lib::makeButton(Panel20, "GbtnProc", ansi("TXT変更"), kButtonLook);
    btnCmdExe5 = lib::makeButton(Panel20, "btnCmdExe5", ansi("GRP実行"), kButtonLook);
    btnCmdExe1 = lib::makeButton(Panel20, "btnCmdExe1", ansi("実行"), kButtonLook);
    btnCmdExe2 = lib::makeButton(Panel20, "btnCmdExe2", ansi("PRM実行"), kButtonLook);
    btnSave = lib::makeButton(Panel20, "btnSave", ansi("保存"), kButtonLook);
    btnEdit = lib::makeButton(Panel20, "btnEdit", ansi("エディタ"), kButtonLook);
    // The two lists are placed by object name like the buttons; GcboxCmd is filled from the
    // program table and GcboxProc from procIds, both in FormCreateProc.
    GcboxCmd = new QComboBox(Panel20);
    GcboxCmd->setObjectName(QStringLiteral("GcboxCmd"));
    GcboxProc = new QComboBox(Panel20);
    GcboxProc->setObjectName(QStringLiteral("GcboxProc"));

    lblSize = new QLabel(qs(ansi("文字")), Panel20);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    edtSize = new QSpinBox(Panel20);
    edtSize->setObjectName(QStringLiteral("edtSize"));
    // Whatever this range allows, setFontSize ignores sizes below 6.
    edtSize->setRange(lib::kCharSizeRange.min, lib::kCharSizeRange.max);
    edtSize->setToolTip(qs(ansi("文字サイズ")));
    lblPoint = new QLabel(qs(ansi("階層")), Panel20);
    lblPoint->setObjectName(QStringLiteral("lblPoint"));
    edtPoint = new QSpinBox(Panel20);
    edtPoint->setObjectName(QStringLiteral("edtPoint"));
    // The value is the depth tocMake passes to tocBuild and imgExpand2Click passes to
    // expandFromSelection.
    edtPoint->setRange(0, kTocMaxLevel);
    edtPoint->setToolTip(qs(ansi("ポイントの深さ")));

    imgCollapse = new platform::ImageButton(Panel20);
    imgCollapse->setObjectName(QStringLiteral("imgCollapse"));
    imgCollapse->setPixmap(platform::signPicture(QStringLiteral("-")));
    imgCollapse->setToolTip(qs(ansi("全折込")));
    imgExpand2 = new platform::ImageButton(Panel20);
    imgExpand2->setObjectName(QStringLiteral("imgExpand2"));
    imgExpand2->setPixmap(platform::signPicture(QStringLiteral("2")));
    imgExpand2->setToolTip(qs(ansi("全展開")));
    imgExpand = new platform::ImageButton(Panel20);
    imgExpand->setObjectName(QStringLiteral("imgExpand"));
    imgExpand->setPixmap(platform::signPicture(QStringLiteral("+")));
    imgExpand->setToolTip(qs(ansi("全展開")));
    imgUndo = new platform::ImageButton(Panel20);
    imgUndo->setObjectName(QStringLiteral("imgUndo"));
    imgUndo->setPixmap(platform::signPicture(QStringLiteral("<")));
    imgUndo->setToolTip(qs(ansi("元に戻す")));

    connect(btnBaseLine, &controls::TplButton::clicked, this, &TEd09Form1::btnBaseLineClick);
    connect(btnWrap, &controls::TplButton::clicked, this, &TEd09Form1::modWordWrap);
    connect(btnSearch, &controls::TplButton::clicked, this, &TEd09Form1::btnSearchClick);
    connect(btnJump, &controls::TplButton::clicked, this, &TEd09Form1::acJumpExecute);
    connect(btnExt, &controls::TplButton::clicked, this, &TEd09Form1::btnExtClick);
    connect(btnTool, &controls::TplButton::clicked, this, &TEd09Form1::btnToolClick);
    connect(btnExit, &controls::TplButton::clicked, this, &TEd09Form1::cmnExit);
    connect(btnIndex, &controls::TplButton::clicked, this, &TEd09Form1::btnIndexClick);
    connect(GbtnProc, &controls::TplButton::clicked, this, &TEd09Form1::GbtnProcClick);
    connect(btnSave, &controls::TplButton::clicked, this, &TEd09Form1::btnSaveClick);
    connect(btnEdit, &controls::TplButton::clicked, this, &TEd09Form1::btnEditClick);
    // Choosing an item runs its command at once (a choice by the user, not the filling at set-up).
    connect(GcboxProc, &QComboBox::activated, this, [this](int) { GcboxProcChange(); });
    connect(btnCmdExe5, &controls::TplButton::clicked, this, &TEd09Form1::acPlayExe5Execute);
    connect(btnCmdExe1, &controls::TplButton::clicked, this, &TEd09Form1::acPlayExe1Execute);
    connect(btnCmdExe2, &controls::TplButton::clicked, this, &TEd09Form1::acPlayExe2Execute);
    connect(imgCollapse, &platform::ImageButton::clicked, this, &TEd09Form1::imgCollapseClick);
    connect(imgExpand2, &platform::ImageButton::clicked, this, &TEd09Form1::imgExpand2Click);
    connect(imgExpand, &platform::ImageButton::clicked, this, &TEd09Form1::imgExpandClick);
    // The undo picture goes to the editor directly, like the Ctrl+Z action, with no form method in
    // between.
    connect(imgUndo, &platform::ImageButton::clicked, Editor9, &platform::TEditor::undoLast);
    // Every change applies the size at once; layoutPanel blocks this signal while it sets the
    // start value and applies the size itself.
    connect(edtSize, &QSpinBox::valueChanged, this, [this](int size) { setFontSize(size); });

    ShellSystemMenu1 = new controls::TShellSystemMenu(this);
    // System menu commands reach WMSysCommand, whose result tells whether the command was handled.
    ShellSystemMenu1->SetCommandHandler([this](int id) { return WMSysCommand(id); });
}

void TEd09Form1::buildActions() {
    using platform::ActionSpec;
    using platform::makeAction;
    // Builds an action description from a caption, an optional shortcut and whether the action can
    // be checked.
    const auto spec = [](const std::string& caption, const QKeySequence& key = {}, bool checkable = false) {
        ActionSpec s;
        s.caption = qs(caption);
        s.shortcut = key;
        s.checkable = checkable;
        return s;
    };
    acFileOpen = makeAction(this, spec(ansi("開く")), [this] { acFileOpenExecute(); });
    acFileNew = makeAction(this, spec(ansi("新規ファイル")), [this] { acFileNewExecute(); });
    acFileSave = makeAction(this, spec(ansi("保存")), [this] { acFileSaveExecute(); });
    acFileSaveAs = makeAction(this, spec(ansi("別名保存")), [this] { acFileSaveAsExecute(); });
    acExit = makeAction(this, spec(ansi("終了")), [this] { cmnExit(); });
    acUndu =
        makeAction(this, spec("&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)), [this] { Editor9->undoLast(); });
    acHorizontal = makeAction(this, spec(ansi("左右配置")), [this] { acHorizontalExecute(); });
    acVirtical = makeAction(this, spec(ansi("上下配置")), [this] { acVirticalExecute(); });
    // acEdit and acMenu are checkable; their checks follow ap00Cmn.flgEdit and flgMenu, set in
    // acEditExecute and cmnMenuOnOff.
    acEdit = makeAction(this, spec(ansi("編集モード"), {}, true), [this] { acEditExecute(); });
    acMenu = makeAction(this, spec(ansi("メニュー"), QKeySequence(Qt::CTRL | Qt::Key_M), true),
                        [this] { cmnMenuOnOff(); });
    acIniSave = makeAction(this, spec(ansi("INI保存")), [this] { cmnIniSave(); });
    acIniDisp = makeAction(this, spec(ansi("INI表示")), [this] { cmnIniDisp(); });
    acHelp = makeAction(this, spec(ansi("ヘルプ")), [this] { cmnHelp(); });
    acReadMe = makeAction(this, spec(ansi("ReadMe表示")), [this] { cmnReadMe(); });
    acVersion = makeAction(this, spec(ansi("バージョン表示")), [this] { cmnAbout(); });
    acSearchReplace = makeAction(this, spec(ansi("検索・置換"), QKeySequence(Qt::CTRL | Qt::Key_F)),
                                 [this] { acSearchReplaceExecute(); });
    acSearchDown =
        makeAction(this, spec(ansi("次の検索"), QKeySequence(Qt::Key_F3)), [this] { acSearchDownExecute(); });
    acWord = makeAction(this, spec(ansi("1.2._2変換")), [this] { acWordExecute(); });
    acHtmlMake = makeAction(this, spec(ansi("HTML出力")), [this] { acHtmlMakeExecute(); });
    acEditor = makeAction(this, spec(ansi("エディタ起動")), [this] { acEditorExecute(); });
    acJump = makeAction(this, spec("Jump"), [this] { acJumpExecute(); });
    acPlayExe1 = makeAction(this, spec(ansi("1行実行")), [this] { acPlayExe1Execute(); });
    acPlayExe2 = makeAction(this, spec(ansi("PRM実行")), [this] { acPlayExe2Execute(); });
    acPlayExe5 = makeAction(this, spec(ansi("GRP実行")), [this] { acPlayExe5Execute(); });

    // The menus go into the menu bar made in buildControls, so that must run first.
    menuFile = ActionMainMenuBar1->addMenu(qs(ansi("ファイル(&Z)")));
    menuFile->addActions({acFileOpen, acFileNew, acFileSave, acFileSaveAs, acExit});
    menuEdit = ActionMainMenuBar1->addMenu(qs(ansi("編集(&Y)")));
    menuEdit->addAction(acUndu);
    menuSearch = ActionMainMenuBar1->addMenu(qs(ansi("検索(&X)")));
    menuSearch->addActions({acSearchReplace, acSearchDown});
    menuLayout = ActionMainMenuBar1->addMenu(qs(ansi("配置(&W)")));
    menuLayout->addActions({acHorizontal, acVirtical, acEdit, acMenu, acIniSave});
    menuTool = ActionMainMenuBar1->addMenu(qs(ansi("ツール(&V)")));
    menuTool->addActions({acWord, acHtmlMake});
    menuProgram = ActionMainMenuBar1->addMenu(qs(ansi("プログラム(&U)")));
    menuProgram->addAction(acEditor);
    menuHelp = ActionMainMenuBar1->addMenu(qs(ansi("ヘルプ")));
    menuHelp->addActions({acHelp, acReadMe, acVersion});
    // The toggle shows or hides the menu bar; cmnMenuOnOff and the constructor drive it through
    // setShown.
    menuToggle_ = new platform::MenuBarToggle(this, ActionMainMenuBar1);
    menuToggle_->registerShortcuts();

    // The Tool button's pop-up reuses the same action objects, so enabling, hiding or checking an
    // action shows in both menus.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addActions({acMenu, acIniSave, acIniDisp, acHelp, acReadMe, acVersion});
}

void TEd09Form1::buildCommands() {
    // Needs Editor9, so it runs after buildControls; the three callbacks let the file commands
    // rebuild the table of contents, expand every node and clear the tree after loading or
    // replacing a document.
    files_ = std::make_unique<EdFileCommands>(EdDocumentParts{
        *this, *Editor9, ap00Cmn, dirLast, nameZust, flgExpand, flg2Space, dirTmp, pathEditor,
        [this] { tocMake(); }, [this] { TreeView1->expandAllNodes(); }, [this] { clearToc(); }});
    search_ = std::make_unique<EdSearchCommands>(*Editor9);
}

// --- start-up routines ------------------------------------------------------------------------------

void TEd09Form1::cmnFormInit() {
    lib::SetProgramFolders(ap00Cmn);
    lib::SetAboutOwner(*this);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
}

void TEd09Form1::ed09_cmnIniFirst() {
    // The mode and the program's names follow from the running program's name; with ownNames the
    // titles come from the mode as well.
    const EdModeInfo mode = modeFromProgramName(platform::programName());
    startMode_ = mode.edMode;
    ap00Cmn.edMode = mode.edMode;
    ap00Cmn.nameProg = mode.nameProg;
    if (mode.ownNames) {
        ap00Cmn.titleProg = mode.titleProg;
        ap00Cmn.textProg = mode.textProg;
        if (mode.edMode != kModeOrrindel) acIniDisp->setVisible(false);
    }
    // A default only: FormCreateProc replaces titleEd with the value readSettings returns.
    ap00Cmn.titleEd = ap00Cmn.titleProg;

    const Arguments& args = platform::programArguments();
    const IniChoice ini = chooseIniFile(lib::SwitchValueExcept("-Ini", "-IniExpand", args), ap00Cmn);
    // Embedded, the host has judged its ini file already.
    if (mode.edMode != kModeEmbedded) {
        const lib::StartupOutcome checked = lib::CheckIniFile(ini.pathIni, ini.named, lib::StartupProfile{});
        // A failed ini check ends the program through orderlyStop with the check's message.
        if (checked.stop) platform::orderlyStop(this, checked.stopMessage);
    }
    ap00Cmn.pathIni = ini.pathIni;
    // A zuAlias.ini in the ini folder holds the aliases; without one they are read from the main
    // ini file.
    ap00Cmn.pathAlias = ap00Cmn.dirIni + "zuAlias.ini";
    if (!platform::fileExists(ap00Cmn.pathAlias)) ap00Cmn.pathAlias = ap00Cmn.pathIni;
    ap00Cmn.pathProgram = lib::ProgramTableFile(ap00Cmn);
    // Embedded, the host has told an unreadable program table already.
    if (mode.edMode != kModeEmbedded) lib::TellUnreadableProgramTable(ap00Cmn);

    // In every mode this reduces to creating the trace parts only when none exist yet; a host that
    // set objParts keeps its own.
    const bool ownTrace = mode.edMode != kModeEmbedded || ap00Cmn.objParts == nullptr;
    if (ownTrace && ap00Cmn.objParts == nullptr) {
        ap00Cmn.objParts = lib::CreateParts();
        ap00Cmn.objParts->Init(ap00Cmn.dirIni, ap00Cmn.nameProg + ".ini");
        ap00Cmn.objParts->Start(ap00Cmn.nameProg + ".exe");
    }
    // Embedded, the start-up trace and the screen size class are left out, so scType keeps the
    // value ap00Cmn already holds.
    if (mode.edMode == kModeEmbedded) return;

    lib::TraceScope scope(ap00Cmn.objParts, "ed09_cmnIniFirst()");
    track("P10:ed09_GetCurrentDir[" + platform::currentFolder() + "],dirProgD[" + ap00Cmn.dirProgD + "]");
    // layoutPanel turns this class into the panel's metrics and the form's font size.
    ap00Cmn.scType = lib::ScreenSizeClass();
}

void TEd09Form1::cmnIniGet() {
    const platform::IniFile ini(ap00Cmn.pathIni);
    iniGet_ = readIniGet(ini, ap00Cmn.nameProg, platform::programArguments());
    flgMenu = iniGet_.flgMenu;
    fontName = iniGet_.fontName;
    // The font name is kept when it occurs in the comma-joined list of installed families;
    // otherwise defaultFontName() replaces it.
    const QString installed = QFontDatabase::families().join(QLatin1Char(','));
    if (!installed.contains(qs(fontName))) fontName = defaultFontName();
    ap00Cmn.charSize = iniGet_.charSize;
    idxBaseKind = iniGet_.idxBaseKind;
    idxBaseText = iniGet_.idxBaseText;
}

void TEd09Form1::FormCreateProc() {
    lib::TraceScope scope(ap00Cmn.objParts, "ed09:FormCreateProc()");
    const int mode = ap00Cmn.edMode;
    acReadMe->setEnabled(true);
    acReadMe->setVisible(true);
    acEdit->setVisible(mode != kModeOrrindel);
    // The Ext style is the start state: GcboxCmd stays disabled until the style is switched.
    apFlgExt(true);

    cmnIniGet();
    const Arguments& args = platform::programArguments();
    const platform::IniFile ini(ap00Cmn.pathIni);
    const EdSettings s = readSettings(ini, ap00Cmn.nameProg, args, ap00Cmn.titleProg);
    preLines = s.preLines;
    ap00Cmn.titleEd = s.titleEd;
    jumpText = s.jumpText;
    edtPoint->setValue(s.tocPoint);
    pathEditor = s.pathEditor;
    dirTmp = s.dirTmp;
    tabSpaceCount = s.tabSpaceCount;
    wrapByte = s.wrapByte;
    Editor9->setTabSpaceCount(tabSpaceCount);
    Editor9->setWrapByte(wrapByte);
    // flgWrap is stored inverted because modWordWrap flips it: WordWrap ON gives false here, then
    // true, with the editor wrapping and the wrap caption shown.
    flgWrap = !s.wordWrap;
    modWordWrap();
    flgExpand = s.flgExpand;
    flg2Space = s.flg2Space;

    // Processing commands (the list is filled afresh on every run).
    procIds = s.procIds;
    // The list is rebuilt from the ini's ids on each call; the item order is the order of procIds,
    // which GbtnProcClick indexes with the chosen row.
    procCount = static_cast<int>(procIds.size());
    GcboxProc->clear();
    for (int id : procIds)
        GcboxProc->addItem(qs(procItemText(id)));
    // Row 0 is chosen when there are items, none (-1) otherwise; GbtnProcClick receives this index
    // as it stands.
    GcboxProc->setCurrentIndex(GcboxProc->count() > 0 ? 0 : -1);
    // The drop-down shows every item without scrolling; the max with 1 keeps the count valid for
    // an empty list.
    GcboxProc->setMaxVisibleItems(std::max(procCount, 1));

    // Menus by mode.
    menuTool->menuAction()->setVisible(mode == kModeOrrindel);
    acIniDisp->setVisible(mode == kModeOrrindel || mode == kModeEmbedded);

    // Without TocWidth the column gets its width once the window's width is known (below).
    tocWidth = s.tocWidth >= 0 ? s.tocWidth : kMinDefaultTocWidth;
    Splitter31->setFirstPaneSize(tocWidth);

    // The edit mode starts from the mode, the ini's ModEdit and the current flag; the check of
    // acEdit follows it.
    ap00Cmn.flgEdit = editModeAtStart(mode, s.modEdit, ap00Cmn.flgEdit);
    acEdit->setChecked(ap00Cmn.flgEdit);

    lib::ComboTitles titles(GcboxCmd);
    // Each program table title becomes an item of GcboxCmd; playContext passes the chosen row
    // 1-based.
    lib::LoadProgramTable(ap00Cmn.pathProgram, titles);

    // Start document.
    bool found = false;
    // Embedded, no start document is chosen here: pathZust keeps the value the host put into
    // ap00Cmn.
    if (mode != kModeEmbedded) {
        const StartDocument doc = chooseStartDocument(lib::SwitchValue("-File", args), args, ap00Cmn);
        if (doc.badArgument) platform::showMessage(badDocumentMessage(ap00Cmn.nameProg, doc.named));
        ap00Cmn.pathZust = doc.pathZust;
        found = doc.found;
    }

    // Caption.
    if (mode != kModeEmbedded) {
        nameZust = found ? platform::ExtractFileName(ap00Cmn.pathZust) : std::string();
        dirLast = found ? platform::ExtractFilePath(ap00Cmn.pathZust) : std::string();
        if (auto* app = platform::Application::instance()) app->setTitle(found ? nameZust : ap00Cmn.titleEd);
    }
    setWindowTitle(qs(windowCaption(mode, ap00Cmn.titleEd, nameZust, found)));

    // Only this mode sets an icon, and only when cmnIcon found the file; the application icon is
    // set too.
    if (mode == kModeOrrindel) {
        const std::string icon = cmnIcon("sor03_02C.ico");
        if (!icon.empty()) {
            const QIcon loaded = platform::loadIcon(icon);
            setWindowIcon(loaded);
            QApplication::setWindowIcon(loaded);
        }
    }

    // Needs charSize from cmnIniGet and scType from ed09_cmnIniFirst; its metrics feed
    // defaultFormWidth just below.
    layoutPanel();

    // Place and size: a negative place is centred (10 pixels low), a size kept for the client area.
    if (mode == kModeEmbedded) {
        // Embedded, the window always starts 800 by 600, whatever the ini holds.
        iniGet_.formHeight = 600;
        iniGet_.formWidth = 800;
    }
    platform::StartPlace place =
        platform::placeOrCentred(iniGet_.formLeft, iniGet_.formTop, iniGet_.formWidth, iniGet_.formHeight,
                                 QSize(defaultFormWidth(mode, metrics_), 550));
    place.clientSize = true;
    platform::placeAtStart(this, place);
    // Without TocWidth, the tree's width is worked out only now that placeAtStart has given the
    // window its width.
    if (s.tocWidth < 0) {
        tocWidth = defaultTocWidth(width());
        Splitter31->setFirstPaneSize(tocWidth);
    }

    // The search button's caption follows the edit mode, as in acEditExecute.
    btnSearch->CaptionA()->SetCaption(ap00Cmn.flgEdit ? ansi("検索置換") : ansi("検索"));
    if (mode == kModeEmbedded) {
        // In a host, closing only hides the window (Calmira keeps its state: 3 closed, 4 shown).
        setHideOnClose(true, [](int state) { ap00Cmn.edFormState = state; });
        hide();
    } else {
        show();
    }
    // At creation the window's layout is finished first (FormCreate opens the document after it).
    if (!constructing_) openStartDocument(false);
}

void TEd09Form1::openStartDocument(bool atStartUp) {
    if (!ap00Cmn.pathZust.empty()) {
        // Every change of the editor's width lays out every line again: the layout of the window
        // is settled first, so the document is filled once, at its final size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Pending layout requests are run and the layout activated, so the editor already has its
        // final width when the text goes in.
        if (layout() != nullptr) layout()->activate();
        try {
            edtLoadFile(ap00Cmn.pathZust);
        } catch (const platform::RuntimeError& e) {
            // At start-up a document that cannot be opened (unreadable, too large) is said so, and
            // the window comes up without it; a host's run reports it to the host.
            if (!atStartUp) throw;
            // At start-up the error is shown and the document dropped; the caption and the
            // application title go back to titleEd.
            platform::error(e.message());
            ap00Cmn.pathZust.clear();
            if (ap00Cmn.edMode != kModeEmbedded) {
                nameZust.clear();
                dirLast.clear();
                setWindowTitle(qs(ap00Cmn.titleEd));
                if (auto* app = platform::Application::instance()) app->setTitle(ap00Cmn.titleEd);
            }
        }
    }
    // Checked again because a failed load has cleared pathZust: the tree is then neither built nor
    // searched.
    if (!ap00Cmn.pathZust.empty()) {
        tocMake();
        if (flgExpand) TreeView1->expandAllNodes();
        if (!jumpText.empty()) apCmnJump(jumpText);
    }
    // Without a jump text the Today jump runs, with or without a document; apCmnJump does nothing
    // while the tree is empty.
    if (jumpText.empty()) btnBaseLineClick();
}

void TEd09Form1::layoutPanel() {
    const int mode = ap00Cmn.edMode;
    // The metrics are taken twice: first from the size class for the font size, then grown to the
    // texts once they are measured in that font.
    metrics_ = panelMetrics(ap00Cmn.scType);
    track("ed09:FormCreateProc():P30:scType[" + std::to_string(ap00Cmn.scType) + "],scHeight[" +
          std::to_string(metrics_.scHeight) + "]");

    // The header gives scHeight x 72 div ppi: scHeight 13 at 96 ppi gives 936 div 96 = 9, so the
    // form font becomes 8 points; below 9 the form font is left as it is.
    const int pt = pointSizeFor(metrics_.scHeight, platform::screens().logicalPpiY());
    if (pt >= 9) {
        QFont formFont = font();
        formFont.setPointSize(pt - 1);
        setFont(formFont);
    }
    // A character size below 6 (one setFontSize would ignore) is replaced by the point size of the
    // size class.
    if (ap00Cmn.charSize < 6) ap00Cmn.charSize = pt;
    {
        // The signal is blocked so setting the value does not apply the size; the explicit call
        // below applies it even when the value has not changed, when no signal would come.
        const QSignalBlocker block(edtSize);
        edtSize->setValue(ap00Cmn.charSize);
    }
    setFontSize(ap00Cmn.charSize);
    // Must follow setFont and setFontSize: measuredTexts measures the controls in the fonts they
    // now have.
    metrics_ = fitToTexts(metrics_, measuredTexts());
    const PanelMetrics& m = metrics_;

    // The labels stand beside their boxes, in the middle of the row: a label lower than its box
    // reached below the panel with the larger fonts.
    for (QLabel* label : {lblSize, lblPoint})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every button is hidden first and only the controls placed for the mode are shown again, so a
    // control the mode's layout lacks stays hidden after a second layout too.
    for (QWidget* control : Panel20->findChildren<controls::TplButton*>())
        control->hide();
    GcboxCmd->hide();
    for (QWidget* control : platform::placeNamedChildren(*Panel20, panelLayout(mode, m)))
        control->show();
    // Never narrower than the rows: every button stays whole.
    setMinimumWidth(defaultFormWidth(mode, m));
    // The play actions are Orrindel's own.
    for (QAction* play : {acPlayExe1, acPlayExe2, acPlayExe5})
        play->setEnabled(mode == kModeOrrindel);
    // Sets the panel's height for one or both rows and the tab order.
    btnDisp();
}

PanelTexts TEd09Form1::measuredTexts() const {
    PanelTexts texts;
    // Each button is measured with its own caption and with every other caption a button may show
    // later, so a caption change never needs wider buttons.
    for (const controls::TplButton* button : Panel20->findChildren<controls::TplButton*>()) {
        texts.addCaption(*button, qs(button->CaptionA()->Caption()));
        for (const std::string& caption : otherButtonCaptions())
            texts.addCaption(*button, qs(caption));
    }
    for (const QLabel* label : {lblSize, lblPoint})
        texts.addLabel(*label);
    for (const QSpinBox* box : {edtSize, edtPoint})
        texts.addNumberBox(*box);
    // The processing list adds a line's height to what the rows must hold.
    texts.addLine(*GcboxProc);
    return texts;
}

std::string TEd09Form1::cmnIcon(const std::string& name) const {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIcon()");
    // The icon is looked for in a param folder beside the program folder; an empty result means
    // the file is missing.
    const std::string path = platform::ExpandFileName(ap00Cmn.dirProgD + "../param/" + name);
    return platform::fileExists(path) ? path : std::string();
}

void TEd09Form1::edtLoadFile(const std::string& path) {
    files_->loadDocument(path);
}

void TEd09Form1::track(const std::string& text) const {
    // Without trace parts the text is dropped.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

// --- table of contents ---------------------------------------------------------------------------

LineSource TEd09Form1::editorLines(std::string& scratch) const {
    // The lines as the control holds them: no copy of an unedited line.
    return LineSource{Editor9->lineCount(),
                      [this, &scratch](int k) { return Editor9->lineView(k, scratch); }};
}

void TEd09Form1::tocMake() {
    // The depth from edtPoint limits how deep tocBuild takes entries.
    const int depth = edtPoint->value();
    std::string scratch;
    toc_ = tocBuild(editorLines(scratch), depth);

    TreeView1->setUpdatesEnabled(false);
    TreeView1->clearNodes();
    topNodes_.clear();
    std::vector<QTreeWidgetItem*> nodes;
    nodes.reserve(toc_.entries.size());
    // parents[i] is the 1-based index of the entry's parent, 0 for a top entry, so each parent
    // must come before its children: entries A (parent 0) and B (parent 1) make B a child of
    // nodes[0], which is A.
    for (std::size_t i = 0; i < toc_.entries.size(); ++i) {
        const TYP_TOC& entry = toc_.entries[i];
        const std::int32_t parent = toc_.parents[i];
        QTreeWidgetItem* node = parent == 0 ? TreeView1->addTop(entry.nodeText, entry.entryNo)
                                            : TreeView1->addChild(nodes[static_cast<std::size_t>(parent - 1)],
                                                                  entry.nodeText, entry.entryNo);
        nodes.push_back(node);
        // Only the first kTocMaxTopLevel top nodes are kept for imgExpand2Click; the tree itself
        // holds every one.
        if (parent == 0 && static_cast<int>(topNodes_.size()) < kTocMaxTopLevel) topNodes_.push_back(node);
    }
    // Painting is off while the nodes go in and is turned back on only after the last one.
    TreeView1->setUpdatesEnabled(true);
}

void TEd09Form1::clearToc() {
    TreeView1->clearNodes();
    topNodes_.clear();
    // Tree, top nodes and table are cleared together, so a later jump finds no stale entry.
    toc_ = TocTable{};
}

void TEd09Form1::jumpToEntry(int entryNo, bool topRowAlways) {
    // An unknown entry number returns no entry and the jump does nothing.
    const TYP_TOC* entry = toc_.entry(entryNo);
    if (!entry) return;
    const int line = std::clamp(entry->lineIndex, 0, std::max(Editor9->lineCount() - 1, 0));
    // Wrapped text has more rows than lines, so the line is turned into its first row before the
    // caret and mark 0 are set.
    const int row = Editor9->linesToRow(line);
    Editor9->setRowCol(row, 0);
    Editor9->setRowMark(0, row);
    Editor9->gotoRowMark(0);
    // The row is shown with preLines rows above it: row 40 with preLines 3 makes row 37 the top
    // row, and row 1 makes row 0 the top. With wrapping on, the top row moves only when
    // topRowAlways is true, as in apCmnJump.
    if (topRowAlways || !flgWrap) Editor9->setTopRow(std::max(row - preLines, 0));
}

void TEd09Form1::TreeView1Click() {
    // An empty tree ignores the click; a tree without a selected node shows a message instead.
    if (TreeView1->nodeCount() == 0) return;
    QTreeWidgetItem* node = TreeView1->selectedNode();
    if (!node) {
        platform::showMessage(ansi("ノードが選択されていません。"));
        return;
    }
    // The node's data is the entry number addTop or addChild stored for it in tocMake.
    jumpToEntry(platform::TreeView::nodeData(node), false);
}

void TEd09Form1::apCmnJump(const std::string& text) {
    if (TreeView1->nodeCount() == 0) return;
    const int entryNo = tocFindEntry(toc_, text);
    // tocFindEntry gives 0 when no entry matches; the tree selection and the caret then stay where
    // they are.
    if (entryNo == 0) return;
    TreeView1->selectNode(TreeView1->nodeByData(entryNo));
    jumpToEntry(entryNo, true);
}

void TEd09Form1::btnBaseLineClick() {
    // The text comes from the base kind, today's day count and the previous text; it is kept in
    // idxBaseText, so the next call starts from this result.
    const std::string text = todayJumpText(idxBaseKind, platform::clock().today().days(), idxBaseText);
    idxBaseText = text;
    btnBaseLine->CaptionA()->SetCaption(text);
    apCmnJump(text);
}

void TEd09Form1::btnIndexClick() {
    tocMake();
    // Like the start-up, the rebuilt tree is expanded only when flgExpand is set.
    if (flgExpand) TreeView1->expandAllNodes();
}

void TEd09Form1::imgExpandClick() {
    TreeView1->expandAllNodes();
}

void TEd09Form1::imgCollapseClick() {
    TreeView1->collapseAllNodes();
}

void TEd09Form1::imgExpand2Click() {
    // Expands from the selected node to the depth in edtPoint, using the top nodes kept by
    // tocMake.
    TreeView1->expandFromSelection(topNodes_, edtPoint->value());
}

// --- inline commands and play actions ---------------------------------------------------------------

PlayContext TEd09Form1::playContext() const {
    PlayContext context;
    context.flgExt = flgExt;
    // The chosen program is passed 1-based: the first row gives 1 and no choice (-1) gives 0.
    context.chosenEntry = GcboxCmd->currentIndex() + 1;
    context.dirTmp = dirTmp;
    return context;
}

void TEd09Form1::acJumpExecute() {
    lib::TraceScope scope(ap00Cmn.objParts, "acJumpExecute()");
    std::string lines;
    bool found = false;
    const std::string text =
        findJumpText(editorLines(lines), Editor9->rowToLines(Editor9->caretRow()), ap00Cmn, &found);
    // Without a jump text under the caret, nothing happens and nothing is traced.
    if (!found) return;
    apCmnJump(text);
    track("sStr2[" + text + "]");
}

void TEd09Form1::acPlayExe1Execute() {
    // layoutPanel disables the play actions outside this mode, but the buttons are connected to
    // these methods directly, so each method checks the mode itself.
    if (ap00Cmn.edMode != kModeOrrindel) return;
    std::string lines;
    editor::acPlayExe1(playContext(), editorLines(lines), Editor9->rowToLines(Editor9->caretRow()));
}

void TEd09Form1::acPlayExe2Execute() {
    if (ap00Cmn.edMode != kModeOrrindel) return;
    // The second play command works on the selected text only, not on lines around the caret.
    editor::acPlayExe2(playContext(), Editor9->selText());
}

void TEd09Form1::acPlayExe5Execute() {
    if (ap00Cmn.edMode != kModeOrrindel) return;
    std::string lines;
    editor::acPlayExe5(playContext(), editorLines(lines), Editor9->rowToLines(Editor9->caretRow()));
}

void TEd09Form1::apFlgExt(bool style) {
    // true is the Ext style with the program list disabled; false is the Prog style, in which a
    // program can be chosen from GcboxCmd.
    const std::string caption = style ? ansi("Ext様式") : ansi("Prog様式");
    btnExt->CaptionA()->SetCaption(caption);
    GcboxCmd->setEnabled(!style);
    flgExt = style;
    track("Ed09Form1.apFlgExt():P01,Caption[" + caption + "]");
}

// --- layout and window commands --------------------------------------------------------------------

void TEd09Form1::btnDisp() {
    const PanelMetrics& m = metrics_;
    const bool orrindel = ap00Cmn.edMode == kModeOrrindel;
    // Two rows stand in edit mode, one otherwise; the three nested panels take the same height so
    // none clips the rows.
    const int height = panelHeight(m, ap00Cmn.flgEdit);
    Panel2->setFixedHeight(height);
    Panel17->setFixedHeight(height);
    Panel20->setFixedHeight(height);
    for (controls::TplButton* b : {btnSearch, btnWrap, btnExit})
        b->SetTabStop(true);
    // The four editing buttons are reached with Tab only in edit mode, and the tab order lists
    // them only then.
    for (controls::TplButton* b : {btnIndex, GbtnProc, btnSave, btnEdit})
        b->SetTabStop(ap00Cmn.flgEdit);
    if (ap00Cmn.flgEdit)
        platform::setTabOrder({btnSearch, btnWrap, btnExit, btnIndex, GbtnProc, btnSave, btnEdit});
    else
        platform::setTabOrder({btnSearch, btnWrap, btnExit});
    // Outside the kModeOrrindel mode the save button is shown only in edit mode.
    if (!orrindel) btnSave->setVisible(ap00Cmn.flgEdit);
}

void TEd09Form1::acEditExecute() {
    // Edit mode cannot be toggled in this mode; FormCreateProc hides acEdit there as well.
    if (ap00Cmn.edMode == kModeOrrindel) return;
    ap00Cmn.flgEdit = !ap00Cmn.flgEdit;
    acEdit->setChecked(ap00Cmn.flgEdit);
    btnSearch->CaptionA()->SetCaption(ap00Cmn.flgEdit ? ansi("検索置換") : ansi("検索"));
    btnDisp();
}

void TEd09Form1::cmnMenuOnOff() {
    ShellSystemMenu1->Menu().deleteItem(platform::syscmd::kMenuBar);
    // The bar's new state is the inverse of flgMenu, which is then flipped so the flag and
    // acMenu's check follow it.
    menuToggle_->setShown(!flgMenu);
    flgMenu = !flgMenu;
    acMenu->setChecked(flgMenu);
}

void TEd09Form1::acHorizontalExecute() {
    // Already horizontal: nothing is saved or changed. tocWidth holds the horizontal pane size and
    // tocHeight the vertical one, each saved when its arrangement is left.
    if (flgHorizontal) return;
    if (Splitter31->orientation() == Qt::Vertical) tocHeight = Splitter31->firstPaneSize();
    Splitter31->switchOrientation(Qt::Horizontal);
    Splitter31->setFirstPaneSize(tocWidth);
    flgHorizontal = true;
}

void TEd09Form1::acVirticalExecute() {
    if (!flgHorizontal) return;
    // The current width is saved before the switch so a later switch back restores it.
    tocWidth = Splitter31->firstPaneSize();
    Splitter31->switchOrientation(Qt::Vertical);
    Splitter31->setFirstPaneSize(tocHeight);
    flgHorizontal = false;
}

void TEd09Form1::setFontSize(int size) {
    // Sizes below 6 are ignored, so the tree and the editor keep the font they had.
    if (size < 6) return;
    TreeView1->setCharSize(size);
    Editor9->setFontName(qs(fontName));
    // The viewer style is on only in the kModeQuirview mode.
    Editor9->setViewerStyle(ap00Cmn.edMode == kModeQuirview);
    Editor9->setFontSize(size);
}

void TEd09Form1::modWordWrap() {
    // Each call flips the wrap; the caption names the state just set.
    flgWrap = !flgWrap;
    Editor9->setWordWrap(flgWrap);
    btnWrap->CaptionA()->SetCaption(flgWrap ? ansi("折返様式") : ansi("真直様式"));
}

void TEd09Form1::cmnIniSave() {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniSave()");
    // Without a pathIni the file in the ini folder named after the program is written.
    platform::IniFile ini(ap00Cmn.pathIni.empty() ? ap00Cmn.dirIni + ap00Cmn.nameProg + ".ini"
                                                  : ap00Cmn.pathIni);
    const std::string& section = ap00Cmn.nameProg;
    // CharSize is taken from the number box, so a size typed but not otherwise saved goes into the
    // file.
    ap00Cmn.charSize = edtSize->value();
    ini.writeBatch([&] {
        ini.writeInteger(section, "CharSize", ap00Cmn.charSize);
        lib::WriteFormPlace(ini, section, *this);
        // When horizontal, the live pane width is written; when vertical, the width saved on
        // leaving the horizontal arrangement.
        ini.writeInteger(section, "TocWidth", flgHorizontal ? Splitter31->firstPaneSize() : tocWidth);
        ini.writeString(section, "TocPoint", platform::fromQString(edtPoint->text()));
        // ModEdit is not written in the kModeOrrindel mode, where edit mode cannot be toggled.
        if (ap00Cmn.edMode != kModeOrrindel)
            ini.writeString(section, "ModEdit", ap00Cmn.flgEdit ? "ON" : "OFF");
        ini.writeString(section, "WordWrap", flgWrap ? "ON" : "OFF");
    });
}

void TEd09Form1::cmnHelp() {
    lib::DispHelp(ap00Cmn.nameProg);
}

void TEd09Form1::cmnReadMe() {
    (void)platform::startDetached(ap00Cmn.dirProgD + ap00Cmn.nameProg,
                                  {ap00Cmn.dirZust + ap00Cmn.nameProg + ".zurm"});
}

void TEd09Form1::cmnIniDisp() {
    (void)platform::startDetached(ap00Cmn.dirProgD + ap00Cmn.nameProg,
                                  {ap00Cmn.dirIni + ap00Cmn.nameProg + ".ini"});
}

void TEd09Form1::cmnAbout() {
    lib::ShowAboutBox(lib::kSuiteVersion, aboutSeriesLine(ap00Cmn.nameProg));
}

void TEd09Form1::btnToolClick() {
    // The pop-up opens below btnTool, shifted by the offsets given.
    platform::popupAt(PopupMenu2, platform::belowLeftOf(btnTool, -100, 2));
}

bool TEd09Form1::WMSysCommand(int command) {
    // Only the five commands listed are handled and return true; any other returns false, to be
    // handled elsewhere.
    switch (command) {
        case platform::syscmd::kAbout:
            cmnAbout();
            return true;
        case platform::syscmd::kReadMe:
            cmnReadMe();
            return true;
        case platform::syscmd::kHelp:
            cmnHelp();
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

void TEd09Form1::WMDropFiles(const platform::FileDrop& drop) {
    lib::TraceScope scope(ap00Cmn.objParts, "WMDropFiles()");
    const std::size_t n = drop.files.size();
    // Each file's text goes in at the caret, which moves past it, so several files follow one
    // another.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& path = drop.files[i];
        const platform::TextPos caret = Editor9->caret();
        Editor9->setCaret(caret.line, caret.col);
        std::string text;
        // Shift is checked first, so Shift with Ctrl gives the name only; with Ctrl alone,
        // /d/notes.txt becomes ": notes,, /d/notes.txt"; without either, the full path goes in.
        if (drop.modifiers & Qt::ShiftModifier)
            text = platform::ExtractFileName(path);
        else if (drop.modifiers & Qt::ControlModifier)
            text = ": " + platform::ChangeFileExt(platform::ExtractFileName(path), "") + ",, " + path;
        else
            text = path;
        // With several files each text ends with a line break; a single file adds none.
        if (n > 1) text += "\r\n";
        Editor9->insertAtCaret(text);
        // Only the first file is traced, with the count of all files.
        if (i == 0) track("iFiles=" + std::to_string(n) + ",File=" + path);
    }
    Editor9->setFocus();
}

void TEd09Form1::dragEnterEvent(QDragEnterEvent* event) {
    // Drags are accepted only when they carry files.
    if (!platform::droppedFiles(event->mimeData()).empty()) platform::acceptNameDrop(*event);
}

void TEd09Form1::dropEvent(QDropEvent* event) {
    platform::FileDrop drop{platform::droppedFiles(event->mimeData()), event->modifiers()};
    // A drop without files, or one acceptNameDrop refuses, inserts nothing.
    if (drop.files.empty() || !platform::acceptNameDrop(*event)) return;
    WMDropFiles(drop);
}

void TEd09Form1::Editor9DblClick() {
    Editor9->selectRunAroundCaret(200, 100);
}

}  // namespace sorvane::editor

namespace sorvane::editor {

// --- document files, external editor, HTML export ------------------------------------------------

void TEd09Form1::acFileOpenExecute() {
    files_->acFileOpenExecute();
}

void TEd09Form1::acFileNewExecute() {
    files_->acFileNewExecute();
}

void TEd09Form1::acFileSaveExecute() {
    files_->acFileSaveExecute();
}

void TEd09Form1::acFileSaveAsExecute() {
    files_->acFileSaveAsExecute();
}

void TEd09Form1::cmnExit() {
    files_->cmnExit();
}

void TEd09Form1::acEditorExecute() {
    files_->acEditorExecute();
}

void TEd09Form1::acHtmlMakeExecute() {
    files_->acHtmlMakeExecute();
}

void TEd09Form1::closeEvent(QCloseEvent* event) {
    // When the file commands refuse the close, the event is ignored and the window stays open.
    if (!files_->FormClose()) {
        event->ignore();
        return;
    }
    platform::Form::closeEvent(event);
}

// --- search and replace ---------------------------------------------------------------------------

bool TEd09Form1::replaceAllowed() const noexcept {
    // Replacing is allowed always in kModeOrrindel, in kModeQuirel only in edit mode, and never in
    // any other mode.
    return ap00Cmn.edMode == kModeOrrindel || (ap00Cmn.edMode == kModeQuirel && ap00Cmn.flgEdit);
}

void TEd09Form1::acSearchReplaceExecute() {
    // Searching is skipped while the file commands are busy.
    if (files_->busy()) return;
    search_->acSearchReplaceExecute(replaceAllowed());
}

void TEd09Form1::acSearchDownExecute() {
    if (files_->busy()) return;
    search_->acSearchDownExecute(replaceAllowed());
}

// --- text processing ------------------------------------------------------------------------------

void TEd09Form1::GbtnProcClick() {
    if (files_->busy()) return;
    // The processing list's row is passed as it stands (-1 when the list is empty), with HTML
    // export as a callback.
    editor::GbtnProcClick(*Editor9, procIds, GcboxProc->currentIndex(), [this] { acHtmlMakeExecute(); });
}

void TEd09Form1::acWordExecute() {
    if (files_->busy()) return;
    // The word conversion runs on the editor with the current time and no further arguments.
    runProcCommand(*Editor9, proc_id::kWord, platform::clock().now(), {});
}

}  // namespace sorvane::editor
