/*
 * The main window. It builds its controls and then reads the ini file and the switches while it is
 * constructed (FormCreate). A timer started at the end of FormCreate opens the start address
 * kTimerMs later. Archive links are cancelled in the view's before-navigate handler and fetched by
 * zipFetch_. archiveFetched saves and unpacks the archive, and finishArchive starts the viewer on
 * its first text, emitting archiveDone whether it worked or not. A tree-text page seen on a title
 * change is fetched by zustFetch_ into a work folder and handed to Quirel. Every failure goes
 * through reportFailure.
 */
#include "programs/bellmoor/moor_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <cerrno>
#include <cstring>
#include <utility>

#include "controls/button/pl_button.h"
#include "editor/ed09_readme.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/form_place.h"
#include "lib/cmn/mak_dir.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"
#include "platform/gui/actions.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/net/download.h"
#include "platform/net/http_fetch.h"
#include "platform/net/unzip.h"
#include "platform/process/program_lookup.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"
#include "platform/web/web_view.h"
#include "programs/bellmoor/folders.h"
#include "programs/bellmoor/moor_messages.h"

namespace sorvane::bellmoor {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

// Timer1 cancels itself at its first tick, so this is only the delay between FormCreate and
// opening the start address.
constexpr int kTimerMs = 200;
// The window's place and size where its keys are not set.
constexpr int kDefaultPlace = 10;
// Used both as the ini default for the size and as the placement's default size.
constexpr QSize kDefaultSize(600, 400);

void track(const std::string& text) {
    // Tracing is skipped while there is no objParts.
    if (ap00Cmn.objParts) ap00Cmn.objParts->Track(text);
}

}  // namespace

std::string textProgText() {
    return ansi("青空文庫のZIPファイルをビュアーで読めるようにします") + "\r\n" + ansi("　");
}

TApForm1::TApForm1(QWidget* parent) : platform::Form(parent) {
    setName("ApForm1");
    // The controls must exist before FormCreate, which sets their font, visibility and geometry.
    buildControls();
    FormCreate();
    // The globals are taken only after start-up has filled them; setReadmeWindow restores them
    // after hosting the readme window.
    identity_ = lib::KeptGlobals(ap00Cmn);
}

void TApForm1::setReadmeWindow(editor::TEd09Form1* window) {
    readme_ = editor::HostReadme(window);
    // HostReadme may change the shared globals, so they are put back as they were at construction.
    identity_.Restore();
}

void TApForm1::setReadmeMaker(std::function<editor::TEd09Form1*()> make) {
    readme_.setMaker(std::move(make));
}

editor::TEd09Form1* TApForm1::readmeWindow() {
    return readme_.get();
}

TApForm1::~TApForm1() = default;

