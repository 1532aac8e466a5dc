/*
 * Opens a host's ReadMe document in the embedded editor window. ap00Readme points pathZust at
 * readmePath(), sets edMode by the opener's rule, runs the window's set-up and then shows it.
 * HostReadme makes its window on the first get(), keeping the host's globals around the making.
 */
#include "editor/ed09_readme.h"

#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/readme_guard.h"
#include "lib/cmn/zu_parts.h"
#include "platform/fs/files.h"

namespace sorvane::editor {

using lib::ap00Cmn;

std::string readmePath() {
    return ap00Cmn.dirZust + ap00Cmn.nameProg + ".zurm";
}

void ap00Readme(TEd09Form1& form, ReadmeOpener opener) {
    ap00Cmn.pathZust = readmePath();
    switch (opener) {
        case ReadmeOpener::TestFileSetMode4:
        case ReadmeOpener::TestFileKeepMode:
            // Both test-first openers return before touching edMode or showing anything when the
            // file is missing; pathZust is already set by then.
            if (!platform::fileExists(ap00Cmn.pathZust)) return;
            // The mode as the window's start-up set it: a host that kept its own globals while the
            // window was made has put its own edMode back.
            ap00Cmn.edMode = opener == ReadmeOpener::TestFileSetMode4 ? kModeEmbedded : form.startMode();
            form.FormCreateProc();
            break;
        case ReadmeOpener::AlwaysSetMode4:
            ap00Cmn.edMode = kModeEmbedded;
            form.FormCreateProc();
            break;
        case ReadmeOpener::Calmira:
            ap00Cmn.edMode = kModeEmbedded;
            // The set-up runs only from state 2; any other state just shows the window as it is,
            // and every pass leaves state 4.
            if (ap00Cmn.edFormState == 2) {
                form.FormCreateProc();
                if (ap00Cmn.objParts) ap00Cmn.objParts->Track("ap00Readme():Ed09Form1.FormCreateProc()");
            } else if (ap00Cmn.objParts) {
                ap00Cmn.objParts->Track("ap00Readme():Ed09Form1.Show");
            }
            ap00Cmn.edFormState = 4;
            break;
    }
    form.show();
}

TEd09Form1* HostReadme::get() {
    if (window_ == nullptr && make_) {
        const lib::GlobalsGuard keep;
        // std::exchange clears make_ before the call, so the maker runs at most once, even when it
        // returns null.
        window_ = std::exchange(make_, nullptr)();
    }
    return window_;
}

}  // namespace sorvane::editor
