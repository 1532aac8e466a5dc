/*
 * Reads the kernel's mountinfo text into one MountEntry per mount point and answers questions
 * about it: which mount holds a path, whether a path passes through a mount that may block, and a
 * volume's label. parseMountInfo keeps the last line for each mount point, drops pseudo file
 * systems and relative points, and classifies each type as network and as possibly blocking.
 * readMountTable feeds it a file's bytes. mountOf and passesMayBlockMount both rest on holds(),
 * which matches whole path components.
 */
#include "platform/shell/mount_table.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <map>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"

namespace sorvane::platform {

namespace {

// mountinfo escapes blanks, tabs, line breaks and backslashes as \ooo.
std::string unescape(std::string_view field) {
    // A backslash starts an escape only when three octal digits follow it: "a\040b" becomes "a b",
    // while a lone or short backslash is copied as it is.
    const auto octal = [&](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // Each digit adds three bits, so \134 gives 1·64 + 3·8 + 4 = 92, a backslash.
            out.push_back(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                            (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits on spaces only and skips runs of them; tabs stay inside fields because mountinfo escapes
// them.
std::vector<std::string_view> splitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size()) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

std::string realPath(const std::string& utf8) {
    char buffer[PATH_MAX];
    // Resolves links and relative parts; the result is empty when the path cannot be resolved,
    // which callers treat as no match.
    if (::realpath(utf8.c_str(), buffer) == nullptr) return {};
    return buffer;
}

}  // namespace

bool isPseudoFileSystem(std::string_view fsType) noexcept {
    static constexpr std::array<std::string_view, 28> kPseudo = {"proc",
                                                                 "sysfs",
                                                                 "tmpfs",
                                                                 "devtmpfs",
                                                                 "devpts",
                                                                 "cgroup",
                                                                 "cgroup2",
                                                                 "securityfs",
                                                                 "debugfs",
                                                                 "tracefs",
                                                                 "pstore",
                                                                 "bpf",
                                                                 "mqueue",
                                                                 "hugetlbfs",
                                                                 "configfs",
                                                                 "fusectl",
                                                                 "autofs",
                                                                 "binfmt_misc",
                                                                 "rpc_pipefs",
                                                                 "nsfs",
                                                                 "efivarfs",
                                                                 "ramfs",
                                                                 "selinuxfs",
                                                                 "squashfs",
                                                                 "fuse.gvfsd-fuse",
                                                                 "fuse.portal",
                                                                 "overlayfs-meta",
                                                                 "nfsd"};
    return std::find(kPseudo.begin(), kPseudo.end(), fsType) != kPseudo.end();
}

bool isNetworkFileSystem(std::string_view fsType) noexcept {
    static constexpr std::array<std::string_view, 12> kNetwork = {
        "nfs",        "nfs4", "cifs",  "smb3", "smbfs", "sshfs",
        "fuse.sshfs", "afs",  "ncpfs", "9p",   "davfs", "fuse.davfs2"};
    return std::find(kNetwork.begin(), kNetwork.end(), fsType) != kNetwork.end();
}

// Network types may block. Any other type not on the local list counts as possibly blocking too,
// so an unknown file system is treated as slow.
bool mayBlockFileSystem(std::string_view fsType) noexcept {
    // The file systems of local disks and media, answered by the kernel alone.
    static constexpr std::array<std::string_view, 24> kLocal = {
        "ext2",  "ext3",    "ext4",    "xfs",     "btrfs", "vfat",     "msdos",    "exfat",
        "ntfs3", "ntfs",    "iso9660", "udf",     "f2fs",  "jfs",      "reiserfs", "zfs",
        "hfs",   "hfsplus", "nilfs2",  "overlay", "erofs", "bcachefs", "minix",    "ufs"};
    if (isNetworkFileSystem(fsType)) return true;
    return std::find(kLocal.begin(), kLocal.end(), fsType) == kLocal.end();
}

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::map<std::string, MountEntry> byPoint;  // later lines replace earlier ones
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const auto fields = splitBlanks(text.substr(at, end - at));
        at = end + 1;
        // id parent major:minor root mount-point options [optional...] - fstype source super-options
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        // A usable line needs the fields up to the mount point (index 4) and, after the "-"
        // separator, both the type and the source; any other line is skipped.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3) continue;
        MountEntry entry;
        entry.mountPoint = fromUtf8(unescape(fields[4]));
        entry.fsType = std::string(*(dash + 1));
        entry.source = fromUtf8(unescape(*(dash + 2)));
        // A pseudo or relative mount erases any earlier entry for its point, so the last line for
        // a mount point decides whether that point is listed at all.
        if (entry.mountPoint.empty() || entry.mountPoint[0] != '/' || isPseudoFileSystem(entry.fsType)) {
            byPoint.erase(entry.mountPoint);
            continue;
        }
        entry.network = isNetworkFileSystem(entry.fsType);
        entry.mayBlock = mayBlockFileSystem(entry.fsType);
        byPoint[entry.mountPoint] = std::move(entry);
    }
    std::vector<MountEntry> out;
    out.reserve(byPoint.size());
    // The map orders the result by mount-point bytes, so "/" comes before "/home".
    for (auto& [point, entry] : byPoint)
        out.push_back(std::move(entry));
    return out;
}

std::vector<MountEntry> readMountTable(const std::string& mountInfoPath) {
    std::string text;
    try {
        text = readFileBytes(fromUtf8(mountInfoPath));
    } catch (...) {
        return {};
    }
    return parseMountInfo(text);
}

namespace {

// Matches whole components: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not "/mnt/ab", and "/"
// holds every absolute path.
bool holds(std::string_view point, std::string_view path) noexcept {
    if (path.empty() || path[0] != '/') return false;
    return point == "/" || path == point ||
           (path.size() > point.size() && path.substr(0, point.size()) == point && path[point.size()] == '/');
}

}  // namespace

const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::string_view path) noexcept {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        if (!holds(m.mountPoint, path)) continue;
        // The longest matching mount point is the innermost mount; for "/home/u/x" a "/home" mount
        // wins over "/".
        if (best == nullptr || m.mountPoint.size() > best->mountPoint.size()) best = &m;
    }
    return best;
}

