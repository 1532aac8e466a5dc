/*
 * Timers count against a TimerClock: by default one built on QTimer and QElapsedTimer, or a
 * per-thread replacement set by ScopedTimerClock, such as ManualTimerClock, whose advance() runs
 * due counts in order of due time and start. Timer, OneShotTimer and QuietPeriodTimer each take
 * their count from the clock in place when they are constructed, so a replacement must be set
 * before they are made.
 */
#include "platform/timing/timer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <climits>
#include <utility>

namespace sorvane::platform {

// Fits QTimer's int: zero and negatives give 0, and 3000000000 gives INT_MAX.
int timerMilliseconds(long long milliseconds) noexcept {
    if (milliseconds <= 0) return 0;
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

// --- the event loop's clock -------------------------------------------------------------------

namespace {

class QtCount final : public TimerCount {
public:
    QtCount(bool repeating, std::function<void()> onTimeout) {
        timer_.setSingleShot(!repeating);
        // timer_ is the connection's context, so the connection ends with the count.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTimeout));
    }
    void start(int milliseconds) override { timer_.start(milliseconds); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class EventLoopClock final : public TimerClock {
public:
    EventLoopClock() { sinceStart_.start(); }
    std::unique_ptr<TimerCount> makeCount(bool repeating, std::function<void()> onTimeout) override {
        return std::make_unique<QtCount>(repeating, std::move(onTimeout));
    }
    std::int64_t nowMs() const override { return sinceStart_.elapsed(); }

private:
    QElapsedTimer sinceStart_;
};

TimerClock*& currentClock() noexcept {
    // thread_local: a replacement clock affects only the thread that set it.
    thread_local TimerClock* current = nullptr;
    return current;
}

}  // namespace

TimerClock& timerClock() {
    if (TimerClock* replaced = currentClock()) return *replaced;
    static EventLoopClock eventLoop;
    return eventLoop;
}

// Keeps the previous clock so nested scopes restore in reverse order.
ScopedTimerClock::ScopedTimerClock(TimerClock& clock) noexcept : previous_(currentClock()) {
    currentClock() = &clock;
}

ScopedTimerClock::~ScopedTimerClock() {
    currentClock() = previous_;
}

// --- the manual clock -------------------------------------------------------------------------

class ManualTimerClock::Count final : public TimerCount {
public:
    Count(ManualTimerClock& clock, bool repeating, std::function<void()> onTimeout)
        : clock_(clock), id_(clock.nextId_++), repeating_(repeating), onTimeout_(std::move(onTimeout)) {
        // Registered by id so advance() reaches every live count; the destructor removes it.
        clock.counts_.emplace(id_, this);
    }
    ~Count() override { clock_.counts_.erase(id_); }

    void start(int milliseconds) override {
        // Negative intervals become 0: due at the current time.
        interval_ = milliseconds > 0 ? milliseconds : 0;
        due_ = clock_.now_ + interval_;
        // Breaks ties between counts due at the same millisecond: the one started earlier runs
        // first.
        order_ = clock_.nextOrder_++;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    ManualTimerClock& clock_;
    const std::uint64_t id_;
    const bool repeating_;
    std::function<void()> onTimeout_;
    bool active_ = false;
    int interval_ = 0;
    std::int64_t due_ = 0;
    std::uint64_t order_ = 0;
};

std::unique_ptr<TimerCount> ManualTimerClock::makeCount(bool repeating, std::function<void()> onTimeout) {
    return std::make_unique<Count>(*this, repeating, std::move(onTimeout));
}

void ManualTimerClock::advance(std::int64_t milliseconds) {
    // A negative advance counts as 0, though counts already due still run.
    const std::int64_t until = now_ + (milliseconds > 0 ? milliseconds : 0);
    while (true) {
        Count* next = nullptr;
        // Searched again after each run, since a handler may start, stop or destroy counts.
        for (const auto& [id, count] : counts_) {
            if (!count->active_ || count->due_ > until) continue;
            if (!next || count->due_ < next->due_ ||
                (count->due_ == next->due_ && count->order_ < next->order_))
                next = count;
        }
        if (!next) break;
        // The clock moves to the due time before the handler runs, so nowMs() inside it reads that
        // time.
        now_ = next->due_;
        if (next->repeating_) {
            // A repeating count of 0 ms runs out once a millisecond here (an event loop runs it
            // once a pass), so that advance() ends.
            next->due_ = now_ + (next->interval_ > 0 ? next->interval_ : 1);
            next->order_ = nextOrder_++;
        } else {
            next->active_ = false;
        }
        // The handler may destroy the timer and with it this count: it runs from a copy.
        const std::function<void()> handler = next->onTimeout_;
        if (handler) handler();
    }
    // The clock ends at the target even when the last count ran earlier.
    now_ = until;
}

int ManualTimerClock::activeCounts() const {
    int active = 0;
    for (const auto& [id, count] : counts_)
        active += count->active_ ? 1 : 0;
    return active;
}

// --- Timer ------------------------------------------------------------------------------------

Timer::Timer()
    : count_(timerClock().makeCount(/*repeating=*/true, [this] {
          if (onTimer_) onTimer_();
      })) {}

Timer::~Timer() = default;

void Timer::setInterval(long long milliseconds) {
    const long long value = timerMilliseconds(milliseconds);
    // An unchanged interval does not restart the count.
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
    return count_->isActive();
}

void Timer::update() {
    // Stop first, as the class library did: a change always starts a fresh count.
    count_->stop();
    // Disabled, a zero interval or no handler leaves the count stopped.
    if (enabled_ && interval_ > 0 && onTimer_) count_->start(static_cast<int>(interval_));
}

// --- OneShotTimer -----------------------------------------------------------------------------

OneShotTimer::OneShotTimer()
    : count_(timerClock().makeCount(/*repeating=*/false, [this] {
          // The handler may start this timer again; keep the one that runs alive meanwhile.
          const std::function<void()> handler = std::move(handler_);
          // Cleared before the call, so a handler that restarts the timer installs its own new
          // handler.
          handler_ = nullptr;
          if (handler) handler();
      })) {}

OneShotTimer::~OneShotTimer() = default;

void OneShotTimer::start(long long milliseconds, std::function<void()> handler) {
    handler_ = std::move(handler);
    // Starting again replaces a pending handler and its due time.
    count_->start(timerMilliseconds(milliseconds));
}

void OneShotTimer::cancel() {
    count_->stop();
    // Dropping the handler means a stray expiry finds nothing to run.
    handler_ = nullptr;
}

bool OneShotTimer::isPending() const noexcept {
    return count_->isActive();
}

// --- QuietPeriodTimer -------------------------------------------------------------------------

QuietPeriodTimer::QuietPeriodTimer(long long quietMilliseconds, std::function<void()> onQuiet)
    : clock_(timerClock()),
      quiet_(timerMilliseconds(quietMilliseconds)),
      onQuiet_(std::move(onQuiet)),
      count_(clock_.makeCount(/*repeating=*/false, [this] {
          if (onQuiet_) onQuiet_();
      })) {}

QuietPeriodTimer::~QuietPeriodTimer() = default;

void QuietPeriodTimer::setQuietPeriod(long long milliseconds) {
    quiet_ = timerMilliseconds(milliseconds);
}

void QuietPeriodTimer::setOnQuiet(std::function<void()> handler) {
    onQuiet_ = std::move(handler);
}

void QuietPeriodTimer::poke() {
    if (!count_->isActive()) {
        // The first poke of a period records when the wait began.
        pendingSince_ = clock_.nowMs();
    } else if (clock_.nowMs() - pendingSince_ >= kLongestWaitInQuietPeriods * quiet_) {
        return;  // Changes that never pause: let the running period end and report.
    }
    // Each accepted poke moves the end to one full quiet period from now.
    count_->start(static_cast<int>(quiet_));
}

void QuietPeriodTimer::cancel() {
    count_->stop();
}

bool QuietPeriodTimer::isPending() const noexcept {
    return count_->isActive();
}

}  // namespace sorvane::platform
