/*
 * Builds and drives the display window: a black panel holding a picture panel and a web panel,
 * only one of them visible at a time. The main window's page timer calls showPage, which picks the
 * panel from the entry's kind and hands off to showPicture, showGif or the web view. Pictures are
 * placed by the fit rule in placePicture, both when shown and on every resize. Full screen goes
 * through a FullScreen helper and an Esc catcher, and the main window's caption and buttons follow
 * it through main_. Clicks, the window-menu item and closing all call back into main_.
 */
#include "programs/launcher-parts/vantrope/van_dsp.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/colors.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture.h"
#include "platform/media/picture_view.h"
#include "platform/web/web_view.h"
#include "programs/launcher-parts/common/part_widgets.h"
#include "programs/launcher-parts/vantrope/van_cmn.h"
#include "programs/launcher-parts/vantrope/van_main.h"
#include "programs/launcher-parts/vantrope/van_rules.h"

namespace sorvane::vantrope {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

platform::Panel* blackPanel(QWidget* parent, const char* name) {
    // Black panels keep the area around a fitted picture, and behind a hidden page, black.
    return launcherparts::MakePanel(parent, name, platform::clBlack);
}

}  // namespace

TApFormDsp::TApFormDsp(TApForm1& main) : platform::Form(nullptr), main_(main) {
    setName("ApFormDsp");
    setWindowTitle(QStringLiteral("zuDsp"));
    // The design size; aspect is first taken from PanelDsp in FormCreate.
    resize(660, 425);
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelDsp = blackPanel(this, "PanelDsp");
    layout->addWidget(PanelDsp, platform::Align::Client);

    PanelImg = blackPanel(PanelDsp, "PanelImg");
    PanelDsp->addAligned(PanelImg, platform::Align::Client);
    Image1 = launcherparts::Named(new platform::PictureView(PanelImg), "Image1");
    // A picture smaller than PanelImg is drawn in its middle.
    Image1->SetCenter(true);
    PanelImg->addAligned(Image1, platform::Align::Client);
    connect(Image1, &platform::PictureView::clicked, this, &TApFormDsp::Image1Click);
    connect(Image1, &platform::PictureView::doubleClicked, this, &TApFormDsp::Image1DblClick);

    PanelUrl = blackPanel(PanelDsp, "PanelUrl");
    PanelDsp->addAligned(PanelUrl, platform::Align::Client);
    // Hidden at first; showPage makes one of the two panels visible for each page.
    PanelUrl->hide();
    WebBrowser1 = launcherparts::Named(new platform::WebView(PanelUrl), "WebBrowser1");
    // The pages come from lists and folders: a local page runs no script and reads nothing.
    WebBrowser1->restrictLocalContent();
    PanelUrl->addAligned(WebBrowser1, platform::Align::Client);
    // The handler runs during the view's decision: a direct connection.
    connect(WebBrowser1, &platform::WebView::beforeNavigate, this, &TApFormDsp::WebBrowser1BeforeNavigate2,
            Qt::DirectConnection);
    // The remaining web signals only feed the trace.
    connect(WebBrowser1, &platform::WebView::documentComplete, this,
            [](const std::string&, bool) { track("WebBrowser1DownloadComplete():P10:"); });
    connect(WebBrowser1, &platform::WebView::navigateComplete, this,
            [](const std::string& url) { track("WebBrowser1NavigateComplete2():URL[" + url + "]"); });
    connect(WebBrowser1, &platform::WebView::statusTextChange, this,
            [](const std::string& text) { track("WebBrowser1StatusTextChange():Text[" + text + "]"); });

    SystemMenu = new platform::WindowMenu(this);
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
    fullScreen_ = new platform::FullScreen(this);
    // Esc leaves full screen only when it is on, so an Esc in a normal window does nothing here.
    escape_ = new launcherparts::FullScreenEscape(*this, [this] {
        if (flgFull) apFullScreen(false);
    });
}

