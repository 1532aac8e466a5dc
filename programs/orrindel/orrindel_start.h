#pragma once
// Orrindel's start: the suite's first lines, the application object, the editor window shown and
// the message loop. Its other names pick the other modes: Quirel (the editor) and Quirview (the
// viewer); under any other name the window comes up as in a host.

#include <functional>

namespace sorvane::editor {
class TEd09Form1;
}

namespace sorvane::orrindel {

// Runs Orrindel on main's arguments and returns its exit code. `whenShown`, when given, runs from
// the message loop once the window is up (the way in for a test that starts Orrindel whole).
int runOrrindel(int argc, char** argv, const std::function<void(editor::TEd09Form1&)>& whenShown = {});

}  // namespace sorvane::orrindel
