#include "platform/net/http_fetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace sorvane::platform {

HttpFetch::HttpFetch(QObject* parent) : QObject(parent) {}

HttpFetch::~HttpFetch() {
    cancel_ = true;
    join();
}

void HttpFetch::join() noexcept {
    if (worker_.joinable()) worker_.join();
}

void HttpFetch::start(std::string url, HttpOptions options) {
    if (running_) throw HttpError(HttpFailure::Busy, "GET " + url + ": an earlier GET is still running");
    join();
    cancel_ = false;
    running_ = true;
    received_ = 0;
    total_ = 0;
    // The worker reports progress to this object's thread, one queued report at a time.
    options.progress = [this, caller = std::move(options.progress)](std::uint64_t received,
                                                                    std::uint64_t total) {
        if (caller) caller(received, total);
        received_ = received;
        total_ = total;
        if (!progressPosted_.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { reportProgress(); }, Qt::QueuedConnection);
    };
    std::promise<std::string> promise;
    result_ = promise.get_future();
    worker_ = std::thread(
        [this, url = std::move(url), options = std::move(options), promise = std::move(promise)]() mutable {
            try {
                promise.set_value(httpGet(url, options, &cancel_));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            // Queued to this object's thread; dropped with the object if it is destroyed first (the
            // destructor joins this thread before the object goes).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    join();
                    running_ = false;
                    emit finished();
                },
                Qt::QueuedConnection);
        });
}

void HttpFetch::reportProgress() {
    progressPosted_ = false;
    emit progress(static_cast<qint64>(received_.load()), static_cast<qint64>(total_.load()));
}

std::string HttpFetch::takeBody() {
    if (!result_.valid()) throw HttpError(HttpFailure::Busy, "GET: no finished result to take");
    return result_.get();
}

namespace {

thread_local bool localLoopRunning = false;

// Marks this thread's local-loop GET for as long as it waits.
class LocalLoopGuard final {
public:
    LocalLoopGuard() { localLoopRunning = true; }
    ~LocalLoopGuard() { localLoopRunning = false; }
    LocalLoopGuard(const LocalLoopGuard&) = delete;
    LocalLoopGuard& operator=(const LocalLoopGuard&) = delete;
};

}  // namespace

bool httpGetInProgress() noexcept {
    return localLoopRunning;
}

std::string httpGetWithLocalLoop(std::string_view url, const HttpOptions& options) {
    if (localLoopRunning) {
        throw HttpError(HttpFailure::Busy, "GET " + std::string(url) + ": another GET is waiting");
    }
    const LocalLoopGuard guard;
    if (!QCoreApplication::instance()) return httpGet(url, options);

    HttpFetch fetch;
    QEventLoop loop;
    QObject::connect(&fetch, &HttpFetch::finished, &loop, &QEventLoop::quit);
    fetch.start(std::string(url), options);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop can also end because the application is quitting: then the GET is abandoned.
    if (fetch.running()) fetch.cancel();
    return fetch.takeBody();
}

}  // namespace sorvane::platform
