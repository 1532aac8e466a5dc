#pragma once
// The mount table as the folder controls see it: the volumes a user works with (local disks,
// removable media, network shares, FUSE mounts), read from /proc/self/mountinfo as the kernel
// gives it. Pseudo file systems (proc, sysfs, tmpfs, cgroups, ...) are left out. Nothing here
// asks a mount point itself (a mount whose daemon is stopped would hold the caller): whether a
// mount point is a folder (a bind mount of one file is not a volume) is asked where the volumes
// are listed, off the window thread.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct MountEntry {
    std::string mountPoint;  // code page 932, as given ("/" for the root)
    std::string source;      // the device or share, code page 932
    std::string fsType;
    bool network = false;  // NFS, SMB, SSHFS and the like
    // Its status calls and listings may not answer: network shares, FUSE mounts and file systems
    // this table does not know. They are asked only off the window thread.
    bool mayBlock = false;
    bool operator==(const MountEntry&) const = default;
};

// The volumes of a mountinfo text, sorted by mount point (byte order, so "/" comes first). A mount
// point mounted more than once is listed once, as the last (uppermost) mount.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// True for the file systems that hold no user data of their own (proc, sysfs, tmpfs, ...).
bool isPseudoFileSystem(std::string_view fsType) noexcept;
bool isNetworkFileSystem(std::string_view fsType) noexcept;
// True for network file systems, FUSE ("fuse", "fuseblk", "fuse.*": a daemon answers for them)
// and every type that is not a known local disk file system.
bool mayBlockFileSystem(std::string_view fsType) noexcept;

// The current volumes, read from `mountInfoPath` (default /proc/self/mountinfo); empty when the
// file cannot be read. Reads the table only: no mount point is asked.
std::vector<MountEntry> readMountTable(const std::string& mountInfoPath = "/proc/self/mountinfo");

// The entry whose mount point is the longest one containing `path` (a full path, code page 932);
// null when none does.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::string_view path) noexcept;

// Whether looking `path` up (a full path, code page 932) passes through a mount that may not
// answer: the path lies on one, or below one that another mount covers further down.
bool passesMayBlockMount(const std::vector<MountEntry>& mounts, std::string_view path) noexcept;

// The volume label of a mount: the name under /dev/disk/by-label that leads to its device, else
// empty (always for a mount that may not answer: its source is no disk). `labelFolder` is
// replaceable for tests.
std::string volumeLabel(const MountEntry& mount, const std::string& labelFolder = "/dev/disk/by-label");

}  // namespace sorvane::platform
