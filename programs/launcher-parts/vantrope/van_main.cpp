/*
 * Runs Vantrope's main window: a control bar over an MP3 list and a page list, and the owner of
 * the display window. The constructor builds the controls, then FormCreate reads the settings. In
 * viewer mode FormCreateProc decides the start target off the window thread, reads the lists,
 * hands media over and lays out the bar. Messages gathered during start-up in pending_ are told
 * from the event loop. TimerPag asks ShowState what each tick does and shows pages, TimerMp3 polls
 * the player through the MP3 list, and endProgram waits while a message box is open.
 */
#include "programs/launcher-parts/vantrope/van_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTimer>
#include <QToolButton>
#include <QtMath>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/ap00_link.h"
#include "lib/str/zu_lib_str.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"
#include "platform/fs/workfiles.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/geometry.h"
#include "platform/gui/indicators.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"
#include "platform/process/program_lookup.h"
#include "platform/process/starter.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/common/part_widgets.h"
#include "programs/launcher-parts/common/part_window_menu.h"
#include "programs/launcher-parts/common/play_lists.h"
#include "programs/launcher-parts/vantrope/van_dsp.h"

namespace sorvane::vantrope {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

constexpr platform::TColor kButtonGradientEnd = 13032893;
constexpr platform::TColor kMp3Colour = 12503802;   // the MP3 list's title button
constexpr platform::TColor kPageColour = 14925779;  // the page list's title button
constexpr int kReadLimit = 10;
constexpr int kNameWidth = 120;  // the name of the entry on show, at least

// A filled arrowhead with its tip at `tip`, pointing along the unit vector `along`.
void drawArrowhead(QPainter& painter, QPointF tip, QPointF along, double size) {
    // across is along turned a quarter turn; the base corners lie 0.6 × size to either side, so
    // size 11 gives a head 11 long and 13.2 wide.
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip - along * size;
    painter.drawPolygon(QPolygonF({tip, base + across * (size * 0.6), base - across * (size * 0.6)}));
}

// The speed buttons' pictures in the text colour: an arrow going round for "繰返" (round and
// round), an arrow against a bar for "一巡" (once to the end).
QIcon speedGlyph(bool repeat, const QColor& colour, int size) {
    // Drawn on a grid of 32 at the size shown.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/32 keeps the coordinates below on the 32 grid; e.g. a 24-pixel glyph is
    // drawn at 0.75.
    painter.scale(size / 32.0, size / 32.0);
    QPen pen(colour, 4.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(colour);
    if (repeat) {
        // Round from 60 degrees to 340 degrees (counter-clockwise), the head going on upwards.
        const QPointF centre(16, 16);
        const double radius = 11;
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock;
        // starting at 60 with a span of 280, the arc ends at 340.
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 60 * 16,
                        280 * 16);
        const double end = qDegreesToRadians(340.0);
        // Qt's y axis points down, hence the minus sign on sin for the point at 340 degrees.
        const QPointF at = centre + QPointF(std::cos(end), -std::sin(end)) * radius;
        // In screen coordinates the arc's counter-clockwise tangent at that angle is (-sin, -cos);
        // the tip sits 7 units along it, so the head carries on from the arc's end.
        drawArrowhead(painter, at + QPointF(-std::sin(end), -std::cos(end)) * 7,
                      QPointF(-std::sin(end), -std::cos(end)), 11);
    } else {
        // The shaft runs from x 3 to 16; the head's tip at 25 puts its base at 14, over the shaft,
        // and the bar stands at x 29.
        painter.drawLine(QPointF(3, 16), QPointF(16, 16));
        drawArrowhead(painter, QPointF(25, 16), QPointF(1, 0), 11);
        painter.drawLine(QPointF(29, 5), QPointF(29, 27));
    }
    return QIcon(pixmap);
}

// A speed button with its picture; the word is its hint.
QToolButton* makeSpeedButton(QWidget* parent, const char* name, const std::string& text) {
    auto* button = launcherparts::Named(new QToolButton(parent), name);
    button->setText(qs(text));
    button->setToolTip(qs(text));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Checkable so the speed button group can hold one of the pair down.
    button->setCheckable(true);
    button->setAutoRaise(false);
    return button;
}

}  // namespace

TApForm1::TApForm1(QWidget* parent) : platform::Form(parent) {
    setName("ApForm1");
    setWindowTitle(qs(titleProgText()));
    resize(400, 200);
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 12));
    buildControls();
    // Made before FormCreate so that any handler from then on finds FormDsp. Its own FormCreate
    // waits until the settings have been read.
    FormDsp = std::make_unique<TApFormDsp>(*this);
    FormCreate();
    // The display window is shown at start-up only for a viewer with a page list.
    const bool pageList = mode == Mode::Viewer && state.flgPagList;
    const VantropeSettings absent;  // the place and size of keys that are not set
    // keptPlace gets both the ini values and the defaults, so a key that was never set can be told
    // from one that was.
    FormDsp->FormCreate(pageList, platform::keptPlace(settings.formDspLeft, settings.FormDspTop,
                                                      settings.formDspWidth, settings.formDspHeight,
                                                      QRect(absent.formDspLeft, absent.FormDspTop,
                                                            absent.formDspWidth, absent.formDspHeight)));
    // From here on mp3Failed tells its box at once instead of queuing it.
    starting_ = false;
    // The queued messages are told from the event loop, once the windows have appeared.
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { showPendingMessages(); });
}

TApForm1::~TApForm1() {
    // The timers stop first so no tick reaches FormDsp while it is being destroyed.
    TimerPag.setEnabled(false);
    TimerMp3.setEnabled(false);
    // The display window goes first; its closing no longer reaches this window.
    FormDsp.reset();
}

// --- controls ----------------------------------------------------------------------------------

