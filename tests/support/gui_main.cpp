// The main of the test programs with widgets: one application object, offscreen whatever the
// caller's environment names (--screen=<width>x<height> gives its screen: tests/support/offscreen.h).
#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "tests/support/offscreen.h"

// Under the address sanitizer every global is checked for a second definition in the process (the
// component packages beside the program's own code).
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "detect_odr_violation=2";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    sorvane::platform::Application app(argc, argv);
    // A test that closes a window must not end the event loops of the tests after it.
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
