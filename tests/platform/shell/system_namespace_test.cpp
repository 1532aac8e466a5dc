/*
 * Tests SystemNamespace, which maps the Linux file system onto a shell namespace. The desktop
 * holds a computer, a network and a trash item plus the entries of a desktop folder. The computer
 * holds the volumes of the mount table, and below a volume the items are path components. The
 * fixture builds folders, a mount table and scratch places under a temporary folder, so parsing,
 * listing, attributes, renaming, deleting to the trash, context verbs, clipboard cuts and links
 * are checked without touching the real desktop. One test adds stalled mounts to show which calls
 * may wait on a mount that does not answer.
 */
#include "platform/shell/system_namespace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cerrno>

#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/shell/folder_lister.h"
#include "platform/shell/shell_clipboard.h"
#include "platform/shell/volume_monitor.h"
#include "tests/support/scoped_grace_period.h"
#include "tests/support/scratch_places.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using namespace sfgao;

// A namespace whose volumes are "/" and the temporary folder, with the desktop and the trash inside it.
class SystemNamespaceTest : public ::testing::Test {
protected:
    SystemNamespaceTest() {
        // dir.path() ends with a slash, and dropping it lets root be joined with "/..." as mount
        // points are written.
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.mkdir("vol/docs/deep");
        dir.mkdir("vol/.hidden");
        dir.mkdir("vol/music");
        dir.write("vol/readme.txt", "x");
        dir.mkdir("desk/project");
        // The table makes root/vol a volume of its own beside "/" and adds an nfs4 mount for the
        // network item.
        dir.write("mountinfo",
                  "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:9 / " + root +
                      "/vol rw - ext4 /dev/sdz9 rw\n41 22 0:60 / /mnt/net rw - nfs4 srv:/x rw\n");
        // scratchPlaces points the desktop, the trash and the mount table at the temporary folder;
        // the desktop and trash show up below as root/desk and root/trash.
        space = std::make_unique<SystemNamespace>(sorvane::testing::scratchPlaces(root, root + "/mountinfo"));
    }

    std::vector<std::string> names(const ItemPath& folder, unsigned flags) {
        std::vector<std::string> out;
        // children gives paths relative to the folder, so they are joined back to it for compare,
        // and only their first item's name is kept.
        auto children = space->children(folder, flags);
        EXPECT_TRUE(children.has_value());
        if (!children) return out;
        // Sorting uses the namespace's own compare rather than string order.
        std::sort(children->begin(), children->end(), [&](const ItemPath& a, const ItemPath& b) {
            return space->compare(folder.concat(a), folder.concat(b)) < 0;
        });
        for (const ItemPath& c : *children)
            out.push_back(c.item(0).name);
        return out;
    }

    testing::TempDir dir;
    std::string root;
    std::unique_ptr<SystemNamespace> space;
};

TEST_F(SystemNamespaceTest, ParsesThroughTheLongestMountPointAndGivesThePathBack) {
    const auto item = space->parse(root + "/vol/docs/deep/");
    ASSERT_TRUE(item.has_value());
    // There are four levels: the computer, the root/vol volume, docs and deep; the trailing slash
    // adds none.
    EXPECT_EQ(item->level(), 4);
    EXPECT_EQ(item->item(0).kind, ItemKind::Computer);
    EXPECT_EQ(item->item(1), (ItemPath::Item{ItemKind::Volume, root + "/vol"}));
    EXPECT_EQ(space->pathOf(*item), root + "/vol/docs/deep");
    // The root folder is level 2; a folder outside the temporary volume goes through "/".
    EXPECT_EQ(space->parse("/")->level(), 2);
    EXPECT_EQ(space->parse(root + "/desk")->item(1).name, "/");
    // ".." is resolved before the path is split into items.
    EXPECT_EQ(space->parse(root + "/vol/docs/../music"), space->parse(root + "/vol/music"));
    // An empty path, a relative one and one that does not exist are all refused.
    for (const std::string& bad : {std::string(), std::string("relative"), root + "/vol/missing"}) {
        EXPECT_FALSE(space->parse(bad).has_value()) << bad;
    }
}

