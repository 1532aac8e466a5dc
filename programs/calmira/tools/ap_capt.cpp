/*
 * Runs the capture window. Start and Stop drive the countdown held in cycle_. runStep is called
 * once at start and then re-armed through the one-shot timer, using the delay each step returns,
 * until the cycle stops or reports Ended. Depending on the step, it shows the remaining count,
 * records the active window's rectangle and title in target_, or grabs target_ through the capture
 * service. A grabbed picture is shown, put on the clipboard and saved under the host's tmpDir. The
 * seconds box is read again on every step, so an edit made during the cycle either takes effect or
 * ends the cycle.
 */
#include "programs/calmira/tools/ap_capt.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"
#include "platform/process/starter.h"

namespace sorvane::calmira {

using platform::ansi;
using platform::qs;

namespace {

// Why a countdown ended without a picture.
std::string noWindowText() {
    return ansi("アクティブなウィンドウが分からないため、キャプチャーできませんでした。") + "\r\n" +
           ansi("カウントダウンの間に、写したいウィンドウをクリックしてください。");
}

// Builds a parented line edit of fixed pixel width, named so it can be found by object name.
QLineEdit* box(QWidget* parent, const char* name, int width, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(width);
    return edit;
}

}  // namespace

TApFormCapt::TApFormCapt(CaptureFormHost host, QWidget* parent)
    : platform::Form(parent), host_(std::move(host)) {
    setName("TApFormCapt");
    // Every later call goes through host_.service, so from here on it is never null. A host
    // without a service gets the one made for this session.
    if (!host_.service) host_.service = MakeCaptureService();
    setWindowTitle(qs(ansi("画像キャプチャー(Calmira)")));
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panl_Btn"));
    top->setAutoFillBackground(true);
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    top->setPalette(pal);
    auto* row = new QHBoxLayout(top);
    btnStart = new QPushButton(qs(ansi("開始")), top);
    btnStop = new QPushButton(qs(ansi("停止")), top);
    edtSec = box(top, "edtSec", 40, false);
    // The pattern also accepts an empty box, and setText is not validated. seconds() therefore
    // checks the text again.
    edtSec->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edtSec));
    edtSec->setText(QStringLiteral("10"));
    edtRes = box(top, "edtRes", 40, true);
    edtRect = box(top, "edtRect", 260, true);
    edtTitle = box(top, "edtTitle", 200, true);
    row->addWidget(btnStart);
    row->addWidget(btnStop);
    row->addWidget(edtSec);
    row->addWidget(new QLabel(qs(ansi("秒")), top));
    row->addWidget(new QLabel(qs(ansi("残")), top));
    row->addWidget(edtRes);
    row->addWidget(new QLabel(QStringLiteral("Target Rect"), top));
    row->addWidget(edtRect);
    row->addWidget(new QLabel(QStringLiteral("Title"), top));
    row->addWidget(edtTitle);
    row->addStretch();

    ScrlBx_Img = new QScrollArea(this);
    ScrlBx_Img->setObjectName(QStringLiteral("ScrlBx_Img"));
    Img_Cut = new QLabel;
    Img_Cut->setObjectName(QStringLiteral("Img_Cut"));
    Img_Cut->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrlBx_Img->setWidget(Img_Cut);
    ScrlBx_Img->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(ScrlBx_Img, 1);

    connect(btnStart, &QPushButton::clicked, this, &TApFormCapt::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TApFormCapt::btnStopClick);
    // Without an application object there is no quit signal to connect to. With one, quitting
    // stops the cycle and cancels any pending step.
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &TApFormCapt::btnStopClick);
    }
    auto* menu = new platform::WindowMenu(this);
    menu->setHandler([this](int id) { return WMSysCommand(id); });
    // Closing the window ends the capture cycle: nothing is taken while the window is hidden.
    setHideOnClose(true, [this](int state) {
        if (state == platform::kFormStateHidden) btnStopClick();
        if (host_.onState) host_.onState(state);
    });
    // Starts idle, with Stop disabled and Start enabled.
    setRunning(false);
    btnStart->setFocus();
    platform::StartPlace place;  // centred
    place.defaultSize = QSize(760, 480);
    place.clientSize = true;
    platform::placeAtStart(this, place);
}

