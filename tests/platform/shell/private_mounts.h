#pragma once
// Mounts for a test, that never outlive it: the body runs in a forked child with a mount
// namespace of its own, so whatever it mounts goes when the child ends. Mounting needs root, or a
// user namespace of the child's own (the map keeps the test's user id); where neither is allowed
// (a container that forbids them) mounting() is false and the body stands in for a second file
// system with the file layer's ScopedSecondVolume. The body must not test permissions: in a user
// namespace the child may read what its user would not.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvane::testing {

class PrivateMounts final {
public:
    bool mounting() const noexcept { return mounting_; }
    // A tmpfs on `utf8Folder` (which must exist). False when it cannot be mounted.
    bool tmpfs(const std::string& utf8Folder);
    // `utf8Folder` seen again at `utf8Onto` (which must exist). False when it cannot be mounted.
    bool bind(const std::string& utf8Folder, const std::string& utf8Onto);

private:
    bool mounting_ = false;
    friend ::testing::AssertionResult withPrivateMounts(const std::function<void(PrivateMounts&)>& body);
};

// Runs `body` in a child with its own mount namespace (when one can be had). Succeeds when the
// child ran the body to its end without a failure.
::testing::AssertionResult withPrivateMounts(const std::function<void(PrivateMounts&)>& body);

}  // namespace sorvane::testing
