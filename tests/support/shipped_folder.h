#pragma once
// A program folder as a new machine has it, for the tests of what the suite ships: in a temporary
// folder, bin/ holds links to the executables, libraries, plug-ins and mode links the build made
// and a fresh copy of runtime/'s ini/, zust/, html/ and param/, with runtime/parent/ beside it (the
// programs' ../param/). The build's own program folder is the user's: its ini files, diaries and
// run lists are edited there and kept by every build, so no test reads them.

#include <string>

#include "tests/support/temp_dir.h"

namespace sorvane::testing {

class ShippedProgramFolder final {
public:
    ShippedProgramFolder();

    // The program folder, UTF-8, without a trailing "/".
    const std::string& bin() const noexcept { return bin_; }

private:
    TempDir dir_;
    std::string bin_;
};

}  // namespace sorvane::testing
