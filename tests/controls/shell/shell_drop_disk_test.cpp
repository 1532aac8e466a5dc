// Drags between the folder controls on real folders: the list's drag data dropped on the tree's
// nodes with each modifier, entries in the way asked about, a folder never into itself, a
// right-button drop asking with its menu, and the list following changes made outside.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "controls/shell/dir_combo_box.h"
#include "controls/shell/dir_list_view.h"
#include "controls/shell/dir_tree_view.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/shell/shell_drop.h"
#include "platform/shell/system_namespace.h"
#include "tests/controls/shell/wait.h"
#include "tests/support/scratch_places.h"
#include "tests/support/temp_dir.h"

namespace sorvane::controls {
namespace {

using Node = TDirTreeView::Node;

class ShellDropDiskTest : public ::testing::Test {
protected:
    ShellDropDiskTest() {
        // Drops the trailing delimiter of the temporary folder's path so root + "/src" holds a
        // single slash.
        root = dir.path().substr(0, dir.path().size() - 1);
        // Each source file holds its own name, so reading a destination file tells which one
        // landed there.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            dir.write(std::string("src/") + name, name);
        dir.mkdir("src/inner");
        // dst/e.txt is the entry in the way for the overwrite test; its content "old" shows
        // whether it was replaced.
        dir.write("dst/e.txt", "old");
        // The last folder test shows that a drop on the tree's root lands in this folder.
        dir.mkdir("desk");
        space = std::make_unique<platform::SystemNamespace>(sorvane::testing::scratchPlaces(
            root, dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sorvane-root rw\n")));
        scoped = std::make_unique<platform::ScopedShellNamespace>(*space);
        tree = std::make_unique<TDirTreeView>();
        // The tree is sized and shown so visualItemRect gives real geometry for the drop points;
        // the list is only shown in the test that drops onto it.
        tree->resize(400, 600);
        tree->show();
        list = std::make_unique<TDirListView>();
        PItemIDList src;
        GetPIDLFromPath(root + "/src", src);
        list->ShowFolder(src);
        // Selecting the path expands the tree down to dst; its node is the drop target of most
        // tests.
        tree->SetSelectedPath(root + "/dst");
        dstNode = tree->Selected();
    }
    // The menu chooser is static, so an empty one is set back for later tests.
    ~ShellDropDiskTest() override { TShellDropTarget::SetMenuChooser({}); }

    // Linear search by display name; -1 when no row carries the name, which the tests use to wait
    // for a row to appear.
    int rowOf(const std::string& name) {
        for (int row = 0; row < list->FileList().Count(); ++row) {
            if (list->FileList().Items(row)->GetDisplayName() == name) return row;
        }
        return -1;
    }
    // The list's drag data of one row, dropped on a node with the keys and button given.
    bool dropRow(const std::string& name, Node* node, Qt::KeyboardModifiers keys,
                 Qt::MouseButton button = Qt::LeftButton) {
        // Only that row is selected, so the drag data holds that one entry.
        list->SelectRows({rowOf(name)});
        std::unique_ptr<QMimeData> data(list->CreateDragData());
        return dropData(*data, node, keys, button);
    }
    // Sends enter, move and drop to the viewport at the node's centre, as a real drag would.
    bool dropData(const QMimeData& data, Node* node, Qt::KeyboardModifiers keys, Qt::MouseButton button) {
        // Away from the edges, where a drag scrolls the tree.
        tree->scrollToItem(node, QAbstractItemView::PositionAtCenter);
        // With the node scrolled to the middle, its centre lies away from the scroll margins.
        const QPoint at = tree->visualItemRect(node).center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, button, keys);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, actions, &data, button, keys);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        // Whether the move was accepted is what the user sees on the way, as a drop allowed or
        // refused.
        moveAccepted = move.isAccepted();
        // The drop event carries no buttons; the button reaches the target only through the enter
        // and move events before it, which is how a right-button drop is told apart.
        QDropEvent drop(at, actions, &data, {}, keys);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        return drop.isAccepted();
    }
    std::string read(const std::string& relative) { return sorvane::testing::readFile(dir.file(relative)); }
    // FollowLinks::No inspects the link itself, not the file it points to.
    bool isLink(const std::string& relative) {
        const auto info = platform::fileInfo(root + "/" + relative, platform::FollowLinks::No);
        return info && info->type == platform::EntryType::Symlink;
    }

