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
#include "platform/shell/shell_clipboard.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using namespace sfgao;

// A namespace whose volumes are "/" and the temporary folder, with the desktop and the trash inside it.
class SystemNamespaceTest : public ::testing::Test {
protected:
    SystemNamespaceTest() {
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.mkdir("vol/docs/deep");
        dir.mkdir("vol/.hidden");
        dir.mkdir("vol/music");
        dir.write("vol/readme.txt", "x");
        dir.mkdir("desk/project");
        dir.write("mountinfo",
                  "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:9 / " + root +
                      "/vol rw - ext4 /dev/sdz9 rw\n41 22 0:60 / /mnt/net rw - nfs4 srv:/x rw\n");
        SystemNamespace::Places places;
        places.desktopFolder = root + "/desk";
        places.homeFolder = root;
        places.trashFolder = root + "/trash";
        places.mountInfoPath = root + "/mountinfo";
        space = std::make_unique<SystemNamespace>(places);
    }

    std::vector<std::string> names(const ItemPath& folder, unsigned flags) {
        std::vector<std::string> out;
        auto children = space->children(folder, flags);
        EXPECT_TRUE(children.has_value());
        if (!children) return out;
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
    EXPECT_EQ(item->level(), 4);
    EXPECT_EQ(item->item(0).kind, ItemKind::Computer);
    EXPECT_EQ(item->item(1), (ItemPath::Item{ItemKind::Volume, root + "/vol"}));
    EXPECT_EQ(space->pathOf(*item), root + "/vol/docs/deep");
    // The root folder is level 2; a folder outside the temporary volume goes through "/".
    EXPECT_EQ(space->parse("/")->level(), 2);
    EXPECT_EQ(space->parse(root + "/desk")->item(1).name, "/");
    EXPECT_EQ(space->parse(root + "/vol/docs/../music"), space->parse(root + "/vol/music"));
    for (const std::string& bad : {std::string(), std::string("relative"), root + "/vol/missing"}) {
        EXPECT_FALSE(space->parse(bad).has_value()) << bad;
    }
}

TEST_F(SystemNamespaceTest, DesktopListsTheVirtualFoldersThenTheDesktopFolder) {
    EXPECT_EQ(names(ItemPath(), shcontf::Folders), (std::vector<std::string>{"", "", "", "project"}));
    const auto children = *space->children(ItemPath(), shcontf::Folders);
    std::vector<ItemKind> kinds;
    for (const auto& c : children)
        kinds.push_back(c.item(0).kind);
    EXPECT_EQ(kinds, (std::vector<ItemKind>{ItemKind::Computer, ItemKind::Network, ItemKind::Trash,
                                            ItemKind::DesktopEntry}));
    EXPECT_EQ(space->pathOf(ItemPath()), root + "/desk");
    EXPECT_EQ(space->pathOf(ItemPath::single(ItemKind::DesktopEntry, "project")), root + "/desk/project");
    EXPECT_FALSE(space->pathOf(ItemPath::single(ItemKind::Computer, "")).has_value());
    // The network holds the network mounts only.
    const auto network = *space->children(ItemPath::single(ItemKind::Network, ""), shcontf::Folders);
    ASSERT_EQ(network.size(), 1u);
    EXPECT_EQ(network[0].item(0).name, "/mnt/net");
}

TEST_F(SystemNamespaceTest, ListingFollowsTheFolderAndHiddenFlags) {
    const ItemPath vol = *space->parse(root + "/vol");
    EXPECT_EQ(names(vol, shcontf::Folders), (std::vector<std::string>{"docs", "music"}));
    EXPECT_EQ(names(vol, shcontf::Folders | shcontf::IncludeHidden),
              (std::vector<std::string>{".hidden", "docs", "music"}));
    EXPECT_EQ(names(vol, shcontf::Folders | shcontf::NonFolders),
              (std::vector<std::string>{"docs", "music", "readme.txt"}));
    EXPECT_FALSE(space->children(*space->parse(root + "/vol/readme.txt"), shcontf::Folders).has_value());
}

TEST_F(SystemNamespaceTest, AttributesCarryTheWindowsBits) {
    const ItemPath vol = *space->parse(root + "/vol");
    const std::uint32_t all = 0xFFFFFFFFu;
    const std::uint32_t docs = space->attributes(*space->parse(root + "/vol/docs"), all);
    EXPECT_EQ(docs & (Folder | FileSystem | HasSubFolder | CanRename | CanDelete | Hidden),
              Folder | FileSystem | HasSubFolder | CanRename | CanDelete);
    EXPECT_EQ(space->attributes(*space->parse(root + "/vol/music"), HasSubFolder), 0u);
    EXPECT_NE(space->attributes(*space->parse(root + "/vol/.hidden"), Hidden), 0u);
    const std::uint32_t file = space->attributes(*space->parse(root + "/vol/readme.txt"), all);
    EXPECT_EQ(file & (Folder | FileSystem), FileSystem);
    const std::uint32_t volume = space->attributes(vol, all);
    EXPECT_EQ(volume & (FileSysAncestor | FileSystem | CanRename), FileSysAncestor | FileSystem);
    EXPECT_EQ(space->attributes(ItemPath::single(ItemKind::Computer, ""), FileSystem), 0u);
    EXPECT_EQ(space->attributes(vol.concat(ItemPath::single(ItemKind::Entry, "gone")), all), 0u);
}

TEST_F(SystemNamespaceTest, RenameNeverReplacesAndRefusesASlash) {
    const ItemPath docs = *space->parse(root + "/vol/docs");
    int error = 0;
    EXPECT_FALSE(space->rename(docs, "music", &error).has_value());
    EXPECT_EQ(error, EEXIST);
    EXPECT_TRUE(directoryExists(root + "/vol/music"));
    EXPECT_FALSE(space->rename(docs, "a/b", &error).has_value());
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(space->rename(docs.parent(), "other", &error).has_value());  // a volume
    const auto renamed = space->rename(docs, "papers", &error);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(*renamed, ItemPath::single(ItemKind::Entry, "papers"));
    EXPECT_TRUE(directoryExists(root + "/vol/papers/deep"));
    EXPECT_FALSE(directoryExists(root + "/vol/docs"));
}

TEST_F(SystemNamespaceTest, DeleteAsksAndMovesToTheTrashWithItsInfo) {
    ScriptedDialogs dialogs;
    ScopedDialogService scoped(dialogs);
    const ItemPath vol = *space->parse(root + "/vol");
    const std::vector<ItemPath> music{ItemPath::single(ItemKind::Entry, "music")};

    dialogs.queueAnswer(ModalResult::No);
    EXPECT_FALSE(space->invokeVerb(vol, music, verb::Delete));
    EXPECT_TRUE(directoryExists(root + "/vol/music"));

    dialogs.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(space->invokeVerb(vol, music, verb::Delete));
    EXPECT_FALSE(directoryExists(root + "/vol/music"));
    EXPECT_TRUE(directoryExists(root + "/trash/files/music"));
    const std::string info = testing::readFile(root + "/trash/info/music.trashinfo");
    EXPECT_NE(info.find("Path=" + root + "/vol/music\n"), std::string::npos);
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    ASSERT_EQ(dialogs.messages().size(), 2u);

    // A second entry of the same name gets its own name in the trash.
    dir.mkdir("vol/music");
    dialogs.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(space->invokeVerb(vol, music, verb::Delete));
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
    EXPECT_EQ(codes(space->contextVerbs(vol, docs, cmf::Explore)),
              (std::vector<int>{verb::Open, verb::Cut, verb::Copy, verb::CreateLink, verb::Delete}));
    EXPECT_EQ(codes(space->contextVerbs(vol, docs, cmf::Explore | cmf::CanRename)).back(), verb::Rename);
    // A volume can be opened and linked to, never cut, deleted or renamed.
    EXPECT_EQ(codes(space->contextVerbs(vol.parent(), {vol.last()}, cmf::CanRename)),
              (std::vector<int>{verb::Open, verb::CreateLink}));
    EXPECT_TRUE(space->contextVerbs(vol, {}, cmf::Explore).empty());
}

TEST_F(SystemNamespaceTest, CutPutsUrlsAndMarkersOnTheClipboard) {
    const ItemPath vol = *space->parse(root + "/vol");
    ASSERT_TRUE(space->invokeVerb(vol, {ItemPath::single(ItemKind::Entry, "docs")}, verb::Cut));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), root + "/vol/docs");
    EXPECT_EQ(data->data(QStringLiteral("application/x-kde-cutselection")), QByteArrayLiteral("1"));
    const QByteArray array = data->data(shellIdListFormat());
    const auto decoded =
        decodeIdListArray(std::string_view(array.constData(), static_cast<std::size_t>(array.size())));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->folder, vol);
}

TEST_F(SystemNamespaceTest, CreateLinkNeverReplacesAnEntry) {
    const ItemPath vol = *space->parse(root + "/vol");
    const std::vector<ItemPath> file{ItemPath::single(ItemKind::Entry, "readme.txt")};
    ASSERT_TRUE(space->invokeVerb(vol, file, verb::CreateLink));
    ASSERT_TRUE(space->invokeVerb(vol, file, verb::CreateLink));
    const std::string base = root + "/vol/readme.txt" + ansi(" へのリンク");
    EXPECT_TRUE(fileInfo(base, FollowLinks::No).has_value());
    EXPECT_TRUE(fileInfo(base + " (2)", FollowLinks::No).has_value());
}

}  // namespace
}  // namespace sorvane::platform