void TApForm1::buildControls() {
    // The shared frame supplies the menu bar, its toggle and the panels; its callback runs
    // cmnMenuOnOff.
    const launcherparts::PartFrame frame =
        launcherparts::BuildPartFrame(*this, "", [this] { cmnMenuOnOff(); });
    ActionMainMenuBar1 = frame.bar;
    acMenu = frame.acMenu;
    menuToggle_ = frame.toggle;
    Panel1 = frame.panel1;
    Panel2 = frame.panel2;
    Panel3 = frame.panel3;
    Panel20 = frame.panel20;

    lblSize = launcherparts::Named(new QLabel(qs(ansi("文字")), Panel20), "lblSize");
    edtSize = launcherparts::Named(new platform::StepSpinBox(6, 24, 9, Panel20), "edtSize");
    connect(edtSize, &QSpinBox::valueChanged, this, [this] { edtSizeChange(); });
    btnRepeat = makeSpeedButton(Panel20, "btnRepeat", ansi("繰返"));
    btnAway = makeSpeedButton(Panel20, "btnAway", ansi("一巡"));
    speedButtons = new platform::SpeedButtonGroup(this);
    speedButtons->addButton(btnRepeat);
    speedButtons->addButton(btnAway);
    // Repeat starts down; startShow and mp3BarLayout move it for lists and single items.
    speedButtons->setDown(btnRepeat);
    connect(btnRepeat, &QToolButton::clicked, this, &TApForm1::btnRepeatClick);
    connect(btnAway, &QToolButton::clicked, this, &TApForm1::btnAwayClick);
    CmbSize = launcherparts::Named(new QComboBox(Panel20), "CmbSize");
    lblElapse = launcherparts::Named(new QLabel(qs(ansi("間隔")), Panel20), "lblElapse");
    // The interval box has the same bounds as the -Time switch in FormCreateProc.
    edtElapse = launcherparts::Named(
        new platform::StepSpinBox(kShortestInterval, kLongestInterval, 4, Panel20), "edtElapse");

    lib::ButtonLook look;
    look.style = controls::TplButtonStyle::bsRoundRect;
    look.gradEndColor = kButtonGradientEnd;
    BtnFull = lib::makeButton(Panel20, "BtnFull", ansi("全画面"), look);
    BtnStop = lib::makeButton(Panel20, "BtnStop", ansi("停止"), look);
    BtnEnd = lib::makeButton(Panel20, "BtnEnd", ansi("終了"), look);
    BtnProg = lib::makeButton(Panel20, "BtnProg", ansi("Prog起動"), look);
    connect(BtnFull, &controls::TplButton::clicked, this, &TApForm1::BtnFullClick);
    connect(BtnStop, &controls::TplButton::clicked, this, &TApForm1::BtnStopClick);
    connect(BtnEnd, &controls::TplButton::clicked, this, &TApForm1::BtnEndClick);
    connect(BtnProg, &controls::TplButton::clicked, this, &TApForm1::BtnProgClick);
    edtName = launcherparts::Named(new QLineEdit(Panel20), "edtName");
    edtName->setReadOnly(true);
    TimeProgress2 = launcherparts::Named(new platform::ProgressBar(Panel20), "TimeProgress2");
    // A maximum of 0 means no file yet; TimerMp3Timer does nothing while the active bar's maximum
    // is 0.
    TimeProgress2->setMax(0);
    TimeProgress2->hide();

    PanelPag = launcherparts::MakePanel(Panel3, "PanelPag");
    Panel3->addAligned(PanelPag, platform::Align::Right);
    // The bar between the panels: dragged, it makes the list wider or narrower.
    Splitter1 = launcherparts::Named(new launcherparts::PanelSplitter(Panel3, PanelPag), "Splitter1");
    Panel3->addAligned(Splitter1, platform::Align::Right);
    PanelMp3 = launcherparts::MakePanel(Panel3, "PanelMp3");
    Panel3->addAligned(PanelMp3, platform::Align::Client);

    lib::ButtonLook titleLook;
    titleLook.gradEndColor = kMp3Colour;
    titleLook.tabStop = false;
    pbtnMp3 = lib::makeButton(PanelMp3, "pbtnMp3", ansi("Mp3 リスト"), titleLook);
    pbtnMp3->setFixedHeight(20);
    PanelMp3->addAligned(pbtnMp3, platform::Align::Top);
    TimeProgress1 = launcherparts::Named(new platform::ProgressBar(PanelMp3), "TimeProgress1");
    TimeProgress1->setMax(0);
    TimeProgress1->setFixedHeight(12);
    TimeProgress1->setTextVisible(false);
    PanelMp3->addAligned(TimeProgress1, platform::Align::Top);
    ListMp3 = launcherparts::Named(new platform::ListBox(PanelMp3), "ListMp3");
    PanelMp3->addAligned(ListMp3, platform::Align::Client);
    titleLook.gradEndColor = kPageColour;
    pbtnPag = lib::makeButton(PanelPag, "pbtnPag", ansi("ページリスト"), titleLook);
    pbtnPag->setFixedHeight(20);
    PanelPag->addAligned(pbtnPag, platform::Align::Top);
    ListPag = launcherparts::Named(new platform::ListBox(PanelPag), "ListPag");
    PanelPag->addAligned(ListPag, platform::Align::Client);
    // Rows follow the lists' character size; long entries scroll sideways.
    for (platform::ListBox* list : {ListMp3, ListPag})
        list->setHorizontalExtent(1200);
    connect(pbtnMp3, &controls::TplButton::clicked, this, &TApForm1::pbtnMp3Click);
    connect(pbtnPag, &controls::TplButton::clicked, this, &TApForm1::pbtnPagClick);
    // A single click on a page jumps to it; the MP3 list takes a double click.
    connect(ListPag, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListPagClick(ListPag->row(item)); });
    connect(ListMp3, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ListMp3DblClick(ListMp3->row(item)); });

    // PanelMda and ListMda stay hidden; the media entries are only kept for handOver.
    PanelMda = launcherparts::MakePanel(this, "PanelMda");
    PanelMda->hide();
    ListMda = launcherparts::Named(new platform::ListBox(PanelMda), "ListMda");

    // Both timers start off; startShow, mp3BarLayout, ListMp3DblClick and apStop turn them on.
    TimerPag.setEnabled(false);
    TimerPag.setOnTimer([this] { TimerPagTimer(); });
    TimerMp3.setEnabled(false);
    TimerMp3.setOnTimer([this] { TimerMp3Timer(); });

    SystemMenu = new platform::WindowMenu(this);
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
}

// --- start-up ------------------------------------------------------------------------------------

void TApForm1::FormCreate() {
    // modFunc and scType start from zero. Per its header, cmnIniFirst sets the screen class, which
    // the bar sizes below read.
    modFunc = kModNone;
    ap00Cmn.scType = 0;
    cmnSetInitial(*this);
    state.setOnePass(false);
    cmnIniFirst(*this);

    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    const std::vector<std::string>& args = platform::programArguments();
    // The number of arguments after the program's own name: 0 when started without any.
    const int count = static_cast<int>(args.size()) - 1;
    if (count < 1)
        track("P11: ParamCount[" + std::to_string(count) + ",dirProg[" + ap00Cmn.dirProg + "]");
    else
        track("P11: ParamCount[" + std::to_string(count) + ",Str(1)[" + args[1] + "]");
    setWindowTitle(qs(ap00Cmn.titleProg));
    if (mode == Mode::Viewer) {
        FormCreateProc();
    } else {
        // The other names only start up and show the window as it is built.
        scHeight = lib::CharHeightOf(ap00Cmn.scType);
        barSizes();
        for (int i = 0; i < 4; ++i)
            CmbSize->addItem(qs(launcherparts::FitName(i)));
        listLayout();
        // The width is the minimum that listLayout set, so the whole bar fits.
        resize(minimumWidth(), 240);  // the whole bar in view
    }
}