    sorvane::testing::TempDir dir;
    std::string root;
    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scopedDialogs{dialogs};
    std::unique_ptr<platform::SystemNamespace> space;
    std::unique_ptr<platform::ScopedShellNamespace> scoped;
    std::unique_ptr<TDirTreeView> tree;
    std::unique_ptr<TDirListView> list;
    Node* dstNode = nullptr;
    // Set on every dropData call, so it always describes the last drop.
    bool moveAccepted = false;
};

TEST_F(ShellDropDiskTest, TheTreeTakesTheListsDragDataByTheKeysHeld) {
    ASSERT_NE(dstNode, nullptr);
    // Six rows: the five text files and the inner folder.
    ASSERT_EQ(list->FileList().Count(), 6);
    // No keys on one volume: a move. Ctrl: a copy. Shift: a move. Ctrl+Shift: a link.
    EXPECT_TRUE(dropRow("a.txt", dstNode, Qt::NoModifier));
    EXPECT_EQ(read("dst/a.txt"), "a.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.file("src/a.txt")));
    EXPECT_TRUE(dropRow("b.txt", dstNode, Qt::ControlModifier));
    EXPECT_EQ(read("dst/b.txt"), "b.txt");
    EXPECT_EQ(read("src/b.txt"), "b.txt");
    EXPECT_TRUE(dropRow("c.txt", dstNode, Qt::ShiftModifier));
    EXPECT_EQ(read("dst/c.txt"), "c.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.file("src/c.txt")));
    // Ctrl+Shift leaves a symbolic link in dst that reads through to the source, which stays in
    // place.
    EXPECT_TRUE(dropRow("d.txt", dstNode, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(isLink("dst/d.txt"));
    EXPECT_EQ(read("dst/d.txt"), "d.txt");
    EXPECT_EQ(read("src/d.txt"), "d.txt");
    // No entry was in the way, so no question was asked.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ShellDropDiskTest, AnEntryInTheWayIsAskedAboutAndLeftUnlessTheAnswerIsYes) {
    // The scripted dialog gives its queued answer to the next question; No keeps the existing
    // entry.
    dialogs.queueAnswer(platform::ModalResult::No);
    // The copy is refused, so the drop is not accepted and dst/e.txt keeps "old".
    EXPECT_FALSE(dropRow("e.txt", dstNode, Qt::ControlModifier));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].text.find("e.txt"), std::string::npos);
    EXPECT_EQ(read("dst/e.txt"), "old");
    dialogs.queueAnswer(platform::ModalResult::Yes);
    // With Yes the Shift move replaces the old content and removes the source.
    EXPECT_TRUE(dropRow("e.txt", dstNode, Qt::ShiftModifier));
    EXPECT_EQ(read("dst/e.txt"), "e.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.file("src/e.txt")));
}

TEST_F(ShellDropDiskTest, AFolderIsNeverDroppedIntoItself) {
    tree->SetSelectedPath(root + "/src/inner");
    Node* inner = tree->Selected();
    Node* src = inner->parent();
    // Drag data of the src folder itself, taken from the tree.
    std::unique_ptr<QMimeData> data(tree->CreateDragData(src));
    ASSERT_NE(data, nullptr);
    // Both src and its child inner are refused, on the move and on the drop.
    for (Node* target : {src, inner}) {
        EXPECT_FALSE(dropData(*data, target, Qt::NoModifier, Qt::LeftButton));
        EXPECT_FALSE(moveAccepted);  // shown as no drop on the way
    }
    // Nothing was moved and no question was asked.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("src/inner")));
    EXPECT_TRUE(dialogs.messages().empty());
    // Onto the desktop (the root) it goes.
    EXPECT_TRUE(dropData(*data, tree->Root(), Qt::ControlModifier, Qt::LeftButton));
    // The whole folder, inner included, was copied under desk.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("desk/src/inner")));
}

TEST_F(ShellDropDiskTest, ARightButtonDropAsksWithAMenu) {
    std::vector<int> offered;
    int answer = platform::kDropNone;
    // The chooser gets the allowed and preferred drop kinds and returns the one picked; kDropNone
    // cancels.
    TShellDropTarget::SetMenuChooser([&](QWidget*, QPoint, int allowed, int preferred) {
        offered = {allowed, preferred};
        return answer;
    });
    // With no keys held the menu prefers a move, the same choice a plain left-button drop makes.
    EXPECT_FALSE(dropRow("a.txt", dstNode, Qt::NoModifier, Qt::RightButton));  // cancelled
    EXPECT_EQ(offered, (std::vector<int>{platform::kDropCopy | platform::kDropMove | platform::kDropLink,
                                         platform::kDropMove}));
    // The cancelled drop left the source in place.
    EXPECT_EQ(read("src/a.txt"), "a.txt");
    answer = platform::kDropCopy;
    // Shift would mean a move, but the menu's answer wins: a copy, so the source stays.
    EXPECT_TRUE(dropRow("a.txt", dstNode, Qt::ShiftModifier, Qt::RightButton));
    EXPECT_EQ(read("dst/a.txt"), "a.txt");
    EXPECT_EQ(read("src/a.txt"), "a.txt");
}

// Files of another program (file URLs), dropped on the list: onto a folder's row into that
// folder, onto empty space into the folder shown; onto the combo box into the folder on show,
// wherever the pointer is.
TEST_F(ShellDropDiskTest, TheListAndTheComboBoxTakeFilesOfOtherPrograms) {
    dir.write("outside/x.txt", "x");
    dir.write("outside/y.txt", "y");
    dir.write("outside/z.txt", "z");
    // Builds drag data holding one file URL, as another program would offer it.
    const auto urls = [&](const char* name) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(
            {QUrl::fromLocalFile(QString::fromStdString(dir.file(std::string("outside/") + name)))});
        return data;
    };
    // Ctrl is held in every event, so each drop here copies and leaves the file in outside.
    const auto dropOn = [&](QWidget* target, QPoint at, const QMimeData& data) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(at, actions, &data, {}, Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    };
    // Report view lays rows out one below another, so a row has its own rectangle to drop on.
    list->SetViewStyle(TDirListView::vsReport);
    list->resize(500, 400);
    list->show();
    QWidget* viewport = list->View()->viewport();
    // The centre of the inner folder's row.
    const QPoint onInner = list->View()->visualRect(list->Model()->index(rowOf("inner"), 0)).center();
    EXPECT_TRUE(dropOn(viewport, onInner, *urls("x.txt")));
    EXPECT_EQ(read("src/inner/x.txt"), "x");
    // A point low in the 400-high list, below the six rows, so the drop lands in the folder shown.
    EXPECT_TRUE(dropOn(viewport, QPoint(250, 380), *urls("y.txt")));
    EXPECT_EQ(read("src/y.txt"), "y");
    EXPECT_NE(rowOf("y.txt"), -1);  // the list reads its folder again

    TDirComboBox combo;
    combo.resize(300, 30);
    combo.show();
    // Linking the combo box to the tree makes it show the tree's selection, dst.
    tree->SetItoComboBox(&combo);
    ASSERT_EQ(combo.EditText(), root + "/dst");
    // A point near the combo box's right edge; the drop still goes into dst.
    EXPECT_TRUE(dropOn(&combo, QPoint(290, 10), *urls("z.txt")));
    EXPECT_EQ(read("dst/z.txt"), "z");
    // The copy left the source file in place.
    EXPECT_EQ(read("outside/z.txt"), "z");
}

TEST_F(ShellDropDiskTest, TheListFollowsNamesAndSizesChangedOutside) {
    // Short quiet periods let the waitFor loops below end quickly.
    list->FileList().NameWatcher()->SetQuietPeriod(50);
    list->FileList().DetailWatcher()->SetQuietPeriod(50);
    std::vector<std::uint64_t> sizes;
    // Collects the size passed with each selection change.
    list->OnShSelChange = [&](TDirListView*, std::uint64_t size) { sizes.push_back(size); };
    dir.write("src/new.txt", "x");
    testing::waitFor([&] { return rowOf("new.txt") != -1; });
    list->SelectRows({rowOf("new.txt")});
    const QModelIndex size = list->Model()->index(rowOf("new.txt"), 1);
    // A single byte already shows as 1KB.
    EXPECT_EQ(list->Model()->data(size).toString(), QStringLiteral("1KB"));
    dir.write("src/new.txt", std::string(3000, 'y'));
    // 3000 bytes, about 2.93 times 1024, show as 3KB.
    testing::waitFor([&] { return list->Model()->data(size).toString() == QStringLiteral("3KB"); });
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{size.row()});  // a detail change keeps the rows
    // The selection callback gets the raw size in bytes, not the rounded text.
    EXPECT_EQ(sizes.back(), 3000u);
}

}  // namespace
}  // namespace sorvane::controls
