#include "tests/support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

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
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace sorvane::testing
