#pragma once
// A program folder in a temporary folder and the editor window started in it under a given name
// and arguments, with fixed screens, scripted dialogs, a recording starter and a fixed clock.

#include <memory>
#include <string>
#include <vector>

#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/ap00_link.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/datetime.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor::testing {

class EditorWindowFixture {
public:
    EditorWindowFixture()
        : bin_(dir_.mkdir("bin")),
          previousFolder_(platform::currentFolder()),
          screens_({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96}}),
          scopedScreens_(screens_),
          scopedDialogs_(dialogs_),
          scopedStarter_(starter_),
          clock_(platform::EncodeDateTime(2009, 6, 12, 9, 0, 0)),
          scopedClock_(clock_) {
        dir_.mkdir("bin/ini");
        dir_.mkdir("bin/zust");
    }
    ~EditorWindowFixture() {
        form_.reset();
        resetGlobals();
        platform::setCurrentFolder(previousFolder_);
    }

    // The program's globals as at its start; the trace object a window created goes with them.
    static void resetGlobals() {
        delete lib::ap00Cmn.objParts;
        lib::ap00Cmn = lib::AppGlobals{};
        lib::ap00Link = lib::ProgramTable{};
    }

    // Starts the window as program `name` with `args` after argument 0.
    TEd09Form1& start(const std::string& name, const std::vector<std::string>& args = {}) {
        form_.reset();
        resetGlobals();
        argStorage_ = {bin_ + name};
        argStorage_.insert(argStorage_.end(), args.begin(), args.end());
        argv_.clear();
        for (std::string& a : argStorage_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
        platform::initProgram(static_cast<int>(argStorage_.size()), argv_.data());
        form_ = std::make_unique<TEd09Form1>();
        return *form_;
    }

    // Writes a code page 932 file below the program folder ("zust/a.zurm") and answers its path.
    std::string write(const std::string& relative, const std::string& bytes) {
        return dir_.write("bin/" + relative, bytes);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& m : dialogs_.messages())
            texts.push_back(m.text);
        return texts;
    }

    sorvane::testing::TempDir dir_;
    std::string bin_;
    std::string previousFolder_;
    platform::FixedScreenService screens_;
    platform::ScopedScreenService scopedScreens_;
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService scopedDialogs_;
    platform::RecordingProcessBackend starter_;
    platform::ScopedProcessBackend scopedStarter_;
    platform::FixedClock clock_;
    platform::ScopedClock scopedClock_;
    std::vector<std::string> argStorage_;
    std::vector<char*> argv_;
    std::unique_ptr<TEd09Form1> form_;
};

// Lines joined with CR LF after each.
inline std::string document(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

}  // namespace sorvane::editor::testing
