#include "tests/support/child_process.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace sorvane::testing {

namespace {

// Exit codes of the child, apart from the 1 a sanitizer's report ends a process with.
enum ChildExit : int { kPassed = 0, kFailed = 70, kThrew = 71 };

// The failed parts the running test has so far.
int failedParts() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return 0;
    const ::testing::TestResult& result = *test->result();
    int failed = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed()) ++failed;
    return failed;
}

int runBody(const std::string& who, const std::function<void()>& body) {
    const int before = failedParts();
    try {
        body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the body threw: %s\n", who.c_str(), e.what());
        return kThrew;
    } catch (...) {
        std::fprintf(stderr, "%s: the body threw\n", who.c_str());
        return kThrew;
    }
    return failedParts() > before ? kFailed : kPassed;
}

// The test process, in a child.
pid_t testProcess = 0;

// Cuts the child off from what lies outside the test, first thing after the fork: no display of the
// caller's (the platform the test chose stays), and an end with the test.
void detachChild(pid_t parent) {
    testProcess = parent;
    ::setpgid(0, 0);
    endWithTest();
    ::setenv("DISPLAY", "", 1);
    ::setenv("WAYLAND_DISPLAY", "", 1);
}

// Waits for `child` to end without reaping it, ends what it left running in its process group,
// then reaps it (until then no other process can take its number as a group's).
bool reap(pid_t child, int& status) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR) return false;
    ::kill(-child, SIGKILL);
    while (::waitpid(child, &status, 0) != child)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

void endWithTest() {
    if (testProcess == 0) return;  // the test process itself
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != testProcess) std::_Exit(kFailed);  // the test ended before the line above
}

::testing::AssertionResult runInChild(std::string_view who, const std::function<void()>& body) {
    const std::string name(who);
    std::fflush(nullptr);  // or the child prints again what the parent had buffered
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << name << ": fork failed";
    if (child == 0) {
        detachChild(parent);
        const int code = runBody(name, body);
        std::fflush(nullptr);
        std::_Exit(code);
    }
    ::setpgid(child, child);  // as the child does: whichever runs first
    int status = 0;
    if (!reap(child, status)) return ::testing::AssertionFailure() << name << ": the child was lost";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure() << name << ": the body ended by signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
        case kPassed:
            return ::testing::AssertionSuccess();
        case kFailed:
            return ::testing::AssertionFailure()
                   << name << ": the body failed (its failures are printed above)";
        case kThrew:
            return ::testing::AssertionFailure() << name << ": the body threw (printed above)";
        default:
            return ::testing::AssertionFailure() << name << ": the child ended with " << WEXITSTATUS(status);
    }
}

}  // namespace sorvane::testing
