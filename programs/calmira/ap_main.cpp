/*
 * Builds and drives the calendar window and its message dialog. The constructor sets up folders,
 * the system menu and the ini start-up, then FormCreateProc reads settings, fills the command box,
 * starts a file named on the command line, loads the picture, sizes the window and starts the
 * clock. ubtnArraySet builds `page` for a season (K) or a month (G), and applyPage and
 * applyGeometry push it into the buttons; sizes.cell drives every geometry step. Timer1Timer ticks
 * each second, runs due timers, and on a new date rebuilds the page and later reloads the timer
 * files. buttonFile maps buttons to diary files, which openDiary starts with ZustProg.
 */
#include "programs/calmira/ap_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "editor/ed09_layout.h"
#include "editor/ed09_main.h"
#include "editor/ed09_readme.h"
#include "lib/calendar/zu_lib_date.h"
#include "lib/cmn/about.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/dropped_file.h"
#include "lib/cmn/find_file.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/ap00_link.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/editctl/file_drops.h"
#include "platform/fs/environment.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture.h"
#include "platform/media/picture_view.h"
#include "platform/process/starter.h"
#include "platform/settings/ini_file.h"

namespace sorvane::calmira {

using lib::ap00Cmn;
using platform::ansi;
using platform::IntToStr;
using platform::qs;

namespace {

// The read limit for timer files in tblTimerYoubiSet: a larger file is reported as a fault and is
// not read.
constexpr std::int64_t kMaxTimerFileBytes = 1 << 20;

// objParts may be null; then nothing is traced.
void track(const std::string& text) {
    if (ap00Cmn.objParts != nullptr) ap00Cmn.objParts->Track(text);
}

// Pads one digit: 5 gives "05". Longer numbers pass unchanged: 12 gives "12" and 123 gives "123".
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + IntToStr(value);
}

struct AheadDate {
    int year = 0;
    int season = 0;
};

// The week-season date of `now` + 0.01 day (14.4 minutes ahead), as the clock traces it at a change
// of date.
AheadDate traceDateAhead(platform::DateTime now) {
    // 864'000 ms is 0.01 day. Near midnight this makes the trace show the coming date rather than
    // the ending one.
    const platform::DateTime ahead = platform::DateTime::fromDays(now.days(), now.msOfDay() + 864'000);
    int year2 = 0, season = 0, week = 0, flag = 0, weekday = 0;
    // year2 goes only to the trace, as two digits. The caller gets only the full year and the
    // season.
    const int year = lib::zuTDate2K(ahead, year2, season, week, flag, weekday);
    track("Timer1Timer():P11:kYY[" + TwoDigits(year2) + "],kK[" + IntToStr(season) + "],kS[" +
          IntToStr(week) + "],kY[" + IntToStr(weekday) + "]");
    return {year, season};
}

// The smallest day cell, from the designed size up, in which a cell's two lines (a three-digit
// code over a date such as "12/1") stand whole inside its frame in `font`, drawn bold as the first
// of a month and a clicked day are, `lineSpace` pixels apart.
int DayCellFor(int designed, QFont font, int lineSpace) {
    constexpr int kFrame = 2;  // the edge and a pixel of air on each side
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The widest digit sets the width, so any code or date fits whichever digits it holds.
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    // For example, with digits 9 px wide and a slash 5 px wide, widest is 3*9+5 = 32.
    const int widest = 3 * digit + metrics.horizontalAdvance(QLatin1Char('/'));  // "12/1" over "843"
    // Relative to the baseline, top is negative (ink above it) and bottom is positive (ink below
    // it).
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("0123456789/"));  // from the baseline
    controls::CaptionLinesInput lines;
    lines.heightA = metrics.height();
    lines.heightB = metrics.height();
    lines.lineSpace = lineSpace;
    lines.firstEmpty = false;
    lines.secondEmpty = false;
    // The search starts no narrower than the text needs. With widest 32 and designed 30, it starts
    // at 32+4+1 = 37.
    int cell = std::max(designed, widest + 2 * kFrame + 1);
    // The cap ends the search for a font that never fits; the result is then designed + 1000.
    for (; cell < designed + 1000; ++cell) {
        lines.height = cell;
        const controls::CaptionLinesTops tops = controls::TplButton::CaptionLines(lines);
        // The first line's ink must start at least kFrame below the top, and the second line's ink
        // must end above the bottom frame.
        if (tops.first + metrics.ascent() + ink.top() >= kFrame &&
            tops.second + metrics.ascent() + ink.bottom() < cell - kFrame)
            break;
    }
    return cell;
}

}  // namespace

// --- the message dialog ------------------------------------------------------------------------

TzuMsgDlg::TzuMsgDlg(QWidget* parent) : platform::Form(parent, Qt::Dialog) {
    setName("zuMsgDlg");
    setWindowTitle(qs(ansi("メッセージ")));
    QFont dialogFont = font();
    dialogFont.setPixelSize(17);
    setFont(dialogFont);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::toQColor(platform::clInfoBk));
    setPalette(pal);
    // This is the designed size only; showMessage places and sizes the dialog again each time
    // before it is shown.
    resize(549, 207);
    memText = new QPlainTextEdit(this);
    memText->setObjectName("memText");
    memText->setReadOnly(true);
    memText->setGeometry(8, 16, 529, 121);
    btnOK = lib::makeButton(this, "btnOK", ansi("OK"));
    btnOK->setGeometry(239, 156, 107, 36);
    connect(btnOK, &controls::TplButton::clicked, this, &QWidget::close);
}

void TzuMsgDlg::showMessage(const std::string& line) {
    platform::StartPlace place;  // centred, 10 pixels low
    place.centredLower = 10;
    place.defaultSize = QSize(800, 250);
    place.clientSize = true;
    platform::placeAtStart(this, place);
    // Memo and button follow the size that placeAtStart gave. With 800x250 the memo is 780x164 and
    // the button sits at (346, 199).
    memText->setGeometry(8, 16, width() - 20, height() - 86);
    btnOK->move((width() - 107) / 2, height() - 51);
    // Each message replaces the one before, so the dialog shows one text at a time.
    memText->clear();
    memText->appendPlainText(platform::toQString(line));
    show();
}

// --- the calendar window -----------------------------------------------------------------------

TzuMsgDlg& TApForm1::msgDlg() {
    // Built on first use with the window as its Qt parent, then reused for every later message.
    if (zuMsgDlg == nullptr) zuMsgDlg = new TzuMsgDlg(this);
    return *zuMsgDlg;
}

namespace {

// The timers' messages go to the message dialog, which is made only when one comes.
class DialogOnFirstMessage final : public MessageSink {
public:
    // Holds only a reference to the window; the sink lives for one tick inside Timer1Timer.
    explicit DialogOnFirstMessage(TApForm1& form) : form_(form) {}
    void showMessage(const std::string& line) override { form_.msgDlg().showMessage(line); }

private:
    TApForm1& form_;
};

}  // namespace

