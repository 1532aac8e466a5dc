#include "platform/shell/dir_watcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

constexpr unsigned kEveryChange = notify_filter::FileName | notify_filter::DirName |
                                  notify_filter::Attributes | notify_filter::Size | notify_filter::LastWrite;

// The quiet periods count on a manual clock; the notices come from the system through the event
// loop. The system queues a notice before the call that made the change returns, so once a
// witness that watches everything has read it, every other watcher has read its own in the same
// pass of the loop.
class DirWatcherTest : public ::testing::Test {
protected:
    void readNotices() {
        while (!witness_.isPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        witness_.cancel();
    }
    void watchWithWitness(const std::vector<std::string>& folders) { witness_.setFolders(folders); }

    ManualTimerClock clock;
    ScopedTimerClock scope{clock};
    testing::TempDir dir;

private:
    DirWatcher witness_{kEveryChange, 1, [] {}};
};

TEST_F(DirWatcherTest, ABurstOfChangesGivesOneReportAQuietPeriodAfterTheLast) {
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    watchWithWitness({a, b});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 150, [&] { ++reports; });
    EXPECT_TRUE(watcher.setFolders({a, b, a}).empty());
    EXPECT_EQ(watcher.folders().size(), 2u);
    for (const char* folder : {"a/one", "b/two", "a/three"}) {
        dir.mkdir(folder);
        readNotices();
        EXPECT_TRUE(watcher.isPending()) << folder;
        clock.advance(100);
    }
    EXPECT_EQ(reports, 0);
    clock.advance(49);
    EXPECT_EQ(reports, 0);
    clock.advance(1);
    EXPECT_EQ(reports, 1);
    clock.advance(1000);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, TheFilterDecidesWhatCounts) {
    const std::string a = dir.mkdir("a");
    watchWithWitness({a});
    int reports = 0;
    DirWatcher folders(notify_filter::DirName, 50, [&] { ++reports; });
    folders.setFolders({a});
    dir.write("a/file.txt", "x");  // a file name: not a folder change
    readNotices();
    EXPECT_FALSE(folders.isPending());

    int fileReports = 0;
    DirWatcher files(notify_filter::Size | notify_filter::LastWrite, 50, [&] { ++fileReports; });
    files.setFolders({a});
    dir.write("a/file.txt", "longer");
    readNotices();
    EXPECT_FALSE(folders.isPending());
    EXPECT_TRUE(files.isPending());
    clock.advance(50);
    EXPECT_EQ(fileReports, 1);

    // Changes below a subfolder are not seen: each folder is watched alone.
    dir.mkdir("a/sub");
    readNotices();
    clock.advance(50);
    EXPECT_EQ(reports, 1);
    watchWithWitness({a, a + "sub"});
    dir.mkdir("a/sub/deeper");
    readNotices();
    EXPECT_FALSE(folders.isPending());
    clock.advance(50);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, FoldersThatCannotBeWatchedAreSkippedAndOthersRemoved) {
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    const std::string file = dir.write("plain", "x");
    watchWithWitness({a, b});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 50, [&] { ++reports; });
    const auto skipped = watcher.setFolders({a, dir.file("missing"), file});
    EXPECT_EQ(skipped.size(), 2u);
    EXPECT_EQ(watcher.folders(), std::vector<std::string>{a});
    watcher.setFolders({b});
    dir.mkdir("a/x");
    readNotices();
    EXPECT_FALSE(watcher.isPending());
    dir.mkdir("b/x");
    readNotices();
    clock.advance(50);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, CancelDropsAPendingReport) {
    const std::string a = dir.mkdir("a");
    watchWithWitness({a});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 100, [&] { ++reports; });
    watcher.setFolders({a});
    dir.mkdir("a/x");
    readNotices();
    ASSERT_TRUE(watcher.isPending());
    watcher.cancel();
    clock.advance(1000);
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace sorvane::platform
