#pragma once
// The window side of the start-up outline: the screen height from the screen service and the
// orderly stop of the main window.

#include "lib/cmn/startup.h"

class QWidget;

namespace sorvane::lib {

// IniFirst over the program's own arguments and name, with the primary screen's height. When the
// ini file stops the program, shows the message, hides `mainWindow` and ends the program in order
// (throws platform::SilentAbort; does not return).
StartupOutcome RunIniFirst(QWidget* mainWindow, const StartupProfile& profile, AppGlobals& globals = ap00Cmn);

// The size class RunIniFirst gives scType (the primary screen's), for a window that makes its
// controls with the size class's font before its ini file is read.
int ScreenSizeClass();

}  // namespace sorvane::lib