void TApForm1::FormCreateProc() {
    // The page list takes its saved width before anything else is laid out.
    PanelPag->resize(settings.listWidth, PanelPag->height());
    lib::TraceScope scope(ap00Cmn.objParts, "apMain:FormCreateProc()");
    TimerPag.setEnabled(false);
    state.idxResume = 0;

    for (int i = 0; i < 4; ++i)
        CmbSize->addItem(qs(launcherparts::FitName(i)));
    // A -Size switch that names a fit word overrides the ini; any other value is ignored. The
    // index is kept at 0 or more in case DispSize still has no fit index.
    const std::string size = lib::SwitchValue("-Size");
    if (launcherparts::FitIndexOf(size) >= 0) settings.DispSize = size;
    CmbSize->setCurrentIndex(std::max(launcherparts::FitIndexOf(settings.DispSize), 0));

    const std::string dispMon = lib::SwitchValue("-DispMon");
    if (!dispMon.empty()) {
        const int value = lib::SwitchValueInteger("-DispMon", dispMon, settings.DispMon);
        // Only 1 or 2 are taken from the switch; any other value keeps the ini's DispMon.
        if (value == 1 || value == 2) settings.DispMon = value;
    }
    const std::string time = lib::SwitchValue("-Time");
    if (!time.empty()) {
        settings.Time = lib::SwitchValueInteger("-Time", time, settings.Time,
                                                lib::IntRange{kShortestInterval, kLongestInterval});
    }
    edtElapse->setValue(settings.Time);

    const std::vector<std::string>& args = platform::programArguments();
    track("P13: ParamCount=" + std::to_string(static_cast<int>(args.size()) - 1));
    // itemKind says "examining" until DecideTarget answers.
    itemKind = kKindExamining;
    StartInput in;
    in.anyArgument = args.size() > 1;
    in.dirProg = ap00Cmn.dirProg;
    in.lpag = lib::SwitchValue("-LPag");
    in.dir = lib::SwitchValue("-Dir");
    in.argument1 = args.size() > 1 ? args[1] : std::string();
    // Asked off the window thread: a path on a mount that stops answering holds the start at most
    // the asking thread's bound.
    target = launcherparts::AskAtStart<StartTarget>([in] { return DecideTarget(in); },
                                                    {in.lpag, in.dir, in.argument1})
                 .value_or(StartTarget{});
    // When the asking thread gives no answer, a default StartTarget is used, and its modFunc
    // decides what happens below.
    modFunc = target.modFunc;
    itemKind = target.itemKind;
    track("P21: modFunc=" + std::to_string(modFunc));
    // Nothing to show: the program stops here, and cmnFormClose does not return.
    if (modFunc == kModNone) cmnFormClose(this);

    // The program table is loaded before startShow, because handOver looks up the media list's
    // program in it.
    lib::TellUnreadableProgramTable(ap00Cmn);
    lib::LoadProgramTable(ap00Cmn.pathProgram);

    startShow();
    track("P31: modFunc=" + std::to_string(modFunc));
    track("P32: ListMp3[" + std::to_string(ListMp3->count()) + "],ListPag[" +
          std::to_string(ListPag->count()) + "]");
    track("P33: optParamStr=" + target.optParamStr);

    for (platform::Panel* panel : {Panel1, Panel2, Panel3})
        panel->setColor(Qt::black);
    sysMenuInit();

    scHeight = lib::CharHeightOf(ap00Cmn.scType);
    // The window font follows the screen class's character height, and barSizes measures with that
    // font.
    setFont(platform::pixelFont(font().family(), scHeight));
    track("P40:scType=" + std::to_string(ap00Cmn.scType) + ",scHeight=" + std::to_string(scHeight));
    barSizes();

    // A CharSize from the ini wins; otherwise the point size matching scHeight at the screen's
    // vertical ppi is used, kept within 6 to 24.
    const int charSize =
        settings.CharSize > 0
            ? settings.CharSize
            : std::clamp(platform::pointSizeForPixels(scHeight, platform::screens().logicalPpiY()), 6, 24);
    edtSize->setValue(charSize);
    setFontSize(charSize);

    // A single item gets no list bar; a single MP3 gets its own bar just below.
    if (modFunc != kModItem) listLayout();
    const VantropeSettings absent;  // the place and size of keys that are not set
    platform::placeAtStart(
        this,
        platform::keptPlace(settings.formLeft, settings.FormTop, settings.formWidth, settings.formHeight,
                            QRect(absent.formLeft, absent.FormTop, absent.formWidth, absent.formHeight)));

    if (modFunc == kModItem) {
        // A single text item ends the program; cmnFormClose does not return.
        if (itemKind == kKindText) cmnFormClose(this);  // a text file is no page of this program
        if (itemKind == kKindMp3) mp3BarLayout();
    }
    // Decoders are loaded only when something is to be played.
    if (state.flgMp3List || (modFunc == kModItem && itemKind == kKindMp3)) setUpDecoders();

    track("P44: ListMp3[" + std::to_string(ListMp3->count()) + "],ListPag[" +
          std::to_string(ListPag->count()) + "]");
    PanelMp3->setVisible(ListMp3->count() > 0);
    PanelPag->setVisible(ListPag->count() > 0);
    Splitter1->setVisible(ListMp3->count() > 0 && ListPag->count() > 0);
    // With pages but no MP3s, the page list takes the whole area instead of its right-hand width.
    if (ListMp3->count() == 0 && ListPag->count() > 0) {
        Panel3->alignLayout()->setAlign(PanelPag, platform::Align::Client);
    }

    const bool mp3 = ListMp3->count() > 0 || itemKind == kKindMp3;
    const bool pages = ListPag->count() > 0;
    // MP3s only, or nothing at all, give the sor02_05C icon; pages only give sor02_04C; both
    // together set no icon.
    const std::string icon = mp3 == pages ? (pages ? std::string() : cmnIcon("sor02_05C.ico"))
                                          : cmnIcon(mp3 ? "sor02_05C.ico" : "sor02_04C.ico");
    if (!icon.empty()) {
        const QIcon loaded = platform::loadIcon(icon);
        setWindowIcon(loaded);
        // The application-wide icon is set too.
        if (auto* app = platform::Application::instance()) app->setWindowIcon(loaded);
    }
    track("P81:formLeft=[" + std::to_string(settings.formLeft) + "]");
}

