/*
 * Drives TDirTreeView over a FakeShell namespace and checks how it lists, expands, merges,
 * selects, renames and opens menus on shell folders. The fixture installs the fake namespace and
 * the scripted dialogs through scoped members declared before the tree, so the tree is built
 * against them and destroyed before them. OnChange and OnDeletion append node names to changes and
 * deleted, and tests clear these lists just before the step they inspect. Where subfolders are
 * read in the background, waitFor polls PendingListings until it reaches zero.
 */
#include "controls/shell/dir_tree_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <set>

#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "tests/controls/shell/fake_shell.h"
#include "tests/controls/shell/keys.h"
#include "tests/controls/shell/pointer.h"
#include "tests/controls/shell/wait.h"

namespace sorvane::controls {
namespace {

using platform::ItemKind;
using platform::ItemPath;
using Node = TDirTreeView::Node;

// Gives the labels of a node's direct children in display order, so comparing with a vector pins
// both which children exist and their sort order.
std::vector<std::string> texts(const Node* node) {
    std::vector<std::string> out;
    for (int k = 0; k < node->childCount(); ++k)
        out.push_back(node->child(k)->text(0).toStdString());
    return out;
}

// Returns the first direct child whose label equals text, or nullptr; only nodes already in the
// tree are searched.
Node* child(const Node* node, const char* text) {
    for (int k = 0; k < node->childCount(); ++k) {
        if (node->child(k)->text(0) == QString::fromUtf8(text)) return node->child(k);
    }
    return nullptr;
}

class DirTreeViewTest : public ::testing::Test {
protected:
    // The tree is shown and exposed first so that visualItemRect and the pointer positions built
    // from it match what is on screen.
    DirTreeViewTest() {
        tree.resize(400, 600);
        tree.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.OnChange = [this](TDirTreeView*, Node* node) {
            // A null node is recorded as "-", so a change that clears the selection still shows up
            // in the sequence.
            changes.push_back(node == nullptr ? std::string("-") : node->text(0).toStdString());
        };
        tree.OnDeletion = [this](TDirTreeView*, Node* node) {
            deleted.push_back(node->text(0).toStdString());
        };
    }

