#pragma once
// Bellmoor's start and end: the suite's first lines, the application object, the window and its
// message loop; once the window has closed the process ends within kEndBound, whatever the web
// engine still waits on (a file or a server that does not answer would hold its end for good).

#include <chrono>
#include <functional>

namespace sorvane::bellmoor {

class TApForm1;

// How long the end may take once the window has closed.
inline constexpr std::chrono::milliseconds kEndBound{1000};

// Runs Bellmoor on main's arguments and returns its exit code. `whenShown`, when given, runs from
// the message loop once the window is up (the way in for a test that starts Bellmoor whole).
int runBellmoor(int argc, char** argv, const std::function<void(TApForm1&)>& whenShown = {});

}  // namespace sorvane::bellmoor
