// Bellshift's filing of texts on temporary folders: titles and authors from the first two lines,
// one folder per author, names checked, nothing replaced, emptied folders removed.

#include "programs/bellmoor/shift_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/cmn/ap00_cmn.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/list_field.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"

namespace sorvane::bellshift {
namespace {

using platform::ansi;
using testing::readFile;
using testing::TempDir;

// A code page 932 path from a UTF-8 one.
std::string cp(const std::string& utf8) {
    return platform::fromUtf8(utf8);
}

// A text file in code page 932: title and author lines (UTF-8 in the source), then a body.
std::string book(const char* title, const char* author) {
    return ansi(title) + "\r\n" + ansi(author) + "\r\n" + ansi("本文") + "\r\n";
}

bool exists(const TempDir& tmp, const std::string& relative) {
    return platform::fileExists(cp(tmp.file(relative)));
}

bool folderExists(const TempDir& tmp, const std::string& relative) {
    return platform::directoryExists(cp(tmp.file(relative)));
}

TEST(BellshiftMove, FilesTextsByAuthorUnderTheirTitles) {
    TempDir tmp;
    tmp.mkdir("root");
    const std::string first = book("羅生門", "芥川竜之介");
    tmp.write("dl/a/rashomon.txt", first);
    tmp.write("dl/b/ruby.TXT", ansi(" \t鼻 \r\n  芥川竜之介\t\r\n"));  // blanks around both lines
    tmp.write("dl/c/backup.txt.bak", book("表紙", "夏目漱石"));  // ".txt" in the middle; 表 ends in 0x5C
    tmp.write("dl/d/notes.md", book("覚書", "誰か"));            // no ".txt": stays
    tmp.write("dl/e/short.txt", ansi("題だけ\r\n"));             // no author line: stays
    tmp.write("dl/f/climb.txt", book("../../escape", "作者"));   // path step in the title
    tmp.write("dl/g/colon.txt", book("題", "a:b"));              // ":" in the author
    tmp.write("dl/h/dots.txt", book("題", ".."));                // ".." as the author

    const ShiftResult result = moveTexts(cp(tmp.file("dl")), cp(tmp.file("root")));

    EXPECT_EQ(result.moved, 3);
    EXPECT_TRUE(result.renamed.empty());
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(readFile(tmp.file("root/芥川竜之介/羅生門.zubk")), first);
    EXPECT_TRUE(exists(tmp, "root/芥川竜之介/鼻.zubk"));
    EXPECT_TRUE(exists(tmp, "root/夏目漱石/表紙.zubk"));
    // Emptied folders are removed, the others stay with their files.
    for (const char* gone : {"dl/a", "dl/b", "dl/c"})
        EXPECT_FALSE(folderExists(tmp, gone)) << gone;
    for (const char* kept :
         {"dl/d/notes.md", "dl/e/short.txt", "dl/f/climb.txt", "dl/g/colon.txt", "dl/h/dots.txt"})
        EXPECT_TRUE(exists(tmp, kept)) << kept;
    EXPECT_FALSE(folderExists(tmp, "escape"));
    EXPECT_FALSE(exists(tmp, "escape.zubk"));
    EXPECT_FALSE(folderExists(tmp, "root/作者"));
}

TEST(BellshiftMove, ATextOfATitleAlreadyFiledGetsTheNextNumberAndNothingIsReplaced) {
    TempDir tmp;
    tmp.mkdir("root");
    const std::string first = book("こころ", "夏目漱石") + "first";
    const std::string second = book("こころ", "夏目漱石") + "second";
    const std::string third = book("こころ", "夏目漱石") + "third";
    tmp.write("dl/a/kokoro.txt", first);
    tmp.write("dl/b/kokoro.txt", second);
    tmp.write("dl/c/kokoro.txt", third);

    const ShiftResult result = moveTexts(cp(tmp.file("dl")), cp(tmp.file("root")));

    EXPECT_EQ(result.moved, 3);
    ASSERT_EQ(result.renamed.size(), 2u);
    EXPECT_EQ(result.renamed[0].from, cp(tmp.file("dl/b/kokoro.txt")));
    EXPECT_EQ(result.renamed[0].to, cp(tmp.file("root/夏目漱石/こころ (2).zubk")));
    EXPECT_EQ(readFile(tmp.file("root/夏目漱石/こころ.zubk")), first);
    EXPECT_EQ(readFile(tmp.file("root/夏目漱石/こころ (2).zubk")), second);
    EXPECT_EQ(readFile(tmp.file("root/夏目漱石/こころ (3).zubk")), third);
    EXPECT_FALSE(folderExists(tmp, "dl/b"));
}

TEST(BellshiftMove, ATextThatCannotBeMovedIsReportedAndTheRunGoesOn) {
    TempDir tmp;
    tmp.write("root/" + std::string("森鷗外"), "a file where the author folder belongs");
    tmp.write("dl/a/maihime.txt", book("舞姫", "森鷗外"));
    tmp.write("dl/b/sanshiro.txt", book("三四郎", "夏目漱石"));
    std::string longTitle;  // 200 kanji: 600 bytes on the disk, more than a name may hold
    for (int i = 0; i < 200; ++i)
        longTitle += "長";
    tmp.write("dl/c/long.txt", book(longTitle.c_str(), "夏目漱石"));

    const ShiftResult result = moveTexts(cp(tmp.file("dl")), cp(tmp.file("root")));

    EXPECT_EQ(result.moved, 1);
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[0].from, cp(tmp.file("dl/a/maihime.txt")));
    // In the user's words: a file stands where the author's folder belongs.
    EXPECT_EQ(result.failed[0].reason,
              sorvane::platform::ansi("同じ名前のファイルまたはフォルダが既にあります。"));
    EXPECT_EQ(result.failed[1].from, cp(tmp.file("dl/c/long.txt")));
    EXPECT_EQ(result.failed[1].reason, sorvane::platform::ansi("名前が長すぎます。"));
    EXPECT_TRUE(exists(tmp, "dl/a/maihime.txt"));
    EXPECT_TRUE(exists(tmp, "dl/c/long.txt"));
    EXPECT_TRUE(exists(tmp, "root/夏目漱石/三四郎.zubk"));
}

TEST(BellshiftMove, TheDownloadFolderGoesWhenItsOnlyTextHasMoved) {
    TempDir tmp;
    tmp.mkdir("root");
    tmp.write("dl/only.txt", book("坊っちゃん", "夏目漱石"));
    EXPECT_EQ(moveTexts(cp(tmp.file("dl")), cp(tmp.file("root"))).moved, 1);
    EXPECT_FALSE(folderExists(tmp, "dl"));
    EXPECT_TRUE(exists(tmp, "root/夏目漱石/坊っちゃん.zubk"));
}

TEST(BellshiftMove, NoTextsMovesNothing) {
    TempDir tmp;
    tmp.mkdir("root");
    tmp.mkdir("dl");
    const ShiftResult result = moveTexts(cp(tmp.file("dl")), cp(tmp.file("root")));
    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(folderExists(tmp, "dl"));
}

TEST(BellshiftSearch, ReachesNineLevelsBelowTheFolderAndNoFurther) {
    TempDir tmp;
    std::string deep = "dl";
    for (int level = 1; level <= 9; ++level)
        deep += "/" + std::to_string(level);
    tmp.write(deep + "/found.txt", "x");
    tmp.write(deep + "/10/missed.txt", "x");
    tmp.write("dl/top.TxT", "x");

    platform::StringList list;
    EXPECT_TRUE(dirSearch(cp(tmp.file("dl")), ".TXT", 1, list, 10));
    list.Sort();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], cp(tmp.file(deep + "/found.txt")));
    EXPECT_EQ(list[1], cp(tmp.file("dl/top.TxT")));

    platform::StringList none;
    EXPECT_FALSE(dirSearch(cp(tmp.file("dl/1/2")), ".zip", 1, none, 10));
    EXPECT_EQ(none.Count(), 0);
}

