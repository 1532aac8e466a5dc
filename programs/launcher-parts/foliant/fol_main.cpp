/*
 * The main window of Foliant: it builds a toolbar of buttons and edits, a page list, a picture
 * area and a text area with a contents tree, then either shows one picture or steps through a list
 * or folder of pages as a show. Start-up runs in a fixed chain: the constructor, buildControls,
 * FormCreate, FormCreateProc and decideStartMode, then singleSetUp or listLayout. In a show,
 * Timer1 asks slides.tick() what to do and hands each entry to showTextPage or showPicturePage; in
 * single mode, TimerSingle closes the window after its interval unless apStop set flgStop. The
 * methods share modFunc, modPage, flgFull, flgList, entries, settings and slides, and apResize
 * recomputes the layout after any of them changes.
 */
#include "programs/launcher-parts/foliant/fol_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <optional>
#include <utility>

#include "controls/about/zut_about.h"
#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "editor/ed09_readme.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "lib/str/zu_lib_str.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/editctl/editor.h"
#include "platform/editctl/tree_view.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/actions.h"
#include "platform/gui/geometry.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture.h"
#include "platform/media/picture_view.h"
#include "platform/process/starter.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/common/part_widgets.h"

namespace sorvane::foliant {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

constexpr platform::TColor kButtonGradientEnd = 13032893;
// Every toolbar button takes this look; btnWrap then swaps its gradient end for kMoneyGreen so it
// stands apart from the rest.
const lib::ButtonLook kButtonLook{
    .style = controls::TplButtonStyle::bsRoundRect, .gradEndColor = kButtonGradientEnd, .captionTop = 4};
constexpr platform::TColor kMoneyGreen = 0xC0DCC0;
constexpr platform::TColor kCream = 0xF0FBFF;
constexpr int kListWidth = 215;
constexpr int kTreeWidth = 240;
constexpr int kNameWidth = 120;         // the name of the page on show, at least
constexpr int kToolBarFontPixels = 11;  // the bar's controls have fixed sizes: so has its font

void setBlack(platform::Panel* panel) {
    panel->setColor(Qt::black);
}

// Gives an edit's text as std::string for the numeric parsers used on the elapse, size and depth
// edits.
std::string textOf(const QLineEdit* edit) {
    return platform::fromQString(edit->text());
}

}  // namespace

// buildControls must run before FormCreate, because start-up reads the combo boxes and edits and
// places them. readme_ starts from the given window, and setReadmeMaker can later give it a maker.
TApForm1::TApForm1(editor::TEd09Form1* readme, QWidget* parent) : platform::Form(parent), readme_(readme) {
    setName("ApForm1");
    resize(844, 560);
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 11));
    buildControls();
    FormCreate();
}

// Both timers hold callbacks that capture this, so they are switched off before the members are
// destroyed.
TApForm1::~TApForm1() {
    Timer1.setEnabled(false);
    TimerSingle.setEnabled(false);
}

