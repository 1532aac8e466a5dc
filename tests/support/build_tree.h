#pragma once
// Where the tree the tests were built from lies: its sources, its build folder and the program
// folder the build assembles. Only build_tree.cpp is compiled with these folders, so the compile
// lines of the tests name none of them and a clone of the same commit at another place finds
// their objects in the compiler cache.

#include <string>

namespace sorvane::testing {

// The source tree, UTF-8, without a trailing "/".
const char* sourceDir();
// The program folder of the build (executables, libraries, plug-ins), UTF-8, without a trailing
// "/". Its ini/, zust/, html/ and param/ are the user's: a test of shipped files takes them from a
// ShippedProgramFolder (tests/support/shipped_folder.h).
const char* programDir();
// A file the build made, named relative to the build folder (a test's CMake file gives it as
// $<PATH:RELATIVE_PATH,$<TARGET_FILE:target>,${CMAKE_BINARY_DIR}>): its full path, UTF-8.
std::string builtFile(const std::string& relativeToBuildDir);

}  // namespace sorvane::testing
