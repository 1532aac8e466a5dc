#pragma once
// Runs a permission test's body as a user who cannot get past permission checks.
//
// Root passes every read and write check, so a test of "the user may not write this" proves
// nothing when the suite runs as root (as CI does). runUnprivileged() forks; when the effective
// user is root, the child drops to uid and gid 65534 with no supplementary groups before it runs
// the body. An ordinary user's child stays who it is, so a test takes the rights away the same
// way for both: mode bits that bind the owner too (0444, 0000, a folder 0555), on files given to
// that user with handOver(). The body runs as runInChild() runs it (tests/support/child_process.h):
// EXPECT_* and ASSERT_* as usual, and no waiting for the work of another thread. Files and
// folders are what it is for.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace sorvane::testing {

// The user and group a body runs as when the tests run as root.
inline constexpr uid_t kUnprivilegedId = 65534;

bool runningAsRoot();

// Gives `utf8Path` and everything beneath it (links not followed) to the user the body runs as
// (a no-op for an ordinary user, who owns them already). Throws when it cannot.
void handOver(const std::string& utf8Path);

// Runs `body` in a child process as that user, in the current folder. Succeeds when the child
// ran the body to its end without a failure of its own.
::testing::AssertionResult runUnprivileged(const std::function<void()>& body);

}  // namespace sorvane::testing
