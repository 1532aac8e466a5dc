// The folder tree on real folders: it follows folders made and removed on disk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "controls/shell/dir_tree_view.h"
#include "platform/core/cp932.h"
#include "platform/shell/system_namespace.h"
#include "tests/controls/shell/wait.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::controls {
namespace {

using Node = TDirTreeView::Node;

Node* child(const Node* node, const char* text) {
    for (int k = 0; k < node->childCount(); ++k) {
        if (node->child(k)->text(0) == QString::fromUtf8(text)) return node->child(k);
    }
    return nullptr;
}

// Real folders below a temporary one, seen through a namespace whose desktop and trash lie there.
class DirTreeViewOnDisk : public ::testing::Test {
protected:
    static platform::SystemNamespace::Places placesIn(sorvane::testing::TempDir& dir,
                                                      const std::string& root) {
        dir.mkdir("desk");
        platform::SystemNamespace::Places places = platform::SystemNamespace::defaultPlaces();
        places.desktopFolder = root + "/desk";
        places.trashFolder = root + "/trash";
        return places;
    }

    sorvane::testing::TempDir dir;
    const std::string root = dir.path().substr(0, dir.path().size() - 1);
    platform::SystemNamespace space{placesIn(dir, root)};
    platform::ScopedShellNamespace scoped{space};
    // Real folders answer at once, however loaded the machine.
    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
};

TEST_F(DirTreeViewOnDisk, FollowsFoldersMadeAndRemovedWithinTheQuietPeriod) {
    dir.mkdir("work/inner");

    TDirTreeView tree;
    ASSERT_NE(tree.Watcher(), nullptr);
    tree.Watcher()->SetQuietPeriods(100, 100);
    tree.SetSelectedPath(root + "/work");
    ASSERT_EQ(tree.GetSelectedPath(), root + "/work");
    Node* work = tree.Selected();
    work->setExpanded(true);
    ASSERT_NE(child(work, "inner"), nullptr);
    // The watch set holds the expanded folders, the selected one among them.
    const auto watched = tree.Watcher()->Directories();
    EXPECT_NE(std::find(watched.begin(), watched.end(), root + "/work/"), watched.end());

    dir.mkdir("work/made");
    testing::waitFor([&] { return child(work, "made") != nullptr; });
    EXPECT_EQ(tree.Selected(), work);
    ASSERT_TRUE(std::filesystem::remove(dir.file("work/inner")));
    testing::waitFor([&] { return child(work, "inner") == nullptr; });
    EXPECT_NE(child(work, "made"), nullptr);

    // A collapsed folder is still watched while the tree holds its children: they stay true.
    work->setExpanded(false);
    const auto after = tree.Watcher()->Directories();
    EXPECT_NE(std::find(after.begin(), after.end(), root + "/work/"), after.end());
    dir.mkdir("work/later");
    EXPECT_TRUE(sorvane::testing::waitUntil([&] { return child(work, "later") != nullptr; },
                                            "the collapsed folder's new child"));
}

TEST_F(DirTreeViewOnDisk, ALongNameIsShownWholeAndTheTreeScrollsSideways) {
    const std::string name = "とても長い名前のフォルダ（二〇二六年の日記と写真）";
    dir.mkdir(name);

    TDirTreeView tree;
    tree.resize(160, 300);
    tree.show();
    tree.SetSelectedPath(root + "/" + platform::ansi(name));
    Node* node = tree.Selected();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->text(0), QString::fromUtf8(name.c_str()));
    QCoreApplication::processEvents();
    const QRect shown = tree.visualItemRect(node);
    EXPECT_GE(shown.width(), tree.fontMetrics().horizontalAdvance(node->text(0)));
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace sorvane::controls
