// Cindor over fixture trees: hits, depth, folder and time options, argument positions, errors.
#include "programs/utilities/cindor/cindor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "lib/cmn/numbers.h"
#include "programs/utilities/common/folder_walk.h"
#include "tests/programs/utilities/fixture.h"
#include "tests/support/unprivileged.h"

namespace sorvane::cindor {
namespace {

using sorvane::testing::TempDir;
using namespace sorvane::utilities::testing;
using utilities::ScopedFolderOpener;

RunResult cindor(const std::vector<std::string>& arguments, int threads = 0) {
    lib::ForgetReportedSwitches();  // each run reports its own bad switches
    return runTool([threads](const auto& args, auto& console) { return run(args, console, threads); },
                   "/opt/sorvane/Cindor", arguments);
}

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines = linesOf(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The start folder as the lines spell it (no trailing "/").
std::string root(const TempDir& dir) {
    return dir.path().substr(0, dir.path().size() - 1);
}

// a/Report.TXT, a/b/report2, a/b/c/deep-rep, a/日本語rep/<korean>, a/<invalid>, a/other
struct Tree {
    TempDir dir;
    Tree() {
        makeFile(dir, "a/Report.TXT", 1);
        makeFile(dir, "a/b/report2", 2);
        makeFile(dir, "a/b/c/deep-rep", 3);
        makeFile(dir, "a/" + kJapaneseName + "/" + kKoreanName, 4);
        makeFile(dir, "a/" + kInvalidName, 5);
        makeFile(dir, "a/other", 6);
    }
    std::string a() const { return dir.file("a"); }
};

TEST(Cindor, WithoutArgumentsWritesTheUsageLines) {
    const char* usage =
        "Cindor.exe name -options dir \xE3\x82\x92\xE6\x8C\x87\xE5\xAE\x9A\xE3\x81\x97\xE3\x81\xA6"
        "\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\n"  // を指定してください
        "Option is as follows,\n"
        " -D : display directory too.\n"
        " -L : search level.\n"
        " -T : show time stamp.\n";
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        const RunResult r = cindor(arguments);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, "");
    }
}

TEST(Cindor, FindsEveryNameHoldingTheTextWithoutRegardToCase) {
    Tree tree;
    const RunResult r = cindor({"REP", tree.a()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::string a = tree.a();
    std::vector<std::string> expected{a + "/Report.TXT", a + "/b/report2", a + "/b/c/deep-rep",
                                      a + "/" + kJapaneseName + "/" + kKoreanName, a + "/" + kInvalidName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedLines(r.out), expected);
}

TEST(Cindor, MatchesJapaneseTextAndTakesStarLiterally) {
    TempDir dir;
    makeFile(dir, kJapaneseName + "/x", 1);
    makeFile(dir, "\xE6\x97\xA5\xE8\xA8\x98.txt", 1);  // 日記.txt
    makeFile(dir, "a*b", 1);
    makeFile(dir, "aXb", 1);
    // 日 (E6 97 A5) as the text finds only names holding that character.
    EXPECT_EQ(cindor({"\xE6\x97\xA5", dir.path()}).out, root(dir) + "/\xE6\x97\xA5\xE8\xA8\x98.txt\n");
    EXPECT_EQ(cindor({"*", dir.path()}).out, root(dir) + "/a*b\n");
}

TEST(Cindor, TheDepthLimitStopsTheDescent) {
    Tree tree;
    struct Case {
        std::vector<std::string> arguments;
        std::size_t hits;
    };
    const std::vector<Case> cases{
        {{"rep", "-L1", tree.a()}, 2},      // Report.TXT and the invalid name
        {{"rep", "-L2", tree.a()}, 4},      // + b/report2, 日本語rep/<korean>
        {{"rep", "-level3", tree.a()}, 5},  // + b/c/deep-rep
        {{"rep", "-L0", tree.a()}, 2},      // the start folder is always listed
        {{"rep", tree.a()}, 5},
    };
    for (const Case& c : cases) {
        const RunResult r = cindor(c.arguments);
        EXPECT_EQ(r.code, 0) << c.arguments[1];
        EXPECT_EQ(linesOf(r.out).size(), c.hits) << c.arguments[1];
    }
}

TEST(Cindor, AMatchingFolderComesBeforeTheFilesInsideIt) {
    TempDir dir;
    makeFile(dir, "rep-folder/rep-file", 1);
    makeFile(dir, "rep-folder/plain", 1);
    setLocalTime(dir.file("rep-folder"), 2024, 1, 5, 9, 3, 4);

    const RunResult r = cindor({"rep", "-D", dir.path()});
    EXPECT_EQ(r.out, "        dir 2024-01-05 09:03:04 " + root(dir) + "/rep-folder\n" + root(dir) +
                         "/rep-folder/rep-file\n");
    // Without "-D" no folder line; with the folder flag spelled in lower case it is there.
    EXPECT_EQ(cindor({"rep", dir.path()}).out, root(dir) + "/rep-folder/rep-file\n");
    EXPECT_EQ(linesOf(cindor({"rep", "-d", dir.path()}).out).size(), 2u);
}

TEST(Cindor, TheTimeFlagPutsSizeAndTimeBeforeFilesButNotBeforeFolders) {
    TempDir dir;
    const std::string file = makeFile(dir, "rep/report", 1234567);
    setLocalTime(file, 2023, 12, 31, 23, 59, 58);
    setLocalTime(dir.file("rep"), 2024, 2, 29, 0, 0, 1);

    const RunResult r = cindor({"rep", "-T", "-D", dir.path()});
    EXPECT_EQ(r.out, "        dir 2024-02-29 00:00:01 " + root(dir) + "/rep\n" +
                         "      1,234,567 2023-12-31 23:59:58 " + root(dir) + "/rep/report\n");
}

// Helper threads read folders ahead; the lines must not depend on it, in order as well as in number.
TEST(Cindor, TheLinesAreTheSameWhateverTheNumberOfReaders) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        const std::string branch = "top/b" + std::to_string(i) + "/";
        for (int j = 0; j <= i % 4; ++j)
            makeFile(dir, branch + "s" + std::to_string(j) + "/deep/rep" + std::to_string(j), 1);
        makeFile(dir, branch + "rep", 1);
        makeFile(dir, branch + "other", 1);
    }
    makeFile(dir, "top/locked/rep", 1);
    const ScopedFolderOpener failing(&openFailingLocked);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"rep", "-D", dir.file("top")}, {"rep", "-L3", dir.file("top")}}) {
        const RunResult one = cindor(arguments, 1);
        EXPECT_EQ(one.code, 1);  // the locked folder
        EXPECT_EQ(linesOf(one.err).size(), 1u);
        for (int threads : {2, 5, 8}) {
            const RunResult many = cindor(arguments, threads);
            EXPECT_EQ(many.out, one.out) << arguments[1] << " " << threads;
            EXPECT_EQ(many.err, one.err) << threads;
            EXPECT_EQ(many.code, 1);
        }
    }
    EXPECT_EQ(linesOf(cindor({"rep", dir.file("top")}, 4).out).size(), 12u + 30u);
}

