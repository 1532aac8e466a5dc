#include "platform/process/posix_backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>
#include <optional>

#include "platform/core/cp932.h"
#include "platform/fs/error_reason.h"
#include "platform/process/program_lookup.h"

extern char** environ;

namespace sorvane::platform {

namespace {

// A descriptor closed when it goes out of scope.
class Fd final {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const noexcept { return fd_; }
    void reset() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int* out() noexcept { return &fd_; }

private:
    int fd_ = -1;
};

// Everything the child needs, built before fork: after it only async-signal-safe calls are made.
struct PreparedCommand {
    std::string word;        // the program word as given, for messages
    std::string executable;  // UTF-8 path that runs
    std::vector<std::string> args;
    std::vector<char*> argvPointers;
    std::string workFolder;  // UTF-8, "" keeps the current folder
};

// What the child reports through the error pipe when a step fails.
enum class ChildStep : int { EnterFolder = 1, Fork = 2, Exec = 3 };
struct ChildFailure {
    ChildStep step = ChildStep::Exec;
    int error = 0;
};

// A program that could not be started, for the user and for the trace.
StartResult programFailure(const std::string& word, int error) {
    return StartResult::failure(errorReason(error), error, failureDetail(Failure::StartProgram, word, error));
}

StartResult prepare(const std::vector<std::string>& argv, const std::string& workFolder,
                    PreparedCommand& out) {
    if (argv.empty() || argv.front().empty()) return programFailure({}, ENOENT);
    out.word = argv.front();
    const std::string found = findProgram(argv.front());
    if (found.empty()) return programFailure(argv.front(), ENOENT);
    out.executable = toUtf8(found);
    out.args.reserve(argv.size());
    out.args.push_back(out.executable);
    for (std::size_t i = 1; i < argv.size(); ++i)
        out.args.push_back(toUtf8(argv[i]));
    for (std::string& arg : out.args)
        out.argvPointers.push_back(arg.data());
    out.argvPointers.push_back(nullptr);
    out.workFolder = toUtf8(workFolder);
    return StartResult::success();
}

[[noreturn]] void failChild(int errorFd, ChildStep step) noexcept {
    const ChildFailure failure{step, errno};
    [[maybe_unused]] const ssize_t written = ::write(errorFd, &failure, sizeof failure);
    ::_exit(127);
}

// Runs in the forked child; only async-signal-safe calls.
[[noreturn]] void execChild(const PreparedCommand& command, int errorFd, int stdinFd,
                            bool newSession) noexcept {
    // The new program starts with default signal dispositions and nothing blocked.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &defaultAction, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (newSession) ::setsid();
    if (!command.workFolder.empty() && ::chdir(command.workFolder.c_str()) != 0) {
        failChild(errorFd, ChildStep::EnterFolder);
    }
    if (stdinFd >= 0) ::dup2(stdinFd, STDIN_FILENO);
    // Nothing of this process is handed on (the error pipe is close-on-exec already).
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(command.executable.c_str(), command.argvPointers.data(), environ);
    failChild(errorFd, ChildStep::Exec);
}

// Reads the child's report: nothing when the pipe closed on exec.
std::optional<ChildFailure> readChildFailure(int fd) {
    ChildFailure failure;
    auto* bytes = reinterpret_cast<char*>(&failure);
    std::size_t got = 0;
    while (got < sizeof failure) {
        const ssize_t n = ::read(fd, bytes + got, sizeof failure - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof failure) return std::nullopt;
    return failure;
}

StartResult failureOf(const PreparedCommand& command, const ChildFailure& failure) {
    switch (failure.step) {
        case ChildStep::EnterFolder:
            return StartResult::failure(
                failureMessage(Failure::EnterFolder, fromUtf8(command.workFolder), failure.error),
                failure.error,
                failureDetail(Failure::EnterFolder, fromUtf8(command.workFolder), failure.error));
        case ChildStep::Fork:
        case ChildStep::Exec:
            break;
    }
    return programFailure(command.word, failure.error);
}

// waitpid without EINTR; the raw status, or nothing when the child is gone (SIGCHLD ignored).
std::optional<int> reap(pid_t pid) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid) return status;
        if (r < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

// Keeps events flowing until `pid` has ended: a local loop woken by the process descriptor.
// Returns without waiting when that is not possible; the caller's waitpid then blocks.
void waitWithEvents(pid_t pid) {
    if (QCoreApplication::instance() == nullptr) return;
    Fd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (pidFd.get() < 0) return;
    QSocketNotifier notifier(static_cast<qintptr>(pidFd.get()), QSocketNotifier::Read);
    QEventLoop loop;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    // The process may have ended already: the descriptor is then readable at once.
    loop.exec();
}

}  // namespace

StartResult PosixProcessBackend::startDetached(const std::vector<std::string>& argv,
                                               const std::string& workFolder) {
    PreparedCommand command;
    if (StartResult prepared = prepare(argv, workFolder, command); !prepared) return prepared;

    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return programFailure(command.word, errno);
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);
    Fd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));

    const pid_t middle = ::fork();
    if (middle < 0) return programFailure(command.word, errno);
    if (middle == 0) {
        // The middle child leaves at once, so the program is handed to the system's reaper.
        const pid_t child = ::fork();
        if (child < 0) failChild(writeEnd.get(), ChildStep::Fork);
        if (child == 0) execChild(command, writeEnd.get(), devNull.get(), true);
        ::_exit(0);
    }
    writeEnd.reset();
    reap(middle);
    if (const auto failure = readChildFailure(readEnd.get())) return failureOf(command, *failure);
    return StartResult::success();
}

StartResult PosixProcessBackend::startAndWait(const std::vector<std::string>& argv,
                                              const std::string& workFolder) {
    PreparedCommand command;
    if (StartResult prepared = prepare(argv, workFolder, command); !prepared) return prepared;

    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return programFailure(command.word, errno);
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);

    const pid_t child = ::fork();
    if (child < 0) return programFailure(command.word, errno);
    if (child == 0) execChild(command, writeEnd.get(), -1, false);
    writeEnd.reset();
    if (const auto failure = readChildFailure(readEnd.get())) {
        reap(child);
        return failureOf(command, *failure);
    }
    waitWithEvents(child);
    const auto status = reap(child);
    if (!status) return StartResult::success();
    if (WIFEXITED(*status)) return StartResult::success(WEXITSTATUS(*status));
    return StartResult::success(-1);
}

}  // namespace sorvane::platform
