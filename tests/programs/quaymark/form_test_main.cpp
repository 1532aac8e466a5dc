// One application object for the window tests (widgets run offscreen).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sorvane::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
