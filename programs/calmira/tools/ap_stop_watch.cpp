/*
 * Runs the stopwatch window, a clock line at the bottom with kLapCounters lap frames stacked above
 * it. Each TZutParts01 frame is bound by reference to one LapCounter in core_. Timer1 ticks core_
 * with the wall clock and the monotonic clock every second, then refreshes the clock line and the
 * elapsed box of each counter not stopped. Reset, Stop and Resume change their frame's counter and
 * toggle the buttons, so that only one of Stop and Resume is enabled. resizeEvent refuses sizes
 * that ClampStopwatchSize changes and lays out the two panels only for accepted sizes.
 */
#include "programs/calmira/tools/ap_stop_watch.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <cstdio>

#include "controls/button/pl_button.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/make_button.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/colors.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "programs/calmira/tools/tool_window.h"

namespace sorvane::calmira {

using platform::ansi;
using platform::qs;

namespace {

constexpr int kFrameWidth = 340;  // as wide as the window may be: every control of a frame shows
// Frames are stacked at y = (k-1)*25, so frame 3 starts at y 50.
constexpr int kFrameHeight = 25;
// The clock panel's height, kept at the bottom of the window.
constexpr int kLowerPanelHeight = 31;

QLineEdit* readOnlyBox(QWidget* parent, const char* name, QRect bounds) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setGeometry(bounds);
    return edit;
}

controls::TplButton* smallButton(QWidget* parent, const char* name, const std::string& caption,
                                 QRect bounds) {
    auto* button = lib::makeButton(parent, name, caption);
    button->setGeometry(bounds);
    return button;
}

}  // namespace

TZutParts01::TZutParts01(QWidget* parent, int number, LapCounter& counter)
    : QFrame(parent), counter_(counter) {
    char name[16];
    std::snprintf(name, sizeof name, "parts%d", number);
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::toQColor(platform::clCream));
    setPalette(pal);
    resize(kFrameWidth, kFrameHeight);

    char caption[8];
    // Two digits with a leading zero: frame 3 is captioned "03".
    std::snprintf(caption, sizeof caption, "%02d", number);
    // Inside the frame's one-pixel border: 84 + 75 + 75 + 50 + 50 pixels with small gaps.
    BtnReset = smallButton(this, "BtnReset", caption + ansi(" リセット"), QRect(1, 2, 84, 20));
    edtElapse = readOnlyBox(this, "edtElapse", QRect(86, 0, 75, 24));
    QFont big = edtElapse->font();
    big.setPixelSize(16);
    edtElapse->setFont(big);
    edtStart = readOnlyBox(this, "edtStart", QRect(162, 0, 75, 24));
    BtnStop = smallButton(this, "BtnStop", ansi("停止"), QRect(238, 2, 50, 20));
    BtnStart = smallButton(this, "BtnStart", ansi("再開"), QRect(289, 2, 50, 20));
    connect(BtnReset, &controls::TplButton::clicked, this, &TZutParts01::BtnResetClick);
    connect(BtnStop, &controls::TplButton::clicked, this, &TZutParts01::BtnStopClick);
    connect(BtnStart, &controls::TplButton::clicked, this, &TZutParts01::BtnStartClick);
}

void TZutParts01::BtnResetClick() {
    // The start time and elapsed time are shown at once instead of waiting for the next tick.
    counter_.reset(platform::clock().now());
    edtStart->setText(qs(FormatClock(counter_.start)));
    showElapsed();
    // After a reset the counter runs, so only Stop is enabled.
    BtnStop->setEnabled(true);
    BtnStart->setEnabled(false);
}

void TZutParts01::BtnStopClick() {
    counter_.stop();
    BtnStop->setEnabled(false);
    BtnStart->setEnabled(true);
}

void TZutParts01::BtnStartClick() {
    counter_.resume();
    BtnStop->setEnabled(true);
    BtnStart->setEnabled(false);
}

void TZutParts01::showElapsed() {
    edtElapse->setText(qs(FormatClock(counter_.elapsed)));
}

