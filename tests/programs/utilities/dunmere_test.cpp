// Dunmere over fixture trees: sums, line order and levels, the three modes, the free-space line,
// argument forms, links, deep trees and errors.
#include "programs/utilities/dunmere/dunmere.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <regex>

#include "lib/cmn/numbers.h"
#include "programs/utilities/common/folder_walk.h"
#include "tests/programs/utilities/fixture.h"
#include "tests/support/unprivileged.h"

namespace sorvane::dunmere {
namespace {

using sorvane::testing::TempDir;
using namespace sorvane::utilities::testing;
using utilities::ScopedFolderOpener;

RunResult dunmere(const std::vector<std::string>& arguments, int threads = 0) {
    lib::ForgetReportedSwitches();  // each run reports its own bad switches
    return runTool([threads](const auto& args, auto& console) { return run(args, console, threads); },
                   "/opt/sorvane/Dunmere", arguments);
}

// The folder lines: every line but the free-space line.
std::vector<std::string> folderLines(const RunResult& r) {
    std::vector<std::string> lines = linesOf(r.out);
    if (!lines.empty() && lines.back().find("Free,") != std::string::npos) lines.pop_back();
    return lines;
}

// top/ 100 bytes; top/one/ 1,000 + a Korean name of 24; top/one/deep/ 2,000;
// top/日本語rep/ 5 (an invalid name); top/empty/
struct Tree {
    TempDir dir;
    Tree() {
        makeFile(dir, "top/file", 100);
        makeFile(dir, "top/one/file", 1000);
        makeFile(dir, "top/one/" + kKoreanName, 24);
        makeFile(dir, "top/one/deep/file", 2000);
        makeFile(dir, "top/" + kJapaneseName + "/" + kInvalidName, 5);
        dir.mkdir("top/empty");
    }
    std::string top() const { return dir.file("top"); }
};

std::string bytesLine(std::int64_t size, const std::string& folder) {
    return utilities::widthText(15, size) + " " + folder;
}

TEST(Dunmere, SumsEveryFileAndWritesTheDeepestFoldersFirst) {
    Tree tree;
    const std::string t = tree.top();
    const RunResult r = dunmere({t});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = folderLines(r);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // Siblings come in the listing's order; a folder's line follows its subfolders' lines.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto deep = at(bytesLine(2000, t + "/one/deep"));
    const auto one = at(bytesLine(3024, t + "/one"));
    const auto japanese = at(bytesLine(5, t + "/" + kJapaneseName));
    const auto empty = at(bytesLine(0, t + "/empty"));
    EXPECT_LT(deep, one);
    EXPECT_LT(japanese, 4);
    EXPECT_LT(empty, 4);
    EXPECT_LT(one, 4);
    EXPECT_EQ(lines.back(), bytesLine(3129, t));
}

// The start folder's subfolders are summed side by side; the lines must not depend on it.
TEST(Dunmere, SideBySideSumsWriteTheLinesOfOneWalk) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        const std::string branch = "top/b" + std::to_string(i) + "/";
        for (int j = 0; j <= i % 4; ++j)
            makeFile(dir, branch + "s" + std::to_string(j) + "/deep/f", 100 * i + j);
        makeFile(dir, branch + "f", i);
    }
    makeFile(dir, "top/f", 7);
    for (const char* level : {"-L9", "-L1", "-L0", "-K2", "-N3"}) {
        const RunResult one = dunmere({level, dir.file("top")}, 1);
        EXPECT_EQ(one.code, 0);
        for (int threads : {2, 5, 8}) {
            // The free space may change meanwhile: the folder lines are compared.
            EXPECT_EQ(folderLines(dunmere({level, dir.file("top")}, threads)), folderLines(one)) << level;
        }
    }
    EXPECT_EQ(folderLines(dunmere({"-L9", dir.file("top")}, 1)).size(), 1u + 12u + 2u * 30u);
}

TEST(Dunmere, TheLevelLimitsTheLinesButNotTheSums) {
    Tree tree;
    const std::string t = tree.top();
    struct Case {
        std::string option;
        std::size_t lines;
    };
    for (const Case& c : std::vector<Case>{{"-L0", 1}, {"-L1", 4}, {"-L2", 5}, {"-l9", 5}, {"-L-1", 0}}) {
        const std::vector<std::string> lines = folderLines(dunmere({c.option, t}));
        ASSERT_EQ(lines.size(), c.lines) << c.option;
        if (!lines.empty()) {
            EXPECT_EQ(lines.back(), bytesLine(3129, t)) << c.option;
        }
    }
}

TEST(Dunmere, KilobytesAreRoundedHalfToEven) {
    const struct {
        std::uint64_t bytes;
        std::int64_t kb;
    } cases[] = {{0, 0},    {1, 1},    {511, 1},  {512, 1},  {1023, 1},           {1024, 2},
                 {1536, 2}, {2048, 2}, {3072, 4}, {5120, 6}, {1024 * 1024, 1024}, {1025 * 1024, 1026}};
    for (const auto& c : cases)
        EXPECT_EQ(kilobytes(c.bytes), c.kb) << c.bytes;
}

