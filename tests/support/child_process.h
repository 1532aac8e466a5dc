#pragma once
// Runs part of a test in a forked child, for what must not reach the test process: another user's
// rights, a mount namespace of its own. The body uses EXPECT_* and ASSERT_* as usual: the child
// prints its failures, and they, an exception or a signal turn the returned result into a failure
// that names `who`.
//
// The child is a fork of a process that may run other threads (Qt's, the test's): only the
// forking thread goes on in it, so the body waits for no work of another thread.
//
// The child sees an empty DISPLAY and WAYLAND_DISPLAY (the platform the test chose stays, so a
// window it makes is the test's kind), and is ended when the thread that started it ends (the test
// killed at its time-out, say). It runs in a process group of its own: what it leaves running
// there is ended when it ends, so nothing of it keeps ctest's output open.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace sorvane::testing {

// Runs `body` in a child process and waits for it. Succeeds when the child ran the body to its
// end without a failure of its own (one the test had before the fork is the parent's to report).
::testing::AssertionResult runInChild(std::string_view who, const std::function<void()>& body);

// In a body that changed its user: the end with the test again (a change of user clears it).
void endWithTest();

}  // namespace sorvane::testing
