// The renamer window at a size users reach: N files (20,000 unless told) in one folder.
//
// - Renames: リネーム of every file in the window (from the click to the result box, the lists and
//   the folder tree brought up to date) against a bare loop of rename calls over the same files.
// - List fill: the window's file list showing the folder (from the request to the painted list)
//   against a plain QListWidget program reading the folder's names and showing them.
//
// The two sides run alternately, one pair after the other (the order swapping each pair), after a
// warm-up run of each; printed are the medians of each side and the median of the per-pair ratios
// with their spread, in wall-clock time and in the processor time of the process.
//
// usage: tessaly_bench [files] [pairs]   (default 20000 and 7; QT_QPA_PLATFORM=offscreen when unset)

#include <fcntl.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/shell/dir_tree_view.h"
#include "platform/app/application.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"
#include "platform/gui/lists.h"
#include "programs/tessaly/ap_name.h"

namespace platform = sorvane::platform;
namespace tessaly = sorvane::tessaly;

namespace {

// What one timed part took: wall-clock time, and the processor time of the whole process (every
// thread, the kernel's work for it included), which other work on a shared machine hardly moves.
struct Taken {
    double wall = 0;
    double cpu = 0;
};

double processCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Stopwatch {
public:
    Stopwatch() : cpu_(processCpu()) { wall_.start(); }
    Taken taken() const { return {static_cast<double>(wall_.nsecsElapsed()) / 1e9, processCpu() - cpu_}; }

private:
    QElapsedTimer wall_;
    double cpu_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> ours, floor, ratios;
};

struct Pairs {
    Series wall, cpu;
};

// Runs `pairs` pairs of the two sides after a warm-up run of each, swapping their order each
// pair; each side readies itself untimed and answers what its timed part took.
Pairs runPairs(int pairs, const std::function<Taken()>& ours, const std::function<Taken()>& floor) {
    Pairs out;
    ours();  // one warm-up run of each side, not counted
    floor();
    for (int k = 0; k < pairs; ++k) {
        Taken a, b;
        if (k % 2 == 0) {
            a = ours();
            b = floor();
        } else {
            b = floor();
            a = ours();
        }
        out.wall.ours.push_back(a.wall);
        out.wall.floor.push_back(b.wall);
        out.wall.ratios.push_back(a.wall / b.wall);
        out.cpu.ours.push_back(a.cpu);
        out.cpu.floor.push_back(b.cpu);
        out.cpu.ratios.push_back(a.cpu / b.cpu);
    }
    return out;
}

void print(const char* what, const char* floorName, const Pairs& p) {
    for (const auto& [kind, series] :
         {std::pair<const char*, const Series&>{"wall", p.wall}, {"cpu", p.cpu}}) {
        std::printf("%-10s %-4s  window median %.3f s, %s median %.3f s, ratio median %.2f (%.2f-%.2f)\n",
                    what, kind, median(series.ours), floorName, median(series.floor), median(series.ratios),
                    *std::min_element(series.ratios.begin(), series.ratios.end()),
                    *std::max_element(series.ratios.begin(), series.ratios.end()));
    }
}

// Lets the window settle as a user's would between two clicks: what the last run set off (the
// folder tree's watcher reports 1.5 s after the last change, listings answer on their threads)
// is done before the next timed part starts.
void settle() {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 2500)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

std::string fileName(const char* stem, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d.txt", stem, i);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    platform::Application app(argc, argv);
    platform::ScriptedDialogs dialogs;  // the result boxes answer at once
    const platform::ScopedDialogService scopedDialogs(dialogs);

    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/tessaly-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    for (int i = 0; i < files; ++i) {
        if (std::FILE* f = std::fopen((folder + "/" + fileName("a", i)).c_str(), "w")) std::fclose(f);
    }
    std::printf("%d files in %s, %d pairs\n", files, folder.c_str(), pairs);
    std::fflush(stdout);

    // The window as after "-Dir<folder>": the folder chosen in the tree, its files in the list.
    tessaly::NameFormHost host;
    tessaly::TApNameForm1 form(host);
    form.resize(900, 600);
    form.show();
    form.DirTree2->SetSelectedPath(folder);
    form.showFiles(folder);
    while (form.FileListBox1->count() < files || form.DirTree2->GetSelectedPath() != folder)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // --- renames: the files go a -> b and back, each pair's two sides one way each ------------
    const auto paths = [&](const char* stem) {
        std::vector<std::string> out;
        for (int i = 0; i < files; ++i)
            out.push_back(folder + "/" + fileName(stem, i));
        return out;
    };
    const std::vector<std::string> pathsA = paths("a"), pathsB = paths("b");
    bool atA = true;  // where the files are now
    const auto window = [&] {
        const std::vector<std::string>& from = atA ? pathsA : pathsB;
        form.BtnClearClick();
        form.WMDropFiles(from);
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i)
            names.push_back(fileName(atA ? "b" : "a", i).substr(0, 6));
        form.Editor1->setLines(names);
        settle();
        const Stopwatch watch;
        form.BtnRenameClick();
        const Taken taken = watch.taken();
        if (dialogs.messages().back().text != platform::ansi("リネームが正常終了しました。")) {
            std::fprintf(stderr, "rename failed: %s\n",
                         platform::toUtf8(dialogs.messages().back().text).c_str());
            std::exit(1);
        }
        atA = !atA;
        return taken;
    };
    const auto bare = [&] {
        const std::vector<std::string>& from = atA ? pathsA : pathsB;
        const std::vector<std::string>& to = atA ? pathsB : pathsA;
        settle();
        const Stopwatch watch;
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (::renameat2(AT_FDCWD, from[i].c_str(), AT_FDCWD, to[i].c_str(), RENAME_NOREPLACE) != 0) {
                std::perror(from[i].c_str());
                std::exit(1);
            }
        }
        const Taken taken = watch.taken();
        atA = !atA;
        return taken;
    };
    const Pairs renames = runPairs(pairs, window, bare);
    form.BtnClearClick();

    // --- list fill -------------------------------------------------------------------------
    QListWidget plain;
    plain.resize(form.FileListBox1->size());
    plain.show();
    const auto fill = [&] {
        form.showFiles({});
        QApplication::processEvents();
        const Stopwatch watch;
        form.showFiles(folder);
        while (form.FileListBox1->count() < files)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        form.FileListBox1->repaint();
        return watch.taken();
    };
    const auto plainFill = [&] {
        plain.clear();
        QApplication::processEvents();
        const Stopwatch watch;
        plain.addItems(QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name));
        plain.repaint();
        return watch.taken();
    };
    const Pairs fills = runPairs(pairs, fill, plainFill);

    print("renames", "bare rename loop", renames);
    print("list fill", "QListWidget program", fills);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
