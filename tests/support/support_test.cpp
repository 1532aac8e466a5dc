// The fixtures the other tests stand on: a permission test that silently ran as root, or a wait
// that never failed, would make every test built on them pass for nothing.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/offscreen.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/shipped_folder.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/support/wait_until.h"

namespace sorvane::testing {
namespace {

TEST(RunUnprivileged, TheBodyIsBoundByPermissionsAndReachesWhatWasHandedOver) {
    TempDir dir;
    const std::string locked = dir.write("locked.txt", "old");
    const std::string open = dir.write("open.txt", "old");
    handOver(dir.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const bool root = runningAsRoot();
    EXPECT_TRUE(runUnprivileged([&] {
        if (root) {  // dropped to 65534, with no group left of root's
            EXPECT_EQ(::geteuid(), kUnprivilegedId);
            EXPECT_EQ(::getegid(), kUnprivilegedId);
            EXPECT_EQ(::getgroups(0, nullptr), 0);
        }
        errno = 0;
        EXPECT_EQ(::open(locked.c_str(), O_WRONLY), -1) << "a read-only file opened for writing";
        EXPECT_EQ(errno, EACCES);
        const int fd = ::open(open.c_str(), O_WRONLY | O_APPEND);
        EXPECT_GE(fd, 0) << "a file handed over cannot be written";
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "+", 1), 1);
            ::close(fd);
        }
    }));
    EXPECT_EQ(readFile(open), "old+");
    EXPECT_EQ(readFile(locked), "old");
}

TEST(RunUnprivileged, AFailingOrThrowingBodyFailsTheResult) {
    // The child prints the failure it is made to have; this test passes when it is reported.
    const ::testing::AssertionResult failed =
        runUnprivileged([] { ADD_FAILURE() << "(a failure the test asks for)"; });
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string(failed.message()).find("failed"), std::string::npos) << failed.message();

    const ::testing::AssertionResult threw = runUnprivileged([] { throw std::runtime_error("asked for"); });
    EXPECT_FALSE(threw);
    EXPECT_NE(std::string(threw.message()).find("threw"), std::string::npos) << threw.message();

    EXPECT_TRUE(runUnprivileged([] { EXPECT_EQ(1 + 1, 2); }));
}

// The body as the unprivileged user too: a change of user clears what ends a process with its
// parent, so runUnprivileged must set it again.
const struct {
    const char* who;
    ::testing::AssertionResult (*run)(const std::function<void()>&);
} kChildRunners[] = {
    {"runInChild", [](const std::function<void()>& body) { return runInChild("child", body); }},
    {"runUnprivileged", [](const std::function<void()>& body) { return runUnprivileged(body); }},
};

TEST(RunInChild, TheChildHasNoDisplayOfTheCallersAndKeepsTheTestsPlatform) {
    const ScopedEnv display("DISPLAY", ":612");
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-9");
    const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const auto seesNoDisplay = [] {
        EXPECT_STREQ(std::getenv("DISPLAY"), "");
        EXPECT_STREQ(std::getenv("WAYLAND_DISPLAY"), "");
        EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
    };
    for (const auto& runner : kChildRunners) {
        EXPECT_TRUE(runner.run(seesNoDisplay)) << runner.who;
        EXPECT_STREQ(std::getenv("DISPLAY"), ":612") << "the test's own environment changed";
    }
}

// Whether every writer of the pipe read by `fd` has ended (its end, read without waiting).
bool writersEnded(int fd) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 0) == 1 && ::read(fd, &byte, 1) == 0;
}