TApFormDsp::~TApFormDsp() = default;

void TApFormDsp::FormCreate(bool pageList, const platform::StartPlace& place) {
    lib::TraceScope scope(ap00Cmn.objParts, "Dsp:FormCreate()");
    setWindowTitle(qs(ansi("画像(Vantrope)")));
    platform::setBorderButtons(this, false, false);
    // Falls back to 1.0 while PanelDsp has no width yet, so there is no division by zero; e.g. a
    // 660 by 425 panel gives 0.644.
    aspect = PanelDsp->width() > 0 ? static_cast<double>(PanelDsp->height()) / PanelDsp->width() : 1.0;
    namespace cmd = platform::syscmd;
    // The item is added only once, so a second FormCreate does not duplicate it.
    if (!SystemMenu->hasItem(cmd::kControlShow)) {
        SystemMenu->addItem(cmd::kControlShow, platform::systemCommandText(cmd::kControlShow));
        SystemMenu->addSeparator();
        SystemMenu->rebuild();
    }
    // Without a page list the window stays built but hidden.
    if (!pageList) return;
    platform::placeAtStart(this, place);
    show();
}

bool TApFormDsp::WMSysCommand(int command) {
    // Any other command returns false and is not handled here.
    if (command != platform::syscmd::kControlShow) return false;
    // "制御表示": the main window with the controls comes forward.
    main_.showNormal();
    // Raised and activated as well, so the main window comes in front of a full-screen display
    // window.
    main_.raise();
    main_.activateWindow();
    return true;
}

void TApFormDsp::GotoPage(const std::string& target) {
    track("GotoPage():Navigate:ReqUrl[" + target + "]");
    WebBrowser1->navigate(target);
}

void TApFormDsp::goBack() {
    WebBrowser1->goBack();
}

void TApFormDsp::showPage(const std::string& entry, int fitIndex, bool startupFirst) {
    // The panels switch before full screen and loading, so the right panel is visible when the
    // page arrives.
    const int kind = PageKindOf(entry);
    const bool web = kind == kKindUrl || kind == kKindHtml;
    PanelUrl->setVisible(web);
    PanelImg->setVisible(!web);
    // Only the first page of a show loaded at start-up turns full screen on; later pages keep what
    // the user chose.
    if (startupFirst) apFullScreen(true);
    // Recorded for every kind, text included, so BtnProgClick and resizeEvent see the kind of the
    // page on show.
    pageKind = kind;
    switch (kind) {
        case kKindUrl:
        case kKindHtml:
            GotoPage(entry);
            break;
        case kKindText:
            // Text pages have no display here (the readers never give one).
            main_.setFullScreenButtonShown(false);
            if (flgFull) apFullScreen(false);
            break;
        case kKindGif:
            showGif(entry);
            break;
        // Every other kind, the picture kind 3 among them, is loaded as a still picture.
        default:
            showPicture(entry, fitIndex, startupFirst);
            break;
    }
}

void TApFormDsp::pageUnreadable(const std::string& entry, const std::string& reason) {
    // The area stays empty for the page's interval and the show goes on; the trace says it once.
    if (unreadable_.insert(entry).second) track("TimerPagTimer():P90:unreadable[" + entry + "] " + reason);
}

void TApFormDsp::showPicture(const std::string& entry, int fitIndex, bool startupFirst) {
    // Shown again in case a text page hid it.
    main_.setFullScreenButtonShown(true);
    const PictureDrawing drawing = DrawingFor(fitIndex, startupFirst);
    Image1->SetStretch(drawing.stretch);
    Image1->SetProportional(drawing.proportional);
    platform::Picture picture;
    try {
        // A PictureError is caught first and stays silent; any other RuntimeError is traced once.
        // In both cases the empty picture replaces the page before.
        picture = platform::loadPictureOrThrow(entry);
    } catch (const platform::PictureError&) {
        // an invalid picture leaves the area empty for this page
    } catch (const platform::RuntimeError& error) {
        pageUnreadable(entry, platform::libraryText(error));
    }
    Image1->setPicture(std::move(picture));
    this->fitIndex = fitIndex;
    // Taking PanelImg out of the client alignment lets placePicture give it any rectangle;
    // otherwise the layout would stretch it back over PanelDsp.
    PanelDsp->alignLayout()->setAlign(PanelImg, platform::Align::None);
    placePicture();
}

