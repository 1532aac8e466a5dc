#pragma once
// TApForm1: Linkwell's main window. The pages of a link list or a folder one after the other in a
// web view, each for the interval, or a single page that closes after the interval; an address
// box, the entry list, full screen and a program started on the page on show.

#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "editor/ed09_readme.h"
#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/linkwell/lw_cmn.h"
#include "programs/launcher-parts/linkwell/lw_rules.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;

namespace sorvane::controls {
class TplButton;
}

namespace sorvane::editor {
class TEd09Form1;
}

namespace sorvane::launcherparts {
class FullScreenEscape;
class PanelSplitter;
}  // namespace sorvane::launcherparts

namespace sorvane::platform {
class FullScreen;
class ListBox;
class MenuBarToggle;
class Panel;
class StatusLine;
class WebView;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::linkwell {

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up. A bad "-Ini", no usable target or an empty list ends the
    // program in order (throws platform::SilentAbort after hiding the window). `readme` is the
    // embedded editor window that shows the ReadMe document (may be null).
    explicit TApForm1(editor::TEd09Form1* readme = nullptr, QWidget* parent = nullptr);
    ~TApForm1() override;

    // Makes the ReadMe window when none was given, once it is first wanted (the main block leaves
    // it until this window has painted).
    void setReadmeMaker(std::function<editor::TEd09Form1*()> make);
    // The ReadMe window, made first when it is not yet (Linkwell's globals kept around its
    // start-up); null without one.
    editor::TEd09Form1* readmeWindow();

    // --- controls ---
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::Panel* UPanel1 = nullptr;
    platform::Panel* UPanel2 = nullptr;
    platform::Panel* UPanel20 = nullptr;
    controls::TplButton* UbtnStart = nullptr;
    controls::TplButton* UbtnFull = nullptr;
    QComboBox* UcmbType = nullptr;
    controls::TplButton* UbtnEnd = nullptr;
    QLabel* UlblElapse = nullptr;
    QLineEdit* UedtElapse = nullptr;
    controls::TplButton* UbtnList = nullptr;
    controls::TplButton* UbtnProg = nullptr;
    QLabel* UlblName = nullptr;
    QLineEdit* UedtAdr = nullptr;
    platform::Panel* UPanel3 = nullptr;
    platform::Panel* UPanel4 = nullptr;
    launcherparts::PanelSplitter* USplitter1 = nullptr;
    platform::Panel* UPanel5 = nullptr;
    platform::Panel* UPanel6 = nullptr;
    platform::WebView* WebBrowser1 = nullptr;
    platform::ListBox* lnkList = nullptr;
    platform::StatusLine* StatusBar1 = nullptr;
    platform::Timer Timer1;
    platform::WindowMenu* SystemMenu = nullptr;
    QAction* acMenu = nullptr;

    // --- state ---
    LinkwellSettings settings;
    SlideShow slides;
    std::vector<std::string> entries;  // the URLs and paths behind lnkList's items
    StartTarget target;
    int debugLevel = 0;
    int modFunc = kModNone;
    bool flgFull = false;
    bool flgList = false;
    bool flgMenu = false;
    int borderWidth = 0;
    int borderHeight = 0;

    // --- handlers ---
    void Timer1Timer();
    void UbtnStartClick();
    void UbtnFullClick() { apFullScreen(!flgFull); }
    void UbtnEndClick();
    void UbtnListClick();
    void UbtnProgClick();
    void lnkListClick(int index);
    void UedtAdrKeyPress();
    void WebBrowser1BeforeNavigate2(const std::string& url, bool* cancel);
    void WebBrowser1NavigateComplete2(const std::string& url);
    void WebBrowser1DownloadComplete();
    void WebBrowser1StatusTextChange(const std::string& text);
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);

    // --- operations ---
    void ShowPage(const std::string& url);
    void apFullScreen(bool on);
    void apResize();
    void apStop(bool pause);
    void ListDspSet(bool shown);
    void MenuDisplay() { apResize(); }
    void setMenuShown(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    // Fills entries and lnkList from the list or folder; true when something read was refused or
    // cut, which the reading has told.
    bool readEntries();
    void setFonts();
    void layoutToolBar();
    void message(const std::string& text);

    editor::HostReadme readme_;
    platform::FullScreen* fullScreen_ = nullptr;
    platform::MenuBarToggle* menuToggle_ = nullptr;
    launcherparts::FullScreenEscape* escape_ = nullptr;
    bool savedList_ = false;
};

}  // namespace sorvane::linkwell
