/*
 * Builds a fresh program folder. bin/ gets a symbolic link to each entry of the build's program
 * folder except ini, zust, html and param. Those four are copied recursively from runtime/
 * instead, and runtime/parent's contents go into the temporary folder itself, beside bin/.
 */
#include "tests/support/shipped_folder.h"

#include <filesystem>

#include "tests/support/build_tree.h"

namespace sorvane::testing {

namespace fs = std::filesystem;

namespace {

// The folders of runtime/ that lie beside the programs.
constexpr const char* kShippedAreas[] = {"ini", "zust", "html", "param"};

bool isShippedArea(const fs::path& name) {
    for (const char* area : kShippedAreas)
        if (name == area) return true;
    return false;
}

}  // namespace

// The throwing overloads are used, so any failed create, link or copy throws.
ShippedProgramFolder::ShippedProgramFolder() : bin_(dir_.file("bin")) {
    fs::create_directory(bin_);
    for (const fs::directory_entry& entry : fs::directory_iterator(programDir())) {
        const fs::path name = entry.path().filename();
        if (!isShippedArea(name)) fs::create_symlink(entry.path(), fs::path(bin_) / name);
    }
    const fs::path runtime = fs::path(sourceDir()) / "runtime";
    for (const char* area : kShippedAreas)
        fs::copy(runtime / area, fs::path(bin_) / area, fs::copy_options::recursive);
    fs::copy(runtime / "parent", dir_.path(), fs::copy_options::recursive);
}

}  // namespace sorvane::testing
