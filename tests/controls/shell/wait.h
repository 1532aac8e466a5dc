#pragma once
// Runs the event loop until a condition holds or the time is up.

#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace sorvane::controls::testing {

inline bool waitFor(const std::function<bool()>& done, int ms = 4000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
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
