/*
 * Checks TShDirWatcher and TShFilesWatcher, which report a change only after a quiet period in
 * which no further notice arrives. A ManualTimerClock installed through ScopedTimerClock drives
 * these periods, so time passes only on clock.advance and each boundary can be hit to the unit.
 * Each test changes files, calls witness.readNotices() and only then advances the clock.
 * TShDirWatcher merges folder notices from several folders into one callback and delivers device
 * notices, each kept, after its own quiet period; TShFilesWatcher watches one path and reports
 * that path.
 */
#include "controls/shell/shell_notify.h"

#include <gtest/gtest.h>

#include "tests/platform/shell/notice_witness.h"
#include "tests/support/temp_dir.h"

namespace sorvane::controls {
namespace {

// The quiet periods count on a manual clock; the witness reads the system's notices.
class ShellNotifyTest : public ::testing::Test {
protected:
    // clock is declared before scope, so it exists when the scope installs it and outlives it.
    platform::ManualTimerClock clock;
    platform::ScopedTimerClock scope{clock};
    sorvane::testing::TempDir dir;
    sorvane::testing::NoticeWitness witness;
};

using ShDirWatcher = ShellNotifyTest;
using ShFilesWatcher = ShellNotifyTest;

TEST_F(ShDirWatcher, ABurstInSeveralFoldersGivesOneCallback) {
    const std::vector<std::string> folders{dir.mkdir("a"), dir.mkdir("b")};
    witness.watch(folders);
    int calls = 0;
    // The folder list is passed by pointer; the callback counts calls.
    TShDirWatcher watcher(&folders, FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, [&](TShDirWatcher*) { ++calls; });
    // The first period, 150, governs folder changes and the second governs device notices, as the
    // device test below shows.
    watcher.SetQuietPeriods(150, 50);
    EXPECT_EQ(watcher.Directories().size(), 2u);
    // Changes come at 0, 100 and 200, each within 150 of the one before, so the quiet time
    // restarts each time.
    for (const char* folder : {"a/1", "b/2", "a/3"}) {
        dir.mkdir(folder);
        witness.readNotices();
        clock.advance(100);
    }
    EXPECT_EQ(calls, 0);
    // 200 + 150 = 350: the single callback comes exactly when the quiet time after the last change
    // ends.
    clock.advance(50);
    EXPECT_EQ(calls, 1);
    // No more changes, so no further callback.
    clock.advance(1000);
    EXPECT_EQ(calls, 1);
}

TEST(ShDirWatcherList, DirectoryListIsASetAndUnwatchableFoldersAreLeftOut) {
    sorvane::testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    TShDirWatcher watcher(nullptr, FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, nullptr);
    EXPECT_TRUE(watcher.Directories().empty());
    // The missing folder and the empty string cannot be watched and are left out.
    const std::vector<std::string> first{a, b, dir.file("missing"), ""};
    watcher.SetDirectories(&first);
    // Each entry ends in the delimiter; "missing" cannot be watched.
    EXPECT_EQ(watcher.Directories(), (std::vector<std::string>{a, b}));
    // b without its delimiter and then a: the list comes back in order with delimiters and without
    // a duplicate.
    const std::vector<std::string> reordered{b.substr(0, b.size() - 1), a};
    watcher.SetDirectories(&reordered);
    EXPECT_EQ(watcher.Directories(), (std::vector<std::string>{a, b}));
    // nullptr clears the list.
    watcher.SetDirectories(nullptr);
    EXPECT_TRUE(watcher.Directories().empty());
}

TEST_F(ShDirWatcher, DeviceNoticesAreAllDeliveredAfterTheQuietPeriod) {
    std::vector<std::string> delivered;
    TShDirWatcher watcher(
        nullptr, FILE_NOTIFY_CHANGE_DIR_NAME,
        [&](TShDirWatcher*, std::unique_ptr<TDeviceChangeData> data) { delivered.push_back(data->Text); },
        nullptr);
    // The second period, 120, delays device notices.
    watcher.SetQuietPeriods(50, 120);
    for (const char* text : {"one", "two", "three"}) {
        auto data = std::make_unique<TDeviceChangeData>();
        data->Text = text;
        watcher.DeviceChanged(std::move(data));
        clock.advance(100);  // each notice comes within the quiet period of the one before
    }
    EXPECT_TRUE(delivered.empty());
    // The last notice came at 200, so at 319 its quiet time of 120 is not yet over.
    clock.advance(19);
    EXPECT_TRUE(delivered.empty());
    clock.advance(1);
    // At 320 all three notices arrive in their order; none is merged away.
    EXPECT_EQ(delivered, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ShDirWatcher, NothingIsReportedAfterStop) {
    const std::vector<std::string> folders{dir.mkdir("a")};
    witness.watch(folders);
    int dirCalls = 0;
    int deviceCalls = 0;
    TShDirWatcher watcher(
        &folders, FILE_NOTIFY_CHANGE_DIR_NAME,
        [&](TShDirWatcher*, std::unique_ptr<TDeviceChangeData>) { ++deviceCalls; },
        [&](TShDirWatcher*) { ++dirCalls; });
    watcher.SetQuietPeriods(50, 50);
    dir.mkdir("a/x");
    watcher.DeviceChanged(std::make_unique<TDeviceChangeData>());
    witness.readNotices();
    // 20 is below the quiet period of 50, so both notices are still pending when Stop is called.
    clock.advance(20);
    watcher.Stop();
    EXPECT_TRUE(watcher.Stopped());
    dir.mkdir("a/y");
    watcher.DeviceChanged(std::make_unique<TDeviceChangeData>());
    const std::vector<std::string> again{dir.path()};
    // Directories set after Stop are not taken up.
    watcher.SetDirectories(&again);
    EXPECT_TRUE(watcher.Directories().empty());
    witness.readNotices();
    clock.advance(1000);
    // Neither the pending notices nor the later ones are ever reported.
    EXPECT_EQ(dirCalls, 0);
    EXPECT_EQ(deviceCalls, 0);
}

TEST_F(ShFilesWatcher, WatchesOnlyOncePathIsGivenAndReportsThePath) {
    const std::string folder = dir.mkdir("f");
    witness.watch({folder});
    std::vector<std::string> paths;
    // An empty path watches nothing.
    TShFilesWatcher watcher("", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                            [&](TShFilesWatcher*, const std::string& path) { paths.push_back(path); });
    watcher.SetQuietPeriod(80);
    EXPECT_FALSE(watcher.Watching());
    // A change before a path is set is never reported, whatever time passes.
    dir.write("f/early.txt", "x");
    witness.readNotices();
    clock.advance(1000);
    EXPECT_TRUE(paths.empty());

    watcher.SetPath(folder);
    EXPECT_TRUE(watcher.Watching());
    EXPECT_EQ(watcher.GetPath(), folder);
    watcher.SetPath(folder);  // the same path again changes nothing
    dir.write("f/a.txt", "x");
    dir.write("f/b.txt", "x");
    witness.readNotices();
    // 79 is one short of the quiet period, so nothing is reported yet.
    clock.advance(79);
    EXPECT_TRUE(paths.empty());
    clock.advance(1000);
    // The two new files give one callback, carrying the watched folder.
    EXPECT_EQ(paths, std::vector<std::string>{folder});

    // Attributes, sizes and times are another watcher's business.
    paths.clear();
    // Only the size and content change; the name filter does not see it.
    dir.write("f/a.txt", "longer");
    witness.readNotices();
    clock.advance(1000);
    EXPECT_TRUE(paths.empty());
    // An empty path stops the watching.
    watcher.SetPath("");
    EXPECT_FALSE(watcher.Watching());
}

TEST_F(ShFilesWatcher, SizeAndWriteFilterSeesContentChanges) {
    const std::string folder = dir.mkdir("f");
    dir.write("f/a.txt", "x");
    witness.watch({folder});
    int calls = 0;
    // The attribute, size and write filter sees content changes that the name filter above
    // ignored.
    TShFilesWatcher watcher(
        folder, FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE,
        [&](TShFilesWatcher*, const std::string&) { ++calls; });
    watcher.SetQuietPeriod(80);
    dir.write("f/a.txt", "grown");
    witness.readNotices();
    // At exactly 80, the quiet period, the callback comes.
    clock.advance(80);
    EXPECT_EQ(calls, 1);
    // After Stop, later writes are not reported.
    watcher.Stop();
    dir.write("f/a.txt", "again");
    witness.readNotices();
    clock.advance(1000);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sorvane::controls