TEST(Dunmere, KilobyteModeWithAndWithoutALevel) {
    Tree tree;
    const std::string t = tree.top();
    const RunResult all = dunmere({"-K", t});
    EXPECT_EQ(folderLines(all).size(), 5u);
    // 3,129 bytes: 3.06 + 0.5 rounds to 4.
    EXPECT_EQ(folderLines(all).back(), "           4 KB " + t);
    EXPECT_EQ(folderLines(dunmere({"-k0", t})), std::vector<std::string>{"           4 KB " + t});
    EXPECT_TRUE(
        std::regex_match(linesOf(all.out).back(), std::regex(" *[0-9,]+ KB Free, +[0-9,]+ KB Total\\.")))
        << all.out;
}

TEST(Dunmere, KAloneSumsTheCurrentFolder) {
    Tree tree;
    ScopedCurrentFolder inside(tree.top() + "/one");
    const RunResult r = dunmere({"-K"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(folderLines(r), (std::vector<std::string>{"           2 KB " + tree.top() + "/one/deep",
                                                        "           3 KB " + tree.top() + "/one"}));
}

TEST(Dunmere, NamesOnlyWritesFoldersAndNoSpaceLine) {
    Tree tree;
    const RunResult r = dunmere({"-N0", tree.top()});
    EXPECT_EQ(r.out, tree.top() + "\n");
}

TEST(Dunmere, TheFolderComesFromDirOrDOrTheLastArgument) {
    Tree tree;
    const std::string one = tree.top() + "/one";
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"-Dir" + one}, {"-dir" + one, "-L0"}, {"-D" + one}, {"-L0", one}, {one}, {"-K1", one}}) {
        const RunResult r = dunmere(arguments);
        EXPECT_EQ(r.code, 0) << arguments[0];
        ASSERT_FALSE(folderLines(r).empty()) << arguments[0];
        EXPECT_NE(folderLines(r).back().find(" " + one), std::string::npos) << r.out;
    }
    // A relative folder is made full against the current folder.
    ScopedCurrentFolder inside(tree.top());
    EXPECT_EQ(folderLines(dunmere({"-L0", "one"})), std::vector<std::string>{bytesLine(3024, one)});
}

TEST(Dunmere, AWrongFolderIsReportedOnStandardOutputAndFails) {
    Tree tree;
    ScopedCurrentFolder inside(tree.top());
    const std::string message =
        "]\xE6\xAD\xA3\xE3\x81\x97\xE3\x81\x84\xE3\x83\x87\xE3\x82\xA3\xE3\x83\xAC\xE3\x82\xAF\xE3\x83\x88"
        "\xE3\x83\xAA\xE3\x82\x92\xE6\x8C\x87\xE5\xAE\x9A\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81\xA0"
        "\xE3\x81\x95\xE3\x81\x84\n";  // ]正しいディレクトリを指定してください
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
    };
    for (const Case& c : std::vector<Case>{{{"missing"}, tree.top() + "/missing"},
                                           {{"-L1", "-K"}, tree.top() + "/-K"},
                                           {{"file"}, tree.top() + "/file"}}) {
        const RunResult r = dunmere(c.arguments);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "Dunmere.exe [" + c.folder + message);
        EXPECT_EQ(r.err, "");
    }
}

// Output that cannot be written is told once on standard error with the reason and ends the lines;
// a reader that went away (EPIPE) only ends them. Either way the exit code is 1.
TEST(Dunmere, OutputThatCannotBeWrittenIsToldOnce) {
    TempDir dir;
    // More lines than one block of output holds.
    for (int f = 0; f < 3000; ++f)
        makeFile(dir, "t/" + std::string(100, 'd') + std::to_string(f) + "/x", 1);
    const struct {
        int error;
        const char* told;
    } cases[] = {
        {ENOSPC, "Dunmere.exe 標準出力に書き込めません: ディスクの空き領域が不足しています。\n"},
        {EPIPE, ""},
    };
    for (const auto& c : cases) {
        FailingOut out(0, c.error);
        utilities::StringOut err;
        utilities::Console console{out, err, "UTF-8"};
        EXPECT_EQ(run({"/opt/sorvane/Dunmere", dir.file("t")}, console, 2), 1) << c.error;
        EXPECT_EQ(err.text(), c.told);
        EXPECT_EQ(out.sends(), 1) << c.error;  // the lines past the first block were not tried
    }
}