TEST(Cindor, TheFolderComesRightAfterTheOptions) {
    Tree tree;
    const std::string a = tree.a();
    const std::string b = a + "/b";
    struct Case {
        std::vector<std::string> arguments;
        std::string firstHitFolder;  // the folder searched, seen in the hits
    };
    const std::vector<Case> cases{
        {{"report2", "-D", "-T", b}, b},         // three options before it: argument 4
        {{"report2", "-L9", "-D", "-T", b}, b},  // four counted options: argument 5
        {{"report2", "-L9", b}, b},              // one option: argument 3
    };
    for (const Case& c : cases) {
        const RunResult r = cindor(c.arguments);
        ASSERT_EQ(r.code, 0) << c.arguments[1];
        ASSERT_FALSE(r.out.empty()) << c.arguments[1];
        EXPECT_NE(r.out.find(c.firstHitFolder + "/report2"), std::string::npos) << r.out;
    }
    // Both depth forms count as one option, so the folder is expected as argument 3, where the
    // second form stands: no such folder.
    const RunResult both = cindor({"report2", "-Level9", "-L9", b});
    EXPECT_EQ(both.code, 1);
    EXPECT_EQ(both.out, "");
    EXPECT_NE(both.err.find("Cindor.exe"), std::string::npos);
}

