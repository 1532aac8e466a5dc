// Volumes that come and go in a mount table reach the folder tree through the device hub.
#include "controls/shell/shell_ctrl_list.h"

#include <gtest/gtest.h>

#include "controls/shell/dir_list_view.h"
#include "controls/shell/dir_tree_view.h"
#include "platform/core/cp932.h"
#include "platform/shell/system_namespace.h"
#include "tests/controls/shell/fake_shell.h"
#include "tests/controls/shell/wait.h"
#include "tests/support/scratch_places.h"
#include "tests/support/temp_dir.h"

namespace sorvane::controls {
namespace {

using Node = TDirTreeView::Node;

// Collects the column-0 text of each direct child of node, in child order; the tests compare whole
// vectors, so both the order and the count of volume nodes are checked.
std::vector<std::string> texts(const Node* node) {
    std::vector<std::string> out;
    for (int k = 0; k < node->childCount(); ++k)
        out.push_back(platform::fromQString(node->child(k)->text(0)));
    return out;
}

class DeviceNoticeTest : public ::testing::Test {
protected:
    // The mount table file is written and its path set before the namespace and the tree are
    // built, so the Computer node starts with only the root volume, as the first test asserts.
    DeviceNoticeTest() {
        // Drops the trailing delimiter of the temporary folder's path, so root + "/usb1" holds a
        // single slash.
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.mkdir("desk");
        dir.mkdir("usb1/photos");
        dir.mkdir("usb2");
        writeTable({});
        // The mount table path is process-wide; the destructor sets it back so later tests read
        // the system's own table again.
        TShellCtrlList::SetMountInfoPath(root + "/mountinfo");
        space = std::make_unique<platform::SystemNamespace>(
            sorvane::testing::scratchPlaces(root, root + "/mountinfo"));
        scoped = std::make_unique<platform::ScopedShellNamespace>(*space);
        tree = std::make_unique<TDirTreeView>();
        // Short quiet periods keep the waitFor loops below brief; a notice reaches the tree only
        // after this quiet time has passed.
        tree->Watcher()->SetQuietPeriods(50, 50);
    }
    // The tree is destroyed before the global mount table path is restored.
    ~DeviceNoticeTest() override {
        tree.reset();
        TShellCtrlList::SetMountInfoPath("/proc/self/mountinfo");
    }

    // The root file system and the given extra mount lines; the devices named do not exist, so
    // no volume has a label.
    void writeTable(const std::vector<std::string>& mounts) {
        // Each line follows the mountinfo layout (id, parent id, major:minor, root, mount point,
        // options, "-", type, source, options); extra mounts get ids from 40 upward, all under
        // parent 22. For example, writeTable({usbLine(1)}) adds "40 22 8:31 / <root>/usb1 rw -
        // vfat /dev/sorvane-usb1 rw".
        std::string text = "22 1 8:1 / / rw - ext4 /dev/sorvane-root rw\n";
        int id = 40;
        for (const std::string& line : mounts)
            text += std::to_string(id++) + " 22 " + line + "\n";
        dir.write("mountinfo", text);
    }
    std::string usb(int n) { return root + "/usb" + std::to_string(n); }
    // "8:3" + n gives each stick its own device number: 8:31, 8:32.
    std::string usbLine(int n) {
        return "8:3" + std::to_string(n) + " / " + usb(n) + " rw - vfat /dev/sorvane-usb" +
               std::to_string(n) + " rw";
    }
    // The first child of the tree's root is the Computer node; its children are the volumes.
    Node* computer() { return tree->Root()->child(0); }

