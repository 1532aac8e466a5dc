#pragma once
// The timer status window: the day's entries still to come with the time left for each, and the
// buttons that start every countdown, reload the timer files and open the all-days file.

#include <QMargins>
#include <functional>
#include <string>

#include "platform/gui/form.h"
#include "programs/calmira/tools/timer_status.h"

namespace sorvane::controls {
class TplButton;
}
namespace sorvane::grid {
class TStrColGrid;
}
namespace sorvane::platform {
class Panel;
}

namespace sorvane::calmira {

struct CalmiraSettings;

// What the window needs of the program around it.
struct TimerFormHost {
    TimerTable* table = nullptr;
    const CalmiraSettings* settings = nullptr;
    int scType = 0;
    int charSize = 0;
    std::string dirProg;  // the folder commands start in
    QMargins frame;       // the calendar window's frame (window size less client size)
    // Empties and rebuilds the timer table from the files (the executor's own reload).
    std::function<void()> reload;
    // The window's state for the command table (3 closed, 4 shown).
    std::function<void(int)> onState;
    // Window commands 100, 101, 102 (version, ReadMe, help): true when taken.
    std::function<bool(int)> sysCommand;
};

class TApTimerForm1 final : public platform::Form {
    Q_OBJECT
public:
    explicit TApTimerForm1(TimerFormHost host, QWidget* parent = nullptr);
    ~TApTimerForm1() override;

    void FormCreateProc();
    // Called after every clock tick and reload while shown: draws on every fifth call, or at once
    // after RefreshNow().
    void SGridDisp();
    void RefreshNow() noexcept { gate_.requestNow(); }
    void setFontSize(int size);

    void btnCountDownStartClick();
    void btnCountDownSetClick();
    void btnCountDownFileClick();

    grid::TStrColGrid* SGrid1 = nullptr;
    platform::Panel* PanelBtn = nullptr;
    platform::Panel* PanelGrid = nullptr;
    controls::TplButton* btnCountDownStart = nullptr;
    controls::TplButton* btnCountDownSet = nullptr;
    controls::TplButton* btnCountDownFile = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawGrid();
    void clearGrid();
    int frameW() const;

    TimerFormHost host_;
    RefreshGate gate_;
};

}  // namespace sorvane::calmira