    Node* computer() { return child(tree.Root(), "Computer"); }
    Node* volume() { return child(computer(), "Root (/)"); }
    // Expands the volume first so its children are present; volume() relies on Computer, which the
    // tree opens by itself.
    Node* home() {
        Node* v = volume();
        v->setExpanded(true);
        return child(v, "home");
    }
    // A point 20 pixels in from the row's left edge at mid-height, aimed at the label rather than
    // the row's edge.
    QPoint labelPoint(Node* node) {
        const QRect rect = tree.visualItemRect(node);
        return QPoint(rect.left() + 20, rect.center().y());
    }

    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scopedDialogs{dialogs};
    sorvane::testing::ScopedGracePeriod grace{
        sorvane::testing::kLongGracePeriodMs};  // the listings answer at once, however loaded the machine
    TDirTreeView tree;
    std::vector<std::string> changes;
    std::vector<std::string> deleted;
};

TEST_F(DirTreeViewTest, RootIsTheDesktopWithItsChildrenInTheShellsOrder) {
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->text(0).toStdString(), "Desktop");
    EXPECT_EQ(texts(tree.Root()), (std::vector<std::string>{"Computer", "Network", "Trash", "notes"}));
    EXPECT_TRUE(tree.Root()->isExpanded());
    EXPECT_TRUE(computer()->isExpanded());  // the root's first child is opened too
    EXPECT_EQ(tree.Selected(), tree.Root());
    // The root's path is that of the desktop folder.
    EXPECT_EQ(tree.GetSelectedPath(), "/desk");
    // Folders are sorted by name, numbers by value, hidden ones included by default.
    shell.space.addFolder(shell.home, "v10");
    // v9 must come before v10, which shows numbers compared by value; a plain string sort would
    // put v10 first.
    shell.space.addFolder(shell.home, "v9");
    home()->setExpanded(true);
    // .secret is listed because hidden folders are included until SetIncludeHidden(false).
    EXPECT_EQ(texts(home()), (std::vector<std::string>{".secret", "user", "v9", "v10", "zeta"}));
}

TEST_F(DirTreeViewTest, ExpandingReadsChildrenAndBothDirectionsCanBeRefused) {
    std::vector<std::string> events;
    // Logs the child count seen at each OnExpanding, which proves the children were read before
    // the callback ran.
    tree.OnExpanding = [&](TDirTreeView*, Node* node, bool& allow) {
        events.push_back("expanding " + node->text(0).toStdString() + " " +
                         std::to_string(node->childCount()));
        // Refuses only usr, so home opens while usr stays closed.
        allow = node->text(0) != QStringLiteral("usr");
    };
    tree.OnExpanded = [&](TDirTreeView*, Node* node) {
        events.push_back("expanded " + node->text(0).toStdString());
    };
    // Every collapse is refused, so home is still open after setExpanded(false).
    tree.OnCollapsing = [](TDirTreeView*, Node*, bool& allow) { allow = false; };
    Node* h = home();
    // home() already opened Root (/), so its events come first; the 3 there counts home, usr and
    // desk, and home's 3 counts user, .secret and zeta.
    h->setExpanded(true);
    // OnExpanding sees the children already read.
    EXPECT_EQ(events, (std::vector<std::string>{"expanding Root (/) 3", "expanded Root (/)",
                                                "expanding home 3", "expanded home"}));
    // lib gives usr a child, so the refusal, not an empty folder, is what keeps usr closed.
    shell.space.addFolder(shell.usr, "lib");
    Node* usr = child(volume(), "usr");
    usr->setExpanded(true);
    EXPECT_FALSE(usr->isExpanded());
    h->setExpanded(false);
    EXPECT_TRUE(h->isExpanded());
}

TEST_F(DirTreeViewTest, VirtualItemsAndHiddenFoldersFollowTheSettings) {
    // Kept so the test can check that changing the virtual items merges the root's children
    // instead of rebuilding them.
    Node* keptComputer = computer();
    // An empty set drops both Network and Trash; only the bit bucket type brings Trash back, in
    // its shell position before notes.
    tree.SetShVirtuaItems(TShVirtuaItems{});
    EXPECT_EQ(texts(tree.Root()), (std::vector<std::string>{"Computer", "notes"}));
    EXPECT_EQ(computer(), keptComputer);  // merged, not rebuilt
    tree.SetShVirtuaItems(TShVirtuaItems{TShItemIDType::itBitBucket});
    EXPECT_EQ(texts(tree.Root()), (std::vector<std::string>{"Computer", "Trash", "notes"}));

    home()->setExpanded(true);
    // Turning hidden folders off drops .secret from an already open folder; turning them back on
    // restores it in its sorted place.
    tree.SetIncludeHidden(false);
    EXPECT_EQ(texts(home()), (std::vector<std::string>{"user", "zeta"}));
    tree.SetIncludeHidden(true);
    EXPECT_EQ(texts(home()), (std::vector<std::string>{".secret", "user", "zeta"}));
}

TEST_F(DirTreeViewTest, RefreshMergesInPlaceKeepingNodesAndExpansion) {
    Node* h = home();
    h->setExpanded(true);
    Node* user = child(h, "user");
    shell.space.addFolder(shell.user, "docs");
    user->setExpanded(true);
    // One folder is added and one removed under home, so the refresh must both insert alpha in
    // order and drop zeta.
    shell.space.addFolder(shell.home, "alpha");
    shell.space.remove(shell.home.concat(ItemPath::single(ItemKind::Entry, "zeta")));
    // Cleared so that only the deletions caused by the refresh are compared.
    deleted.clear();
    tree.RefreshTree();
    EXPECT_EQ(texts(h), (std::vector<std::string>{".secret", "alpha", "user"}));
    // Pointer equality shows the node was merged in place rather than recreated.
    EXPECT_EQ(child(h, "user"), user);
    EXPECT_TRUE(user->isExpanded());
    EXPECT_EQ(texts(user), std::vector<std::string>{"docs"});
    EXPECT_EQ(deleted, std::vector<std::string>{"zeta"});
    // A folder listed as empty loses its expand button.
    shell.space.remove(shell.user.concat(ItemPath::single(ItemKind::Entry, "docs")));
    tree.RefreshTree();
    EXPECT_EQ(user->childCount(), 0);
}

TEST_F(DirTreeViewTest, AnOpenedFolderShowsItsChildrenFirstAndTheirExpandButtonsBehind) {
    // inner gives user a subfolder while zeta has none, so the two end up with different
    // indicators once their subfolders are read.
    shell.space.addFolder(shell.user, "inner");
    Node* h = home();
    h->setExpanded(true);
    Node* user = child(h, "user");
    Node* zeta = child(h, "zeta");
    ASSERT_NE(zeta, nullptr);
    // Shown at once, each with a button, before any subfolder was read.
    EXPECT_EQ(zeta->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // home itself is not busy, because its rows are in place while the reads of its subfolders are
    // still pending.
    EXPECT_FALSE(tree.IsBusy(h));
    // Waits for the background reads that decide each child's expand button.
    testing::waitFor([&] { return tree.PendingListings() == 0; });
    EXPECT_EQ(zeta->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_EQ(user->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // Opened again, a child keeps what was learnt of it until the buttons are read again.
    h->setExpanded(false);
    h->setExpanded(true);
    EXPECT_EQ(zeta->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_TRUE(tree.CanEdit(zeta));
}

// A folder closed, its subfolders added, removed and renamed meanwhile, and opened again: a few
// changes, and so many that the rows are put back all at once; the selection on a kept node deep
// below it, or on a node that went.
struct Reopening {
    // Case name, printed by PrintTo and used as the test name suffix.
    const char* what;
    // Number of folders a0 to a(n-1) added to home while it is closed; the 300 cases go over the
    // 100 at which the test expects the rows to be put back at once.
    int added;
    // True selects zeta, which is removed, so the selection must fall back to home; false selects
    // user/inner, which stays.
    bool selectionGoes;
};

// Lets gtest print a case by its name.
void PrintTo(const Reopening& c, std::ostream* out) {
    *out << c.what;
}

class DirTreeReopenTest : public DirTreeViewTest, public ::testing::WithParamInterface<Reopening> {};

TEST_P(DirTreeReopenTest, AReopenedFolderShowsItsChildrenInOrderAndKeepsTheNodesThatStayed) {
    const Reopening& c = GetParam();
    Node* h = home();
    h->setExpanded(true);
    Node* user = child(h, "user");
    shell.space.addFolder(shell.user, "inner");
    user->setExpanded(true);
    Node* inner = child(user, "inner");
    ASSERT_NE(inner, nullptr);
    // Selected before home is closed, so the reopen must either keep this node or move the
    // selection off a removed one.
    tree.SetSelectedPath(c.selectionGoes ? "/home/zeta" : "/home/user/inner");
    h->setExpanded(false);

    std::vector<std::string> expected;
    // With 2 added, home ends up holding a0, a1, user and x.
    for (int k = 0; k < c.added; ++k) {
        const std::string name = "a" + std::to_string(k);  // in number order, before "user"
        shell.space.addFolder(shell.home, name);
        expected.push_back(name);
    }
    // x is .secret renamed, sorted after user; zeta is gone.
    expected.insert(expected.end(), {"user", "x"});
    shell.space.remove(shell.home.concat(ItemPath::single(ItemKind::Entry, "zeta")));
    // The rename goes straight through the namespace, so the tree sees .secret vanish and x
    // appear, which is why .secret is among the deletions.
    ASSERT_TRUE(shell.space.rename(shell.secret, "x", nullptr).has_value());
    changes.clear();
    deleted.clear();
    int wholeRemovals = 0;  // every row of the folder taken out at once
    // Counts removals of rows 0 to 2 under home, which before the reopen held .secret, user and
    // zeta, that is the whole folder.
    QObject::connect(tree.model(), &QAbstractItemModel::rowsRemoved, &tree,
                     [&](const QModelIndex& parent, int first, int last) {
                         if (tree.itemFromIndex(parent) == h && first == 0 && last == 2) ++wholeRemovals;
                     });

    h->setExpanded(true);
    EXPECT_EQ(texts(h), expected);
    EXPECT_EQ(child(h, "user"), user);
    EXPECT_TRUE(user->isExpanded());
    EXPECT_EQ(child(user, "inner"), inner);
    // Compared as a set because the order in which the two nodes go is not checked.
    EXPECT_EQ(std::set<std::string>(deleted.begin(), deleted.end()),
              (std::set<std::string>{".secret", "zeta"}));
    if (c.selectionGoes) {
        EXPECT_EQ(tree.Selected(), h);
        // Exactly one change, to home, because the selected zeta went away.
        EXPECT_EQ(changes, std::vector<std::string>{"home"});
    } else {
        EXPECT_EQ(tree.Selected(), inner);
        EXPECT_TRUE(changes.empty());
    }
    // Only the 300-folder cases expect home's three old rows to be taken out in a single removal.
    EXPECT_EQ(wholeRemovals, c.added > 100 ? 1 : 0) << "the case covers the way it names";
}

INSTANTIATE_TEST_SUITE_P(Changes, DirTreeReopenTest,
                         ::testing::Values(Reopening{"AFew", 2, false},
                                           Reopening{"AFewSelectionGoes", 2, true},
                                           Reopening{"Many", 300, false},
                                           Reopening{"ManySelectionGoes", 300, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DirTreeViewTest, SelectingAPathFindsItsNodeOnceAndOnlyWhenItChanges) {
    changes.clear();
    // The node is found under a branch not yet opened, and OnChange fires once.
    tree.SetSelectedPath("/home/user");
    ASSERT_NE(tree.Selected(), nullptr);
    EXPECT_EQ(tree.GetSelectedPath(), "/home/user");
    EXPECT_EQ(changes, std::vector<std::string>{"user"});
    // The selected node's ID list equals the fake shell's own path for user.
    EXPECT_EQ(tree.SelectedIDList(), shell.user);
    // The same path a second time must not fire OnChange again.
    tree.SetSelectedPath("/home/user");
    EXPECT_EQ(changes.size(), 1u);
    tree.SetSelectedPath("/not/there");  // does not parse: nothing changes
    EXPECT_EQ(tree.GetSelectedPath(), "/home/user");
    // A folder created since the branch was read is found by refreshing that level.
    shell.space.addFolder(shell.home, "late");
    tree.SetSelectedPath("/home/late");
    EXPECT_EQ(tree.GetSelectedPath(), "/home/late");
}

TEST_F(DirTreeViewTest, AHiddenFolderThatIsNotListedSelectsTheRootWithoutHanging) {
    // With hidden folders off, .secret is never listed, so the search for it must stop at some
    // point.
    tree.SetIncludeHidden(false);
    tree.SetSelectedPath("/home/user");
    testing::waitFor([&] { return tree.PendingListings() == 0; });  // the buttons read behind
    // Reset after the background reads so that only listings caused by the next selection are
    // counted.
    shell.space.resetCounts();
    tree.SetSelectedPath("/home/.secret");
    EXPECT_EQ(tree.Selected(), tree.Root());
    EXPECT_LE(shell.space.listings(shell.home), 1);  // each level is refreshed at most once
}

TEST_F(DirTreeViewTest, APressDoesNotSelectTheReleaseDoes) {
    Node* target = child(tree.Root(), "notes");
    changes.clear();
    // The press only sets the pointer state and the drop highlight; the selection stays on the
    // root.
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, labelPoint(target));
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psLeftPressed);
    EXPECT_EQ(tree.DropHighlighted(), target);
    EXPECT_EQ(tree.Selected(), tree.Root());
    // Keyboard moves are refused while the button is held.
    tree.setCurrentItem(computer());
    EXPECT_EQ(tree.Selected(), tree.Root());
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, labelPoint(target));
    EXPECT_EQ(tree.Selected(), target);
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psIdle);
    EXPECT_EQ(tree.DropHighlighted(), nullptr);
    EXPECT_EQ(changes, std::vector<std::string>{"notes"});

    tree.AutoExpand = true;
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, labelPoint(computer()));
    EXPECT_EQ(changes, (std::vector<std::string>{"notes", "Computer", "Computer"}));
}

TEST_F(DirTreeViewTest, OnChangingCanRefuseASelection) {
    // Refuses only Trash; a refused setCurrentItem leaves the selection where it was.
    tree.OnChanging = [](TDirTreeView*, Node* node, bool& allow) {
        allow = node->text(0) != QStringLiteral("Trash");
    };
    tree.setCurrentItem(child(tree.Root(), "Trash"));
    EXPECT_EQ(tree.Selected(), tree.Root());
    tree.setCurrentItem(child(tree.Root(), "notes"));
    EXPECT_EQ(tree.Selected()->text(0), QStringLiteral("notes"));
}

TEST_F(DirTreeViewTest, ChangesOnDiskWaitWhileAButtonIsHeld) {
    Node* h = home();
    h->setExpanded(true);
    // Added before the press so that the DirsChanged below has a change to bring in.
    shell.space.addFolder(shell.home, "arrived");
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, labelPoint(child(tree.Root(), "notes")));
    // Called directly, not through the watcher, while the left button is still held.
    tree.DirsChanged(tree.Watcher());
    EXPECT_EQ(child(h, "arrived"), nullptr);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, labelPoint(child(tree.Root(), "notes")));
    // The release applies the change that was held back.
    EXPECT_NE(child(h, "arrived"), nullptr);
}