TApForm1::TApForm1(QWidget* parent) : platform::Form(parent) {
    setName("ApForm1");
    // The controls must exist before FormCreateProc reads, fills and places them.
    buildControls();
    // cmnSetInitial
    lib::SetProgramFolders(ap00Cmn);
    // Relative paths resolve against the program folder from here on.
    platform::setCurrentFolder(ap00Cmn.dirProg);
    lib::SetAboutOwner(*this);
    // No minimize or maximize buttons; Maximize is also removed from the system menu below.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    SystemMenu = new platform::WindowMenu(this);
    SystemMenu->setRemoved({platform::StandardCommand::Maximize});
    // WMSysCommand returns false for commands it does not handle, which leaves them to the menu.
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
    SystemMenu->rebuild();

    // cmnIniFirst
    ap00Cmn.edFormState = 1;
    lib::StartupProfile profile;
    profile.ownSpelling = "Calmira";
    profile.missingDefaultIni = lib::MissingDefaultIni::StayOnDefaults;
    lib::RunIniFirst(this, profile, ap00Cmn);
    // The title, description and edMode are set only when the program name upper-cases to CALMIRA;
    // otherwise defaultTitle keeps its prior value.
    if (platform::UpperCase(ap00Cmn.nameProg) == "CALMIRA") {
        ap00Cmn.edMode = 4;
        ap00Cmn.titleProg = "Calmira";
        ap00Cmn.textProg = ansi("七曜日ベースの生活を応援する多機能カレンダー") + "\r\n";
        defaultTitle = ap00Cmn.titleProg;
    }
    {
        lib::TraceScope scope(ap00Cmn.objParts, "cmnIniFirst()");
        track("P10:GetCurrentDir[" + platform::currentFolder() + "],dirProgD[" + ap00Cmn.dirProgD + "]");
        track("P21:pathIni[" + ap00Cmn.pathIni + "]");
    }
    // The scope lasts to the end of the constructor, so FormCreateProc's trace nests under
    // FormCreate().
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreate()");
    FormCreateProc();
    // Drops are accepted only once creation has finished.
    setAcceptDrops(true);
}

TApForm1::~TApForm1() = default;

