#pragma once
// Output of the console tools: text gathered in a large buffer and handed on in big blocks, so a
// listing of many lines costs few system calls. Lines end with "\n".
//
// Output that cannot be written (a full disk, the file-size limit, a reader that went away) is
// not tried again: the first failure is kept, everything after it is dropped, and the tool ends
// its walk and tells it once (finishRun). A reader that went away (EPIPE: "| head -1") is no
// failure to tell: the tool only ends, as it would have on the signal, with 1.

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
        if (error_ != 0) return;
        if (buffer_.size() + text.size() > kBlock) flush();
        if (text.size() >= kBlock) {
            if (error_ == 0) error_ = send(text.data(), text.size());
            return;
        }
        buffer_.append(text);
    }
    void put(char c) {
        if (error_ != 0) return;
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
    bool ok() const noexcept { return error_ == 0; }
    // Why the first write that failed failed (an errno value); 0 while everything was written.
    int error() const noexcept { return error_; }
    // Where the text goes, for a message (a file's path); empty when it has no name.
    virtual std::string target() const { return {}; }

protected:
    // Writes the bytes out; 0, or the errno value of the failure.
    virtual int send(const char* data, std::size_t size) = 0;

private:
    std::string buffer_;
    int error_ = 0;
};

// To a file descriptor (standard output or standard error). Flushed when destroyed.
class FdOut final : public TextOut {
public:
    explicit FdOut(int fd) noexcept : fd_(fd) {}
    ~FdOut() override;
    // The file the descriptor is open on for writing (its path as the system gives it); empty
    // for a pipe, a socket, a file that was deleted or a descriptor not open for writing.
    std::string target() const override;

protected:
    int send(const char* data, std::size_t size) override;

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
    int send(const char* data, std::size_t size) override {
        text_.append(data, size);
        return 0;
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

// The end of a run: hands the output on and answers the exit code, `code` when all of it was
// written. Output that could not be written gives 1 and, unless its reader went away (EPIPE),
// one line on standard error: `tool` 標準出力[target]に書き込めません: and the reason.
int finishRun(const Console& console, std::string_view tool, int code);

// A console tool's start: a closed standard descriptor is held (on /dev/null, for reading only,
// so writes to it fail with EBADF and nothing the tool opens takes its place), the program's start
// (platform::startProgram, which also lets a write past the file-size limit fail with EFBIG), and
// a write to a pipe whose reader went away fails with EPIPE instead of ending the process on the
// signal.
void startConsoleTool(int argc, char** argv);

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
