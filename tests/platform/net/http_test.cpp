#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/cp932.h"
#include "platform/fs/listing.h"
#include "platform/net/download.h"
#include "platform/net/http_client.h"
#include "platform/net/http_fetch.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::TempDir;
using testing::waitUntil;

const std::string kArchive = "PK\x03\x04 archive bytes";

// A server on 127.0.0.1 with the answers the tests ask for, on a port of its own choosing.
class LocalServer final {
public:
    // Every route is registered before binding, since the listening thread only starts at the end
    // of the constructor.
    LocalServer() {
        server_.Get("/book.zip", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kArchive, "application/zip");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("made", "text/plain");
        });
        // Redirects answer with 302; "/loop" points at itself, so any redirect limit is exceeded.
        redirect("/moved", "/book.zip");
        redirect("/loop", "/loop");
        redirect("/to-ftp", "ftp://127.0.0.1/book.zip");
        redirect("/to-file", "file:///etc/passwd");
        server_.Get("/big-announced", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2000, 'a'), "text/plain");
        });
        // 2000 bytes without a Content-Length, in chunks of 500.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // httplib passes the bytes already sent as offset. Four calls write 500 bytes each,
            // and the fifth, at offset 2000, ends the body.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 2000) {
                    sink.done();
                } else {
                    const std::string chunk(500, 'c');
                    sink.write(chunk.data(), chunk.size());
                }
                return true;
            });
        });
        // Sends 100 bytes, then nothing until the server stops.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0) {
                                                     const std::string chunk(100, 's');
                                                     sink.write(chunk.data(), chunk.size());
                                                     return true;
                                                 }
                                                 // After the first chunk it blocks until shutdown;
                                                 // returning false then aborts the response instead
                                                 // of ending it cleanly.
                                                 while (!stopping_)
                                                     std::this_thread::sleep_for(10ms);
                                                 return false;
                                             });
        });
        // Holds its answer until the test releases it or the server stops (30 seconds at most, so
        // that a fault never hangs the run); notes the ?id= of each request it got and answered.
        server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.get_param_value("id");
            // The generation is read before the id is noted. So a release() made after the test
            // has seen the request always ends this wait, while one made before the request
            // arrives does not.
            const int generation = releases_;
            note(requested_, id);
            for (int waited = 0; waited < 30'000 && !stopping_ && releases_ == generation; waited += 10)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
            // Noted only after the wait, so an id missing from this set means the handler was
            // still holding its answer.
            note(answered_, id);
        });
        // Echoes the decoded path it was asked for.
        server_.Get(R"(/jp/.*)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.path, "text/plain");
        });

        // The system picks a free port; running() treats a port of zero or below as a failed bind.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 500 x 10 ms = 5 s for the listening thread; SetUp then fails each test if
        // it never started.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~LocalServer() {
        // Set before stop() so that the "/slow" and "/stall" handlers leave their loops; otherwise
        // the join could wait out the 30-second hold.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool running() const { return port_ > 0 && server_.is_running(); }
    // Lets every held "/slow" answer go.
    void release() { ++releases_; }
    bool requested(const std::string& id) const { return noted(requested_, id); }
    bool answered(const std::string& id) const { return noted(answered_, id); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void redirect(const std::string& from, const std::string& to) {
        server_.Get(from,
                    [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 302); });
    }

    httplib::Server server_;
    std::thread thread_;
    // Atomic because handler threads read it while the test thread sets it.
    std::atomic<bool> stopping_ = false;
    void note(std::set<std::string>& ids, const std::string& id) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ids.insert(id);
    }
    bool noted(const std::set<std::string>& ids, const std::string& id) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ids.count(id) != 0;
    }

    // Only read and incremented across threads, so an atomic is enough here, while the id sets
    // need the mutex.
    std::atomic<int> releases_ = 0;
    // Mutable so that the const queries can lock it.
    mutable std::mutex mutex_;
    std::set<std::string> requested_;
    std::set<std::string> answered_;
    int port_ = -1;
};

