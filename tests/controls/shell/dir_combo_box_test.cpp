/*
 * Checks TDirComboBox against a FakeShell namespace that is installed for each fixture's lifetime.
 * The tests cover the fixed entries, the temporary entries ShowIDList adds for a path, and the
 * link to a TDirTreeView. entries() flattens the combo list into "level name" strings, with "*"
 * marking temporary items. positionOf finds an item's index by its absolute ID list, so tests can
 * call Change with it. The fixture adds a deep folder under the fake user folder before the combo
 * is built.
 */
#include "controls/shell/dir_combo_box.h"

#include <gtest/gtest.h>

#include "controls/shell/dir_tree_view.h"
#include "tests/controls/shell/fake_shell.h"
#include "tests/controls/shell/wait.h"

namespace sorvane::controls {
namespace {

using platform::ItemKind;
using platform::ItemPath;

class DirComboBoxTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the combo already exists when deep is added; ShowIDList
    // later adds it to the list.
    DirComboBoxTest() { deep = shell.space.addFolder(shell.user, "deep"); }

    // Each entry as "level name", temporary ones marked with "*".
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        TShellComboList& list = combo.ComboList();
        for (int k = 0; k < list.Count(); ++k) {
            TShellComboItem* item = list.Items(k);
            out.push_back(std::to_string(item->GetLevel()) + " " + item->GetDisplayName() +
                          (item->Temporary ? "*" : ""));
        }
        return out;
    }
    int positionOf(const ItemPath& folder) {
        for (int k = 0; k < combo.ComboList().Count(); ++k) {
            if (combo.ComboList().Items(k)->AbsIDList == folder) return k;
        }
        // Returns -1 when the folder is not listed.
        return -1;
    }

    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    testing::FakeShell shell;
    // Declared before combo, so the fake namespace is in place when the combo reads it.
    platform::ScopedShellNamespace scoped{shell.space};
    ItemPath deep;
    TDirComboBox combo;
};

TEST_F(DirComboBoxTest, TheDesktopItsChildrenAndTheComputersChildrenAreAlwaysListed) {
    EXPECT_EQ(entries(), (std::vector<std::string>{"0 Desktop", "1 Computer", "2 Root (/)", "1 Network",
                                                   "1 Trash", "1 notes"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.EditText(), "Desktop");
}

TEST_F(DirComboBoxTest, TheWayToAFolderIsAddedAsTemporaryEntriesAndGoesWhenAnotherIsChosen) {
    combo.ShowIDList(deep);
    EXPECT_EQ(entries(), (std::vector<std::string>{"0 Desktop", "1 Computer", "2 Root (/)", "3 home*",
                                                   "4 user*", "5 deep*", "1 Network", "1 Trash", "1 notes"}));
    EXPECT_EQ(combo.currentIndex(), positionOf(deep));
    EXPECT_EQ(combo.EditText(), "/home/user/deep");
    EXPECT_EQ(combo.SelectedIDList(), deep);
    // A temporary entry in the middle: only the entries below it go.
    combo.Change(positionOf(shell.user));
    EXPECT_EQ(entries(), (std::vector<std::string>{"0 Desktop", "1 Computer", "2 Root (/)", "3 home*",
                                                   "4 user*", "1 Network", "1 Trash", "1 notes"}));
    // A listed entry: every temporary entry goes.
    combo.Change(positionOf(shell.rootVolume));
    EXPECT_EQ(entries(), (std::vector<std::string>{"0 Desktop", "1 Computer", "2 Root (/)", "1 Network",
                                                   "1 Trash", "1 notes"}));
    // A virtual folder shows its name, not a path.
    combo.ShowIDList(shell.network);
    EXPECT_EQ(combo.EditText(), "Network");
}

TEST_F(DirComboBoxTest, ALinkedTreeShowsItsFolderHereAndSelectsTheChosenOne) {
    TDirTreeView tree;
    tree.SetItoComboBox(&combo);
    tree.SetSelectedIDList(deep);
    EXPECT_EQ(combo.SelectedIDList(), deep);
    combo.Change(positionOf(shell.notes));
    EXPECT_EQ(tree.SelectedIDList(), shell.notes);
    // A new folder on the desktop appears when the tree reads the disk again.
    shell.space.addFolder(ItemPath(), "arrived");
    // Passing the tree's own watcher simulates a change notification from the disk.
    tree.DirsChanged(tree.Watcher());
    // The new folder is inserted among the desktop's children instead of being appended after
    // notes.
    EXPECT_EQ(entries().back(), "1 notes");
    EXPECT_NE(positionOf(ItemPath::single(ItemKind::DesktopEntry, "arrived")), -1);
}

TEST(DirComboBoxHeight, OnePointTwoTimesTheFontAtLeastEighteen) {
    EXPECT_EQ(ComboItemHeight(20), 24);
    // 12 × 1.2 = 14.4, which is raised to the minimum of 18.
    EXPECT_EQ(ComboItemHeight(12), 18);
    // A negative size gives the same height as its magnitude.
    EXPECT_EQ(ComboItemHeight(-20), 24);
    EXPECT_EQ(ComboItemHeight(30), 36);
}

}  // namespace
}  // namespace sorvane::controls
