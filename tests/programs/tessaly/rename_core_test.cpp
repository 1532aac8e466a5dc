// The renamer's logic over byte lines: the name rule and the text operations.
#include "programs/tessaly/rename_core.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"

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

TEST(ListablePaths, ALineBreakAnywhereInAPathLeavesItOutAndTheMessageNamesIt) {
    // A carriage return counts as much as a line feed; a trail byte of a double-byte character
    // never looks like either.
    const std::string japanese = ansi("/d/表.txt");
    const ListablePaths split =
        listablePaths({"/d/a.txt", "/d/new\nline.txt", "/d/cr\r/b.txt", japanese, "/d/sub/"});
    EXPECT_EQ(split.listed, (Lines{"/d/a.txt", japanese, "/d/sub"}));
    EXPECT_EQ(split.leftOut, (Lines{"/d/new\nline.txt", "/d/cr\r/b.txt"}));
    EXPECT_EQ(leftOutMessage(split.leftOut),
              ansi("次の名前は改行を含み一覧の一行に表示できないため、加えませんでした:\r\n"
                   "[/d/new<LF>line.txt]\r\n[/d/cr<CR>/b.txt]"));

    // A long run of them: twenty named, the rest counted.
    const Lines many(23, "/d/x\ny");
    const std::string text = leftOutMessage(many);
    EXPECT_EQ(text.substr(text.size() - ansi("]\r\nほか3件").size()), ansi("]\r\nほか3件"));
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

    // The width is capped: 255 pads, anything wider is refused with a message before any change.
    EXPECT_EQ(applyTextOperation(3, {"a"}, "255").front(), std::string(254, '0') + "1a");
    for (const char* wide : {"256", "999999999", "2147483647"}) {
        try {
            applyTextOperation(3, three, wide);
            ADD_FAILURE() << wide << " was taken";
        } catch (const platform::ComponentError& e) {
            EXPECT_EQ(e.message(), ansi("連番の桁数は 255 以下で指定してください"));
        }
    }
    EXPECT_EQ(addNumbers({"a"}, 100000).front().size(), 256u);
    EXPECT_EQ(textOperationEntries().size(), 4u);
    EXPECT_EQ(textOperationEntries()[3], ansi("TXT桁の連番追加"));
}

}  // namespace
}  // namespace sorvane::tessaly