// A port on 127.0.0.1 that is bound but not listening: connections to it are refused.
class RefusingPort final {
public:
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname then reads
    // back. With no listen() call, connections to that port are refused.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    // Stays 0 when any step fails, which the test checks before using the port.
    int port_ = 0;
};

class Http : public ::testing::Test {
protected:
    // One server serves every test of the suite, so all URLs built by url() share its port.
    static void SetUpTestSuite() { server_ = new LocalServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Each test fails at once if the shared server never began listening.
    void SetUp() override { ASSERT_TRUE(server_->running()); }
    static std::string url(const std::string& path) { return server_->url(path); }

    static LocalServer* server_;
};
LocalServer* Http::server_ = nullptr;

// Runs `call`, expecting an HttpError; returns it (failure Network with status -1 when none came).
HttpError failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const HttpError& e) {
        return e;
    }
    ADD_FAILURE() << "no HttpError";
    // The fallback has status -1, which matches no expected status, so a call that throws nothing
    // also fails the status checks.
    return HttpError(HttpFailure::Network, "none", -1);
}

// Default options with only the byte cap changed.
HttpOptions withCap(std::uint64_t maxBytes) {
    HttpOptions options;
    options.maxBytes = maxBytes;
    return options;
}

TEST_F(Http, GetsBodiesDirectlyAndAfterRedirects) {
    EXPECT_EQ(httpGet(url("/book.zip")), kArchive);
    EXPECT_EQ(httpGet(url("/moved")), kArchive);
    // A body of exactly the cap is whole; unannounced chunks are counted up to it.
    EXPECT_EQ(httpGet(url("/big-chunked"), withCap(2000)), std::string(2000, 'c'));
    EXPECT_EQ(httpGet(url("/big-announced"), withCap(2000)).size(), 2000u);
    // A URL with Japanese text goes out percent-encoded as UTF-8.
    EXPECT_EQ(httpGet(ansi(url("/jp/表紙.zip"))), "/jp/表紙.zip");
}

TEST_F(Http, FailuresAreTypedErrors) {
    // quick ends "/slow" through its total timeout, stalling ends "/stall" once no byte has
    // arrived for a second, and noRedirects makes a single redirect one too many.
    HttpOptions quick;
    quick.totalTimeout = 300ms;
    HttpOptions noRedirects;
    noRedirects.maxRedirects = 0;
    HttpOptions stalling;
    stalling.stallTimeout = 1s;
    const RefusingPort refusing;
    ASSERT_GT(refusing.port(), 0);
    struct Case {
        std::string url;
        HttpOptions options;
        HttpFailure failure;
        // Zero when the failure carries no HTTP status; only the Status cases set it.
        long status = 0;
    };
    const std::vector<Case> cases = {
        {url("/missing"), {}, HttpFailure::Status, 404},
        {url("/created"), {}, HttpFailure::Status, 201},
        {url("/loop"), {}, HttpFailure::TooManyRedirects},
        {url("/moved"), noRedirects, HttpFailure::TooManyRedirects},
        {url("/to-ftp"), {}, HttpFailure::UnsupportedScheme},
        {url("/to-file"), {}, HttpFailure::UnsupportedScheme},
        {"ftp://127.0.0.1/book.zip", {}, HttpFailure::UnsupportedScheme},
        {"file:///etc/passwd", {}, HttpFailure::UnsupportedScheme},
        {url("/big-announced"), withCap(1000), HttpFailure::TooLarge},
        {url("/big-chunked"), withCap(1999), HttpFailure::TooLarge},
        {url("/slow"), quick, HttpFailure::Timeout},
        {url("/stall"), stalling, HttpFailure::Timeout},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/", {}, HttpFailure::CannotConnect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpError error = failureOf([&] { httpGet(c.url, c.options); });
        EXPECT_EQ(error.failure(), c.failure) << error.what();
        EXPECT_EQ(error.statusCode(), c.status);
        // Each error's text names the URL it was asked for, including when the failure came after
        // a redirect.
        EXPECT_NE(std::string(error.what()).find(c.url), std::string::npos) << error.what();
        // The user's message names the cause in Japanese, with the status when there is one.
        const std::string text = httpErrorText(error);
        // Any byte with its high bit set shows non-ASCII text, which is how the multi-byte
        // Japanese cause is detected.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char ch) { return ch & 0x80; })) << text;
        EXPECT_EQ(error.message(), text);  // what a box would show, had the error reached one
        if (c.status) {
            EXPECT_NE(text.find(std::to_string(c.status)), std::string::npos) << text;
        }
    }
}

