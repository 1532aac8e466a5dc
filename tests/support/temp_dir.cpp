/*
 * Makes a private folder under TMPDIR, or /tmp, writes files and folders into it by relative path,
 * and on destruction gives owner permissions back throughout before removing the whole tree,
 * ignoring errors. readFile reads any file back whole.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorvane::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset TMPDIR and an empty one both fall back to /tmp. mkdtemp replaces the X characters
    // in place, so the string must be writable.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sorvane-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // The trailing "/" lets callers append a relative name directly.
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything removable again (tests take write bits away).
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Each folder gets its bits back before increment descends into it, so a folder a test
        // made unreadable is still entered. Links are skipped so their targets keep their
        // permissions.
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The root is not among the entries the iterator yields.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    const fs::path full = fs::path(path_) / relative;
    // Missing parent folders are made first; create_directories throws if it fails.
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full.string();
}

std::string TempDir::mkdir(const std::string& relative) const {
    const fs::path full = fs::path(path_) / relative;
    fs::create_directories(full);
    // The trailing "/" matches the form of path_.
    return full.string() + "/";
}

std::string readFile(const std::string& utf8Path) {
    std::ifstream in(utf8Path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sorvane::testing
