#pragma once
// Bellmoor's window: the library's pages in a web view under a tool bar. A click on an archive
// link is taken over: the archive is fetched off the window thread, unpacked into the download
// folder and its first text handed to the viewer; a tree-text document shown by the view is
// fetched and opened in Quirel.

#include <QMenuBar>
#include <functional>
#include <string>

#include "editor/ed09_readme.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/readme_guard.h"
#include "platform/gui/form.h"
#include "platform/timing/timer.h"
#include "programs/bellmoor/moor_core.h"

class QLabel;
class QLineEdit;
class QMenuBar;

namespace sorvane::controls {
class TplButton;
}
namespace sorvane::editor {
class TEd09Form1;
}
namespace sorvane::platform {
class HttpFetch;
class MenuBarToggle;
class Panel;
class StatusLine;
class WebView;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::bellmoor {

inline constexpr const char* kOwnName = "Bellmoor";

std::string textProgText();

class TApForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up; the start address is loaded 200 ms later. A missing or bad
    // ini file or an unusable download folder stops the program in order (SilentAbort).
    explicit TApForm1(QWidget* parent = nullptr);
    ~TApForm1() override;

    // The window that shows the ReadMe (system command 101), made by the main block after this
    // one; none: the command does nothing. Its start-up names the program after itself and takes
    // its own ini file and about box: Bellmoor's own come back here.
    void setReadmeWindow(editor::TEd09Form1* window);
    // Makes that window when it is first wanted (the main block leaves it until this window has
    // painted); this window's globals are kept around its making.
    void setReadmeMaker(std::function<editor::TEd09Form1*()> make);
    // The ReadMe window, made first when it is not yet; none in a window without it.
    editor::TEd09Form1* readmeWindow();

    // --- controls ---
    platform::Panel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtUrl = nullptr;
    controls::TplButton* btnPre = nullptr;
    controls::TplButton* btnIniStop = nullptr;
    controls::TplButton* btnEnd = nullptr;
    platform::WebView* WebBrowser1 = nullptr;
    // Shown while an archive is fetched: its name and the bytes so far.
    platform::StatusLine* StatusBar = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;
    platform::OneShotTimer Timer1;

    // --- settings and start-up state ---
    std::string DirZip;
    std::string UrlZip;
    std::string BkView;
    std::string DirTmp;
    StartAddress start;
    ToolSizes sizes;
    int formTop = 10;
    int formLeft = 10;
    int formHeight = 400;
    int formWidth = 600;
    int frameWidth = 0;
    int frameHeight = 0;
    bool flgMenu = false;

    // --- handlers ---
    void Timer1Timer();
    void edtUrlKeyPress();
    void btnPreClick();
    void btnIniStopClick();
    void btnEndClick();
    void acMenuExecute();
    void WebBrowser1BeforeNavigate2(const std::string& url, bool& cancel);
    void WebBrowser1TitleChange(const std::string& title);
    bool WMSysCommand(int command);

    void cmnIniSave();
    void cmnMenuOnOff();

    // True while an archive or a tree-text document is being fetched.
    bool fetching() const;
    // The viewer as it is started: BkView with its aliases expanded, as a path when it names a
    // file, else as a program name found on the path; "" when it names none.
    std::string viewerProgram() const;

signals:
    // An archive's road ended: `text` is the text handed to the viewer, "" when the road failed
    // (the failure was shown).
    void archiveDone(const std::string& extractDir, const std::string& text);
    // A tree-text document was saved at `path` and handed to Quirel.
    void treeTextDone(const std::string& path);

private:
    void buildControls();
    void FormCreate();
    void cmnSetInitial();
    void cmnIniFirst();
    void cmnIniGet();
    void cmnDispHelp();
    void cmnDispVersion();
    void placeControls(int width, int height);
    // Fetches an archive off the window thread (or says that one is being fetched already).
    void fetchArchive(const std::string& url, const ArchivePlace& place);
    void archiveFetched();
    void archiveProgress(qint64 received, qint64 total);
    void openLocalArchive();
    // Hands the text to the viewer, or shows what failed; then archiveDone.
    void finishArchive(const ArchivePlace& place, const ArchiveOutcome& outcome);
    // Shows the one message of a failure; the window stays usable (the tool buttons are shown).
    void reportFailure(const std::string& message);
    void treeTextFetched();
    std::string treeTextFolder();

    platform::HttpFetch* zipFetch_ = nullptr;
    platform::HttpFetch* zustFetch_ = nullptr;
    platform::MenuBarToggle* menuToggle_ = nullptr;
    editor::HostReadme readme_;
    std::string zipUrl_;
    ArchivePlace zipPlace_;
    std::string zustName_;
    std::string zustFolder_;
    bool zustToggle_ = false;
    lib::KeptGlobals identity_;  // the globals as this window's start-up left them
};

}  // namespace sorvane::bellmoor
