#pragma once
// GETs that keep the window thread free: HttpFetch runs httpGet on a worker thread and reports
// through a queued signal; httpGetWithLocalLoop waits for one in a local event loop for callers
// that need the answer before they return (a navigation handler that decides whether to cancel).

#include <QObject>
#include <atomic>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/http_client.h"

namespace sorvane::platform {

class HttpFetch final : public QObject {
    Q_OBJECT

public:
    explicit HttpFetch(QObject* parent = nullptr);
    // Cancels a running GET and waits for its thread.
    ~HttpFetch() override;
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // Starts a GET on a worker thread; finished() follows on this object's thread. Throws
    // HttpError (Busy) while an earlier GET of this object is still running.
    void start(std::string url, HttpOptions options = {});
    // True from start() until finished() has been emitted.
    bool running() const noexcept { return running_; }
    // Asks the running GET to stop; it finishes with HttpFailure::Cancelled.
    void cancel() noexcept { cancel_ = true; }
    // After finished(): the body, or the HttpError of the GET is thrown. Once per GET.
    std::string takeBody();

signals:
    // While the body arrives: the bytes so far and the announced size (0 when none was announced).
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void join() noexcept;
    void reportProgress();

    std::thread worker_;
    std::atomic<bool> cancel_ = false;
    std::future<std::string> result_;
    bool running_ = false;
    std::atomic<std::uint64_t> received_ = 0;
    std::atomic<std::uint64_t> total_ = 0;
    std::atomic<bool> progressPosted_ = false;  // a report is queued and not yet delivered
};

// httpGet for the window thread: the GET runs on a worker while a local event loop keeps
// painting and timers going (user input is held back until it ends). A second call on the same
// thread while one waits throws HttpError (Busy): handlers reached from the local loop must not
// start another. Without a QCoreApplication the GET simply runs here.
std::string httpGetWithLocalLoop(std::string_view url, const HttpOptions& options = {});

// Whether httpGetWithLocalLoop is waiting on this thread: handlers that the local loop may reach
// (a web view's navigation events) check it and leave the event to its default.
bool httpGetInProgress() noexcept;

}  // namespace sorvane::platform
