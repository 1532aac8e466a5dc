#pragma once
// The editor window started from a program folder in a temporary folder under a given name and
// arguments (tests/support/program_window.h), with the clock fixed at 12 June 2009, 9:00.

#include <string>
#include <vector>

#include "editor/ed09_main.h"
#include "platform/core/datetime.h"
#include "tests/support/program_window.h"

namespace sorvane::editor::testing {

class EditorWindowFixture : public sorvane::testing::ProgramWindow<TEd09Form1> {
protected:
    EditorWindowFixture() { fixClock(platform::EncodeDateTime(2009, 6, 12, 9, 0, 0)); }

    // Starts the window as program `name` with `args` after argument 0.
    TEd09Form1& start(const std::string& name, const std::vector<std::string>& args = {}) {
        return startProgram(name, args);
    }
};

// Lines joined with CR LF after each.
inline std::string document(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

}  // namespace sorvane::editor::testing
