#pragma once
// A private temporary folder for one test, removed with everything in it when the test ends.

#include <string>

namespace sorvane::testing {

class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // UTF-8 path with a trailing "/".
    const std::string& path() const noexcept { return path_; }
    // path() + relative, UTF-8.
    std::string file(const std::string& relative) const { return path_ + relative; }
    // Writes bytes to path() + relative, creating missing folders; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Creates the folder path() + relative (and its parents); returns its full path with "/".
    std::string mkdir(const std::string& relative) const;

private:
    std::string path_;
};

// Whole file as bytes ("" when it cannot be read).
std::string readFile(const std::string& utf8Path);

}  // namespace sorvane::testing
