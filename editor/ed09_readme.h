#pragma once
// ap00Readme for the host programs: the running program's ReadMe document in the embedded
// editor window. The hosts differ in whether the file is tested first and whether edMode is set
// to 4; Calmira builds the window only once per closing.

#include <functional>
#include <string>
#include <utility>

namespace sorvane::editor {

class TEd09Form1;

enum class ReadmeOpener {
    TestFileSetMode4,  // Vantrope, Foliant: only when the file exists; edMode 4 after the test
    TestFileKeepMode,  // Tessaly, Bellmoor, Linkwell: only when the file exists; edMode as the
                       // window's start-up set it
    AlwaysSetMode4,    // Quaymark: edMode 4 first, the set-up and the show always run
    Calmira,           // edMode 4; set up only when edFormState is 2, then edFormState 4
};

// dirZust + nameProg + ".zurm".
std::string readmePath();

// Sets pathZust and opens the window by the host's rule. A missing file in the hosts that do not
// test it raises the load's IoError from the set-up routine (the window stays hidden).
void ap00Readme(TEd09Form1& form, ReadmeOpener opener);

// The ReadMe window of a host's main window: given at start, or made when it is first wanted (the
// main block leaves it until the main window has painted). The window's start-up fills the
// globals for itself; the host's own are kept around its making.
class HostReadme {
public:
    explicit HostReadme(TEd09Form1* given = nullptr) : window_(given) {}

    void setMaker(std::function<TEd09Form1*()> make) { make_ = std::move(make); }
    // The window, made first when it is not yet; null without one.
    TEd09Form1* get();

private:
    TEd09Form1* window_;
    std::function<TEd09Form1*()> make_;
};

}  // namespace sorvane::editor