TApFormCapt::~TApFormCapt() = default;

std::optional<int> TApFormCapt::seconds() const {
    const std::string text = platform::fromQString(edtSec->text());
    // Accepts one to four digits only, so the result is 0..9999. For example, "10" gives 10, while
    // "" and "12345" both give nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 4)
        return std::nullopt;
    return platform::StrToInt(text);
}

void TApFormCapt::secondsMessage() {
    platform::information(ansi("秒は0から9999までの数字で入力してください。"));
}

void TApFormCapt::setRunning(bool running) {
    btnStop->setEnabled(running);
    btnStart->setEnabled(!running);
}

void TApFormCapt::btnStartClick() {
    // Support is checked before the seconds box, so an unsupported platform reports that even when
    // the box is also invalid.
    if (!host_.service->supported()) {
        platform::information(ansi("この環境では画像キャプチャーはできません。(not supported)"));
        return;
    }
    const std::optional<int> s = seconds();
    if (!s) {  // a box that is no number stops here, before anything runs
        secondsMessage();
        return;
    }
    // The first step runs at once rather than after a delay. The no-window notice is allowed again
    // for this start.
    cycle_.start(*s);
    noWindowTold_ = false;
    setRunning(true);
    runStep();
}

void TApFormCapt::btnStopClick() {
    // Cancelling the timer drops a step already queued. runStep also returns at once once the
    // cycle is no longer running.
    cycle_.stop();
    timer_.cancel();
    setRunning(false);
}

void TApFormCapt::runStep() {
    if (!cycle_.running()) return;
    const std::optional<int> s = seconds();
    if (!s) {
        btnStopClick();  // the seconds box no longer holds a number: the cycle ends
        secondsMessage();
        return;
    }
    // The current seconds are passed on every step, so a changed box applies to the cycle's next
    // countdown.
    const CaptureCycle::Step step = cycle_.next(*s);
    switch (step.action) {
        case CaptureCycle::Action::ShowRemaining:
            edtRes->setText(QString::number(step.remaining));
            break;
        case CaptureCycle::Action::TakeWindow: {
            const std::optional<ActiveWindowInfo> active = host_.service->activeWindow();
            // With no active window the target is an empty rectangle. The later Capture step then
            // grabs an empty picture and writes no file.
            target_ = active ? active->rect : QRect();
            edtRect->setText(qs(RectText(target_)));
            edtTitle->setText(active ? qs(active->title) : QString());
            Img_Cut->clear();
            if (!active && !noWindowTold_) {
                // Nothing will be captured: said once for each start, the countdown goes on.
                noWindowTold_ = true;
                platform::information(noWindowText());
            }
            break;
        }
        case CaptureCycle::Action::Wait:
            break;
        case CaptureCycle::Action::Capture:
            try {
                capture();
            } catch (...) {
                btnStopClick();  // a file that cannot be written ends the cycle
                throw;
            }
            break;
        case CaptureCycle::Action::Ended:
            // Ended returns without re-arming the timer, so nothing more runs until Start is
            // pressed again.
            return;
    }
    timer_.start(step.delayMs, [this] { runStep(); });
}

void TApFormCapt::capture() {
    const QImage image = host_.service->grab(target_);
    // The label is updated and resized before the null check, so an empty grab also clears the
    // previous picture.
    Img_Cut->setPixmap(QPixmap::fromImage(image));
    Img_Cut->resize(image.size());
    if (image.isNull()) return;  // an empty rectangle gives an empty picture and no file
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);
    // lastSaved_ keeps the path of the newest saved file, stamped with the current clock time.
    lastSaved_ = SaveCapture(image, host_.tmpDir, platform::clock().now());
}

bool TApFormCapt::WMSysCommand(int command) {
    // Command 100 is taken with nothing done. Command 101 starts the reader program detached on
    // the ReadMe path. Any other command is left to the default handling.
    if (command == 100) return true;
    if (command == 101) {
        platform::startDetached("Quirel", {host_.readme});
        return true;
    }
    return false;
}

}  // namespace sorvane::calmira
