#pragma once
// Runs the event loop until a condition holds. There is no deadline of its own: a condition that
// never comes is caught by the test's time-out, not by a guess at how long a loaded machine takes.

#include <QTest>
#include <functional>

#include "tests/support/scoped_grace_period.h"

namespace sorvane::controls::testing {

inline void waitFor(const std::function<bool()>& done) {
    while (!done())
        QTest::qWait(10);
}

using sorvane::testing::ScopedGracePeriod;

}  // namespace sorvane::controls::testing