void TApForm1::startShow() {
    if (modFunc == kModList || modFunc == kModFolder) {
        // The lists are cleared first, so a second call does not append to them.
        ListPag->clear();
        ListMp3->clear();
        ListMda->clear();
        launcherparts::ReaderHooks hooks;
        // cmnCmdRun: a command of a list starts from the program folder, never waited for; its
        // aliases take no value from the environment.
        hooks.runCommand = [](const std::string& command) {
            lib::RunCommand(command, ap00Cmn.dirProg, lib::AliasEnvironment::Leave);
        };
        const bool folder = modFunc == kModFolder;
        // A folder is read from target.folder, a list file from optParamStr. Pages, MP3s and media
        // come back as separate lists.
        const launcherparts::ReadResult read = launcherparts::ReadStartTarget(
            launcherparts::VantropeRules(), folder, folder ? target.folder : target.optParamStr, kReadLimit,
            std::move(hooks), {ap00Cmn.dirParam, ap00Cmn.dirParentParam});
        for (const std::string& page : read.pages)
            ListPag->addItem(qs(page));
        for (const std::string& mp3 : read.mp3)
            ListMp3->addItem(qs(mp3));
        for (const std::string& media : read.media)
            ListMda->addItem(qs(media));
        // These vectors are what the timers index; the list boxes only display them.
        pages_ = read.pages;
        mp3s_ = read.mp3;
        media_ = read.media;

        // ShowState learns the page count and whether MP3s exist; its flags steer everything
        // below.
        state.loaded(static_cast<int>(pages_.size()), !mp3s_.empty());
        if (state.flgMp3List) {
            TimerMp3.setInterval(settings.MP3Timer);
            TimerMp3.setEnabled(true);
        }
        // handOver may set pagesWait_, which has to happen before TimerPag is enabled just below.
        if (!media_.empty()) handOver();
        if (state.flgPagList) {
            currentEntry = pages_.front();
            // 100 ms, so the first page comes almost at once; each page then sets the real
            // interval.
            TimerPag.setInterval(100);
            // A failed hand-over is told before the first page.
            TimerPag.setEnabled(!pagesWait_);
        }
        track("P22: ListMp3[" + std::to_string(mp3s_.size()) + "],ListPag[" + std::to_string(pages_.size()) +
              "]");
        if (pages_.empty() && mp3s_.empty()) {
            // Nothing to show or play: what went wrong is told before the program ends.
            showPendingMessages();
            cmnFormClose(this);
        }
        speedButtons->setDown(btnAway);
        return;
    }
    // A single page item (kinds 1 to 4, per the pageKind comment) is shown as a one-page list.
    if (modFunc == kModItem && itemKind >= kKindUrl && itemKind <= kKindGif) {
        ListMp3->clear();
        ListPag->clear();
        pages_ = {target.optParamStr};
        ListPag->addItem(qs(target.optParamStr));
        // state.single is told whether the page is a web page (URL or HTML); for one, the Stop
        // button acts as Back in apStop.
        state.single(itemKind == kKindUrl || itemKind == kKindHtml);
        speedButtons->setDown(btnRepeat);
        // Full screen cannot be toggled for a single item.
        BtnFull->setEnabled(false);
        // Becomes kModList so that TimerPagTimer, which stops at once on kModItem, runs.
        modFunc = kModList;
        TimerPag.setInterval(100);
        TimerPag.setEnabled(true);
    }
}

void TApForm1::barSizes() {
    // The sizes of the character height, grown where the characters of the window's font need
    // more: a caption or a number is never cut.
    const QFontMetrics metrics(font());
    int caption = 0;
    // The alternate captions are measured as well, so a caption change never needs a wider button.
    for (const char* text : {"全画面", "元画面", "停止", "再開", "戻る", "終了", "Prog起動"})
        caption = std::max(caption, metrics.horizontalAdvance(qs(ansi(text))));
    buttonHeight = std::max(lib::ButtonHeightOf(scHeight), metrics.height() + 2);
    buttonWidth = std::max(lib::ButtonWidthOf(scHeight, 70), caption + 10);
    boxHeight = std::max(18, metrics.height() + 4);
    // The bar fits the taller of button + 12 and box + 8; e.g. buttons of 24 and boxes of 20 give
    // max(36, 28) = 36.
    barHeight = std::max(buttonHeight + 12, boxHeight + 8);
}

void TApForm1::placeSpeedButtons(int left) {
    // Two buttons 28 wide and 2 apart; callers place the next control from btnAway's right edge.
    btnRepeat->setGeometry(left, 4, 28, buttonHeight);
    btnAway->setGeometry(left + 30, 4, 28, buttonHeight);
    // Their pictures as large as the buttons allow.
    const int glyph = std::max(buttonHeight - 4, 8);
    for (QToolButton* speed : {btnRepeat, btnAway}) {
        // The glyphs are redrawn in the current text colour on each layout.
        speed->setIcon(speedGlyph(speed == btnRepeat, speed->palette().color(QPalette::ButtonText), glyph));
        speed->setIconSize(QSize(glyph, glyph));
    }
}

void TApForm1::sysMenuInit() {
    launcherparts::InstallPartWindowMenu(*this, true);
}

void TApForm1::listLayout() {
    const int w = buttonWidth;
    const int h = buttonHeight;
    const int b = barHeight;
    PanelMp3->alignLayout()->invalidate();
    state.flgStop = false;
    // Each control at its place in the bar, or just after the one before when the characters of
    // the size class make that one wider: nothing is cut or overlaps.
    using launcherparts::RightOf;
    // A control never gets less than its own size hint.
    const auto fitWidth = [](const QWidget* control, int width) {
        return std::max(width, control->sizeHint().width());
    };
    // A label stands level with its box (at 8 for the design's small characters).
    launcherparts::PlaceBarLabel(*lblSize, 5, boxHeight);
    lblSize->show();
    // Each position is the larger of the design's formula and just right of the control before.
    // E.g. with w = 70, CmbSize goes at max(155, btnAway's right + 5).
    edtSize->setGeometry(std::max(scHeight + 23, RightOf(*lblSize, 2)), 4, fitWidth(edtSize, 46), boxHeight);
    edtSize->show();
    placeSpeedButtons(RightOf(*edtSize, 5));
    CmbSize->setGeometry(std::max(2 * w + 15, RightOf(*btnAway, 5)), 4, fitWidth(CmbSize, 70), h);
    CmbSize->show();
    launcherparts::PlaceBarLabel(*lblElapse, std::max(3 * w + 20, RightOf(*CmbSize, 5)), boxHeight);
    lblElapse->show();
    edtElapse->setGeometry(std::max((w + 5) * 4 + 5 - 48, RightOf(*lblElapse, 2)), 4, fitWidth(edtElapse, 44),
                           boxHeight);
    edtElapse->show();
    int left = std::max((w + 5) * 4 + 5, RightOf(*edtElapse, 4));
    for (controls::TplButton* button : {BtnFull, BtnStop, BtnEnd, BtnProg}) {
        button->setGeometry(left, 4, w, h);
        button->show();
        left += w + 5;
    }
    const int nameLeft = std::max(8 * w + 45, RightOf(*BtnProg, 5));
    // edtName takes the rest of the bar, but at least kNameWidth; resizeEvent keeps it up to date.
    edtName->setGeometry(nameLeft, 4, std::max(Panel1->width() - nameLeft - 5, kNameWidth), boxHeight);
    edtName->show();
    // The window is never narrower than its bar.
    setMinimumWidth(nameLeft + kNameWidth + 5);
    Panel2->setFixedHeight(b);
    // The title names the list file or the folder on show.
    if (modFunc == kModList) {
        setWindowTitle(qs(ap00Cmn.titleProg + " - " + target.optParamStr));
    } else if (modFunc == kModFolder) {
        setWindowTitle(qs(ap00Cmn.titleProg + " - " + target.folder));
    }
    if (auto* app = platform::Application::instance()) app->setTitle(ap00Cmn.nameProg);
    track("P41:not MODFuncFile, and " + ansi("画面の変更"));
}