TEST_F(DirTreeViewTest, RenameInPlaceGoesThroughTheShellAndKeepsTheOrder) {
    Node* h = home();
    h->setExpanded(true);
    EXPECT_FALSE(tree.CanEdit(tree.Root()));
    EXPECT_FALSE(tree.CanEdit(computer()));  // no rename capability
    Node* user = child(h, "user");
    ASSERT_TRUE(tree.CanEdit(user));

    // Edits through the tree's own delegate: it opens the editor, types, commits with Return, then
    // runs posted events and deferred deletes so the old editor is gone before the next call looks
    // up a QLineEdit.
    const auto renameTo = [&](Node* node, const QString& name) {
        tree.setCurrentItem(node);
        tree.editItem(node);
        auto* line = tree.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->setText(name);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits from the event loop
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    renameTo(user, QStringLiteral("zzz"));
    EXPECT_EQ(texts(h), (std::vector<std::string>{".secret", "zeta", "zzz"}));
    EXPECT_EQ(child(h, "zzz"), user);  // the same node, moved to its sorted place
    EXPECT_EQ(tree.GetSelectedPath(), "/home/zzz");
    // The rename reached the namespace, not just the node's label.
    EXPECT_TRUE(shell.space.contains(shell.home.concat(ItemPath::single(ItemKind::Entry, "zzz"))));

    // An existing name is refused with a message, and the node keeps its name.
    renameTo(user, QStringLiteral("zeta"));
    // The refusal shows up as one message recorded by the scripted dialogs.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(user->text(0), QStringLiteral("zzz"));
    EXPECT_EQ(texts(h), (std::vector<std::string>{".secret", "zeta", "zzz"}));
    // So is a name with the delimiter.
    renameTo(user, QStringLiteral("a/b"));
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(user->text(0), QStringLiteral("zzz"));
}

// A listing of a folder read before the tree renamed one of its subfolders, answered after: the
// old name does not come back and the renamed node stays (the folder is read again).
TEST_F(DirTreeViewTest, AListingReadBeforeARenameDoesNotBringTheOldNameBack) {
    Node* h = home();
    h->setExpanded(true);
    // Lets the subfolder reads settle first, so the held listing below is the only one pending.
    testing::waitFor([&] { return tree.PendingListings() == 0; });
    Node* user = child(h, "user");
    ASSERT_NE(user, nullptr);

    // With no grace period, the tree does not wait for home's listing, which the fake holds once
    // it has read the folder.
    sorvane::testing::ScopedGracePeriod answersLater{0};
    shell.space.holdListings(shell.home, platform::FakeNamespace::Hold::AfterReading);
    tree.UpdateChildren(h);
    // Waits until the held listing has read home while the folder is still named user.
    testing::waitFor([&] { return shell.space.heldListings() > 0; });
    tree.setCurrentItem(user);
    tree.editItem(user);
    auto* line = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("zzz"));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(user->text(0), QStringLiteral("zzz"));

    // Releases the stale answer, which still lists user; the tree must not put that name back.
    shell.space.releaseListings(shell.home);
    testing::waitFor([&] { return tree.PendingListings() == 0 && !tree.IsBusy(h); });
    EXPECT_EQ(texts(h), (std::vector<std::string>{".secret", "zeta", "zzz"}));
    EXPECT_EQ(child(h, "zzz"), user);
    EXPECT_EQ(tree.GetSelectedPath(), "/home/zzz");
}

