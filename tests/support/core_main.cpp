// The main of the test programs without widgets that need Qt's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // Requests to a test server on 127.0.0.1 never go through a proxy of the environment.
    ::setenv("no_proxy", "127.0.0.1", 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