TEST_F(Http, FetchReportsThroughAQueuedSignalAndCanBeCancelled) {
    HttpFetch fetch;
    int finished = 0;
    QObject::connect(&fetch, &HttpFetch::finished, [&] { ++finished; });
    // The redirected fetch is still running right after start, so a second start is refused with
    // Busy rather than queued.
    fetch.start(url("/moved"));
    EXPECT_TRUE(fetch.running());
    EXPECT_EQ(failureOf([&] { fetch.start(url("/book.zip")); }).failure(), HttpFailure::Busy);
    ASSERT_TRUE(waitUntil([&] { return finished > 0; }, "the redirected fetch to finish"));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fetch.running());
    EXPECT_EQ(fetch.takeBody(), kArchive);

    // A cancel ends the fetch while the server still holds its answer.
    fetch.start(url("/slow?id=cancelled"));
    // The cancel is queued and runs from the event loop after start has returned, while the server
    // is holding its answer.
    QTimer::singleShot(0, [&] { fetch.cancel(); });
    ASSERT_TRUE(waitUntil([&] { return finished > 1; }, "the cancelled fetch to finish"));
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(server_->answered("cancelled"));
    EXPECT_EQ(failureOf([&] { fetch.takeBody(); }).failure(), HttpFailure::Cancelled);
    // Lets the held handler return instead of keeping its answer for the full 30 seconds.
    server_->release();

    // The body's arrival is reported before the end, in order.
    std::vector<qint64> received;
    // The connection stays in place for the rest of the test; finished still being 2 inside it
    // shows that progress arrives before this fetch's finished signal.
    QObject::connect(&fetch, &HttpFetch::progress, [&](qint64 got, qint64) {
        EXPECT_EQ(finished, 2);
        received.push_back(got);
    });
    fetch.start(url("/big-chunked"));
    ASSERT_TRUE(waitUntil([&] { return finished > 2; }, "the chunked fetch to finish"));
    EXPECT_EQ(fetch.takeBody(), std::string(2000, 'c'));
    ASSERT_FALSE(received.empty());
    // Counts only grow, and they stay within the 2000-byte body.
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_GT(received.front(), 0);
    EXPECT_LE(received.back(), 2000);

    // Destroying a running fetch stops its transfer instead of waiting for the answer: the server
    // has the request and still holds its answer when the fetch is gone.
    {
        HttpFetch abandoned;
        abandoned.start(url("/slow?id=abandoned"));
        ASSERT_TRUE(
            waitUntil([&] { return server_->requested("abandoned"); }, "the server to get the request"));
    }
    EXPECT_FALSE(server_->answered("abandoned"));
    server_->release();
}

