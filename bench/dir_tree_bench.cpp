// The folder tree opening a folder of many subfolders, on the disk, against the floor: a plain
// QTreeWidget program reading the same folder's subfolders and showing them under one node.
//
// - first: the folder's node opened for the first time (Right on the selected node), from the key
//   to the node's children merged and painted; each run in a new tree. The expand buttons of the
//   children come from a second listing behind it, which each run lets end before it starts.
// - again: the same node opened once more after it was closed (Right, Left, then the timed Right),
//   the listing read and merged again into the children it kept.
// The floor, the same for both: the folder's subfolder names read with QDir, one item each with
// its name and the folder icon, added under one expanded node and painted.
//
// The two sides run in pairs, their order alternating from pair to pair, after one warm-up run of
// each; printed per size: the median of each side, the median of the per-pair ratios and every
// ratio (the spread), and the load average before and after.
//
// usage: dir_tree_bench [pairs] [sizes...]   (default 7 pairs; 1000 10000 100000 subfolders)
//   QT_QPA_PLATFORM=offscreen when unset; the folders are made in $TMPDIR (else /tmp) and removed.

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "controls/shell/dir_tree_view.h"
#include "platform/app/application.h"

namespace bench = sorvane::bench;
namespace controls = sorvane::controls;

namespace {

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

// Runs the event loop until `done` holds.
template <class Done>
void waitUntil(Done done) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void press(QWidget* widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

// A tree shown with `folder` selected (its node closed, its children not read).
std::unique_ptr<controls::TDirTreeView> treeOn(const std::string& folder) {
    auto tree = std::make_unique<controls::TDirTreeView>();
    tree->resize(400, 700);
    tree->show();
    tree->SetSelectedPath(folder);
    waitUntil([&] { return tree->GetSelectedPath() == folder && tree->PendingListings() == 0; });
    QApplication::processEvents();
    return tree;
}

// Opens the selected node with Right and waits until its children are merged and painted.
void openSelected(controls::TDirTreeView& tree, int children) {
    QTreeWidgetItem* node = tree.Selected();
    press(&tree, Qt::Key_Right);
    waitUntil([&] { return !tree.IsBusy(node) && node->childCount() == children; });
    tree.viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int k = 2; k < argc; ++k)
        sizes.push_back(std::max(1, std::atoi(argv[k])));
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    sorvane::platform::Application app(argc, argv);

    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/dir-tree-bench-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }

    for (const int size : sizes) {
        const std::string folder = base + "/" + std::to_string(size);
        ::mkdir(folder.c_str(), 0700);
        for (int i = 0; i < size; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/d%06d", i);
            ::mkdir((folder + name).c_str(), 0700);
        }
        std::printf("%d subfolders in %s, %d pairs, load average %s\n", size, folder.c_str(), pairs,
                    loadAverage().c_str());
        std::fflush(stdout);

        QTreeWidget plain;
        plain.setHeaderHidden(true);
        plain.resize(400, 700);
        plain.show();
        const QIcon folderIcon = plain.style()->standardIcon(QStyle::SP_DirIcon);
        const bench::TimedRun floor{
            [&] {
                plain.clear();
                QApplication::processEvents();
            },
            [&] {
                auto* top = new QTreeWidgetItem(QStringList{QString::fromStdString(folder)});
                plain.addTopLevelItem(top);
                QList<QTreeWidgetItem*> items;
                for (const QString& name : QDir(QString::fromStdString(folder))
                                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                    auto* item = new QTreeWidgetItem(QStringList{name});
                    item->setIcon(0, folderIcon);
                    items.push_back(item);
                }
                top->addChildren(items);
                top->setExpanded(true);
                plain.viewport()->repaint();
            }};

        std::unique_ptr<controls::TDirTreeView> tree;
        const bench::TimedRun first{[&] {
                                        tree.reset();
                                        tree = treeOn(folder);
                                    },
                                    [&] { openSelected(*tree, size); }};
        const bench::TimedRun again{[&] {
                                        if (!tree || tree->Selected()->childCount() != size) {
                                            tree.reset();
                                            tree = treeOn(folder);
                                            openSelected(*tree, size);
                                        }
                                        waitUntil([&] { return tree->PendingListings() == 0; });
                                        press(tree.get(), Qt::Key_Left);
                                        QApplication::processEvents();
                                    },
                                    [&] { openSelected(*tree, size); }};

        bench::timeRun(first);  // warm-up
        bench::timeRun(floor);
        const bench::PairedTimes firstTimes = bench::timePairs(pairs, floor, first);
        tree.reset();
        bench::timeRun(again);  // warm-up
        const bench::PairedTimes againTimes = bench::timePairs(pairs, floor, again);
        tree.reset();
        const std::string label = std::to_string(size) + " subfolders";
        bench::printPairs(label + ", first", "tree", "QTreeWidget", firstTimes);
        bench::printPairs(label + ", again", "tree", "QTreeWidget", againTimes);
        std::printf("load average after: %s\n", loadAverage().c_str());
        std::fflush(stdout);
    }

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
