// Orrindel under a file-size limit (ulimit -f): its trace file has grown past the limit over
// earlier runs and tracing is on. The program must start, show its window and go on (the trace is
// turned off for the run), and a program it starts must get the limit's signal at its default.
// Started as its own process (offscreen) from a program folder in a temporary folder, with the
// tests' stand-in program as the program it starts.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using sorvane::testing::readFile;

const std::string kStartHelper = sorvane::testing::builtFile(SORVANE_ORRINDEL_START_HELPER);
const std::string kArgvHelper = sorvane::testing::builtFile(SORVANE_ARGV_HELPER);

constexpr rlim_t kFileSizeLimit = 10 * 1024;  // ulimit -f 10

struct Ended {
    bool exited = false;
    int code = -1;   // exit code when it exited
    int signal = 0;  // the signal that ended it otherwise
};

// Runs `argv` with the environment given and the file-size limit, and waits for it to end (a
// program that never ends is left to the test's time-out).
Ended runLimited(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{kFileSizeLimit, kFileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell starts a program
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Ended ended;
    ended.exited = WIFEXITED(status);
    ended.code = ended.exited ? WEXITSTATUS(status) : -1;
    ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ended;
}

off_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(OrrindelUnderAFileSizeLimit, StartsWithATraceFilePastTheLimitAndStartsProgramsWithoutIt) {
    sorvane::testing::TempDir dir;
    const std::string bin = dir.mkdir("bin");
    const std::string program = bin + "Orrindel";
    ASSERT_EQ(::symlink(kStartHelper.c_str(), program.c_str()), 0);
    const std::string trace = dir.write("zitrack.log", std::string(40 * 1024, 't'));
    const std::string log = dir.write("zilog.log", std::string(40 * 1024, 'l'));
    dir.write("bin/ini/Orrindel.ini", "[ZuJobCon]\r\nLogging=ON\r\nLogFileName=" + log +
                                          "\r\n[ZuTrack]\r\nTracking=ON\r\nTrackFileName=" + trace + "\r\n");
    const std::string document = dir.write("memo.zust", ". Memo\r\ntext\r\n");
    const std::string dump = dir.file("started");
    const std::string home = dir.mkdir("home");

    const Ended ended = runLimited(
        {program, document}, {"QT_QPA_PLATFORM=offscreen", "HOME=" + home, "TMPDIR=" + dir.mkdir("tmp"),
                              "XDG_CACHE_HOME=" + home + ".cache", "XDG_CONFIG_HOME=" + home + ".config",
                              "XDG_RUNTIME_DIR=" + dir.mkdir("run"), "SORVANE_START_CHILD=" + kArgvHelper,
                              "SORVANE_ARGV_DUMP=" + dump, "PATH=/usr/bin:/bin"});

    EXPECT_EQ(ended.signal, 0) << "ended by signal " << ended.signal << " (" << ::strsignal(ended.signal)
                               << ")";
    ASSERT_TRUE(ended.exited);
    EXPECT_EQ(ended.code, 0) << "3: the program could not be started; 4: the window did not show";
    // Both files are past the limit: their first line failed and turned them off for the run.
    EXPECT_EQ(sizeOf(trace), 40 * 1024);
    EXPECT_EQ(sizeOf(log), 40 * 1024);

    // The program it started found the signal at its default ("<length>:<text>" records).
    const std::string started = readFile(dump);
    EXPECT_NE(started.find("7:default\n"), std::string::npos) << started;
}

}  // namespace
