#include "tests/platform/shell/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sorvane::testing {

namespace {

enum ChildExit : int { kPassed = 0, kFailed = 1, kThrew = 2 };

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// A mount namespace of the child's own, where mounts are private (nothing reaches the parent's).
bool ownMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without root: a user namespace that maps the test's own ids, so files keep their owner.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool PrivateMounts::tmpfs(const std::string& utf8Folder) {
    return mounting_ && ::mount("tmpfs", utf8Folder.c_str(), "tmpfs", 0, "size=64m,mode=0755") == 0;
}

bool PrivateMounts::bind(const std::string& utf8Folder, const std::string& utf8Onto) {
    return mounting_ && ::mount(utf8Folder.c_str(), utf8Onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

::testing::AssertionResult withPrivateMounts(const std::function<void(PrivateMounts&)>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "withPrivateMounts: fork failed";
    if (child == 0) {
        PrivateMounts mounts;
        mounts.mounting_ = ownMountNamespace();
        std::printf("[ mounts    ] %s\n", mounts.mounting_
                                              ? "a private mount namespace"
                                              : "none may be made here: the file layer's stand-in");
        int code = kPassed;
        try {
            body(mounts);
            if (::testing::Test::HasFailure()) code = kFailed;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "withPrivateMounts: the body threw: %s\n", e.what());
            code = kThrew;
        } catch (...) {
            std::fprintf(stderr, "withPrivateMounts: the body threw\n");
            code = kThrew;
        }
        std::fflush(nullptr);
        std::_Exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "withPrivateMounts: the child was lost";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure()
               << "withPrivateMounts: the body ended by signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
        case kPassed:
            return ::testing::AssertionSuccess();
        case kFailed:
            return ::testing::AssertionFailure() << "withPrivateMounts: the body failed (printed above)";
        default:
            return ::testing::AssertionFailure() << "withPrivateMounts: the body threw (printed above)";
    }
}

}  // namespace sorvane::testing
