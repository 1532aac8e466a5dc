/*
 * Wraps dlopen, dlsym and dlclose so that one object owns at most one loaded handle: load closes
 * any previous handle first, moves hand the handle over and leave the source empty, and the
 * destructor closes what remains. Every failure is kept as text in error_, taken from dlerror when
 * it has any.
 */
#include "platform/plugin/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace sorvane::platform {

namespace {

std::string lastLoaderError(std::string_view fallback) {
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string(fallback);
}

}  // namespace

SharedLibrary::~SharedLibrary() {
    unload();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::load(const std::string& path) {
    unload();
    error_.clear();
    // Only a leading "/" counts as absolute, and an empty path is refused too.
    if (path.empty() || path.front() != '/') {
        error_ = "not an absolute path: " + path;
        return false;
    }
    // Clears any pending dlerror text so that a failure below reports its own message, not an
    // older one.
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error_ = lastLoaderError("cannot load " + path);
        return false;
    }
    return true;
}

void* SharedLibrary::symbol(const char* name) {
    if (handle_ == nullptr) {
        error_ = std::string("no library loaded for ") + name;
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        error_ = lastLoaderError(std::string("undefined symbol: ") + name);
        return nullptr;
    }
    error_.clear();
    return address;
}

void SharedLibrary::unload() noexcept {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

}  // namespace sorvane::platform
