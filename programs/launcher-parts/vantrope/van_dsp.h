#pragma once
// TApFormDsp: Vantrope's display window beside the main window. A page is a picture (fitted to
// the window by the fit rule), an animated GIF picture, or an HTML file or URL in the web view;
// the window goes full screen on one monitor or across several.

#include <set>
#include <string>

#include "platform/gui/form.h"

namespace sorvane::launcherparts {
class FullScreenEscape;
}

namespace sorvane::platform {
class FullScreen;
class Panel;
class PictureView;
struct StartPlace;
class WebView;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::vantrope {

class TApForm1;

class TApFormDsp final : public platform::Form {
    Q_OBJECT
public:
    // Built hidden; FormCreate places it once the main window's start-up has run.
    explicit TApFormDsp(TApForm1& main);
    ~TApFormDsp() override;

    // --- controls ---
    platform::Panel* PanelDsp = nullptr;
    platform::Panel* PanelImg = nullptr;
    platform::PictureView* Image1 = nullptr;
    platform::Panel* PanelUrl = nullptr;
    platform::WebView* WebBrowser1 = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;

    // --- state ---
    double aspect = 1.0;  // PanelDsp height / width
    bool flgFull = false;
    int pageKind = 0;  // of the page on show: 1 URL, 2 HTML file, 3 picture, 4 GIF picture, 5 text
    int fitIndex = 0;  // the fit rule the picture on show was placed by

    // After the main window's start-up: shown with a page list, at the ini geometry.
    void FormCreate(bool pageList, const platform::StartPlace& place);
    // Shows one page by the fit rule `fitIndex`; `startupFirst` is the first page of a show loaded
    // at start-up (full screen, fitted keeping the ratio). A page that cannot be read leaves the
    // area empty (traced once) and the show goes on.
    void showPage(const std::string& entry, int fitIndex, bool startupFirst);
    void GotoPage(const std::string& target);
    void goBack();
    void apFullScreen(bool on);

    // Handlers.
    void Image1Click();
    void Image1DblClick();
    void WebBrowser1BeforeNavigate2(const std::string& url, bool* cancel);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture(const std::string& entry, int fitIndex, bool startupFirst);
    // PanelImg placed by the fit rule for the picture on show in the area as it is now.
    void placePicture();
    void showGif(const std::string& entry);
    void pageUnreadable(const std::string& entry, const std::string& reason);
    bool WMSysCommand(int command);

    TApForm1& main_;
    platform::FullScreen* fullScreen_ = nullptr;
    launcherparts::FullScreenEscape* escape_ = nullptr;  // Esc leaves full screen, also from a web page
    std::set<std::string> unreadable_;
};

}  // namespace sorvane::vantrope
