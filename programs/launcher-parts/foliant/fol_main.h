#pragma once
// TApForm1: Foliant's main window. The pages of a list or a folder one after the other (pictures
// in a black frame by one of four fit rules, text pages in an editor beside their table of
// contents), or a single picture in a window fitted to it that closes after the interval.

#include <QRect>
#include <QSize>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/ed09_readme.h"
#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/launcher-parts/common/part_cmn.h"
#include "programs/launcher-parts/foliant/fol_cmn.h"
#include "programs/launcher-parts/foliant/fol_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;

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
class PictureView;
class TEditor;
class TreeView;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::foliant {

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up. A bad "-Ini", no target or an empty list ends the program
    // in order (throws platform::SilentAbort after hiding the window). `readme` is the embedded
    // editor window that shows the ReadMe document (may be null).
    explicit TApForm1(editor::TEd09Form1* readme = nullptr, QWidget* parent = nullptr);
    ~TApForm1() override;

    // Makes the ReadMe window when none was given, once it is first wanted (the main block leaves
    // it until this window has painted).
    void setReadmeMaker(std::function<editor::TEd09Form1*()> make);
    // The ReadMe window, made first when it is not yet (Foliant's globals kept around its
    // start-up); null without one.
    editor::TEd09Form1* readmeWindow();

    // --- controls ---
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::Panel* Panel1 = nullptr;
    platform::Panel* Panel2 = nullptr;
    platform::Panel* Panel20 = nullptr;
    platform::Panel* Panel3 = nullptr;
    platform::Panel* Panel4 = nullptr;
    platform::Panel* Panel5 = nullptr;
    launcherparts::PanelSplitter* Splitter1 = nullptr;
    platform::Panel* Panel60 = nullptr;
    platform::PictureView* Image1 = nullptr;
    platform::Panel* Panel30 = nullptr;
    platform::Panel* Panel31 = nullptr;
    platform::Panel* Panel34 = nullptr;
    platform::TreeView* TreeView1 = nullptr;
    platform::TEditor* Editor1 = nullptr;
    platform::ListBox* lnkList = nullptr;
    controls::TplButton* BtnStart = nullptr;
    controls::TplButton* BtnFull = nullptr;
    controls::TplButton* btnWrap = nullptr;
    controls::TplButton* BtnEnd = nullptr;
    controls::TplButton* BtnProg = nullptr;
    controls::TplButton* BtnList = nullptr;
    QComboBox* CmbSize = nullptr;
    QComboBox* cmbType = nullptr;
    QLabel* lblElapse = nullptr;
    QLineEdit* edtElapse = nullptr;
    QLabel* lblSize = nullptr;
    QLineEdit* edtSize = nullptr;
    QLineEdit* edtName = nullptr;
    QLabel* imgExpand = nullptr;
    QLabel* imgCollapse = nullptr;
    QLineEdit* edtLevel = nullptr;
    QLineEdit* edtPoint = nullptr;
    platform::Timer Timer1;
    platform::Timer TimerSingle;
    platform::WindowMenu* SystemMenu = nullptr;
    QAction* acMenu = nullptr;

    // --- state ---
    FoliantSettings settings;
    SlideShow slides;
    std::vector<std::string> entries;  // the paths behind lnkList's items
    int debugLevel = 0;
    int modFunc = kModNone;
    int modPage = kPagePicture;
    bool flgFull = false;
    bool flgList = false;
    bool flgMenu = false;
    bool wordWrap = false;
    int borderWidth = 0;
    int borderHeight = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    QSize singleSize;
    double panelRatio = 1.0;
    std::string targetPath;  // the list, the folder or the single page

    // --- handlers ---
    void Timer1Timer();
    void TimerSingleTimer();
    void BtnStartClick() { apStop(); }
    void BtnFullClick() { apFullScreen(true); }
    void BtnEndClick();
    void BtnListClick();
    void BtnProgClick();
    void lnkListClick(int index);
    void ImageClick() { apStop(); }
    void ImageDblClick();
    void btnWrapClick() { modWordWrap(); }
    void imgExpandClick();
    void imgCollapseClick();
    void edtSizeKeyDown();
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);

    // --- operations ---
    void apFullScreen(bool on);
    void apResize(int reason);
    void apStop();
    void ListDspSet(bool shown);
    void MenuDisplay() { apResize(1); }
    void setFontSize(int size);
    void fileLoad(const std::string& path);
    void tocMake();
    void modWordWrap();
    void setMenuShown(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void FormCreateProc();
    void decideStartMode();
    void singleSetUp();
    void listLayout();
    void showTextPage(const std::string& path);
    void showPicturePage(const std::string& path);
    void pageUnreadable(const std::string& path, const std::string& reason);
    void showStartCaption();
    void placePictureFrame(int pictureWidth, int pictureHeight);
    // The picture on show placed again for the page area's new size (full screen on or off, the
    // list shown or hidden, the window or the splitter moved).
    void refitPicture();
    void ImageOneDisp(const std::string& file);
    void gifOneDisp(const std::string& file);
    void syncTimer1(long long interval);
    void message(const std::string& text);

    editor::HostReadme readme_;
    platform::FullScreen* fullScreen_ = nullptr;
    launcherparts::FullScreenEscape* escape_ = nullptr;  // Esc leaves full screen
    platform::MenuBarToggle* menuToggle_ = nullptr;
    QRect savedBounds_;
    bool savedList_ = false;
    bool ended_ = false;
    std::set<std::string> unreadablePages_;
};

}  // namespace sorvane::foliant