void TApForm1::buildControls() {
    Panel2 = new platform::Panel(this);
    Panel20 = new platform::Panel(Panel2);
    pnlTime = new QLabel(Panel2);
    pnlTime->setObjectName("pnlTime");
    pnlTime->setAlignment(Qt::AlignCenter);
    Panel21 = new platform::Panel(Panel2);
    lblSize = new QLabel(qs(ansi("文字")), Panel20);
    lblSize->setObjectName("lblSize");
    boxSize = new NumberBox(Panel20, "edtSize", kSmallestCharSize, kLargestCharSize, ansi("文字の大きさ"));
    edtSize = boxSize->edit;
    btnYear = lib::makeButton(Panel20, "btnYear", ansi("年"));
    boxYear = new NumberBox(Panel20, "edtYear", 1, 3000, ansi("年"));
    edtYear = boxYear->edit;
    btnCtrlKi = lib::makeButton(Panel20, "btnCtrlKi", ansi("季"));
    boxKi = new NumberBox(Panel20, "edtKi", 1, 8, ansi("季"));
    edtKi = boxKi->edit;
    btnTool = lib::makeButton(Panel20, "btnTool", ansi("ツ"));
    btnNow = lib::makeButton(Panel20, "btnNow", ansi("今"));
    btnExit = lib::makeButton(Panel20, "btnExit", ansi("終了"));
    btnExit->hide();  // kept hidden, as the window has always had it
    connect(btnExit, &controls::TplButton::clicked, this, [this] { cmnExit(); });
    GcboxCmd = new QComboBox(Panel21);
    GcboxCmd->setObjectName("GcboxCmd");
    btnCmd = lib::makeButton(Panel21, "btnCmd", ansi("実行"));
    PanelUbtn = new platform::Panel(this);
    PanelUbtn->setObjectName("PanelUbtn");
    Panel13 = new platform::Panel(this);
    Memo1 = new QPlainTextEdit(Panel13);
    Memo1->setObjectName("Memo1");
    Image1 = new platform::PictureView(Panel13);
    Image1->setObjectName("Image1");
    Image1->SetStretch(true);

    // ubtnArrayMake
    for (int k = 1; k <= kButtons; ++k) {
        auto* b = new controls::TplButton(PanelUbtn, "btn" + IntToStr(k));
        b->SetGradation(true);
        b->SetGradBeginColor(0xFFFFFF);
        b->CaptionB()->SetCaption("");
        // Buttons 10..17, which buttonFile maps to the all-days file and the seven week files, are
        // round rectangles; all others are flat.
        b->SetButtonStyle(k >= 10 && k <= 17 ? controls::TplButtonStyle::bsRoundRect
                                             : controls::TplButtonStyle::bsFlat);
        // k is captured by value, so each button reports its own number.
        connect(b, &controls::TplButton::clicked, this, [this, k] { ubtnClick(k); });
        ubtn[static_cast<std::size_t>(k)] = b;
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(qs(ansi("コマンド表示/非表示")), this,
                          [this] { commandDsp(!Panel21->isVisible()); });
    PopupMenu1->addAction(qs(ansi("ヘルプ表示")), this, [this] { cmnDispHelp(); });
    PopupMenu1->addAction(qs(ansi("ReadMe表示(&R)")), this, [this] { ap00Readme(); });
    PopupMenu1->addAction(qs(ansi("バージョン表示(&V)")), this, [this] { cmnDispVersion(); });

    connect(btnTool, &controls::TplButton::clicked, this,
            [this] { PopupMenu1->popup(btnTool->mapToGlobal(QPoint(-200, btnTool->height() + 2))); });
    connect(btnYear, &controls::TplButton::clicked, this, [this] { btnYearClick(); });
    connect(btnCtrlKi, &controls::TplButton::clicked, this, [this] { btnCtrlKiClick(); });
    connect(btnNow, &controls::TplButton::clicked, this, [this] { btnNowClick(); });
    connect(btnCmd, &controls::TplButton::clicked, this, [this] { btnCmdClick(); });
    // Picking an item in the list runs it at once, as the run button does.
    connect(GcboxCmd, qOverload<int>(&QComboBox::activated), this, [this](int) { btnCmdClick(); });
    // The boxes act on every change; Enter in a box rebuilds the page as it stands.
    boxYear->onValue = [this](int) {
        lib::TraceScope scope(ap00Cmn.objParts, "edtYearChange()");
        rebuildFromBoxes();
    };
    boxKi->onValue = [this](int) {
        lib::TraceScope scope(ap00Cmn.objParts, "edtKiChange()");
        rebuildFromBoxes();
    };
    // 0 gives the last season or month, the value after it the first.
    boxKi->adjustTyped = [this](int typed) {
        const int last = boxKi->maximum();
        // With the season range 1..8: 0 gives 8, 9 gives 1, and any other value stays.
        return typed == 0 ? last : typed == last + 1 ? 1 : typed;
    };
    // The arrows step through UpDnKiClick, which can also change the year.
    boxKi->onStep = [this](int direction) { UpDnKiClick(direction); };
    boxSize->onValue = [this](int size) { setCalendarFontSize(size); };
    for (QLineEdit* edit : {edtYear, edtKi})
        connect(edit, &QLineEdit::returnPressed, this, [this] { rebuildFromBoxes(); });
}

void TApForm1::rebuildFromBoxes() {
    // If either box has no valid number, for example while typing, the page stays as it is.
    const std::optional<int> year = boxYear->value();
    const std::optional<int> unit = boxKi->value();
    if (year && unit) ubtnArraySet(*year, *unit);
}

void TApForm1::FormCreateProc() {
    lib::TraceScope scope(ap00Cmn.objParts, "apMain:FormCreateProc()");
    {
        platform::IniFile ini(ap00Cmn.pathIni, platform::IniFile::Fallback::None);
        // The ini has no fallback file; each line ReadSettings traces goes to the trace.
        settings = ReadSettings(ini, ap00Cmn.nameProg, [](const std::string& line) { track(line); });
    }
    // Traced as 0 at P15 and then set to kButtons at P16.
    ubtnMax = 0;
    track("P21:pathIni[" + ap00Cmn.pathIni + "]");
    ResetCommandTable(commands, settings);
    // CommandAvailable leaves out entries whose tool window is not built into this program.
    FillCommandBox(commands, &CommandAvailable);
    GcboxCmd->clear();
    for (const std::string& name : commands.boxItems()) {
        GcboxCmd->addItem(platform::toQString(name));
    }
    // With an empty list the index stays -1, and idAt turns that into 0.
    GcboxCmd->setCurrentIndex(0);
    // The drop-down shows every item without scrolling, and at least one row.
    GcboxCmd->setMaxVisibleItems(std::max(1, GcboxCmd->count()));
    // State 2 marks the command box as ready.
    ap00Cmn.edFormState = 2;

    lib::TellUnreadableProgramTable(ap00Cmn);
    lib::LoadProgramTable(ap00Cmn.pathProgram);

    // The first argument: a file or folder is started with its program and Calmira ends unseen.
    // It is one name, as a dropped file is: blanks and all, never a command line.
    const std::vector<std::string>& args = platform::programArguments();
    // args[0] is the program itself; only the first argument after it is used.
    if (args.size() > 1) {
        const std::string& path = args[1];
        track(ansi("Command Tail指定:sPath[") + path + "]");
        if (platform::fileExists(path) || platform::directoryExists(path)) {
            if (const std::optional<lib::DroppedFileStart> start =
                    lib::DroppedFileCommand(path, false, lib::ap00Link, ap00Cmn)) {
                track(ansi("Command Tail指定:sStr[") + start->traced + "]");
                const platform::StartResult result = lib::StartDroppedFile(*start, ap00Cmn);
                if (ap00Cmn.objParts != nullptr) ap00Cmn.objParts->End();
                // The message is empty when the start succeeded, and names the path when it
                // failed.
                platform::orderlyStop(
                    this, result.ok ? std::string() : "[" + path + ansi("]を起動できませんでした。"));
            }
        }
    }

    // Made absolute only when it names an existing file; a bare program name stays as written.
    if (platform::fileExists(settings.zustProg)) {
        settings.zustProg = platform::ExpandFileName(settings.zustProg);
    }
    // ImageJpg is relative to dirProgD. An empty key stops the program with an ini key message.
    picturePath = settings.imageJpg.empty() ? std::string() : ap00Cmn.dirProgD + settings.imageJpg;
    const std::string pictureFile = lib::ExistingFile(picturePath);
    if (settings.imageJpg.empty()) {
        platform::orderlyStop(this, lib::IniKeyProblem(ap00Cmn.pathIni, ap00Cmn.nameProg, "ImageJpg"));
    } else if (pictureFile.empty()) {
        // The message names the path; why there is no picture file there follows it.
        const std::string looked = platform::resolveDataPath(lib::ExpandAliases(picturePath, ap00Cmn));
        platform::orderlyStop(this, ansi("画像ファイル[") + picturePath + ansi("]が不正です") + "\r\n" +
                                        platform::notAFileReason(looked));
    }
    try {
        Image1->setPicture(platform::loadPictureOrThrow(pictureFile));
    } catch (...) {
        // A file that is no picture: told with its path and why; the window opens without it.
        if (platform::Application* app = platform::Application::instance())
            app->handleException(std::current_exception());
    }

    // An empty Title setting falls back to defaultTitle.
    const std::string title = settings.title.empty() ? defaultTitle : settings.title;
    setWindowTitle(platform::toQString(title));
    if (platform::Application* app = platform::Application::instance()) app->setTitle(title);
    switchX = lib::SwitchValue("-X");

    // Fills the boxes from today's week-season date before any page is built.
    TimeSet();
    scHeight = editor::scHeightOf(ap00Cmn.scType);
    track("P10:scType=" + IntToStr(ap00Cmn.scType) + ",scHeight=" + IntToStr(scHeight));
    sizes = ComputeLayout(scHeight);
    const int ppi = std::max(1, logicalDpiY());
    // Points from pixel height: scHeight 24 at 96 ppi gives 18, and the form font is then 17 pt.
    const int f = scHeight * 72 / ppi;
    QFont formFont = font();
    formFont.setPointSize(std::max(1, f - 1));
    setFont(formFont);
    // A stored size below 6 is replaced by the screen-derived size.
    if (settings.charSize < 6) settings.charSize = f;
    ap00Cmn.charSize = settings.charSize;
    boxSize->setValue(settings.charSize);
    track("P21:edtSize.text[" + platform::fromQString(edtSize->text()) + "]");
    track("P15:ubtnMax[" + IntToStr(ubtnMax) + "]");
    ubtnMax = kButtons;
    track("P16:ubtnMax[" + IntToStr(ubtnMax) + "]");
    // The panels need sizes before commandDsp hides the command row and places everything again.
    placeControls();
    track("P22:edtSize.text[" + platform::fromQString(edtSize->text()) + "]");
    commandDsp(false);
    track("P23:edtSize.text[" + platform::fromQString(edtSize->text()) + "]");
    // The page mode comes from settings; KGFlagSet also builds the first page.
    KGFlagSet(settings.startsInMonthCalendar() ? PageMode::G : PageMode::K);
    // This may enlarge the cells and fit the window again.
    setCalendarFontSize(settings.charSize);

    // Place and size: the size follows the calendar; a negative place is centred, 10 pixels low.
    platform::StartPlace place =
        platform::placeOrCentred(settings.form.left, settings.form.top, 0, 0, fittingSize());
    place.clientSize = true;
    platform::placeAtStart(this, place);
    placeControls();

    const platform::DateTime now = platform::clock().now();
    lastTick_ = now;
    // dayChange holds the date that Timer1Timer compares each tick against.
    dayChange = StartDayChange(now, settings.dayChangeHour());
    clearMarks();
    timeDisp();
    // The first timer load has no pending time, so entries are taken from now.
    tblTimerYoubiSet();

    // After 200 ms: an empty size box gets the form's point size, then the size is applied again
    // and the window fitted.
    funcTimer.start(200, [this] {
        if (edtSize->text().isEmpty()) boxSize->setValue(font().pointSize());
        if (const std::optional<int> size = boxSize->value()) setCalendarFontSize(*size);
        fitWindow();
    });
    Timer1.setInterval(1000);
    Timer1.setOnTimer([this] { Timer1Timer(); });
    Timer1.setEnabled(true);
}

QSize TApForm1::freeClientArea() const {
    // Before the first show the frame may be unknown, and an assumed frame stands in its place.
    const QMargins known = platform::frameMargins(this);
    const QMargins frame = known.isNull() ? platform::kAssumedFrame : known;
    // The free area is that of the screen holding the window's centre, less the frame on each
    // side.
    const QRect area = platform::screens().screenAt(geometry().center()).availableGeometry;
    return area.size().shrunkBy(frame);
}

QSize TApForm1::fittingSize() const {
    // The calendar panel is 7 cells + 33 wide: the week buttons and "今" stand right of the seventh
    // column.
    const int width = 7 * sizes.cell + 33;
    const int calendarBottom = Panel2->height() + PanelUbtn->height();
    const int height = calendarBottom + 3 * sizes.panelH + 8;
    // Large characters on a small screen: the memo below the calendar gives up rows (it scrolls),
    // down to one panel height; the window never passes the free area of its screen.
    return platform::fitSize({width, height}, {width, calendarBottom + sizes.panelH + 8}, freeClientArea());
}

// Walks down from `size` until the largest page fits the free area. It stops at kSmallestCharSize
// even if that still does not fit.
int TApForm1::fittingCharSize(int size) const {
    const QSize room = freeClientArea();
    const controls::TplButton* day = ubtn[kFirstDayButton];
    const int designed = ComputeLayout(scHeight).cell;
    for (; size > kSmallestCharSize; --size) {
        QFont f = day->font();
        f.setPointSize(size);
        const int cell = DayCellFor(designed, f, day->CaptionLineSpace());
        // The season page's seven rows under the top panel with its command row, and a row of the
        // memo: the largest the calendar gets.
        const QSize needed(7 * cell + 33, 3 * sizes.panelH + 7 * cell + 27 + sizes.panelH + 8);
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
    }
    return size;
}

void TApForm1::fitWindow() {
    // Resize comes first because placeControls sizes the memo from the window height. The window
    // is moved onto its screen only when shown.
    resize(fittingSize());
    placeControls();
    if (isVisible()) platform::moveOntoScreen(this);
}

void TApForm1::showEvent(QShowEvent* event) {
    platform::Form::showEvent(event);
    // The frame is known from the first show on: the window is fitted again with it (the one-shot
    // start-up timer does so once more for window managers that frame a window late).
    if (!shownOnce_ && sizes.cell > 0) fitWindow();
    // Set after the first show, so later shows do not fit the window again.
    shownOnce_ = true;
}

void TApForm1::placeControls() {
    const int cell = sizes.cell;
    const int btnH = sizes.btnH;
    const int panelH = sizes.panelH;
    const int w = 7 * cell + 33;
    // isVisibleTo gives the panel's own setting even before the window is shown.
    const bool commandShown = Panel21->isVisibleTo(this);
    // Two panel rows, or three when the command row is shown.
    Panel2->setGeometry(0, 0, w, (commandShown ? 3 : 2) * panelH);
    Panel20->setGeometry(0, 0, w, panelH);
    pnlTime->setGeometry(0, panelH, w, panelH);
    Panel21->setGeometry(0, 2 * panelH, w, panelH);
    // The size box stands at 32, or right of its label when a larger font needs the room.
    const int labelW = std::max(28, lblSize->fontMetrics().horizontalAdvance(lblSize->text()) + 1);
    lblSize->setGeometry(3, 3, labelW, btnH);
    // The boxes are a little wider than their designed sizes (21, one cell, 21) so that their
    // digits show in the fonts here; each has its arrows right of it.
    boxSize->place(std::max(32, 3 + labelW + 1), 3, 21 + 8, btnH);
    btnYear->setGeometry(2 * cell + 12, 3, sizes.smallW, btnH);
    boxYear->place(btnYear->x() + btnYear->width() + 3, 3, cell + 8, btnH);
    // The season button stands cell + 25 right of the year box's start, leaving room for the box
    // and its arrows.
    btnCtrlKi->setGeometry(boxYear->x() + cell + 25, 3, sizes.smallW, btnH);
    boxKi->place(btnCtrlKi->x() + btnCtrlKi->width() + 3, 3, 21 + 8, btnH);
    btnTool->setGeometry(6 * cell + sizes.smallW + 6, 3, sizes.smallW, btnH);
    btnNow->setGeometry(7 * cell + 9, 3, btnH, btnH);
    GcboxCmd->setGeometry(3, 3, 6 * cell - 6, btnH + 4);
    btnCmd->setGeometry(6 * cell, 3, cell, btnH);
    // A season page has seven rows and a month page six; 27 pixels more hold the rest.
    const int calendarH = (mode == PageMode::K ? 7 : 6) * cell + 25 + 2;
    PanelUbtn->setGeometry(0, Panel2->height(), w, calendarH);
    const int memoTop = Panel2->height() + calendarH;
    // The memo keeps at least one panel height even when the window is shorter.
    const int memoH = std::max(panelH, height() - memoTop);
    Panel13->setGeometry(0, memoTop, w, memoH);
    // Memo on the left half and picture on the right; an odd width gives the spare pixel to the
    // picture.
    Memo1->setGeometry(0, 0, w / 2, memoH);
    Image1->setGeometry(w / 2, 0, w - w / 2, memoH);
}

void TApForm1::commandDsp(bool shown) {
    Panel21->setVisible(shown);
    // Nothing is placed before the layout sizes exist (panelH is 0 until then).
    if (sizes.panelH > 0) placeControls();
}

void TApForm1::KGFlagSet(PageMode newMode) {
    mode = newMode;
    const platform::DateTime now = platform::clock().now();
    if (mode == PageMode::K) {
        btnCtrlKi->CaptionA()->SetCaption(ansi("季"));
        int year2 = 0, season = 0, week = 0, flag = 0, weekday = 0;
        const int year = lib::zuTDate2K(now, year2, season, week, flag, weekday);
        track("KGFlagSet():P10:zuTDate2K():" + IntToStr(year) + ansi("年,") + IntToStr(season) + ansi("季,") +
              IntToStr(week) + ansi("節,") + IntToStr(weekday) + ansi("曜日"));
        // The range changes before the value is set, so month 12 is never put into a 1..8 box.
        boxKi->setRange(1, 8, ansi("季"));
        boxYear->setValue(year);
        boxKi->setValue(season);
    } else {
        btnCtrlKi->CaptionA()->SetCaption(ansi("月"));
        boxKi->setRange(1, 12, ansi("月"));
        boxYear->setValue(platform::YearOf(now));
        boxKi->setValue(platform::MonthOf(now));
    }
    // The page is rebuilt from the boxes in either mode, so the calendar shows the current season
    // or month.
    if (sizes.cell > 0) placeControls();
    rebuildFromBoxes();
}

void TApForm1::ubtnArraySet(int year, int unit) {
    lib::TraceScope scope(ap00Cmn.objParts, "ubtnArraySet()");
    const platform::DateTime today = platform::clock().today();
    if (mode == PageMode::K) {
        lib::TraceScope inner(ap00Cmn.objParts, "ubtnArrayKSet()");
        page = BuildKPage(year, unit, sizes.cell, today);
        track("P11:lastKYear[" + IntToStr(year) + "],HolyS[" + IntToStr(page.holidayCount) + "]");
        int year2 = 0, season = 0, week = 0, flag = 0, weekday = 0;
        // Today's week-season date is only traced here.
        lib::zuTDate2K(today, year2, season, week, flag, weekday);
        track("P13:aYYYY[" + IntToStr(year) + "],aK[" + IntToStr(unit) + "]");
        track(ansi("ubtnArrayKSet():今日:kYY[") + TwoDigits(year2) + "],kK[" + IntToStr(season) + "],kS[" +
              IntToStr(week) + "],kY[" + IntToStr(weekday) + "]");
    } else {
        lib::TraceScope inner(ap00Cmn.objParts, "ubtnArrayGSet()");
        page = BuildGPage(year, unit, sizes.cell, today);
        track("P11:lastGYear[" + IntToStr(year) + "],HolyS[" + IntToStr(page.holidayCount) + "]");
        track("P13:aYYYY[" + IntToStr(year) + "],aK[" + IntToStr(unit) + "]");
        track(ansi("ubtnArrayGSet():今日:nYear[") + IntToStr(platform::YearOf(today)) + "],nMonth[" +
              IntToStr(platform::MonthOf(today)) + "],nDay[" + IntToStr(platform::DayOf(today)) + "]");
        // Only a month page refills the memo; a season page leaves it as it is.
        messageSet();
        track("P21:kiDayStart[" + IntToStr(page.kiDayStart) + "],kiDayEnd[" + IntToStr(page.kiDayEnd) + "]");
    }
    applyPage();
    // Found-file marks belong to the previous page, so they are cleared.
    clearMarks();
}

void TApForm1::applyPage() {
    for (int k = 1; k <= kButtons; ++k) {
        const PageButton& p = page.buttons[static_cast<std::size_t>(k)];
        controls::TplButton* b = ubtn[static_cast<std::size_t>(k)];
        b->CaptionA()->SetCaption(p.caption);
        b->CaptionB()->SetCaption(p.caption2);
        b->SetGradEndColor(p.endColor);
        // Every button goes back to the plain text colour; red marks come only from
        // ubtnArrayFileCheck.
        b->SetFontColor(platform::clWindowText);
        QFont f = b->font();
        f.setBold(p.bold);
        b->setFont(f);
        b->setVisible(p.visible);
    }
    applyGeometry();
}

void TApForm1::applyGeometry() {
    for (int k = 1; k <= kButtons; ++k) {
        const PageButton& p = page.buttons[static_cast<std::size_t>(k)];
        ubtn[static_cast<std::size_t>(k)]->setGeometry(p.left, p.top, p.width, p.height);
    }
    // The calendar height depends on the mode, so the panels are placed again after the buttons.
    placeControls();
}

void TApForm1::clearMarks() {
    marksShown = false;
    // Without foundPaths, ubtnFileOpen falls back to buttonFile.
    foundPaths.clear();
    for (controls::TplButton* b : {btnYear, btnCtrlKi, btnNow})
        b->SetFontColor(platform::clWindowText);
    for (int k = 1; k <= kButtons; ++k)
        ubtn[static_cast<std::size_t>(k)]->SetFontColor(platform::clWindowText);
}

void TApForm1::TimeSet() {
    int year2 = 0, season = 0, week = 0, flag = 0, weekday = 0;
    const int year = lib::zuTDate2K(platform::clock().now(), year2, season, week, flag, weekday);
    boxYear->setValue(year);
    boxKi->setValue(season);
    track("TimeSet():kYYYY[" + IntToStr(year) + "],kK[" + IntToStr(season) + "]");
}

void TApForm1::timeDisp() {
    pnlTime->setText(platform::toQString(TimeLine(mode, platform::clock().now())));
}

void TApForm1::Timer1Timer() {
    const platform::DateTime now = platform::clock().now();
    // Detects a gap between ticks, such as a sleep. lastTick_ is updated on every tick.
    const bool late = IsLateTick(lastTick_, now);
    lastTick_ = now;
    // Same date as stored: an ordinary tick. A new date moves the boxes and the page to now and
    // leaves the timer reload pending.
    if (platform::DateOf(now) == dayChange.storedDate) {
        timeDisp();
        // After a sleep the entries of the hours slept through are not started together.
        if (late) DropMissedTimers(timers, now, ap00Cmn.objParts);
        DialogOnFirstMessage messages(*this);
        ExecuteDueTimers(timers, now, messages, lib::ap00Link, ap00Cmn);
        // The timer window is refreshed only while it is shown.
        if (const auto it = tools.find(kCmdTimer);
            it != tools.end() && commands.tblFunc[kCmdTimer].state == kShown)
            it->second->refresh();
    } else {
        const AheadDate ahead = traceDateAhead(now);
        const int pageYear = mode == PageMode::K ? ahead.year : platform::YearOf(now);
        const int unit = mode == PageMode::K ? ahead.season : platform::MonthOf(now);
        boxYear->setValue(pageYear);
        boxKi->setValue(unit);
        ubtnArraySet(pageYear, unit);
        dayChange.storedDate = platform::DateOf(now);
        // The reload waits for the day-change hour. With hour 4, the page switches at midnight and
        // the timer files reload on the first tick at or after 4:00; with hour 0, both happen on
        // the same tick.
        dayChange.dayEndPending = true;
        timeDisp();
    }
    if (dayChange.dayEndPending && platform::HourOf(now) >= settings.dayChangeHour()) {
        // Called only for its trace here; the result is discarded.
        traceDateAhead(now);
        dayChange.dayEndPending = false;
        // Entries due at the change moment fire, even though the reload comes a tick later; after
        // a sleep across it, only those still to come.
        tblTimerYoubiSet(DayChangeDueFrom(now, settings.dayChangeHour(), settings.preMinute));
    }
}

void TApForm1::tblTimerYoubiSet(std::optional<platform::DateTime> pendingFrom, bool refillMemo) {
    lib::TraceScope scope(ap00Cmn.objParts, "tblTimerYoubiSet()");
    // Drops the extension's first character: ".txt" gives "txt".
    const std::string ext = settings.zustExt.substr(1);
    const std::string allDays = AllDaysFileName(settings.zustDir, settings.zustHead, ext);
    TimerLoadContext context;
    context.now = platform::clock().now();
    track("P10:aYou[" + IntToStr(platform::DayOfWeek(context.now)) + "],sFile[" + allDays + "]");
    // timerMax is reset before the three loads below.
    timers.timerMax = 0;
    context.dayChangeHour = settings.dayChangeHour();
    context.dayEndHour = settings.dayEndHour;
    context.dayEndPending = dayChange.dayEndPending;
    context.preMinute = settings.preMinute;
    // With no pending time given, entries are taken from now.
    context.pendingFrom = pendingFrom.value_or(context.now);
    context.trace = ap00Cmn.objParts;
    std::vector<BadTimerFile> faults;
    auto load = [&](const std::string& file, const char* name) {
        lib::TraceScope inner(ap00Cmn.objParts, "tblTimerSet()");
        track("P11:aFile[" + file + "],aParam[" + name + "]");
        // With no ZustDir or no file, the file is skipped quietly; this is not a fault.
        if (settings.zustDir.empty() || !platform::fileExists(file)) return;
        // A timer file holds at most 200 entries: anything this large is no timer file.
        const std::optional<platform::FileInfo> info = platform::fileInfo(file);
        if (!info || info->size > kMaxTimerFileBytes) {
            faults.push_back({file, {{0, ansi("大きすぎるため読みませんでした")}}});
            return;
        }
        std::vector<BadTimerLine> bad;
        try {
            bad = ParseTimerSection(platform::readFileBytes(file), name, context, timers);
        } catch (const platform::IoError& e) {
            bad.push_back({0, e.message()});
        }
        if (!bad.empty()) faults.push_back({file, std::move(bad)});
        // After each TIMER section, the picture falls back to the main picture and its aliases are
        // expanded.
        if (std::string(name) == "TIMER") {
            if (timers.picturePath.empty()) timers.picturePath = picturePath;
            if (!timers.picturePath.empty())
                timers.picturePath = lib::ExpandAliases(timers.picturePath, ap00Cmn);
        }
    };
    // Order: all-days TIMER, all-days COUNTDOWN, then the weekday file's TIMER; the weekday counts
    // from the day-change hour.
    load(allDays, "TIMER");
    load(allDays, "COUNTDOWN");
    load(WeekdayFileName(settings.zustDir, settings.zustHead, ext,
                         TimerWeekday(context.now, context.dayChangeHour)),
         "TIMER");
    if (refillMemo) messageSet();
    if (const auto it = tools.find(kCmdTimer);
        it != tools.end() && commands.tblFunc[kCmdTimer].state == kShown)
        it->second->refresh();
    if (!faults.empty()) {
        // Reported once for this load, after the handler that loaded (a clock tick, the start-up,
        // a button) has returned, so a box never stands inside a load.
        timerFaults_.insert(timerFaults_.end(), faults.begin(), faults.end());
        // One queued report per batch. Faults from loads made before it runs join the same report.
        if (!timerFaultsQueued_) {
            timerFaultsQueued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { reportTimerFaults(); }, Qt::QueuedConnection);
        }
    }
}

