// One application object for the shell tests (widgets and notifiers need it; offscreen).
#include <gtest/gtest.h>

#include "platform/app/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sorvane::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