void TApForm1::buildControls() {
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ActionMainMenuBar1 = new QMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    layout->setMenuBar(ActionMainMenuBar1);

    Panel1 = new platform::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1, platform::Align::Top);
    Label1 = new QLabel(qs(ansi("メディア")), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtUrl = new QLineEdit(Panel1);
    edtUrl->setObjectName(QStringLiteral("edtUrl"));
    btnPre = lib::makeButton(Panel1, "btnPre", ansi("戻る"));
    btnIniStop = lib::makeButton(Panel1, "btnIniStop", ansi("INI保存"));
    btnEnd = lib::makeButton(Panel1, "btnEnd", ansi("終了"));
    connect(edtUrl, &QLineEdit::returnPressed, this, &TApForm1::edtUrlKeyPress);
    connect(btnPre, &controls::TplButton::clicked, this, &TApForm1::btnPreClick);
    connect(btnIniStop, &controls::TplButton::clicked, this, &TApForm1::btnIniStopClick);
    connect(btnEnd, &controls::TplButton::clicked, this, &TApForm1::btnEndClick);

    StatusBar = new platform::StatusLine(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSimple(true);
    StatusBar->hide();
    layout->addWidget(StatusBar, platform::Align::Bottom);

    WebBrowser1 = new platform::WebView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    layout->addWidget(WebBrowser1, platform::Align::Client);
    connect(WebBrowser1, &platform::WebView::beforeNavigate, this,
            [this](const std::string& url, bool* cancel) { WebBrowser1BeforeNavigate2(url, *cancel); });
    connect(WebBrowser1, &platform::WebView::titleChange, this, &TApForm1::WebBrowser1TitleChange);
    connect(WebBrowser1, &platform::WebView::navigateComplete, this,
            [] { track("WebBrowser1NavigateComplete2()"); });
    connect(WebBrowser1, &platform::WebView::documentComplete, this,
            [] { track("WebBrowser1DownloadComplete():P10:"); });
    connect(WebBrowser1, &platform::WebView::downloadRefused, this,
            [](const std::string& url) { track("Web..2():P30:download refused:" + url); });
    // A folder, a FIFO or a device named as a page ("-Url", the address box, a link) is refused
    // before the engine opens it, and told.
    WebBrowser1->refuseLocalNonFiles();
    connect(WebBrowser1, &platform::WebView::localPageRefused, this,
            [this](const std::string& url, const std::string& message) {
                track("Web..2():P31:refused:" + url);
                // reportFailure also brings back the tool bar hidden by an archive start.
                reportFailure(message);
            });

    // Archives and tree texts have fetchers of their own, so one of each can run at once, each
    // ending in its own handler.
    zipFetch_ = new platform::HttpFetch(this);
    connect(zipFetch_, &platform::HttpFetch::finished, this, &TApForm1::archiveFetched);
    connect(zipFetch_, &platform::HttpFetch::progress, this, &TApForm1::archiveProgress);
    zustFetch_ = new platform::HttpFetch(this);
    connect(zustFetch_, &platform::HttpFetch::finished, this, &TApForm1::treeTextFetched);

    // The action menu bar: the standard edit actions, the rest idle but the menu switch.
    auto* editActions = new platform::StandardEditActions(this);
    QMenu* edit = ActionMainMenuBar1->addMenu(qs(ansi("編集(&E)")));
    edit->addActions({editActions->undo, editActions->cut, editActions->copy, editActions->paste,
                      editActions->del, editActions->selectAll});
    editActions->watch(edit);
    ActionMainMenuBar1->addMenu(qs(ansi("検索(&S)")))
        ->addActions({platform::makeDisabledAction(this, qs(ansi("検索(&F)..."))),
                      platform::makeDisabledAction(this, qs(ansi("次を検索(&N)")))});
    platform::ActionSpec menuSpec;
    menuSpec.caption = qs(ansi("メニュー(&X)"));
    menuSpec.shortcut = QKeySequence(Qt::CTRL | Qt::Key_M);
    ActionMainMenuBar1->addMenu(qs(ansi("表示(&V)")))->addAction(platform::makeAction(this, menuSpec, [this] {
        acMenuExecute();
    }));
    menuToggle_ = new platform::MenuBarToggle(this, ActionMainMenuBar1);
    menuToggle_->registerShortcuts();
    // The menu bar starts hidden; cmnMenuOnOff shows and hides it.
    menuToggle_->setShown(false);

    SystemMenu = new platform::WindowMenu(this);
    // The handler answers whether it took the command; WMSysCommand answers false for any it does
    // not know.
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
}

// --- common routines ---------------------------------------------------------------------------

void TApForm1::cmnSetInitial() {
    lib::SetProgramFolders(ap00Cmn);
    // The frame's sizes are measured before placement; the "Right" position uses frameWidth to
    // keep the frame on the screen.
    frameWidth = frameGeometry().width() - width();
    frameHeight = frameGeometry().height() - height();
    lib::SetAboutOwner(*this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    using namespace platform::syscmd;
    SystemMenu->addItem(kSaveIni, platform::systemCommandText(kSaveIni));
    SystemMenu->addSeparator();
    SystemMenu->addItem(kReadMe, platform::systemCommandText(kReadMe));
    SystemMenu->addItem(kAbout, platform::systemCommandText(kAbout));
    SystemMenu->addSeparator();
    // Maximize is taken out of the system menu, matching the window flags, which give no maximize
    // button.
    SystemMenu->setRemoved({platform::StandardCommand::Maximize});
    SystemMenu->rebuild();
}

void TApForm1::cmnIniFirst() {
    ap00Cmn.edFormState = 1;
    lib::StartupProfile profile;
    profile.ownSpelling = kOwnName;
    profile.namedIniMustEndInIni = true;
    profile.missingDefaultIni = lib::MissingDefaultIni::StopNotFound;

    // A "-Ini" name is looked for in the program folder before it is taken as given.
    std::vector<std::string> args = platform::programArguments();
    const std::string named = lib::SwitchValue(profile.iniSwitch, args);
    if (!named.empty()) {
        const std::string beside = ap00Cmn.dirProgD + named;
        // Only when a file of that name exists in the program folder and ends in ".INI" is the
        // argument replaced. For example, the switch naming "x.ini" becomes the switch followed by
        // dirProgD + "x.ini". Only the first argument equal to the whole switch is changed.
        if (platform::fileExists(beside) && platform::UpperCase(platform::ExtractFileExt(beside)) == ".INI") {
            const std::string whole = lib::FindSwitch(profile.iniSwitch, args);
            for (std::string& arg : args) {
                if (arg == whole) {
                    arg = profile.iniSwitch + beside;
                    break;
                }
            }
        }
    }
    const lib::StartupOutcome outcome =
        lib::IniFirst(ap00Cmn, profile, args, platform::programName(), platform::screens().primaryHeight());
    // A stop that IniFirst asks for is carried out with its message.
    if (outcome.stop) platform::orderlyStop(this, outcome.stopMessage);
    // The mode, title and text are set only when the program runs under its own name.
    if (ap00Cmn.nameProg == kOwnName) {
        ap00Cmn.edMode = 4;
        ap00Cmn.titleProg = kOwnName;
        ap00Cmn.textProg = textProgText();
    }
    lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
    // cmnIniGet reads the section named by nameProg in pathIni, so it must follow IniFirst, which
    // sets both.
    cmnIniGet();
}

void TApForm1::cmnIniGet() {
    const platform::IniFile ini(ap00Cmn.pathIni);
    const std::string& section = ap00Cmn.nameProg;
    DirZip = ini.readString(section, "DirZip", "");
    UrlZip = ini.readString(section, "UrlZip", "");
    BkView = ini.readString(section, "BkView", "");
    formTop = ini.readInteger(section, "FormTop", kDefaultPlace);
    formLeft = ini.readInteger(section, "FormLeft", kDefaultPlace);
    formHeight = ini.readInteger(section, "FormHeight", kDefaultSize.height());
    formWidth = ini.readInteger(section, "FormWidth", kDefaultSize.width());
    const std::string dirTmp = ini.readString(section, "DirTmp", "");
    // DirTmp is kept, resolved, only when it names an existing folder; otherwise it is empty.
    // treeTextFolder then passes the empty value to temporaryFolder.
    DirTmp = !dirTmp.empty() && platform::directoryExists(platform::resolveDataPath(dirTmp))
                 ? platform::resolveDataPath(dirTmp)
                 : std::string();
}

void TApForm1::cmnIniSave() {
    platform::IniFile ini(ap00Cmn.pathIni);
    // Only the window's place is written; the folder, address and viewer keys are read but never
    // saved here.
    lib::WriteFormPlace(ini, ap00Cmn.nameProg, *this);
}

void TApForm1::cmnMenuOnOff() {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnMenuOnOff()");
    flgMenu = !flgMenu;
    menuToggle_->setShown(flgMenu);
    // The system menu's entry follows the menu bar's new state.
    SystemMenu->setMenuBarItem(flgMenu, platform::syscmd::kSaveIni);
    SystemMenu->rebuild();
}

void TApForm1::cmnDispHelp() {
    lib::DispHelp(ap00Cmn.nameProg);
}

void TApForm1::cmnDispVersion() {
    lib::ShowAboutBox(lib::kSuiteVersion, lib::SeriesLine(lib::SeriesWording::Member));
}

// --- start-up ----------------------------------------------------------------------------------

void TApForm1::FormCreate() {
    cmnSetInitial();
    cmnIniFirst();
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    const platform::IniFile ini(ap00Cmn.pathIni);

    // A -DirZip switch given with an empty value still overrides the ini key, and the empty value
    // then selects the default folder.
    const std::string zipSetting = !lib::FindSwitch("-DirZip").empty() ? lib::SwitchValue("-DirZip") : DirZip;
    const FolderChoice zip = zipFolder(zipSetting);
    // Without a usable download folder the program is stopped with the message.
    if (zip.path.empty()) platform::orderlyStop(this, folderFailureMessage("DirZip", zip));
    DirZip = zip.path;
    if (!lib::FindSwitch("-UrlZip").empty()) UrlZip = lib::SwitchValue("-UrlZip");
    if (!lib::FindSwitch("-BkView").empty()) BkView = lib::SwitchValue("-BkView");

    // The fallback is an ini file named after the program in the program folder, opened as an
    // ordinary page.
    start = startAddress(platform::programArguments(), ini.readString(ap00Cmn.nameProg, "Url", ""),
                         ap00Cmn.dirProgD + ap00Cmn.nameProg + ".ini");
    const std::string caption = ap00Cmn.titleProg + "-" + platform::ExtractFileName(start.address);
    setWindowTitle(platform::toQString(caption));
    if (platform::Application* app = platform::Application::instance()) app->setTitle(caption);
    edtUrl->setText(platform::toQString(start.address));

    sizes = toolSizes(ap00Cmn.scType);
    track("FormCreate():P10:scType=" + platform::IntToStr(ap00Cmn.scType) +
          ",scHeight=" + platform::IntToStr(sizes.charHeight));
    QFont font = this->font();
    font.setPixelSize(sizes.charHeight);
    setFont(font);
    // A start on an archive hides the tool bar; reportFailure shows it again.
    const bool buttons = start.mode == StartMode::Ordinary;
    for (controls::TplButton* button : {btnPre, btnIniStop, btnEnd})
        button->setVisible(buttons);

    // A switch that is no number is named in a message and the ini value is used. The one window
    // rule gives the place and the size of the client area, at least as wide as the buttons need.
    setMinimumWidth(sizes.minimumWidth());
    platform::StartPlace place;
    place.width = lib::SwitchInteger("-Width", formWidth);
    place.height = lib::SwitchInteger("-Height", formHeight);
    place.defaultSize = kDefaultSize;
    place.clientSize = true;
    const std::string pos = lib::SwitchValue("-Pos");
    if (pos == "Left") {
        place.left = 0;
    } else if (pos == "Right") {
        // The requested width, or the default, but not below the minimum. With the screen's right
        // edge at 1919, a width of 600 and frameWidth 10, left = 1919 + 1 - 600 - 10 = 1310.
        const int width =
            std::max(place.width > 0 ? place.width : kDefaultSize.width(), sizes.minimumWidth());
        place.left = platform::screens().availableGeometry().right() + 1 - width - frameWidth;
    } else {
        place.left = platform::placeOr(formLeft, kDefaultPlace);
    }
    // "Left" and "Right" put the window at the top; otherwise -Top, else the ini value, else
    // kDefaultPlace.
    place.top = pos == "Left" || pos == "Right"
                    ? 0
                    : platform::placeOr(lib::SwitchInteger("-Top", formTop), kDefaultPlace);
    platform::placeAtStart(this, place);
    placeControls(width(), height());
    Timer1.start(kTimerMs, [this] { Timer1Timer(); });
}

// Only the width matters; the height argument is not used.
void TApForm1::placeControls(int width, int) {
    const int w = sizes.buttonWidth;
    const int h = sizes.buttonHeight;
    Panel1->setFixedHeight(sizes.panelHeight());
    // The address box stands at the button width less 5, or right of the label when the label's
    // text needs more room in this font.
    const int labelWidth = std::max(w - 12, Label1->fontMetrics().horizontalAdvance(Label1->text()) + 1);
    Label1->setGeometry(5, 5, labelWidth, h);
    btnPre->setGeometry(sizes.buttonLeft(width, 1), 5, w, h);
    btnIniStop->setGeometry(sizes.buttonLeft(width, 2), 5, w, h);
    btnEnd->setGeometry(sizes.buttonLeft(width, 3), 5, w, h);
    const int left = std::max(w - 5, Label1->x() + labelWidth + 2);
    // The address box ends 5 pixels before btnPre, and its width never goes below zero.
    edtUrl->setGeometry(left, 5, std::max(0, sizes.buttonLeft(width, 1) - 5 - left), h);
}

// --- handlers ----------------------------------------------------------------------------------

void TApForm1::Timer1Timer() {
    // Cancelled first, so the start address is opened only once.
    Timer1.cancel();
    if (start.mode == StartMode::Ordinary) {
        if (!start.address.empty()) WebBrowser1->navigate(start.address);
        return;
    }
    // Started on an archive: it goes to the viewer whatever the address filter says.
    if (viewerProgram().empty()) {
        reportFailure(viewerMissingMessage(BkView));
    } else if (start.mode == StartMode::LocalArchive) {
        openLocalArchive();
    } else if (const std::optional<ArchivePlace> place = archivePlace(start.address, DirZip)) {
        fetchArchive(start.address, *place);
    } else {
        reportFailure(fetchFailedMessage(start.address, ansi("URL からファイル名が分かりません")));
    }
}

void TApForm1::edtUrlKeyPress() {
    WebBrowser1->navigate(platform::fromQString(edtUrl->text()));
}

void TApForm1::btnPreClick() {
    WebBrowser1->goBack();
}

void TApForm1::btnIniStopClick() {
    cmnIniSave();
}

void TApForm1::btnEndClick() {
    close();
}

void TApForm1::acMenuExecute() {
    cmnMenuOnOff();
}

bool TApForm1::WMSysCommand(int command) {
    using namespace platform::syscmd;
    switch (command) {
        case kAbout:
            cmnDispVersion();
            return true;
        case kReadMe:
            if (editor::TEd09Form1* readme = readmeWindow())
                editor::ap00Readme(*readme, editor::ReadmeOpener::TestFileKeepMode);
            return true;
        case kHelp:
            cmnDispHelp();
            return true;
        case kSaveIni:
            cmnIniSave();
            return true;
        case kMenuBar:
            cmnMenuOnOff();
            return true;
        default:
            return false;
    }
}

bool TApForm1::fetching() const {
    return zipFetch_->running() || zustFetch_->running();
}

std::string TApForm1::viewerProgram() const {
    // Aliases are expanded first. An existing file, after resolveDataPath, is answered as its
    // resolved path. Otherwise the name is kept only when findProgram finds it. An empty answer
    // switches archive interception off.
    const std::string viewer = lib::ExpandAliases(BkView);
    if (viewer.empty()) return {};
    if (const std::string path = platform::resolveDataPath(viewer); platform::fileExists(path)) return path;
    return platform::findProgram(viewer).empty() ? std::string() : viewer;
}

// The archive is fetched off the window thread: the navigation is cancelled at once and the
// download, unpacking and hand-over follow when the fetch ends (archiveFetched).
void TApForm1::WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel) {
    lib::TraceScope scope(ap00Cmn.objParts, "WebBrowser1BeforeNavigate2()");
    // The navigation goes on unless every test passes: a viewer, an http address, a match with
    // UrlZip and a usable archive place.
    cancel = false;
    if (viewerProgram().empty()) return;
    track("Web..2():P10:URL=" + url);
    if (!platform::isHttpUrl(url)) return;
    track("Web..2():P13:urlZip=" + UrlZip);
    if (!interceptsArchive(url, UrlZip)) return;
    const std::optional<ArchivePlace> place = archivePlace(url, DirZip);
    if (!place) return;
    track("Web..2():P23:dirZip=" + DirZip + ",fPath=" + place->archivePath);
    // Set before fetchArchive, so the link stays cancelled even when the fetch is refused as busy.
    cancel = true;
    fetchArchive(url, *place);
}

void TApForm1::fetchArchive(const std::string& url, const ArchivePlace& place) {
    if (zipFetch_->running()) {
        track("Web..2():P24:busy:" + zipUrl_);
        // Told once the view has its answer: no box inside the view's own decision.
        QMetaObject::invokeMethod(
            this, [message = busyMessage(zipUrl_)] { platform::information(message); }, Qt::QueuedConnection);
        return;
    }
    // zipUrl_ and zipPlace_ describe the fetch in flight; archiveProgress and archiveFetched read
    // them.
    zipUrl_ = url;
    zipPlace_ = place;
    StatusBar->setSimpleText(platform::toQString(progressText(place.name, 0, 0)));
    StatusBar->show();
    zipFetch_->start(url);
}

void TApForm1::archiveProgress(qint64 received, qint64 total) {
    StatusBar->setSimpleText(platform::toQString(progressText(
        zipPlace_.name, static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total))));
}