void TApForm1::reportTimerFaults() {
    // The flag is cleared first, so a load made while the box is open queues a report of its own.
    timerFaultsQueued_ = false;
    if (timerFaults_.empty()) return;
    const std::string text = BadTimerLinesMessage(timerFaults_);
    // The list is emptied before the box shows, so no fault is reported twice.
    timerFaults_.clear();
    platform::showMessage(text);
}

void TApForm1::messageSet() {
    lib::TraceScope scope(ap00Cmn.objParts, "messageSet()");
    Memo1->clear();
    systemTitleSet();
    // The memo gets the system line first, then the timer file's memo line.
    if (!timers.memoLine.empty()) Memo1->appendPlainText(platform::toQString(timers.memoLine));
    // The picture changes only when the timer picture file exists; otherwise the old picture
    // stays.
    const std::string picture = lib::ExistingFile(timers.picturePath);
    if (!picture.empty()) Image1->setPicture(platform::loadPicture(picture));
}

void TApForm1::systemTitleSet() {
    // The system ini file sits in the root of the Windows drive; there is no such drive here, so
    // the file reads as missing and its keys keep their defaults.
    const std::string windir = platform::getEnv("windir");
    // With no windir, nothing is added.
    if (windir.empty()) return;
    Memo1->appendPlainText(platform::toQString("Kxxx/x(" + windir + ansi(")xxxxとyyy")));
}

