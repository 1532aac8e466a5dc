/*
 * Tests DirWatcher, which is built from a notify filter, a quiet period in clock ticks and a
 * callback, and after setFolders calls the callback once matching changes in those folders have
 * stopped for the quiet period. The fixture installs a ManualTimerClock through ScopedTimerClock,
 * so time only moves on clock.advance. A NoticeWitness reads the system's change notices. Each
 * test therefore makes a change, calls witness.readNotices, checks isPending, and only then
 * advances the clock.
 */
#include "platform/shell/dir_watcher.h"

#include <gtest/gtest.h>

#include "tests/platform/shell/notice_witness.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

// The quiet periods count on a manual clock; the witness reads the system's notices.
class DirWatcherTest : public ::testing::Test {
protected:
    ManualTimerClock clock;
    ScopedTimerClock scope{clock};
    testing::TempDir dir;
    testing::NoticeWitness witness;
};

TEST_F(DirWatcherTest, ABurstOfChangesGivesOneReportAQuietPeriodAfterTheLast) {
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    witness.watch({a, b});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 150, [&] { ++reports; });
    // setFolders returns what it skipped. The repeated a is neither skipped nor kept twice, so two
    // folders remain.
    EXPECT_TRUE(watcher.setFolders({a, b, a}).empty());
    EXPECT_EQ(watcher.folders().size(), 2u);
    for (const char* folder : {"a/one", "b/two", "a/three"}) {
        dir.mkdir(folder);
        witness.readNotices();
        EXPECT_TRUE(watcher.isPending()) << folder;
        // Each change restarts the wait, so changes 100 ticks apart never let 150 elapse. The
        // changes come at 0, 100 and 200, and the loop ends at 300.
        clock.advance(100);
    }
    EXPECT_EQ(reports, 0);
    // The last change was at 200, so the report is due at 350. At 349 it is one tick short, and
    // the next tick fires it.
    clock.advance(49);
    EXPECT_EQ(reports, 0);
    clock.advance(1);
    EXPECT_EQ(reports, 1);
    // One report per burst: with no new change, a long wait brings no second call.
    clock.advance(1000);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, TheFilterDecidesWhatCounts) {
    const std::string a = dir.mkdir("a");
    witness.watch({a});
    int reports = 0;
    DirWatcher folders(notify_filter::DirName, 50, [&] { ++reports; });
    folders.setFolders({a});
    dir.write("a/file.txt", "x");  // a file name: not a folder change
    witness.readNotices();
    EXPECT_FALSE(folders.isPending());

    int fileReports = 0;
    DirWatcher files(notify_filter::Size | notify_filter::LastWrite, 50, [&] { ++fileReports; });
    files.setFolders({a});
    dir.write("a/file.txt", "longer");
    witness.readNotices();
    EXPECT_FALSE(folders.isPending());
    EXPECT_TRUE(files.isPending());
    clock.advance(50);
    EXPECT_EQ(fileReports, 1);

    // Changes below a subfolder are not seen: each folder is watched alone.
    dir.mkdir("a/sub");
    witness.readNotices();
    clock.advance(50);
    EXPECT_EQ(reports, 1);
    // The witness now reads notices for the subfolder too, yet the watcher, set on a alone, still
    // does not become pending.
    witness.watch({a, a + "sub"});
    dir.mkdir("a/sub/deeper");
    witness.readNotices();
    EXPECT_FALSE(folders.isPending());
    clock.advance(50);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, FoldersThatCannotBeWatchedAreSkippedAndOthersRemoved) {
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    const std::string file = dir.write("plain", "x");
    witness.watch({a, b});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 50, [&] { ++reports; });
    const auto skipped = watcher.setFolders({a, dir.file("missing"), file});
    EXPECT_EQ(skipped.size(), 2u);
    EXPECT_EQ(watcher.folders(), std::vector<std::string>{a});
    watcher.setFolders({b});
    dir.mkdir("a/x");
    witness.readNotices();
    EXPECT_FALSE(watcher.isPending());
    dir.mkdir("b/x");
    witness.readNotices();
    clock.advance(50);
    EXPECT_EQ(reports, 1);
}

TEST_F(DirWatcherTest, CancelDropsAPendingReport) {
    const std::string a = dir.mkdir("a");
    witness.watch({a});
    int reports = 0;
    DirWatcher watcher(notify_filter::DirName, 100, [&] { ++reports; });
    watcher.setFolders({a});
    dir.mkdir("a/x");
    witness.readNotices();
    ASSERT_TRUE(watcher.isPending());
    watcher.cancel();
    clock.advance(1000);
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace sorvane::platform
