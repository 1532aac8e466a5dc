#pragma once
// What the fuzz targets share: the check of an invariant, the parts of an input that zero bytes
// separate, a private folder for the files a target reads its input from, and the start of Qt
// offscreen for the targets that need widgets.

#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/cp932.h"

// A failure names itself on standard error (when the runner leaves it open) and aborts, which
// libFuzzer reports with the input.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

namespace fuzz_support {

// The next part of an input whose parts are separated by zero bytes: the bytes of `rest` up to its
// first zero byte (all of them when it has none, nothing when it is empty); `rest` keeps what
// follows that byte.
inline std::string_view takePart(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

// A folder of the target's own in $TMPDIR (or /tmp), made once and removed when the run ends
// (kept after a crash); in code page 932, with a trailing "/".
inline const std::string& scratchFolder(const char* target) {
    // Its name in the file system, never destroyed: the exit handler still reads it.
    static const std::string* const made = [target] {
        const char* tmp = std::getenv("TMPDIR");
        auto* pattern =
            new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/sorvane-fuzz-" + target + "-XXXXXX");
        if (::mkdtemp(pattern->data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*made, ignored);
        });
        return pattern;
    }();
    static const std::string folder = sorvane::platform::fromUtf8(*made) + "/";
    return folder;
}

// Puts the input into a scratch file as it is (no flush to the disk for every input).
inline void writeScratch(const std::string& cp932Path, std::string_view bytes) {
    if (std::FILE* f = std::fopen(sorvane::platform::toUtf8(cp932Path).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The application object of a target that needs Qt's gui, offscreen, for the whole run. Qt's
// caches (fonts, layouts) grow from input to input, which libFuzzer's leak check after each input
// takes for a leak and scans the whole heap for: that check is left to the end of the run, where
// LeakSanitizer still sees any leak.
template <typename Application>
void startOffscreen(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static std::vector<char*> args;
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noLeakCheckPerInput);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    static Application app(*argc, *argv);
}

}  // namespace fuzz_support

// The start of a target that needs Qt's gui: the application object of type `Application`, and
// LeakSanitizer told that font configuration keeps its caches for the life of the process.
#define FUZZ_OFFSCREEN_QT(Application)                             \
    extern "C" const char* __lsan_default_suppressions() {         \
        return "leak:libfontconfig\n";                             \
    }                                                              \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { \
        fuzz_support::startOffscreen<Application>(argc, argv);     \
        return 0;                                                  \
    }
