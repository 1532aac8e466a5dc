/*
 * Runs a test body in a forked child that first tries to get a mount namespace of its own with
 * private propagation, so tmpfs and bind mounts made there vanish with the child. It tries a plain
 * unshare first and falls back to a user namespace whose id maps send each id to itself. The
 * outcome is stored in mounting_, which tmpfs and bind check before they mount.
 */
#include "tests/platform/shell/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/child_process.h"

namespace sorvane::testing {

namespace {

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A short write counts as a failure, and the descriptor is closed either way.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// A mount namespace of the child's own, where mounts are private (nothing reaches the parent's).
bool ownMountNamespace() {
    // This succeeds only with the privilege to make a mount namespace.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without root: a user namespace that maps the test's own ids, so files keep their owner.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // An unprivileged process must write "deny" to setgroups before it writes gid_map. Each
        // map sends the current id to itself, one id wide.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    // Recursive private propagation on "/" keeps every mount in this namespace from reaching the
    // parent's.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool PrivateMounts::tmpfs(const std::string& utf8Folder) {
    // Without a namespace of its own the call is refused before trying, so nothing is mounted in
    // the parent's namespace.
    return mounting_ && ::mount("tmpfs", utf8Folder.c_str(), "tmpfs", 0, "size=64m,mode=0755") == 0;
}

bool PrivateMounts::bind(const std::string& utf8Folder, const std::string& utf8Onto) {
    return mounting_ && ::mount(utf8Folder.c_str(), utf8Onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

::testing::AssertionResult withPrivateMounts(const std::function<void(PrivateMounts&)>& body) {
    return runInChild("withPrivateMounts", [&] {
        PrivateMounts mounts;
        mounts.mounting_ = ownMountNamespace();
        // The log line tells which of the two modes the body ran in.
        std::printf("[ mounts    ] %s\n", mounts.mounting_
                                              ? "a private mount namespace"
                                              : "none may be made here: the file layer's stand-in");
        body(mounts);
    });
}

}  // namespace sorvane::testing
