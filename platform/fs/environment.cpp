/*
 * Answers a name with a value in code page 932. Names from the Windows table are computed by their
 * own functions. Any other name is converted to UTF-8 and asked of getenv exactly. If that finds
 * nothing, environ is scanned with SameText. Values come back through fromUtf8, and every miss
 * ends as "".
 */
#include "platform/fs/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/workfiles.h"

extern char** environ;

namespace sorvane::platform {

namespace {

std::string temporaryFolderValue() {
    return ExcludeTrailingPathDelimiter(temporaryFolder());
}

// USER is tried before LOGNAME, and a set but empty variable counts as missing. Then the password
// database entry of the effective user id is used. When all of these fail the result is "".
std::string userName() {
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(name); value && *value) return fromUtf8(value);
    }
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return fromUtf8(pw->pw_name);
    return {};
}

std::string empty() {
    return {};
}

struct WindowsName {
    const char* name;
    std::string (*value)();
};

// The Windows names the programs ask for, and what stands for them here.
constexpr WindowsName kWindowsNames[] = {
    {"TEMP", temporaryFolderValue}, {"TMP", temporaryFolderValue}, {"USERNAME", userName}, {"windir", empty},
    {"SystemDrive", empty},         {"USERPROFILE", empty},        {"APPDATA", empty},
};

}  // namespace

std::string getEnv(std::string_view name) {
    // An environ entry is split at its first '=', so a name holding '=' could never be the key
    // part; such names and the empty name are answered with "".
    if (name.empty() || name.find('=') != std::string_view::npos) return {};
    for (const WindowsName& entry : kWindowsNames) {
        if (SameText(name, entry.name)) return entry.value();
    }
    const std::string utf8Name = toUtf8(name);
    if (const char* value = std::getenv(utf8Name.c_str())) return fromUtf8(value);
    // This is the case-blind pass, reached only when getenv found no exact match; the first entry
    // in environ order whose key matches wins.
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq != std::string_view::npos && SameText(entry.substr(0, eq), utf8Name)) {
            return fromUtf8(entry.substr(eq + 1));
        }
    }
    return {};
}

}  // namespace sorvane::platform