TEST(Dunmere, ALevelThatIsNoNumberIsReportedAndTheDefaultUsed) {
    Tree tree;
    const struct {
        const char* option;
        const char* named;
        std::size_t lines;  // every folder's line: the default level reaches them all
    } cases[] = {{"-Lx", " -L ", 5}, {"-K1x", " -K ", 5}, {"-Nabc", " -N ", 5}};
    for (const auto& c : cases) {
        const RunResult r = dunmere({c.option, tree.top()});
        EXPECT_EQ(r.code, 0) << c.option;
        EXPECT_EQ(folderLines(r).size(), c.lines) << c.option;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" 256 "), std::string::npos) << r.err;
    }
}

TEST(Dunmere, TheSpaceLineAsksTheStartFolder) {
    Tree tree;
    const RunResult r = dunmere({"-L0", tree.top()});
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u);
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(lines[1], m, std::regex(" *([0-9,]+) bytes Free, +([0-9,]+) bytes Total\\.")))
        << lines[1];
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs(tree.top().c_str(), &vfs), 0);
    EXPECT_EQ(m[2].str(), utilities::widthText(0, static_cast<std::int64_t>(vfs.f_blocks * vfs.f_frsize)));
    EXPECT_EQ(lines[1].find(" bytes Free, "), 15u);  // both numbers in 15 characters
}

TEST(Dunmere, ALinkIsCountedByItsOwnSizeAndNeverFollowed) {
    TempDir dir;
    makeFile(dir, "data/big", 10000);
    makeFile(dir, "tree/file", 10);
    ASSERT_EQ(::symlink(dir.file("data").c_str(), dir.file("tree/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("../data/big", dir.file("tree/to-file").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("tree").c_str(), dir.file("tree/loop").c_str()), 0);
    const std::int64_t links =
        static_cast<std::int64_t>(dir.file("data").size() + 11 + dir.file("tree").size());
    EXPECT_EQ(folderLines(dunmere({"-L0", dir.file("tree")})),
              std::vector<std::string>{bytesLine(10 + links, dir.file("tree"))});
}

// Three thousand folders deep, far longer than the system's path limit: counted to the bottom,
// every folder's line written, deepest first, on one thread or several.
TEST(Dunmere, ATreeDeeperThanThePathLimitIsCountedToTheBottom) {
    TempDir dir;
    dir.mkdir("top");
    const DeepChain chain(dir.file("top"), 3000, "level", "file", 123);
    for (int threads : {1, 4}) {
        const RunResult r = dunmere({"-L3001", dir.file("top")}, threads);
        EXPECT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> lines = folderLines(r);
        ASSERT_EQ(lines.size(), 3001u);
        std::string bottom = dir.file("top");
        for (int i = 0; i < 3000; ++i)
            bottom += "/level";
        EXPECT_EQ(lines.front(), bytesLine(123, bottom));
        EXPECT_EQ(lines.back(), bytesLine(123, dir.file("top")));
    }
}

// A folder that cannot be read is named on standard error and counts what could be read of it
// (nothing); everything else is counted and the run fails at its end.
TEST(Dunmere, AFolderThatCannotBeReadIsReportedAndTheRestCounted) {
    Tree tree;
    makeFile(tree.dir, "top/locked/file", 50);
    makeFile(tree.dir, "top/one/locked/file", 60);
    const ScopedFolderOpener failing(&openFailingLocked);
    for (int threads : {1, 3}) {
        const RunResult r = dunmere({"-L1", tree.top()}, threads);
        EXPECT_EQ(r.code, 1);
        const std::vector<std::string> lines = folderLines(r);
        EXPECT_NE(std::find(lines.begin(), lines.end(), bytesLine(0, tree.top() + "/locked")), lines.end());
        EXPECT_EQ(lines.back(), bytesLine(3129, tree.top()));
        std::vector<std::string> reported = linesOf(r.err);
        std::sort(reported.begin(), reported.end());  // in the listing's order, which the system decides
        EXPECT_EQ(reported,
                  (std::vector<std::string>{lockedReport("Dunmere.exe", tree.top() + "/locked"),
                                            lockedReport("Dunmere.exe", tree.top() + "/one/locked")}))
            << r.err;
    }
}

TEST(Dunmere, AFolderLockedForItsUserIsReported) {
    Tree tree;
    makeFile(tree.dir, "top/locked/file", 50);
    sorvane::testing::handOver(tree.dir.path());
    ASSERT_EQ(::chmod(tree.dir.file("top/locked").c_str(), 0), 0);
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        const RunResult r = dunmere({"-L1", tree.top()});
        EXPECT_EQ(r.code, 1);
        const std::vector<std::string> lines = folderLines(r);
        EXPECT_NE(std::find(lines.begin(), lines.end(), bytesLine(0, tree.top() + "/locked")), lines.end());
        EXPECT_EQ(lines.back(), bytesLine(3129, tree.top()));
        EXPECT_EQ(r.err, lockedReport("Dunmere.exe", tree.top() + "/locked") + "\n");
    }));
}

}  // namespace
}  // namespace sorvane::dunmere
