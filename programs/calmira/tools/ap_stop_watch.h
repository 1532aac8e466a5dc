#pragma once
// The stopwatch window: twenty lap counters under one another and a line with the time and date.
// Always on top; closing only hides it, and the counters go on counting meanwhile.

#include <QFrame>
#include <array>
#include <functional>

#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/calmira/tools/stopwatch_core.h"

class QLabel;
class QLineEdit;

namespace sorvane::controls {
class TplButton;
}
namespace sorvane::platform {
class Panel;
}

namespace sorvane::calmira {

// One counter's row: reset button, elapsed time, start time, stop and resume buttons. It shows
// the state of a LapCounter it does not own.
class TZutParts01 final : public QFrame {
    Q_OBJECT
public:
    TZutParts01(QWidget* parent, int number, LapCounter& counter);

    void BtnResetClick();
    void BtnStopClick();
    void BtnStartClick();
    // Shows the elapsed time of the counter.
    void showElapsed();

    controls::TplButton* BtnReset = nullptr;
    QLineEdit* edtElapse = nullptr;
    QLineEdit* edtStart = nullptr;
    controls::TplButton* BtnStop = nullptr;
    controls::TplButton* BtnStart = nullptr;

private:
    LapCounter& counter_;
};

class TapStopWatchForm1 final : public platform::Form {
    Q_OBJECT
public:
    // `onState` hears the window's state (3 closed, 4 shown) for the command table; `monotonic`
    // measures the running time (the steady clock when empty).
    explicit TapStopWatchForm1(std::function<void(int)> onState = {}, MonotonicClock monotonic = {},
                               QWidget* parent = nullptr);
    ~TapStopWatchForm1() override;

    void FormCreateProc();
    void Timer1Timer();

    TZutParts01* parts(int k) const { return parts_.at(static_cast<std::size_t>(k - 1)); }  // 1..20
    const StopwatchCore& core() const noexcept { return core_; }

    platform::Panel* Panel42 = nullptr;
    platform::Panel* Panel3 = nullptr;
    QLabel* lblDate = nullptr;
    QLineEdit* edtTime = nullptr;
    platform::Timer Timer1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showClock();

    MonotonicClock monotonic_;
    StopwatchCore core_;
    std::array<TZutParts01*, kLapCounters> parts_{};
};

}  // namespace sorvane::calmira
