/*
 * Tests how Windows-style paths in code page 932 become POSIX paths. windowsToPosixPath turns
 * delimiter backslashes into slashes. The two resolvers check the disk to choose between the path
 * as given and its converted form.
 */
#include "platform/fs/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::TempDir;

TEST(Paths, DelimitersTurnButTrailBytesStay) {
    struct Case {
        std::string given;
        std::string converted;
    };
    // 表 is 0x95 0x5C and ソ is 0x83 0x5C: their second byte is "\" and must stay.
    const Case cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt"},         {ansi("表\\ソ\\x"), ansi("表/ソ/x")},
        {ansi("ソ表"), ansi("ソ表")},         {ansi("\\\\表示\\"), ansi("//表示/")},
        {"/already/posix", "/already/posix"}, {"", ""},
    };
    // Only a backslash that stands alone becomes "/"; one that is the trail byte of a double-byte
    // character is kept.
    for (const Case& c : cases)
        EXPECT_EQ(windowsToPosixPath(c.given), c.converted) << toUtf8(c.given);
}

// resolveDataPath returns the path as given if that file exists, else the converted path, which is
// also the answer when neither exists.
TEST(Paths, DataPathPrefersTheSpellingThatExists) {
    TempDir dir;
    const std::string root = fromUtf8(dir.path());
    dir.write("表/ソ.txt", "x");
    dir.write("real\\name.txt", "a Linux name holding a backslash");
    dir.write("real/name.txt", "a file in a folder");

    EXPECT_EQ(resolveDataPath(root + ansi("表\\ソ.txt")), root + ansi("表/ソ.txt"));
    EXPECT_EQ(resolveDataPath(root + ansi("表/ソ.txt")), root + ansi("表/ソ.txt"));
    EXPECT_EQ(resolveDataPath(root + "real\\name.txt"), root + "real\\name.txt")
        << "as given wins when it exists";
    EXPECT_EQ(resolveDataPath(root + "missing\\x.txt"), root + "missing/x.txt")
        << "neither: the converted form";
}

// The path as given wins when that file exists. Otherwise the converted path wins if its folder
// exists, then the given path if its folder does. When neither folder exists, the converted path
// is returned.
TEST(Paths, NewFilePathLooksAtTheFolder) {
    TempDir dir;
    const std::string root = fromUtf8(dir.path());
    dir.mkdir("表");
    dir.write("old\\file.txt", "exists under a Linux name");

    // Both folders exist (the root and "表"), so the converted form wins.
    EXPECT_EQ(resolveNewFilePath(root + ansi("表\\new.txt")), root + ansi("表/new.txt"));
    EXPECT_EQ(resolveNewFilePath(root + "old\\file.txt"), root + "old\\file.txt");
    EXPECT_EQ(resolveNewFilePath(root + "nofolder\\new.txt"), root + "nofolder\\new.txt")
        << "only the given spelling's folder exists";
    EXPECT_EQ(resolveNewFilePath(root + "no\\such\\new.txt"), root + "no\\such\\new.txt");
    EXPECT_EQ(resolveNewFilePath(root + "gone/sub\\x"), root + "gone/sub/x") << "no folder at all";
}

}  // namespace
}  // namespace sorvane::platform
