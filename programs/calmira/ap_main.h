#pragma once
// TApForm1: Calmira's calendar window. Font size, year and season or month at the top with the
// clock line and the command box; the 69 calendar buttons; the memo and the day picture below.
// The one-second clock draws the time line, fires the timer table and turns the page at a change
// of date.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_settings.h"
#include "programs/calmira/ap_tools.h"
#include "programs/calmira/calendar_page.h"
#include "programs/calmira/number_box.h"
#include "programs/calmira/timer_exec.h"
#include "programs/calmira/timer_table.h"

class QComboBox;
class QLineEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace sorvane::controls {
class TplButton;
}
namespace sorvane::editor {
class TEd09Form1;
}
namespace sorvane::platform {
struct FileDrop;
class Panel;
class PictureView;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::calmira {

// The message dialog of the timer executor: non-modal, the last message stays visible.
class TzuMsgDlg final : public platform::Form, public MessageSink {
    Q_OBJECT
public:
    explicit TzuMsgDlg(QWidget* parent = nullptr);
    void showMessage(const std::string& line) override;
    QPlainTextEdit* memText = nullptr;
    controls::TplButton* btnOK = nullptr;
};

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up. A bad ini file, a missing picture or a first argument that
    // is started ends the program in order (throws platform::SilentAbort after hiding the window).
    explicit TApForm1(QWidget* parent = nullptr);
    ~TApForm1() override;

    // --- controls ---
    platform::Panel* Panel2 = nullptr;
    platform::Panel* Panel20 = nullptr;
    platform::Panel* Panel21 = nullptr;
    QLabel* pnlTime = nullptr;
    QLabel* lblSize = nullptr;
    platform::Panel* PanelUbtn = nullptr;
    platform::Panel* Panel13 = nullptr;
    NumberBox* boxSize = nullptr;  // the size box with its arrows (6 to 24)
    NumberBox* boxYear = nullptr;  // the year box with its arrows (1 to 3000)
    NumberBox* boxKi = nullptr;    // the season (1 to 8) or month (1 to 12) box with its arrows
    QLineEdit* edtSize = nullptr;  // the edits of the three boxes
    QLineEdit* edtYear = nullptr;
    QLineEdit* edtKi = nullptr;
    controls::TplButton* btnYear = nullptr;
    controls::TplButton* btnCtrlKi = nullptr;
    controls::TplButton* btnTool = nullptr;
    controls::TplButton* btnNow = nullptr;
    controls::TplButton* btnExit = nullptr;  // hidden
    controls::TplButton* btnCmd = nullptr;
    QComboBox* GcboxCmd = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    platform::PictureView* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;
    std::array<controls::TplButton*, kButtons + 1> ubtn{};  // 1..69
    platform::Timer Timer1;
    platform::OneShotTimer funcTimer;
    TzuMsgDlg* zuMsgDlg = nullptr;  // made with the first message (msgDlg)

    // --- state ---
    CalmiraSettings settings;
    CommandTable commands;
    TimerTable timers;
    CalendarPage page;
    PageMode mode = PageMode::K;
    DayChange dayChange;
    LayoutSizes sizes;
    int scHeight = 13;
    int ubtnMax = 0;  // the number of calendar buttons
    bool marksShown = false;
    std::string defaultTitle;
    std::string picturePath;  // the start-up picture (dirProgD + ImageJpg)
    std::string switchX;      // the value of "-X", kept without further use

    // --- handlers and routines ---
    void FormCreateProc();
    void KGFlagSet(PageMode newMode);
    void ubtnArraySet(int year, int unit);
    void TimeSet();
    void timeDisp();
    void Timer1Timer();
    // Rebuilds the timer table of the day that runs now: the files of today's weekday, or of
    // yesterday's before the change hour (TimerWeekday, the one place that steps back).
    // `pendingFrom`: at the reload of the day change, the moment from which entries are still due
    // (DayChangeDueFrom); otherwise now. The timer window's own reload leaves the calendar's memo
    // as it is (`refillMemo` false).
    void tblTimerYoubiSet(std::optional<platform::DateTime> pendingFrom = std::nullopt,
                          bool refillMemo = true);
    void messageSet();
    // The message dialog, made hidden the first time it is asked for.
    TzuMsgDlg& msgDlg();
    void systemTitleSet();
    void ubtnClick(int k);
    void ubtnFileOpen(int k);
    void ubtnArrayFileCheck();
    void btnYearClick();
    void btnCtrlKiClick();
    void btnNowClick();
    void btnCmdClick();
    // A step of the season or month arrows.
    void UpDnKiClick(int direction);
    // The page of the year and season or month boxes as they stand.
    void rebuildFromBoxes();
    // Clears the file-check marks (every page build does).
    void clearMarks();
    void runCommand(std::int32_t id);
    void commandDsp(bool shown);
    bool WMSysCommand(int command);
    void cmnIniSave();
    void setCalendarFontSize(int size);
    void openTool(std::int32_t id);
    void ap00Readme();
    void cmnDispHelp();
    void cmnExit();
    void cmnDispVersion();
    // The file a button opens (empty when none) and its extra argument.
    std::string buttonFile(int k, std::string* extra = nullptr) const;
    // The year box's two-digit year.
    std::string yy() const;
    // The file name of the season or month shown (head + YY + season, or + "_" + month).
    std::string unitFileName() const;
    // Starts the diary program on `file` (one argument) and `extra`, when the file exists; a start
    // that fails is reported.
    void openDiary(const std::string& file, const std::string& extra = {});
    // Shows the report of the timer lines the last loads skipped (after the handler that loaded
    // them has returned).
    void reportTimerFaults();
    // Dropped files: each started as the one rule for dropped files says (one name, never a
    // command line; with Shift only its file-name part).
    void WMDropFiles(const platform::FileDrop& drop);

    std::map<std::int32_t, std::unique_ptr<ToolWindow>> tools;
    std::map<int, std::string> foundPaths;  // buttons whose file the file check found
    editor::TEd09Form1* edForm = nullptr;
    // Builds the editor window when edForm is not set yet (start-up leaves it until needed).
    std::function<editor::TEd09Form1*()> makeEdForm;
    // edForm, built first when it is not yet.
    editor::TEd09Form1* ensureEdForm();

protected:
    // Closing the calendar ends the program, its tool windows with it.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void applyPage();
    void applyGeometry();  // the page's button places, then the controls around them
    // The client area the free area of the window's screen leaves (the frame assumed until known).
    QSize freeClientArea() const;
    QSize fittingSize() const;
    // The largest character size from `size` down to the smallest at which the whole calendar
    // fits the free client area.
    int fittingCharSize(int size) const;
    void fitWindow();  // the fitting size, kept on the screen once shown

    std::vector<BadTimerFile> timerFaults_;  // skipped lines not reported yet
    bool timerFaultsQueued_ = false;
    platform::DateTime lastTick_;  // the clock's last tick (the start-up before the first)
    bool shownOnce_ = false;
};

}  // namespace sorvane::calmira