class DirTreeContextMenuTest : public DirTreeViewTest {
protected:
    DirTreeContextMenuTest() {
        // The tracker gets each built menu; it counts the call and returns the action labelled
        // chosen, or nullptr when none matches.
        popup.SetTracker([this](QMenu& menu, QPoint) -> QAction* {
            ++tracked;
            for (QAction* a : menu.actions()) {
                if (a->text() == chosen) return a;
            }
            return nullptr;
        });
        // The tests choose Delete, Rename and Cut, so ReadOnly is off.
        popup.ReadOnly = false;
        tree.SetShellPopupMenu(&popup);
    }

    // Goes through the window handle as real input does; the menu opens on the release.
    void rightClick(Node* node) {
        testing::pressButton(tree.viewport(), Qt::RightButton, labelPoint(node));
        testing::releaseButton(tree.viewport(), Qt::RightButton, labelPoint(node));
    }

    TShellPopupMenu popup{&tree};
    QString chosen;
    int tracked = 0;
};

TEST_F(DirTreeContextMenuTest, DeleteOfTheSelectedNodeSelectsItsParent) {
    home()->setExpanded(true);
    tree.SetSelectedPath("/home/user");
    changes.clear();
    chosen = QStringLiteral("Delete");
    // The menu acts on the selected user node; deleting it leaves home selected and reported once.
    rightClick(tree.Selected());
    EXPECT_EQ(tracked, 1);
    EXPECT_EQ(tree.GetSelectedPath(), "/home");
    EXPECT_EQ(child(home(), "user"), nullptr);
    EXPECT_EQ(changes, std::vector<std::string>{"home"});
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psIdle);
    EXPECT_EQ(tree.DropHighlighted(), nullptr);
}

