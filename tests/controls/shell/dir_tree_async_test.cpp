// The folder tree with folders that are slow to answer (a mount that stops answering among them),
// and as a drop target of drags that it takes or refuses.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include "controls/shell/dir_combo_box.h"
#include "controls/shell/dir_list_view.h"
#include "controls/shell/dir_tree_view.h"
#include "controls/shell/shell_ctrl_list.h"
#include "platform/core/cp932.h"
#include "platform/gui/first_paint.h"
#include "platform/shell/system_namespace.h"
#include "tests/controls/shell/fake_shell.h"
#include "tests/controls/shell/wait.h"
#include "tests/support/scratch_places.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::controls {
namespace {

using platform::ItemKind;
using platform::ItemPath;
using Node = TDirTreeView::Node;

Node* child(const Node* node, const char* text) {
    for (int k = 0; k < node->childCount(); ++k) {
        if (node->child(k)->text(0) == QString::fromUtf8(text)) return node->child(k);
    }
    return nullptr;
}

class DirTreeAsyncTest : public ::testing::Test {
protected:
    DirTreeAsyncTest() {
        tree.resize(400, 600);
        tree.show();
    }
    Node* volume() { return child(child(tree.Root(), "Computer"), "Root (/)"); }

    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
    TDirTreeView tree;
};

TEST_F(DirTreeAsyncTest, AFolderThatDoesNotAnswerShowsBusyUntilItDoes) {
    testing::ScopedGracePeriod immediate(0);
    volume()->setExpanded(true);
    testing::waitFor([&] { return child(volume(), "home") != nullptr; });
    Node* home = child(volume(), "home");
    shell.space.holdListings(shell.home);
    home->setExpanded(true);
    EXPECT_TRUE(tree.IsBusy(home));
    EXPECT_TRUE(home->isExpanded());
    EXPECT_EQ(home->childCount(), 0);
    // A selection below it waits for it, and the selection stays where it is meanwhile.
    tree.SetSelectedPath("/home/user");
    EXPECT_EQ(tree.Selected(), tree.Root());
    QTest::qWait(20);
    shell.space.releaseListings(shell.home);
    testing::waitFor([&] { return !tree.IsBusy(home); });
    EXPECT_EQ(home->childCount(), 3);
    testing::waitFor([&] { return tree.GetSelectedPath() == "/home/user"; });
}

TEST(DirTreeAfterPaint, TheRootIsReadWithoutWaitingAndTheIconsComeWithTheFirstPaint) {
    sorvane::testing::ScopedGracePeriod grace{
        sorvane::testing::kLongGracePeriodMs};  // a waited listing would be answered within the call
    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
    const ItemPath desktop;
    shell.space.holdListings(desktop);
    TDirTreeView tree(nullptr, TRootListing::AfterPaint);
    Node* root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(tree.IsBusy(root));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(root->icon(0).isNull());
    // A selection asked for meanwhile follows the answers.
    tree.SetSelectedPath("/home/user");
    shell.space.releaseListings(desktop);
    testing::waitFor([&] { return !tree.IsBusy(root); });
    EXPECT_EQ(child(root, "Computer"), root->child(0));
    EXPECT_TRUE(root->child(0)->isExpanded());  // the root's first child opens as with a waited root
    testing::waitFor([&] { return tree.GetSelectedPath() == "/home/user"; });
    EXPECT_TRUE(root->icon(0).isNull());  // not painted yet

    tree.resize(400, 600);
    tree.show();
    testing::waitFor([&] { return !root->icon(0).isNull(); });
    EXPECT_FALSE(tree.Selected()->icon(0).isNull());
    // From now on a quick folder is waited for again.
    Node* volume = child(root->child(0), "Root (/)");
    ASSERT_NE(volume, nullptr);
    Node* usr = child(volume, "usr");
    ASSERT_NE(usr, nullptr);
    usr->setExpanded(true);
    EXPECT_FALSE(tree.IsBusy(usr));
}

TEST_F(DirTreeAsyncTest, AChoiceOfTheUsersOwnCancelsASelectionThatWaits) {
    testing::ScopedGracePeriod immediate(0);
    shell.space.holdListings(shell.home);
    tree.SetSelectedPath("/home/user");
    tree.setCurrentItem(child(tree.Root(), "notes"));
    shell.space.releaseListings(shell.home);
    // The selection that waited would be taken up as the answers come in, each asking for the
    // next level: once no listing runs and no node waits for one, it would have been.
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&] {
            if (shell.space.listingsRunning() > 0) return false;
            for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
                if (tree.IsBusy(*it)) return false;
            }
            return true;
        },
        "every listing answered"));
    EXPECT_EQ(tree.Selected(), child(tree.Root(), "notes"));
}

