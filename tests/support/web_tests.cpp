#include "tests/support/web_tests.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "platform/app/application.h"
#include "platform/app/web_engine_start.h"

// Qt WebEngine's prebuilt Chromium frees some of its own objects with a sized delete of another
// size; AddressSanitizer reports that inside the library on every page. Our code is still checked
// for every other fault, a second definition of a global among them.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_odr_violation=2";
}

namespace sorvane::testing {

int RunWebTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

}  // namespace sorvane::testing