TEST_F(DirTreeContextMenuTest, RenameStartsEditingAndCutMarksTheNode) {
    Node* h = home();
    chosen = QStringLiteral("Rename");
    rightClick(h);
    EXPECT_NE(tree.viewport()->findChild<QLineEdit*>(), nullptr);
    // Rename starts in-place editing in the tree, so no shell verb is invoked.
    EXPECT_TRUE(shell.space.invocations().empty());
    tree.closePersistentEditor(h);

    chosen = QStringLiteral("Cut");
    rightClick(child(tree.Root(), "notes"));
    ASSERT_EQ(shell.space.invocations().size(), 1u);
    EXPECT_EQ(shell.space.invocations()[0].code, platform::verb::Cut);
}

TEST_F(DirTreeContextMenuTest, TheRightButtonOpensTheMenuOnItsReleaseAndDragsWhenItMoves) {
    Node* notes = child(tree.Root(), "notes");
    testing::pressButton(tree.viewport(), Qt::RightButton, labelPoint(notes));
    EXPECT_EQ(tracked, 0) << "nothing opens as the button goes down";
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psRightPressed);
    testing::releaseButton(tree.viewport(), Qt::RightButton, labelPoint(notes));
    EXPECT_EQ(tracked, 1);

    int drags = 0;
    // canDrag arrives true; the handler only counts the call and checks the node.
    tree.OnShBeginDrag = [&](TDirTreeView*, Node* node, QPoint, int, int, bool& canDrag) {
        ++drags;
        EXPECT_EQ(node, notes);
        EXPECT_TRUE(canDrag);
    };
    testing::pressButton(tree.viewport(), Qt::RightButton, labelPoint(notes));
    // A move of 8 pixels with the right button held is enough to start the drag on notes.
    testing::movePointer(tree.viewport(), labelPoint(notes) + QPoint(8, 0));
    EXPECT_EQ(drags, 1);
    testing::releaseButton(tree.viewport(), Qt::RightButton, labelPoint(notes) + QPoint(8, 0));
    EXPECT_EQ(tracked, 1) << "a drag's release opens no menu";
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psIdle);
}

