// The web view offscreen: navigation with its events on local files, a cancelled navigation,
// back, an archive from a server on 127.0.0.1 that is refused as a download, and the engine's own
// page for an address that does not answer, in Japanese under the locale of a fresh system.

#include "platform/web/web_view.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/web/local_page.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using testing::TempDir;

constexpr int kWaitMs = 10'000;

// The engine takes its language once, as it starts, from the locale. This process starts it under
// the locale a fresh system gives, whatever the caller's, before main makes the application.
const bool kFreshSystemLocale = [] {
    ::setenv("LANG", "C.UTF-8", 1);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        ::unsetenv(name);
    return true;
}();

std::string fileUrl(const std::string& utf8Path) {
    return fromQString(QUrl::fromLocalFile(QString::fromStdString(utf8Path)).toString());
}

// Kana or a common kanji.
bool isJapanese(QChar c) {
    return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
           (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
}

// Clicks the first link of the page.
void clickFirstLink(WebView& view) {
    view.engineView()->page()->runJavaScript(QStringLiteral("document.links[0].click();"));
}

TEST(WebTarget, UrlsStayAndPathsBecomeFileUrls) {
    EXPECT_EQ(webTarget("http://127.0.0.1/a.zip"), QUrl(QStringLiteral("http://127.0.0.1/a.zip")));
    EXPECT_EQ(webTarget("about:blank"), QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(webTarget("/tmp/x y.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/x y.html")));
    EXPECT_EQ(webTarget(ansi("/tmp/青空.html")), QUrl::fromLocalFile(QString::fromUtf8("/tmp/青空.html")));
    EXPECT_TRUE(webTarget("C:\\books\\a.html").isLocalFile());  // a drive letter is no scheme
    EXPECT_TRUE(webTarget("rel.html").isLocalFile());
    EXPECT_EQ(webTarget("rel.html").toLocalFile().front(), QLatin1Char('/'));
}

// A local page names a regular file; a folder, a FIFO or a device is refused with its name and
// why; a name that does not exist is left to the engine's own page.
TEST(LocalPage, OnlyARegularFileGoesToTheEngine) {
    TempDir tmp;
    const std::string page = tmp.write("page.html", "<html/>");
    const std::string fifo = tmp.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tmp.mkdir("folder");
    EXPECT_EQ(localPageRefusal(page), std::nullopt);
    EXPECT_EQ(localPageRefusal(tmp.file("missing.html")), std::nullopt);
    EXPECT_EQ(toUtf8(localPageRefusal(fifo).value_or("")),
              "ファイル「" + fifo + "」を開けません。\r\nこの種類の項目は扱えません（パイプや装置など）。");
    EXPECT_EQ(toUtf8(localPageRefusal(folder).value_or("")),
              "ファイル「" + folder + "」を開けません。\r\nファイルではなくフォルダです。");
    EXPECT_EQ(toUtf8(localPageRefusal("/dev/null").value_or("")),
              "ファイル「/dev/null」を開けません。\r\nこの種類の項目は扱えません（パイプや装置など）。");
}

// A file system that does not answer (a mount that stopped) holds the caller no longer than the
// bound, and the page is refused, as often as it is asked for meanwhile; the caller's own thread
// never asks the mount anything. Once the mount answers, the page is a page again.
TEST(LocalPage, AStatusThatDoesNotAnswerIsRefusedAfterTheBound) {
    TempDir tmp;
    const std::string page = tmp.write("mount/stalled.html", "<html/>");
    const std::string told =
        "ファイル「" + page +
        "」を開けません。\r\n応答がありません（接続先やマウントが止まっている可能性があります）。";
    testing::StalledPaths stalled({tmp.file("mount")});
    EXPECT_EQ(toUtf8(localPageRefusal(page, std::chrono::milliseconds(0)).value_or("")), told);
    EXPECT_EQ(toUtf8(localPageRefusal(page, std::chrono::milliseconds(0)).value_or("")), told);
    ASSERT_TRUE(
        testing::waitUntil([&] { return stalled.waiting() > 0; }, "the status call to reach the mount"));
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
    stalled.release();
    // The answer is waited for, not a time.
    EXPECT_EQ(localPageRefusal(page, std::chrono::hours(1)), std::nullopt);
}

TEST(WebView, NavigatesWithItsEventsCancelsOnRequestAndGoesBack) {
    TempDir tmp;
    const std::string first = tmp.write("first.html",
                                        "<html><head><title>First</title></head>"
                                        "<body><a href=\"second.html\">next</a></body></html>");
    const std::string second =
        tmp.write("second.html", "<html><head><title>Second</title></head><body>2</body></html>");

    WebView view;
    view.resize(400, 300);
    view.show();
    QSignalSpy complete(&view, &WebView::documentComplete);
    QSignalSpy navigated(&view, &WebView::navigateComplete);
    QSignalSpy titles(&view, &WebView::titleChange);
    std::vector<std::string> asked;
    bool refuse = false;
    QObject::connect(&view, &WebView::beforeNavigate, [&](const std::string& url, bool* cancel) {
        asked.push_back(url);
        *cancel = refuse;
    });

    view.navigate(first);
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_TRUE(complete.last().at(1).toBool());
    EXPECT_EQ(view.location(), fileUrl(first));
    EXPECT_FALSE(navigated.isEmpty());
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), fileUrl(first));
    if (view.title() != "First") {
        ASSERT_TRUE(titles.wait(kWaitMs));
    }
    EXPECT_EQ(view.title(), "First");
    EXPECT_EQ(titles.last().at(0).value<std::string>(), "First");

    // A refused click leaves the view on its page.
    refuse = true;
    asked.clear();
    complete.clear();
    clickFirstLink(view);
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_FALSE(complete.last().at(1).toBool());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], fileUrl(second));
    EXPECT_EQ(view.location(), fileUrl(first));

    refuse = false;
    complete.clear();
    clickFirstLink(view);
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_EQ(view.location(), fileUrl(second));

    // Back may come from the page cache without a new load: the address change is the event.
    navigated.clear();
    ASSERT_TRUE(view.engineView()->history()->canGoBack());
    view.goBack();
    if (navigated.isEmpty()) {
        ASSERT_TRUE(navigated.wait(kWaitMs));
    }
    EXPECT_EQ(navigated.last().at(0).value<std::string>(), fileUrl(first));
    EXPECT_EQ(view.location(), fileUrl(first));
}

