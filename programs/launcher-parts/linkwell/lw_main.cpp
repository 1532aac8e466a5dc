/*
 * Builds and drives Linkwell's main window. buildControls lays out the menu frame, the tool bar,
 * the list panel and the web view, and wires their signals. FormCreate then reads the switches and
 * picks a start target off the window thread. It starts either a timed run through list or folder
 * entries, or a single page that closes after its interval. Timer1Timer asks slides what each tick
 * means and shows entries[idxPage]; buttons, list clicks, full screen and window-menu commands
 * change the same slides flags, flgList and flgFull, and apResize redraws the panels from them.
 */
#include "programs/launcher-parts/linkwell/lw_main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <algorithm>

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
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/actions.h"
#include "platform/gui/geometry.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"
#include "platform/web/web_view.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/common/part_names.h"
#include "programs/launcher-parts/common/part_widgets.h"

namespace sorvane::linkwell {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

constexpr platform::TColor kButtonGradientEnd = 13032893;
const lib::ButtonLook kButtonLook{.style = controls::TplButtonStyle::bsRoundRect,
                                  .gradEndColor = kButtonGradientEnd};
// Starting width of the list panel in pixels. FormCreate sets it again, and the splitter may
// change it later.
constexpr int kListWidth = 215;
constexpr int kButtonWidth = 70;
constexpr int kAddressWidth = 160;      // the address box, at least
constexpr int kToolBarFontPixels = 13;  // the bar's controls have fixed sizes: so has its font

std::string textOf(const QLineEdit* edit) {
    return platform::fromQString(edit->text());
}

// Slot k of the tool bar.
int slot(int k) {
    // Each slot is one button width plus a 5-pixel gap, starting 5 pixels in: slot(0) = 5, slot(1)
    // = 80, slot(3) = 230.
    return (kButtonWidth + 5) * k + 5;
}

}  // namespace

// readme may be null. The controls are built before FormCreate because start-up fills and places
// them.
TApForm1::TApForm1(editor::TEd09Form1* readme, QWidget* parent) : platform::Form(parent), readme_(readme) {
    setName("ApForm1");
    setWindowTitle(qs(titleProgText()));
    resize(600, 400);
    // Default font for the whole window. The tool bar gets its own pixel size below, and setFonts
    // later replaces the point size.
    setFont(platform::pixelFont(qs(ansi("ＭＳ Ｐゴシック")), 11));
    buildControls();
    FormCreate();
}

TApForm1::~TApForm1() {
    // Timer1's callback captures this, so the timer is switched off before the members go.
    Timer1.setEnabled(false);
}

