/*
 * Implements the volume-name, delimiter and file-time helpers over the platform mount table and
 * its code page 932 byte tests.
 */
#include "controls/shell/shell_utils.h"

#include "platform/core/cp932.h"
#include "platform/shell/mount_table.h"

namespace sorvane::controls {

std::string VolumeNameFromLabel(std::string_view label) {
    std::string name(label);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        // Steps over each double-byte character whole, so a trail byte in 'A'..'Z' is never
        // lower-cased. A lead byte at the very end is handled as a single byte. For example, "MY
        // DISK" becomes "My disk".
        if (platform::isLeadByte(b) && i + 1 < name.size()) {
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            name[i] = static_cast<char>(b - 'A' + 'a');
        }
    }
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string GetVolumeName(std::string_view rootPath) {
    std::string path(rootPath);
    // Trailing delimiters are stripped but a lone "/" is kept, so "/mnt/usb/" is looked up as
    // "/mnt/usb".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto mounts = platform::readMountTable();
    const platform::MountEntry* mount = platform::mountOf(mounts, path);
    if (mount == nullptr) return {};
    std::string label = platform::volumeLabel(*mount);
    // With no '/' in the mount point, rfind gives npos, and npos + 1 wraps to 0, so the whole
    // mount point is used.
    if (label.empty()) label = mount->mountPoint.substr(mount->mountPoint.rfind('/') + 1);
    return VolumeNameFromLabel(label);
}

std::string AddBackSlash(std::string_view path) {
    // A '/' that is the trail byte of a double-byte character is no delimiter, so "/" is still
    // appended.
    if (!path.empty() && path.back() == '/' && !platform::isTrailByteAt(path, path.size() - 1)) {
        return std::string(path);
    }
    return std::string(path) + "/";
}

platform::DateTime FileTimeToLocalDateTime(std::time_t seconds, long nanoseconds) noexcept {
    if (seconds == 0 && nanoseconds == 0) return {};
    return platform::FileTimeToDateTime(seconds, nanoseconds);
}

}  // namespace sorvane::controls
