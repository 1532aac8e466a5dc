#include "platform/editctl/byte_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sp = sorvane::platform;
using sp::ansi;

namespace {

TEST(ByteText, CharStartColumnNeverLandsOnASecondByte) {
    const std::string line = "a" + ansi("あ") + "b";  // a 82A0 b
    const std::vector<std::pair<int, int>> cases = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {99, 4}};
    for (const auto& [col, want] : cases)
        EXPECT_EQ(sp::charStartColumn(line, col), want) << col;
    // "ソ" is 83 5C: its second byte looks like a backslash but is no character start.
    EXPECT_EQ(sp::charStartColumn(ansi("ソ") + "\\", 1), 0);
    // A lone lead byte at the end is a character of its own.
    EXPECT_EQ(sp::charStartColumn("a\x82", 2), 2);
}

TEST(ByteText, DisplayColumnsExpandTabs) {
    const std::string line = "\t" + ansi("あ") + "\tb";  // tab, 2 bytes, tab, b
    struct Case {
        int byte;
        int tab;
        int want;
    };
    const std::vector<Case> cases = {
        {0, 4, 0}, {1, 4, 4},  {3, 4, 6},  {4, 4, 8},  {5, 4, 9},  // tab stops every 4
        {1, 8, 8}, {3, 8, 10}, {4, 8, 16}, {5, 8, 17},             // every 8
        {4, 0, 4},                                                 // a tab width below 1 counts 1
        {2, 4, 4},                                                 // inside a character: its start
    };
    for (const Case& c : cases)
        EXPECT_EQ(sp::displayColumn(line, c.byte, c.tab), c.want) << c.byte << "/" << c.tab;
    EXPECT_EQ(sp::tabbedLength(line, 4), 9);
    EXPECT_EQ(sp::tabbedLength("abc", 4), 3);
    EXPECT_EQ(sp::tabbedLength("ab\t", 8), 8);
}

TEST(ByteText, RowsWrapAtTheColumnWithoutSplittingCharacters) {
    struct Case {
        std::string line;
        int wrap;
        int tab;
        std::vector<int> starts;
    };
    const std::vector<Case> cases = {
        {"", 10, 4, {0}},
        {"0123456789", 10, 4, {0}},
        {"0123456789A", 10, 4, {0, 10}},
        {ansi("あいうえおかきくけこさ"), 10, 4, {0, 10, 20}},
        {"a" + ansi("あいうえお"), 4, 4, {0, 3, 7}},  // the double-byte character at column 3 moves on
        {ansi("あい"), 1, 4, {0, 2}},                 // a character wider than the row still takes one
        {"ab\tc", 4, 4, {0, 3}},                      // the tab fills the row to its stop
        {"0123456789ABCDE", 0, 4, {0}},               // no wrap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sp::rowStarts(c.line, c.wrap, c.tab), c.starts) << c.line << " wrap " << c.wrap;
        EXPECT_EQ(sp::rowCountOf(c.line, c.wrap, c.tab), static_cast<int>(c.starts.size())) << c.line;
    }
}

TEST(ByteText, ByteColumnsAndWidgetPositionsConvertPerCharacter) {
    // a, NEC "≒" 87 90, a stray byte 80, half-width "ｱ" B1, then an emoji (a surrogate pair that
    // code page 932 carries as a pair of user-defined characters, 4 bytes), then z.
    const QString text = sp::toQString(std::string("a\x87\x90\x80\xB1")) +
                         QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
    ASSERT_EQ(text.size(), 7);
    const std::vector<std::pair<int, int>> byteToChar = {{0, 0}, {1, 1}, {2, 1}, {3, 2},  {4, 3},
                                                         {5, 4}, {7, 4}, {9, 6}, {10, 7}, {50, 7}};
    for (const auto& [byte, index] : byteToChar)
        EXPECT_EQ(sp::byteToCharIndex(text, byte), index) << byte;
    const std::vector<std::pair<int, int>> charToByte = {{0, 0}, {1, 1}, {2, 3}, {3, 4},
                                                         {4, 5}, {5, 5}, {6, 9}, {7, 10}};
    for (const auto& [index, byte] : charToByte)
        EXPECT_EQ(sp::charIndexToByte(text, index), byte) << index;
}

}  // namespace
