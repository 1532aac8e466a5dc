// The copy an in-place save keeps: its header, and which contents of the file a later start may
// put the old content back over.

#include "platform/fs/save_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane::platform::fsdetail {
namespace {

// judgeSavedContent classifies the current file against the old and new bytes. New means it equals
// the new content. CutShort means a prefix of the new bytes is followed by the old bytes past that
// point, with length max(prefix, old size): "NEWtext" is "NEW" plus "text" from "oldtext".
// Anything else is Other: "old" is shorter than the 8-byte old content, and an emptied file cannot
// follow "old".
TEST(SaveCopy, OnlyWhatACutShortWriteLeavesIsTakenForOne) {
    const struct {
        const char* what;
        std::string current;
        std::string oldBytes;
        std::string newBytes;
        SavedContent expected;
    } cases[] = {
        {"the new content whole", "NEW TEXT", "old text", "NEW TEXT", SavedContent::New},
        {"nothing written yet", "old text", "old text", "NEW TEXT", SavedContent::CutShort},
        {"cut inside the old length", "NEWtext", "oldtext", "NEWTEXT!", SavedContent::CutShort},
        {"cut past the old end", "NEW TEX", "old", "NEW TEXT", SavedContent::CutShort},
        {"written, not yet cut to size", "NEW text", "old text", "NEW", SavedContent::CutShort},
        {"a shorter new content, cut", "NEW", "old text", "NEW", SavedContent::New},
        {"old and new agree where it was cut", "abXdef", "abcdef", "abXdeZZZ", SavedContent::CutShort},
        {"an empty file from an empty save", "", "old", "", SavedContent::New},
        {"the old content was empty", "NE", "", "NEW", SavedContent::CutShort},
        // Written since: by hand, by another program, or a cut that no write of these leaves.
        {"other text of the old length", "fixed by", "old text", "NEW TEXT", SavedContent::Other},
        {"new bytes, then other bytes", "NEWxtext", "oldstext", "NEW TEXT", SavedContent::Other},
        {"old bytes, then new ones", "oldTEXT!", "old text", "NEW TEXT!", SavedContent::Other},
        {"shorter than the old content", "old", "old text", "NEW TEXT", SavedContent::Other},
        {"the new content with more after it", "NEW TEXT!", "old", "NEW TEXT", SavedContent::Other},
        {"past the old end, not the new bytes", "NEW TEXT", "old", "NEW text", SavedContent::Other},
        {"emptied since", "", "old", "NEW", SavedContent::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgeSavedContent(c.current, c.oldBytes, c.newBytes), c.expected) << c.what;
    }
}

TEST(SaveCopy, AHeaderIsReadBackAndAnythingElseIsRefused) {
    // The path's length prefix counts UTF-8 bytes: "/home/u/" is 8, メモ is 6 and ".zust" is 5,
    // giving 19.
    const std::string header = saveCopyHeader("/home/u/メモ.zust", 3, 5);
    EXPECT_EQ(header, "SORVANE-SAVE 2\n19:/home/u/メモ.zust\n3 5\n");
    // The second argument is the copy's total size: the header, then 3 old and 5 new bytes. The
    // old bytes start right after the header.
    const auto parsed = parseSaveCopyHeader(header + "oldNEW!!", header.size() + 8);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->version, 2);
    EXPECT_EQ(parsed->target, "/home/u/メモ.zust");
    EXPECT_EQ(parsed->oldStart, header.size());
    EXPECT_EQ(parsed->oldSize, 3u);
    EXPECT_EQ(parsed->newSize, 5u);

    // The first version: the old bytes fill the rest; the new content is a size and a hash.
    const std::string first = "SORVANE-SAVE 1\n6:/a/b.c\n4 00000000000000ff\n";
    // In version 1 only the old bytes follow the header, so the total is the header plus 3. The
    // first number is the new size and the hex field is the hash.
    const auto earlier = parseSaveCopyHeader(first + "old", first.size() + 3);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->version, 1);
    EXPECT_EQ(earlier->oldSize, 3u);
    EXPECT_EQ(earlier->newSize, 4u);
    EXPECT_EQ(earlier->newHash, 0xffu);

    // Each header is refused: a total off by one from header plus sizes, an unknown version, a
    // relative, overlong or empty path, a length that overflows 64 bits, signed sizes, a missing
    // final newline, a hash that is not 16 hex digits, or another magic word.
    const struct {
        const char* what;
        std::string head;
        std::uint64_t extra;  // bytes of the copy after the header
    } refused[] = {
        {"a copy shorter than its header counts", header, 7},
        {"a copy longer than its header counts", header, 9},
        {"a version of the future", "SORVANE-SAVE 3\n6:/a/b.c\n1 1\n", 2},
        {"a path that is not a full one", "SORVANE-SAVE 2\n5:a/b.c\n1 1\n", 2},
        {"a path longer than its line", "SORVANE-SAVE 2\n9:/a/b.c\n1 1\n", 2},
        {"an empty path", "SORVANE-SAVE 2\n0:\n1 1\n", 2},
        {"a length past 64 bits", "SORVANE-SAVE 2\n99999999999999999999:/a\n1 1\n", 2},
        {"sizes with a sign", "SORVANE-SAVE 2\n6:/a/b.c\n-1 3\n", 2},
        {"no line end after the sizes", "SORVANE-SAVE 2\n6:/a/b.c\n1 1", 2},
        {"a hash that is not 16 hex digits", "SORVANE-SAVE 1\n6:/a/b.c\n4 ff\n", 3},
        {"another file", "SORVANE-SAVED 2\n6:/a/b.c\n1 1\n", 2},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(parseSaveCopyHeader(r.head, r.head.size() + r.extra).has_value()) << r.what;
    }
}

}  // namespace
}  // namespace sorvane::platform::fsdetail
