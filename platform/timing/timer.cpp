#include "platform/timing/timer.h"

#include <QTimer>
#include <climits>
#include <utility>

namespace sorvane::platform {

int timerMilliseconds(long long milliseconds) noexcept {
    if (milliseconds <= 0) return 0;
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

// --- Timer ------------------------------------------------------------------------------------

Timer::Timer() : timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
        if (onTimer_) onTimer_();
    });
}

Timer::~Timer() = default;

void Timer::setInterval(long long milliseconds) {
    const long long value = timerMilliseconds(milliseconds);
    if (value == interval_) return;
    interval_ = value;
    update();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void Timer::setOnTimer(std::function<void()> handler) {
    onTimer_ = std::move(handler);
    update();
}

bool Timer::isRunning() const noexcept {
    return timer_->isActive();
}

void Timer::update() {
    // Stop first, as the class library did: a change always starts a fresh count.
    timer_->stop();
    if (enabled_ && interval_ > 0 && onTimer_) timer_->start(static_cast<int>(interval_));
}

// --- OneShotTimer -----------------------------------------------------------------------------

OneShotTimer::OneShotTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
        // The handler may start this timer again; keep the one that runs alive meanwhile.
        const std::function<void()> handler = std::move(handler_);
        handler_ = nullptr;
        if (handler) handler();
    });
}

OneShotTimer::~OneShotTimer() = default;

void OneShotTimer::start(long long milliseconds, std::function<void()> handler) {
    handler_ = std::move(handler);
    timer_->start(timerMilliseconds(milliseconds));
}

void OneShotTimer::cancel() {
    timer_->stop();
    handler_ = nullptr;
}

bool OneShotTimer::isPending() const noexcept {
    return timer_->isActive();
}

// --- QuietPeriodTimer -------------------------------------------------------------------------

QuietPeriodTimer::QuietPeriodTimer(long long quietMilliseconds, std::function<void()> onQuiet)
    : quiet_(timerMilliseconds(quietMilliseconds)),
      onQuiet_(std::move(onQuiet)),
      timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
        if (onQuiet_) onQuiet_();
    });
}

QuietPeriodTimer::~QuietPeriodTimer() = default;

void QuietPeriodTimer::setQuietPeriod(long long milliseconds) {
    quiet_ = timerMilliseconds(milliseconds);
}

void QuietPeriodTimer::setOnQuiet(std::function<void()> handler) {
    onQuiet_ = std::move(handler);
}

void QuietPeriodTimer::poke() {
    if (!timer_->isActive()) {
        pendingSince_.start();
    } else if (pendingSince_.elapsed() >= kLongestWaitInQuietPeriods * quiet_) {
        return;  // Changes that never pause: let the running period end and report.
    }
    timer_->start(static_cast<int>(quiet_));
}

void QuietPeriodTimer::cancel() {
    timer_->stop();
}

bool QuietPeriodTimer::isPending() const noexcept {
    return timer_->isActive();
}

}  // namespace sorvane::platform
