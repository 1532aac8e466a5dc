// The renamer's logic over byte lines: the name rule, the text operations, the rename plan and
// the rename run on a temporary folder.
#include "programs/tessaly/rename_core.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace sorvane::tessaly {
namespace {

using platform::ansi;
using Lines = std::vector<std::string>;

TEST(ShownName, CutsTheExtensionOfTheFileNameUnlessExtensionModeIsOn) {
    const struct {
        const char* path;
        const char* fileMode;
        const char* extMode;
    } cases[] = {
        {"/d/a.txt", "a", "a.txt"},
        {"/d/archive.tar.gz", "archive.tar", "archive.tar.gz"},
        {"/d/Album.2008", "Album", "Album.2008"},  // a folder with a dot: treated as an extension
        {"/d.x/plain", "plain", "plain"},          // a dot in the folder part is not an extension
        {"/d/folder/", "folder", "folder"},        // a dropped folder's trailing delimiter
        {"/d/.hidden", "", ".hidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownName(c.path, false), c.fileMode) << c.path;
        EXPECT_EQ(shownName(c.path, true), c.extMode) << c.path;
    }
    const std::string japanese = ansi("/d/表計算.csv");
    EXPECT_EQ(shownName(japanese, false), ansi("表計算"));
}

TEST(RederiveNames, ReplacesEveryNameAndRefusesDifferentCounts) {
    const Lines paths = {"/d/a.txt", "/e/b.jpg"};
    EXPECT_EQ(rederiveNames(paths, 2, false), (Lines{"a", "b"}));
    EXPECT_EQ(rederiveNames(paths, 2, true), (Lines{"a.txt", "b.jpg"}));
    EXPECT_FALSE(rederiveNames(paths, 3, false).has_value());
    EXPECT_FALSE(rederiveNames(paths, 1, false).has_value());
}

TEST(TextOperations, EditEveryLineAsTheOperationListSays) {
    const Lines three = {"a", "", "c"};
    const struct {
        int index;
        const char* argument;
        Lines lines;
        Lines expected;
    } cases[] = {
        {0, "x_", three, {"x_a", "x_", "x_c"}},
        {0, "", three, three},                 // empty argument: nothing happens
        {1, "_y", three, {"a_y", "", "c_y"}},  // empty lines get nothing
        {1, "_y", {"a\tb"}, {"a\tb_y"}},       // a tab: still at the line's end
        {1, "", three, three},
        {2, "new", three, {"new", "new", "new"}},
        {2, "", three, {"", "", ""}},  // as many empty lines as there were
        {3, "", {"a", "b", "c", "d"}, {"001a", "002b", "003c", "004d"}},
        {3, "2", {"a", "b"}, {"01a", "02b"}},
        {9, "x", three, three},  // no such entry
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyTextOperation(c.index, c.lines, c.argument), c.expected)
            << c.index << " " << c.argument;

    Lines twelve(12, "n");
    const Lines numbered = applyTextOperation(3, twelve, "1");
    EXPECT_EQ(numbered.front(), "1n");
    EXPECT_EQ(numbered[9], "10n");  // longer than the width: not cut
    EXPECT_EQ(numbered.back(), "12n");
    EXPECT_THROW(applyTextOperation(3, three, "abc"), platform::ConversionError);
    EXPECT_EQ(textOperationEntries().size(), 4u);
    EXPECT_EQ(textOperationEntries()[3], ansi("TXT桁の連番追加"));
}

TEST(PlanRename, PutsTheNameInTheOldFolderWithTheOldExtensionInFileMode) {
    const Lines paths = {"/d/a.txt", "/e/Album.2008", "/f/x.txt"};
    const auto file = planRename(paths, {"b", "Songs", "b"}, false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)[0].to, "/d/b.txt");
    EXPECT_EQ((*file)[0].newName, "b.txt");
    EXPECT_EQ((*file)[1].to, "/e/Songs.2008");
    EXPECT_EQ((*file)[2].to, "/f/b.txt");  // the same name in another folder

    const auto ext = planRename(paths, {"b", "Songs", "b.md"}, true);
    ASSERT_TRUE(ext.has_value());
    EXPECT_EQ((*ext)[0].to, "/d/b");
    EXPECT_EQ((*ext)[2].to, "/f/b.md");

    EXPECT_FALSE(planRename(paths, {"b", "c"}, false).has_value());
    const auto empty = planRename({}, {}, false);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

class RenameRun : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& content = "x") {
        return dir_.write(name, content);
    }
    bool exists(const std::string& name) const { return platform::fileExists(dir_.file(name)); }
    std::string content(const std::string& name) const { return platform::readFileBytes(dir_.file(name)); }

