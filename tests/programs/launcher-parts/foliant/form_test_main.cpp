// One application object for Foliant's window tests (widgets run offscreen).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sorvane::platform::Application app(argc, argv);
    // A test whose window closes must not end the event loops of the tests after it.
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