void TApForm1::buildControls() {
    // The shared frame supplies the menu bar, the menu toggle and the four panels; its toggle
    // callback shows or hides the menu bar through cmnMenuOnOff.
    const launcherparts::PartFrame frame =
        launcherparts::BuildPartFrame(*this, "", [this] { cmnMenuOnOff(*this); });
    ActionMainMenuBar1 = frame.bar;
    acMenu = frame.acMenu;
    menuToggle_ = frame.toggle;
    Panel1 = frame.panel1;
    Panel2 = frame.panel2;
    Panel3 = frame.panel3;
    Panel20 = frame.panel20;
    Panel20->setFont(platform::pixelFont(font().family(), kToolBarFontPixels));

    BtnStart = lib::makeButton(Panel20, "BtnStart", ansi("開始"), kButtonLook);
    BtnFull = lib::makeButton(Panel20, "BtnFull", ansi("全画面"), kButtonLook);
    btnWrap = lib::makeButton(Panel20, "btnWrap", ansi("折返しへ"), kButtonLook);
    btnWrap->SetGradEndColor(kMoneyGreen);
    BtnEnd = lib::makeButton(Panel20, "BtnEnd", ansi("終了"), kButtonLook);
    BtnProg = lib::makeButton(Panel20, "BtnProg", ansi("Prog起動"), kButtonLook);
    BtnList = lib::makeButton(Panel20, "BtnList", ansi("LIST表示"), kButtonLook);
    connect(BtnStart, &controls::TplButton::clicked, this, &TApForm1::BtnStartClick);
    connect(BtnFull, &controls::TplButton::clicked, this, &TApForm1::BtnFullClick);
    connect(btnWrap, &controls::TplButton::clicked, this, &TApForm1::btnWrapClick);
    connect(BtnEnd, &controls::TplButton::clicked, this, &TApForm1::BtnEndClick);
    connect(BtnProg, &controls::TplButton::clicked, this, &TApForm1::BtnProgClick);
    connect(BtnList, &controls::TplButton::clicked, this, &TApForm1::BtnListClick);

    CmbSize = launcherparts::Named(new QComboBox(Panel20), "CmbSize");
    cmbType = launcherparts::Named(new QComboBox(Panel20), "cmbType");
    lblElapse = launcherparts::Named(new QLabel(qs(ansi("間隔")), Panel20), "lblElapse");
    edtElapse = launcherparts::Named(new QLineEdit(Panel20), "edtElapse");
    lblSize = launcherparts::Named(new QLabel(qs(ansi("サイズ")), Panel20), "lblSize");
    edtSize = launcherparts::Named(new QLineEdit(Panel20), "edtSize");
    // The validator allows only 0 to 999 but still lets the text be empty while typing, so
    // edtSizeKeyDown parses the text again before using it.
    edtSize->setValidator(new QIntValidator(0, 999, edtSize));
    edtName = launcherparts::Named(new QLineEdit(Panel20), "edtName");
    imgExpand = launcherparts::Named(new QLabel(QStringLiteral("+"), Panel20), "imgExpand");
    imgExpand->setToolTip(qs(ansi("全展開")));
    imgCollapse = launcherparts::Named(new QLabel(QStringLiteral("-"), Panel20), "imgCollapse");
    imgCollapse->setToolTip(qs(ansi("全折畳")));
    edtLevel = launcherparts::Named(new QLineEdit(QStringLiteral("5"), Panel20), "edtLevel");
    edtLevel->setToolTip(qs(ansi("目次の深さ")));
    edtPoint = launcherparts::Named(new QLineEdit(QStringLiteral("3"), Panel20), "edtPoint");
    edtPoint->setToolTip(qs(ansi("ポイントの深さ")));
    // The two labels act as buttons: eventFilter catches their mouse release and expands or
    // collapses the whole tree.
    for (QLabel* image : {imgExpand, imgCollapse}) {
        image->setFixedSize(24, 18);
        image->setAlignment(Qt::AlignCenter);
        image->installEventFilter(this);
    }
    // Return in any of the three edits calls edtSizeKeyDown, which reads only edtSize, so Return
    // in a depth edit also reapplies the font size.
    for (QLineEdit* edit : {edtSize, edtLevel, edtPoint})
        connect(edit, &QLineEdit::returnPressed, this, &TApForm1::edtSizeKeyDown);

    Panel5 = launcherparts::MakePanel(Panel3, "Panel5");
    // The list starts at kListWidth (215); after that the splitter decides its width, and apResize
    // reads it back.
    Panel5->resize(kListWidth, Panel5->height());
    Panel3->addAligned(Panel5, platform::Align::Right);
    // The bar between the panels: dragged, it makes the list wider or narrower.
    Splitter1 = launcherparts::Named(new launcherparts::PanelSplitter(Panel3, Panel5), "Splitter1");
    Panel3->addAligned(Splitter1, platform::Align::Right);
    Panel4 = launcherparts::MakePanel(Panel3, "Panel4");
    Panel3->addAligned(Panel4, platform::Align::Client);
    Panel4->installEventFilter(this);  // a picture keeps its fit when the page area changes

    lnkList = launcherparts::Named(new platform::ListBox(Panel5), "lnkList");
    Panel5->addAligned(lnkList, platform::Align::Client);
    // The clicked item is turned into its row, and lnkListClick checks that row against entries.
    connect(lnkList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lnkListClick(lnkList->row(item)); });

    // Panel60 (picture) and Panel30 (text) both fill Panel4; showPicturePage and showTextPage keep
    // exactly one of them visible.
    Panel60 = launcherparts::MakePanel(Panel4, "Panel60", platform::clBlack);
    Panel4->addAligned(Panel60, platform::Align::Client);
    Image1 = launcherparts::Named(new platform::PictureView(Panel60), "Image1");
    Image1->SetCenter(true);
    Panel60->addAligned(Image1, platform::Align::Client);
    connect(Image1, &platform::PictureView::clicked, this, &TApForm1::ImageClick);
    connect(Image1, &platform::PictureView::doubleClicked, this, &TApForm1::ImageDblClick);

    Panel30 = launcherparts::MakePanel(Panel4, "Panel30");
    Panel4->addAligned(Panel30, platform::Align::Client);
    Panel31 = launcherparts::MakePanel(Panel30, "Panel31");
    Panel31->resize(kTreeWidth, Panel31->height());
    Panel30->addAligned(Panel31, platform::Align::Left);
    Panel34 = launcherparts::MakePanel(Panel30, "Panel34");
    Panel30->addAligned(Panel34, platform::Align::Client);
    TreeView1 = launcherparts::Named(new platform::TreeView(Panel31), "TreeView1");
    TreeView1->setIndentation(19);
    QPalette treePalette = TreeView1->palette();
    treePalette.setColor(QPalette::Base, platform::toQColor(kCream));
    TreeView1->setPalette(treePalette);
    Panel31->addAligned(TreeView1, platform::Align::Client);
    Editor1 = launcherparts::Named(new platform::TEditor(Panel34), "Editor1");
    // The editor gets its wrap width up front but starts unwrapped; modWordWrap switches wrapping
    // through btnWrap.
    Editor1->setWrapByte(80);
    Editor1->setTabSpaceCount(8);
    Editor1->setWordWrap(false);
    QPalette editorPalette = Editor1->palette();
    editorPalette.setColor(QPalette::Base, platform::toQColor(platform::clInfoBk));
    Editor1->setPalette(editorPalette);
    Panel34->addAligned(Editor1, platform::Align::Client);

    // Timer1 stays off until a list is loaded, and syncTimer1 sets its interval. TimerSingle's
    // 10000 ms is the default that ImageOneDisp replaces with the elapse value; on the GIF path it
    // stays.
    Timer1.setEnabled(false);
    Timer1.setOnTimer([this] { Timer1Timer(); });
    TimerSingle.setEnabled(false);
    TimerSingle.setInterval(10000);
    TimerSingle.setOnTimer([this] { TimerSingleTimer(); });

    SystemMenu = new platform::WindowMenu(this);
    // Every window-menu command goes to WMSysCommand, whose result tells the menu whether it was
    // handled.
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });

    fullScreen_ = new platform::FullScreen(this);
    // The escape hook leaves full screen only while flgFull is set; apFullScreen switches the hook
    // on and off together with the frameless mode.
    escape_ = new launcherparts::FullScreenEscape(*this, [this] {
        if (flgFull) apFullScreen(false);
    });
}

