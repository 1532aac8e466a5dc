/*
 * Chooses between a path as written and its backslash-converted spelling by checking which one
 * exists; every check uses the native form from toUtf8.
 */
#include "platform/fs/paths.h"

#include <sys/stat.h>

#include "platform/core/cp932.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

namespace {

bool entryExists(std::string_view path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return !path.empty() && ::lstat(toUtf8(path).c_str(), &st) == 0;
}

bool folderExists(std::string_view filePath) {
    const std::string_view folder = fsdetail::folderOf(filePath);
    if (folder.empty()) return true;  // the current folder
    struct stat st {};
    return ::stat(toUtf8(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string windowsToPosixPath(std::string_view path) {
    std::string out(path);
    bool trail = false;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (trail) {
            trail = false;
        } else if (isLeadByte(b)) {
            trail = true;
        } else if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

std::string resolveDataPath(std::string_view path) {
    if (entryExists(path)) return std::string(path);
    return windowsToPosixPath(path);
}

std::string resolveNewFilePath(std::string_view path) {
    if (entryExists(path)) return std::string(path);
    std::string converted = windowsToPosixPath(path);
    // An unchanged conversion means the path holds no "\" delimiter, so checking folders could not
    // change the answer.
    if (converted == path || folderExists(converted)) return converted;
    if (folderExists(path)) return std::string(path);
    return converted;
}

}  // namespace sorvane::platform
