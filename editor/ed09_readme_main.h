#pragma once
// The main block's part in a host's ReadMe window: the window is not made at start.

#include <memory>

#include "editor/ed09_main.h"
#include "platform/gui/first_paint.h"

namespace sorvane::editor {

// Hands `form` (a host's main window with setReadmeMaker and readmeWindow) a maker of its ReadMe
// window, hidden until then, and makes it once `form` has painted, or when the ReadMe is first
// asked for if that comes earlier. `owner` keeps the window. Call it before showing `form`.
template <class Form>
void makeReadmeAfterFirstPaint(Form& form, std::unique_ptr<TEd09Form1>& owner) {
    form.setReadmeMaker([&owner] {
        owner = std::make_unique<TEd09Form1>();
        return owner.get();
    });
    platform::afterFirstPaint(form, [&form] { form.readmeWindow(); });
}

}  // namespace sorvane::editor
