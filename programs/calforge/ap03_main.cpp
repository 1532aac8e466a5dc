/*
 * Calforge's main window: a picture on the left and, to its right, year and season spinners, SKL
 * and ZUST file fields and buttons, under a menu bar that starts hidden. The constructor builds
 * the controls and actions, then FormCreate runs the common start-up, loads the picture named by
 * "-Jpg" or the ini file, sets the current year and season and lays the controls out for the
 * screen's size class. Making a file goes btnSaveClick → zustMake → makeZustFile. The year and
 * season are read from the edits through a callback. Replacement is confirmed either by the save
 * dialog or by a message box, and each outcome status gets its own box.
 */
#include "programs/calforge/ap03_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <optional>

#include "controls/button/pl_button.h"
#include "lib/calendar/zu_lib_date.h"
#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/startup_gui.h"
#include "lib/cmn/switches.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/gui/actions.h"
#include "platform/gui/panel.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture.h"
#include "platform/media/picture_view.h"
#include "platform/settings/ini_file.h"
#include "programs/calforge/ap03_cmn.h"
#include "programs/calforge/ap03_rules.h"
#include "programs/calforge/r_edit.h"
#include "programs/calforge/skeleton.h"

namespace sorvane::calforge {

using lib::ap00Cmn;
using platform::ansi;
using platform::qs;

namespace {

constexpr platform::TColor kButtonGradientEnd = 0xB0CFD7;
// All five buttons share this look.
const lib::ButtonLook kButtonLook{
    .style = controls::TplButtonStyle::bsRoundRect, .gradEndColor = kButtonGradientEnd, .captionTop = 4};

QLabel* makeLabel(QWidget* parent, const char* name, const std::string& caption) {
    // The caption is converted from code page 932 by qs; the object name is plain ASCII.
    auto* label = new QLabel(qs(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

std::string textOf(const QLineEdit* edit) {
    return platform::fromQString(edit->text());
}

}  // namespace

TAp03Form1::TAp03Form1(QWidget* parent) : platform::Form(parent) {
    setName("Ap03Form1");
    resize(646, 252);
    QFont font(qs(ansi("ＭＳ Ｐゴシック")));
    font.setPixelSize(13);
    setFont(font);
    // The controls are made with the font of the screen's size class (the one cmnIniFirst finds),
    // so that no font is looked up and measured twice before the first paint.
    setSizeClassFont(lib::ScreenSizeClass());
    QPalette palette = this->palette();
    // The window colour is clInfoBk; FormCreate also loads the picture against this colour.
    palette.setColor(QPalette::Window, platform::toQColor(platform::clInfoBk));
    setPalette(palette);
    setAutoFillBackground(true);

    // Controls come before actions because the actions use ActionMainMenuBar1 and btnHelp.
    // FormCreate comes last because it needs both.
    buildControls();
    buildActions();
    FormCreate();
}

TAp03Form1::~TAp03Form1() = default;

void TAp03Form1::buildControls() {
    auto* layout = new platform::AlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ActionMainMenuBar1 = new QMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    layout->setMenuBar(ActionMainMenuBar1);

    Panel2 = new platform::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2, platform::Align::Top);
    StatusBar = new platform::StatusLine(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(StatusBar, platform::Align::Bottom);

    Panel15 = new platform::Panel(Panel2);
    Panel15->setObjectName(QStringLiteral("Panel15"));
    Panel2->addAligned(Panel15, platform::Align::Left);
    Panel20 = new platform::Panel(Panel2);
    Panel20->setObjectName(QStringLiteral("Panel20"));
    Panel2->addAligned(Panel20, platform::Align::Client);

    Image1 = new platform::PictureView(Panel15);
    Image1->setObjectName(QStringLiteral("Image1"));
    connect(Image1, &platform::PictureView::doubleClicked, this, &TAp03Form1::Image1DblClick);

    lblYear = makeLabel(Panel20, "lblYear", ansi("年"));
    // Range 1900 to 3000. The value of 2000 holds only until TimeSet puts in the current year.
    UpDnYear = new TREditUpDown(1900, 3000, Panel20);
    UpDnYear->setObjectName(QStringLiteral("UpDnYear"));
    edtYear = UpDnYear->edit();
    edtYear->setObjectName(QStringLiteral("edtYear"));
    UpDnYear->setValue(2000);
    lblKi = makeLabel(Panel20, "lblKi", ansi("季"));
    UpDnKi = new TREditUpDown(0, kSeasonWrap, Panel20);
    UpDnKi->setObjectName(QStringLiteral("UpDnKi"));
    edtKi = UpDnKi->edit();
    edtKi->setObjectName(QStringLiteral("edtKi"));
    UpDnKi->setValue(1);
    // A step of any size counts as one step in its direction; a zero step gives false without
    // calling UpDnKiChangingEx.
    UpDnKi->setStepHook([this](platform::StepSpinBox&, int steps) {
        return steps != 0 && UpDnKiChangingEx(steps > 0 ? 1 : -1);
    });
    // Typing in the season box is corrected at once by edtKiChange. Typing in the year box only
    // traces.
    connect(edtKi, &QLineEdit::textChanged, this, [this] { edtKiChange(); });
    connect(edtYear, &QLineEdit::textChanged, this, [this] { edtYearChange(); });

    btnSave = lib::makeButton(Panel20, "btnSave", ansi("作成"), kButtonLook);
    btn07 = lib::makeButton(Panel20, "btn07", ansi("終了"), kButtonLook);
    btnHelp = lib::makeButton(Panel20, "btnHelp", ansi("ヘルプ"), kButtonLook);
    btnRefSkl = lib::makeButton(Panel20, "btnRefSkl", ansi("参照"), kButtonLook);
    btnRefZust = lib::makeButton(Panel20, "btnRefZust", ansi("参照"), kButtonLook);
    connect(btnSave, &controls::TplButton::clicked, this, &TAp03Form1::btnSaveClick);
    connect(btn07, &controls::TplButton::clicked, this, &TAp03Form1::btn07Click);
    connect(btnHelp, &controls::TplButton::clicked, this, &TAp03Form1::btnHelpClick);
    connect(btnRefSkl, &controls::TplButton::clicked, this, &TAp03Form1::btnRefSklClick);
    connect(btnRefZust, &controls::TplButton::clicked, this, &TAp03Form1::btnRefZustClick);

    lblFileSkl = makeLabel(Panel20, "lblFileSkl", ansi("SKL ファイル"));
    // The browse request is the field's text, not a placeholder; zustMake reads whatever text the
    // field holds.
    edtFileSkl = new QLineEdit(qs(ansi("Sklファイルを参照してください")), Panel20);
    edtFileSkl->setObjectName(QStringLiteral("edtFileSkl"));
    edtFileSkl->setToolTip(qs(ansi("ファイル名")));
    lblFileZust = makeLabel(Panel20, "lblFileZust", ansi("ZUST ファイル"));
    edtFileZust = new QLineEdit(qs(ansi("Zustファイルを参照してください")), Panel20);
    edtFileZust->setObjectName(QStringLiteral("edtFileZust"));
    edtFileZust->setToolTip(qs(ansi("ファイル名")));

    OpenDialogSkl.filter = ansi("テキスト ファイル (*.ZUST)|*.ZUST|全ての ファイル (*.*)|*.*");
    OpenDialogZust.filter = "Zust Files (*.ZUST)|*.ZUST|Text Files (*.TXT)|*.TXT";
    // The save dialog asks about replacing an existing file itself. zustMake trusts that answer
    // only for the exact name the dialog returned (zustConfirmed_).
    OpenDialogZust.confirmReplace = true;

    SystemMenu = new platform::WindowMenu(this);
    SystemMenu->setHandler([this](int id) { return WMSysCommand(id); });
}

void TAp03Form1::buildActions() {
    const auto actionSpec = [](const std::string& caption, const QKeySequence& key = {}) {
        platform::ActionSpec s;
        s.caption = qs(caption);
        s.shortcut = key;
        return s;
    };
    acExit = platform::makeAction(this, actionSpec(ansi("終了(&Z)")), [this] { cmnExit(*this); });
    acMenu = platform::makeAction(this, actionSpec(ansi("メニュー(&X)"), QKeySequence(Qt::CTRL | Qt::Key_M)),
                                  [this] { cmnMenuOnOff(*this); });
    acHelp = platform::makeAction(this, actionSpec(ansi("ヘルプ表示(&H)")), [] { cmnDispHelp(); });
    acReadMe = platform::makeAction(this, actionSpec(ansi("ReadMe表示(&R)")), [] {});
    acVersion = platform::makeAction(
        this, actionSpec(ansi("バージョン表示(&V)"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)),
        [] { cmnDispVersion(); });
    // Disabled menu items that have no action here.
    const auto idle = [this](const char* caption) {
        return platform::makeDisabledAction(this, qs(ansi(caption)));
    };

    QMenu* file = ActionMainMenuBar1->addMenu(qs(ansi("ファイル(&F)")));
    file->addActions({idle("開く(&X)"), idle("新規ファイル(&V)"), idle("保存(&W)"), idle("別名保存(&Y)")});
    file->addSeparator();
    file->addActions({idle("プリンタの設定(&R)..."), idle("ファイル名を指定して実行(&R)...")});
    file->addSeparator();
    file->addAction(acExit);

    QMenu* edit = ActionMainMenuBar1->addMenu(qs(ansi("編集(&E)")));
    auto* editActions = new platform::StandardEditActions(this);
    edit->addActions({editActions->undo, editActions->cut, editActions->copy, editActions->paste,
                      editActions->del, editActions->selectAll});
    editActions->watch(edit);
    ActionMainMenuBar1->addMenu(qs(ansi("フォント(&U)")))->addAction(idle("フォント(&F)..."));
    ActionMainMenuBar1->addMenu(qs(ansi("検索(&S)")))
        ->addActions({idle("検索(&F)..."), idle("次を検索(&N)"), idle("置換(&R)...")});

    QMenu* arrange = ActionMainMenuBar1->addMenu(qs(ansi("配置(&W)")));
    arrange->addActions(
        {idle("左右配置(&Y)"), idle("上下配置(&Z)"), idle("編集モード(&W)"), idle("INI保存(&I)"), acMenu});
    ActionMainMenuBar1->addMenu(qs(ansi("ツール(&T)")))->addAction(idle("カスタマイズ(&C)..."));
    ActionMainMenuBar1->addMenu(qs(ansi("プログラム(&P)")))->addAction(idle("エディタ起動(&Z)"));
    ActionMainMenuBar1->addMenu(qs(ansi("ヘルプ(&H)")))->addActions({acHelp, acReadMe, acVersion});
    platform::connectMenuHints(ActionMainMenuBar1);

    // The bar starts hidden. cmnMenuOnOff shows it and hides it again through setMenuShown.
    menuToggle_ = new platform::MenuBarToggle(this, ActionMainMenuBar1);
    menuToggle_->registerShortcuts();
    menuToggle_->setShown(false);

    // The same popup opens on a right click on btnHelp and on a plain click (btnHelpClick).
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(acHelp);
    btnHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { platform::popupAt(PopupMenu1, btnHelp->mapToGlobal(at)); });
}

// panelHeight_ is 0 until placeControls has run, so a toggle before then changes no size. Example:
// a panel height of 60 and a bar hint of 22 give a window 82 high with the bar shown and 60 with
// it hidden.
void TAp03Form1::setMenuShown(bool shown) {
    menuToggle_->setShown(shown);
    // The bar stands above the panels: the window grows by its height, so no control is cut off.
    if (panelHeight_ > 0)
        resize(width(), panelHeight_ + (shown ? ActionMainMenuBar1->sizeHint().height() : 0));
}

// --- FormCreate ------------------------------------------------------------------------------

void TAp03Form1::FormCreate() {
    // cmnSetInitial runs first; cmnIniFirst then sets the ini path that the reads below use.
    cmnSetInitial(*this);
    cmnIniFirst(*this);
    lib::TraceScope scope(ap00Cmn.objParts, "FormCreateProc()");

    const platform::IniFile ini(ap00Cmn.pathIni);
    // The window title is [Calforge] Title, or titleProgText when that key is empty.
    std::string title = ini.readString(ap00Cmn.nameProg, "Title", "");
    if (title.empty()) title = ap00Cmn.titleProg;

    // The picture: "-Jpg", else the key ImageJpg (aliases such as [$PROGDIR$] expanded).
    std::string picture = lib::SwitchValue("-Jpg");
    if (picture.empty()) picture = ini.readString(ap00Cmn.nameProg, "ImageJpg", "");
    // ExistingFile gives an empty path when `picture` names no file that exists.
    const std::string picturePath = lib::ExistingFile(picture);
    // An empty setting and a missing file get different messages: the first names the ini key, the
    // second the expanded path and why it is no file. Both stop without returning, so below this
    // point picturePath is never empty.
    if (picture.empty()) {
        cmnFormClose(this, lib::IniKeyProblem(ap00Cmn.pathIni, ap00Cmn.nameProg, "ImageJpg"));
    } else if (picturePath.empty()) {
        cmnFormClose(this, pictureInvalidMessage(lib::ExpandAliases(picture)));
    }
    Panel15->addAligned(Image1, platform::Align::Client);
    Image1->SetStretch(true);
    try {
        platform::PictureOptions options;
        // The picture is loaded against the window's clInfoBk colour.
        options.background = palette().color(QPalette::Window);
        Image1->setPicture(platform::loadPictureOrThrow(picturePath, options));
    } catch (...) {
        // As the class library did: the error is shown and the window opens without its picture.
        if (platform::Application* app = platform::Application::instance())
            app->handleException(std::current_exception());
    }

    // The same title goes to the window and to the application.
    setWindowTitle(qs(title));
    if (platform::Application* app = platform::Application::instance()) app->setTitle(title);

    TimeSet();
    placeControls();
}

Ap03Layout TAp03Form1::setSizeClassFont(int scType) {
    // layoutFor gives the sizes for a size class at the screen's logical vertical dpi, and a
    // formFontSize of 0 or less keeps the current font. This is called twice: from the constructor
    // with ScreenSizeClass() before any control exists, and from placeControls with
    // ap00Cmn.scType.
    const Ap03Layout layout = layoutFor(scType, platform::screens().logicalPpiY());
    if (layout.formFontSize > 0) {
        QFont f = font();
        f.setPointSize(layout.formFontSize);
        setFont(f);
    }
    return layout;
}

void TAp03Form1::placeControls() {
    const Ap03Layout layout = setSizeClassFont(ap00Cmn.scType);
    track("P10:charSize[" + platform::IntToStr(ap00Cmn.charSize) + "],charSize0[" +
          platform::IntToStr(layout.fontSize) + "]");

    // Rows follow the button height bh: the top row at 3, the SKL row at bh + 13 and the ZUST row
    // at 2·bh + 15. With bh = 25 they sit at 3, 38 and 65.
    const int bh = layout.buttonHeight;
    const struct {
        controls::TplButton* button;
        int top;
        int left;
    } buttons[] = {{btnSave, 3, 200},
                   {btn07, 3, 265},
                   {btnHelp, 3, 330},
                   {btnRefSkl, bh + 13, 5},
                   {btnRefZust, 2 * bh + 15, 5}};
    for (const auto& b : buttons)
        b.button->setGeometry(b.left, b.top, 60, bh);

    const int editHeight = UpDnYear->sizeHint().height();
    lblYear->move(5, 7);
    // Each spinner is at least as high as a button, and higher when its edit needs it.
    UpDnYear->setGeometry(25, 3, 70, std::max(bh, editHeight));
    lblKi->move(100, 7);
    UpDnKi->setGeometry(120, 3, 50, std::max(bh, editHeight));
    // The file fields end 390 pixels from the panel's left; they begin at 165, or right of their
    // labels when the labels' texts need more room in a larger font.
    const int labelWidth = std::max({80, lblFileSkl->sizeHint().width(), lblFileZust->sizeHint().width()});
    const int editLeft = std::max(165, 70 + labelWidth + 4);
    lblFileSkl->setGeometry(70, bh + 13, labelWidth, lblFileSkl->sizeHint().height());
    edtFileSkl->setGeometry(editLeft, bh + 9, 390 - editLeft, bh);
    lblFileZust->setGeometry(70, 2 * bh + 19, labelWidth, lblFileZust->sizeHint().height());
    edtFileZust->setGeometry(editLeft, 2 * bh + 15, 390 - editLeft, bh);

    StatusBar->hide();
    Panel15->resize(64, Panel15->height());
    Panel2->resize(Panel2->width(), layout.panelHeight);
    Panel20->resize(Panel20->width(), layout.panelHeight);
    btnRefSkl->setFocus();
    // Kept so that setMenuShown can add the bar's height later. The width is btnHelp's right edge
    // plus 84: 330 + 60 + 84 = 474.
    panelHeight_ = layout.panelHeight;
    resize(btnHelp->x() + btnHelp->width() + 84, panelHeight_);
}

// --- handlers -----------------------------------------------------------------------------------

void TAp03Form1::TimeSet() {
    int year2 = 0, season = 0, week = 0, flag53 = 0, weekday = 0;
    // zuTDate2K gives the year and season of the clock's current time. Its other outputs (year2,
    // week, flag53, weekday) are not used here.
    const int year = lib::zuTDate2K(platform::clock().now(), year2, season, week, flag53, weekday);
    UpDnYear->setValue(year);
    UpDnKi->setValue(season);
    track("TimeSet():kYYYY[" + platform::IntToStr(year) + "],kK[" + platform::IntToStr(season) + "]");
}

void TAp03Form1::edtKiChange() {
    lib::TraceScope scope(ap00Cmn.objParts, "edtKiChange()");
    const std::string text = textOf(edtKi);
    if (text.empty()) return;
    const std::optional<int> number = lib::ParseInteger(text);
    if (!number) return;  // the box takes digits only; nothing to correct in anything else
    const int typed = *number;
    // seasonTyped maps the typed number to the season to show. The value is set only when they
    // differ, so a valid entry is never rewritten.
    const int season = seasonTyped(typed);
    if (season != typed) UpDnKi->setValue(season);
}

bool TAp03Form1::UpDnKiChangingEx(int direction) {
    // An empty or non-numeric season counts as 0. When seasonStep does not handle the step, false
    // is returned and neither box is changed.
    const SeasonStep step = seasonStep(platform::StrToIntDef(textOf(edtKi), 0), direction);
    if (!step.handled) return false;
    // An emptied year box steps from the year it showed last.
    UpDnYear->setValue(lib::ParseInteger(textOf(edtYear)).value_or(UpDnYear->value()) + step.yearDelta);
    UpDnKi->setValue(step.season);
    return true;
}

void TAp03Form1::edtYearChange() {
    lib::TraceScope scope(ap00Cmn.objParts, "edtYearChange()");
}

void TAp03Form1::btnRefSklClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:btnRefClick()");
    // A copy of the stored request, so each browse starts in ap00Cmn.dirProg.
    platform::FileRequest request = OpenDialogSkl;
    request.folder = ap00Cmn.dirProg;
    if (const std::optional<std::string> name = platform::openFileName(request))
        edtFileSkl->setText(qs(*name));
}

void TAp03Form1::btnRefZustClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:btnRefClick()");
    platform::FileRequest request = OpenDialogZust;
    request.folder = ap00Cmn.dirProg;
    if (const std::optional<std::string> name = platform::saveFileName(request)) {
        edtFileZust->setText(qs(*name));
        // Remembers the exact name whose replacement the dialog has already confirmed.
        zustConfirmed_ = *name;
    }
}

void TAp03Form1::btnSaveClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:btnSaveClick()");
    zustMake(textOf(edtFileSkl), textOf(edtFileZust));
}

