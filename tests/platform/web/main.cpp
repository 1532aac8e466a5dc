// One application object for the web-view tests, set up as a program with a web view is.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/web/web_view.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sorvane::platform::prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
