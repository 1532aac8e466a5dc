#pragma once
// The orderly stop of a window program (a bad or missing ini file, a missing picture, ...).

#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

namespace sorvane::platform {

// Shows the message (when not empty) as ShowMessage does, hides the main window (when given),
// requests the end of the program and throws SilentAbort. Inside the event loop the application
// object swallows the abort and the loop ends; before the loop the abort unwinds to runMain and
// Application::exec() returns at once. Needs no trace object.
[[noreturn]] void orderlyStop(QWidget* mainWindow, const std::string& cp932Message);

// What main() runs: calls `body` (which creates the forms and returns Application::exec()),
// and turns a SilentAbort raised during start-up into the stop's exit code.
int runMain(const std::function<int()>& body);

// Ends the process with `exitCode` `bound` from now unless it has ended by then (_exit from a
// thread of its own). For a program whose libraries may wait at their end on what never answers
// (the web engine on a FIFO a page named, a mount that stopped answering): called once its window
// has closed and its own files are written, it ends in time whatever they wait on. A second call
// changes nothing.
void endWithin(std::chrono::milliseconds bound, int exitCode);

}  // namespace sorvane::platform