void TApForm1::archiveFetched() {
    lib::TraceScope scope(ap00Cmn.objParts, "archiveFetched()");
    // The status line is hidden whether the fetch worked or not.
    StatusBar->hide();
    std::string body;
    try {
        // takeBody throws HttpError for a failed fetch; it becomes a failure outcome with an empty
        // unzip result.
        body = zipFetch_->takeBody();
    } catch (const platform::HttpError& e) {
        track("Web..2():P26:" + platform::libraryText(e));
        ArchiveOutcome outcome;
        outcome.failure = fetchFailedMessage(zipUrl_, platform::httpErrorText(e));
        finishArchive(zipPlace_, outcome);
        return;
    }
    track("Web..2():P27:" + ansi("ダウンロード"));
    finishArchive(zipPlace_, saveAndUnpack(zipUrl_, body, zipPlace_));
}

void TApForm1::openLocalArchive() {
    lib::TraceScope scope(ap00Cmn.objParts, "openLocalArchive()");
    const std::optional<ArchivePlace> place = localArchivePlace(start.address, DirZip);
    ArchiveOutcome outcome;
    if (!place) {
        outcome.failure = noTextMessage(start.address);
        // With no place the outcome carries only the archive path, so archiveDone is emitted with
        // an empty folder.
        finishArchive(ArchivePlace{{}, start.address, {}}, outcome);
        return;
    }
    finishArchive(*place, unpackArchive(*place));
}