void TApForm1::buildControls() {
    // The shared part frame supplies the menu bar, its toggle action and the panels; the callback
    // toggles the menu bar.
    const launcherparts::PartFrame frame =
        launcherparts::BuildPartFrame(*this, "U", [this] { cmnMenuOnOff(*this); });
    ActionMainMenuBar1 = frame.bar;
    acMenu = frame.acMenu;
    menuToggle_ = frame.toggle;
    UPanel1 = frame.panel1;
    UPanel2 = frame.panel2;
    UPanel3 = frame.panel3;
    UPanel20 = frame.panel20;
    UPanel20->setFont(platform::pixelFont(font().family(), kToolBarFontPixels));
    StatusBar1 = launcherparts::Named(new platform::StatusLine(this), "StatusBar1");
    // Section 0 shows the download-complete text and section 1 the page's status text, as set by
    // the web view handlers.
    StatusBar1->setSections({250, 50});
    frame.layout->addWidget(StatusBar1, platform::Align::Bottom);

    // All five buttons sit on UPanel20. Their positions depend on the mode and are set in
    // layoutToolBar.
    UbtnStart = lib::makeButton(UPanel20, "UbtnStart", ansi("再開"), kButtonLook);
    UbtnFull = lib::makeButton(UPanel20, "UbtnFull", ansi("全画面"), kButtonLook);
    UbtnEnd = lib::makeButton(UPanel20, "UbtnEnd", ansi("終了"), kButtonLook);
    UbtnList = lib::makeButton(UPanel20, "UbtnList", ansi("LIST表示"), kButtonLook);
    UbtnProg = lib::makeButton(UPanel20, "UbtnProg", ansi("Prog起動"), kButtonLook);
    connect(UbtnStart, &controls::TplButton::clicked, this, &TApForm1::UbtnStartClick);
    connect(UbtnFull, &controls::TplButton::clicked, this, &TApForm1::UbtnFullClick);
    connect(UbtnEnd, &controls::TplButton::clicked, this, &TApForm1::UbtnEndClick);
    connect(UbtnList, &controls::TplButton::clicked, this, &TApForm1::UbtnListClick);
    connect(UbtnProg, &controls::TplButton::clicked, this, &TApForm1::UbtnProgClick);

    UcmbType = launcherparts::Named(new QComboBox(UPanel20), "UcmbType");
    UlblElapse = launcherparts::Named(new QLabel(qs(ansi("間隔")), UPanel20), "UlblElapse");
    // The interval text is read again each time an interval is set, so an edit takes effect at the
    // next interval.
    UedtElapse = launcherparts::Named(new QLineEdit(QStringLiteral("20"), UPanel20), "UedtElapse");
    UlblName = launcherparts::Named(new QLabel(QStringLiteral("URL"), UPanel20), "UlblName");
    UedtAdr = launcherparts::Named(new QLineEdit(UPanel20), "UedtAdr");
    connect(UedtAdr, &QLineEdit::returnPressed, this, &TApForm1::UedtAdrKeyPress);

    // Inside UPanel3, the list sits on the right, the splitter to its left, and UPanel4 with the
    // web view fills the remaining space.
    UPanel5 = launcherparts::MakePanel(UPanel3, "UPanel5");
    UPanel5->resize(kListWidth, UPanel5->height());
    UPanel3->addAligned(UPanel5, platform::Align::Right);
    // The bar between the panels: dragged, it makes the list wider or narrower.
    USplitter1 = launcherparts::Named(new launcherparts::PanelSplitter(UPanel3, UPanel5), "USplitter1");
    UPanel3->addAligned(USplitter1, platform::Align::Right);
    UPanel4 = launcherparts::MakePanel(UPanel3, "UPanel4", platform::clBlack);
    UPanel3->addAligned(UPanel4, platform::Align::Client);
    UPanel6 = launcherparts::MakePanel(UPanel4, "UPanel6");
    UPanel4->addAligned(UPanel6, platform::Align::Client);
    WebBrowser1 = launcherparts::Named(new platform::WebView(UPanel6), "WebBrowser1");
    // The pages come from lists: a local page reads no other local file.
    WebBrowser1->restrictLocalContent();
    UPanel6->addAligned(WebBrowser1, platform::Align::Client);
    // The handler runs during the view's decision: a direct connection.
    connect(WebBrowser1, &platform::WebView::beforeNavigate, this, &TApForm1::WebBrowser1BeforeNavigate2,
            Qt::DirectConnection);
    // The navigated address replaces the address box text, so links followed inside a page show up
    // there.
    connect(WebBrowser1, &platform::WebView::navigateComplete, this, &TApForm1::WebBrowser1NavigateComplete2);
    connect(WebBrowser1, &platform::WebView::documentComplete, this,
            [this](const std::string&, bool) { WebBrowser1DownloadComplete(); });
    connect(WebBrowser1, &platform::WebView::statusTextChange, this, &TApForm1::WebBrowser1StatusTextChange);

    lnkList = launcherparts::Named(new platform::ListBox(UPanel5), "lnkList");
    UPanel5->addAligned(lnkList, platform::Align::Client);
    // The click passes a row number; lnkListClick checks it against entries.
    connect(lnkList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lnkListClick(lnkList->row(item)); });

    // The timer stays off until FormCreate picks an interval for the mode.
    Timer1.setEnabled(false);
    Timer1.setOnTimer([this] { Timer1Timer(); });

    SystemMenu = new platform::WindowMenu(this);
    // Window-menu commands go to WMSysCommand, whose bool tells whether the command was taken.
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });

    fullScreen_ = new platform::FullScreen(this);
    // Escape leaves full screen only while flgFull is set; apFullScreen enables this hook only in
    // full screen.
    escape_ = new launcherparts::FullScreenEscape(*this, [this] {
        if (flgFull) apFullScreen(false);
    });
}