TEST_F(DirTreeContextMenuTest, TheKeyboardOpensOneShellMenuOfTheSelectedNode) {
    std::vector<std::string> menus;  // the items of each menu opened, and their folder
    // Logs each menu's entries and their folder, to show the keyboard menu is built for the
    // selected node alone.
    popup.OnShBeforPopup = [&](TShellPopupMenu*, const TShellIDList& list, QPoint, bool&) {
        std::string names;
        for (const ItemPath& item : list.Entries())
            names += item.item(0).name + " ";
        std::string folder;
        GetPathFromPIDL(list.FolderIDList, folder);
        menus.push_back(names + "in " + folder);
    };
    // Keys go to the window's focus widget, so the window must be active and the tree focused.
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    tree.setFocus();
    tree.SetSelectedPath("/home");
    chosen = QStringLiteral("Cut");
    // The Menu key brings both a key press and a separate menu event, yet only one menu may open.
    testing::menuKey(&tree);
    EXPECT_EQ(tracked, 1) << "the Menu key's press and its menu event open one menu";
    EXPECT_EQ(menus, std::vector<std::string>{"home in /"});
    ASSERT_EQ(shell.space.invocations().size(), 1u);
    EXPECT_EQ(shell.space.invocations()[0].code, platform::verb::Cut);

    // Cleared so the Shift+F10 menu closes without invoking a verb.
    chosen.clear();
    testing::shiftF10(&tree);
    EXPECT_EQ(tracked, 2);
    EXPECT_EQ(menus.back(), "home in /");
}

TEST_F(DirTreeContextMenuTest, NoShellMenuOnTheRoot) {
    bool ownPopup = false;
    tree.OnContextPopup = [&](TDirTreeView*, QPoint, bool&) { ownPopup = true; };
    // Both a keyboard menu event and a right-click on the root must reach OnContextPopup and never
    // the shell menu.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, labelPoint(computer()),
                               tree.viewport()->mapToGlobal(labelPoint(computer())));
    QCoreApplication::sendEvent(tree.viewport(), &keyboard);
    rightClick(tree.Root());
    EXPECT_TRUE(ownPopup);
    EXPECT_EQ(tracked, 0);
}

}  // namespace
}  // namespace sorvane::controls