// A dialog appears only at debug level 1, while the trace always gets the text.
void TApForm1::message(const std::string& text) {
    if (debugLevel == 1) platform::showMessage(text);
    track(text);
}

// --- start-up ------------------------------------------------------------------------------------

void TApForm1::FormCreate() {
    // A debug level that is no number is named once and taken as 0.
    debugLevel = lib::SwitchInteger("-X", 0);
    // While modFunc is kModNone, resizeEvent skips apResize, so no layout runs before the start
    // mode is known.
    modFunc = kModNone;
    ap00Cmn.scType = 0;
    cmnSetInitial(*this);
    if (debugLevel == 1) platform::showMessage("P11: after cmnSetInitial() ");
    slides.flgClose = false;
    // The title is set only after this call, because cmnIniFirst fills titleProg; a bad "-Ini"
    // stops the program inside this call.
    cmnIniFirst(*this);
    if (auto* app = platform::Application::instance()) app->setTitle(ap00Cmn.titleProg);

    // The scope comes after cmnIniFirst, which creates the trace object it writes to.
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    // The program name is not counted: a program started with two arguments gives size 3 and
    // ParamCount=2.
    const int argumentCount = static_cast<int>(platform::programArguments().size()) - 1;
    message("P12: ParamCount=" + std::to_string(argumentCount));
    FormCreateProc();
}

// Picks the mode (none, single, list or folder) and the target path from the switches and the
// first argument. The lambda captures copies, so the asking thread never touches the form. If the
// ask gives no answer, a default-constructed StartTarget is used.
void TApForm1::decideStartMode() {
    const auto& args = platform::programArguments();
    const bool anyArgument = args.size() > 1;
    const std::string arg1 = anyArgument ? args[1] : std::string();
    const std::string lpag = lib::SwitchValue("-LPag");
    const std::string dir = lib::SwitchValue("-Dir");
    // Asked off the window thread: a path on a mount that stops answering holds the start at most
    // the asking thread's bound.
    const StartTarget target = launcherparts::AskAtStart<StartTarget>(
                                   [anyArgument, lpag, dir, arg1, dirProg = ap00Cmn.dirProg] {
                                       return decideStart(anyArgument, lpag, dir, arg1, dirProg);
                                   },
                                   {lpag, dir, arg1})
                                   .value_or(StartTarget{});
    modFunc = target.modFunc;
    // Only single mode takes its page kind from the target; list modes set modPage afresh for each
    // page they show.
    if (target.modFunc == kModSingle) modPage = target.modPage;
    targetPath = target.path;
}

void TApForm1::FormCreateProc() {
    Panel5->resize(kListWidth, Panel5->height());
    modPage = kPagePicture;
    Panel60->show();
    Panel30->hide();
    slides.flgEnd = false;
    flgFull = false;
    slides.flgRun = false;
    Timer1.setEnabled(false);
    slides.idxResume = 0;
    wordWrap = false;

    for (int i = 0; i < 4; ++i)
        CmbSize->addItem(qs(launcherparts::FitName(i)));
    for (int i = 0; i < 2; ++i)
        cmbType->addItem(qs(launcherparts::PassName(i)));
    const std::string disp = lib::SwitchValue("-Disp");
    // "-Disp" replaces the ini value only when it is one of the two pass names. The combo then
    // shows index 0 for PassName(0) and index 1 for any other value.
    if (disp == launcherparts::PassName(0) || disp == launcherparts::PassName(1)) settings.DispType = disp;
    cmbType->setCurrentIndex(settings.DispType == launcherparts::PassName(0) ? 0 : 1);
    const std::string size = lib::SwitchValue("-Size");
    if (launcherparts::FitIndexOf(size) >= 0) settings.DispSize = size;
    // An unknown size name, from the switch or the ini, falls back to the first fit (index 0).
    CmbSize->setCurrentIndex(std::max(launcherparts::FitIndexOf(settings.DispSize), 0));

    // An empty ini time becomes "4.0". "-Time" replaces it only when SwitchSeconds returns a
    // non-empty text.
    if (settings.Time.empty()) settings.Time = "4.0";
    const std::string time = launcherparts::SwitchSeconds("-Time", settings.Time);
    if (!time.empty()) settings.Time = time;
    edtElapse->setText(qs(settings.Time));

    const int argumentCount = static_cast<int>(platform::programArguments().size()) - 1;
    message("P13: ParamCount=" + std::to_string(argumentCount));
    decideStartMode();
    message("P21: modFunc=" + std::to_string(modFunc));
    // cmnFormClose does not return, so no mode means the program stops here.
    if (modFunc == kModNone) cmnFormClose(this);

    if (modFunc == kModList || modFunc == kModFolder) {
        lnkList->clear();
        entries.clear();
        // The folder flag is true only for kModFolder, and at most kReadLimit pages are read.
        entries = launcherparts::ReadStartTarget(launcherparts::FoliantRules(), modFunc == kModFolder,
                                                 targetPath, kReadLimit)
                      .pages;
        for (const std::string& entry : entries)
            lnkList->addItem(qs(entry));
        // An empty result stops the program, so entries.front() below always has an element.
        if (entries.empty()) cmnFormClose(this);
        slides.onePass = cmbType->currentIndex() == 0;
        slides.loaded(static_cast<int>(entries.size()));
        ListDspSet(false);
        // flgFull starts true when the first page is a picture and false for a text page;
        // showPicturePage enters full screen on the first picture of a running show.
        flgFull = !isTextPage(entries.front());
        BtnStart->CaptionA()->SetCaption(ansi("停止"));
        // The first tick comes after 20 ms, but only if slides.loaded left the timer enabled.
        syncTimer1(20);
    }

    message("P22: modFunc=" + std::to_string(modFunc));
    setBlack(Panel1);
    setBlack(Panel3);
    setBlack(Panel4);
    if (modFunc == kModSingle)
        singleSetUp();
    else
        listLayout();
}