void TApForm1::message(const std::string& text) {
    // Debug level 1 also pops each message up; every level writes it to the trace.
    if (debugLevel == 1) platform::showMessage(text);
    track(text);
}

// --- start-up ------------------------------------------------------------------------------------

void TApForm1::FormCreate() {
    // A debug level that is no number is named once and taken as 0.
    debugLevel = lib::SwitchInteger("-X", 0);
    // modFunc stays kModNone until a target is chosen, so resizeEvent skips apResize during
    // start-up.
    modFunc = kModNone;
    ap00Cmn.scType = 0;
    cmnSetInitial(*this);
    // flgClose starts set: a one-pass run loaded at start closes the window at its end unless the
    // user first uses the list button or the window menu.
    slides.flgClose = true;
    cmnIniFirst(*this);

    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    UPanel5->resize(kListWidth, UPanel5->height());
    slides.flgEnd = false;
    slides.flgStop = false;
    slides.flgRun = false;
    flgFull = false;
    Timer1.setEnabled(false);
    slides.idxResume = 0;

    // The two pass names fill the type box. Index 0 means one pass, and it is read again at every
    // tick.
    for (int i = 0; i < 2; ++i)
        UcmbType->addItem(qs(launcherparts::PassName(i)));
    UcmbType->setCurrentIndex(0);
    const std::string disp = lib::SwitchValue("-Disp");
    // "-Disp" only counts when it equals one of the two names; any other value leaves
    // settings.DispType as it was.
    if (disp == launcherparts::PassName(0) || disp == launcherparts::PassName(1)) settings.DispType = disp;
    UcmbType->setCurrentIndex(settings.DispType == launcherparts::PassName(1) ? 1 : 0);

    // An empty stored interval becomes 20 before "-Time" may replace it; an empty result from
    // SwitchSeconds keeps the setting.
    if (settings.Time.empty()) settings.Time = "20";
    const std::string time = launcherparts::SwitchSeconds("-Time", settings.Time);
    if (!time.empty()) settings.Time = time;
    UedtElapse->setText(qs(settings.Time));

    const std::vector<std::string>& args = platform::programArguments();
    // args[0] is the program itself. With no further arguments, the geometry switches are skipped
    // and decideStart picks the param folder.
    const int argumentCount = static_cast<int>(args.size()) - 1;
    StartInput in;
    in.anyArgument = argumentCount >= 1;
    in.dirProg = ap00Cmn.dirProg;
    if (in.anyArgument) {
        // A value that is no number is named once and the setting kept.
        const auto geometry = [](const char* name, int& value) { value = lib::SwitchInteger(name, value); };
        geometry("-Left", settings.formLeft);
        geometry("-Top", settings.FormTop);
        geometry("-Height", settings.formHeight);
        geometry("-Width", settings.formWidth);
        in.dirSwitch = lib::SwitchValue("-Dir");
        in.lurl = lib::SwitchValue("-LUrl");
        in.indexFolder = lib::SwitchValue("-Index");
        // args[1] exists here because argumentCount is at least 1.
        in.argument1 = args[1];
    }
    message("P13: ParamCount=" + std::to_string(argumentCount));

    // The paths given are looked at off the window thread, "-Index" on its own: a folder on a
    // mount that stops answering holds the start at most the asking thread's bound, and the
    // start goes on without it.
    const std::string index = in.indexFolder;
    // Cleared so that decideStart does not search the same folder again when this search finds
    // nothing or gets no answer.
    in.indexFolder.clear();
    // value_or turns an empty or unanswered search into an empty page, which falls through to
    // decideStart.
    const std::string page = index.empty() ? std::string()
                                           : launcherparts::AskAtStart<std::string>(
                                                 [index] { return findIndexPage(index); }, {index})
                                                 .value_or(std::string());
    if (!page.empty()) {
        target = StartTarget{kModSingle, page, {}};
    } else {
        // in is captured by copy, so the asking thread holds its own strings. No answer gives a
        // default StartTarget with kModNone.
        target = launcherparts::AskAtStart<StartTarget>([in] { return decideStart(in); },
                                                        {in.lurl, in.argument1, in.dirSwitch})
                     .value_or(StartTarget{});
    }
    modFunc = target.modFunc;
    message("P21: modFunc=" + std::to_string(modFunc));
    // No target: cmnFormClose ends the start-up here, before any list or page is touched.
    if (modFunc == kModNone) cmnFormClose(this);

    if (modFunc == kModFolder || modFunc == kModList) {
        // In list and folder modes the list panel starts hidden; the list button shows it.
        ListDspSet(false);
        if (modFunc == kModList) track("P22: modFunc=" + std::to_string(modFunc) + ",path=" + target.url);
        // told is true when the reader already reported a refused or cut read, so no second
        // message is shown.
        const bool told = readEntries();
        if (entries.empty()) {
            // Nothing to show ends the program as before, no longer without a word (unless the
            // reading told why already).
            if (!told) {
                platform::showMessage(platform::failureMessage(
                    modFunc == kModFolder ? platform::Failure::ShowFolder : platform::Failure::ShowList,
                    platform::ExpandFileName(modFunc == kModFolder ? target.folder : target.url),
                    platform::noPagesReason()));
            }
            cmnFormClose(this);
        }
        // onePass and the entry count are set before the first tick; loaded() makes idxLast =
        // count - 1, so 5 entries give idxLast 4.
        slides.onePass = UcmbType->currentIndex() == 0;
        slides.loaded(static_cast<int>(entries.size()));
        UbtnStart->CaptionA()->SetCaption(ansi("停止"));
        // A 20 ms first tick shows the first entry almost at once; Timer1Timer then sets the real
        // interval.
        Timer1.setInterval(20);
        Timer1.setEnabled(true);
    } else {
        UedtAdr->setText(qs(target.url));
        ShowPage(target.url);
        // An interval of exactly "0" or "0.0" keeps the page up for good: flgStop makes the
        // timer's close a no-op, and the timer is never started.
        if (singlePageStays(textOf(UedtElapse))) {
            slides.flgStop = true;
        } else {
            Timer1.setInterval(singlePageMs(textOf(UedtElapse)));
            Timer1.setEnabled(true);
        }
    }
    message("P22: modFunc=" + std::to_string(modFunc));

    setFonts();
    // A default-built settings object gives the fallback rectangle for keys that were never
    // stored.
    const LinkwellSettings absent;  // the place and size of keys that are not set
    // Laid out before placing so the bar's minimum width is known, and again after, when the
    // placed width sizes the address box.
    layoutToolBar();
    // As large as the bar needs (its minimum), on the screen.
    platform::placeAtStart(
        this,
        platform::keptPlace(settings.formLeft, settings.FormTop, settings.formWidth, settings.formHeight,
                            QRect(absent.formLeft, absent.FormTop, absent.formWidth, absent.formHeight)));
    layoutToolBar();
    apResize();
    if (auto* app = platform::Application::instance()) app->setTitle(ap00Cmn.nameProg);
    update();
}