void TAp03Form1::zustMake(const std::string& pathSkl, const std::string& pathZust) {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:zustMake()");
    track("P11:aPathZust=[" + pathZust + "],aPathSkl=[" + pathSkl + "]");
    // The save dialog has asked about replacing the file it returned; a typed name is asked here.
    const bool confirmed = !zustConfirmed_.empty() && pathZust == zustConfirmed_;
    // Only the name confirmed by the dialog is accepted without asking. Otherwise the question
    // defaults to No, and only Yes allows replacement.
    const ReplaceQuestion replace = [confirmed](const std::string& path) {
        if (confirmed) return true;
        platform::MessageRequest question;
        question.kind = platform::MessageKind::Confirmation;
        question.text = path + ansi(" は既に存在します。") + "\r\n" + ansi("置き換えますか？");
        question.buttons = {platform::ModalResult::Yes, platform::ModalResult::No};
        question.defaultButton = platform::ModalResult::No;
        return platform::messageBox(question) == platform::ModalResult::Yes;
    };
    // The year and season are read from the edits only when makeZustFile calls this.
    const auto yearSeason = [this] {
        return YearSeason{platform::StrToInt(textOf(edtYear)), platform::StrToInt(textOf(edtKi))};
    };
    const ZustResult result = makeZustFile(pathSkl, pathZust, yearSeason, replace);
    // Any detail the library gives is traced, converted with libraryText.
    if (!result.detail.empty()) track("P90:" + platform::libraryText(result.detail));
    switch (result.status) {
        case ZustStatus::Made:
            // Cleared after a file is made, so a later save to the same name is asked about again.
            zustConfirmed_.clear();
            platform::showMessage(zustMadeMessage());
            break;
        case ZustStatus::SameFile:
            platform::error(ansi("SKL ファイルと ZUST ファイルが同じファイルです") + "\r\n" +
                            ansi("ZUST ファイルには別のファイルを指定してください"));
            break;
        case ZustStatus::BlockNotClosed:
            platform::error(ansi("[REPEAT BEGIN] の後に [REPEAT END] の行がありません") + "\r\n" +
                            ansi("ZUST ファイルは作成しませんでした"));
            break;
        case ZustStatus::SkeletonTooLarge:
            platform::error(ansi("SKL ファイルが大きすぎます") + "\r\n" + pathSkl);
            break;
        case ZustStatus::SkeletonUnreadable:
            platform::error(ansi("SKL ファイルを読めません") + "\r\n" + pathSkl + "\r\n" + result.error);
            break;
        case ZustStatus::BadYearOrSeason:
            platform::error(ansi("年または季が正しくありません") + "\r\n" +
                            ansi("ZUST ファイルは作成しませんでした"));
            break;
        case ZustStatus::OutputUnwritable:
            platform::error(ansi("ZUST ファイルを書き込めません") + "\r\n" + pathZust + "\r\n" +
                            result.error);
            break;
        // The user declined to replace the file, so there is nothing more to say.
        case ZustStatus::NotReplaced:
            break;
    }
}

