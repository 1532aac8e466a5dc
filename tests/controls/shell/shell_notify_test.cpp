#include "controls/shell/shell_notify.h"

#include <gtest/gtest.h>

#include "tests/controls/shell/wait.h"
#include "tests/support/temp_dir.h"

namespace sorvane::controls {
namespace {

using testing::waitFor;

TEST(ShDirWatcher, ABurstInSeveralFoldersGivesOneCallback) {
    sorvane::testing::TempDir dir;
    const std::vector<std::string> folders{dir.mkdir("a"), dir.mkdir("b")};
    int calls = 0;
    TShDirWatcher watcher(&folders, FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, [&](TShDirWatcher*) { ++calls; });
    watcher.SetQuietPeriods(150, 50);
    EXPECT_EQ(watcher.Directories().size(), 2u);
    dir.mkdir("a/1");
    QTest::qWait(40);
    dir.mkdir("b/2");
    QTest::qWait(40);
    dir.mkdir("a/3");
    EXPECT_TRUE(waitFor([&] { return calls > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(calls, 1);
}

TEST(ShDirWatcher, DirectoryListIsASetAndUnwatchableFoldersAreLeftOut) {
    sorvane::testing::TempDir dir;
    const std::string a = dir.mkdir("a");
    const std::string b = dir.mkdir("b");
    TShDirWatcher watcher(nullptr, FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, nullptr);
    EXPECT_TRUE(watcher.Directories().empty());
    const std::vector<std::string> first{a, b, dir.file("missing"), ""};
    watcher.SetDirectories(&first);
    // Each entry ends in the delimiter; "missing" cannot be watched.
    EXPECT_EQ(watcher.Directories(), (std::vector<std::string>{a, b}));
    const std::vector<std::string> reordered{b.substr(0, b.size() - 1), a};
    watcher.SetDirectories(&reordered);
    EXPECT_EQ(watcher.Directories(), (std::vector<std::string>{a, b}));
    watcher.SetDirectories(nullptr);
    EXPECT_TRUE(watcher.Directories().empty());
}

TEST(ShDirWatcher, DeviceNoticesAreAllDeliveredAfterTheQuietPeriod) {
    std::vector<std::string> delivered;
    TShDirWatcher watcher(
        nullptr, FILE_NOTIFY_CHANGE_DIR_NAME,
        [&](TShDirWatcher*, std::unique_ptr<TDeviceChangeData> data) { delivered.push_back(data->Text); },
        nullptr);
    watcher.SetQuietPeriods(50, 120);
    for (const char* text : {"one", "two", "three"}) {
        auto data = std::make_unique<TDeviceChangeData>();
        data->Text = text;
        watcher.DeviceChanged(std::move(data));
        QTest::qWait(40);  // each notice comes within the quiet period of the one before
    }
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(waitFor([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(ShDirWatcher, NothingIsReportedAfterStop) {
    sorvane::testing::TempDir dir;
    const std::vector<std::string> folders{dir.mkdir("a")};
    int dirCalls = 0;
    int deviceCalls = 0;
    TShDirWatcher watcher(
        &folders, FILE_NOTIFY_CHANGE_DIR_NAME,
        [&](TShDirWatcher*, std::unique_ptr<TDeviceChangeData>) { ++deviceCalls; },
        [&](TShDirWatcher*) { ++dirCalls; });
    watcher.SetQuietPeriods(50, 50);
    dir.mkdir("a/x");
    watcher.DeviceChanged(std::make_unique<TDeviceChangeData>());
    QTest::qWait(20);
    watcher.Stop();
    EXPECT_TRUE(watcher.Stopped());
    dir.mkdir("a/y");
    watcher.DeviceChanged(std::make_unique<TDeviceChangeData>());
    const std::vector<std::string> again{dir.path()};
    watcher.SetDirectories(&again);
    EXPECT_TRUE(watcher.Directories().empty());
    QTest::qWait(250);
    EXPECT_EQ(dirCalls, 0);
    EXPECT_EQ(deviceCalls, 0);
}

TEST(ShFilesWatcher, WatchesOnlyOncePathIsGivenAndReportsThePath) {
    sorvane::testing::TempDir dir;
    const std::string folder = dir.mkdir("f");
    std::vector<std::string> paths;
    TShFilesWatcher watcher("", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                            [&](TShFilesWatcher*, const std::string& path) { paths.push_back(path); });
    watcher.SetQuietPeriod(80);
    EXPECT_FALSE(watcher.Watching());
    dir.write("f/early.txt", "x");
    QTest::qWait(200);
    EXPECT_TRUE(paths.empty());

    watcher.SetPath(folder);
    EXPECT_TRUE(watcher.Watching());
    EXPECT_EQ(watcher.GetPath(), folder);
    watcher.SetPath(folder);  // the same path again changes nothing
    dir.write("f/a.txt", "x");
    dir.write("f/b.txt", "x");
    EXPECT_TRUE(waitFor([&] { return !paths.empty(); }));
    QTest::qWait(200);
    EXPECT_EQ(paths, std::vector<std::string>{folder});

    // Attributes, sizes and times are another watcher's business.
    paths.clear();
    dir.write("f/a.txt", "longer");
    QTest::qWait(250);
    EXPECT_TRUE(paths.empty());
    watcher.SetPath("");
    EXPECT_FALSE(watcher.Watching());
}

TEST(ShFilesWatcher, SizeAndWriteFilterSeesContentChanges) {
    sorvane::testing::TempDir dir;
    const std::string folder = dir.mkdir("f");
    dir.write("f/a.txt", "x");
    int calls = 0;
    TShFilesWatcher watcher(
        folder, FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE,
        [&](TShFilesWatcher*, const std::string&) { ++calls; });
    watcher.SetQuietPeriod(80);
    dir.write("f/a.txt", "grown");
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    watcher.Stop();
    dir.write("f/a.txt", "again");
    QTest::qWait(200);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sorvane::controls
