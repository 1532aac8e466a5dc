#pragma once
// The tests of a test program that shows web pages, run with the browser engine prepared before
// the application object exists, as the programs do. For a test program with a main of its own
// (one that chooses its platform first); the others link sorvane_test_web_main.

namespace sorvane::testing {

// Runs every test of the program on the Qt platform QT_QPA_PLATFORM names (offscreen when it is
// not set) and answers the result for main to return.
int RunWebTests(int argc, char** argv);

}  // namespace sorvane::testing
