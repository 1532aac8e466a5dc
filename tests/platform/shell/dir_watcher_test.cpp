#include "platform/shell/dir_watcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

// Runs the event loop until `done` or the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

TEST(DirWatcher, ABurstOfChangesGivesOneReportAfterTheQuietPeriod) {
    testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 150, [&] { ++reports; });
    EXPECT_TRUE(watcher.setFolders({a, b, a}).empty());
    EXPECT_EQ(watcher.folders().size(), 2u);
    dir.mkdir("a/one");
    QTest::qWait(50);
    dir.mkdir("b/two");
    QTest::qWait(50);
    dir.mkdir("a/three");
    EXPECT_TRUE(waitFor([&] { return reports > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(reports, 1);
}

TEST(DirWatcher, TheFilterDecidesWhatCounts) {
    testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    int reports = 0;
    DirWatcher folders(notify_filter::DirName, 50, [&] { ++reports; });
    folders.setFolders({a});
    dir.write("a/file.txt", "x");  // a file name: not a folder change
    QTest::qWait(200);
    EXPECT_EQ(reports, 0);

    int fileReports = 0;
    DirWatcher files(notify_filter::Size | notify_filter::LastWrite, 50, [&] { ++fileReports; });
    files.setFolders({a});
    dir.write("a/file.txt", "longer");
    EXPECT_TRUE(waitFor([&] { return fileReports > 0; }));
    // Changes below a subfolder are not seen: each folder is watched alone.
    dir.mkdir("a/sub");
    QTest::qWait(200);
    reports = 0;
    dir.mkdir("a/sub/deeper");
    QTest::qWait(200);
    EXPECT_EQ(reports, 0);
}

TEST(DirWatcher, FoldersThatCannotBeWatchedAreSkippedAndOthersRemoved) {
    testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    const std::string file = dir.write("plain", "x");
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 50, [&] { ++reports; });
    const auto skipped = watcher.setFolders({a, dir.file("missing"), file});
    EXPECT_EQ(skipped.size(), 2u);
    EXPECT_EQ(watcher.folders(), std::vector<std::string>{a});
    watcher.setFolders({b});
    dir.mkdir("a/x");
    QTest::qWait(200);
    EXPECT_EQ(reports, 0);
    dir.mkdir("b/x");
    EXPECT_TRUE(waitFor([&] { return reports == 1; }));
}

TEST(DirWatcher, CancelDropsAPendingReport) {
    testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 100, [&] { ++reports; });
    watcher.setFolders({a});
    dir.mkdir("a/x");
    EXPECT_TRUE(waitFor([&] { return watcher.isPending(); }));
    watcher.cancel();
    QTest::qWait(250);
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace sorvane::platform