// The interval is always stored, but enabling follows slides.timerEnabled, so a paused show stays
// paused when a new interval is set.
void TApForm1::syncTimer1(long long interval) {
    Timer1.setInterval(interval);
    Timer1.setEnabled(slides.timerEnabled);
}

// Single mode shows no list, no splitter and no toolbar. The area spans MultiMon screens: for
// example 1920 × 2 gives areaWidth 3840.
void TApForm1::singleSetUp() {
    cmnSysMenuInit(*this);
    flgFull = false;
    Panel2->hide();
    slides.flgStop = false;
    Panel5->hide();
    Splitter1->hide();
    Image1->SetTransparent(true);
    Panel60->setColor(Qt::black);

    const QRect screen = platform::screens().geometry();
    areaWidth = screen.width() * settings.MultiMon;
    areaHeight = screen.height();
    if (modPage == kPageGif)
        gifOneDisp(targetPath);
    else
        ImageOneDisp(targetPath);

    // ImageOneDisp or gifOneDisp has set singleSize by now; the outer size adds the window border.
    // It must run first, because it may also zero formLeft or FormTop before the position below
    // reads them.
    const QSize outer(singleSize.width() + borderWidth, singleSize.height() + borderHeight);
    const FoliantSettings absent;  // the place of keys that are not set
    const QPoint at = singlePosition(lib::SwitchValue("-Pos"), areaWidth, outer.width(),
                                     platform::placeOr(settings.formLeft, absent.formLeft),
                                     platform::placeOr(settings.FormTop, absent.FormTop));
    platform::StartPlace place;  // the picture's size, as small as it is
    place.left = at.x();
    place.top = at.y();
    place.defaultSize = outer;
    // The minimum equals the default size, so the window cannot shrink below the picture.
    place.minimum = outer;
    platform::placeAtStart(this, place);
    // Enabling it here also covers the GIF path, which does not start the timer itself.
    TimerSingle.setEnabled(true);
    setWindowTitle(qs(ap00Cmn.titleProg + " - " + targetPath));
    if (auto* app = platform::Application::instance()) app->setTitle(targetPath);
}

// A file that fails to load leaves an empty picture. Its width and height still go through
// singlePictureLayout, and the window closes on schedule.
void TApForm1::ImageOneDisp(const std::string& file) {
    lib::TraceScope scope(ap00Cmn.objParts, "ImageOneDisp()");
    track("Screen.Width=" + std::to_string(areaWidth) + ",Screen.Height=" + std::to_string(areaHeight));
    platform::Picture picture;
    try {
        picture = platform::loadPictureOrThrow(file);
    } catch (const platform::RuntimeError&) {
        // no picture: the window stays empty for the interval
    }
    const int w = picture.width();
    const int h = picture.height();
    Image1->setPicture(std::move(picture));
    track("Image1.Width=" + std::to_string(w) + ",Image1.Height=" + std::to_string(h));
    SingleInput in;
    in.pictureWidth = w;
    in.pictureHeight = h;
    in.borderWidth = borderWidth;
    in.borderHeight = borderHeight;
    in.areaWidth = areaWidth;
    in.areaHeight = areaHeight;
    in.sizeIndex = CmbSize->currentIndex();
    // The chosen fit (CmbSize index) and the area decide the stretch flags, the window size and
    // whether the window is pinned to the left or top edge.
    const SingleLayout layout = singlePictureLayout(in);
    Image1->SetStretch(layout.stretch);
    Image1->SetProportional(layout.proportional);
    singleSize = QSize(layout.window.width() - borderWidth, layout.window.height() - borderHeight);
    if (layout.leftZero) settings.formLeft = 0;
    if (layout.topZero) settings.FormTop = 0;
    // The elapse edit sets how long the single window stays open, with 10000 as the value passed
    // for the default.
    TimerSingle.setInterval(lib::SecondsToMs(textOf(edtElapse), 10000));
    TimerSingle.setEnabled(true);
}

