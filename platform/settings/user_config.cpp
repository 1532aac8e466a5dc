/*
 * Finds the per-user configuration folder from the environment and makes the folders a settings
 * file needs. Paths are handled in UTF-8 for the system calls and handed back in code page 932.
 */
#include "platform/settings/user_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/error_reason.h"

namespace sorvane::platform::settings_detail {

std::string userConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // XDG_CONFIG_HOME counts only when it is absolute. An unset or relative HOME gives "/.config".
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "") + "/.config";
    }
    // Trailing slashes are trimmed, but a lone "/" stays.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return fromUtf8(base) + "/sorvane";
}

void makeFolderFor(std::string_view cp932File) {
    const std::string path = toUtf8(cp932File);
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return;
    // Makes each prefix ending before a "/" in turn, and an existing folder is accepted. Example:
    // "/h/u/.config/sorvane/registry.ini" makes "/h", "/h/u", "/h/u/.config" and
    // "/h/u/.config/sorvane".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            // errno is saved before the error text is built, since that work could change it.
            const int error = errno;
            throw ioFailure(Failure::CreateFolder, fromUtf8(folder), error);
        }
    }
}

}  // namespace sorvane::platform::settings_detail
