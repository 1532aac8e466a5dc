#pragma once
// The platform of a test program with widgets, chosen by the program itself before its application
// object exists, so that it runs alike under ctest and alone: Qt's offscreen platform, whatever the
// caller's environment names, and no display of the caller's (DISPLAY and WAYLAND_DISPLAY empty, for
// the program and what it starts). "--screen=<width>x<height>" among the arguments (taken out of them)
// gives the one screen the platform shows, at 96 dpi; without it the program's own screen, else the
// platform's own 800 x 600 screen. A value that is not such a size ends the program with a message naming the
// switch: a test must not pass on a screen it was not asked to run on.
//
// "--real-display=<display>" (taken out too) is the one exception: the program was started by a
// test of its own to run on the X server that test started (tests/support/real_display.h), and
// runs there on Qt's X11 platform.
//
//     int main(int argc, char** argv) {
//         const sorvane::testing::OffscreenPlatform platform(argc, argv);
//         QApplication app(argc, argv);
//         ...

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace sorvane::testing {

// The offscreen platform with its own screen, for the application objects made from now on (a test
// that makes them itself, without arguments of its own).
void useOffscreenPlatform();

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class OffscreenPlatform final {
public:
    // `screen`: the screen when the arguments name none (a program that needs one size).
    OffscreenPlatform(int& argc, char** argv, std::optional<ScreenSize> screen = std::nullopt);

private:
    std::optional<TempDir> dir_;  // holds the platform's screen file
};

// The display named by --real-display, or empty (the usual offscreen run).
const std::string& realDisplay();

}  // namespace sorvane::testing