void TApForm1::gifOneDisp(const std::string& file) {
    lib::TraceScope scope(ap00Cmn.objParts, "gifOneDisp()");
    platform::PictureOptions options;
    options.background = palette().color(QPalette::Base);
    // A GIF keeps its own size, with no fit rules applied, and its background follows the window
    // palette's base colour.
    platform::Picture picture = platform::loadPicture(platform::ExpandFileName(file), options);
    singleSize = picture.size();
    Image1->setPicture(std::move(picture));
    Panel60->setColor(platform::toQColor(platform::clBtnFace));
}

void TApForm1::listLayout() {
    cmnSysMenuInit(*this);
    slides.flgStop = false;

    // The window font is one point below the base size for the screen class, but never under 1. A
    // stored CharSize below 6 is replaced by that base, matching setFontSize's refusal of sizes 5
    // and under.
    const int fontHeight = fontHeightFor(ap00Cmn.scType);
    const int base = platform::pointSizeForPixels(fontHeight, platform::screens().logicalPpiY());
    QFont windowFont = font();
    windowFont.setPointSize(std::max(base - 1, 1));
    setFont(windowFont);
    if (settings.CharSize < 6) settings.CharSize = base;
    edtSize->setText(QString::number(settings.CharSize));
    setFontSize(settings.CharSize);
    track("P21:edtSize.text[" + textOf(edtSize) + "]");

    const int bh = buttonHeightFor(ap00Cmn.scType);
    // The bar is the button height plus 6 px: 3 px above and 3 px below the buttons.
    const int toolBar = bh + 6;
    const int w = 60;
    // Each control at its place in the bar, or just after the one before where that one needs the
    // room: a label never hides under the box beside it.
    using launcherparts::RightOf;
    // BtnFull and btnWrap share one spot, as do imgExpand and CmbSize (x = 129 for w = 60). Each
    // pair is never shown together: text pages show btnWrap and the images, picture pages show
    // BtnFull and CmbSize.
    BtnStart->setGeometry(3, 3, w, bh);
    BtnFull->setGeometry(w + 6, 3, w, bh);
    btnWrap->setGeometry(w + 6, 3, w, bh);
    imgExpand->move((w + 3) * 2 + 3, 3);
    imgCollapse->move(imgExpand->x() + 30, 3);
    CmbSize->setGeometry((w + 3) * 2 + 3, 3, std::max(70, CmbSize->sizeHint().width()), bh);
    // The design x positions for w = 60 are: cmbType 202, lblElapse 275, edtElapse 315, lblSize
    // and edtSize 348, BtnEnd 381, and edtName 570. RightOf pushes a control further right only
    // when the one before is wider.
    cmbType->setGeometry(std::max((w + 3) * 2 + 76, RightOf(*CmbSize, 3)), 3,
                         std::max(70, cmbType->sizeHint().width()), bh);
    launcherparts::PlaceBarLabel(*lblElapse, std::max((w + 3) * 2 + 149, RightOf(*cmbType, 3)));
    edtElapse->setGeometry(std::max((w + 3) * 2 + 222 - 33, RightOf(*lblElapse, 2)), 4, 25, 18);
    launcherparts::PlaceBarLabel(*lblSize, std::max((w + 3) * 2 + 222, RightOf(*edtElapse, 6)));
    edtSize->setGeometry(std::max((w + 3) * 6 + 3 - 33, RightOf(*lblSize, 2)), 4, 25, 18);
    BtnEnd->setGeometry(std::max((w + 3) * 6 + 3, RightOf(*edtSize, 4)), 3, w, bh);
    BtnProg->setGeometry(BtnEnd->x() + w + 3, 3, w, bh);
    BtnList->setGeometry(BtnProg->x() + w + 3, 3, w, bh);
    const int nameLeft = std::max((w + 3) * 9 + 3, RightOf(*BtnList, 3));
    // edtName fills the bar up to 9 px from the right edge but keeps at least kNameWidth; at the
    // design position the minimum window width is 570 + 120 + 9 = 699.
    edtName->setGeometry(nameLeft, 4, std::max(width() - nameLeft - 9, kNameWidth), 18);
    // The window is never narrower than its bar, and stands on the screen.
    setMinimumWidth(nameLeft + kNameWidth + 9);
    const FoliantSettings absent;  // the place of keys that are not set
    platform::StartPlace place;
    place.left = platform::placeOr(settings.formLeft, absent.formLeft);
    place.top = platform::placeOr(settings.FormTop, absent.FormTop);
    // With no stored size, the window starts at its current client size plus the border.
    place.defaultSize = QSize(width() + borderWidth, height() + borderHeight);
    platform::placeAtStart(this, place);
    // The depth edits are not offered: their design values apply.
    edtLevel->setGeometry(3, toolBar + 4, 25, 18);
    edtPoint->setGeometry(40, toolBar + 4, 25, 18);
    edtLevel->hide();
    edtPoint->hide();
    imgExpand->hide();
    imgCollapse->hide();
    btnWrap->hide();
    // The panel is held at the bar height so that the align layout cannot stretch it.
    Panel2->resize(Panel2->width(), toolBar);
    Panel2->setFixedHeight(toolBar);

    Panel60->setColor(Qt::black);
    Panel30->hide();
    // Reason 1 is the same value resizeEvent passes.
    apResize(1);
    setWindowTitle(qs(ap00Cmn.titleProg + " - " + targetPath));
    // In list mode the application title is the program name, while single mode uses the target
    // path.
    if (auto* app = platform::Application::instance()) app->setTitle(ap00Cmn.nameProg);
}

