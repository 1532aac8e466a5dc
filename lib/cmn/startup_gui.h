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

}  // namespace sorvane::lib
