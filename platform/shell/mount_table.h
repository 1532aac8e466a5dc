#pragma once
// The mount table as the folder controls see it: the volumes a user works with (local disks,
// removable media, network shares), read from /proc/self/mountinfo. Pseudo file systems (proc,
// sysfs, tmpfs, cgroups, ...) and mounts of single files are left out.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct MountEntry {
    std::string mountPoint;  // code page 932, as given ("/" for the root)
    std::string source;      // the device or share, code page 932
    std::string fsType;
    bool network = false;  // NFS, SMB, SSHFS and the like
    bool operator==(const MountEntry&) const = default;
};

// The volumes of a mountinfo text, sorted by mount point (byte order, so "/" comes first). A mount
// point mounted more than once is listed once, as the last (uppermost) mount. `isFolder` decides
// whether a local mount point is a folder (a bind mount of one file is not a volume); it is never
// asked for network mounts, whose stat may block.
std::vector<MountEntry> parseMountInfo(std::string_view text, bool (*isFolder)(std::string_view cp932Path));

// True for the file systems that hold no user data of their own (proc, sysfs, tmpfs, ...).
bool isPseudoFileSystem(std::string_view fsType) noexcept;
bool isNetworkFileSystem(std::string_view fsType) noexcept;

// The current volumes, read from `mountInfoPath` (default /proc/self/mountinfo); empty when the
// file cannot be read.
std::vector<MountEntry> readMountTable(const std::string& mountInfoPath = "/proc/self/mountinfo");

// The entry whose mount point is the longest one containing `path` (a full path, code page 932);
// null when none does.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::string_view path) noexcept;

// The volume label of a mount: the name under /dev/disk/by-label that leads to its device, else
// empty. `labelFolder` is replaceable for tests.
std::string volumeLabel(const MountEntry& mount, const std::string& labelFolder = "/dev/disk/by-label");

}  // namespace sorvane::platform