TEST(BellshiftNames, TitleAndAuthorRules) {
    const struct {
        const char* name;
        bool usable;
    } cases[] = {
        {"羅生門", true}, {"表", true},  // 0x5C as a second byte is no delimiter
        {"ソ連", true},   {"", false},    {".", false},    {"..", false},    {"a/b", false},
        {"a\\b", false},  {"a:b", false}, {"a\tb", false}, {"title.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usableName(ansi(c.name)), c.usable) << c.name;
    // Too long for a file name, yet a title: kept, so its move fails and is told.
    EXPECT_TRUE(usableName(std::string(300, 'a')));
    // Judged by the bytes the file system gets, however long: a lead byte before "/" is no
    // character, so the "/" stands in the converted name; a NUL would end it.
    const std::string raw[] = {
        std::string(253, 'T') + "\x8B/x",
        "abc" + std::string(1, '\0') + std::string(300, 'x'),
        "a" + std::string(1, '\0') + "b",
        "T\x8B:x",
        "T\x8B\x7F",
    };
    for (const std::string& name : raw)
        EXPECT_FALSE(usableName(name)) << platform::visibleControlCharacters(name);
}

// The two titles whose files went one folder too deep or lost their extension: they stay where
// they are, traced, and nothing is made below the root.
TEST(BellshiftMove, ATitleWhoseNameOnTheDiskHoldsADelimiterOrNulStaysWhereItIs) {
    TempDir tmp;
    tmp.mkdir("root");
    const std::string slash = std::string(253, 'T') + "\x8B/x\r\nauthor\r\n";
    const std::string nul = "abc" + std::string(1, '\0') + std::string(300, 'x') + "\r\nauthor1\r\n";
    tmp.write("dl/a/slash.txt", slash);
    tmp.write("dl/b/nul.txt", nul);
    testing::TrackLines trace;
    lib::ap00Cmn.objParts = &trace;

    const ShiftResult result = moveTexts(cp(tmp.file("dl")), cp(tmp.file("root")));
    lib::ap00Cmn.objParts = nullptr;

    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(readFile(tmp.file("dl/a/slash.txt")), slash);
    EXPECT_EQ(readFile(tmp.file("dl/b/nul.txt")), nul);
    EXPECT_TRUE(platform::listFolder(cp(tmp.file("root"))).empty());
    const auto traced = [&](const std::string& file) {
        return std::count_if(trace.lines.begin(), trace.lines.end(), [&](const std::string& line) {
            return line.starts_with("P11:title unusable:") && line.ends_with(",file=" + cp(file));
        });
    };
    EXPECT_EQ(traced(tmp.file("dl/a/slash.txt")), 1);
    EXPECT_EQ(traced(tmp.file("dl/b/nul.txt")), 1);
}

TEST(BellshiftNames, NameGetReadsTheFirstTwoLines) {
    TempDir tmp;
    std::string title;
    std::string author;
    tmp.write("lf.txt", ansi("銀河鉄道の夜\n宮沢賢治\n本文\n"));
    EXPECT_TRUE(nameGet(cp(tmp.file("lf.txt")), title, author));
    EXPECT_EQ(title, ansi("銀河鉄道の夜"));
    EXPECT_EQ(author, ansi("宮沢賢治"));

    tmp.write("blank-author.txt", ansi("題\r\n   \r\n"));
    EXPECT_FALSE(nameGet(cp(tmp.file("blank-author.txt")), title, author));
    EXPECT_EQ(author, "");
    EXPECT_FALSE(nameGet(cp(tmp.file("missing.txt")), title, author));
}

TEST(BellshiftMove, AFailedMoveIsAnError) {
    TempDir tmp;
    tmp.mkdir("root");
    EXPECT_THROW(fileMove(cp(tmp.file("gone.txt")), cp(tmp.file("root/x.zubk"))), platform::IoError);
    tmp.write("a.txt", "a");
    tmp.write("root/x.zubk", "b");
    EXPECT_FALSE(fileMove(cp(tmp.file("a.txt")), cp(tmp.file("root/x.zubk"))));
    EXPECT_EQ(readFile(tmp.file("root/x.zubk")), "b");
    EXPECT_TRUE(fileMove(cp(tmp.file("a.txt")), cp(tmp.file("root/y.zubk"))));
    EXPECT_EQ(readFile(tmp.file("root/y.zubk")), "a");
}

}  // namespace
}  // namespace sorvane::bellshift
