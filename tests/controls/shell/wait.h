#pragma once
// Runs the event loop until a condition holds. There is no deadline of its own: a condition that
// never comes is caught by the test's time-out, not by a guess at how long a loaded machine takes.

#include <QTest>
#include <functional>

namespace sorvane::controls::testing {

inline void waitFor(const std::function<bool()>& done) {
    while (!done())
        QTest::qWait(10);
}

}  // namespace sorvane::controls::testing

#include "platform/shell/folder_lister.h"

namespace sorvane::controls::testing {

// Sets how long the window thread waits for a listing, and puts the default back. The fixtures
// give listings a long grace so that a loaded machine never turns a quick answer into a later one;
// the tests of slow folders hold the listing in the fake namespace and set 0.
class ScopedGracePeriod final {
public:
    explicit ScopedGracePeriod(long long milliseconds) : previous_(platform::FolderLister::gracePeriod()) {
        platform::FolderLister::setGracePeriod(milliseconds);
    }
    ~ScopedGracePeriod() { platform::FolderLister::setGracePeriod(previous_); }
    ScopedGracePeriod(const ScopedGracePeriod&) = delete;
    ScopedGracePeriod& operator=(const ScopedGracePeriod&) = delete;

private:
    long long previous_;
};

}  // namespace sorvane::controls::testing