void TApForm1::finishArchive(const ArchivePlace& place, const ArchiveOutcome& outcome) {
    track("Web..2():P29:" + ansi("ZIPを展開") + ":" +
          platform::IntToStr(static_cast<long long>(outcome.unzip.written.size())));
    if (!outcome.failure.empty()) {
        if (!outcome.unzip.message.empty())
            track("Web..2():P29:" + platform::libraryText(outcome.unzip.message));
        reportFailure(outcome.failure);
        // archiveDone is emitted on every path, with an empty text when nothing was handed over.
        emit archiveDone(place.extractDir, {});
        return;
    }
    const std::string viewer = viewerProgram();
    const platform::StartResult started =
        viewer.empty() ? platform::StartResult::failure(platform::errorReason(ENOENT), ENOENT, "no viewer")
                       : platform::startDetached(viewer, {outcome.text});
    track("Web..2():P14:" + ansi("プログラムを起動") +
          (started ? "" : ":" + platform::libraryText(started.detail)));
    if (!started) {
        // The message names the BkView setting with its aliases expanded, not the resolved path.
        reportFailure(viewerFailedMessage(lib::ExpandAliases(BkView), outcome.text, started.error));
        emit archiveDone(place.extractDir, {});
        return;
    }
    emit archiveDone(place.extractDir, outcome.text);
}