// Gathers the picture size, the area, the full-screen flag, the screen size and MultiMon, and lets
// PictureFrame compute PanelImg's rectangle; Image1 fills PanelImg by its alignment.
void TApFormDsp::placePicture() {
    FitInput in;
    in.picture = Image1->picture().size();
    in.area = PanelDsp->size();
    in.fullScreen = flgFull;
    in.screen = platform::screens().geometry().size();
    in.multiMon = main_.settings.MultiMon;
    PanelImg->setGeometry(PictureFrame(fitIndex, in));
}

void TApFormDsp::showGif(const std::string& entry) {
    platform::PictureOptions options;
    // The loader gets the window's background colour as the picture's background.
    options.background = palette().color(QPalette::Window);
    platform::Picture picture;
    try {
        picture = platform::loadPictureOrThrow(entry, options);
    } catch (const platform::PictureError&) {
    } catch (const platform::RuntimeError& error) {
        pageUnreadable(entry, platform::libraryText(error));
    }
    // The animation plays in the picture's own place: the panel keeps its size and place.
    Image1->setPicture(std::move(picture));
}

void TApFormDsp::apFullScreen(bool on) {
    lib::TraceScope scope(ap00Cmn.objParts, "apFullScreen()");
    if (on) {
        flgFull = true;
        // Esc is caught only while full screen is on.
        escape_->setEnabled(true);
        main_.showFullScreenCaption(true);
        const QSize screen = platform::screens().geometry().size();
        // FullScreenGeometry takes the rectangle from the screen size, MultiMon and DispMon, so
        // the window may cover one monitor or span several.
        fullScreen_->enterFrameless(
            FullScreenGeometry(screen, main_.settings.MultiMon, main_.settings.DispMon));
    } else {
        flgFull = false;
        escape_->setEnabled(false);
        main_.showFullScreenCaption(false);
        fullScreen_->leave();
    }
}

void TApFormDsp::Image1Click() {
    lib::TraceScope scope(ap00Cmn.objParts, "Image1Click()");
    // The click is only passed on: imageClicked pauses or resumes the pages, and
    // imageDoubleClicked toggles full screen.
    main_.imageClicked();
}

void TApFormDsp::Image1DblClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "Image1DblClick()");
    main_.imageDoubleClicked();
}

void TApFormDsp::WebBrowser1BeforeNavigate2(const std::string& url, bool* cancel) {
    lib::TraceScope scope(ap00Cmn.objParts, "WebBrowser1BeforeNavigate2()");
    // Every navigation goes ahead; the handler only traces it. A null flag is allowed.
    if (cancel) *cancel = false;
    track("P10:URL[" + url + "]");
}

void TApFormDsp::resizeEvent(QResizeEvent* event) {
    platform::Form::resizeEvent(event);
    // aspect is refreshed on each resize while the panel has a width.
    if (PanelDsp->width() > 0) aspect = static_cast<double>(PanelDsp->height()) / PanelDsp->width();
    // A picture keeps its fit when the window changes (full screen on or off, the user's sizing).
    if (pageKind == kKindPicture && !PanelImg->isHidden()) placePicture();
}

void TApFormDsp::closeEvent(QCloseEvent* event) {
    // The base handler runs first, so only an accepted close reaches the main window.
    platform::Form::closeEvent(event);
    // Closing the display window ends the program.
    if (event->isAccepted()) main_.close();
}

}  // namespace sorvane::vantrope
