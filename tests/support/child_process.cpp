#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

::testing::AssertionResult runInChild(std::string_view who, const std::function<void()>& body) {
    const std::string name(who);
    std::fflush(nullptr);  // or the child prints again what the parent had buffered
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << name << ": fork failed";
    if (child == 0) {
        const int code = runBody(name, body);
        std::fflush(nullptr);
        std::_Exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << name << ": the child was lost";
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