bool TApForm1::readEntries() {
    lnkList->clear();
    const bool folder = modFunc == kModFolder;
    // Folder mode reads target.folder one level deep; list mode reads target.url, following the
    // folders it names down to kListLimit.
    launcherparts::ReadResult read = launcherparts::ReadStartTarget(launcherparts::LinkwellRules(), folder,
                                                                    folder ? target.folder : target.url,
                                                                    folder ? kFolderLimit : kListLimit);
    entries = std::move(read.pages);
    for (const std::string& entry : entries)
        lnkList->addItem(qs(entry));
    // The return depends on the notice, not the page count: no entries and no notice let
    // FormCreate give its own message.
    return !read.notice.empty();
}

void TApForm1::setFonts() {
    const int fontHeight = lib::CharHeightOf(ap00Cmn.scType);
    const int base = platform::pointSizeForPixels(fontHeight, platform::screens().logicalPpiY());
    QFont windowFont = font();
    // The window font is one point below the screen-derived base, never below 1; a base of 9 gives
    // 8.
    windowFont.setPointSize(std::max(base - 1, 1));
    setFont(windowFont);
    // A stored character size below 6 is taken as unset and replaced by the base.
    if (settings.CharSize < 6) settings.CharSize = base;
    QFont pageFont = UPanel3->font();
    pageFont.setPointSize(settings.CharSize);
    UPanel3->setFont(pageFont);
    track("P21:charSize[" + std::to_string(settings.CharSize) + "]");
    track("P21:scHeight[" + std::to_string(fontHeight) + "]");
}

