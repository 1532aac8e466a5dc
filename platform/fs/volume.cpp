#include "platform/fs/volume.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <stdexcept>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

std::atomic<const ScopedSecondVolume*> g_standIn{nullptr};

std::string resolved(const std::string& utf8Path) {
    char buffer[PATH_MAX];
    // Gives "" when the path does not exist or cannot be resolved, and callers treat "" as
    // failure.
    return ::realpath(utf8Path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// Where an entry lies, its folders resolved and the entry itself not ("" when its folder cannot
// be resolved).
std::string locationOf(std::string utf8Path) {
    // Trailing slashes are stripped so that "a/b/" names b; a lone "/" keeps its one character.
    while (utf8Path.size() > 1 && utf8Path.back() == '/')
        utf8Path.pop_back();
    const std::size_t slash = utf8Path.rfind('/');
    // A bare name lies in the current folder: "x" becomes resolved(".") + "/x".
    if (slash == std::string::npos) return resolved(".") + "/" + utf8Path;
    const std::string folder = resolved(slash == 0 ? "/" : utf8Path.substr(0, slash));
    if (folder.empty()) return {};
    // The root resolves to "/", so "/x" gives "/x" rather than "//x".
    return (folder == "/" ? "" : folder) + utf8Path.substr(slash);
}

bool within(const std::string& location, const std::string& folder) {
    // A prefix counts only at a path border: "/tmp/a" is within "/tmp/a" and "/tmp/a/b" but not
    // within "/tmp/ab".
    return location == folder ||
           (location.size() > folder.size() && location.compare(0, folder.size(), folder) == 0 &&
            location[folder.size()] == '/');
}

}  // namespace

struct SecondVolumeAccess {
    // The device number `utf8Location` (resolved) reads as under the stand-in, if it is inside it.
    static std::optional<dev_t> deviceOf(const std::string& utf8Location) {
        const ScopedSecondVolume* standIn = g_standIn.load();
        if (standIn == nullptr || !within(utf8Location, standIn->folder_)) return std::nullopt;
        return standIn->device_;
    }
    static bool inside(const std::string& utf8Path) {
        const ScopedSecondVolume* standIn = g_standIn.load();
        return standIn != nullptr && within(locationOf(utf8Path), standIn->folder_);
    }
};

ScopedSecondVolume::ScopedSecondVolume(const std::string& utf8Folder)
    : folder_(resolved(utf8Folder)), previous_(g_standIn.load()) {
    struct stat st {};
    if (folder_.empty() || ::stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::invalid_argument("ScopedSecondVolume: no such folder: " + utf8Folder);
    // A number no real device of this machine is likely to have.
    device_ = st.st_dev ^ (static_cast<dev_t>(1) << 62);
    g_standIn = this;
}

ScopedSecondVolume::~ScopedSecondVolume() {
    g_standIn = previous_;
}

std::optional<dev_t> volumeOf(std::string_view cp932Path) {
    try {
        const std::string native = toUtf8(cp932Path);
        struct stat st {};
        if (native.empty() || ::lstat(native.c_str(), &st) != 0) return std::nullopt;
        if (g_standIn.load() != nullptr) {
            if (const auto standIn = SecondVolumeAccess::deviceOf(locationOf(native))) return standIn;
        }
        return st.st_dev;
    } catch (...) {
        return std::nullopt;
    }
}

std::string volumeTop(std::string_view cp932Folder) {
    try {
        std::string path = resolved(toUtf8(cp932Folder));
        if (path.empty()) return {};
        const auto deviceOf = [](const std::string& resolvedPath) -> std::optional<dev_t> {
            if (const auto standIn = SecondVolumeAccess::deviceOf(resolvedPath)) return standIn;
            struct stat st {};
            if (::stat(resolvedPath.c_str(), &st) != 0) return std::nullopt;
            return st.st_dev;
        };
        const auto device = deviceOf(path);
        if (!device) return {};
        while (path != "/") {
            const std::size_t slash = path.rfind('/');
            const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
            if (deviceOf(parent) != device) break;
            path = parent;
        }
        return fromUtf8(path);
    } catch (...) {
        return {};
    }
}

int fsdetail::crossesStandInVolume(const std::string& fromUtf8, const std::string& toUtf8) {
    if (g_standIn.load() == nullptr) return 0;
    return SecondVolumeAccess::inside(fromUtf8) != SecondVolumeAccess::inside(toUtf8) ? EXDEV : 0;
}

}  // namespace sorvane::platform