// A process the body leaves behind (a helper a library started, say) holding an output of the
// test's (ctest reads until every writer has closed it) is ended with the child.
TEST(RunInChild, WhatTheBodyLeftRunningEndsWithIt) {
    for (const auto& runner : kChildRunners) {
        int held[2];
        int told[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(told), 0);
        const auto leavesAHelper = [&] {
            const pid_t helper = ::fork();
            ASSERT_GE(helper, 0);
            if (helper == 0) {
                // Only `held` of the test's outputs: should it outlive the test, ctest still ends.
                const int nothing = ::open("/dev/null", O_WRONLY);
                ::dup2(nothing, STDOUT_FILENO);
                ::dup2(nothing, STDERR_FILENO);
                ::pause();
                std::_Exit(0);
            }
            EXPECT_EQ(::write(told[1], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
        };
        EXPECT_TRUE(runner.run(leavesAHelper)) << runner.who;
        ::close(held[1]);
        ::close(told[1]);
        pid_t helper = 0;
        ASSERT_EQ(::read(told[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper)) << runner.who;
        EXPECT_TRUE(waitUntil([&] { return writersEnded(held[0]); }, "the helper's end")) << runner.who;
        ::kill(helper, SIGKILL);  // when it outlived the child
        ::close(held[0]);
        ::close(told[0]);
    }
}

// A child outlives no test process: one ended at its time-out (SIGKILL) takes the child with it.
TEST(RunInChild, TheChildEndsWithTheTestProcess) {
    for (const auto& runner : kChildRunners) {
        int held[2];
        int started[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(started), 0);
        std::fflush(nullptr);
        const pid_t test = ::fork();
        ASSERT_GE(test, 0);
        if (test == 0) {
            runner.run([&] {
                const pid_t self = ::getpid();
                (void)!::write(started[1], &self, sizeof self);
                ::pause();
            });
            std::_Exit(0);
        }
        ::close(held[1]);
        ::close(started[1]);
        pid_t child = 0;
        ASSERT_EQ(::read(started[0], &child, sizeof child), static_cast<ssize_t>(sizeof child)) << runner.who;
        ::kill(test, SIGKILL);
        ::waitpid(test, nullptr, 0);
        EXPECT_TRUE(waitUntil([&] { return writersEnded(held[0]); }, "the child's end")) << runner.who;
        ::kill(child, SIGKILL);  // when it outlived the test
        ::close(held[0]);
        ::close(started[0]);
    }
}

TEST(WaitUntil, ReturnsOnTheEventAndNamesWhatNeverCame) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(waitUntil([&] { return fired; }, "the timer"));

    const ::testing::AssertionResult never =
        waitUntil([] { return false; }, "a thing that never comes", std::chrono::milliseconds(1));
    EXPECT_FALSE(never);
    EXPECT_NE(std::string(never.message()).find("a thing that never comes"), std::string::npos)
        << never.message();
}

TEST(WaitUntil, AHelperThatWaitsFailsAtTheLineOfItsCaller) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    expectEventually([&] { return fired; });  // no failure: the event comes

    const auto waitFor = [](const std::function<bool()>& done,
                            std::source_location awaited = std::source_location::current()) {
        expectEventually(done, std::chrono::milliseconds(1), awaited);
    };
    const int line = __LINE__ + 1;
    EXPECT_NONFATAL_FAILURE(waitFor([] { return false; }), "support_test.cpp:" + std::to_string(line));
}

TEST(ScopedCurrentFolder, EntersAndPutsTheFolderBack) {
    const std::filesystem::path before = std::filesystem::current_path();
    TempDir dir;
    {
        const ScopedCurrentFolder inside(dir.mkdir("work"));
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.file("work")));
        const ScopedCurrentFolder restoring;
        std::filesystem::current_path(dir.path());
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_THROW(ScopedCurrentFolder(dir.file("missing")), std::filesystem::filesystem_error);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// The platform a test program chooses for itself, over what the caller's environment names.
TEST(OffscreenPlatform, TakesItsScreenSwitchOutAndNamesTheScreenFile) {
    const ScopedEnv caller("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv display("DISPLAY", ":612");
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-9");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> kept;
        std::string size;  // in the screen file ("" for none)
    } cases[] = {
        {{"test"}, {"test"}, ""},
        {{"test", "--gtest_brief=1", "-x"}, {"test", "--gtest_brief=1", "-x"}, ""},
        {{"test", "--screen=1280x1024", "-x"}, {"test", "-x"}, "\"width\": 1280, \"height\": 1024"},
        {{"test", "-x", "--screen=2560x1600"}, {"test", "-x"}, "\"width\": 2560, \"height\": 1600"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<char*> argv;
        for (std::string& a : c.args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.args.size());
        const OffscreenPlatform platform(argc, argv.data());
        EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), c.kept);
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
        // No display of the caller's: the offscreen platform would open it for OpenGL.
        EXPECT_STREQ(std::getenv("DISPLAY"), "");
        EXPECT_STREQ(std::getenv("WAYLAND_DISPLAY"), "");
        const std::string chosen = std::getenv("QT_QPA_PLATFORM");
        if (c.size.empty()) {
            EXPECT_EQ(chosen, "offscreen");
            continue;
        }
        const std::string prefix = "offscreen:configfile=";
        ASSERT_TRUE(chosen.starts_with(prefix)) << chosen;
        const std::string screens = readFile(chosen.substr(prefix.size()));
        EXPECT_NE(screens.find(c.size), std::string::npos) << screens;
    }
}

TEST(OffscreenPlatform, ASizeThatIsNotOneEndsTheProgramNamingTheSwitch) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* bad : {"--screen=", "--screen=1280", "--screen=1280x", "--screen=0x600",
                            "--screen=12ax600", "--screen=99999x600", "--screen=-800x600"}) {
        std::string arg = bad;
        std::string name = "test";
        char* argv[] = {name.data(), arg.data(), nullptr};
        int argc = 2;
        EXPECT_EXIT(OffscreenPlatform(argc, argv), ::testing::ExitedWithCode(2), "--screen=") << bad;
    }
}