std::string TApForm1::yy() const {
    // Characters 3 and 4 of the year, counted from 1: "2024" gives "24".
    return platform::Copy(platform::fromQString(edtYear->text()), 3, 2);
}

std::string TApForm1::buttonFile(int k, std::string* extra) const {
    const std::string& d = settings.zustDir;
    const std::string& h = settings.zustHead;
    const std::string& e = settings.zustExt;
    // Weekday files: with head "D" and extension ".txt", button 3 gives "D00003.txt".
    if (k >= 1 && k <= 7) return DiaryPath(d, h + "0000" + IntToStr(k) + e);
    if (k == 10) return DiaryPath(d, h + "00000" + e);
    if (k >= 11 && k <= 17) {
        const int w = k - 10;
        // Season weeks: year 24, season 5, week 3 give "D2453.txt".
        if (page.mode == PageMode::K) return DiaryPath(d, h + yy() + IntToStr(page.unit) + IntToStr(w) + e);
        // A month has week w only while 7*w <= kiDayEnd; kiDayEnd 35 allows weeks 1..5.
        if (7 * w > page.kiDayEnd) return {};
        // For example, month 12, week 3 gives "D24_123.txt".
        return DiaryPath(d, h + yy() + "_" + TwoDigits(page.unit) + IntToStr(w) + e);
    }
    if (k >= kFirstDayButton && k <= kButtons) {
        const int position = k - kFirstDayButton + 1;
        if (page.mode == PageMode::K) {
            // The day's code comes from its caption: "516" gives "D24516.txt".
            const std::string code = page.buttons[static_cast<std::size_t>(k)].caption;
            const std::string file = DiaryPath(d, h + yy() + code + e);
            // When the day file is missing and the caller takes extra, ZustDiary opens instead
            // with "-Jump24.516".
            if (!platform::fileExists(file) && extra != nullptr) {
                *extra = "-Jump" + yy() + "." + code;
                return settings.zustDiary;
            }
            return file;
        }
        // Positions outside the month give no file. The day number is position - kiDayStart + 1,
        // so kiDayStart 4 and position 6 give day 03.
        if (position < page.kiDayStart || position > page.kiDayEnd) return {};
        return DiaryPath(
            d, h + yy() + "_" + TwoDigits(page.unit) + TwoDigits(position - page.kiDayStart + 1) + e);
    }
    return {};
}

