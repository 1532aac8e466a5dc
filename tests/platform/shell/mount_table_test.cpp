#include "platform/shell/mount_table.h"

#include <gtest/gtest.h>

#include "platform/shell/volume_monitor.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

bool allFolders(std::string_view) {
    return true;
}
bool notEtcFile(std::string_view path) {
    return path != "/etc/hosts";
}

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

TEST(MountTable, KeepsUserVolumesAndDropsPseudoFileSystemsAndFileMounts) {
    const auto mounts = parseMountInfo(kMountInfo, notEtcFile);
    std::vector<std::string> points;
    for (const auto& m : mounts)
        points.push_back(m.mountPoint);
    EXPECT_EQ(points, (std::vector<std::string>{"/", "/home", "/media/usb stick", "/mnt/share"}));
    // The later mount on /home covers the earlier one.
    EXPECT_EQ(mounts[1].fsType, "xfs");
    EXPECT_EQ(mounts[1].source, "/dev/sda3");
    EXPECT_TRUE(mounts[3].network);
    EXPECT_FALSE(mounts[0].network);
}

TEST(MountTable, LongestMountPointHoldsAPath) {
    const auto mounts = parseMountInfo(kMountInfo, allFolders);
    struct Case {
        const char* path;
        const char* mount;
    };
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
    EXPECT_EQ(mountOf(mounts, "relative/path"), nullptr);
}

TEST(MountTable, DiffReportsRemovalsThenArrivalsAndChangedDevicesAsBoth) {
    const std::vector<MountEntry> before{{"/", "/dev/sda1", "ext4", false},
                                         {"/media/a", "/dev/sdb1", "vfat", false},
                                         {"/media/b", "/dev/sdc1", "vfat", false}};
    const std::vector<MountEntry> after{{"/", "/dev/sda1", "ext4", false},
                                        {"/media/b", "/dev/sdd1", "vfat", false},
                                        {"/mnt/n", "//s/x", "cifs", true}};
    const auto changes = diffMounts(before, after);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], (VolumeChange{before[1], false}));
    EXPECT_EQ(changes[1], (VolumeChange{before[2], false}));
    EXPECT_EQ(changes[2], (VolumeChange{after[1], true}));
    EXPECT_EQ(changes[3], (VolumeChange{after[2], true}));
    EXPECT_TRUE(diffMounts(after, after).empty());
}

TEST(MountTable, MonitorReportsWhatChangedInTheTable) {
    testing::TempDir dir;
    const std::string table = dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    std::vector<VolumeChange> seen;
    VolumeMonitor monitor([&](const std::vector<VolumeChange>& changes) { seen = changes; }, table);
    ASSERT_EQ(monitor.volumes().size(), 1u);
    dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n30 22 0:60 / /mnt/n rw - nfs4 srv:/x rw\n");
    monitor.recheck();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].arrived);
    EXPECT_EQ(seen[0].mount.mountPoint, "/mnt/n");
    seen.clear();
    monitor.recheck();
    EXPECT_TRUE(seen.empty());
}

TEST(MountTable, LabelIsFoundThroughTheLabelFolder) {
    testing::TempDir dir;
    const std::string device = dir.write("dev-sdb1", "");
    dir.mkdir("by-label");
    ASSERT_EQ(::symlink(device.c_str(), dir.file("by-label/MY\\x20DATA").c_str()), 0);
    const MountEntry mount{"/media/x", device, "vfat", false};
    EXPECT_EQ(volumeLabel(mount, dir.file("by-label")), "MY DATA");
    EXPECT_EQ(volumeLabel(MountEntry{"/media/y", dir.file("other"), "vfat", false}, dir.file("by-label")),
              "");
}

}  // namespace
}  // namespace sorvane::platform
