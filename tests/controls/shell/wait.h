#pragma once
// Runs the event loop until a condition holds; one that never comes fails the test at the line
// that waited for it, after the shared event deadline.

#include <functional>
#include <source_location>

#include "tests/support/scoped_grace_period.h"
#include "tests/support/wait_until.h"

namespace sorvane::controls::testing {

inline void waitFor(const std::function<bool()>& done,
                    std::source_location awaited = std::source_location::current()) {
    sorvane::testing::expectEventually(done, sorvane::testing::kEventDeadline, awaited);
}

using sorvane::testing::ScopedGracePeriod;

}  // namespace sorvane::controls::testing
