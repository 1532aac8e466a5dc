#pragma once
// A file system that stops answering, without a mount: while a StalledPaths lives, the status
// and open calls this process makes for chosen paths (each path and everything below it) wait
// until the test releases them, as the calls into a FUSE mount whose daemon is stopped, or a
// share whose server is gone, wait. Link `sorvane_test_stalled_paths` to use it.
//
// The calls held: stat, lstat, fstatat, statx, open, openat, opendir, access, faccessat and fopen
// in each of their names (the 64-bit ones, and the checked open of _FORTIFY_SOURCE), from the
// program's own code, from Qt and from the C++ library alike; newfstatat is the system call behind
// fstatat. The library is a shared object whose definitions come before the C library's and hand
// each call on to the next definition (dlsym RTLD_NEXT), so it works beside AddressSanitizer's own
// interceptors too. A relative path counts from the current folder, a path beside a folder
// descriptor from that folder; "." and ".." are taken out lexically, links are not followed.
//
// The thread that makes the StalledPaths stands for the window thread: its calls are never held
// (a held window thread would hang the test, not fail it). They go on at once and are listed in
// windowThreadCalls(), so a test that the window thread never waits on the mount asserts that the
// list is empty. Every other thread is held, until release() or the end of the StalledPaths;
// whatever is asked after that answers at once, as a mount answers once its daemon goes on.
//
//     StalledPaths stalled({mountPoint});        // made on the window thread, after the fixture
//     ... start the window; it paints, a key is answered ...
//     ASSERT_TRUE(waitUntil([&] { return stalled.held() > 0; }, "a listing to reach the mount"));
//     EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
//     stalled.release();                          // the mount answers: its node fills in
//
// One StalledPaths at a time. Make the files a test needs before it, not while it holds them.

#include <string>
#include <vector>

namespace sorvane::testing {

class StalledPaths final {
public:
    // `utf8Paths`: full paths (a trailing "/" does not matter).
    explicit StalledPaths(std::vector<std::string> utf8Paths);
    // Releases what is still held and waits until every held call has left the seam.
    ~StalledPaths();
    StalledPaths(const StalledPaths&) = delete;
    StalledPaths& operator=(const StalledPaths&) = delete;

    // Every held call goes on, and no later call is held.
    void release();
    // Calls held so far (whether still waiting or released), and those waiting now.
    int held() const;
    int waiting() const;
    // The paths the window thread asked about on a stalled path before the release, in order.
    std::vector<std::string> windowThreadCalls() const;
};

}  // namespace sorvane::testing
