#pragma once
// A maker of the hidden ReadMe editor window that a program asks for when the ReadMe is first
// wanted: it counts the windows made and keeps the last one for the test to look at.
// (Header only: the tests that use it link the editor window anyway.)

#include <functional>
#include <memory>

#include "editor/ed09_main.h"

namespace sorvane::testing {

struct CountingReadmeMaker {
    std::unique_ptr<editor::TEd09Form1> window;
    int made = 0;

    std::function<editor::TEd09Form1*()> maker() {
        return [this] {
            ++made;
            window = std::make_unique<editor::TEd09Form1>();
            return window.get();
        };
    }
};

}  // namespace sorvane::testing
