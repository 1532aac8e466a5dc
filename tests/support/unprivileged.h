#pragma once
// Runs a permission test's body as a user who cannot get past permission checks.
//
// Root passes every read and write check, so a test of "the user may not write this" proves
// nothing when the suite runs as root (as CI does). runUnprivileged() forks; when the effective
// user is root, the child drops to uid and gid 65534 with no supplementary groups before it runs
// the body. An ordinary user's child stays who it is. The body uses EXPECT_* and ASSERT_* as
// usual: its failures are printed by the child and turn the returned result into a failure.
//
// Files the body needs to reach must belong to that user: handOver() gives them (a no-op for an
// ordinary user, who owns them already).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace sorvane::testing {

// The user and group a body runs as when the tests run as root.
inline constexpr uid_t kUnprivilegedId = 65534;

bool runningAsRoot();

// Gives `utf8Path` and everything beneath it (links not followed) to the user the body runs as.
void handOver(const std::string& utf8Path);

// Runs `body` in a child process as that user, in the current folder. Succeeds when the child
// ran the body to its end without a failure.
::testing::AssertionResult runUnprivileged(const std::function<void()>& body);

}  // namespace sorvane::testing
