#pragma once
// TApForm1: Vantrope's main window. In viewer mode it holds the MP3 list and the page list side
// by side under a bar of controls, steps through the pages with the page timer (shown in the
// display window) and through the MP3 list with the MP3 timer (played by the decoder modules),
// hands media lists to their programs, and ends when both sides are over. A single MP3 file gets
// a small bar of its own. In the modes of the other names it only starts up and shows itself.

#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/dialogs.h"
#include "platform/fs/workfiles.h"
#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/launcher-parts/audio/el_sounds.h"
#include "programs/launcher-parts/vantrope/van_cmn.h"
#include "programs/launcher-parts/vantrope/van_rules.h"
#include "programs/launcher-parts/vantrope/van_show.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QToolButton;

namespace sorvane::controls {
class TplButton;
}

namespace sorvane::editor {
class TEd09Form1;
}

namespace sorvane::launcherparts {
class PanelSplitter;
}

namespace sorvane::platform {
class ListBox;
class MenuBarToggle;
class Panel;
class ProgressBar;
class SpeedButtonGroup;
class StepSpinBox;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::vantrope {

class TApFormDsp;

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up, then the display window's. A bad "-Ini", no target or
    // nothing to play ends the program in order (throws platform::SilentAbort).
    explicit TApForm1(QWidget* parent = nullptr);
    ~TApForm1() override;

    // --- controls ---
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::Panel* Panel1 = nullptr;
    platform::Panel* Panel2 = nullptr;
    platform::Panel* Panel20 = nullptr;
    QLabel* lblSize = nullptr;
    platform::StepSpinBox* edtSize = nullptr;  // with its up-down (6..24)
    QToolButton* btnRepeat = nullptr;
    QToolButton* btnAway = nullptr;
    platform::SpeedButtonGroup* speedButtons = nullptr;
    QComboBox* CmbSize = nullptr;
    QLabel* lblElapse = nullptr;
    platform::StepSpinBox* edtElapse = nullptr;  // with its up-down (1..300)
    controls::TplButton* BtnFull = nullptr;
    controls::TplButton* BtnStop = nullptr;
    controls::TplButton* BtnEnd = nullptr;
    controls::TplButton* BtnProg = nullptr;
    QLineEdit* edtName = nullptr;
    platform::ProgressBar* TimeProgress2 = nullptr;  // the single MP3 file's bar
    platform::Panel* Panel3 = nullptr;
    platform::Panel* PanelMp3 = nullptr;
    controls::TplButton* pbtnMp3 = nullptr;
    platform::ProgressBar* TimeProgress1 = nullptr;
    platform::ListBox* ListMp3 = nullptr;
    launcherparts::PanelSplitter* Splitter1 = nullptr;
    platform::Panel* PanelPag = nullptr;
    controls::TplButton* pbtnPag = nullptr;
    platform::ListBox* ListPag = nullptr;
    platform::Panel* PanelMda = nullptr;
    platform::ListBox* ListMda = nullptr;
    platform::Timer TimerPag;
    platform::Timer TimerMp3;
    audio::TElPlayerMan PlayerMan;
    platform::WindowMenu* SystemMenu = nullptr;
    QAction* acMenu = nullptr;
    std::unique_ptr<TApFormDsp> FormDsp;

    // --- state ---
    Mode mode = Mode::Viewer;
    VantropeSettings settings;
    StartTarget target;
    ShowState state;
    int modFunc = kModNone;
    int itemKind = kKindExamining;
    int scHeight = 13;
    int buttonWidth = 70;
    int buttonHeight = 18;
    int barHeight = 30;
    int boxHeight = 18;  // the number and name boxes of the bar
    int frameWidth = 0;
    int frameHeight = 0;
    bool flgMenu = false;
    std::string currentEntry;    // the page last shown
    std::string currentMp3File;  // the MP3 file being played
    audio::TElPlayer* player = nullptr;
    std::string handOverPath;  // the media hand-over file written, "" when none

    // --- handlers ---
    void TimerPagTimer();
    void TimerMp3Timer();
    void ListPagClick(int index);
    void ListMp3DblClick(int index);
    void pbtnPagClick() { setModCon(2); }
    void pbtnMp3Click() { setModCon(1); }
    void BtnStopClick();
    void BtnEndClick();
    void BtnFullClick();
    void BtnProgClick();
    void btnRepeatClick();
    void btnAwayClick();
    void edtSizeChange();
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);

    // --- operations ---
    void apStop(bool value);
    void apFullScreen(bool on);
    void setModCon(int side);
    void setFontSize(int size);
    void cmnMenuOnOff();
    // cmnPlay: plays entry `index` of the MP3 list.
    void cmnPlay(int index);
    // The display window's picture was clicked or double-clicked.
    void imageClicked();
    void imageDoubleClicked();
    // The caption of the full-screen button.
    void showFullScreenCaption(bool on);
    // The full-screen button is hidden on a text page.
    void setFullScreenButtonShown(bool shown);

    // The ReadMe window, made on first use.
    editor::TEd09Form1* readme() const noexcept { return readme_.get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void FormCreateProc();
    void startShow();
    void listLayout();
    // Button, box and bar sizes from the character height and the window's font.
    void barSizes();
    // btnRepeat at `left`, btnAway beside it.
    void placeSpeedButtons(int left);
    void mp3BarLayout();
    void setUpDecoders();
    void timeDisplay();
    // The MP3 side cannot go on: `text` names the file and the step; `error`, when the player
    // raised one, adds why.
    void mp3Failed(const std::string& text, const std::exception* error = nullptr,
                   platform::MessageKind kind = platform::MessageKind::Information);
    // The messages kept while the program started, in order; then the page show that waited for
    // them starts.
    void showPendingMessages();
    // Every box of the program. The timers run on behind it; a show that ends meanwhile ends the
    // program once the box is answered (endProgram).
    platform::ModalResult tell(platform::MessageKind kind, const std::string& text);
    // The show is over: the program ends now, or once the open box is answered.
    void endProgram();
    void handOver();
    void sysMenuInit();
    int intervalSeconds() const;
    std::string selectedMp3() const;

    std::vector<std::string> pages_;  // the entries behind the lists' items
    std::vector<std::string> mp3s_;
    std::vector<std::string> media_;
    std::unique_ptr<editor::TEd09Form1> readme_;
    platform::MenuBarToggle* menuToggle_ = nullptr;
    int traceCounter_ = 0;
    bool mp3Bar_ = false;
    bool ended_ = false;
    bool mp3Warned_ = false;
    bool starting_ = true;  // inside the constructor: a stop is the orderly stop
    struct PendingMessage {
        std::string text;
        platform::MessageKind kind = platform::MessageKind::Information;
    };
    std::vector<PendingMessage> pending_;  // told once the windows stand
    bool pagesWait_ = false;               // the page show starts after them
    int boxesOpen_ = 0;
    bool endWhenAnswered_ = false;  // the show ended behind a box
    // The folder of the hand-over file, locked while the window lives (the receiver reads it).
    platform::HandOverLists handOverLists_;
};

}  // namespace sorvane::vantrope
