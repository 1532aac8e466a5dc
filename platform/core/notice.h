#pragma once
// Messages for the user from code that has no window of its own: the number rule of the common
// library (a switch whose value is not a number), the settings store (settings kept in a
// per-user copy) and the start of a program (a save a crash cut short). A window program installs
// a sink that shows a message box (initApplication does); without one a notice goes to standard
// error in the terminal's character set. Tests install a sink of their own to see what was said.
//
// Notices are given on the window thread (or before the event loop); the sink is not locked.

#include <functional>
#include <string>
#include <vector>

namespace sorvane::platform {

// Receives one notice, code page 932.
using NoticeSink = std::function<void(const std::string& cp932Text)>;

// Passes the text to the installed sink.
void notifyUser(const std::string& cp932Text);

// For a notice given at the very start, before the program has a window to show it over: kept
// until the program takes the held notices (takeHeldNotices). A window program shows them all in
// one box once its first window has painted, or as its application object ends
// (platform/app/held_notices.h). Nothing here tells them when the process ends: that would run in
// a static destructor, after the thread's code page tables are gone.
void holdNotice(const std::string& cp932Text);

// The notices held so far, in the order given; they are held no longer.
std::vector<std::string> takeHeldNotices();

// Installs `sink` (an empty one restores standard error) and returns the one it replaces.
NoticeSink setNoticeSink(NoticeSink sink);

// --- details for the trace ----------------------------------------------------------------------

// Receives the words of the system and the libraries behind a failure the user was told of
// (code page 932); they go to the program's trace, never to the screen.
using DetailSink = std::function<void(const std::string& cp932Text)>;

// Passes the text to the installed detail sink; without one it is dropped.
void traceDetail(const std::string& cp932Text);

// Installs `sink` and returns the one it replaces.
DetailSink setDetailSink(DetailSink sink);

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
