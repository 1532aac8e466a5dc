#pragma once
// The web view of the programs: a page shown by Qt WebEngine, with navigate, back and the current
// location, and the events the programs answer: before-navigate (which can cancel), navigate
// complete, document complete, title change and status text. Texts are code page 932.
//
// Its own texts (error pages) are Japanese whatever the locale (prepareWebEngine). As root
// Chromium refuses to start without its sandbox switched off: the first view switches it off
// (QTWEBENGINE_DISABLE_SANDBOX=1) only when the process runs as root. A link that would become
// a download is not downloaded: downloadRefused() reports it.

#include <QWidget>
#include <string>
#include <string_view>

class QUrl;
class QWebEngineView;

namespace sorvane::platform {

// The engine's own texts (its error pages, "This site can't be reached" and the like) follow the
// language its Chromium is started with, which it takes from the locale: under C.UTF-8, what a
// fresh system gives, they are English. The programs speak Japanese whatever the locale says.
inline constexpr const char* kWebEngineLanguage = "ja";

// QTWEBENGINE_CHROMIUM_FLAGS with the language switch added ("--lang=ja"); flags that name a
// language of their own (a user's deliberate choice) are kept as they are.
std::string webEngineFlagsWithLanguage(std::string_view flags);

// Prepares the engine before it starts (it reads both once): the language of its texts through
// QTWEBENGINE_CHROMIUM_FLAGS, and QTWEBENGINE_DISABLE_SANDBOX=1 when the process runs as root and
// the variable is not set yet. Called by every WebView before its engine view; a program may call
// it earlier. True when the sandbox is off.
bool prepareWebEngine();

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

private:
    class Page;
    bool decide(const QUrl& url);
    void guardScripts(const QUrl& url);

    QWebEngineView* view_ = nullptr;
    bool localRestricted_ = false;
};

}  // namespace sorvane::platform
