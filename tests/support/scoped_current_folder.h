#pragma once
// Makes a folder current for one scope and puts the previous one back. With no folder it only
// puts back, at its end, the folder that was current at its start (for a fixture whose test
// moves about).

#include <filesystem>
#include <string>

namespace sorvane::testing {

class ScopedCurrentFolder final {
public:
    ScopedCurrentFolder() : previous_(std::filesystem::current_path()) {}
    // `utf8Folder` becomes current; throws when it cannot.
    explicit ScopedCurrentFolder(const std::string& utf8Folder) : ScopedCurrentFolder() {
        std::filesystem::current_path(utf8Folder);
    }
    ~ScopedCurrentFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace sorvane::testing