void TApForm1::layoutToolBar() {
    // Screen type 6 gets 20-pixel-high buttons; every other type gets 18.
    const int bh = ap00Cmn.scType == 6 ? 20 : 18;
    const int w = kButtonWidth;
    const bool single = modFunc == kModSingle;
    const auto button = [&](controls::TplButton* b, int k) {
        b->setGeometry(slot(k), 4, w, bh);
        b->show();
    };
    button(UbtnStart, 0);
    button(UbtnFull, 1);
    // Single-page mode has no type box. The interval moves into slot 2, the program button comes
    // before the list button, and the list button goes back in the page history.
    if (single) {
        UbtnStart->CaptionA()->SetCaption(ansi("停止"));
        UcmbType->hide();
        launcherparts::PlaceBarLabel(*UlblElapse, slot(2));
        // The interval box starts at (70 + 5) * 3 - 35 = 190 and is 30 wide, so it ends at 220,
        // before slot 3 at 230.
        UedtElapse->setGeometry((w + 5) * 3 - 35, 4, 30, 18);
        button(UbtnEnd, 3);
        button(UbtnProg, 4);
        button(UbtnList, 5);
        UbtnList->CaptionA()->SetCaption(ansi("戻る"));
        launcherparts::PlaceBarLabel(*UlblName, (w + 5) * 6 + 7);
        // The address box starts at 75 * 6 + 35 = 485 in single mode and at 560 otherwise; its
        // label sits 28 pixels to the left.
        UedtAdr->move((w + 5) * 6 + 35, 4);
    } else {
        UcmbType->setGeometry(slot(2), 4, 70, bh);
        UcmbType->show();
        launcherparts::PlaceBarLabel(*UlblElapse, slot(3));
        UedtElapse->setGeometry((w + 5) * 4 - 35, 4, 30, 18);
        button(UbtnEnd, 4);
        button(UbtnList, 5);
        button(UbtnProg, 6);
        launcherparts::PlaceBarLabel(*UlblName, (w + 5) * 7 + 7);
        UedtAdr->move((w + 5) * 7 + 35, 4);
    }
    // The window is never narrower than its bar.
    setMinimumWidth(UedtAdr->x() + kAddressWidth + 15);
    // The address box takes the rest of the width minus a 15-pixel margin, but never less than
    // 160.
    UedtAdr->resize(std::max(width() - UedtAdr->x() - 15, kAddressWidth), 18);
    // The bar panel leaves 8 pixels around the buttons: 28 or 26 pixels high.
    UPanel2->setFixedHeight(bh + 8);
}

// --- pages and the slide show ----------------------------------------------------------------------

void TApForm1::ShowPage(const std::string& url) {
    // The title names the address before navigation starts; the address box is set by the caller
    // or by the navigate-complete handler.
    setWindowTitle(qs(ap00Cmn.titleProg + " - " + url));
    update();
    WebBrowser1->navigate(url);
}