void TApForm1::mp3BarLayout() {
    // mp3Bar_ switches the progress bar, resizing and the full-screen button over to the
    // single-MP3 bar.
    mp3Bar_ = true;
    const int w = buttonWidth;
    const int h = buttonHeight;
    // Half a button, or the stop and restart captions' room when that is more.
    const QFontMetrics metrics(BtnStop->font());
    // E.g. w = 70 gives (70 − 5) / 2 = 32, unless a caption measures more than 22, when the
    // caption's width + 10 is used.
    const int half = std::max((w - 5) / 2, std::max(metrics.horizontalAdvance(qs(ansi("停止"))),
                                                    metrics.horizontalAdvance(qs(ansi("再開")))) +
                                               10);
    for (QWidget* other :
         {static_cast<QWidget*>(BtnFull), static_cast<QWidget*>(BtnEnd), static_cast<QWidget*>(BtnProg),
          static_cast<QWidget*>(CmbSize), static_cast<QWidget*>(lblSize), static_cast<QWidget*>(edtSize),
          static_cast<QWidget*>(lblElapse), static_cast<QWidget*>(edtElapse), static_cast<QWidget*>(edtName)})
        other->hide();
    placeSpeedButtons(5);
    BtnStop->setGeometry(btnAway->x() + 30, 4, half, h);
    BtnStop->show();
    Panel2->setFixedHeight(barHeight);
    // The lists are hidden: a single MP3 has only the bar.
    Panel3->hide();
    state.flgStopped = false;
    speedButtons->setDown(btnAway);
    // One pass by default: TimerMp3Timer ends the program after the file unless repeat is chosen.
    state.setOnePass(true);
    // 5 × w + 30 wide and one bar high; resizeEvent keeps the height.
    resize(5 * w + 30, barHeight);
    TimeProgress2->setGeometry(BtnStop->x() + half + 10, 4, std::max(width() - BtnStop->x() - half - 20, 20),
                               18);
    TimeProgress2->show();
    TimerMp3.setInterval(settings.MP3Timer);
    TimerMp3.setEnabled(true);
    setWindowTitle(qs(ap00Cmn.titleProg + " - " + target.optParamStr));
    if (auto* app = platform::Application::instance()) app->setTitle(target.optParamStr);
}

// --- media hand-over -----------------------------------------------------------------------------

void TApForm1::handOver() {
    // Only the first media entry picks the program; a leading '|' is dropped before it is
    // classified.
    std::string first = media_.front();
    if (!first.empty() && first.front() == '|') first.erase(0, 1);
    const int n = lib::ClassifyLink(first, lib::AliasEnvironment::Leave);
    // An entry that is no program-table link hands nothing over, and no message is given.
    if (n < 1 || n > lib::kProgEntries) return;
    const lib::TYP_PROG& entry = lib::ap00Link.progTable[static_cast<std::size_t>(n)];
    try {
        // The file goes into a folder of this window's own in the private work folder, under the
        // name the program table gives: another Vantrope's list never takes its place. The hand-over
        // runs once a start; the folder stays locked while the window lives.
        const std::string folder = platform::privateWorkFolder(platform::temporaryFolder(settings.TmpDir));
        // Written as UTF-8 or not, as the program's table entry asks.
        const std::string text = HandOverText(media_, entry.encoding == lib::kEncodingUtf8);
        track("1st sStr[" + first + "]");
        for (std::size_t i = 1; i < media_.size(); ++i)
            track("Nth sStr[" + media_[i] + "]");
        handOverPath = handOverLists_.write(folder, entry.file, text);
    } catch (const platform::IoError& error) {
        // Said once the windows stand, before the first page: what could not be made (the private
        // work folder, or the file in it) and why.
        track("handOver():P90:" + error.message());
        pending_.push_back({launcherparts::MessageLines({ansi("メディアの一覧 ") + entry.file +
                                                             ansi(" を作業フォルダに作れませんでした"),
                                                         error.message()}),
                            platform::MessageKind::Error});
        // pagesWait_ holds the page show back until showPendingMessages has told this.
        pagesWait_ = true;
        return;
    }
    // The program from the program folder, the file's path as one argument.
    std::vector<std::string> argv = platform::splitProgramLine(lib::ExpandAliases(entry.prog));
    // An empty program line starts nothing.
    if (argv.empty()) return;
    argv.push_back(handOverPath);
    (void)platform::setCurrentFolder(ap00Cmn.dirProg);
    // Started from the program folder, after the current folder has been set there too; a failure
    // is only traced.
    const platform::StartResult started = platform::startDetached(argv, ap00Cmn.dirProg);
    track("sStr2[" + entry.prog + " " + handOverPath + "]" + (started.ok ? "" : "," + started.error));
}

// --- the page show -----------------------------------------------------------------------------------

int TApForm1::intervalSeconds() const {
    return ClampInterval(edtElapse->value());
}

void TApForm1::TimerPagTimer() {
    // A single item still on kModItem (an MP3) has no pages to show.
    if (modFunc == kModItem) {
        TimerPag.setEnabled(false);
        return;
    }
    // ShowState decides each tick: stop the timer, end the program (showing the task bar again
    // first), wait, or show idxPage.
    switch (state.tick()) {
        case ShowState::Tick::TimerOff:
            TimerPag.setEnabled(false);
            return;
        case ShowState::Tick::Close:
            endProgram();
            return;
        case ShowState::Tick::TaskBarAndClose:
            platform::setTaskBarVisible(true);
            endProgram();
            return;
        case ShowState::Tick::Wait:
            return;
        case ShowState::Tick::Show:
            break;
    }
    const int index = state.idxPage;
    // An index outside pages_ stops the show instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(pages_.size())) {
        TimerPag.setEnabled(false);
        return;
    }
    ListPag->setItemIndex(index);
    currentEntry = pages_[static_cast<std::size_t>(index)];
    track("TimerPagTimer():Pag=[" + currentEntry + "]");
    // The fit comes from the combo on every page, so a change applies from the next page.
    // startupFirst holds only while both flgRun and flgFirst are set.
    FormDsp->showPage(currentEntry, CmbSize->currentIndex(), state.flgRun && state.flgFirst);
    // The first tick came after 100 ms; from here the interval box sets the pace, e.g. 4 gives
    // 4000 ms.
    TimerPag.setInterval(intervalSeconds() * 1000);
    // shown() moves the state on and tells whether a single page ends as Back or as Stop.
    const ShowState::Shown next = state.shown();
    // The name field follows the pages only while the controls are on the page side.
    if (!state.flgMp3Side) edtName->setText(qs(NamePart(currentEntry)));
    // A single web page turns Stop into Back and stops the timer; a single picture is stopped
    // through apStop(true).
    if (next == ShowState::Shown::BackSingle) {
        BtnStop->CaptionA()->SetCaption(ansi("戻る"));
        TimerPag.setEnabled(false);
    } else if (next == ShowState::Shown::StopSingle) {
        apStop(true);
        TimerPag.setEnabled(false);
    }
}