void TApForm1::reportFailure(const std::string& message) {
    // Started on an archive the tool bar is hidden: it comes back, so the user can go on.
    for (controls::TplButton* button : {btnPre, btnIniStop, btnEnd})
        button->setVisible(true);
    platform::error(message);
}

void TApForm1::WebBrowser1TitleChange(const std::string& title) {
    setWindowTitle(platform::toQString(title));
    const std::string location = WebBrowser1->location();
    // The address box follows the view's location on every title change.
    edtUrl->setText(platform::toQString(location));
    if (!isTreeTextLocation(location)) return;
    // The toggle flips on each title change at a tree-text location, and a fetch starts only when
    // it turns true: on the first, third, fifth change and so on.
    zustToggle_ = !zustToggle_;
    if (!zustToggle_) return;
    const std::optional<std::string> name = platform::downloadNameFromUrl(location);
    // A skipped fetch has still flipped the toggle.
    if (!name || zustFetch_->running()) return;
    const std::string folder = treeTextFolder();
    if (folder.empty()) return;
    zustName_ = *name;
    zustFolder_ = folder;
    zustFetch_->start(location);
}

std::string TApForm1::treeTextFolder() {
    // A DirTmp that is set but missing is made; when that fails there is no folder and nothing is
    // fetched.
    if (!DirTmp.empty() && !platform::directoryExists(DirTmp) && !lib::makDir(DirTmp)) return {};
    return platform::privateWorkFolder(platform::temporaryFolder(DirTmp));
}