TEST(Cindor, WithoutAFolderArgumentTheCurrentFolderIsSearched) {
    Tree tree;
    ScopedCurrentFolder inside(tree.a() + "/b");
    const RunResult r = cindor({"report2"});
    EXPECT_EQ(r.out, tree.a() + "/b/report2\n");
}

TEST(Cindor, ALinkToAFolderIsListedAsAnEntryAndNotEntered) {
    TempDir dir;
    makeFile(dir, "target/rep-inside", 1);
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("rep-link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("target/loop").c_str()), 0);
    const RunResult r = cindor({"rep", "-D", dir.path()});
    EXPECT_EQ(sortedLines(r.out),
              (std::vector<std::string>{root(dir) + "/rep-link", root(dir) + "/target/rep-inside"}));
}

TEST(Cindor, AWrongFolderIsReportedOnStandardErrorAndFails) {
    Tree tree;
    for (const std::string& folder : {tree.dir.file("missing"), tree.a() + "/Report.TXT", std::string()}) {
        const RunResult r = cindor({"rep", folder});
        EXPECT_EQ(r.code, 1) << folder;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(
            r.err,
            "Cindor.exe \xE6\xAD\xA3\xE3\x81\x97\xE3\x81\x84PATH\xE3\x82\x92\xE6\x8C\x87\xE5\xAE\x9A"
            "\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\n");  // 正しいPATHを指定してください
    }
}

TEST(Cindor, ADepthThatIsNoNumberIsReportedAndTheDefaultUsed) {
    Tree tree;
    const char* notANumber = "\xE3\x81\xAF\xE6\x95\xB0\xE5\x80\xA4\xE3\x81\xA7\xE3\x81\xAF";  // は数値では
    const char* noValue = "\xE3\x81\xAB\xE5\x80\xA4\xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A";  // に値があり
    const char* outside = " -2147483648 ";  // the range a number outside 32 bits misses
    const struct {
        const char* option;
        std::string named;  // the switch the message names, with the value
        const char* what;   // what is wrong with it
    } cases[] = {
        {"-Lx", " -L \xE3\x81\xAE\xE5\x80\xA4\xE3\x80\x8Cx\xE3\x80\x8D", notANumber},  // -L の値「x」
        {"-Level", " -Level ", noValue},  // named whole, not as "-L" with "evel"
        {"-Level1.5",
         " -Level \xE3\x81\xAE\xE5\x80\xA4\xE3\x80\x8C"
         "1.5",
         notANumber},
        {"-L99999999999",
         " -L \xE3\x81\xAE\xE5\x80\xA4\xE3\x80\x8C"
         "99999999999",
         outside}};
    for (const auto& c : cases) {
        const RunResult r = cindor({"rep", c.option, tree.a()});
        EXPECT_EQ(r.code, 0) << c.option;
        EXPECT_EQ(linesOf(r.out).size(), 5u) << c.option;  // the whole tree, as with the default depth
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" 256 "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\r'), std::string::npos);
    }
}

// A folder that cannot be read is named on standard error and the run fails at its end; everything
// else is still listed.
TEST(Cindor, AFolderThatCannotBeReadIsReportedAndTheRestIsListed) {
    TempDir dir;
    makeFile(dir, "locked/rep-inside", 1);
    makeFile(dir, "open/rep-1", 1);
    makeFile(dir, "rep-2", 1);
    const ScopedFolderOpener failing(&openFailingLocked);
    const RunResult r = cindor({"rep", dir.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(sortedLines(r.out),
              (std::vector<std::string>{root(dir) + "/open/rep-1", root(dir) + "/rep-2"}));
    EXPECT_EQ(r.err, lockedReport("Cindor.exe", root(dir) + "/locked") + "\n");
}

TEST(Cindor, AFolderLockedForItsUserIsReported) {
    TempDir dir;
    makeFile(dir, "locked/rep-inside", 1);
    makeFile(dir, "rep-2", 1);
    sorvane::testing::handOver(dir.path());
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        const RunResult r = cindor({"rep", dir.path()});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, root(dir) + "/rep-2\n");
        EXPECT_EQ(r.err, lockedReport("Cindor.exe", root(dir) + "/locked") + "\n");
    }));
}