void TApForm1::apStop(bool value) {
    lib::TraceScope scope(ap00Cmn.objParts, "apStop()");
    // For a single web page the button means Back, and nothing is paused.
    if (state.flgWebSingle) {
        FormDsp->goBack();
        return;
    }
    state.flgStopped = value;
    BtnStop->CaptionA()->SetCaption(ansi(value ? "再開" : "停止"));
    if (state.flgMp3Side)
        track((value ? "Stop Mp3[" : "ReStart Mp3[") + currentMp3File + "]");
    else
        track(value ? "Stop Page" : "ReStart Page");

    // Without a player there is nothing to pause.
    const auto pauseOrResume = [this](bool pause) {
        if (!player) return;
        if (pause)
            player->Pause();
        else
            player->Resume();
    };
    // The single-MP3 bar: only the player pauses or resumes.
    if (modFunc == kModItem && itemKind == kKindMp3) {
        try {
            pauseOrResume(value);
        } catch (const std::exception&) {
            track(currentMp3File + ansi("のapStop()でWarningが発生しました"));
        }
        return;
    }
    // The MP3 side of a list: TimerMp3 stays off while paused, and after the last file once
    // flgMp3Done is set.
    if (state.flgMp3Side && state.flgMp3List) {
        state.flgMp3Pause = value;
        try {
            pauseOrResume(value);
            TimerMp3.setEnabled(!value && !state.flgMp3Done);
        } catch (const std::exception&) {
            track(currentMp3File + ansi("のapStop()でWarningが発生しました"));
            // After a player error the timer follows the pause flag already stored.
            TimerMp3.setEnabled(!state.flgMp3Pause && !state.flgMp3Done);
        }
        return;
    }
    // The page side: a restart runs the next tick after 100 ms.
    if (state.flgPagList) {
        state.stopPages(value);
        if (!value) {
            TimerPag.setInterval(100);
            TimerPag.setEnabled(true);
        }
    }
}

void TApForm1::BtnStopClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnStartClick()");
    // Toggles whichever side setModCon made current; flgStopped holds that side's flag.
    apStop(!state.flgStopped);
}

void TApForm1::setModCon(int side) {
    // Side 1 is the MP3 list and any other value the pages; the Stop button, title colours, name
    // field and page controls follow it.
    const bool mp3 = side == 1;
    state.flgMp3Side = mp3;
    // The Stop button shows the chosen side's own paused state.
    state.flgStopped = mp3 ? state.flgMp3Pause : state.flgStop;
    BtnStop->SetGradEndColor(mp3 ? kMp3Colour : kPageColour);
    pbtnMp3->SetFontColor(mp3 ? platform::clRed : platform::clBlue);
    pbtnPag->SetFontColor(mp3 ? platform::clBlue : platform::clRed);
    if (mp3) {
        edtName->setText(qs(NamePart(selectedMp3())));
    } else {
        const int index = ListPag->itemIndex();
        const std::string entry = index >= 0 && index < static_cast<int>(pages_.size())
                                      ? pages_[static_cast<std::size_t>(index)]
                                      : std::string();
        // A URL is shown whole, any other entry by its name part.
        edtName->setText(qs(PageKindOf(entry) == kKindUrl ? entry : NamePart(entry)));
    }
    for (QWidget* control :
         {static_cast<QWidget*>(CmbSize), static_cast<QWidget*>(edtElapse), static_cast<QWidget*>(BtnFull),
          static_cast<QWidget*>(BtnProg), static_cast<QWidget*>(lblElapse)})
        control->setEnabled(!mp3);
    // On a single web page the page side keeps the Back caption.
    if (!state.flgWebSingle || mp3) BtnStop->CaptionA()->SetCaption(ansi(state.flgStopped ? "再開" : "停止"));
}

void TApForm1::ListPagClick(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    // state.pick makes the clicked page the next one, and the tick after 100 ms shows it.
    state.pick(index);
    TimerPag.setInterval(100);
    TimerPag.setEnabled(true);
    track("ListPagDblClick():P01,ListPagIdx[" + std::to_string(index) + "]");
    setModCon(2);
}

void TApForm1::BtnEndClick() {
    // The state learns of the End button before the window closes.
    state.endButton();
    close();
}

void TApForm1::BtnFullClick() {
    apFullScreen(!FormDsp->flgFull);
}

void TApForm1::apFullScreen(bool on) {
    FormDsp->apFullScreen(on);
}

void TApForm1::showFullScreenCaption(bool on) {
    BtnFull->CaptionA()->SetCaption(ansi(on ? "元画面" : "全画面"));
}

void TApForm1::setFullScreenButtonShown(bool shown) {
    if (!mp3Bar_) BtnFull->setVisible(shown);
}

void TApForm1::imageClicked() {
    setModCon(2);
    // A click on the picture switches to the page side and toggles by the page stop flag.
    apStop(!state.flgStop);
}

void TApForm1::imageDoubleClicked() {
    setModCon(2);
    apFullScreen(!FormDsp->flgFull);
}

void TApForm1::BtnProgClick() {
    // The program for the kind on show gets the selected page; nothing happens without a program
    // or a selected page.
    const std::string program = ButtonProgram(FormDsp->pageKind, settings.ProgImg, settings.ProgUrl);
    const int index = ListPag->itemIndex();
    if (program.empty() || index < 0 || index >= static_cast<int>(pages_.size())) return;
    currentEntry = pages_[static_cast<std::size_t>(index)];
    launcherparts::StartProgramOnPage(program, currentEntry);
}

void TApForm1::btnRepeatClick() {
    state.setOnePass(false);
}

void TApForm1::btnAwayClick() {
    state.setOnePass(true);
}

void TApForm1::edtSizeChange() {
    setFontSize(edtSize->value());
}

void TApForm1::setFontSize(int size) {
    // Sizes of 5 or less are ignored; the font is set on Panel3, so both lists take it.
    if (size <= 5) return;
    QFont listFont = Panel3->font();
    listFont.setPointSize(size);
    Panel3->setFont(listFont);
}

// --- MP3 list playback -----------------------------------------------------------------------

std::string TApForm1::selectedMp3() const {
    const int index = ListMp3->itemIndex();
    return index >= 0 && index < static_cast<int>(mp3s_.size()) ? mp3s_[static_cast<std::size_t>(index)]
                                                                : std::string();
}

void TApForm1::mp3Failed(const std::string& text, const std::exception* error, platform::MessageKind kind) {
    // The MP3 side cannot go on: said once; the pages go on, and the program ends when they are
    // over too (or at once without pages).
    TimerMp3.setEnabled(false);
    std::string message = text;
    std::string detail;
    if (error != nullptr) {
        // Why, in Japanese; the player's English goes to the trace only.
        const auto* playerError = dynamic_cast<const audio::TElSException*>(error);
        // FailureReason gets the player's code, or ES_ERR_INTERNAL for any other exception, and
        // the player's input name.
        message += "\r\n" + audio::FailureReason(playerError ? playerError->ErrorCode() : ES_ERR_INTERNAL,
                                                 player ? player->InputName() : std::string());
        detail = "[" + platform::libraryText(*error) + "]";
    }
    track("TimerMp3():P90:" + text + detail);
    const bool single = modFunc == kModItem && itemKind == kKindMp3;
    // The program closes now when the pages are also over (mp3Over), or when a single MP3 was the
    // whole job.
    const bool closeNow = state.mp3Over() || single;
    if (state.flgMp3Side) setModCon(2);
    // Only the first failure gets a box; later ones are only traced.
    if (!mp3Warned_) {
        mp3Warned_ = true;
        if (starting_ && !closeNow) {
            // Said once the windows stand: the pages start behind the box.
            pending_.push_back({message, kind});
            return;
        }
        tell(kind, message);
    }
    if (!closeNow) return;
    // During start-up the queued messages are told and the program stops; cmnFormClose does not
    // return, so endProgram is not reached.
    if (starting_) {
        showPendingMessages();
        cmnFormClose(this);
    }
    endProgram();
}

