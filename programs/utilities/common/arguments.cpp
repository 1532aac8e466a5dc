/*
 * Thin wrappers that pass UTF-8 arguments through the platform's code page 932 path and number
 * routines and back.
 */
#include "programs/utilities/common/arguments.h"

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"

namespace sorvane::utilities {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> args;
    // Stops at the first null entry, or before any entry when argv is null, so argv is never read
    // past its end marker.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        args.emplace_back(argv[i]);
    return args;
}

std::string fullPath(std::string_view path) {
    const std::string cp932 = platform::fromUtf8(path.empty() ? std::string_view(".") : path);
    return platform::toUtf8(platform::ExpandFileName(cp932));
}

bool folderExists(std::string_view path) noexcept {
    try {
        return !path.empty() && platform::directoryExists(platform::fromUtf8(path));
    } catch (...) {
        return false;
    }
}

int toNumber(std::string_view text) {
    return platform::StrToInt(platform::fromUtf8(text));
}

}  // namespace sorvane::utilities
