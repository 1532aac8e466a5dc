// One application object for the string column grid tests (widgets run offscreen).
#include <gtest/gtest.h>

#include "platform/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sorvane::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
