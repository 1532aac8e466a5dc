/*
 * Tests ItemPath, the list of kind-and-name items that addresses a shell item. It covers the
 * path's byte form, its navigation helpers, the comparison of display names and the encoded array
 * of a folder with its children. In the byte form each item carries a count that includes its own
 * header, and two zero bytes end the list. The decoder refuses malformed input and ignores bytes
 * after the terminator.
 */
#include "platform/shell/item_path.h"

#include <gtest/gtest.h>

#include "platform/shell/shell_clipboard.h"
#include "platform/shell/shell_namespace.h"

namespace sorvane::platform {
namespace {

// A three-level path: the computer, the "/" volume, then the entry "home".
ItemPath sample() {
    return ItemPath({{ItemKind::Computer, ""}, {ItemKind::Volume, "/"}, {ItemKind::Entry, "home"}});
}

TEST(ItemPath, ByteFormRoundTripsAndCountsEachItemWithItsHeader) {
    const ItemPath path = sample();
    const std::string bytes = path.bytes();
    EXPECT_EQ(bytes.size(), path.byteSize());
    // Each item takes its name's length plus three bytes: 0 + 3, 1 + 3 and 4 + 3. The two-byte
    // terminator follows.
    EXPECT_EQ(bytes.size(), 3u + 4u + 7u + 2u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x03\x00\x43", 3));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
    EXPECT_EQ(ItemPath::fromBytes(bytes), path);
    // The empty path, the desktop, is only the terminator.
    EXPECT_EQ(ItemPath().bytes(), std::string(2, '\0'));
    EXPECT_EQ(path.itemSize(2), 7u);
    // Asking for an item past the last one gives 0 rather than failing.
    EXPECT_EQ(path.itemSize(3), 0u);
}

TEST(ItemPath, MalformedByteFormsAreRefused) {
    const std::string good = sample().bytes();
    const std::vector<std::string> bad = {
        "",                                  // no terminator
        std::string("\x00", 1),              // half a terminator
        std::string("\x02\x00\x00\x00", 4),  // a count below the header
        std::string("\x05\x00"
                    "Cab",
                    5),  // count runs past the end
        std::string("\x03\x00"
                    "Z\x00\x00",
                    5),                   // unknown kind
        good.substr(0, good.size() - 1),  // terminator cut
    };
    // The size is streamed so that a failure shows which malformed form was accepted.
    for (const std::string& bytes : bad)
        EXPECT_FALSE(ItemPath::fromBytes(bytes).has_value()) << bytes.size();
    // Bytes after the terminator are not part of the list.
    EXPECT_EQ(ItemPath::fromBytes(good + "junk"), sample());
}

TEST(ItemPath, LevelParentLastAndConcat) {
    const ItemPath path = sample();
    EXPECT_EQ(path.level(), 3);
    EXPECT_EQ(path.parent().level(), 2);
    EXPECT_EQ(path.last(), ItemPath::single(ItemKind::Entry, "home"));
    EXPECT_EQ(path.first(), ItemPath::single(ItemKind::Computer, ""));
    EXPECT_EQ(path.rest().level(), 2);
    EXPECT_EQ(path.parent().concat(path.last()), path);
    EXPECT_TRUE(path.parent().isPrefixOf(path));
    EXPECT_FALSE(path.isPrefixOf(path.parent()));
    // The empty path's parent and last item stay the desktop rather than failing.
    EXPECT_TRUE(ItemPath().parent().isDesktop());
    EXPECT_TRUE(ItemPath().last().isDesktop());
}

TEST(ItemPath, DisplayNamesCompareNumbersByValueAndLettersWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // "x007" equals "x7" because leading zeros do not change the numeric value. "b" sorts after
    // "a1" because the first letters already differ.
    const Case cases[] = {
        {"file2", "file10", -1}, {"File10", "file9", 1}, {"abc", "ABC", 0}, {"a", "ab", -1},
        {"x007", "x7", 0},       {"b", "a1", 1},         {"", "", 0},
    };
    for (const Case& c : cases) {
        const int r = compareDisplayNames(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(ItemPath, IdListArrayRoundTripsAndRefusesBadOffsets) {
    const IdListArray array{sample(),
                            {ItemPath::single(ItemKind::Entry, "a"), ItemPath::single(ItemKind::Entry, "b")}};
    const std::string bytes = encodeIdListArray(array);
    EXPECT_EQ(decodeIdListArray(bytes), array);
    // A ten-byte prefix is refused rather than read as a shorter array.
    EXPECT_FALSE(decodeIdListArray(bytes.substr(0, 10)).has_value());
    std::string broken = bytes;
    broken[4] = static_cast<char>(0x7F);  // the folder's offset points past the end
    EXPECT_FALSE(decodeIdListArray(broken).has_value());
    std::string huge = bytes;
    huge[3] = static_cast<char>(0x40);  // a count the bytes cannot hold
    EXPECT_FALSE(decodeIdListArray(huge).has_value());
}

}  // namespace
}  // namespace sorvane::platform
