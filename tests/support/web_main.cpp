// The main of the test programs that show web pages (tests/support/web_tests.h).
#include "tests/support/web_tests.h"

int main(int argc, char** argv) {
    return sorvane::testing::RunWebTests(argc, argv);
}