    sorvane::testing::TempDir dir_;
};

TEST_F(RenameRun, RenamesEveryPathAndReportsSuccess) {
    const Lines paths = {file("a.txt", "A"), file("sub/b.txt", "B"), dir_.mkdir("Album.2008")};
    const auto steps = planRename(paths, {"one", "one", "Songs"}, false);
    ASSERT_TRUE(steps.has_value());
    const RenameOutcome outcome = runRename(*steps);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.done.size(), 3u);
    EXPECT_EQ(content("one.txt"), "A");
    EXPECT_EQ(content("sub/one.txt"), "B");
    EXPECT_TRUE(platform::directoryExists(dir_.file("Songs.2008")));
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_EQ(outcomeMessage(*steps, outcome), renameDoneMessage());
}

TEST_F(RenameRun, AClashStopsTheRunWithoutReplacingAndKeepsWhatWasDone) {
    const Lines paths = {file("a.txt", "A"), file("b.txt", "B"), file("c.txt", "C")};
    file("taken.txt", "T");
    const auto steps = planRename(paths, {"first", "taken", "third"}, false);
    ASSERT_TRUE(steps.has_value());
    const RenameOutcome outcome = runRename(*steps);
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_EQ(*outcome.failedAt, 1u);
    EXPECT_EQ(outcome.error, EEXIST);
    ASSERT_EQ(outcome.done.size(), 1u);
    EXPECT_EQ(content("first.txt"), "A");  // done before the clash: stays done
    EXPECT_EQ(content("taken.txt"), "T");  // never replaced
    EXPECT_EQ(content("b.txt"), "B");
    EXPECT_EQ(content("c.txt"), "C");  // after the clash: not tried
    EXPECT_FALSE(exists("third.txt"));
    EXPECT_EQ(outcomeMessage(*steps, outcome), renameFailedMessage(paths[1]));
}

TEST_F(RenameRun, NamesThatAreNoSingleNameAreRefusedBeforeTheDisk) {
    file("a.txt");
    dir_.mkdir("other");
    const struct {
        const char* name;
        bool extMode;
    } cases[] = {{"", true}, {"..", true}, {"other/a", true}, {"../a", false}, {"a\tb", false}};
    for (const auto& c : cases) {
        const auto steps = planRename({dir_.file("a.txt")}, {c.name}, c.extMode);
        ASSERT_TRUE(steps.has_value());
        const RenameOutcome outcome = runRename(*steps);
        EXPECT_FALSE(outcome.succeeded()) << c.name;
        EXPECT_EQ(outcome.error, EINVAL) << c.name;
        EXPECT_TRUE(exists("a.txt")) << c.name;
    }
    EXPECT_FALSE(exists("other/a"));
}

TEST_F(RenameRun, AnUnchangedNameSucceedsAndAMissingPathFails) {
    const Lines paths = {file("same.txt"), dir_.file("gone.txt")};
    const auto steps = planRename(paths, {"same", "new"}, false);
    ASSERT_TRUE(steps.has_value());
    const RenameOutcome outcome = runRename(*steps);
    EXPECT_EQ(outcome.done.size(), 1u);
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.error, ENOENT);
    EXPECT_TRUE(exists("same.txt"));
}

}  // namespace
}  // namespace sorvane::tessaly
