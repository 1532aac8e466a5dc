#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace sorvane::testing {

namespace {

// Exit codes of the child, apart from the 1 a sanitizer's report ends a process with.
enum ChildExit : int { kPassed = 0, kFailed = 70, kThrew = 71, kCannotDrop = 72 };

bool dropPrivileges() {
    if (::geteuid() != 0) return true;
    const gid_t group = kUnprivilegedId;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
           ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 && ::geteuid() != 0 &&
           ::getegid() != 0;
}

// The failed parts the running test has so far: the child's own failures are those added after
// the fork (the test may have failed before it, which the parent reports anyway).
int failedParts() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return 0;
    const ::testing::TestResult& result = *test->result();
    int failed = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed()) ++failed;
    return failed;
}

int runChild(const std::function<void()>& body) {
    if (!dropPrivileges()) return kCannotDrop;
    const int before = failedParts();
    try {
        body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runUnprivileged: the body threw: %s\n", e.what());
        return kThrew;
    } catch (...) {
        std::fprintf(stderr, "runUnprivileged: the body threw\n");
        return kThrew;
    }
    return failedParts() > before ? kFailed : kPassed;
}

}  // namespace

bool runningAsRoot() {
    return ::geteuid() == 0;
}

void handOver(const std::string& utf8Path) {
    if (!runningAsRoot()) return;
    namespace fs = std::filesystem;
    const auto give = [](const fs::path& path) {
        if (::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
            throw std::runtime_error("handOver: cannot give " + path.string() + " to uid 65534");
    };
    give(utf8Path);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(utf8Path, ec))) return;
    for (auto it = fs::recursive_directory_iterator(utf8Path); it != fs::recursive_directory_iterator(); ++it)
        give(it->path());
}

::testing::AssertionResult runUnprivileged(const std::function<void()>& body) {
    std::fflush(nullptr);  // or the child prints again what the parent had buffered
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "runUnprivileged: fork failed";
    if (child == 0) {
        const int code = runChild(body);
        std::fflush(nullptr);
        std::_Exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "runUnprivileged: the child was lost";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure()
               << "runUnprivileged: the body ended by signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
        case kPassed:
            return ::testing::AssertionSuccess();
        case kFailed:
            return ::testing::AssertionFailure()
                   << "runUnprivileged: the body failed (its failures are printed above)";
        case kThrew:
            return ::testing::AssertionFailure() << "runUnprivileged: the body threw (printed above)";
        case kCannotDrop:
            return ::testing::AssertionFailure() << "runUnprivileged: cannot drop to uid 65534";
        default:
            return ::testing::AssertionFailure()
                   << "runUnprivileged: the child ended with " << WEXITSTATUS(status);
    }
}

}  // namespace sorvane::testing