// --- the slide show --------------------------------------------------------------------------

void TApForm1::Timer1Timer() {
    // Timer1 only drives list modes. onePass is read again on each tick, so a change in cmbType
    // takes effect at the next page.
    if (modFunc == kModSingle) return;
    lib::TraceScope scope(ap00Cmn.objParts, "Timer1Timer()");
    slides.onePass = cmbType->currentIndex() == 0;
    switch (slides.tick()) {
        case TickAction::Paused:
            Timer1.setEnabled(false);
            return;
        case TickAction::EndButton:
            Timer1.setEnabled(false);
            close();
            return;
        case TickAction::PassEnded:
            // A finished pass closes the window only when flgClose is set; the task bar is shown
            // again first because full screen may have hidden it.
            if (slides.flgClose) {
                platform::setTaskBarVisible(true);
                close();
            }
            return;
        case TickAction::ShowPage:
            break;
    }
    // The list highlight follows the page on show, and BtnProgClick later reads that same row.
    const int index = slides.idxPage;
    lnkList->setItemIndex(index);
    const std::string path = entries[static_cast<std::size_t>(index)];
    if (isTextPage(path))
        showTextPage(path);
    else
        showPicturePage(path);
    // The interval is read now, with 40000 passed as the default. advance() then moves idxPage to
    // the next page, and syncTimer1 keeps the timer off if the show is paused.
    const long long interval = lib::SecondsToMs(textOf(edtElapse), 40000);
    slides.advance();
    syncTimer1(interval);
    edtName->setText(qs(platform::ExtractFileName(path)));
}

// Text pages are never shown full screen, so full screen is left first.
void TApForm1::showTextPage(const std::string& path) {
    modPage = kPageText;
    Panel60->hide();
    BtnFull->hide();
    CmbSize->hide();
    Panel30->show();
    imgExpand->show();
    imgCollapse->show();
    btnWrap->show();
    if (flgFull) {
        flgFull = false;
        apFullScreen(false);
    }
    try {
        fileLoad(path);
    } catch (const platform::RuntimeError& error) {
        Editor1->clearText();
        pageUnreadable(path, platform::libraryText(error));
    }
    tocMake();
}

void TApForm1::showPicturePage(const std::string& path) {
    modPage = kPagePicture;
    Panel60->show();
    BtnFull->show();
    CmbSize->show();
    Panel30->hide();
    imgExpand->hide();
    imgCollapse->hide();
    btnWrap->hide();

    // The first picture of a running show goes full screen with a proportional stretch, once only
    // through flgFirst. Later pages follow the fit: index 0 and 2 stretch, 3 is proportional, and
    // 1 uses neither.
    if (slides.flgRun && slides.flgFirst) {
        apFullScreen(true);
        slides.flgFirst = false;
        Image1->SetStretch(true);
        Image1->SetProportional(true);
    } else {
        const int index = CmbSize->currentIndex();
        Image1->SetStretch(index == 0 || index == 2);
        Image1->SetProportional(index == 3);
    }
    platform::Picture picture;
    try {
        picture = platform::loadPictureOrThrow(path);
    } catch (const platform::PictureError&) {
        // an invalid picture leaves the frame empty for this page
    } catch (const platform::RuntimeError& error) {
        pageUnreadable(path, platform::libraryText(error));
    }
    const int w = picture.width();
    const int h = picture.height();
    Image1->setPicture(std::move(picture));
    placePictureFrame(w, h);
}

void TApForm1::pageUnreadable(const std::string& path, const std::string& reason) {
    // The area stays empty for the page's interval and the show goes on; the trace says it once.
    if (unreadablePages_.insert(path).second) track("Timer1Timer():P90:unreadable[" + path + "] " + reason);
}

// Only fit 0 places the frame itself. Every other fit lets Panel60 fill Panel4.
void TApForm1::placePictureFrame(int pictureWidth, int pictureHeight) {
    platform::AlignLayout* layout = Panel4->alignLayout();
    const int index = CmbSize->currentIndex();
    if (index != 0) {
        layout->setAlign(Panel60, platform::Align::Client);
        return;
    }
    FixedRatioInput in;
    in.pictureWidth = pictureWidth;
    in.pictureHeight = pictureHeight;
    in.panel = Panel4->size();
    in.fullScreen = flgFull;
    // areaWidth is set only by singleSetUp; while it is not positive, the screen width times
    // MultiMon is used instead.
    in.areaWidth = areaWidth > 0 ? areaWidth : platform::screens().geometry().width() * settings.MultiMon;
    in.screenHeight = platform::screens().geometry().height();
    // With Align::None the layout no longer moves the frame, so the geometry from fixedRatioFrame
    // holds.
    layout->setAlign(Panel60, platform::Align::None);
    Panel60->setGeometry(fixedRatioFrame(in));
}

void TApForm1::refitPicture() {
    // Only "固定比" places the frame itself; the other rules fill the page area as it is.
    if (modFunc == kModSingle || modPage != kPagePicture || Image1->picture().isEmpty()) return;
    if (CmbSize->currentIndex() == 0)
        placePictureFrame(Image1->picture().width(), Image1->picture().height());
}