void TApForm1::openDiary(const std::string& file, const std::string& extra) {
    // An empty or missing file does nothing, with no message.
    if (file.empty() || !platform::fileExists(file)) return;
    std::vector<std::string> args{platform::ExpandFileName(file)};
    if (!extra.empty()) args.push_back(extra);
    // The program starts detached in the program folder, which is also made current.
    platform::setCurrentFolder(ap00Cmn.dirProg);
    if (settings.zustProg.empty()) {
        platform::information(
            ansi("日記ファイルを開くプログラムが設定されていません。設定ファイルの ZustProg= "
                 "に指定してください。"));
        return;
    }
    const platform::StartResult result = platform::startDetached(settings.zustProg, args, ap00Cmn.dirProg);
    if (!result.ok) {
        track("openDiary():P90:not started[" + settings.zustProg + "]");
        platform::information(ansi("日記ファイルを開くプログラム[") + settings.zustProg +
                              ansi("]を起動できませんでした。"));
    }
}

void TApForm1::ubtnClick(int k) {
    for (int i = 1; i <= kButtons; ++i) {
        controls::TplButton* b = ubtn[static_cast<std::size_t>(i)];
        // Other buttons lose their bold, except those whose second caption holds "/1" (a month's
        // first day); the clicked one is bolded.
        if (i != k && b->CaptionB()->Caption().find("/1") == std::string::npos) {
            QFont f = b->font();
            f.setBold(false);
            b->setFont(f);
        }
    }
    QFont f = ubtn[static_cast<std::size_t>(k)]->font();
    f.setBold(true);
    ubtn[static_cast<std::size_t>(k)]->setFont(f);
    ubtnFileOpen(k);
}

