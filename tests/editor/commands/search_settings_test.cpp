/*
 * Tests the search settings helpers on their own. It covers pushHistory's order and cap, the
 * option word built from SearchOptions, and the round trip of options and both histories through a
 * RegistryStore kept in a temporary configuration folder.
 */
#include "editor/commands/search_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/cp932.h"
#include "platform/settings/registry_store.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor {
namespace {

using Items = std::vector<std::string>;

// The registry store in a temporary configuration folder for the test's lifetime.
using ConfigHome = sorvane::testing::TempConfigHome;

// pushHistory puts a text in front and removes an earlier equal one. The compare is
// case-sensitive, so "a" and "A" both stay, and an empty text is ignored.
TEST(SearchSettings, HistoryIsNewestFirstWithoutRepeatsAndCapped) {
    Items items;
    pushHistory(items, "a");
    pushHistory(items, "b");
    pushHistory(items, "A");
    pushHistory(items, "a");
    pushHistory(items, "");
    EXPECT_EQ(items, (Items{"a", "A", "b"}));

    // 33 distinct pushes leave kHistoryMax items with t1 dropped, so the cap is 32. Pushing t10
    // again moves it to the front without losing t2.
    Items full;
    for (int i = 1; i <= 33; ++i)
        pushHistory(full, "t" + std::to_string(i));
    ASSERT_EQ(full.size(), kHistoryMax);
    EXPECT_EQ(full.front(), "t33");
    EXPECT_EQ(full.back(), "t2");  // the 33rd distinct text pushed t1 out
    pushHistory(full, "t10");
    EXPECT_EQ(full.size(), kHistoryMax);
    EXPECT_EQ(full[0], "t10");
    EXPECT_EQ(full.back(), "t2");
}

// Default options give 1 (forward), and direction 0 clears it. With match case as 2 and whole word
// as 4, the remaining bits 8, 128 and 256 come from the zenkaku and CRLF options.
TEST(SearchSettings, OptionWordBits) {
    SearchOptions o;
    EXPECT_EQ(optionWord(o), 1u);
    o.direction = 0;
    o.matchCase = true;
    EXPECT_EQ(optionWord(o), 2u);
    o.wholeWord = true;
    o.noMatchZenkaku = true;
    o.includeCRLF = true;
    EXPECT_EQ(optionWord(o), 2u | 4u | 8u | 128u | 256u);
}

// An empty store reads as default options and no history. Texts with kana, surrounding blanks and
// backslashes come back unchanged from a second store on the same key.
TEST(SearchSettings, OptionsAndHistoriesInTheRegistry) {
    const ConfigHome home;
    platform::RegistryStore store(kSearchRegistryKey);
    EXPECT_EQ(readSearchOptions(store), SearchOptions{});
    EXPECT_TRUE(readHistory(store, kSearchItemsSection).empty());

    SearchOptions o;
    o.matchCase = true;
    o.includeCRLF = true;
    o.direction = 0;
    writeSearchOptions(store, o);
    const Items items = {platform::ansi("表示"), "  blanks  ", "\\path\\x"};
    writeHistory(store, kSearchItemsSection, items);
    writeHistory(store, kReplaceItemsSection, {"r"});

    const platform::RegistryStore again(kSearchRegistryKey);
    EXPECT_EQ(readSearchOptions(again), o);
    EXPECT_EQ(readHistory(again, kSearchItemsSection), items);
    EXPECT_EQ(readHistory(again, kReplaceItemsSection), Items{"r"});
    // Stored under the key of the editor control's search dialog.
    EXPECT_EQ(again.readInteger("Options", "Direction", -1), 0);
    EXPECT_TRUE(again.readBool("Options", "MatchCase", false));
}

}  // namespace
}  // namespace sorvane::editor