TapStopWatchForm1::TapStopWatchForm1(std::function<void(int)> onState, MonotonicClock monotonic,
                                     QWidget* parent)
    : platform::Form(parent),
      monotonic_(monotonic ? std::move(monotonic) : MonotonicClock(&SteadyMilliseconds)) {
    setName("TapStopWatchForm1");
    ApplyToolWindowStyle(this, std::move(onState));
    platform::setStayOnTop(this, true);

    Panel42 = new platform::Panel(this);
    Panel42->setObjectName(QStringLiteral("Panel42"));
    Panel3 = new platform::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel42->setColor(platform::toQColor(platform::clBtnFace));
    Panel3->setColor(platform::toQColor(platform::clBtnFace));

    auto* lblTime = new QLabel(qs(ansi("時刻")), Panel3);
    lblTime->setGeometry(4, 8, 30, 16);
    edtTime = readOnlyBox(Panel3, "edtTime", QRect(36, 4, 75, 24));
    auto* lblStart = new QLabel(qs(ansi("開始")), Panel3);
    lblStart->setGeometry(116, 8, 30, 16);
    lblDate = new QLabel(Panel3);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(150, 8, 190, 16);

    for (int k = 1; k <= kLapCounters; ++k) {
        auto* frame = new TZutParts01(Panel42, k, core_.counter(k));
        // Hidden until FormCreateProc gives each frame its place.
        frame->hide();
        parts_[static_cast<std::size_t>(k - 1)] = frame;
    }

    Timer1.setInterval(1000);
    Timer1.setOnTimer([this] { Timer1Timer(); });
    FormCreateProc();
}

TapStopWatchForm1::~TapStopWatchForm1() = default;

void TapStopWatchForm1::showClock() {
    const platform::DateTime now = platform::clock().now();
    lblDate->setText(qs(platform::FormatDateTime("yyyy/mm/dd dddd", now)));
    edtTime->setText(qs(FormatClock(core_.current())));
}

void TapStopWatchForm1::FormCreateProc() {
    // core_ must begin before showClock, which reads core_.current().
    core_.begin(platform::clock().now(), monotonic_());
    showClock();
    setWindowTitle(qs(ansi("ストップウォッチ(Calmira)")));
    lib::TraceScope scope(lib::ap00Cmn.objParts, "TapStopWatchForm1:FormCreateProc()");
    for (int k = 1; k <= kLapCounters; ++k) {
        TZutParts01* frame = parts(k);
        frame->setGeometry(0, (k - 1) * kFrameHeight, kFrameWidth, kFrameHeight);
        frame->show();
    }
    // At the foot of the screen's free area, 200 pixels from its right edge, below its title bar.
    const QRect area = platform::screens().availableGeometry();
    platform::StartPlace place;
    // Example: for a free area from 0 to 1919 wide, left is 1920 - 342 - 200 = 1378. Top leaves
    // room for the 55 pixel client area plus the assumed title bar.
    place.left = area.right() + 1 - 342 - 200;
    place.top = area.bottom() + 1 - 55 - platform::kAssumedTitleBar;
    place.defaultSize = QSize(342, 55);
    // The default client size is also the minimum.
    place.minimum = place.defaultSize;
    place.clientSize = true;
    platform::placeAtStart(this, place);
    update();
}

void TapStopWatchForm1::Timer1Timer() {
    core_.tick(platform::clock().now(), monotonic_());
    showClock();
    for (int k = 1; k <= kLapCounters; ++k) {
        // Stopped counters are not redrawn and keep showing their last elapsed time.
        if (!core_.counter(k).stopped) parts(k)->showElapsed();
    }
}

void TapStopWatchForm1::resizeEvent(QResizeEvent* event) {
    const WindowSize wanted{event->size().width(), event->size().height()};
    const WindowSize kept = ClampStopwatchSize(wanted);
    // A size the clamp changes is replaced by the kept size and not laid out. The resize event
    // that follows, with the kept size, does the layout.
    if (!(kept == wanted)) {
        resize(kept.width, kept.height);
        return;
    }
    // Panel3 sits at the bottom, and Panel42 with the lap frames fills everything above it.
    Panel3->setGeometry(0, height() - kLowerPanelHeight, width(), kLowerPanelHeight);
    Panel42->setGeometry(0, 0, width(), height() - kLowerPanelHeight);
    platform::Form::resizeEvent(event);
}

}  // namespace sorvane::calmira
