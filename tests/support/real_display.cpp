#include "tests/support/real_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace sorvane::testing {

namespace {

// The child runs the whole test: its windows, a few seconds of keys held down, a sanitizer's start.
constexpr std::chrono::milliseconds kChildDeadline{180000};

// Starts `argv` with `env`; it keeps descriptor `keep` open, writes its output into the file
// `output` (else where this process writes), and is killed when this process ends.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep,
            const std::optional<std::string>& output) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& v : env)
        vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    const char* outputPath = output ? output->c_str() : nullptr;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Only what is safe after a fork of a process with threads, until the exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
    if (outputPath != nullptr) {
        const int out = ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
    }
    ::execve(args[0], args.data(), vars.data());
    ::_exit(127);
}

// Waits for `pid` to end, at most `deadline`; its raw status, or nothing when it did not end.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds deadline) {
    if (const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); pidFd >= 0) {
        pollfd ready{pidFd, POLLIN, 0};
        int r = 0;
        do {
            r = ::poll(&ready, 1, static_cast<int>(deadline.count()));
        } while (r < 0 && errno == EINTR);
        ::close(pidFd);
        if (r == 0) return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    return status;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(WEXITSTATUS(status));
}

// The last part of a file, for a failure's message.
std::string tail(const std::string& path) {
    const std::string text = readFile(path);
    constexpr std::size_t kShown = 2000;
    return text.size() > kShown ? text.substr(text.size() - kShown) : text;
}

// This environment for a child on `display` (none for the server): no Wayland, no output file or
// shard of gtest's (the child is one test, reporting through its exit status), the mark it leaves
// when it runs the test.
std::vector<std::string> childEnvironment(const std::string& display, const std::string& mark) {
    static constexpr std::string_view kDropped[] = {
        "DISPLAY=",           "WAYLAND_DISPLAY=",          "GTEST_OUTPUT=",
        "GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=",       "GTEST_SHARD_STATUS_FILE=",
        "GTEST_FILTER=",      "SORVANE_REAL_DISPLAY_MARK="};
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string_view entry(*var);
        bool dropped = false;
        for (const std::string_view name : kDropped)
            dropped = dropped || entry.starts_with(name);
        if (!dropped) env.emplace_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    if (!mark.empty()) env.push_back("SORVANE_REAL_DISPLAY_MARK=" + mark);
    return env;
}

// The first line written into `fd` (without its line break), or what came before its end or the
// deadline.
std::string firstLine(int fd) {
    std::string line;
    pollfd ready{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&ready, 1, static_cast<int>(kEventDeadline.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
    }
    return line;
}

// An X server of the test's own, on a display number it finds free itself (it writes the number
// into the pipe it is given once it takes connections, or ends).
class XServer final {
public:
    XServer(const std::string& program, const std::string& log) : log_(log) {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error_ = std::string("no pipe: ") + std::strerror(errno);
            return;
        }
        // Keys repeat sooner and faster than a desktop's defaults, so that a test that holds a key
        // sees many repeats in little time.
        pid_ = spawn({program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp", "-noreset", "-ardelay", "250", "-arinterval", "25"},
                     childEnvironment({}, {}), fds[1], log);
        const int forkError = errno;
        ::close(fds[1]);
        const std::string number = pid_ < 0 ? std::string() : firstLine(fds[0]);
        ::close(fds[0]);
        if (pid_ < 0) {
            error_ = std::string("fork failed: ") + std::strerror(forkError);
        } else if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            error_ = "Xvfb named no display:\n" + tail(log_);
        } else {
            display_ = ":" + number;
        }
    }

    ~XServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!waitFor(pid_, kEventDeadline)) {
            ::kill(pid_, SIGKILL);
            waitFor(pid_, kEventDeadline);
        }
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const noexcept { return display_; }
    const std::string& error() const noexcept { return error_; }

private:
    std::string log_;
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace

std::string xvfbProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr && *path != '\0' ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void markRunOnRealDisplay() {
    if (const char* mark = std::getenv("SORVANE_REAL_DISPLAY_MARK"); mark != nullptr && *mark != '\0') {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
}

::testing::AssertionResult runThisTestOnRealDisplay() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return ::testing::AssertionFailure() << "no test is running";
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (const char* mark = std::getenv("SORVANE_REAL_DISPLAY_MARK"); mark != nullptr && *mark != '\0')
        return ::testing::AssertionFailure()
               << "started for the X server but still offscreen: the test main does "
                  "not take --real-display (tests/support/gui_main.cpp does)";

    const TempDir dir;
    const XServer server(xvfbProgram(), dir.file("xvfb.log"));
    if (server.display().empty()) return ::testing::AssertionFailure() << server.error();

    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return ::testing::AssertionFailure() << "this program's path is unknown";
    const std::string program(self, static_cast<std::size_t>(length));
    const std::string mark = dir.file("ran");

    std::fflush(nullptr);  // or the child's output comes before what this one had buffered
    const pid_t child =
        spawn({program, "--gtest_filter=" + name, "--gtest_brief=1", "--real-display=" + server.display()},
              childEnvironment(server.display(), mark), -1, std::nullopt);
    if (child < 0) return ::testing::AssertionFailure() << "fork failed: " << std::strerror(errno);
    const std::optional<int> status = waitFor(child, kChildDeadline);
    if (!status) {
        ::kill(child, SIGKILL);
        waitFor(child, kEventDeadline);
        return ::testing::AssertionFailure() << name << " on " << server.display() << " did not end within "
                                             << kChildDeadline.count() << " ms";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        const std::string said = tail(dir.file("xvfb.log"));
        return ::testing::AssertionFailure()
               << name << " on " << server.display() << " failed (" << describe(*status)
               << "; its output is above)" << (said.empty() ? "" : "; the X server said:\n" + said);
    }
    if (::access(mark.c_str(), F_OK) != 0)
        return ::testing::AssertionFailure()
               << "the child on " << server.display() << " did not run " << name;
    return ::testing::AssertionSuccess();
}

}  // namespace sorvane::testing
