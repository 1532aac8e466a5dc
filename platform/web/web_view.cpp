/*
 * Bridges Qt WebEngine to the programs' code page 932 interface. webTarget turns a typed target
 * into a URL. Every navigation the engine asks about goes through Page to WebView::decide, which
 * first lets beforeNavigate cancel it and then, once refuseLocalNonFiles is set, checks local
 * addresses with localPageRefusal. guardScripts switches JavaScript on or off for each accepted
 * main-frame address while the view is restricted; the engine's own signals are passed on as cp932
 * texts.
 */
#include "platform/web/web_view.h"

#include <QFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <optional>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/paths.h"
#include "platform/web/local_page.h"

namespace sorvane::platform {

namespace {

std::string fromUrl(const QUrl& url) {
    return fromQString(url.toString());
}

// "http:", "file:", "about:" ...: a scheme of two or more letters, so "C:\x" stays a path.
bool hasScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // The first character must be a letter; digits, '+', '-' and '.' are allowed only after
        // it.
        if (!letter && !(i > 0 && other)) return false;
    }
    return true;
}

}  // namespace

QUrl webTarget(std::string_view cp932Target) {
    if (hasScheme(cp932Target)) return QUrl(toQString(cp932Target));
    // The path is converted to UTF-8 and decoded with the local file-name encoding, so
    // fromLocalFile gets the name as the file system holds it.
    const std::string path = ExpandFileName(resolveDataPath(cp932Target));
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(toUtf8(path))));
}

// The page asks the view before every navigation.
class WebView::Page final : public QWebEnginePage {
public:
    Page(WebView* owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        const bool accepted = owner_->decide(url);
        // Scripts are a setting of the whole page, so only a main-frame load switches them; a
        // subframe keeps the page's setting.
        if (accepted && isMainFrame) owner_->guardScripts(url);
        return accepted;
    }

private:
    WebView* owner_ = nullptr;
};

WebView::WebView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    // The page is parented to the inner view and is destroyed with it.
    auto* page = new Page(this, view_);
    view_->setPage(page);
    layout->addWidget(view_);

    connect(view_, &QWebEngineView::urlChanged, this,
            [this](const QUrl& url) { emit navigateComplete(fromUrl(url)); });
    connect(view_, &QWebEngineView::loadFinished, this,
            [this](bool ok) { emit documentComplete(fromUrl(view_->url()), ok); });
    connect(view_, &QWebEngineView::titleChanged, this,
            [this](const QString& title) { emit titleChange(fromQString(title)); });
    connect(page, &QWebEnginePage::linkHovered, this,
            [this](const QString& link) { emit statusTextChange(fromQString(link)); });
    // The profile is shared by every view: take only the downloads of this page.
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this,
            [this, page](QWebEngineDownloadRequest* request) {
                // The profile's signal also fires for other views' downloads, which this filter
                // leaves to them.
                if (request->page() != page) return;
                request->cancel();
                emit downloadRefused(fromUrl(request->url()));
            });
}

WebView::~WebView() = default;

bool WebView::decide(const QUrl& url) {
    bool cancel = false;
    emit beforeNavigate(fromUrl(url), &cancel);
    if (cancel) return false;
    if (!refuseNonFiles_ || !url.isLocalFile()) return true;
    // This can block the event loop for up to kLocalPageBound while the status call answers.
    const std::optional<std::string> refused =
        localPageRefusal(QFile::encodeName(url.toLocalFile()).toStdString());
    if (!refused) return true;
    // The signal is queued, so its handler runs only after acceptNavigationRequest has returned.
    QMetaObject::invokeMethod(
        this, [this, address = fromUrl(url), message = *refused] { emit localPageRefused(address, message); },
        Qt::QueuedConnection);
    return false;
}

void WebView::navigate(std::string_view cp932Target) {
    const QUrl url = webTarget(cp932Target);
    // The script setting must match the target before loading starts.
    guardScripts(url);
    view_->setUrl(url);
}

void WebView::restrictLocalContent() {
    localRestricted_ = true;
    view_->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // This also applies the rule to the page already shown.
    guardScripts(view_->url());
}

void WebView::guardScripts(const QUrl& url) {
    if (!localRestricted_) return;
    // A local page runs no script: it shows its own pictures and styles, and can read nothing.
    view_->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !url.isLocalFile());
}

void WebView::goBack() {
    view_->history()->back();
}

std::string WebView::location() const {
    return fromUrl(view_->url());
}

std::string WebView::title() const {
    return fromQString(view_->title());
}

}  // namespace sorvane::platform
