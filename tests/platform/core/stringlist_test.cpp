/*
 * Checks an indexed list of byte strings that throws ListError on out-of-range indexes and
 * converts to and from text with line breaks. Lookup and sorting fold ASCII letters only. Loading
 * and saving keep the bytes of each line as read, write CRLF after every line, and report failures
 * as IoError. File names are passed in code page 932 form, converted from the UTF-8 names that the
 * temporary directory uses.
 */
#include "platform/core/stringlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sp = sorvane::platform;
using sorvane::testing::readFile;
using sorvane::testing::TempDir;

TEST(StringList, EditingAndCheckedIndexes) {
    sp::StringList list;
    // Add returns the index of the new item, and Insert at Count() appends, while any index past
    // that throws.
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("d"), 1);
    list.Insert(0, "a");
    list.Insert(2, "c");
    list.Insert(4, "e");
    EXPECT_EQ(list, (sp::StringList{"a", "b", "c", "d", "e"}));
    list.Delete(4);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "b");
    list.at(2) = "z";
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"b", "c", "z"}));

    for (int bad : {-1, 3}) {
        EXPECT_THROW(list[bad], sp::ListError);
        EXPECT_THROW(list.Delete(bad), sp::ListError);
    }
    EXPECT_THROW(list.Insert(4, "x"), sp::ListError);
    // The message names the index that was asked for. The failed call must leave the list as it
    // was, which the next check confirms.
    try {
        list.Delete(5);
        FAIL() << "no exception";
    } catch (const sp::ListError& e) {
        EXPECT_EQ(e.message(), sp::ansi("リストの位置 5 は範囲外です。"));
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// IndexOf returns the first match with ASCII letters folded, so "ALPHA" finds "alpha" at 1. Items
// equal under that folding keep their original order after Sort. The double-byte string sorts last
// because its lead byte is above every ASCII letter.
TEST(StringList, IndexOfAndSortIgnoreAsciiCase) {
    sp::StringList list{"Zeta", "alpha", "Beta", "ALPHA", sp::ansi("ニ"), "beta"};
    EXPECT_EQ(list.IndexOf("ALPHA"), 1);
    EXPECT_EQ(list.IndexOf("bEtA"), 2);
    EXPECT_EQ(list.IndexOf(sp::ansi("ニ")), 4);
    EXPECT_EQ(list.IndexOf("\x83\x4A"),
              -1);  // 83 4A differs from ニ (83 6A) only by the case of its second byte
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.Sort();
    EXPECT_EQ(list, (sp::StringList{"alpha", "ALPHA", "Beta", "beta", "Zeta", sp::ansi("ニ")}));
}

TEST(StringList, LineBreaksOnLoadAndText) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // CR, LF and CRLF each end one line, and a break at the very end adds no empty line. Worked
    // case: "a\n\rb" has LF then a separate CR, so there are two breaks and an empty line between
    // "a" and "b". NUL bytes stay inside a line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb\r", {"a", "", "b"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        sp::StringList list;
        list.SetText(c.text);
        EXPECT_EQ(list.lines(), c.lines) << testing::PrintToString(c.text);
    }
    // Text() writes CRLF after every line, the last one included, and an empty list gives an empty
    // string.
    EXPECT_EQ((sp::StringList{"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(sp::StringList().Text(), "");
}

TEST(StringList, FilesKeepTheirBytesAndNamesAreCodePage932) {
    TempDir dir;
    const std::string content = sp::ansi("表\\ソ") + "\r\nline2\nlast\xFF";
    const std::string utf8Path = dir.write("リスト ü.txt", content);
    const std::string path = sp::fromUtf8(utf8Path);

    sp::StringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list, (sp::StringList{sp::ansi("表\\ソ"), "line2", "last\xFF"}));

    list.Add("");
    const std::string out = sp::fromUtf8(dir.file("出力.txt"));
    list.SaveToFile(out);
    // Mixed breaks read from the file come back as CRLF, the byte 0xFF is kept, and the added
    // empty line becomes a final empty CRLF.
    EXPECT_EQ(readFile(dir.file("出力.txt")), sp::ansi("表\\ソ") + "\r\nline2\r\nlast\xFF\r\n\r\n");

    // Saving again replaces the old content entirely.
    sp::StringList{"x"}.SaveToFile(out);
    EXPECT_EQ(readFile(dir.file("出力.txt")), "x\r\n");
}

TEST(StringList, FileErrorsThrowIoError) {
    TempDir dir;
    sp::StringList list{"keep"};
    try {
        list.LoadFromFile(sp::fromUtf8(dir.file("missing.txt")));
        FAIL() << "no exception";
    } catch (const sp::IoError& e) {
        EXPECT_EQ(e.errnoValue(), ENOENT);
        EXPECT_NE(e.message().find("missing.txt"), std::string::npos);
    }
    // A failed load leaves the existing items untouched.
    EXPECT_EQ(list, (sp::StringList{"keep"}));
    EXPECT_THROW(list.LoadFromFile(sp::fromUtf8(dir.mkdir("folder"))), sp::IoError);
    EXPECT_THROW(list.SaveToFile(sp::fromUtf8(dir.file("no/such/folder.txt"))), sp::IoError);

    const std::string locked = dir.write("locked.txt", "old\r\n");
    sorvane::testing::handOver(dir.path());
    // The save runs without privileges because a privileged process could write the read-only file
    // anyway. The file must then still hold its old content.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        EXPECT_THROW(list.SaveToFile(sp::fromUtf8(locked)), sp::IoError);
        EXPECT_EQ(readFile(locked), "old\r\n");
    }));
}