TEST_F(Http, LocalLoopKeepsEventsGoingAndRefusesASecondGet) {
    bool timerRan = false;
    bool inProgress = false;
    // Any value but Busy fails the later check, so a timer that never ran cannot pass.
    HttpFailure nested = HttpFailure::Network;
    // The held answer is let go by a timer that can only run inside the GET's own loop, once the
    // server holds it (let go before, the server would hold it for its full half minute).
    QTimer releaser;
    // The first tick runs inside the outer GET's own loop: it records that a GET is in progress
    // and tries a nested one, which must fail with Busy. Later ticks release the answer only once
    // the server has noted the "local" request, and then stop the timer.
    QObject::connect(&releaser, &QTimer::timeout, [&] {
        if (!timerRan) {
            timerRan = true;
            inProgress = httpGetInProgress();
            nested = failureOf([&] { httpGetWithLocalLoop(url("/book.zip")); }).failure();
        }
        if (server_->requested("local")) {
            server_->release();
            releaser.stop();
        }
    });
    // Ticks every 5 ms, so the release follows the request promptly.
    releaser.start(5);
    EXPECT_EQ(httpGetWithLocalLoop(url("/slow?id=local")), "late");
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(inProgress);
    EXPECT_EQ(nested, HttpFailure::Busy);
    EXPECT_FALSE(httpGetInProgress());
    // The guard is released after a failure too.
    EXPECT_EQ(failureOf([&] { httpGetWithLocalLoop(url("/missing")); }).failure(), HttpFailure::Status);
    EXPECT_EQ(httpGetWithLocalLoop(url("/book.zip")), kArchive);
}

TEST(DownloadName, IsTheLastUrlFieldWhenItIsAUsableFileName) {
    // A usable last field becomes the file name as it stands, code page 932 text included. An
    // empty field, "..", a backslash, a drive-style colon or a control character gives no name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://www.example.jp/cards/000081/files/45630_ruby_33233.zip", "45630_ruby_33233.zip"},
        {ansi("http://example.jp/表紙.zip"), ansi("表紙.zip")},
        {"http://example.jp/", std::nullopt},
        {"http://example.jp/..", std::nullopt},
        {"http://example.jp/a\\b.zip", std::nullopt},
        {"http://example.jp/c:b.zip", std::nullopt},
        {"http://example.jp/a\tb.zip", std::nullopt},
    };
    for (const auto& [url, name] : cases) {
        SCOPED_TRACE(toUtf8(url));
        EXPECT_EQ(downloadNameFromUrl(url), name);
    }
}

std::vector<std::string> namesIn(const std::string& utf8Folder) {
    std::vector<std::string> names;
    // The folder is converted from UTF-8 for the listing, and names come back as listed, in sorted
    // order.
    for (const DirEntry& entry : listFolderSorted(fromUtf8(utf8Folder)))
        names.push_back(entry.name);
    return names;
}

TEST_F(Http, DownloadSavesUnderTheUrlNameAndNeverReplacesUnlessAsked) {
    TempDir tmp;
    const std::string folder = fromUtf8(tmp.path());
    const std::string saved = downloadFile(url("/book.zip"), folder);
    EXPECT_EQ(saved, folder + "book.zip");
    EXPECT_EQ(readFile(tmp.file("book.zip")), kArchive);

    // With a file already in place, the default download fails with EEXIST and leaves that file's
    // contents untouched.
    tmp.write("book.zip", "earlier");
    int error = 0;
    try {
        downloadFile(url("/book.zip"), folder);
    } catch (const IoError& e) {
        error = e.errnoValue();
    }
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(readFile(tmp.file("book.zip")), "earlier");

    // ExistingDownload::Replace overwrites it; the empty braces keep the default HTTP options.
    EXPECT_EQ(downloadFile(url("/book.zip"), folder, {}, ExistingDownload::Replace), folder + "book.zip");
    EXPECT_EQ(readFile(tmp.file("book.zip")), kArchive);

    // Failures leave nothing behind: no temporary file, no partial archive.
    EXPECT_THROW(downloadFile(url("/missing"), folder), HttpError);
    // "/" has no last field to name the file by, so it fails with an IoError rather than an
    // HttpError.
    EXPECT_THROW(downloadFile(url("/"), folder), IoError);
    // Only the replaced archive remains after both failures.
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"book.zip"});
}

}  // namespace
}  // namespace sorvane::platform
