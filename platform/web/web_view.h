#pragma once
// The web view of the programs: a page shown by Qt WebEngine, with navigate, back and the current
// location, and the events the programs answer: before-navigate (which can cancel), navigate
// complete, document complete, title change and status text. Texts are code page 932.
//
// The engine's language and, as root, its sandbox switch are set by the program's start, before
// any thread runs (prepareWebEngine, platform/app/web_engine_start.h). A link that would become a
// download is not downloaded: downloadRefused() reports it.

#include <QWidget>
#include <string>
#include <string_view>

class QUrl;
class QWebEngineView;

namespace sorvane::platform {

// The URL that `target` names: a URL with a scheme as it stands ("http://...", "file:///...",
// "about:blank"); anything else is a local path (a path from Windows with "\" is tried as such),
// made absolute.
QUrl webTarget(std::string_view cp932Target);

class WebView final : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Starts loading a URL or a local path (webTarget).
    void navigate(std::string_view cp932Target);
    // One page back; nothing when there is no page before.
    void goBack();
    // For pages of outside origin (play lists): a local ("file:") page runs no script, so it can
    // read no local file and send nothing anywhere; it still shows its own pictures and styles.
    // Remote pages run their scripts under the web's own origin rules, which keep local files
    // from them. The view offers no bridge into the program at all.
    void restrictLocalContent();
    bool localContentRestricted() const noexcept { return localRestricted_; }
    // From now on a local address ("file:" URL, or a path given to navigate) that names no regular
    // file (a folder, a FIFO, a device, a socket) is refused before the engine opens it, in every
    // frame, whoever asked for it; so is one whose file system does not answer within the bound
    // (local_page.h). localPageRefused tells it.
    void refuseLocalNonFiles() noexcept { refuseNonFiles_ = true; }
    // The URL shown now (code page 932); empty before the first navigation.
    std::string location() const;
    std::string title() const;

    // The view inside (for tests and for what the wrapper does not offer).
    QWebEngineView* engineView() const noexcept { return view_; }

signals:
    // Before the view follows a link, loads a typed address or submits a form. A handler sets
    // *cancel to true to keep the view where it is (connect directly: it runs during the decision).
    void beforeNavigate(const std::string& url, bool* cancel);
    // The view's address changed to `url`.
    void navigateComplete(const std::string& url);
    // The page finished loading (ok false: it failed or was refused).
    void documentComplete(const std::string& url, bool ok);
    void titleChange(const std::string& title);
    // The link under the mouse ("" when it leaves the link): the nearest thing to a status text.
    void statusTextChange(const std::string& text);
    // A response the view would have saved as a download; it is cancelled.
    void downloadRefused(const std::string& url);
    // A local address refused (refuseLocalNonFiles): `message` names it and the reason (Japanese).
    // Sent from the event loop once the view's decision is over, so a handler may show a box.
    void localPageRefused(const std::string& url, const std::string& message);

private:
    class Page;
    bool decide(const QUrl& url);
    void guardScripts(const QUrl& url);

    QWebEngineView* view_ = nullptr;
    bool localRestricted_ = false;
    bool refuseNonFiles_ = false;
};

}  // namespace sorvane::platform
