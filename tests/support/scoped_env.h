#pragma once
// Sets or clears an environment variable for one test and puts the old value back.

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace sorvane::testing {

class ScopedEnv final {
public:
    // No value clears the variable.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnv(const char* name, const char* value)
        : ScopedEnv(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt) {}
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// $XDG_CONFIG_HOME in a temporary folder of its own for the object's lifetime (the registry store's
// file and the per-user copies of ini files go there).
class TempConfigHome final {
public:
    const std::string& path() const noexcept { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv env_{"XDG_CONFIG_HOME", dir_.path()};
};

}  // namespace sorvane::testing
