#include "lib/link/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"

namespace sorvane::lib {

namespace {

// Closes the descriptor it was given.
class Descriptor final {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_ = -1;
};

// Reads up to `size` bytes from the start; the count read, or -1.
ssize_t readHead(int fd, char* buffer, std::size_t size) noexcept {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

bool IsProgramFile(std::string_view path) {
    if (path.empty()) return false;
    const std::string native = platform::toUtf8(path);
    if (::access(native.c_str(), X_OK) != 0) return false;
    // O_NONBLOCK: a FIFO put in place of the file must not hold us; the type is checked on the
    // open descriptor itself.
    const Descriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    char head[4] = {};
    const ssize_t n = readHead(fd.get(), head, sizeof head);
    if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
    return n == 4 && head[0] == '\x7F' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

std::string CommandLineProgram(std::string_view commandLine) {
    // No folder and no PATH: only a word that is a path finds a program.
    const std::vector<std::string> words = platform::splitProgramLine(commandLine, "", "");
    if (words.empty() || words.front().empty()) return {};
    std::string found = platform::findProgramIn(words.front(), "", "");
    if (found.empty() || !IsProgramFile(found)) return {};
    return found;
}

}  // namespace sorvane::lib
