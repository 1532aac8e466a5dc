/*
 * Tests how a Linux mountinfo table is read into MountEntry records and the questions asked of
 * them: which mounts are kept, which may block, which mount holds a path, how two tables differ
 * and how a volume's label is found. parseMountInfo works on text, so the tests feed it lines
 * directly. VolumeMonitor and volumeLabel read files from a temporary folder, so nothing depends
 * on the machine's own mounts.
 */
#include "platform/shell/mount_table.h"

#include <gtest/gtest.h>

#include "platform/shell/volume_monitor.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

// The lines follow the mountinfo layout: the mount point is the fifth field, and after the "-"
// come the file system type and the source. The proc and tmpfs lines are the pseudo file systems
// to drop, "\040" is the table's escape for a space, /home is mounted twice, and the last line has
// no valid layout and is skipped.
const char* const kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:5 / /proc rw - proc proc rw\n"
    "24 22 0:21 / /run rw,nosuid - tmpfs tmpfs rw\n"
    "25 22 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "26 22 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
    "27 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "28 22 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
    "29 22 8:3 / /home rw - xfs /dev/sda3 rw\n"
    "garbage line\n";

// The result is ordered by mount point, not by line: "/etc/hosts" comes from a line after
// "/mnt/share".
TEST(MountTable, KeepsUserVolumesAndDropsPseudoFileSystems) {
    const auto mounts = parseMountInfo(kMountInfo);
    std::vector<std::string> points;
    for (const auto& m : mounts)
        points.push_back(m.mountPoint);
    // The mount of one file stays in the table: telling it from a folder would ask the mount point.
    EXPECT_EQ(points,
              (std::vector<std::string>{"/", "/etc/hosts", "/home", "/media/usb stick", "/mnt/share"}));
    // The later mount on /home covers the earlier one.
    EXPECT_EQ(mounts[2].fsType, "xfs");
    EXPECT_EQ(mounts[2].source, "/dev/sda3");
    // mounts[4] is /mnt/share, a cifs mount, so it counts as network; the ext4 root does not.
    EXPECT_TRUE(mounts[4].network);
    EXPECT_FALSE(mounts[0].network);
}

TEST(MountTable, NetworkFuseAndUnknownFileSystemsMayBlock) {
    struct Case {
        const char* type;
        bool network;
        bool mayBlock;
    };
    // Only the network types count as network, including sshfs over FUSE. Every FUSE type and any
    // unknown type may block, while known local types such as ext4, vfat and overlay do not.
    const Case cases[] = {{"ext4", false, false}, {"vfat", false, false},     {"overlay", false, false},
                          {"nfs4", true, true},   {"fuse.sshfs", true, true}, {"fuse.bindfs", false, true},
                          {"fuse", false, true},  {"fuseblk", false, true},   {"virtiofs", false, true},
                          {"somefs", false, true}};
    for (const Case& c : cases) {
        // Each type gets a one-line table, so the parse yields exactly one entry.
        const std::string line = "30 22 0:60 / /mnt/x rw - " + std::string(c.type) + " src rw\n";
        const auto mounts = parseMountInfo(line);
        ASSERT_EQ(mounts.size(), 1u) << c.type;
        EXPECT_EQ(mounts[0].network, c.network) << c.type;
        EXPECT_EQ(mounts[0].mayBlock, c.mayBlock) << c.type;
    }
    // A path passes through every mount that holds it: one below a FUSE mount that a local disk
    // covers further down still does.
    const auto mounts = parseMountInfo(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n30 22 0:60 / /mnt/f rw - fuse.bindfs /src rw\n"
        "31 30 8:2 / /mnt/f/disk rw - ext4 /dev/sdb1 rw\n");
    // "/mnt/fx" only shares a string prefix with "/mnt/f", so matching is by whole components.
    // "/mnt" lies above the FUSE mount and passes through no mount that may block.
    for (const auto& [path, passes] : {std::pair{"/mnt/f", true}, std::pair{"/mnt/f/disk/a", true},
                                       std::pair{"/mnt/fx", false}, std::pair{"/mnt", false}})
        EXPECT_EQ(passesMayBlockMount(mounts, path), passes) << path;
}

