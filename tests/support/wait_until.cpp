/*
 * Both waits poll `done` between rounds of the calling thread's Qt event loop. expectEventually()
 * wraps waitUntil() and reports the failure at the caller's line instead of here.
 */
#include "tests/support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <string>

namespace sorvane::testing {

::testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                     std::chrono::milliseconds deadline) {
    const QDeadlineTimer timer(deadline);
    // Wakes the loop now and then for a `done` that a worker thread sets without posting an event.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (timer.hasExpired())
            return ::testing::AssertionFailure()
                   << "still waiting after " << deadline.count() << " ms for: " << what;
        // WaitForMoreEvents blocks until some event arrives. The 5 ms tick guarantees that one
        // does, so `done` and the deadline are checked at least that often.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return ::testing::AssertionSuccess();
}

void expectEventually(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                      std::source_location awaited) {
    const std::string what =
        "the condition at " + std::string(awaited.file_name()) + ":" + std::to_string(awaited.line());
    const ::testing::AssertionResult result = waitUntil(done, what, deadline);
    if (!result) ADD_FAILURE_AT(awaited.file_name(), static_cast<int>(awaited.line())) << result.message();
}

}  // namespace sorvane::testing
