#pragma once
// Messages for the user from code that has no window of its own: the number rule of the common
// library (a switch whose value is not a number) and the settings store (settings kept in a
// per-user copy). A window program installs a sink that shows a message box (initApplication
// does); without one a notice goes to standard error in the terminal's character set. Tests
// install a sink of their own to see what was said.
//
// Notices are given on the window thread (or before the event loop); the sink is not locked.

#include <functional>
#include <string>

namespace sorvane::platform {

// Receives one notice, code page 932.
using NoticeSink = std::function<void(const std::string& cp932Text)>;

// Passes the text to the installed sink.
void notifyUser(const std::string& cp932Text);

// Installs `sink` (an empty one restores standard error) and returns the one it replaces.
NoticeSink setNoticeSink(NoticeSink sink);

// Puts a sink in place for its lifetime and restores the previous one when it ends.
class ScopedNoticeSink final {
public:
    explicit ScopedNoticeSink(NoticeSink sink) : previous_(setNoticeSink(std::move(sink))) {}
    ~ScopedNoticeSink() { setNoticeSink(std::move(previous_)); }
    ScopedNoticeSink(const ScopedNoticeSink&) = delete;
    ScopedNoticeSink& operator=(const ScopedNoticeSink&) = delete;

private:
    NoticeSink previous_;
};

}  // namespace sorvane::platform
