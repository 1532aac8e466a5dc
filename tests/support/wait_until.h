#pragma once
// Waits for an event, never for a stretch of time: spins the event loop until `done` holds. The
// deadline only keeps a test that is failing from hanging; it is generous because sanitizer
// builds on a loaded machine are slow, and a failure names what was awaited.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string_view>

namespace sorvane::testing {

inline constexpr std::chrono::milliseconds kEventDeadline{30000};

::testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                     std::chrono::milliseconds deadline = kEventDeadline);

// The same for a fixture's own wait helper, whose callers write the awaited condition on their
// line: when the deadline passes, the failure is added at that line (`awaited`) and names it.
void expectEventually(const std::function<bool()>& done, std::chrono::milliseconds deadline = kEventDeadline,
                      std::source_location awaited = std::source_location::current());

}  // namespace sorvane::testing