// A program folder as shipped: the build's programs beside runtime/'s files, whatever the user
// changed in the build's own program folder.
// The calls a worker makes on a stalled path, each as a caller of that kind makes it: each wait
// until the release and then reach the file itself.
TEST(StalledPaths, HoldsEveryStatusAndOpenCallOfAWorkerUntilTheRelease) {
    TempDir dir;
    const std::string file = dir.write("mount/sub/file.txt", "x");
    const std::string folder = dir.file("mount/sub");
    const int base = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base, 0);
    struct Call {
        const char* name;
        std::function<bool()> run;  // true when the call reached the file
    };
    const std::vector<Call> calls = {
        {"stat",
         [&] {
             struct stat st {};
             return ::stat(file.c_str(), &st) == 0;
         }},
        {"lstat",
         [&] {
             struct stat st {};
             return ::lstat(file.c_str(), &st) == 0;
         }},
        {"fstatat beside a folder",
         [&] {
             struct stat st {};
             return ::fstatat(base, "mount/sub/file.txt", &st, 0) == 0;
         }},
        {"statx",
         [&] {
             struct statx st {};
             return ::statx(AT_FDCWD, file.c_str(), 0, STATX_BASIC_STATS, &st) == 0;
         }},
        {"open",
         [&] {
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             return fd >= 0 && ::close(fd) == 0;
         }},
        {"openat beside a folder",
         [&] {
             const int fd = ::openat(base, "mount/../mount/sub", O_RDONLY | O_DIRECTORY);
             return fd >= 0 && ::close(fd) == 0;
         }},
        {"opendir",
         [&] {
             DIR* d = ::opendir(folder.c_str());
             return d != nullptr && ::closedir(d) == 0;
         }},
        {"access", [&] { return ::access(file.c_str(), R_OK) == 0; }},
        {"fopen",
         [&] {
             FILE* f = std::fopen(file.c_str(), "rb");
             return f != nullptr && std::fclose(f) == 0;
         }},
        {"the C++ library", [&] { return std::filesystem::is_regular_file(file); }},
        {"Qt", [&] { return QFileInfo(QString::fromStdString(file)).isFile(); }},
    };
    for (const Call& call : calls) {
        StalledPaths stalled({dir.file("mount/")});
        std::atomic<bool> finished{false};
        bool reached = false;
        std::thread worker([&] {
            reached = call.run();
            finished = true;
        });
        EXPECT_TRUE(waitUntil([&] { return stalled.waiting() == 1; }, call.name));
        EXPECT_FALSE(finished) << call.name;
        stalled.release();
        worker.join();
        EXPECT_TRUE(reached) << call.name;
        EXPECT_EQ(stalled.held(), 1) << call.name;
        EXPECT_EQ(stalled.waiting(), 0) << call.name;
    }
    ::close(base);
}

TEST(StalledPaths, OtherPathsAndTheWindowThreadGoOnAndTheWindowThreadsCallsAreListed) {
    TempDir dir;
    const std::string inside = dir.write("mount/a.txt", "x");
    const std::string beside = dir.write("mounted/a.txt", "x");  // the same letters, another folder
    StalledPaths stalled({dir.file("mount")});
    std::thread([&] {
        struct stat st {};
        EXPECT_EQ(::stat(beside.c_str(), &st), 0);
        EXPECT_EQ(::stat(dir.path().c_str(), &st), 0);  // the folder the mount point lies in
    }).join();
    struct stat st {};
    EXPECT_EQ(::stat(inside.c_str(), &st), 0);
    {
        const ScopedCurrentFolder here(dir.path());
        EXPECT_EQ(::access("mount/a.txt", R_OK), 0);  // counted from the current folder
    }
    EXPECT_EQ(stalled.held(), 0);
    EXPECT_EQ(stalled.windowThreadCalls(),
              (std::vector<std::string>{dir.file("mount/a.txt"), dir.file("mount/a.txt")}));
    // Released, the mount answers every thread, and the window thread's calls are no fault.
    stalled.release();
    std::thread([&] {
        struct stat st2 {};
        EXPECT_EQ(::stat(inside.c_str(), &st2), 0);
    }).join();
    EXPECT_EQ(::stat(inside.c_str(), &st), 0);
    EXPECT_EQ(stalled.held(), 0);
    EXPECT_EQ(stalled.windowThreadCalls().size(), 2u);
}

TEST(ShippedProgramFolder, HoldsTheProgramsAndTheShippedFiles) {
    const ShippedProgramFolder folder;
    const std::string runtime = std::string(sourceDir()) + "/runtime/";
    for (const char* file : {"ini/Orrindel.ini", "zust/Orrindel.zurm", "param/calmira/zuDiary.zust"})
        EXPECT_EQ(readFile(folder.bin() + "/" + file), readFile(runtime + file)) << file;
    EXPECT_EQ(readFile(folder.bin() + "/../param/CalforgeSkl.zust"),
              readFile(runtime + "parent/param/CalforgeSkl.zust"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.bin() + "/Orrindel"));
    EXPECT_EQ(std::filesystem::canonical(folder.bin() + "/Quirel"),
              std::filesystem::canonical(std::string(programDir()) + "/Orrindel"));
}

}  // namespace
}  // namespace sorvane::testing