TEST_F(SystemNamespaceTest, DesktopListsTheVirtualFoldersThenTheDesktopFolder) {
    // The three virtual folders have empty names, so the desktop folder's "project" is the only
    // named child.
    EXPECT_EQ(names(ItemPath(), shcontf::Folders), (std::vector<std::string>{"", "", "", "project"}));
    const auto children = *space->children(ItemPath(), shcontf::Folders);
    std::vector<ItemKind> kinds;
    for (const auto& c : children)
        kinds.push_back(c.item(0).kind);
    EXPECT_EQ(kinds, (std::vector<ItemKind>{ItemKind::Computer, ItemKind::Network, ItemKind::Trash,
                                            ItemKind::DesktopEntry}));
    // The desktop itself maps to root/desk, and a desktop entry maps to a folder inside it.
    EXPECT_EQ(space->pathOf(ItemPath()), root + "/desk");
    EXPECT_EQ(space->pathOf(ItemPath::single(ItemKind::DesktopEntry, "project")), root + "/desk/project");
    // The computer has no path.
    EXPECT_FALSE(space->pathOf(ItemPath::single(ItemKind::Computer, "")).has_value());
    // The network holds the network mounts only.
    const auto network = *space->children(ItemPath::single(ItemKind::Network, ""), shcontf::Folders);
    ASSERT_EQ(network.size(), 1u);
    // Only the nfs4 mount appears on the network.
    EXPECT_EQ(network[0].item(0).name, "/mnt/net");
}