void TApForm1::ubtnFileOpen(int k) {
    if (k < 1 || k > kButtons) return;
    // A path found by the file check goes before buttonFile.
    if (foundPaths.count(k) != 0) {
        openDiary(foundPaths[k]);
        return;
    }
    std::string extra;
    const std::string file = buttonFile(k, &extra);
    openDiary(file, extra);
}

void TApForm1::btnYearClick() {
    std::string path = lib::FindFile(settings.zustDir, settings.zustHead + yy() + settings.zustExt, 1, 10);
    // With no year file, the "YY" file opens instead.
    if (path.empty())
        path = lib::FindFile(settings.zustDir, settings.zustHead + "YY" + settings.zustExt, 1, 10);
    openDiary(path);
}

std::string TApForm1::unitFileName() const {
    // The box value, or the page's unit when the box is invalid. Season 5 gives "D245.txt"; month
    // 5 gives "D24_05.txt".
    const int unit = boxKi->value().value_or(page.unit);
    return settings.zustHead + yy() + (mode == PageMode::K ? IntToStr(unit) : "_" + TwoDigits(unit)) +
           settings.zustExt;
}

void TApForm1::btnCtrlKiClick() {
    const bool k = mode == PageMode::K;
    std::string path = lib::FindFile(settings.zustDir, unitFileName(), 1, 10);
    if (path.empty())
        path = lib::FindFile(settings.zustDir, settings.zustHead + (k ? "YYK" : "YY_MM") + settings.zustExt,
                             1, 10);
    openDiary(path);
}

void TApForm1::btnNowClick() {
    openDiary(settings.zustNow);
}

void TApForm1::ubtnArrayFileCheck() {
    lib::TraceScope scope(ap00Cmn.objParts, "ubtnArrayFileCheck()");
    track("P11:kiDayStart[" + IntToStr(page.kiDayStart) + "],kiDayEnd[" + IntToStr(page.kiDayEnd) + "]");
    // The timers are reloaded on every call, including one that only clears the marks.
    tblTimerYoubiSet();
    // A second call clears the marks, so the command toggles them.
    if (marksShown) {
        clearMarks();
        return;
    }
    clearMarks();
    marksShown = true;
    auto mark = [](controls::TplButton* b, bool found) {
        b->SetFontColor(found ? platform::clRed : platform::clWindowText);
    };
    mark(btnYear,
         !lib::FindFile(settings.zustDir, settings.zustHead + yy() + settings.zustExt, 1, 10).empty());
    mark(btnCtrlKi, !lib::FindFile(settings.zustDir, unitFileName(), 1, 10).empty());
    mark(btnNow, platform::fileExists(settings.zustNow));
    for (int k = 1; k <= kButtons; ++k) {
        const std::string file = buttonFile(k);
        if (file.empty()) continue;
        const std::string name = platform::ExtractFileName(file);
        if (page.mode == PageMode::G && k >= kFirstDayButton) track("P21:sFile[" + name + "]");
        const std::string found = lib::FindFile(settings.zustDir, name, 1, 10);
        // Found files turn the button red, and their paths are kept for ubtnFileOpen.
        if (!found.empty() && platform::fileExists(found)) {
            foundPaths[k] = found;
            mark(ubtn[static_cast<std::size_t>(k)], true);
            track("P31:sFile[" + found + "]");
        }
    }
}

void TApForm1::UpDnKiClick(int direction) {
    const PagePlace place{boxYear->value().value_or(page.year), boxKi->value().value_or(page.unit)};
    PagePlace next = StepUnit(mode, place, direction);
    // When the step leaves the year box's range, the page stays where it is.
    if (next.year < boxYear->minimum() || next.year > boxYear->maximum()) next = place;
    boxYear->setValue(next.year);
    boxKi->setValue(next.unit);
    ubtnArraySet(next.year, next.unit);
}

void TApForm1::btnCmdClick() {
    // An invalid index gives 0, which falls through to openTool and is ignored there.
    runCommand(commands.idAt(GcboxCmd->currentIndex()));
}

void TApForm1::runCommand(std::int32_t id) {
    // Ids without a case here, among them the timer and start windows, go to openTool.
    switch (id) {
        case kCmdFileCheck:
            ubtnArrayFileCheck();
            if (const auto it = tools.find(kCmdTimer);
                it != tools.end() && commands.tblFunc[kCmdTimer].state == kShown)
                it->second->refreshNow();
            return;
        case kCmdAllDaysFile: {
            const std::string path =
                lib::FindFile(settings.zustDir, settings.zustHead + "00000" + settings.zustExt, 1, 10);
            openDiary(path);
            return;
        }
        case kCmdNowFile:
            openDiary(settings.zustNow);
            return;
        case kCmdKGSwitch:
            KGFlagSet(mode == PageMode::K ? PageMode::G : PageMode::K);
            return;
        case kCmdIniSave:
            cmnIniSave();
            return;
        default:
            openTool(id);
            return;
    }
}

void TApForm1::openTool(std::int32_t id) {
    const ToolWindowInfo* info = FindToolWindow(id);
    // Returns for an id without tool information, for one outside 1..20, or for an entry that is
    // not offered.
    if (info == nullptr || id < 1 || id > kFuncEntries) return;
    TYP_FUNC& entry = commands.tblFunc[static_cast<std::size_t>(id)];
    if (entry.state == kNotOffered) return;
    // A command without a window runs its action and changes no state.
    if (info->run) {
        info->run(*this);
        return;
    }
    // Built on first open, or when the map lacks it. The callback lets the tool window write its
    // own state into the table.
    if (entry.state == kNotBuilt || tools.count(id) == 0) {
        track(info->opener + "():" + info->formName + "." + info->buildStep + "()");
        tools[id] = info->create(
            *this, [this, id](int state) { commands.tblFunc[static_cast<std::size_t>(id)].state = state; });
    } else {
        track(info->opener + "():" + info->formName + ".Show");
    }
    entry.state = kShown;
    tools[id]->widget()->show();
    // The current character size is applied on every show.
    tools[id]->setFontSize(settings.charSize);
}