// TimerSingle fires once: it switches itself off, then closes the window unless apStop has set
// flgStop.
void TApForm1::TimerSingleTimer() {
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    TimerSingle.setEnabled(false);
    if (!slides.flgStop) close();
}

void TApForm1::apStop() {
    lib::TraceScope scope(ap00Cmn.objParts, "apStop()");
    // In single mode, stopping sets flgStop and fires TimerSingle after 100 ms; that tick then
    // keeps the window open instead of closing it.
    if (modFunc == kModSingle) {
        slides.flgStop = true;
        TimerSingle.setInterval(100);
        TimerSingle.setEnabled(true);
        return;
    }
    // In list mode the same button pauses or resumes the show, and a resumed show ticks again
    // after 100 ms.
    slides.toggleStop();
    if (!slides.flgStop) syncTimer1(100);
    showStartCaption();
}

void TApForm1::showStartCaption() {
    // "停止" while the show runs, "開始" while it rests.
    const bool running = !slides.flgStop && slides.timerEnabled;
    BtnStart->CaptionA()->SetCaption(ansi(running ? "停止" : "開始"));
}

void TApForm1::lnkListClick(int index) {
    // Rows outside entries are ignored. Otherwise the show restarts at the clicked page, which
    // appears 100 ms later.
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    BtnStart->CaptionA()->SetCaption(ansi("停止"));
    slides.startAt(index);
    syncTimer1(100);
}

void TApForm1::ImageDblClick() {
    // Clearing flgClose stops a finished pass from closing the window. The double click then
    // toggles full screen and passes through apStop, which pauses or resumes the show.
    slides.flgClose = false;
    apFullScreen(!flgFull);
    apStop();
}

void TApForm1::BtnEndClick() {
    slides.flgEnd = true;
    close();
}

void TApForm1::BtnListClick() {
    if (modFunc != kModSingle) ListDspSet(!flgList);
}

void TApForm1::BtnProgClick() {
    // A picture page opens in ProgImg and a text page in ProgZust; any other page kind, an empty
    // setting or no selected row does nothing.
    const std::string program = modPage == kPagePicture ? settings.ProgImg
                                : modPage == kPageText  ? settings.ProgZust
                                                        : std::string();
    const int index = lnkList->itemIndex();
    if (program.empty() || index < 0 || index >= static_cast<int>(entries.size())) return;
    // The page goes to the program as one argument, never through a shell.
    (void)platform::startDetached(program, {entries[static_cast<std::size_t>(index)]},
                                  platform::currentFolder());
}

// --- full screen and layout ------------------------------------------------------------------

void TApForm1::apFullScreen(bool on) {
    lib::TraceScope scope(ap00Cmn.objParts, "apFullScreen()");
    // span covers MultiMon screens side by side and is the frame used for full screen.
    const QRect span = platform::spanningGeometry(platform::screens().geometry(), settings.MultiMon);
    if (modFunc == kModSingle) {
        if (on) {
            track("aFlg is true");
            flgFull = true;
            platform::setTaskBarVisible(false);
            Image1->SetStretch(true);
            Image1->SetProportional(true);
            BtnFull->CaptionA()->SetCaption(ansi("元画面"));
            fullScreen_->enterFrameless(span);
            escape_->setEnabled(true);
        } else {
            track("aFlg is false");
            flgFull = false;
            platform::setTaskBarVisible(true);
            // Leaving single full screen turns stretch off and returns the window to the picture's
            // size.
            Image1->SetStretch(false);
            fullScreen_->leave();
            escape_->setEnabled(false);
            resize(singleSize);
        }
        return;
    }
    if (on) {
        flgFull = true;
        // Full screen hides the list and keeps its state in savedList_; leaving restores it. The
        // task bar is touched only when the TaskBar setting is not "ON".
        savedList_ = flgList;
        if (!settings.taskBarOn()) platform::setTaskBarVisible(false);
        BtnFull->CaptionA()->SetCaption(ansi("元画面"));
        flgList = false;
        fullScreen_->enterFrameless(span);
        escape_->setEnabled(true);
        apResize(2);
    } else {
        flgFull = false;
        if (!settings.taskBarOn()) platform::setTaskBarVisible(true);
        BtnFull->CaptionA()->SetCaption(ansi("全画面"));
        fullScreen_->leave();
        escape_->setEnabled(false);
        flgList = savedList_;
        apResize(2);
        // The start button is enabled again and its caption is updated to the show's state on the
        // way out of full screen.
        BtnStart->setEnabled(true);
        showStartCaption();
    }
}

void TApForm1::apResize(int reason) {
    lib::TraceScope scope(ap00Cmn.objParts, "apResize()");
    track("aFunc=" + std::to_string(reason) + ",modFunc=" + std::to_string(modFunc));
    if (modFunc == kModSingle) {
        // The single window is held at the picture's size, except for reason 1 (a resize event):
        // resizing there would call resizeEvent and this method again.
        if (!flgFull && !singleSize.isEmpty() && reason != 1) resize(singleSize);
        return;
    }
    Panel2->setVisible(!flgFull);
    Panel5->setVisible(flgList);
    Splitter1->setVisible(flgList);
    // The name box follows the window width, with at least kNameWidth, once listLayout has placed
    // it.
    if (edtName->x() > 0) edtName->resize(std::max(width() - edtName->x() - 9, kNameWidth), 18);
    if (auto* layout = Panel1->alignLayout()) layout->invalidate();
    if (auto* layout = Panel3->alignLayout()) layout->setGeometry(Panel3->rect());
    // The list keeps the width the splitter gave it (215 at first).
    const int panelWidth = flgList ? Panel3->width() - Splitter1->width() - Panel5->width() : Panel3->width();
    const int panelHeight = std::max(Panel4->height(), 1);
    panelRatio = static_cast<double>(std::max(panelWidth, 1)) / panelHeight;
}