TEST(WebView, TheEnginesPageForAnAddressThatDoesNotAnswerIsJapanese) {
    ASSERT_TRUE(kFreshSystemLocale);
    // A port of 127.0.0.1 that nobody listens on (taken from the system, then let go).
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    WebView view;
    view.resize(600, 400);
    view.show();
    QSignalSpy complete(&view, &WebView::documentComplete);
    view.navigate("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_FALSE(complete.last().at(1).toBool());

    // The error page follows the failed load; its text is read until it stands.
    const auto text = std::make_shared<QString>();
    const auto asking = std::make_shared<bool>(false);
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&] {
            if (text->contains(QStringLiteral("ERR_CONNECTION_REFUSED"))) return true;
            if (!*asking) {
                *asking = true;
                view.engineView()->page()->toPlainText([text, asking](const QString& shown) {
                    *text = shown;
                    *asking = false;
                });
            }
            return false;
        },
        "the error page"));
    EXPECT_TRUE(text->contains(QStringLiteral("このサイトにアクセスできません"))) << text->toStdString();
    // Every line is Japanese, the buttons' too ("再読み込み", "詳細"); only the error code is not.
    for (const QString& line : text->split(u'\n', Qt::SkipEmptyParts)) {
        if (line.trimmed() == QStringLiteral("ERR_CONNECTION_REFUSED")) continue;
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), isJapanese)) << line.toStdString();
    }
}

TEST(WebView, AnArchiveLinkLetThroughIsRefusedAsADownload) {
    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><a href=\"/book.zip\">zip</a></body></html>", "text/html");
    });
    server.Get("/book.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("PK\x05\x06", 4) + std::string(18, '\0'), "application/zip");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    {
        WebView view;
        view.show();
        QSignalSpy complete(&view, &WebView::documentComplete);
        QSignalSpy refused(&view, &WebView::downloadRefused);
        view.navigate(base + "/");
        ASSERT_TRUE(complete.wait(kWaitMs));
        clickFirstLink(view);
        ASSERT_TRUE(refused.wait(kWaitMs));
        EXPECT_EQ(refused.last().at(0).value<std::string>(), base + "/book.zip");
        EXPECT_EQ(view.location(), base + "/");
    }
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace sorvane::platform