void TApForm1::setCalendarFontSize(int size) {
    // Sizes below the smallest are ignored, not raised.
    if (size < kSmallestCharSize) return;
    // Never larger than the size box goes, nor than the free area of the screen holds; the box
    // shows the size in use.
    size = fittingCharSize(std::min(size, kLargestCharSize));
    // The box's onValue calls this method, so the value is written only when it differs.
    if (boxSize->value() != size) boxSize->setValue(size);
    settings.charSize = size;
    ap00Cmn.charSize = size;
    QFont f = PanelUbtn->font();
    f.setPointSize(size);
    PanelUbtn->setFont(f);
    Memo1->setFont(f);
    pnlTime->setFont(f);
    for (int k = kFirstDayButton; k <= kButtons; ++k) {
        QFont bf = ubtn[static_cast<std::size_t>(k)]->font();
        bf.setPointSize(size);
        ubtn[static_cast<std::size_t>(k)]->setFont(bf);
    }
    // The day cells keep their designed size until the characters need more.
    const controls::TplButton* day = ubtn[kFirstDayButton];
    const int cell = DayCellFor(ComputeLayout(scHeight).cell, day->font(), day->CaptionLineSpace());
    // Only once the layout exists, and only when the cell changes: the page is laid out again, the
    // buttons placed and the window fitted.
    if (sizes.cell > 0 && cell != sizes.cell) {
        sizes.cell = cell;
        LayOutPage(page, cell);
        applyGeometry();
        fitWindow();
    }
    track("cmnSetFontSize():aSize[" + IntToStr(size) + "]");
    // Only tool windows that are shown follow the size.
    for (auto& [id, tool] : tools) {
        if (commands.tblFunc[static_cast<std::size_t>(id)].state == kShown) tool->setFontSize(size);
    }
    // The editor's size box follows only while edFormState is 4.
    if (edForm != nullptr && ap00Cmn.edFormState == 4 && edForm->edtSize != nullptr)
        edForm->edtSize->setValue(size);
}

bool TApForm1::WMSysCommand(int command) {
    // true means handled; false leaves the command to the menu.
    switch (command) {
        case platform::syscmd::kAbout:
            cmnDispVersion();
            return true;
        case platform::syscmd::kReadMe: {
            // Keeps the application title across the ReadMe display.
            const lib::KeepApplicationTitle keepTitle;
            ap00Readme();
            return true;
        }
        case platform::syscmd::kHelp:
            cmnDispHelp();
            return true;
        case platform::syscmd::kSaveIni:
            cmnIniSave();
            return true;
        case platform::syscmd::kTimerWindow:
            openTool(kCmdTimer);
            return true;
        default:
            return false;
    }
}

void TApForm1::cmnIniSave() {
    // Size from the box, or the stored size when the box is invalid. The bounds include the window
    // frame.
    const int size = boxSize->value().value_or(settings.charSize);
    platform::IniFile ini(ap00Cmn.pathIni);
    const std::string& section = ap00Cmn.nameProg;
    settings.charSize = size;
    const QRect outer = platform::outerBounds(this);
    ini.writeBatch([&] {
        ini.writeInteger(section, "CharSize", size);
        ini.writeInteger(section, "FormTop", outer.top());
        ini.writeInteger(section, "FormLeft", outer.left());
        ini.writeInteger(section, "FormHeight", outer.height());
        ini.writeInteger(section, "FormWidth", outer.width());
        // KGMode is written only when Sor is "ON".
        if (settings.sor == "ON") ini.writeString(section, "KGMode", mode == PageMode::K ? "K" : "G");
        // Only shown tool windows save their geometry.
        for (auto& [id, tool] : tools) {
            if (commands.tblFunc[static_cast<std::size_t>(id)].state == kShown)
                tool->saveGeometry(ini, section);
        }
    });
}

editor::TEd09Form1* TApForm1::ensureEdForm() {
    // Built on first use by makeEdForm. Without that factory the result is null, and the ReadMe is
    // not shown.
    if (edForm == nullptr && makeEdForm) edForm = makeEdForm();
    return edForm;
}

void TApForm1::ap00Readme() {
    if (editor::TEd09Form1* readme = ensureEdForm())
        editor::ap00Readme(*readme, editor::ReadmeOpener::Calmira);
}

void TApForm1::cmnExit() {
    lib::TraceScope scope(ap00Cmn.objParts, "cmnExit()");
    close();
}

void TApForm1::cmnDispHelp() {
    lib::DispHelp(ap00Cmn.nameProg);
}

void TApForm1::cmnDispVersion() {
    lib::ShowAboutBox(lib::kSuiteVersion, lib::SeriesLine(lib::SeriesWording::Member));
}

void TApForm1::closeEvent(QCloseEvent* event) {
    platform::Form::closeEvent(event);
    // A refused close changes nothing.
    if (!event->isAccepted()) return;
    // The clock stops first, so no tick runs while the windows hide.
    Timer1.setEnabled(false);
    for (auto& [id, tool] : tools)
        tool->widget()->hide();
    if (zuMsgDlg != nullptr) zuMsgDlg->hide();
    if (edForm != nullptr) edForm->hide();
    // Stops through the application object when one exists, otherwise through Qt.
    if (platform::Application* app = platform::Application::instance())
        app->requestStop(0);
    else
        QCoreApplication::quit();
}

void TApForm1::WMDropFiles(const platform::FileDrop& drop) {
    lib::TraceScope scope(ap00Cmn.objParts, "WMDropFiles()");
    // Each dropped file is one name, never a command line; with Shift only its file-name part.
    const bool nameOnly = drop.modifiers.testFlag(Qt::ShiftModifier);
    for (std::size_t i = 0; i < drop.files.size(); ++i) {
        // Only the first file and the count are traced.
        if (i == 0)
            track("iFiles=" + IntToStr(static_cast<long long>(drop.files.size())) + ",File=" + drop.files[0]);
        const std::optional<lib::DroppedFileStart> start =
            lib::DroppedFileCommand(drop.files[i], nameOnly, lib::ap00Link, ap00Cmn);
        // Files that give no start are skipped; the start results are not checked.
        if (!start) continue;
        track("tblTimerExecute():P10:sStr[" + start->traced + "]");
        (void)lib::StartDroppedFile(*start, ap00Cmn);
    }
}

void TApForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry file names are accepted.
    if (!platform::droppedFiles(event->mimeData()).empty()) platform::acceptNameDrop(*event);
}

void TApForm1::dropEvent(QDropEvent* event) {
    platform::FileDrop drop{platform::droppedFiles(event->mimeData()), event->modifiers()};
    // An empty or refused drop is ignored.
    if (drop.files.empty() || !platform::acceptNameDrop(*event)) return;
    WMDropFiles(drop);
}

}  // namespace sorvane::calmira
