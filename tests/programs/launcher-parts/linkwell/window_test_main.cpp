// One application object for the window tests, prepared for a web view as the program is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "platform/app/application.h"
#include "platform/web/web_view.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sorvane::platform::prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    sorvane::platform::Application app(argc, argv);
    // A test that closes the window must not end the event loops of the tests after it.
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
