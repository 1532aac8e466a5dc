/*
 * Answers the tree's folders from macros set only when this file compiles; builtFile joins the
 * build folder and a name with "/".
 */
#include "tests/support/build_tree.h"

namespace sorvane::testing {

const char* sourceDir() {
    return SORVANE_TREE_SOURCE_DIR;
}

const char* programDir() {
    return SORVANE_TREE_PROGRAM_DIR;
}

std::string builtFile(const std::string& relativeToBuildDir) {
    // The name is appended as given, so "bin/tool" gives the build folder, then "/bin/tool".
    return std::string(SORVANE_TREE_BUILD_DIR) + "/" + relativeToBuildDir;
}

}  // namespace sorvane::testing
