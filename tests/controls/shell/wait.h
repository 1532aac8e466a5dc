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