// A FUSE mount whose daemon has stopped, and a mount of a type nobody knows, beside a bind mount of
// one file: the window thread's questions are answered from the mount table, and only a listing
// off it waits for the mount.
TEST_F(SystemNamespaceTest, AMountThatStopsAnsweringIsAskedOnlyByListingsOffTheWindowThread) {
    dir.mkdir("fuse/sub");
    dir.mkdir("odd");
    dir.write("vol/hosts", "x");
    // Beside the two volumes, the table adds a fuse.bindfs mount, a mount of an unknown type, and
    // a bind of the single file /etc/hosts onto root/vol/hosts, whose parent is mount 40.
    const std::string table = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:9 / " + root +
                              "/vol rw - ext4 /dev/sdz9 rw\n42 22 0:61 / " + root +
                              "/fuse rw - fuse.bindfs /src rw\n43 22 0:62 / " + root +
                              "/odd rw - somefs none rw\n44 40 8:1 /etc/hosts " + root +
                              "/vol/hosts rw - ext4 /dev/sda1 rw\n";
    dir.write("mountinfo", table);
    // The namespace rereads the table so its volumes match the new file.
    space->volumesChanged();
    // A zero grace period makes list() return at once, without waiting for the stalled listing.
    sorvane::testing::ScopedGracePeriod grace(0);
    FolderLister lister;
    // From here on, any access to the two stalled mount points blocks, and calls made from the
    // window thread are recorded.
    sorvane::testing::StalledPaths stalled({root + "/fuse", root + "/odd"});

    // The single-file mount is among the five entries read, even though the computer does not list
    // it.
    EXPECT_EQ(readMountTable(root + "/mountinfo").size(), 5u);
    const VolumeMonitor monitor([](const std::vector<VolumeChange>&) {}, root + "/mountinfo");
    EXPECT_EQ(monitor.volumes().size(), 5u);
    // Paths on the stalled mounts are taken as written.
    const auto sub = space->parse(root + "/fuse/sub");
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->item(1).name, root + "/fuse");
    EXPECT_TRUE(space->parse(root + "/odd/missing").has_value());
    EXPECT_TRUE(space->mayBlock(*sub));
    EXPECT_FALSE(space->mayBlock(*space->parse(root + "/vol/docs")));
    const ItemPath fuse = sub->parent();
    // The volume's attributes, HasSubFolder included, come from the table without asking the
    // mount.
    EXPECT_EQ(space->attributes(fuse, 0xFFFFFFFFu) & (Folder | FileSystem | HasSubFolder),
              Folder | FileSystem | HasSubFolder);
    EXPECT_EQ(space->displayName(fuse), root + "/fuse");
    // The computer lists every volume but the mount of one file, asking nothing of the stalled ones.
    const ItemPath computer = ItemPath::single(ItemKind::Computer, "");
    const auto onComputer = space->listInfo(computer, shcontf::Folders, 0xFFFFFFFFu);
    ASSERT_TRUE(onComputer.has_value());
    std::vector<std::string> volumes;
    for (const ShellItemInfo& info : *onComputer)
        volumes.push_back(info.relative.item(0).name);
    std::sort(volumes.begin(), volumes.end());
    // There are four volumes: the single-file mount at root/vol/hosts is left out.
    EXPECT_EQ(volumes, (std::vector<std::string>{"/", root + "/fuse", root + "/odd", root + "/vol"}));
    // The folder the mount points lie in lists them as folders, read from the table.
    const auto here = space->listInfo(*space->parse(root), shcontf::Folders, 0xFFFFFFFFu);
    ASSERT_TRUE(here.has_value());
    int mountPoints = 0;
    for (const ShellItemInfo& info : *here) {
        if (info.relative.item(0).name != "fuse" && info.relative.item(0).name != "odd") continue;
        ++mountPoints;
        // The stalled mount points show as folders with subfolders without being read.
        EXPECT_EQ(info.attributes & (Folder | HasSubFolder), Folder | HasSubFolder);
    }
    EXPECT_EQ(mountPoints, 2);
    // None of the calls above touched a stalled path from the window thread.
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});

    // Its own listing waits for the mount, off the window thread, and comes when it answers.
    std::optional<std::vector<std::string>> listed;
    FolderLister::Request request;
    request.folder = fuse;
    // The listing blocks on the mount, so list() returns false and no answer has come yet.
    EXPECT_FALSE(lister.list(*space, request, [&](const FolderLister::Result& result) {
        listed.emplace();
        for (const ShellItemInfo& info : result.value_or(std::vector<ShellItemInfo>{}))
            listed->push_back(info.relative.item(0).name);
    }));
    EXPECT_TRUE(
        sorvane::testing::waitUntil([&] { return stalled.waiting() > 0; }, "the listing to reach the mount"));
    EXPECT_FALSE(listed.has_value());
    // Releasing the stall lets the listing finish, and the answer then comes through the event
    // loop.
    stalled.release();
    EXPECT_TRUE(sorvane::testing::waitUntil([&] { return listed.has_value(); }, "the listing's answer"));
    // A failed listing would leave an empty list here through value_or, so the single "sub" shows
    // a real result.
    EXPECT_EQ(listed, (std::vector<std::string>{"sub"}));
}

TEST_F(SystemNamespaceTest, ListingFollowsTheFolderAndHiddenFlags) {
    const ItemPath vol = *space->parse(root + "/vol");
    // Entries starting with a dot are hidden unless IncludeHidden is set, and files need
    // NonFolders.
    EXPECT_EQ(names(vol, shcontf::Folders), (std::vector<std::string>{"docs", "music"}));
    EXPECT_EQ(names(vol, shcontf::Folders | shcontf::IncludeHidden),
              (std::vector<std::string>{".hidden", "docs", "music"}));
    EXPECT_EQ(names(vol, shcontf::Folders | shcontf::NonFolders),
              (std::vector<std::string>{"docs", "music", "readme.txt"}));
    // A file has no children: the result is an empty optional, not an empty list.
    EXPECT_FALSE(space->children(*space->parse(root + "/vol/readme.txt"), shcontf::Folders).has_value());
}