void TApForm1::treeTextFetched() {
    // The view's location now names the failure, which can differ from the fetched address if the
    // page has changed since.
    const std::string url = WebBrowser1->location();
    std::string body;
    try {
        body = zustFetch_->takeBody();
    } catch (const platform::HttpError& e) {
        reportFailure(treeTextFailedMessage(url, platform::httpErrorText(e)));
        return;
    }
    // A name of its own for each download: a document fetched earlier is never replaced.
    std::string path;
    for (int attempt = 0; path.empty(); ++attempt) {
        // The names tried are "name", then "1_name", "2_name" and so on. Only EEXIST leads to a
        // retry, and after "999_name" the download fails.
        const std::string name = attempt == 0 ? zustName_ : platform::IntToStr(attempt) + "_" + zustName_;
        try {
            path = platform::createExclusiveFile(zustFolder_, name, body);
        } catch (const platform::IoError& e) {
            if (e.errnoValue() != EEXIST || attempt >= 999) {
                track("treeTextFetched():P90:" + platform::libraryText(e));
                reportFailure(treeTextFailedMessage(url, e.message()));
                return;
            }
        }
    }
    // The tree text goes to Quirel in the program folder.
    const platform::StartResult started = platform::startDetached(ap00Cmn.dirProgD + "Quirel", {path});
    if (!started) {
        track("treeTextFetched():P10:" + platform::libraryText(started.detail));
        reportFailure(viewerFailedMessage(ap00Cmn.dirProgD + "Quirel", path, started.error));
    }
    // treeTextDone is emitted with the saved path even when Quirel could not be started.
    emit treeTextDone(path);
}

}  // namespace sorvane::bellmoor
