// One application object for each test program of the controls (widgets run offscreen).
#include <gtest/gtest.h>

#include "platform/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // ctest sets the platform; listing the tests runs without it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sorvane::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