// Unlike mountOf, any matching mount counts, not just the innermost. A path on a local disk
// mounted below a network mount still passes the network one.
bool passesMayBlockMount(const std::vector<MountEntry>& mounts, std::string_view path) noexcept {
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const MountEntry& m) { return m.mayBlock && holds(m.mountPoint, path); });
}

std::string volumeLabel(const MountEntry& mount, const std::string& labelFolder) {
    // Only mounts of a type that cannot block, whose source is an absolute path, get a label. The
    // source is resolved so it can be compared with the resolved label entries.
    if (mount.mayBlock || mount.source.empty() || mount.source[0] != '/') return {};
    const std::string device = realPath(toUtf8(mount.source));
    if (device.empty()) return {};
    std::vector<DirEntry> labels;
    try {
        labels = listFolderSorted(fromUtf8(labelFolder));
    } catch (...) {
        return {};
    }
    for (const DirEntry& e : labels) {
        // The first entry, in sorted order, whose resolved path equals the device's gives the
        // label; an entry that fails to resolve never matches.
        if (realPath(labelFolder + "/" + toUtf8(e.name)) != device) continue;
        // udev escapes blanks and other bytes as \xNN in these names.
        std::string label;
        const std::string utf8 = toUtf8(e.name);
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == '\\' && i + 3 < utf8.size() && utf8[i + 1] == 'x' && hexValue(utf8[i + 2]) >= 0 &&
                hexValue(utf8[i + 3]) >= 0) {
                // "My\x20Disk" becomes "My Disk": the two hex digits give one byte, 2·16 + 0 = 32.
                label.push_back(static_cast<char>(hexValue(utf8[i + 2]) * 16 + hexValue(utf8[i + 3])));
                i += 3;
            } else {
                label.push_back(utf8[i]);
            }
        }
        return fromUtf8(label);
    }
    return {};
}

}  // namespace sorvane::platform
