// The groups of the ini file: validity, the file-mode match and the folder-mode list.

#include "programs/quaymark/groups.h"

#include <gtest/gtest.h>

#include <map>

namespace sorvane::quaymark {
namespace {

// Builds a key reader over a fixed map. A key in the map gives its value, and any other key gives
// the caller's default. The map is moved into the lambda, so the reader keeps its own copy after
// the argument is gone.
KeyReader readerOf(std::map<std::string, std::string> keys) {
    return [keys = std::move(keys)](const std::string& key, const std::string& def) {
        const auto it = keys.find(key);
        return it == keys.end() ? def : it->second;
    };
}

// Groups 1, 2, 5 and 30 are defined, and only groups 1 and 5 are expected back, in number order.
TEST(Groups, FolderModeOffersEveryValidGroupInKeyOrder) {
    const KeyReader read = readerOf({{"Grp01Title", "Work"},
                                     {"Grp01Command", "cmdparam"},
                                     {"Grp01Head", "work"},
                                     {"Grp02Title", "Broken"},  // no command: invalid
                                     {"Grp05Title", "Pages"},
                                     {"Grp05Command", "Foliant"},
                                     {"Grp30Title", "none"},
                                     {"Grp30Command", "x"}});
    // false asks for folder mode, where the file name is not consulted, so an empty one is passed.
    const std::vector<TYP_GROUP> groups = ReadGroups(read, false, "");
    ASSERT_EQ(groups.size(), 2u);
    // The expectations show the command "cmdparam" coming back as "cmdParam" and the head "work"
    // coming back upper-cased as "WORK".
    EXPECT_EQ(groups[0], (TYP_GROUP{1, 1, "Work", "cmdParam", "WORK"}));
    // Grp05 has no Head key, so its head is expected to be the default "NONE".
    EXPECT_EQ(groups[1], (TYP_GROUP{5, 1, "Pages", "Foliant", "NONE"}));
}

TEST(Groups, FileModeOffersTheFirstGroupMatchingTheFileName) {
    const KeyReader read = readerOf({{"Grp01Title", "Home"},
                                     {"Grp01Command", "cmdParam"},
                                     {"Grp01Head", "HOME"},
                                     {"Grp02Title", "Work"},
                                     {"Grp02Command", "player"},
                                     {"Grp02Head", "Work"},
                                     {"Grp03Title", "All"},
                                     {"Grp03Command", "cmdParam"}});
    // "work-tools.zcsv" passes over group 1 (head HOME) and matches group 2 (head Work). Only that
    // one group is returned, even though group 3 would also match any file.
    std::vector<TYP_GROUP> groups = ReadGroups(read, true, "work-tools.zcsv");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Title, "Work");
    // A head "NONE" (the default) matches every file.
    groups = ReadGroups(read, true, "misc.zcsv");
    ASSERT_EQ(groups.size(), 1u);
    // "misc.zcsv" matches neither HOME nor Work, so the first match is group 3, whose head
    // defaults to NONE.
    EXPECT_EQ(groups[0].number, 3);
}

TEST(Groups, NoKeysOfferNothing) {
    // With no keys, both modes give an empty list, whatever the file name.
    EXPECT_TRUE(ReadGroups(readerOf({}), false, "").empty());
    EXPECT_TRUE(ReadGroups(readerOf({}), true, "x.zcsv").empty());
}

}  // namespace
}  // namespace sorvane::quaymark
