// A small window with the folder combo box, tree and list on a folder of Japanese names, linked
// together. The window is grabbed and the picture kept (SORVANE_SCREENSHOT_DIR, else the test's
// temporary folder).
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>

#include "controls/shell/dir_combo_box.h"
#include "controls/shell/dir_list_view.h"
#include "controls/shell/dir_tree_view.h"
#include "platform/core/cp932.h"
#include "platform/shell/system_namespace.h"
#include "tests/controls/shell/wait.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_places.h"
#include "tests/support/temp_dir.h"

namespace sorvane::controls {
namespace {

using platform::ansi;

using sorvane::testing::inkedPixels;

// Real folders with Japanese names are shown by a combo box, a tree and a list, with the combo box
// and list linked to the tree.
TEST(ShellControlsScreenshot, AFolderOfJapaneseNamesInTheComboTreeAndList) {
    sorvane::testing::TempDir dir;
    const std::string root = dir.path().substr(0, dir.path().size() - 1);
    const std::string folder = "日本語のフォルダ";
    for (const char* name : {"書類", "写真", "音楽"})
        dir.mkdir(folder + "/" + name);
    dir.write(folder + "/メモ.txt", "メモ");
    // 2048 bytes, which the list's size column is expected to show as 2KB.
    dir.write(folder + "/予定表.csv", std::string(2048, 'x'));
    dir.mkdir("desk");
    platform::SystemNamespace space(sorvane::testing::scratchPlaces(
        root, dir.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sorvane-root rw\n")));
    platform::ScopedShellNamespace scoped(space);
    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};

    QWidget window;
    window.setWindowTitle(platform::qs(ansi("フォルダ")));
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TDirComboBox(&window);
    auto* splitter = new QSplitter(&window);
    auto* tree = new TDirTreeView(splitter);
    auto* list = new TDirListView(splitter);
    layout->addWidget(combo);
    layout->addWidget(splitter);
    splitter->setSizes({260, 520});
    list->SetViewStyle(TDirListView::vsReport);
    // Once these links are set, selecting in the tree updates both the combo box and the list, as
    // the checks below expect.
    tree->SetItoComboBox(combo);
    tree->SetItoListView(list);
    window.resize(820, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Paths given to the controls go through ansi, while the folders on disk were made from the
    // UTF-8 names.
    const std::string shown = root + "/" + ansi(folder);
    tree->SetSelectedPath(shown);
    ASSERT_EQ(tree->GetSelectedPath(), shown);
    tree->Selected()->setExpanded(true);
    EXPECT_EQ(combo->EditText(), shown);
    EXPECT_EQ(list->FolderPath(), shown);
    std::vector<std::string> names;
    for (int row = 0; row < list->Model()->rowCount(); ++row)
        names.push_back(platform::fromQString(list->Model()->index(row, 0).data().toString()));
    // The three folders come first, then the two files, in the order the list sorts them.
    EXPECT_EQ(names, (std::vector<std::string>{ansi("音楽"), ansi("写真"), ansi("書類"), ansi("メモ.txt"),
                                               ansi("予定表.csv")}));
    EXPECT_EQ(platform::fromQString(list->Model()->index(4, 1).data().toString()), "2KB");

    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Each widget's rectangle in window coordinates, inset by 3 pixels on every side to leave out
    // its frame.
    const auto area = [&](QWidget* widget) {
        return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()).adjusted(3, 3, -3, -3);
    };
    // Each control's area must pass a minimum count from inkedPixels, larger for the tree and
    // larger still for the list.
    EXPECT_GT(inkedPixels(shot, area(combo)), 100);
    EXPECT_GT(inkedPixels(shot, area(tree)), 400);
    EXPECT_GT(inkedPixels(shot, area(list)), 600);
    const char* target = std::getenv("SORVANE_SCREENSHOT_DIR");
    // dir.path() ends with a separator, as cutting its last character for root shows, so no slash
    // is added here.
    const std::string out = (target ? std::string(target) + "/" : dir.path()) + "shell-controls.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(out)));
}

}  // namespace
}  // namespace sorvane::controls
