#pragma once
// The capture window: after a countdown the active window is copied from the screen, put on the
// clipboard and saved as a bitmap in the private work folder, and the countdown starts again,
// until it is stopped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/calmira/tools/capture_core.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace sorvane::calmira {

struct CaptureFormHost {
    std::string tmpDir;  // TmpDir of the settings ("" : the system's temporary folder)
    std::string readme;  // the program's ReadMe document, opened by window command 101
    std::function<void(int)> onState;
    std::unique_ptr<CaptureService> service;  // null: the service of this session
};

class TApFormCapt final : public platform::Form {
    Q_OBJECT
public:
    explicit TApFormCapt(CaptureFormHost host, QWidget* parent = nullptr);
    ~TApFormCapt() override;

    void btnStartClick();
    void btnStopClick();
    // Runs the next step of the cycle (the timer calls it; tests call it directly).
    void runStep();
    bool WMSysCommand(int command);

    bool running() const noexcept { return cycle_.running(); }
    bool stepPending() const noexcept { return timer_.isPending(); }
    const std::string& lastSaved() const noexcept { return lastSaved_; }

    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QLineEdit* edtSec = nullptr;
    QLineEdit* edtRes = nullptr;
    QLineEdit* edtRect = nullptr;
    QLineEdit* edtTitle = nullptr;
    QScrollArea* ScrlBx_Img = nullptr;
    QLabel* Img_Cut = nullptr;

private:
    // The number of the seconds box; nothing when it holds none.
    std::optional<int> seconds() const;
    void secondsMessage();
    void setRunning(bool running);
    void capture();

    CaptureFormHost host_;
    CaptureCycle cycle_;
    platform::OneShotTimer timer_;
    QRect target_;
    std::string lastSaved_;
    bool noWindowTold_ = false;  // the message that no window was found, once for each start
};

}  // namespace sorvane::calmira
