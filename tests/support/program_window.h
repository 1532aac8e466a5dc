#pragma once
// What a window program meets when it starts, for its tests: a program folder bin/ (with ini/ and
// zust/) in a temporary folder, fixed screens (one 1024 x 768 screen unless the test chooses
// others), scripted message boxes and file dialogs, and the recording starter; a fixed clock where
// the test asks for one. The program's globals are reset before every start and when the test ends
// (the trace object a start made goes with them), and the current folder is put back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/datetime.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
class TZuParts;
}

namespace sorvane::testing {

class ProgramWindowFixture {
public:
    ProgramWindowFixture();
    virtual ~ProgramWindowFixture();
    ProgramWindowFixture(const ProgramWindowFixture&) = delete;
    ProgramWindowFixture& operator=(const ProgramWindowFixture&) = delete;

    // The program's globals and program table as at a program's start (with the test's trace object
    // when it gave one).
    void resetGlobals();
    // Every start gets this trace object, which the test owns, in place of one of its own.
    void useTrace(lib::TZuParts& trace);
    // Resets the globals and makes the program's arguments: argument 0 is bin/ + `name`, then `args`.
    void setProgram(const std::string& name, const std::vector<std::string>& args);

    // One screen of this size (available area the same) in place of the 1024 x 768 one.
    void useScreen(int width, int height);
    void useScreens(std::vector<platform::ScreenInfo> screens);
    // The program's clock is clock_, standing at `now` (it moves only when the test moves it).
    void fixClock(platform::DateTime now);

    // Writes a file below the program folder ("ini/a.ini") and answers its path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // The texts of the message boxes shown so far.
    std::vector<std::string> messages() const;

    TempDir dir_;
    std::string bin_;  // the program folder, with "/"
    ScopedCurrentFolder restoreFolder_;
    platform::ScriptedDialogs dialogs_;
    platform::RecordingProcessBackend starter_;
    platform::FixedClock clock_{platform::DateTime()};  // the program's clock once fixClock has been called

private:
    lib::TZuParts* testTrace_ = nullptr;
    std::optional<platform::FixedScreenService> screens_;
    std::optional<platform::ScopedScreenService> scopedScreens_;
    platform::ScopedDialogService scopedDialogs_;
    platform::ScopedProcessBackend scopedStarter_;
    std::optional<platform::ScopedClock> scopedClock_;
    std::vector<std::string> argStorage_;
    std::vector<char*> argv_;
};

// The fixture with the program's window: start() makes it anew (the old one goes first).
template <class Form>
class ProgramWindow : public ::testing::Test, public ProgramWindowFixture {
protected:
    ~ProgramWindow() override { form_.reset(); }

    // The window as program `name` with `args` after argument 0; `formArgs` go to its constructor.
    template <class... FormArgs>
    Form& startProgram(const std::string& name, const std::vector<std::string>& args,
                       FormArgs&&... formArgs) {
        form_.reset();
        setProgram(name, args);
        form_ = std::make_unique<Form>(std::forward<FormArgs>(formArgs)...);
        return *form_;
    }

    std::unique_ptr<Form> form_;
};

}  // namespace sorvane::testing
