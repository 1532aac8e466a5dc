/*
 * Checks the item-id list helpers, the shell utility functions, the clipboard format names and
 * resource strings, and the item objects against the fake namespace of FakeShell, installed for
 * each fixture test by ScopedShellNamespace. The item paths of the desktop, Computer, volumes and
 * folders come from FakeShell, so byte sizes, walking, parents, joins, path conversions, special
 * folders and comparisons can be pinned exactly. TShellFolderItem is then checked for its type by
 * level and attributes and for the answers it keeps, and the id list classes for how they combine
 * the attributes of their entries and what Clear resets.
 */
#include "controls/shell/shell_id_func.h"

#include <gtest/gtest.h>

#include "controls/shell/shell_cst.h"
#include "controls/shell/shell_items.h"
#include "controls/shell/shell_utils.h"
#include "platform/core/cp932.h"
#include "tests/controls/shell/fake_shell.h"

namespace sorvane::controls {
namespace {

using platform::ItemKind;
using platform::ItemPath;

// shell is declared before scoped, so its namespace exists when the scope installs it and outlives
// it.
class ShellIdFuncTest : public ::testing::Test {
protected:
    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
};

TEST_F(ShellIdFuncTest, SizesAndWalkingFollowTheByteForm) {
    const PItemIDList none;
    const PItemIDList desktop = ItemPath();
    const PItemIDList home = shell.home;  // Computer, "/", home
    // A missing list has no size at all, unlike the empty desktop list.
    EXPECT_EQ(GetItemIDSize(none), 0);
    EXPECT_EQ(GetItemIDSize(desktop), 0);
    // Only the first item counts: Computer's 3 bytes plus the 2 bytes an empty list takes, the
    // size of the one-item list CopyItemID returns below.
    EXPECT_EQ(GetItemIDSize(home), 3 + 2);
    EXPECT_EQ(GetPIDLSize(none), 0);
    EXPECT_EQ(GetPIDLSize(desktop), 2);
    // The three items' 3, 4 and 7 bytes, then the 2 bytes that the empty desktop list also has.
    EXPECT_EQ(GetPIDLSize(home), 3 + 4 + 7 + 2);
    EXPECT_EQ(GetNextItemID(home), home->rest());
    // A one-item list has no next item.
    EXPECT_FALSE(GetNextItemID(shell.computer).has_value());
    EXPECT_FALSE(GetNextItemID(desktop).has_value());
    EXPECT_EQ(CopyItemID(home), shell.computer);
    // The empty desktop list has no first item to copy.
    EXPECT_FALSE(CopyItemID(desktop).has_value());
    EXPECT_EQ(GetLastItemID(home), ItemPath::single(ItemKind::Entry, "home"));
}

TEST_F(ShellIdFuncTest, ParentsLevelsAndJoins) {
    EXPECT_FALSE(GetParentPIDL(shell.computer).has_value());  // one item: the desktop has no list here
    EXPECT_EQ(GetParentPIDL(shell.home), shell.rootVolume);
    EXPECT_EQ(GetPIDLLevel(ItemPath()), 0);
    EXPECT_EQ(GetPIDLLevel(shell.rootVolume), 2);
    // A missing list gives -1, apart from the desktop's 0.
    EXPECT_EQ(GetPIDLLevel(std::nullopt), -1);
    // A missing part makes the whole join missing.
    EXPECT_FALSE(ConcatPIDLs(shell.home, std::nullopt).has_value());
    PItemIDList a = shell.rootVolume;
    PItemIDList b = ItemPath::single(ItemKind::Entry, "home");
    // The Free form joins and consumes both arguments, leaving them empty.
    EXPECT_EQ(ConcatPIDLsFree(a, b), shell.home);
    EXPECT_FALSE(a.has_value());
    EXPECT_FALSE(b.has_value());
    PItemIDList only = shell.home;
    PItemIDList missing;
    // With one part missing, the other is returned and both arguments are emptied, so the second
    // identical call gets nothing and returns nothing.
    EXPECT_EQ(ConcatPIDLsFree(only, missing), shell.home);
    EXPECT_FALSE(ConcatPIDLsFree(only, missing).has_value());
}

TEST_F(ShellIdFuncTest, PathsSpecialFoldersAndComparison) {
    PItemIDList list;
    EXPECT_TRUE(GetPIDLFromPath("/home/user", list));
    EXPECT_EQ(list, shell.user);
    // A failed lookup also clears the list given.
    EXPECT_FALSE(GetPIDLFromPath("", list));
    EXPECT_FALSE(list.has_value());
    EXPECT_FALSE(GetPIDLFromPath("/nowhere", list));
    // path starts with other text to show that each call overwrites it.
    std::string path = "stale";
    EXPECT_TRUE(GetPathFromPIDL(shell.user, path));
    EXPECT_EQ(path, "/home/user");
    // Computer has no file-system path; the call fails and sets path to an empty string.
    EXPECT_FALSE(GetPathFromPIDL(shell.computer, path));
    EXPECT_EQ(path, "");

    EXPECT_TRUE(GetSpecialFolderPIDL(sfDrives, list));
    EXPECT_EQ(list, shell.computer);
    EXPECT_TRUE(GetSpecialFolderPIDL(sfDesktop, list));
    EXPECT_TRUE(list->isDesktop());
    // An unknown special folder number fails.
    EXPECT_FALSE(GetSpecialFolderPIDL(30, list));
    EXPECT_EQ(SpecialFolderCsidl(12), 0x10);
    EXPECT_EQ(SpecialFolderCsidl(24), 0x1D);

    const std::optional<platform::ShellFolder> desktop = DesktopFolder();
    // 0 for equal lists, 1 for usr before home, 2 the other way round, and 3 when a list or the
    // folder is missing.
    EXPECT_EQ(ComparePIDLs(desktop, shell.home, shell.home), 0);
    EXPECT_EQ(ComparePIDLs(desktop, shell.usr, shell.home), 1);
    EXPECT_EQ(ComparePIDLs(desktop, shell.home, shell.usr), 2);
    EXPECT_EQ(ComparePIDLs(desktop, shell.home, std::nullopt), 3);
    EXPECT_EQ(ComparePIDLs(std::nullopt, shell.home, shell.home), 3);
    EXPECT_TRUE(IsDesktopPIDL(desktop, ItemPath()));
    EXPECT_FALSE(IsDesktopPIDL(desktop, shell.computer));
    std::string name;
    EXPECT_TRUE(GetPIDLDisplayName(desktop, shell.computer, name));
    EXPECT_EQ(name, "Computer");
    // Without a folder the call still succeeds, but the name comes back empty.
    EXPECT_TRUE(GetPIDLDisplayName(std::nullopt, shell.computer, name));
    EXPECT_EQ(name, "");
}

TEST(ShellUtils, VolumeNamesTrailingDelimiterAndTimes) {
    struct Case {
        std::string label;
        std::string name;
    };
    // The first letter of a label is upper-cased and the rest lower-cased; a leading digit and
    // full-width characters stay as they are.
    const Case cases[] = {{"DATA DISK", "Data disk"},
                          {"usb", "Usb"},
                          {"9ABC", "9abc"},
                          {"", ""},
                          {platform::ansi("ＡＢＣdisk"), platform::ansi("ＡＢＣdisk")}};
    for (const Case& c : cases)
        EXPECT_EQ(VolumeNameFromLabel(c.label), c.name) << c.label;

    EXPECT_EQ(AddBackSlash("/home"), "/home/");
    EXPECT_EQ(AddBackSlash("/home/"), "/home/");
    // An empty path becomes the single delimiter.
    EXPECT_EQ(AddBackSlash(""), "/");
    // "ソ" ends in 0x5C, never taken for a delimiter; a trail byte can never be "/".
    EXPECT_EQ(AddBackSlash(platform::ansi("/ソ")), platform::ansi("/ソ") + "/");

    // Zero seconds and zero nanoseconds give the default DateTime.
    EXPECT_EQ(FileTimeToLocalDateTime(0, 0), platform::DateTime());
    EXPECT_NE(FileTimeToLocalDateTime(0, 500), platform::DateTime());  // only the nanoseconds set
    // Equals platform::FileTimeToDateTime for the same seconds and nanoseconds.
    EXPECT_EQ(FileTimeToLocalDateTime(86400 * 365, 0), platform::FileTimeToDateTime(86400 * 365, 0));
}

TEST(ShellCst, FormatsAndResourceStrings) {
    const auto& formats = ShellClipboardFormats();
    // The format names include the clipboard names that match the shell's own.
    EXPECT_TRUE(formats.CF_SHELLIDLIST.contains(QStringLiteral("Shell IDList Array")));
    EXPECT_TRUE(formats.CF_PERFORMEDDROPEFFECT.contains(QStringLiteral("Performed DropEffect")));
    // The ANSI and the wide file name map formats must stay distinct.
    EXPECT_NE(formats.CF_FILENAMEMAP, formats.CF_FILENAMEMAPW);
    // Resource strings come back in the ANSI form made by platform::ansi.
    EXPECT_EQ(LoadShellStr(SShellColName), platform::ansi("名前"));
    EXPECT_EQ(LoadShellStr(SShellInvalidParam), platform::ansi("パラメータが不正です。"));
    // An unknown resource id gives an empty string.
    EXPECT_EQ(LoadShellStr(65196), "");
}

// --- item objects --------------------------------------------------------------------------------

TEST_F(ShellIdFuncTest, ItemTypesByLevelAndAttributes) {
    struct Case {
        PItemIDList abs;
        TShItemIDType type;
    };
    // Added under Computer as a volume with the Folder attribute; it is typed itVirtual, unlike
    // the root volume.
    const ItemPath virtualItem =
        shell.space.add(shell.computer.concat(ItemPath::single(ItemKind::Volume, "panel")),
                        {"Panel", platform::sfgao::Folder, std::nullopt});
    const Case cases[] = {
        {ItemPath(), TShItemIDType::itDeskTop},         {shell.computer, TShItemIDType::itMyComputer},
        {shell.network, TShItemIDType::itNetWork},      {shell.trash, TShItemIDType::itBitBucket},
        {shell.rootVolume, TShItemIDType::itRootDrive}, {shell.home, TShItemIDType::itFolder},
        {virtualItem, TShItemIDType::itVirtual},        {shell.notes, TShItemIDType::itFolder},
    };
    for (const Case& c : cases) {
        // The item takes its last item and the absolute list; the desktop has no last item, so the
        // empty list is passed instead.
        TShellFolderItem item(c.abs->isDesktop() ? PItemIDList(ItemPath()) : c.abs->last(), c.abs);
        // The list's byte size is printed to tell which case failed.
        EXPECT_EQ(item.GetItemType(), c.type) << c.abs->bytes().size();
    }
}

TEST_F(ShellIdFuncTest, ItemCachesItsAnswersAndKnowsItsParent) {
    TShellFolderItem item(shell.user.last(), shell.user);
    EXPECT_TRUE(item.IsValid());
    // Four levels: Computer, "/", home and user.
    EXPECT_EQ(item.GetLevel(), 4);
    EXPECT_EQ(item.GetParentIDList(), shell.home);
    EXPECT_EQ(item.GetDisplayName(), "user");
    EXPECT_EQ(item.GetPath(), "/home/user");
    EXPECT_TRUE(item.HasAttribute(saCanRename));
    EXPECT_FALSE(item.HasAttribute(saHidden));
    EXPECT_FALSE(item.HasAttribute(saCapabilityMask));  // CanLink is missing
    // The icon index is stable across calls, and the open icon differs from the closed one.
    EXPECT_EQ(item.GetIconIndex(), item.GetIconIndex());
    EXPECT_NE(item.GetIconIndex(), item.GetOpenIconIndex());
    // No overlay is shown for this folder.
    EXPECT_EQ(item.GetOverlayIndex(), -1);
    EXPECT_EQ(item.GetIndex(), -1);  // no node
    // The display name is kept once fetched.
    shell.space.remove(shell.user);
    EXPECT_EQ(item.GetDisplayName(), "user");
    // The path is not kept: with the entry removed it comes back empty.
    EXPECT_EQ(item.GetPath(), "");

    TShellFolderItem root(ItemPath(shell.home), ItemPath());  // the root: the desktop, with a folder's path
    EXPECT_EQ(root.GetLevel(), 0);
    EXPECT_EQ(root.GetPath(), "/home");
    EXPECT_EQ(root.GetDisplayName(), "Desktop");
    // A default item is invalid and of unknown type.
    EXPECT_FALSE(TShellFolderItem().IsValid());
    EXPECT_EQ(TShellFolderItem().GetItemType(), TShItemIDType::itUnknown);
}

TEST_F(ShellIdFuncTest, IdListsAnswerForAllTheirEntries) {
    TShellIDList2 list;
    // An empty list has no attributes.
    EXPECT_EQ(list.GetAttributes(), 0u);
    list.FolderIDList = shell.home;
    list.Add(shell.user.last());
    list.Add(shell.secret.last());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), shell.secret.last());
    // An index past the end gives no item; GetPath gives an empty string.
    EXPECT_FALSE(list.Items(2).has_value());
    EXPECT_EQ(list.GetPath(0), "/home/user");
    EXPECT_EQ(list.GetPath(5), "");
    // CanDelete holds for both entries.
    EXPECT_TRUE(list.HasAttribute(saCanDelete));
    EXPECT_FALSE(list.HasAttribute(saHidden));  // only one of the two is hidden
    // CanRename is common to both entries, so it stays in the combined attributes.
    EXPECT_EQ(list.GetAttributes() & platform::sfgao::CanRename, platform::sfgao::CanRename);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // TShellIDList2's Clear also resets the folder, unlike the plain TShellIDList below.
    EXPECT_FALSE(list.FolderIDList.has_value());

