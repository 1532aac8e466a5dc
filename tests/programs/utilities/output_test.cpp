// The console tools as built, each run as a process of its own whose standard output cannot be
// written: a full device, a file under a file-size limit (ulimit -f), a pipe whose reader went
// away (as "| head -1" leaves it). What they tell is read on their standard error, in UTF-8.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using sorvane::testing::TempDir;

struct Ended {
    int code = -1;   // the exit code, when it exited
    int signal = 0;  // the signal that ended it otherwise
    std::string err;
};

// Runs `argv` with `out` as its standard output (closed here once the child has it; -1: started
// with standard output closed) and a limit on the size of the files it writes (0: none), and reads
// its standard error until it ends.
Ended run(const std::vector<std::string>& argv, int out, rlim_t fileSizeLimit = 0) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (fileSizeLimit != 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // As a shell starts a program.
        ::signal(SIGXFSZ, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        if (out < 0) {
            ::close(STDOUT_FILENO);
        } else {
            ::dup2(out, STDOUT_FILENO);
        }
        ::dup2(err[1], STDERR_FILENO);
        char locale[] = "LC_ALL=C.UTF-8";
        char* env[] = {locale, nullptr};
        ::execve(args[0], args.data(), env);
        ::_exit(127);
    }
    if (out >= 0) ::close(out);
    ::close(err[1]);
    Ended ended;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ended;
}

class ConsoleOutput : public ::testing::Test {
protected:
    ConsoleOutput() {
        // Far more than the 10 kB the file-size limit lets through, and than a pipe holds.
        for (int i = 0; i < 2000; ++i)
            dir_.write("tree/" + std::string(60, 'f') + std::to_string(i) + "/hit.txt", "x");
    }

    // The two tools over the tree, each with the words it tells a failure with.
    struct Tool {
        std::vector<std::string> argv;
        const char* name;
    };
    std::vector<Tool> tools() const {
        return {{{sorvane::testing::builtFile(CINDOR_PATH), "hit", dir_.file("tree")}, "Cindor.exe"},
                {{sorvane::testing::builtFile(DUNMERE_PATH), dir_.file("tree")}, "Dunmere.exe"}};
    }

    TempDir dir_;
};

TEST_F(ConsoleOutput, AFullDeviceIsToldOnceWithTheReason) {
    for (const Tool& tool : tools()) {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const Ended ended = run(tool.argv, full);
        EXPECT_EQ(ended.signal, 0) << tool.name;
        EXPECT_EQ(ended.code, 1) << tool.name;
        EXPECT_EQ(ended.err,
                  std::string(tool.name) +
                      " 標準出力[/dev/full]に書き込めません: ディスクの空き領域が不足しています。\n");
    }
}

TEST_F(ConsoleOutput, AFileOverTheSizeLimitIsToldOnceWithTheReason) {
    for (const Tool& tool : tools()) {
        const std::string file = dir_.file(std::string(tool.name) + ".out");
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(out, 0);
        const Ended ended = run(tool.argv, out, 10 * 1024);
        EXPECT_EQ(ended.signal, 0) << tool.name;
        EXPECT_EQ(ended.code, 1) << tool.name;
        EXPECT_EQ(ended.err, std::string(tool.name) + " 標準出力[" + file +
                                 "]に書き込めません: ファイルが大きすぎます。\n");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 10 * 1024) << tool.name;  // what the limit let through
    }
}

TEST_F(ConsoleOutput, AClosedStandardOutputIsToldOnceWithTheReason) {
    // As "Cindor hit tree >&-" starts it: the folders of the walk must not take the closed
    // descriptor's place, and the reason is the table's, not an error number.
    for (const Tool& tool : tools()) {
        const Ended ended = run(tool.argv, -1);
        EXPECT_EQ(ended.signal, 0) << tool.name;
        EXPECT_EQ(ended.code, 1) << tool.name;
        EXPECT_EQ(ended.err, std::string(tool.name) +
                                 " 標準出力に書き込めません: "
                                 "開かれていません（閉じられているか、読み書きの向きが違います）。\n");
    }
}

TEST_F(ConsoleOutput, APipeWhoseReaderWentAwayEndsItWithoutAWord) {
    for (const Tool& tool : tools()) {
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        ::close(pipe[0]);  // the reader has gone
        const Ended ended = run(tool.argv, pipe[1]);
        EXPECT_EQ(ended.signal, 0) << tool.name;
        EXPECT_EQ(ended.code, 1) << tool.name;
        EXPECT_EQ(ended.err, "") << tool.name;
    }
}

}  // namespace
