// One application object for Bellmoor's window tests, prepared for a web view as the program is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/application.h"
#include "platform/web/web_view.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sorvane::platform::prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    sorvane::platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