// Three thousand folders deep, far longer than the system's path limit: the bottom is reached.
TEST(Cindor, ATreeDeeperThanThePathLimitIsSearchedToTheBottom) {
    TempDir dir;
    const DeepChain chain(dir.path(), 3000, "level", "bottom-rep", 1);
    std::string expected = root(dir);
    for (int i = 0; i < 3000; ++i)
        expected += "/level";
    const RunResult r = cindor({"rep", "-L3001", dir.path()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected + "/bottom-rep\n");
    EXPECT_EQ(r.err, "");
}

// Output that cannot be written ends the search at once and is told once on standard error with
// the reason; a reader that went away (EPIPE) only ends it. Either way the exit code is 1, and the
// threads that walk beside the first one end with it.
TEST(Cindor, OutputThatCannotBeWrittenEndsTheSearchAndIsToldOnce) {
    TempDir dir;
    // 200 folders of long names, each with ten hits of long names: a block of output (256 kB) holds
    // the lines of about 50 of them.
    const std::string longName(200, 'n');
    constexpr int kFolders = 200;
    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < 10; ++i)
            makeFile(dir, "t/" + longName + std::to_string(f) + "/rep" + longName + std::to_string(i), 0);
    const ScopedFolderOpener counting(&openCounting);
    const struct {
        int error;
        const char* told;
    } cases[] = {
        {ENOSPC, "Cindor.exe 標準出力に書き込めません: ディスクの空き領域が不足しています。\n"},
        {EFBIG, "Cindor.exe 標準出力に書き込めません: ファイルが大きすぎます。\n"},
        {EPIPE, ""},
    };
    for (const auto& c : cases) {
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(std::to_string(c.error) + " with " + std::to_string(threads) + " threads");
            FailingOut out(1000, c.error);
            utilities::StringOut err;
            utilities::Console console{out, err, "UTF-8"};
            openedFolders = 0;
            EXPECT_EQ(run({"/opt/sorvane/Cindor", "rep", dir.file("t")}, console, threads), 1);
            EXPECT_EQ(err.text(), c.told);
            EXPECT_EQ(out.sends(), 1);  // never tried again
            EXPECT_EQ(out.taken().size(), 1000u);
            // One thread stops where the first block failed, far from the end of the tree.
            if (threads == 1) {
                EXPECT_LT(openedFolders, kFolders / 2);
            }
        }
    }
}

TEST(Cindor, SizeTextGroupsDigitsAndAlignsRight) {
    EXPECT_EQ(sizeText(0), "              0");
    EXPECT_EQ(sizeText(1234), "          1,234");
    EXPECT_EQ(sizeText(1'000'000'000'000'000'000), "1,000,000,000,000,000,000");  // longer: not cut
}

TEST(NameMatcher, FoldsOnlyAsciiLetters) {
    const struct {
        const char* text;
        const char* name;
        bool match;
    } cases[] = {
        {"rep", "Report.TXT", true},
        {"REPORT.txt", "report.TXT", true},
        {"x", "abc", false},
        {"abcd", "abc", false},
        {"\xC3\xA9", "\xC3\x89", false},  // é and É: not ASCII, compared as they
                                          // are
        {"\xA9", "\xC3\xA9", true},       // a text that is no UTF-8 is compared byte-wise
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameMatcher(c.text).matches(c.name), c.match) << c.text << " " << c.name;
}

}  // namespace
}  // namespace sorvane::cindor
