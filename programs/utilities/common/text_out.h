#pragma once
// Output of the console tools: text gathered in a large buffer and handed on in big blocks, so a
// listing of many lines costs few system calls. Lines end with "\n".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/notice.h"

namespace sorvane::utilities {

class TextOut {
public:
    static constexpr std::size_t kBlock = 256 * 1024;

    TextOut();
    virtual ~TextOut() = default;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void write(std::string_view text) {
        if (buffer_.size() + text.size() > kBlock) flush();
        if (text.size() >= kBlock) {
            ok_ = send(text.data(), text.size()) && ok_;
            return;
        }
        buffer_.append(text);
    }
    void put(char c) {
        if (buffer_.size() + 1 > kBlock) flush();
        buffer_.push_back(c);
    }
    // writeLine: the text and a line end.
    void line(std::string_view text) {
        write(text);
        put('\n');
    }

    // Hands the buffer on; false once anything could not be written.
    bool flush();
    bool ok() const noexcept { return ok_; }

protected:
    // Writes the bytes out; false on failure.
    virtual bool send(const char* data, std::size_t size) = 0;

private:
    std::string buffer_;
    bool ok_ = true;
};

// To a file descriptor (standard output or standard error). Flushed when destroyed.
class FdOut final : public TextOut {
public:
    explicit FdOut(int fd) noexcept : fd_(fd) {}
    ~FdOut() override;

protected:
    bool send(const char* data, std::size_t size) override;

private:
    int fd_ = -1;
};

// Into a string (tests).
class StringOut final : public TextOut {
public:
    // Everything written so far.
    const std::string& text() {
        flush();
        return text_;
    }

protected:
    bool send(const char* data, std::size_t size) override {
        text_.append(data, size);
        return true;
    }

private:
    std::string text_;
};

// Where a console tool writes, and the character set of its own messages.
struct Console {
    TextOut& out;
    TextOut& err;
    std::string codeset;  // iconv name of the messages' character set; empty: the locale's
};

// A message of the tool's own (UTF-8 in the source) in the console's character set.
std::string message(const Console& console, std::string_view utf8Literal);

// A code page 932 text (an error's message) in the console's character set.
std::string consoleText(const Console& console, std::string_view cp932);

// A folder that could not be read, on standard error: `tool` [path] and the system's reason.
void reportUnreadable(const Console& console, std::string_view tool, std::string_view path, int error);

// Notices for the user (a switch whose value is not a number) go to the console's standard error
// while this lives, one line each.
class ConsoleNotices final {
public:
    explicit ConsoleNotices(Console& console);

private:
    platform::ScopedNoticeSink sink_;
};

// The number with its digits grouped by "," and right-aligned to `width` (a longer text is not cut).
std::string widthText(int width, std::int64_t number);

}  // namespace sorvane::utilities
