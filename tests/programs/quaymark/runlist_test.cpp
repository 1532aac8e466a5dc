// The run-list reader: field rules, comment and tree-text rules, files and folders of lists.

#include "programs/quaymark/runlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "tests/support/temp_dir.h"

namespace sorvane::quaymark {
namespace {

// Builds a RunRow from its four cells in declaration order: title, comment, command, second
// command.
RunRow row(std::string title, std::string comment, std::string command, std::string command2) {
    return RunRow{std::move(title), std::move(comment), std::move(command), std::move(command2)};
}

// One field fills the title, two fill title and command, and three fill title, comment and
// command. A fourth field takes the rest of the line as the second command in play mode, but in
// start mode the rest joins the command. Cells that get no field hold a single blank.
TEST(RunListLine, FieldsFillTheCellsByTheirCount) {
    const struct {
        const char* line;
        bool startMode;
        RunRow expected;
    } cases[] = {
        {".Tools", false, row(".Tools", " ", " ", " ")},
        {"Notes,notepad.exe", false, row("Notes", " ", "notepad.exe", " ")},
        {"Editor,plain text,notepad.exe", false, row("Editor", "plain text", "notepad.exe", " ")},
        {"Two,a,b,c,d", false, row("Two", "a", "b", "c,d")},
        {"Two,a,b,c,d", true, row("Two", "a", "b,c,d", " ")},
        // A trailing comma gives an empty (not blank) last field.
        {"T,c,cmd,", false, row("T", "c", "cmd", "")},
        {"T,,cmd", false, row("T", "", "cmd", " ")},
        // A line of blanks is a row titled with blanks; quotes are ordinary text.
        {"   ", false, row("   ", " ", " ", " ")},
        {"Q,c,\"a,b\"", false, row("Q", "c", "\"a", "b\"")},
        // "#" counts only in lines of three fields or more that are no heading.
        {"#title,cmd", false, row("#title", " ", "cmd", " ")},
        {".Head,#,#", false, row(".Head", "#", "#", " ")},
        {"T,c,  #x", false, row("T", "c", "  #x", " ")},
    };
    for (const auto& c : cases) {
        RunRow got;
        // The second RunListReading flag is off here. That flag turns on tree text.
        ASSERT_TRUE(ReadRunListLine(c.line, RunListReading{c.startMode, false}, got)) << c.line;
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

// No row comes from an empty line, from a three-field line whose title starts with "#", or from a
// command starting with "#" directly or after one blank. "T,c,  #x", with two blanks, is still a
// row.
TEST(RunListLine, EmptyAndCommentLinesGiveNoRow) {
    for (const char* line : {"", "#old,retired,old.exe", "T,c,#cmd", "T,c, #cmd", "T,c,#"}) {
        RunRow got;
        EXPECT_FALSE(ReadRunListLine(line, RunListReading{}, got)) << line;
    }
}

// In tree text only headings and lines starting ": " give rows. The ": " is dropped from the
// title, and ":no blank" is passed over.
TEST(RunListLine, TreeTextKeepsHeadingsAndColonLines) {
    const RunListReading treeText{false, true};
    RunRow got;
    ASSERT_TRUE(ReadRunListLine(": word", treeText, got));
    EXPECT_EQ(got.title, "word");
    ASSERT_TRUE(ReadRunListLine("..Sub", treeText, got));
    EXPECT_EQ(got.title, "..Sub");
    EXPECT_FALSE(ReadRunListLine("plain text line", treeText, got));
    EXPECT_FALSE(ReadRunListLine(":no blank", treeText, got));
}

// Both CRLF and bare LF end a line, and the empty line and the comment line give no rows. The last
// line is read without a line end.
TEST(RunListText, ExampleListGivesItsRows) {
    std::vector<RunRow> rows;
    AppendRunListText(
        ".Tools\r\n#old,retired,old.exe\r\nEditor,plain "
        "text,notepad.exe\r\n\r\nNotes,notepad.exe\nTwo,a,b,c,d",
        RunListReading{}, rows);
    const std::vector<RunRow> expected{row(".Tools", " ", " ", " "),
                                       row("Editor", "plain text", "notepad.exe", " "),
                                       row("Notes", " ", "notepad.exe", " "), row("Two", "a", "b", "c,d")};
    EXPECT_EQ(rows, expected);
}

// ".ZCSV" and ".csv" are accepted in any case, while ".txt" returns false and adds nothing. Each
// accepted file appends its rows after the rows already there.
TEST(RunListFile, AcceptsItsExtensionsAndAppendsListAfterList) {
    testing::TempDir dir;
    const std::string one = dir.write("one.ZCSV", "Only,cmd1\r\n");
    const std::string two = dir.write("two.csv", "Next,cmd2\r\n");
    const std::string other = dir.write("three.txt", "Never,cmd3\r\n");
    std::vector<RunRow> rows;
    EXPECT_TRUE(AppendRunListFile(one, RunListReading{}, rows));
    EXPECT_TRUE(AppendRunListFile(two, RunListReading{}, rows));
    EXPECT_FALSE(AppendRunListFile(other, RunListReading{}, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "Only");
    EXPECT_EQ(rows[1].title, "Next");

    // A missing file throws IoError and leaves the rows as they were.
    EXPECT_THROW(AppendRunListFile(dir.file("missing.zcsv"), RunListReading{}, rows), platform::IoError);
    EXPECT_EQ(rows.size(), 2u);
}

// The head is matched at the start of file names regardless of case. "WORK3.txt" has the wrong
// extension, and "WORK4.zcsv" is a folder, so neither is read.
TEST(RunListFolder, GroupHeadPicksListsAndTheCount) {
    testing::TempDir dir;
    dir.write("WORK1.zcsv", "W1,a\r\n");
    dir.write("work2.ZCSV", "W2,b\r\n");
    dir.write("HOME.zcsv", "H,c\r\n");
    dir.write("WORK3.txt", "X,d\r\n");
    dir.mkdir("WORK4.zcsv");

    std::vector<UnreadableList> unreadable;
    std::vector<RunRow> rows = ReadGroupLists(dir.path(), "WORK", RunListReading{}, unreadable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "W1");
    EXPECT_EQ(rows[1].title, "W2");
    EXPECT_EQ(FileCount(dir.path(), "work", ".zcsv"), 2);

    // kHeadAll takes all three lists, and a missing folder counts 0.
    EXPECT_EQ(ReadGroupLists(dir.path(), kHeadAll, RunListReading{}, unreadable).size(), 3u);
    EXPECT_EQ(FileCount(dir.path(), kHeadAll, ".zcsv"), 3);
    EXPECT_TRUE(ReadGroupLists(dir.path(), "NOTHING", RunListReading{}, unreadable).empty());
    EXPECT_EQ(FileCount(dir.file("missing"), kHeadAll, ".zcsv"), 0);
    EXPECT_TRUE(unreadable.empty());
}

// Of five lists, the dangling link, the file one byte over kMaxRunListBytes and the FIFO cannot be
// read. A1 and A4 still give their rows.
TEST(RunListFolder, AListThatCannotBeReadIsNamedWithItsReasonAndTheOthersLoad) {
    testing::TempDir dir;
    dir.write("A1.zcsv", "A1,a\r\n");
    ASSERT_EQ(::symlink(dir.file("gone.zcsv").c_str(), dir.file("A2.zcsv").c_str()), 0);  // dangling
    dir.write("A3.zcsv", std::string(static_cast<std::size_t>(kMaxRunListBytes) + 1, 'x'));
    dir.write("A4.zcsv", "A4,d\r\n");
    ASSERT_EQ(::mkfifo(dir.file("A5.zcsv").c_str(), 0600), 0);

    std::vector<UnreadableList> unreadable;
    const std::vector<RunRow> rows = ReadGroupLists(dir.path(), "A", RunListReading{}, unreadable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "A1");
    EXPECT_EQ(rows[1].title, "A4");
    // The three unreadable lists are named in path order, A2, A3, A5, each with its reason.
    ASSERT_EQ(unreadable.size(), 3u);
    // Each list by its path and the reason in Japanese; the system's words go to the trace.
    EXPECT_EQ(UnreadableListsMessage(unreadable),
              platform::ansi("実行リストを読めません") + "\r\n" + dir.file("A2.zcsv") + " (" +
                  platform::ansi("リンク先が見つかりません。") + ")\r\n" + dir.file("A3.zcsv") + " (" +
                  platform::ansi("ファイルが大きすぎます（上限 4194304 バイト）。") + ")\r\n" +
                  dir.file("A5.zcsv") + " (" +
                  platform::ansi("この種類の項目は扱えません（パイプや装置など）。") + ")");
    // The detail of A2 keeps the system's own error text.
    EXPECT_NE(unreadable[0].detail.find("No such file or directory"), std::string::npos)
        << unreadable[0].detail;
}

}  // namespace
}  // namespace sorvane::quaymark