// Sets the list flag, updates the button caption and then relays through apResize.
void TApForm1::ListDspSet(bool shown) {
    flgList = shown;
    BtnList->CaptionA()->SetCaption(ansi(shown ? "LIST非表示" : "LIST表示"));
    apResize(3);
}

void TApForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    if (modFunc != kModNone) apResize(1);
}

void TApForm1::closeEvent(QCloseEvent* event) {
    Timer1.setEnabled(false);
    TimerSingle.setEnabled(false);
    // ended_ lets the trace object's End run only once, even if closeEvent arrives more than once.
    if (!ended_) {
        ended_ = true;
        lib::TraceScope scope(ap00Cmn.objParts, "FormClose()");
        if (ap00Cmn.objParts) ap00Cmn.objParts->End();
    }
    platform::Form::closeEvent(event);
}

// --- text pages ------------------------------------------------------------------------------

void TApForm1::fileLoad(const std::string& path) {
    Editor1->clearText();
    Editor1->loadFromFile(path);
    Editor1->setModified(false);
}

void TApForm1::tocMake() {
    // The depths come from the hidden edits, so their design values 5 and 3 apply.
    const int depth = platform::StrToInt(textOf(edtLevel));
    const int pointDepth = platform::StrToInt(textOf(edtPoint));
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Editor1->lineCount()));
    for (int k = 0; k < Editor1->lineCount(); ++k)
        lines.push_back(Editor1->lineText(k));
    const editor::TocTable table = folTocBuild(lines, depth, pointDepth);

    TreeView1->clearNodes();
    std::vector<platform::TreeView::Node*> nodes;
    nodes.reserve(table.entries.size());
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        // A parent of 0 makes a top node; any other value is the 1-based index of an earlier
        // entry. For example, parents {0,1,1} give one top node with two children.
        const std::int32_t parent = table.parents[i];
        const editor::TYP_TOC& entry = table.entries[i];
        nodes.push_back(parent == 0 ? TreeView1->addTop(entry.nodeText, entry.entryNo)
                                    : TreeView1->addChild(nodes[static_cast<std::size_t>(parent - 1)],
                                                          entry.nodeText, entry.entryNo));
    }
    TreeView1->update();
}

void TApForm1::modWordWrap() {
    wordWrap = !wordWrap;
    Editor1->setWordWrap(wordWrap);
    btnWrap->CaptionA()->SetCaption(ansi(wordWrap ? "非折返へ" : "折返しへ"));
}

void TApForm1::setFontSize(int size) {
    // Sizes of 5 and under are ignored. The font goes on Panel3, so the list, the tree and the
    // editor follow it unless they set their own.
    if (size <= 5) return;
    QFont pageFont = Panel3->font();
    pageFont.setPointSize(size);
    Panel3->setFont(pageFont);
}

void TApForm1::edtSizeKeyDown() {
    // The box takes digits only; a text that is still no number changes nothing.
    if (const std::optional<int> size = lib::ParseInteger(textOf(edtSize))) setFontSize(*size);
}

bool TApForm1::eventFilter(QObject* watched, QEvent* event) {
    // A resize of Panel4 refits a fixed-ratio picture. Every event still goes on to the base
    // filter, whose result is returned.
    if (watched == Panel4 && event->type() == QEvent::Resize) refitPicture();
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgExpand) imgExpandClick();
        if (watched == imgCollapse) imgCollapseClick();
    }
    return platform::Form::eventFilter(watched, event);
}

void TApForm1::imgExpandClick() {
    TreeView1->expandAllNodes();
}

void TApForm1::imgCollapseClick() {
    TreeView1->collapseAllNodes();
}

// --- window menu -----------------------------------------------------------------------------

void TApForm1::setMenuShown(bool shown) {
    menuToggle_->setShown(shown);
}

void TApForm1::setReadmeMaker(std::function<editor::TEd09Form1*()> make) {
    readme_.setMaker(std::move(make));
}

editor::TEd09Form1* TApForm1::readmeWindow() {
    return readme_.get();
}

bool TApForm1::WMSysCommand(int command) {
    // The command table is built anew on each call, so it reads the current DirTmp. The result of
    // PartSysCommand goes back to the window menu.
    launcherparts::PartCommands commands;
    commands.readme = [this] { return readme_.get(); };
    commands.opener = editor::ReadmeOpener::TestFileSetMode4;
    commands.readmeWorkFolder = settings.DirTmp;
    commands.saveIni = [this] { cmnIniSave(*this); };
    commands.toggleMenu = [this] { cmnMenuOnOff(*this); };
    commands.relayout = [this] { MenuDisplay(); };
    return launcherparts::PartSysCommand(command, commands);
}

}  // namespace sorvane::foliant
