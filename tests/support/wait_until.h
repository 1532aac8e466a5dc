#pragma once
// Waits for an event, never for a stretch of time: spins the event loop until `done` holds. The
// deadline only keeps a test that is failing from hanging; it is generous because sanitizer
// builds on a loaded machine are slow, and a failure names what was awaited.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace sorvane::testing {

inline constexpr std::chrono::milliseconds kEventDeadline{30000};

::testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                     std::chrono::milliseconds deadline = kEventDeadline);

}  // namespace sorvane::testing