// Real folders on two volumes of a mount table: a local disk, and on it a FUSE mount whose daemon
// has stopped (every call on it is held until the test releases it, as the mount's daemon would).
class DirTreeStalledMountTest : public ::testing::Test {
protected:
    DirTreeStalledMountTest() {
        dir.mkdir("desk");
        dir.mkdir("local/docs");
        dir.mkdir("fuse/sub/deeper");
        dir.write("fuse/sub/file.txt", "x");
        dir.write("mountinfo", "22 1 8:1 / " + root + " rw - ext4 /dev/sorvane-none rw\n30 22 0:61 / " +
                                   fuse + " rw - fuse.bindfs /src rw\n");
        TShellCtrlList::SetMountInfoPath(root + "/mountinfo");
        space = std::make_unique<platform::SystemNamespace>(
            sorvane::testing::scratchPlaces(root, root + "/mountinfo"));
        scoped = std::make_unique<platform::ScopedShellNamespace>(*space);
        platform::afterFirstPaint(window, [this] { painted = true; });
        window.resize(640, 400);
    }
    ~DirTreeStalledMountTest() override { TShellCtrlList::SetMountInfoPath("/proc/self/mountinfo"); }

    Node* computer() const { return tree->Root() != nullptr ? child(tree->Root(), "コンピュータ") : nullptr; }
    Node* volume(const std::string& point) const {
        Node* c = computer();
        return c != nullptr ? child(c, point.c_str()) : nullptr;
    }
    void pressKey(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

    sorvane::testing::TempDir dir;
    const std::string root = dir.path().substr(0, dir.path().size() - 1);
    const std::string fuse = root + "/fuse";
    std::unique_ptr<platform::SystemNamespace> space;
    std::unique_ptr<platform::ScopedShellNamespace> scoped;
    // Every listing answers later, on the event loop: the window thread never waits for one.
    sorvane::testing::ScopedGracePeriod grace{0};
    QWidget window;
    TDirTreeView* tree = nullptr;  // the window's
    bool painted = false;
};

TEST_F(DirTreeStalledMountTest, TheWindowPaintsAndKeysAreAnsweredAndTheMountFillsInWhenItAnswers) {
    sorvane::testing::StalledPaths stalled({fuse});
    tree = new TDirTreeView(&window);
    tree->setGeometry(0, 0, 240, 400);
    auto* combo = new TDirComboBox(&window);
    combo->setGeometry(250, 0, 380, 24);
    auto* list = new TDirListView(&window);
    list->setGeometry(250, 30, 380, 360);
    tree->SetItoComboBox(combo);
    tree->SetItoListView(list);
    window.show();
    testing::waitFor([&] { return painted; });
    // The computer lists the stalled volume beside the local one, with an expand button, without
    // asking it anything.
    testing::waitFor([&] { return volume(fuse) != nullptr && volume(root) != nullptr; });
    Node* mount = volume(fuse);
    EXPECT_EQ(mount->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tree->setFocus();
    tree->setCurrentItem(mount);  // the list and the combo box show the mount too
    EXPECT_EQ(combo->SelectedIDList(), TDirTreeView::ItemOf(mount)->AbsIDList);
    pressKey(Qt::Key_Right);  // opens it: its listing waits for the mount
    EXPECT_TRUE(mount->isExpanded());
    EXPECT_TRUE(tree->IsBusy(mount));
    testing::waitFor([&] { return stalled.waiting() >= 2; });  // the tree's listing and the list's
    pressKey(Qt::Key_Up);                                      // answered while the mount holds its listings
    EXPECT_EQ(tree->Selected(), volume(root));
    EXPECT_EQ(combo->SelectedIDList(), TDirTreeView::ItemOf(volume(root))->AbsIDList);
    testing::waitFor([&] { return list->FileList().Count() > 0; });  // the local volume lists at once
    EXPECT_TRUE(tree->IsBusy(mount));
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});

    // The mount answers: its node fills in.
    stalled.release();
    testing::waitFor([&] { return !tree->IsBusy(mount); });
    ASSERT_EQ(mount->childCount(), 1);
    EXPECT_EQ(mount->child(0)->text(0), QStringLiteral("sub"));
    tree->setCurrentItem(mount);
    testing::waitFor([&] { return list->FileList().Count() == 1; });
}

