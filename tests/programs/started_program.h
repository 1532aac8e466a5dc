#pragma once
// A program's window started whole in a test, from a program folder in a temporary folder
// (tests/support/program_window.h), with what its start showed: the texts of its message boxes,
// decoded, and whether it stopped in order. Notices go to a message box, as a program's start
// makes them go.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "tests/support/program_window.h"

namespace sorvane::testing {

// What one start showed.
struct Shown {
    bool stopped = false;
    std::vector<std::string> texts;  // UTF-8, line breaks as shown ("\r\n")
};

class StartedProgram : public ::testing::Test, public ProgramWindowFixture {
protected:
    ~StartedProgram() override { window_.reset(); }

    // Starts `Form` as program `name` with `args` after argument 0 (the window before goes first).
    template <class Form>
    Shown start(const std::string& name, const std::vector<std::string>& args = {}) {
        window_.reset();
        setProgram(name, args);
        const std::size_t before = dialogs_.messages().size();
        Shown shown;
        try {
            window_ = std::make_unique<Form>();
        } catch (const platform::SilentAbort&) {
            shown.stopped = true;
        }
        for (std::size_t i = before; i < dialogs_.messages().size(); ++i)
            shown.texts.push_back(platform::toUtf8(dialogs_.messages()[i].text));
        return shown;
    }

    const platform::ScopedNoticeSink boxes_{[](const std::string& text) { platform::warning(text); }};
    std::unique_ptr<QWidget> window_;
};

}  // namespace sorvane::testing
