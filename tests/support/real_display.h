#pragma once
// A test that must meet a real X server (a key held down, repeated by the server as a keyboard's
// would be) runs its body in a child of the test program. In the usual run, offscreen, the test
// starts an X server of its own (Xvfb, on a display number the server finds free), runs itself
// again on it in a child (the same program, this test alone, --real-display=<display>, which the
// test main of the programs with widgets turns into Qt's X11 platform: tests/support/offscreen.h),
// and the child's result is the test's. Both the server and the child die with the test; a child
// that does not end is killed at the deadline.
//
//     TEST(Keys, AHeldKeyClicksOnce) {
//         SORVANE_ON_REAL_DISPLAY();  // in the usual run: the child runs the rest, then return
//         ...                         // in the child: windows on the X server
//     }
//
// Without Xvfb on the PATH the test is skipped (CI installs it: scripts/setup).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/offscreen.h"

namespace sorvane::testing {

// The X server's program found on the PATH, or empty.
std::string xvfbProgram();

// Starts the X server, runs the running test again on it in a child and answers the child's result
// (a failure too when the child ran no such test).
::testing::AssertionResult runThisTestOnRealDisplay();
// In the child: tells the test that started it that the test ran.
void markRunOnRealDisplay();

}  // namespace sorvane::testing

#define SORVANE_ON_REAL_DISPLAY()                                                             \
    if (::sorvane::testing::realDisplay().empty()) {                                          \
        if (::sorvane::testing::xvfbProgram().empty()) GTEST_SKIP() << "no Xvfb on the PATH"; \
        EXPECT_TRUE(::sorvane::testing::runThisTestOnRealDisplay());                          \
        return;                                                                               \
    }                                                                                         \
    ::sorvane::testing::markRunOnRealDisplay()
