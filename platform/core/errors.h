#pragma once
// Run-time errors of the suite. The application object catches them around every event handler
// and shows the message as the class library's default handler did; a SilentAbort is swallowed.

#include <stdexcept>
#include <string>

namespace sorvane::platform {

// Base of every error the programs raise on purpose. message() is the code page 932 text shown to
// the user, in Japanese; what() is UTF-8 for the trace: the detail when one was given (the
// system's or a library's own words, which never reach the screen), else the message.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& cp932Message);
    RuntimeError(const std::string& cp932Message, const std::string& utf8Detail);
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number ("「abc」は正しい整数ではありません。"; the trace gets the run time's
// "'abc' is not a valid integer value").
class ConversionError final : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// A file could not be opened, read, written or closed.
class IoError final : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
    IoError(const std::string& cp932Message, int errnoValue);
    // `cp932Reason`: why, alone (the message's last line), for a caller that names the file itself.
    IoError(const std::string& cp932Message, int errnoValue, const std::string& utf8Detail,
            const std::string& cp932Reason = {});
    int errnoValue() const noexcept { return errno_; }
    // The reason alone when one was given, else the whole message.
    const std::string& reason() const noexcept { return reason_.empty() ? message() : reason_; }

private:
    int errno_ = 0;
    std::string reason_;
};

// A system call failed (the counterpart of the run time's OS error).
class SystemCallError final : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
    SystemCallError(const std::string& cp932Message, int errnoValue);
    SystemCallError(const std::string& cp932Message, int errnoValue, const std::string& utf8Detail);
    int errnoValue() const noexcept { return errno_; }

private:
    int errno_ = 0;
};

// An error of a component that carries its own Japanese text (the grid's range errors, the audio
// player's codes, the system menu's one-per-form rule).
class ComponentError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// A list index out of range ("リストの位置 5 は範囲外です。"; the trace gets "List index out of
// bounds (5)").
class ListError final : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// Abandons the current handler without a message (the orderly stop).
class SilentAbort final : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace sorvane::platform