TEST(MountTable, LongestMountPointHoldsAPath) {
    const auto mounts = parseMountInfo(kMountInfo);
    struct Case {
        const char* path;
        const char* mount;
    };
    // "/homework" falls to "/" because "/home" is not a component prefix of it. The escaped mount
    // point matches in its decoded form.
    const Case cases[] = {{"/", "/"},
                          {"/home", "/home"},
                          {"/home/user/x", "/home"},
                          {"/homework", "/"},
                          {"/media/usb stick/a", "/media/usb stick"}};
    for (const Case& c : cases) {
        const MountEntry* m = mountOf(mounts, c.path);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mount) << c.path;
    }
    // A relative path lies under no mount point.
    EXPECT_EQ(mountOf(mounts, "relative/path"), nullptr);
}

TEST(MountTable, DiffReportsRemovalsThenArrivalsAndChangedDevicesAsBoth) {
    // Between the two tables, /media/a goes away, /media/b changes device from sdb1 to sdd1, and
    // /mnt/n arrives.
    const std::vector<MountEntry> before{{"/", "/dev/sda1", "ext4", false},
                                         {"/media/a", "/dev/sdb1", "vfat", false},
                                         {"/media/b", "/dev/sdc1", "vfat", false}};
    const std::vector<MountEntry> after{{"/", "/dev/sda1", "ext4", false},
                                        {"/media/b", "/dev/sdd1", "vfat", false},
                                        {"/mnt/n", "//s/x", "cifs", true}};
    const auto changes = diffMounts(before, after);
    // There are four changes: two removals (a, and b's old device) in before-order, then two
    // arrivals (b's new device, then n).
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], (VolumeChange{before[1], false}));
    EXPECT_EQ(changes[1], (VolumeChange{before[2], false}));
    EXPECT_EQ(changes[2], (VolumeChange{after[1], true}));
    EXPECT_EQ(changes[3], (VolumeChange{after[2], true}));
    // Identical tables give no changes.
    EXPECT_TRUE(diffMounts(after, after).empty());
}

TEST(MountTable, MonitorReportsWhatChangedInTheTable) {
    testing::TempDir dir;
    const std::string table = dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    std::vector<VolumeChange> seen;
    // The monitor reads the table at construction and reports only the difference on each recheck.
    VolumeMonitor monitor([&](const std::vector<VolumeChange>& changes) { seen = changes; }, table);
    ASSERT_EQ(monitor.volumes().size(), 1u);
    dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n30 22 0:60 / /mnt/n rw - nfs4 srv:/x rw\n");
    monitor.recheck();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].arrived);
    EXPECT_EQ(seen[0].mount.mountPoint, "/mnt/n");
    seen.clear();
    monitor.recheck();
    // A recheck with the file unchanged reports nothing, so seen stays empty.
    EXPECT_TRUE(seen.empty());
}

TEST(MountTable, LabelIsFoundThroughTheLabelFolder) {
    testing::TempDir dir;
    const std::string device = dir.write("dev-sdb1", "");
    dir.mkdir("by-label");
    // The link name carries the escaped space as the by-label folder stores it. volumeLabel gives
    // it back with a real space.
    ASSERT_EQ(::symlink(device.c_str(), dir.file("by-label/MY\\x20DATA").c_str()), 0);
    MountEntry mount{"/media/x", device, "vfat", false};
    EXPECT_EQ(volumeLabel(mount, dir.file("by-label")), "MY DATA");
    // A mount that may not answer has no label: its source is not followed.
    mount.mayBlock = true;
    EXPECT_EQ(volumeLabel(mount, dir.file("by-label")), "");
    // A source with no link in the label folder has no label.
    EXPECT_EQ(volumeLabel(MountEntry{"/media/y", dir.file("other"), "vfat", false}, dir.file("by-label")),
              "");
}

}  // namespace
}  // namespace sorvane::platform