    sorvane::testing::TempDir dir;
    std::string root;
    std::unique_ptr<platform::SystemNamespace> space;
    std::unique_ptr<platform::ScopedShellNamespace> scoped;
    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    std::unique_ptr<TDirTreeView> tree;
};

TEST_F(DeviceNoticeTest, EveryVolumeOfOneChangeArrivesAndARemovedOneGoesWithTheSelectionOnIt) {
    // The tree has registered with the hub, so the hub keeps a monitor; the last test shows it
    // holds none once no control is registered.
    ASSERT_NE(TShellCtrlList::Instance().Monitor(), nullptr);
    ASSERT_TRUE(computer()->isExpanded());
    EXPECT_EQ(texts(computer()), std::vector<std::string>{"/"});

    // Two sticks at once: one notice each, both nodes arrive.
    writeTable({usbLine(1), usbLine(2)});
    // recheck makes the monitor read the table again; the two new lines become two notices, which
    // are held back by the watcher's quiet period.
    TShellCtrlList::Instance().Monitor()->recheck();
    EXPECT_EQ(texts(computer()), std::vector<std::string>{"/"});  // not before the quiet second
    // Three children are the root volume plus both sticks.
    testing::waitFor([&] { return computer()->childCount() == 3; });
    EXPECT_EQ(texts(computer()), (std::vector<std::string>{"/", usb(1), usb(2)}));

    tree->SetSelectedPath(usb(1) + "/photos");
    ASSERT_EQ(tree->GetSelectedPath(), usb(1) + "/photos");
    // The node of usb2, kept to show below that removing usb1 leaves it in place rather than
    // rebuilding the list.
    Node* second = computer()->child(2);

    writeTable({usbLine(2)});
    TShellCtrlList::Instance().Monitor()->recheck();
    testing::waitFor([&] { return computer()->childCount() == 2; });
    EXPECT_EQ(texts(computer()), (std::vector<std::string>{"/", usb(2)}));
    EXPECT_EQ(tree->Selected(), computer());  // the selection moved to the parent
    EXPECT_EQ(computer()->child(1), second);  // the other volume's node stayed
}

TEST_F(DeviceNoticeTest, ARemovedVolumeLeavesASelectionElsewhereAlone) {
    writeTable({usbLine(1)});
    TShellCtrlList::Instance().Monitor()->recheck();
    testing::waitFor([&] { return computer()->childCount() == 2; });
    // The selection is on a folder outside every removable volume, so removing usb1 must not move
    // it.
    tree->SetSelectedPath(root + "/desk");
    writeTable({});
    TShellCtrlList::Instance().Monitor()->recheck();
    testing::waitFor([&] { return computer()->childCount() == 1; });
    EXPECT_EQ(tree->GetSelectedPath(), root + "/desk");
}

TEST(DeviceNotice, NoticesOfLocalVolumesAndNetworkShares) {
    sorvane::testing::TempDir dir;
    // dir.path() plus the 5 characters of "stick" is the folder's path without the trailing
    // delimiter that mkdir's result carries.
    const std::string mount = dir.mkdir("stick").substr(0, dir.path().size() + 5);
    platform::SystemNamespace::Places places = platform::SystemNamespace::defaultPlaces();
    // The stick is listed as a mount point in the table this namespace reads.
    places.mountInfoPath = dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/x rw\n30 22 8:2 / " + mount +
                                                      " rw - ext4 /dev/sorvane-none rw\n");
    platform::SystemNamespace space(places);
    platform::ScopedShellNamespace scoped(space);
    // The last field is true only for the share; with nfs4 as its type, it gives the network kind
    // 2 below, while the local volume gives kind 1.
    const platform::MountEntry local{mount, "/dev/sorvane-none", "ext4", false};
    const platform::MountEntry share{"/mnt/share", "srv:/x", "nfs4", true};

    // The second member chooses arrival (true) or removal (false), as the Event values below show.
    const TDeviceChangeData arrival = TShellCtrlList::NoticeOf({local, true});
    EXPECT_EQ(arrival.Kind, 1);
    EXPECT_EQ(arrival.Event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(arrival.Text, mount);  // no label: the mount point
    ASSERT_TRUE(arrival.IDList.has_value());
    // Item 0 of the list is Computer; item 1 is the volume, named by its mount point.
    EXPECT_EQ(arrival.IDList->item(1).name, mount);
    const TDeviceChangeData removal = TShellCtrlList::NoticeOf({local, false});
    EXPECT_EQ(removal.Event, DBT_DEVICEREMOVECOMPLETE);
    // On removal the text is the empty label followed by the mount point in parentheses.
    EXPECT_EQ(removal.Text, " (" + mount + ")");
    const TDeviceChangeData network = TShellCtrlList::NoticeOf({share, true});
    EXPECT_EQ(network.Kind, 2);
    EXPECT_TRUE(network.Text.empty());
}

TEST(DeviceHub, TheMonitorLivesWhileAControlIsRegistered) {
    sorvane::testing::TempDir dir;
    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped(shell.space);
    // Only the root file system is listed, so no volume notices arise while the list is alive.
    TShellCtrlList::SetMountInfoPath(dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/x rw\n"));
    EXPECT_EQ(TShellCtrlList::Instance().Monitor(), nullptr);
    {
        TDirListView list;
        EXPECT_NE(TShellCtrlList::Instance().Monitor(), nullptr);
        // A single registered control keeps the monitor; destroying it at the end of the block
        // drops the count and the monitor with it.
        EXPECT_EQ(TShellCtrlList::Instance().Count(), 1);
    }
    EXPECT_EQ(TShellCtrlList::Instance().Monitor(), nullptr);
    // The path is process-wide, so it is set back for later tests.
    TShellCtrlList::SetMountInfoPath("/proc/self/mountinfo");
}

}  // namespace
}  // namespace sorvane::controls
