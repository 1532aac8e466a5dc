#pragma once
// Tessaly's window started from a program folder in a temporary folder (tests/support/
// program_window.h), with the shell's desktop, home and trash inside that folder and a folder
// work/ to start on.

#include <string>

#include "platform/fs/files.h"
#include "platform/shell/system_namespace.h"
#include "programs/tessaly/ap_name.h"
#include "tests/support/program_window.h"
#include "tests/support/scoped_grace_period.h"

namespace sorvane::tessaly::testing {

class TessalyWindowFixture : public sorvane::testing::ProgramWindow<TApNameForm1> {
protected:
    TessalyWindowFixture() : work_(dir_.mkdir("work")), space_(places()), scopedSpace_(space_) {
        platform::setCurrentFolder(dir_.path());
    }

    platform::SystemNamespace::Places places() const {
        platform::SystemNamespace::Places p = platform::SystemNamespace::defaultPlaces();
        p.desktopFolder = dir_.path() + "desk";
        p.homeFolder = dir_.path() + "desk";
        p.trashFolder = dir_.path() + "trash";
        return p;
    }

    // The folder work/, without the trailing "/".
    std::string work() const { return work_.substr(0, work_.size() - 1); }

    std::string work_;
    platform::SystemNamespace space_;
    platform::ScopedShellNamespace scopedSpace_;
    sorvane::testing::ScopedGracePeriod grace_{sorvane::testing::kLongGracePeriodMs};
};

}  // namespace sorvane::tessaly::testing
