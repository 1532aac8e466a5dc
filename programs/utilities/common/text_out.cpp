#include "programs/utilities/common/text_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/program.h"

namespace sorvane::utilities {

TextOut::TextOut() {
    buffer_.reserve(kBlock);
}

bool TextOut::flush() {
    if (!buffer_.empty()) {
        if (error_ == 0) error_ = send(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    return error_ == 0;
}

FdOut::~FdOut() {
    flush();
}

int FdOut::send(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string FdOut::target() const {
    // A descriptor not open for writing (one held for a closed standard output) names no target.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    std::string path(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size() || path.front() != '/') return {};
    path.resize(static_cast<std::size_t>(n));
    // A deleted file is named "<path> (deleted)": it has no name any more.
    if (path.ends_with(" (deleted)")) return {};
    return path;
}

std::string consoleText(const Console& console, std::string_view cp932) {
    return console.codeset.empty() ? platform::toConsole(cp932) : platform::toConsole(cp932, console.codeset);
}

std::string message(const Console& console, std::string_view utf8Literal) {
    return consoleText(console, platform::ansi(utf8Literal));
}

void reportUnreadable(const Console& console, std::string_view tool, std::string_view path, int error) {
    console.err.write(tool);
    console.err.write(" [");
    console.err.write(path);
    console.err.write(message(console, "]フォルダを読めません: "));
    console.err.line(consoleText(console, platform::errorReason(error)));
}

int finishRun(const Console& console, std::string_view tool, int code) {
    if (console.out.flush()) return code;
    const int error = console.out.error();
    if (error == EPIPE) return 1;
    const std::string target = console.out.target();
    console.err.write(tool);
    console.err.write(message(console, " 標準出力"));
    if (!target.empty()) {
        console.err.write("[");
        console.err.write(target);
        console.err.write("]");
    }
    console.err.write(message(console, "に書き込めません: "));
    console.err.line(consoleText(console, platform::errorReason(error)));
    console.err.flush();
    return 1;
}

void startConsoleTool(int argc, char** argv) {
    // A standard descriptor the tool was started without (">&-") is held open on /dev/null for
    // reading only: no folder the walk opens takes its number (its output would go nowhere, its
    // name would be that folder's), and a write to it still fails with EBADF, as to a closed one.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
    platform::startProgram(argc, argv);
    platform::ignoreSignal(SIGPIPE);
}

ConsoleNotices::ConsoleNotices(Console& console)
    : sink_([&console](const std::string& cp932) {
          std::string text = consoleText(console, cp932);
          for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
              text.erase(at, 1);
          console.err.line(text);
      }) {}

std::string widthText(int width, std::int64_t number) {
    std::string digits = platform::FormatThousands(number);
    if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, width - digits.size(), ' ');
    return digits;
}

}  // namespace sorvane::utilities
