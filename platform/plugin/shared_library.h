#pragma once
// A shared object loaded at run time (the decoder modules "*.esp"), closed when the object goes.
// Loaded by its absolute path with every symbol bound at once and none of them made visible to
// later loads. Loading runs the object's constructors: load only from folders that others cannot
// write to (the program folder).

#include <string>
#include <string_view>

namespace sorvane::platform {

class SharedLibrary final {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads `path` (file-system encoding, UTF-8) and closes what was loaded before. A relative
    // path is refused without a search (the loader would look in the library path).
    // False on failure; error() then holds the loader's text.
    bool load(const std::string& path);
    bool isLoaded() const noexcept { return handle_ != nullptr; }

    // The address of an exported symbol, nullptr when it is missing (error() tells why).
    void* symbol(const char* name);

    // Closes the object; later symbol() calls give nullptr.
    void unload() noexcept;

    // The loader's text of the last failure ("" after a success).
    const std::string& error() const noexcept { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace sorvane::platform
