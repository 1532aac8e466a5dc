/*
 * Makes a permission test's body run without root's rights. handOver() first gives files to
 * kUnprivilegedId; then runUnprivileged() runs the body through runInChild() and drops privileges
 * inside that call, before the body. The test's own process keeps its user.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/child_process.h"

namespace sorvane::testing {

namespace {

bool dropPrivileges() {
    if (::geteuid() != 0) return true;
    const gid_t group = kUnprivilegedId;
    // The groups go first and the gid before the uid, because once the uid is no longer 0 the
    // setgroups and setresgid calls would be refused. The final checks confirm that the effective
    // ids really left 0.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
           ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 && ::geteuid() != 0 &&
           ::getegid() != 0;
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
    return runInChild("runUnprivileged", [&] {
        if (!dropPrivileges()) throw std::runtime_error("cannot drop to uid 65534");
        endWithTest();
        body();
    });
}

}  // namespace sorvane::testing