void TApForm1::Timer1Timer() {
    lib::TraceScope scope(ap00Cmn.objParts, "Timer1Timer()");
    // Single page: one tick ends the interval, and the window closes unless the start button or a
    // "0" interval has set flgStop.
    if (modFunc == kModSingle) {
        Timer1.setEnabled(false);
        if (!slides.flgStop) close();
        return;
    }
    // The type box is read at every tick, so switching between one pass and looping applies at
    // once.
    slides.onePass = UcmbType->currentIndex() == 0;
    switch (slides.tick()) {
        case TickAction::Halt:
            Timer1.setEnabled(false);
            return;
        case TickAction::Close:
            Timer1.setEnabled(false);
            close();
            return;
        case TickAction::PassEnd:
            apStop(true);
            return;
        case TickAction::ShowPage:
            break;
    }
    // idxPage is checked against entries, so a count mismatch shows nothing instead of reading
    // past the vector.
    const int index = slides.idxPage;
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    lnkList->setItemIndex(index);
    const std::string url = entries[static_cast<std::size_t>(index)];
    ShowPage(url);
    UedtAdr->setText(qs(url));
    // Each shown page resets the interval from the text box; the 20 ms and 100 ms start intervals
    // last only until here.
    Timer1.setInterval(pageIntervalMs(textOf(UedtElapse)));
    // StopLast means a run started from a list click has shown its last entry in one pass. slides
    // has already paused, and apStop(true) also sets the start caption.
    if (slides.advance() == AdvanceAction::StopLast) {
        Timer1.setEnabled(false);
        apStop(true);
    }
}

void TApForm1::apStop(bool pause) {
    // Pausing leaves the timer on: the next tick sees flgStop, returns Halt, and switches it off.
    // Resuming shows the next page after 100 ms.
    if (pause) {
        slides.pause();
        UbtnStart->CaptionA()->SetCaption(ansi("開始"));
    } else {
        slides.restart();
        Timer1.setInterval(100);
        Timer1.setEnabled(true);
        UbtnStart->CaptionA()->SetCaption(ansi("停止"));
    }
}

void TApForm1::UbtnStartClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "BtnStartClick()");
    // In single mode the button only cancels the pending close; in the list modes it toggles
    // between pause and run according to flgStop.
    if (modFunc == kModSingle)
        slides.flgStop = true;
    else
        apStop(!slides.flgStop);
}

void TApForm1::UbtnEndClick() {
    {
        lib::TraceScope scope(ap00Cmn.objParts, "BtnEndClick()");
        // flgEnd makes any tick that still arrives return Close; full screen is left before the
        // window closes.
        slides.flgEnd = true;
        if (flgFull) apFullScreen(false);
    }
    close();
}

void TApForm1::UbtnListClick() {
    // In single mode this button goes back in the page history.
    if (modFunc == kModSingle) {
        WebBrowser1->goBack();
        return;
    }
    ListDspSet(!flgList);
    // Using the list counts as the user being present, so a one-pass run then pauses at its end
    // (PassEnd) instead of closing.
    slides.flgClose = false;
}

void TApForm1::UbtnProgClick() {
    // Nothing happens without a configured program; in the list modes the selected row must be a
    // valid entry.
    if (settings.MyProgram.empty()) return;
    std::string page;
    if (modFunc == kModSingle) {
        page = textOf(UedtAdr);
    } else {
        const int index = lnkList->itemIndex();
        if (index < 0 || index >= static_cast<int>(entries.size())) return;
        page = entries[static_cast<std::size_t>(index)];
    }
    launcherparts::StartProgramOnPage(settings.MyProgram, page);
}

void TApForm1::lnkListClick(int index) {
    if (modFunc == kModSingle || index < 0 || index >= static_cast<int>(entries.size())) return;
    // startAt clears flgRun, so this run stops after the last entry in one pass instead of
    // closing; the clicked entry shows 100 ms later.
    slides.startAt(index);
    Timer1.setInterval(100);
    Timer1.setEnabled(true);
    UbtnStart->CaptionA()->SetCaption(ansi("停止"));
}