TEST_F(SystemNamespaceTest, AttributesCarryTheWindowsBits) {
    const ItemPath vol = *space->parse(root + "/vol");
    const std::uint32_t all = 0xFFFFFFFFu;
    const std::uint32_t docs = space->attributes(*space->parse(root + "/vol/docs"), all);
    // docs has a subfolder, can be renamed and deleted, and is not hidden.
    EXPECT_EQ(docs & (Folder | FileSystem | HasSubFolder | CanRename | CanDelete | Hidden),
              Folder | FileSystem | HasSubFolder | CanRename | CanDelete);
    // music has no subfolder, so asking for HasSubFolder alone gives 0.
    EXPECT_EQ(space->attributes(*space->parse(root + "/vol/music"), HasSubFolder), 0u);
    EXPECT_NE(space->attributes(*space->parse(root + "/vol/.hidden"), Hidden), 0u);
    const std::uint32_t file = space->attributes(*space->parse(root + "/vol/readme.txt"), all);
    EXPECT_EQ(file & (Folder | FileSystem), FileSystem);
    const std::uint32_t volume = space->attributes(vol, all);
    // A volume is a file-system ancestor but cannot be renamed.
    EXPECT_EQ(volume & (FileSysAncestor | FileSystem | CanRename), FileSysAncestor | FileSystem);
    // The computer item is not part of the file system.
    EXPECT_EQ(space->attributes(ItemPath::single(ItemKind::Computer, ""), FileSystem), 0u);
    // A missing entry has no attributes at all.
    EXPECT_EQ(space->attributes(vol.concat(ItemPath::single(ItemKind::Entry, "gone")), all), 0u);
}

TEST_F(SystemNamespaceTest, RenameNeverReplacesAndRefusesASlash) {
    const ItemPath docs = *space->parse(root + "/vol/docs");
    int error = 0;
    // Renaming onto an existing name fails with EEXIST and leaves both entries in place.
    EXPECT_FALSE(space->rename(docs, "music", &error).has_value());
    EXPECT_EQ(error, EEXIST);
    EXPECT_TRUE(directoryExists(root + "/vol/music"));
    EXPECT_FALSE(space->rename(docs, "a/b", &error).has_value());
    EXPECT_EQ(error, EINVAL);
    // A volume cannot be renamed; the error value is not checked here.
    EXPECT_FALSE(space->rename(docs.parent(), "other", &error).has_value());  // a volume
    const auto renamed = space->rename(docs, "papers", &error);
    ASSERT_TRUE(renamed.has_value());
    // The new item is returned relative to its folder.
    EXPECT_EQ(*renamed, ItemPath::single(ItemKind::Entry, "papers"));
    EXPECT_TRUE(directoryExists(root + "/vol/papers/deep"));
    EXPECT_FALSE(directoryExists(root + "/vol/docs"));
}

TEST_F(SystemNamespaceTest, DeleteAsksAndMovesToTheTrashWithItsInfo) {
    ScriptedDialogs dialogs;
    ScopedDialogService scoped(dialogs);
    const ItemPath vol = *space->parse(root + "/vol");
    const std::vector<ItemPath> music{ItemPath::single(ItemKind::Entry, "music")};

    // Each answer is queued before the verb that asks for it.
    dialogs.queueAnswer(ModalResult::No);
    EXPECT_FALSE(space->invokeVerb(vol, music, verb::Delete));
    EXPECT_TRUE(directoryExists(root + "/vol/music"));

    dialogs.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(space->invokeVerb(vol, music, verb::Delete));
    EXPECT_FALSE(directoryExists(root + "/vol/music"));
    // The trash follows the freedesktop layout: the entry goes under files, and a .trashinfo file
    // goes under info.
    EXPECT_TRUE(directoryExists(root + "/trash/files/music"));
    const std::string info = testing::readFile(root + "/trash/info/music.trashinfo");
    EXPECT_NE(info.find("Path=" + root + "/vol/music\n"), std::string::npos);
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    // There is one message for each delete asked for so far, whatever the answer.
    ASSERT_EQ(dialogs.messages().size(), 2u);

    // A second entry of the same name gets its own name in the trash.
    dir.mkdir("vol/music");
    dialogs.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(space->invokeVerb(vol, music, verb::Delete));
    // The second entry gets ".2" added, so the first entry in the trash is kept.
    EXPECT_TRUE(directoryExists(root + "/trash/files/music.2"));
    EXPECT_TRUE(directoryExists(root + "/trash/files/music"));
}