platform::ModalResult TApForm1::tell(platform::MessageKind kind, const std::string& text) {
    platform::MessageRequest request;
    request.kind = kind;
    request.text = text;
    // Counts open boxes. The guard below decrements the count however messageBox returns, and
    // closes the window if endProgram asked for that meanwhile.
    ++boxesOpen_;
    struct Answered {
        TApForm1& form;
        ~Answered() {
            if (--form.boxesOpen_ == 0 && form.endWhenAnswered_) {
                form.endWhenAnswered_ = false;
                form.close();
            }
        }
    } answered{*this};
    return platform::messageBox(request);
}

void TApForm1::endProgram() {
    TimerPag.setEnabled(false);
    TimerMp3.setEnabled(false);
    if (boxesOpen_ > 0) {
        // The show is over behind a box: its windows stay, with what they show, until it is
        // answered; then the program ends.
        endWhenAnswered_ = true;
        return;
    }
    close();
}

void TApForm1::showPendingMessages() {
    // Over the display window, where the user looks.
    if (!pending_.empty() && FormDsp && FormDsp->isVisible()) FormDsp->activateWindow();
    while (!pending_.empty()) {
        // Copied and removed before telling, so a message queued while a box is open is still told
        // in this loop.
        const PendingMessage message = pending_.front();
        pending_.erase(pending_.begin());
        tell(message.kind, message.text);
    }
    if (!pagesWait_) return;
    // The page show that waited for the messages starts now.
    pagesWait_ = false;
    // The pages start only if the show was not stopped or finished in the meantime.
    if (state.flgPagList && !state.flgStop && !state.flgPagDone) {
        TimerPag.setInterval(100);
        TimerPag.setEnabled(true);
    }
}

void TApForm1::setUpDecoders() {
    // The decoder modules come from dirProgD.
    audio::LoadDecoderModules(PlayerMan, ap00Cmn.dirProgD);
    track("P43: ListMp3[" + std::to_string(ListMp3->count()) + "],ListPag[" +
          std::to_string(ListPag->count()) + "]");
    player = PlayerMan.FindPlayer(".MP3");
    const bool single = modFunc == kModItem && itemKind == kKindMp3;
    // With no MP3 decoder, mp3Failed treats it like any other MP3 failure.
    if (!player) {
        const std::string file =
            single ? target.optParamStr : (mp3s_.empty() ? std::string() : mp3s_.front());
        mp3Failed("Failed to play " + file + ": no decoder for this type of file found.\r\n" +
                      audio::NoDecoderReason(".MP3", ap00Cmn.dirProgD),
                  nullptr, platform::MessageKind::Error);
        return;
    }
    try {
        if ((player->GetPlayerMode() & 0xFF) != 0) player->Close();
        player->SetBuffersCount(8);
        player->SetBufferSize(8196);
    } catch (const std::exception& error) {
        mp3Failed(ansi("音声の準備でエラーが発生しました"), &error);
        return;
    }
    if (single) {
        currentMp3File = target.optParamStr;
        try {
            if ((player->GetPlayerMode() & 0xFF) != 0) player->Close();
            player->SetInputName(currentMp3File);
            player->Open();
            player->InitStream();
            player->Play();
            TimeProgress2->setToolTip(qs(TimeText(0)));
            TimeProgress2->setMax(player->GetSize());
        } catch (const std::exception& error) {
            mp3Failed(currentMp3File + ansi("の初期処理でエラーが発生しました"), &error);
        }
        return;
    }
    // A list starts with its first file; the controls switch to the MP3 side unless the MP3 side
    // is already done.
    cmnPlay(0);
    TimeProgress1->setToolTip(qs(TimeText(0)));
    if (!state.flgMp3Done) setModCon(1);
}

void TApForm1::cmnPlay(int index) {
    if (!player || mp3s_.empty()) return;
    // The index is kept within the list, e.g. 7 in a list of 5 plays the last file.
    const int at = std::clamp(index, 0, static_cast<int>(mp3s_.size()) - 1);
    ListMp3->setItemIndex(at);
    state.flgMp3Done = false;
    TimeProgress1->setMax(0);
    std::string entry = mp3s_[static_cast<std::size_t>(at)];
    // Control characters and spaces are trimmed at both ends.
    while (!entry.empty() && static_cast<unsigned char>(entry.back()) <= ' ')
        entry.pop_back();
    while (!entry.empty() && static_cast<unsigned char>(entry.front()) <= ' ')
        entry.erase(0, 1);
    // Aliases are expanded without values from the environment.
    currentMp3File = lib::ExpandAliases(entry, lib::AliasEnvironment::Leave);
    const auto info = platform::fileInfo(platform::resolveDataPath(currentMp3File));
    // A path that is missing, is not a file or does not end in .MP3 after expansion gets an
    // information box, and nothing plays.
    if (!info || info->type != platform::EntryType::File ||
        platform::UpperCase(platform::ExtractFileExt(currentMp3File)) != ".MP3") {
        tell(platform::MessageKind::Information, currentMp3File + ansi("は不正です"));
        return;
    }
    // The entry as written must end in .MP3 too, not just its expansion.
    if (platform::UpperCase(platform::ExtractFileExt(entry)) != ".MP3") {
        tell(platform::MessageKind::Information, currentMp3File + ansi("は拡張子不正です"));
        return;
    }
    try {
        if ((player->GetPlayerMode() & 0xFF) != 0) player->Close();
        // The sleepMp3 pause falls between closing the last file and opening the next.
        if (settings.sleepMp3 > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings.sleepMp3));
        player->SetInputName(platform::resolveDataPath(currentMp3File));
        player->Open();
        player->InitStream();
    } catch (const std::exception& error) {
        mp3Failed(currentMp3File + ansi("の初期処理でエラーが発生しました"), &error);
        return;
    }
    try {
        // The maximum is set before Play; after a failed Play it goes back to 0, which keeps
        // TimerMp3Timer from polling.
        TimeProgress1->setMax(player->GetSize());
        player->Play();
        track("cmnPlay(" + std::to_string(at) + "):Play Mp3[" + currentMp3File + "]");
    } catch (const std::exception& error) {
        TimeProgress1->setMax(0);
        mp3Failed(currentMp3File + ansi("のPlay処理でエラーが発生しました"), &error);
    }
}

void TApForm1::ListMp3DblClick(int index) {
    lib::TraceScope scope(ap00Cmn.objParts, "ListMp3DblClick()");
    // A double click clears pause and done, restarts polling when there is a player, and plays
    // that file.
    state.flgMp3Pause = false;
    state.flgMp3Done = false;
    if (player) TimerMp3.setEnabled(true);
    cmnPlay(index);
    setModCon(1);
}