void TAp03Form1::btn07Click() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:btn07Click()");
    // The trace object is ended before the window closes.
    if (ap00Cmn.objParts) ap00Cmn.objParts->End();
    close();
}

void TAp03Form1::btnHelpClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:btnHelpClick()");
    platform::popupAt(PopupMenu1, platform::belowLeftOf(btnHelp, -100, 2));
    track("P11:dump of tblRecord");
    // Writes eleven fixed trace lines, for j from 0 to 10.
    for (int j = 0; j <= 10; ++j)
        track("j=" + platform::IntToStr(j) + ",bidx=0,midx=0,alive=False");
}

void TAp03Form1::Image1DblClick() {
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:Image1DblClick()");
    // Double-clicking the picture shows the about box.
    cmnDispVersion();
}

bool TAp03Form1::WMSysCommand(int command) {
    // Returns true for the ids handled here, with ReadMe handled by doing nothing; any other id
    // gives false.
    lib::TraceScope scope(ap00Cmn.objParts, "ApMain:WMSysCommand()");
    switch (command) {
        case platform::syscmd::kAbout:
            cmnDispVersion();
            return true;
        case platform::syscmd::kReadMe:
            return true;
        case platform::syscmd::kHelp:
            cmnDispHelp();
            return true;
        case platform::syscmd::kMenuBar:
            cmnMenuOnOff(*this);
            return true;
        default:
            return false;
    }
}

}  // namespace sorvane::calforge
