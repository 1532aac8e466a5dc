// Launch lines of rows, play lists and dropped files. Every composed line is checked through the
// command-line split that the starter applies to it.

#include "programs/quaymark/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/process/command_line.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::quaymark {
namespace {

using Words = std::vector<std::string>;

// first picks the first command or the second one. A blank choice gives nullopt, except that a
// blank second command falls back to the first. The flag is true only for a quoted command, where
// a doubled quote stands for one quote and an unclosed quote takes the rest of the line.
TEST(RowCommand, CellChoiceBarAndQuotes) {
    const struct {
        RunRow row;
        bool first;
        std::optional<RowCommand> expected;
    } cases[] = {
        {{"T", " ", "  run -a  ", " "}, true, RowCommand{"run -a", false}},
        {{"T", " ", " ", " "}, true, std::nullopt},
        {{"T", " ", "first", "second"}, false, RowCommand{"second", false}},
        // "P2" with a blank second command takes the first.
        {{"T", " ", "first", "  "}, false, RowCommand{"first", false}},
        {{"T", " ", "|bar", " "}, true, RowCommand{"bar", false}},
        // A quoted path runs alone: what follows the closing quote is dropped.
        {{"T", " ", "\"/opt/my app/run\" -x", " "}, true, RowCommand{"/opt/my app/run", true}},
        {{"T", " ", "|\"say \"\"hi\"\"\"", " "}, true, RowCommand{"say \"hi\"", true}},
        {{"T", " ", "\"unclosed rest", " "}, true, RowCommand{"unclosed rest", true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowCommandOf(c.row, c.first), c.expected) << c.row.command;
}

// Each line is checked by splitting it again. With "cmdParam" the command alone is the line, and a
// quoted path stays one word. Another group program puts its own words first and the command after
// them as one word, even with a blank in it.
TEST(RowCommand, LineWithOrWithoutTheGroupProgram) {
    EXPECT_EQ(platform::splitCommandLine(ComposeRowLine("cmdParam", RowCommand{"tool -a b", false})),
              (Words{"tool", "-a", "b"}));
    EXPECT_EQ(platform::splitCommandLine(ComposeRowLine("cmdParam", RowCommand{"/opt/my app/run", true})),
              (Words{"/opt/my app/run"}));
    EXPECT_EQ(
        platform::splitCommandLine(ComposeRowLine("player --queue", RowCommand{"/music/a b.mp3", false})),
        (Words{"player", "--queue", "/music/a b.mp3"}));
}

// The group command names pick the extension, without regard to case. A command naming none of
// them gives ".M3U", and one naming both Foliant and Linkwell gives ".LPag".
TEST(PlayList, ExtensionFollowsTheGroupCommand) {
    const struct {
        const char* command;
        const char* extension;
    } cases[] = {{"[$PROGDIR$]/Foliant", ".LPag"},
                 {"chimerel", ".LMp3"},
                 {"VanTrope -x", ".ZLnk"},
                 {"Linkwell", ".LUrl"},
                 {"mpv", ".M3U"},
                 {"FOLIANT LINKWELL", ".LPag"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayListExtension(c.command), c.extension) << c.command;
}

TEST(PlayList, RowsUnderTheHeadingUntilOneAsShallow) {
    const std::vector<RunRow> rows{{".1 Music", " ", " ", " "},   {"a", " ", " a.mp3 ", "A.mp3"},
                                   {".1.1 Sub", " ", "sub", " "}, {"b", " ", "b.mp3", " "},
                                   {".2 Other", " ", " ", " "},   {"c", " ", "c.mp3", " "}};
    // From the heading at row 1, the first commands are trimmed and collected up to ".2 Other",
    // the next heading as shallow. The command of the deeper heading ".1.1 Sub" is included.
    EXPECT_EQ(PlayListLines(rows, 1, true), (Words{"a.mp3", "sub", "b.mp3"}));
    // The second command of every row, an empty line for a blank one.
    EXPECT_EQ(PlayListLines(rows, 1, false), (Words{"A.mp3", "", ""}));
    // Starting at the sub-heading, row 3, the list holds only "b.mp3" before ".2 Other" ends it.
    EXPECT_EQ(PlayListLines(rows, 3, true), (Words{"b.mp3"}));

    // A list is written only for a heading row with rows below it and a group program other than
    // "cmdParam".
    EXPECT_TRUE(WritesPlayList(rows, 1, "player"));
    EXPECT_FALSE(WritesPlayList(rows, 1, "cmdParam"));
    EXPECT_FALSE(WritesPlayList(rows, 2, "player"));  // no heading
    EXPECT_FALSE(WritesPlayList(rows, 6, "player"));  // the last row
    const std::vector<RunRow> lastHeading{{"x", " ", "x", " "}, {".9 End", " ", " ", " "}};
    // A heading on the last row has no rows under it, so no list is written.
    EXPECT_FALSE(WritesPlayList(lastHeading, 2, "player"));
}

TEST(PlayList, WrittenIntoTheWindowsOwnFolderInThePrivateWorkFolder) {
    testing::TempDir dir;
    platform::HandOverLists window;
    const std::string path = WritePlayList(window, dir.path(), "Quaymark", ".M3U", {"a.mp3", "", "b.mp3"});
    const std::string work = dir.path() + "sorvane-" + std::to_string(::getuid()) + "/";
    // The path lies in "sorvane-<uid>/" under the given folder and begins with "list-<pid>-".
    EXPECT_EQ(path.rfind(work + "list-" + std::to_string(::getpid()) + "-", 0), 0u) << path;
    EXPECT_EQ(platform::ExtractFileName(path), "Quaymark.M3U");
    // Lines end in CRLF, and the empty entry stays as an empty line.
    EXPECT_EQ(testing::readFile(path), "a.mp3\r\n\r\nb.mp3\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(work.c_str(), &st), 0);
    // The per-user work folder is expected to be open to its owner only (mode 0700).
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Written anew each time by the window; another window's list lies apart.
    EXPECT_EQ(WritePlayList(window, dir.path(), "Quaymark", ".M3U", {"c"}), path);
    EXPECT_EQ(testing::readFile(path), "c\r\n");
    // A second HandOverLists gets a different path, and the first window's file keeps "c".
    platform::HandOverLists other;
    const std::string otherPath = WritePlayList(other, dir.path(), "Quaymark", ".M3U", {"d"});
    EXPECT_NE(otherPath, path);
    EXPECT_EQ(testing::readFile(path), "c\r\n");
    // A name that would leave the folder is refused.
    EXPECT_THROW(WritePlayList(window, dir.path(), "../Quaymark", ".M3U", {"c"}), platform::IoError);
}

TEST(PlayList, TmpDirThatIsNoFolderFallsBackToTheTemporaryFolder) {
    testing::TempDir dir;
    std::string path;
    {
        // TMPDIR points at the test folder only inside this block.
        const testing::ScopedEnv tmpdir("TMPDIR", dir.path());
        platform::HandOverLists window;
        // The given folder does not exist, so the list is expected under TMPDIR instead.
        path = WritePlayList(window, dir.file("missing"), "Quaymark", ".LUrl", {"u"});
    }
    EXPECT_EQ(path.rfind(dir.path(), 0), 0u) << path;
    EXPECT_EQ(testing::readFile(path), "u\r\n");
}

}  // namespace
}  // namespace sorvane::quaymark