void TApForm1::timeDisplay() {
    platform::ProgressBar* bar = mp3Bar_ ? TimeProgress2 : TimeProgress1;
    try {
        // The module may know a file's length only roughly when it opens it (it measures a large
        // file while it plays): the bar takes the length it gives now.
        const int length = player->GetSize();
        // Only a positive length that differs from the bar's maximum replaces it.
        if (length > 0 && length != bar->max()) bar->setMax(length);
        bar->setToolTip(qs(TimeHint(player->GetPos(), bar->max())));
    } catch (const std::exception& error) {
        mp3Failed(currentMp3File + ansi("のPosition処理でエラーが発生しました"), &error);
    }
}

void TApForm1::TimerMp3Timer() {
    platform::ProgressBar* bar = mp3Bar_ ? TimeProgress2 : TimeProgress1;
    // Nothing is playing (maximum 0) or there is no player: the tick does nothing.
    if (bar->max() == 0 || !player) return;
    bool ended = false;
    int playerMode = 0;
    try {
        const int position = player->GetPos();
        // A position at or past the bar's maximum is not set.
        if (position < bar->max()) bar->setPosition(position);
    } catch (const std::exception&) {
        track("TimerMp3():P11:Warning[" + currentMp3File + ansi("]のPlayer.PositionでWarningが発生しました"));
        ended = true;
    }
    try {
        // The counter runs 0 to 100 and wraps, so the detail line is traced once every 101 ticks,
        // about every 20 s at an MP3Timer of 200.
        if (traceCounter_ > 100) traceCounter_ = 0;
        playerMode = player->GetPlayerMode() & 0xFF;
        if (traceCounter_ == 0) {
            track("TimerMp3():P12:PlayerMode[" + std::to_string(playerMode & 0x7F) + "],Pos[" +
                  lib::CommaThousands(std::to_string(bar->position())) + "]/Max[" +
                  lib::CommaThousands(std::to_string(bar->max())) + "],file[" + currentMp3File + "]");
        }
        ++traceCounter_;
        // While paused, the player is told to pause again on every tick.
        if (state.flgMp3Pause) {
            player->Pause();
            return;
        }
    } catch (const std::exception&) {
        track("TimerMp3():P13:Warning[" + currentMp3File + ansi("]のPlayerModeで発生しました"));
        ended = true;
    }
    // A failed read of the position or the mode, or player mode 3, is taken as the end of the
    // file.
    if (ended || playerMode == 3) {
        // A file that ended with an output error did not play: the MP3 side cannot go on. With
        // nothing played, the output never opened (the module opens it while it plays).
        if (player->ModuleError() == ES_ERR_OUTPUT) {
            const audio::TElSException error(ES_ERR_OUTPUT);
            mp3Failed(currentMp3File + ansi(bar->position() == 0 ? "の初期処理でエラーが発生しました"
                                                                 : "のMp3Timer処理でエラーが発生しました"),
                      &error);
            return;
        }
        // In the single-MP3 bar, one pass ends the program, and repeat reopens the same file from
        // the start.
        if (mp3Bar_) {
            if (state.flgOnce) {
                endProgram();
                return;
            }
            bar->setPosition(0);
            try {
                player->Close();
                player->SetInputName(currentMp3File);
                player->Open();
                player->InitStream();
                player->Play();
            } catch (const std::exception& error) {
                mp3Failed(currentMp3File + ansi("のMp3Timer処理でエラーが発生しました"), &error);
            }
            return;
        }
        // In a list the next file plays. After the last one, one pass stops the polling (and ends
        // the program if the pages are over too), and repeat goes back to the first.
        const int selected = ListMp3->itemIndex();
        if (selected < static_cast<int>(mp3s_.size()) - 1) {
            cmnPlay(selected + 1);
        } else if (state.flgOnce) {
            TimerMp3.setEnabled(false);
            if (state.mp3Over()) endProgram();
            return;
        } else {
            cmnPlay(0);
        }
        if (state.flgMp3Side) edtName->setText(qs(NamePart(selectedMp3())));
        return;
    }
    // In modes 4 and 5 the bar's length and time hint are updated.
    if (playerMode == 4 || playerMode == 5) timeDisplay();
}

// --- window menu, keys, closing ----------------------------------------------------------------------

void TApForm1::cmnMenuOnOff() {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnMenuOnOff()");
    // Once the menu bar is on, its item is taken out of the window menu.
    SystemMenu->deleteItem(platform::syscmd::kMenuBar);
    menuToggle_->setShown(true);
    flgMenu = true;
}

bool TApForm1::WMSysCommand(int command) {
    // Only the viewer answers window-menu commands.
    if (mode != Mode::Viewer) return false;
    launcherparts::PartCommands commands;
    commands.readme = [this] {
        // The ReadMe editor window is made on first use and kept.
        if (!readme_) {
            // The editor window's own start-up fills the globals for itself; Vantrope keeps its own.
            const lib::GlobalsGuard keep;
            readme_ = std::make_unique<editor::TEd09Form1>();
        }
        return readme_.get();
    };
    commands.opener = editor::ReadmeOpener::TestFileSetMode4;
    // Saving the ini is one of the commands the shared handler can run.
    commands.saveIni = [this] { cmnIniSave(*this); };
    return launcherparts::PartSysCommand(command, commands);
}

void TApForm1::keyPressEvent(QKeyEvent* event) {
    // Esc in the main window leaves full screen too; other keys go to the base class.
    if (event->key() == Qt::Key_Escape && FormDsp && FormDsp->flgFull) {
        apFullScreen(false);
        return;
    }
    platform::Form::keyPressEvent(event);
}

void TApForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    if (mp3Bar_) {
        // The MP3 bar keeps its one-bar height whatever the user drags.
        if (height() != barHeight) resize(width(), barHeight);
        // The progress bar reaches to the window's right edge.
        const int left = TimeProgress2->x();
        TimeProgress2->resize(std::max(Panel1->width() - left - 10, 20), 18);
    } else if (edtName->x() > 0) {
        // Skipped while edtName->x() is 0, i.e. before listLayout has placed it.
        edtName->resize(std::max(Panel1->width() - edtName->x() - 5, kNameWidth), boxHeight);
    }
}

void TApForm1::closeEvent(QCloseEvent* event) {
    TimerPag.setEnabled(false);
    TimerMp3.setEnabled(false);
    // ended_ makes the trace end run only once, even if close is asked for again.
    if (!ended_) {
        ended_ = true;
        { lib::TraceScope scope(ap00Cmn.objParts, "FormClose()"); }
        // The empty scope just above writes the FormClose entry first; then the trace is ended.
        if (ap00Cmn.objParts) ap00Cmn.objParts->End();
    }
    // The program ends with this window: the others go with it.
    if (FormDsp) FormDsp->hide();
    if (readme_) readme_->hide();
    platform::Form::closeEvent(event);
}

}  // namespace sorvane::vantrope