void TApForm1::UedtAdrKeyPress() {
    const std::string address = textOf(UedtAdr);
    // An empty address is ignored. A typed address leaves the timer running, so the next list
    // entry may replace it later.
    if (!address.empty()) ShowPage(address);
}

// --- the web view's events -------------------------------------------------------------------------

void TApForm1::WebBrowser1BeforeNavigate2(const std::string&, bool* cancel) {
    lib::TraceScope scope(ap00Cmn.objParts, "WebBrowser1BeforeNavigate2()");
    // Every navigation is allowed; cancel is written only when a pointer is given.
    if (cancel) *cancel = false;
}

void TApForm1::WebBrowser1NavigateComplete2(const std::string& url) {
    UedtAdr->setText(qs(url));
}

void TApForm1::WebBrowser1DownloadComplete() {
    track("WebBrowser1DownloadComplete():P10:");
    StatusBar1->setSectionText(0, qs(ansi("完了")));
}

void TApForm1::WebBrowser1StatusTextChange(const std::string& text) {
    StatusBar1->setSectionText(1, qs(text));
}

// --- full screen and layout ------------------------------------------------------------------------

void TApForm1::apFullScreen(bool on) {
    // Calling again with the current state does nothing, so savedList_ is never overwritten by the
    // hidden list state.
    if (on == flgFull) return;
    if (on) {
        flgFull = true;
        // The list is hidden in full screen, and its earlier visibility comes back on leaving.
        savedList_ = flgList;
        UbtnFull->CaptionA()->SetCaption(ansi("元画面"));
        flgList = false;
        fullScreen_->enterOneMonitor();
        escape_->setEnabled(true);
        apResize();
    } else {
        flgFull = false;
        UbtnFull->CaptionA()->SetCaption(ansi("全画面"));
        fullScreen_->leave();
        escape_->setEnabled(false);
        flgList = savedList_;
        apResize();
        UbtnStart->setEnabled(true);
        // "停止" while the show runs, "開始" while it rests.
        UbtnStart->CaptionA()->SetCaption(ansi(!slides.flgStop && Timer1.enabled() ? "停止" : "開始"));
    }
    QWidget::show();
}

void TApForm1::apResize() {
    // The list keeps the width the splitter gave it (215 at first).
    UPanel5->setVisible(flgList);
    USplitter1->setVisible(flgList);
    // Rerunning the panel's layout over UPanel3 lets the web view take the space a hidden list
    // leaves.
    if (auto* layout = UPanel3->alignLayout()) layout->setGeometry(UPanel3->rect());
    // The address box is resized only after layoutToolBar has placed it (x > 0).
    if (UedtAdr && UedtAdr->x() > 0)
        UedtAdr->resize(std::max(width() - UedtAdr->x() - 15, kAddressWidth), 18);
}

void TApForm1::ListDspSet(bool shown) {
    flgList = shown;
    UbtnList->CaptionA()->SetCaption(ansi(shown ? "LIST非表示" : "LIST表示"));
    apResize();
}

void TApForm1::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    // No apResize during start-up, while modFunc is still kModNone.
    if (modFunc != kModNone) apResize();
}

// --- window menu -----------------------------------------------------------------------------------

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
    // A window command means the user is here: a one-pass run no longer closes at its end.
    if (command != platform::syscmd::kRelayout) slides.flgClose = false;
    // The shared handler gets callbacks for the readme window (made on first use), saving
    // settings, the menu toggle and relayout.
    launcherparts::PartCommands commands;
    commands.readme = [this] { return readme_.get(); };
    commands.opener = editor::ReadmeOpener::TestFileKeepMode;
    commands.saveIni = [this] { cmnIniSave(*this); };
    commands.toggleMenu = [this] { cmnMenuOnOff(*this); };
    commands.relayout = [this] { MenuDisplay(); };
    return launcherparts::PartSysCommand(command, commands);
}

}  // namespace sorvane::linkwell