TEST_F(DirTreeStalledMountTest, AStartFolderOnTheMountIsSelectedWhenItAnswersAndAMissingOneChangesNothing) {
    sorvane::testing::StalledPaths stalled({fuse});
    // As the renamer starts: its tree reads its root once the window has painted.
    tree = new TDirTreeView(&window, TRootListing::AfterPaint);
    tree->setGeometry(0, 0, 400, 400);
    tree->SetSelectedPath(fuse + "/sub/deeper");
    window.show();
    testing::waitFor([&] { return painted; });
    testing::waitFor([&] { return volume(fuse) != nullptr && tree->IsBusy(volume(fuse)); });
    testing::waitFor([&] { return stalled.waiting() >= 1; });
    // The rest of the tree works meanwhile.
    Node* local = volume(root);
    ASSERT_NE(local, nullptr);
    local->setExpanded(true);
    testing::waitFor([&] { return child(local, "local") != nullptr; });
    EXPECT_EQ(tree->Selected(), tree->Root());
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});

    stalled.release();
    testing::waitFor([&] { return tree->GetSelectedPath() == fuse + "/sub/deeper"; });
    // A folder that is not there, on such a mount, leaves the selection where it is.
    tree->SetSelectedPath(fuse + "/sub/missing");
    testing::waitFor([&] { return tree->PendingListings() == 0; });
    EXPECT_EQ(tree->GetSelectedPath(), fuse + "/sub/deeper");
}

class DirTreeDropTest : public DirTreeAsyncTest {
protected:
    void send(QEvent::Type type, Node* node, const QMimeData& data, Qt::KeyboardModifiers keys = {}) {
        sendAt(type, tree.visualItemRect(node).center(), data, keys);
    }
    void sendAt(QEvent::Type type, QPoint at, const QMimeData& data, Qt::KeyboardModifiers keys = {}) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, actions, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(tree.viewport(), &event);
            lastAccepted = event.isAccepted();
        } else {
            QDragMoveEvent event(at, actions, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(tree.viewport(), &event);
            lastAccepted = event.isAccepted();
        }
    }
    bool lastAccepted = false;
};

TEST_F(DirTreeDropTest, ADragHeldOverANodeOpensItAfterMoreThanThirtyNoticesThere) {
    shell.space.addFolder(shell.usr, "lib");
    volume()->setExpanded(true);
    Node* usr = child(volume(), "usr");
    ASSERT_NE(usr, nullptr);
    ASSERT_FALSE(usr->isExpanded());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/nowhere/file"))});
    int overs = 0;
    tree.OnShDragOver = [&](TDirTreeView*, const TShellDragObject&, Node* node, TShiftState, int, int) {
        EXPECT_EQ(node, usr);
        ++overs;
    };
    send(QEvent::DragEnter, usr, data);
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psDragging);
    for (int k = 0; k < 31; ++k)  // the first notice there, then 30 more over the same node
        send(QEvent::DragMove, usr, data);
    EXPECT_FALSE(usr->isExpanded());
    send(QEvent::DragMove, usr, data);
    EXPECT_TRUE(usr->isExpanded());
    EXPECT_EQ(overs, 32);
    EXPECT_EQ(tree.DropHighlighted(), usr);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree.viewport(), &leave);
    EXPECT_EQ(tree.DropHighlighted(), nullptr);
    EXPECT_EQ(tree.PointerStateValue(), TDirTreeView::psIdle);
}

TEST_F(DirTreeDropTest, ADragScrollsTheTreeUpAndDownButNeverSideways) {
    shell.space.addFolder(shell.usr, std::string(150, 'w'));  // far wider than the tree
    for (int k = 0; k < 40; ++k)
        shell.space.addFolder(shell.usr, "lib" + std::to_string(k));
    tree.resize(180, 240);
    volume()->setExpanded(true);
    Node* usr = child(volume(), "usr");
    ASSERT_NE(usr, nullptr);
    usr->setExpanded(true);
    QCoreApplication::processEvents();  // the layout, and with it the scroll ranges
    QScrollBar* sideways = tree.horizontalScrollBar();
    QScrollBar* upDown = tree.verticalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    ASSERT_GT(upDown->maximum(), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/nowhere/file"))});
    const QSize area = tree.viewport()->size();
    sendAt(QEvent::DragEnter, QPoint(area.width() / 2, area.height() / 2), data);
    for (int k = 0; k < 5; ++k)
        sendAt(QEvent::DragMove, QPoint(area.width() - 2, area.height() / 2), data);  // at the right edge
    EXPECT_EQ(sideways->value(), 0);
    for (int k = 0; k < 5; ++k)
        sendAt(QEvent::DragMove, QPoint(area.width() - 2, area.height() - 2), data);  // bottom right
    EXPECT_GT(upDown->value(), 0);
    EXPECT_EQ(sideways->value(), 0);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree.viewport(), &leave);
}

