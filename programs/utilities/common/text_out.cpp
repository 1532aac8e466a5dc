#include "programs/utilities/common/text_out.h"

#include <unistd.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/fs/error_reason.h"

namespace sorvane::utilities {

TextOut::TextOut() {
    buffer_.reserve(kBlock);
}

bool TextOut::flush() {
    if (!buffer_.empty()) {
        ok_ = send(buffer_.data(), buffer_.size()) && ok_;
        buffer_.clear();
    }
    return ok_;
}

FdOut::~FdOut() {
    flush();
}

bool FdOut::send(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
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