    TShellIDList plain;
    plain.FolderIDList = shell.home;
    plain.Add(shell.user.last());
    plain.Clear();
    EXPECT_TRUE(plain.FolderIDList.has_value());
}

TEST(ShellItems, VirtualItemSetAndAttributeTable) {
    EXPECT_EQ(kDefaultVirtuaItems.Bits(), 192);
    EXPECT_TRUE(kDefaultVirtuaItems.Contains(TShItemIDType::itNetWork));
    EXPECT_FALSE(kDefaultVirtuaItems.Contains(TShItemIDType::itVirtual));
    // A type outside the set's range adds no bit.
    EXPECT_EQ(TShVirtuaItems{TShItemIDType::itFolder}.Bits(), 0);  // outside the set's range
    // FromBits keeps only the bits within the set's range, so all ones give 448.
    EXPECT_EQ(TShVirtuaItems::FromBits(0xFFFF).Bits(), 448);
    EXPECT_EQ(AttributeMask(saCapabilityMask), 375u);
    // Ghosted shares the mask of Hidden, and HasSubFolder the mask of the contents group.
    EXPECT_EQ(AttributeMask(saGhosted), AttributeMask(saHidden));
    EXPECT_EQ(AttributeMask(saHasSubFolder), AttributeMask(saContentsMask));
    EXPECT_EQ(AttributeMask(saFolder), 0x20000000u);
    // An attribute number without a mask gives 0.
    EXPECT_EQ(AttributeMask(25), 0u);
}

}  // namespace
}  // namespace sorvane::controls