TEST_F(DirTreeDropTest, UnderADragAVirtualFolderStaysClosed) {
    const ItemPath share = shell.space.add(shell.network.concat(ItemPath::single(ItemKind::Volume, "share")),
                                           {"share", platform::sfgao::Folder, std::nullopt});
    shell.space.add(share.concat(ItemPath::single(ItemKind::Entry, "inside")),
                    {"inside", platform::sfgao::Folder, std::nullopt});
    Node* network = child(tree.Root(), "Network");
    network->setExpanded(true);
    Node* virtualFolder = child(network, "share");
    ASSERT_NE(virtualFolder, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/nowhere/file"))});
    send(QEvent::DragEnter, virtualFolder, data);
    virtualFolder->setExpanded(true);
    EXPECT_FALSE(virtualFolder->isExpanded());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree.viewport(), &leave);
    virtualFolder->setExpanded(true);
    EXPECT_TRUE(virtualFolder->isExpanded());
}

TEST_F(DirTreeDropTest, OnlyShellItemsAreTakenAndTheOwnerMayRefuseThem) {
    Node* notes = child(tree.Root(), "notes");
    int events = 0;
    tree.OnShDragEnter = [&](TDirTreeView*, const TShellDragObject& drag, TShiftState, QPoint, bool& accept) {
        ++events;
        accept = !drag.DataObject()->hasText();
    };
    tree.OnShDragOver = [&](TDirTreeView*, const TShellDragObject&, Node*, TShiftState, int, int) {
        ++events;
    };
    QMimeData text;
    text.setText(QStringLiteral("/tmp/x"));
    send(QEvent::DragEnter, notes, text);
    EXPECT_FALSE(lastAccepted);
    send(QEvent::DragMove, notes, text);
    EXPECT_FALSE(lastAccepted);
    EXPECT_EQ(events, 0);  // no shell items: no events at all
    QMimeData refused;
    refused.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
    refused.setText(QStringLiteral("x"));
    send(QEvent::DragEnter, notes, refused);
    EXPECT_FALSE(lastAccepted);
    send(QEvent::DragMove, notes, refused);
    EXPECT_FALSE(lastAccepted);
    EXPECT_EQ(events, 1);  // asked once, then no-drop for the whole way
}

TEST_F(DirTreeDropTest, ADragOfANodeStartsPastFivePixelsAndOnlyForItemsThatCanGo) {
    std::vector<std::string> asked;
    tree.OnShBeginDrag = [&](TDirTreeView*, Node* node, QPoint, int, int, bool& canDrag) {
        asked.push_back(node->text(0).toStdString());
        canDrag = false;  // no drag: the test must not enter the drag loop
    };
    const auto pressAndMove = [&](Node* node, QPoint by) {
        const QRect rect = tree.visualItemRect(node);
        const QPoint at(rect.left() + 20, rect.center().y());
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, at + by, tree.viewport()->mapToGlobal(at + by), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree.viewport(), &move);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at + by);
    };
    Node* notes = child(tree.Root(), "notes");
    pressAndMove(notes, QPoint(0, 5));
    EXPECT_TRUE(asked.empty());
    pressAndMove(notes, QPoint(0, 6));
    EXPECT_EQ(asked, std::vector<std::string>{"notes"});
    pressAndMove(child(tree.Root(), "Computer"), QPoint(8, 0));  // cannot be copied, moved or linked
    EXPECT_EQ(asked.size(), 1u);
}

TEST(DragScrollStep, NearTheEdgesTheViewScrollsOneStep) {
    struct Case {
        QPoint point;
        int verticalBar;
        int horizontalBar;
        QPoint expected;
    };
    const QSize size(200, 100);
    const Case cases[] = {{{100, 50}, 0, 0, {0, 0}},  {{100, 5}, 0, 0, {0, -1}},  {{100, 95}, 0, 0, {0, 1}},
                          {{5, 50}, 0, 0, {-1, 0}},   {{195, 50}, 0, 0, {1, 0}},  {{100, 80}, 0, 0, {0, 0}},
                          {{100, 80}, 16, 0, {0, 1}}, {{180, 50}, 0, 16, {1, 0}}, {{5, 5}, 0, 0, {-1, -1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(DragScrollStep(c.point, size, 12, c.verticalBar, c.horizontalBar), c.expected)
            << c.point.x() << "," << c.point.y();
    }
}

}  // namespace
}  // namespace sorvane::controls
