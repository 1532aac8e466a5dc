// The main of the test programs that show web pages (tests/support/web_tests.h), offscreen as in
// tests/support/gui_main.cpp.
#include "tests/support/offscreen.h"
#include "tests/support/web_tests.h"

int main(int argc, char** argv) {
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    return sorvane::testing::RunWebTests(argc, argv);
}