TEST_F(SystemNamespaceTest, VerbsFollowCapabilitiesAndTheRenameFlag) {
    const ItemPath vol = *space->parse(root + "/vol");
    const std::vector<ItemPath> docs{ItemPath::single(ItemKind::Entry, "docs")};
    const auto codes = [](const std::vector<ContextVerb>& verbs) {
        std::vector<int> out;
        for (const auto& v : verbs)
            out.push_back(v.code);
        return out;
    };
    // Without CanRename the list is open, cut, copy, create link and delete, in that order.
    EXPECT_EQ(codes(space->contextVerbs(vol, docs, cmf::Explore)),
              (std::vector<int>{verb::Open, verb::Cut, verb::Copy, verb::CreateLink, verb::Delete}));
    // CanRename adds Rename at the end.
    EXPECT_EQ(codes(space->contextVerbs(vol, docs, cmf::Explore | cmf::CanRename)).back(), verb::Rename);
    // A volume can be opened and linked to, never cut, deleted or renamed.
    EXPECT_EQ(codes(space->contextVerbs(vol.parent(), {vol.last()}, cmf::CanRename)),
              (std::vector<int>{verb::Open, verb::CreateLink}));
    // An empty selection gets no verbs.
    EXPECT_TRUE(space->contextVerbs(vol, {}, cmf::Explore).empty());
}

TEST_F(SystemNamespaceTest, CutPutsUrlsAndMarkersOnTheClipboard) {
    const ItemPath vol = *space->parse(root + "/vol");
    // Cut fills the system clipboard, which is read back here through Qt.
    ASSERT_TRUE(space->invokeVerb(vol, {ItemPath::single(ItemKind::Entry, "docs")}, verb::Cut));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), root + "/vol/docs");
    // The KDE cut marker tells other file managers that the URLs are a cut, not a copy.
    EXPECT_EQ(data->data(QStringLiteral("application/x-kde-cutselection")), QByteArrayLiteral("1"));
    const QByteArray array = data->data(shellIdListFormat());
    const auto decoded =
        decodeIdListArray(std::string_view(array.constData(), static_cast<std::size_t>(array.size())));
    ASSERT_TRUE(decoded.has_value());
    // The id-list array carries the folder the cut items lie in.
    EXPECT_EQ(decoded->folder, vol);
}

TEST_F(SystemNamespaceTest, CreateLinkNeverReplacesAnEntry) {
    const ItemPath vol = *space->parse(root + "/vol");
    const std::vector<ItemPath> file{ItemPath::single(ItemKind::Entry, "readme.txt")};
    // The first call makes the link, and the second must find its name taken.
    ASSERT_TRUE(space->invokeVerb(vol, file, verb::CreateLink));
    ASSERT_TRUE(space->invokeVerb(vol, file, verb::CreateLink));
    const std::string base = root + "/vol/readme.txt" + ansi(" へのリンク");
    // FollowLinks::No checks the link itself, not its target.
    EXPECT_TRUE(fileInfo(base, FollowLinks::No).has_value());
    // The second link gets " (2)" after the base name rather than replacing the first.
    EXPECT_TRUE(fileInfo(base + " (2)", FollowLinks::No).has_value());
}

}  // namespace
}  // namespace sorvane::platform
