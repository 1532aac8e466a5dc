/*
 * Feeds IniFirst the program's own arguments, its name and the primary screen's height. On a stop,
 * orderlyStop throws instead of returning, so the final return runs only when the program goes on.
 */
#include "lib/cmn/startup_gui.h"

#include "platform/app/orderly_stop.h"
#include "platform/app/screens.h"
#include "platform/fs/program.h"

namespace sorvane::lib {

StartupOutcome RunIniFirst(QWidget* mainWindow, const StartupProfile& profile, AppGlobals& globals) {
    StartupOutcome outcome = IniFirst(globals, profile, platform::programArguments(), platform::programName(),
                                      platform::screens().primaryHeight());
    if (outcome.stop) platform::orderlyStop(mainWindow, outcome.stopMessage);
    return outcome;
}

int ScreenSizeClass() {
    // Uses the same height source as RunIniFirst, so early fonts match the scType set later.
    return SizeClass(platform::screens().primaryHeight());
}

}  // namespace sorvane::lib
