/*
 * Checks string, number and file-name helpers that follow the rules of a Pascal run time. Indexes
 * are 1-based and are clamped or ignored rather than rejected, and strings are handled as code
 * page 932 bytes. Searching and case changes work byte by byte, while replacing matches only at
 * character starts. Integer and float parsing accept a fixed set of forms and throw
 * ConversionError otherwise. File names are split on "/" only, and paths are normalised without
 * touching the disk.
 */
#include "platform/core/pascal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sp = sorvane::platform;

// Copy moves an index below 1 up to 1 and cuts the count at the end of the string. Worked case:
// index 6 with count 5 on "abcdef" leaves only "f", and a count of the largest long long must not
// overflow when it is added to the index.
TEST(PascalStrings, CopyClampsLikeTheRunTime) {
    struct Case {
        long long index, count;
        const char* expected;
    };
    const Case cases[] = {{1, 3, "abc"},
                          {2, 2, "bc"},
                          {0, 2, "ab"},
                          {-5, 1, "a"},
                          {4, 10, "def"},
                          {6, 5, "f"},
                          {7, 1, ""},
                          {100, 1, ""},
                          {2, 0, ""},
                          {2, -1, ""},
                          {1, std::numeric_limits<long long>::max(), "abcdef"}};
    for (const auto& c : cases)
        EXPECT_EQ(sp::Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(PascalStrings, PosAndPosEx) {
    EXPECT_EQ(sp::Pos("c", "abcabc"), 3);
    EXPECT_EQ(sp::Pos("abc", "abcabc"), 1);
    EXPECT_EQ(sp::Pos("x", "abc"), 0);
    // An empty pattern is reported as not found (0) rather than found at position 1.
    EXPECT_EQ(sp::Pos("", "abc"), 0);
    EXPECT_EQ(sp::Pos("abcd", "abc"), 0);
    EXPECT_EQ(sp::PosEx("c", "abcabc", 4), 6);
    EXPECT_EQ(sp::PosEx("c", "abcabc", 3), 3);
    EXPECT_EQ(sp::PosEx("c", "abcabc", 7), 0);
    // A start offset below 1 finds nothing, unlike Copy, which clamps the same kind of index.
    EXPECT_EQ(sp::PosEx("c", "abcabc", 0), 0);
    // Byte-wise, as the run time's Pos: "\" is found inside 表.
    EXPECT_EQ(sp::Pos("\\", sp::ansi("表")), 2);
}

// Delete ignores any index outside 1..length and any count below 1, whereas Insert places the text
// at the front for an index below 1 and at the end for an index past the end.
TEST(PascalStrings, DeleteAndInsertClamp) {
    struct DeleteCase {
        long long index, count;
        const char* expected;
    };
    const DeleteCase deletes[] = {{2, 2, "adef"},   {1, 1, "bcdef"},  {5, 10, "abcd"},  {0, 2, "abcdef"},
                                  {7, 1, "abcdef"}, {3, 0, "abcdef"}, {3, -2, "abcdef"}};
    for (const auto& c : deletes) {
        std::string s = "abcdef";
        sp::Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    struct InsertCase {
        long long index;
        const char* expected;
    };
    const InsertCase inserts[] = {{1, "XYabc"},  {2, "aXYbc"}, {4, "abcXY"},
                                  {99, "abcXY"}, {0, "XYabc"}, {-3, "XYabc"}};
    for (const auto& c : inserts) {
        std::string s = "abc";
        sp::Insert("XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(PascalStrings, CaseRulesTouchAsciiLettersOnly) {
    // ニ is 83 6A: its second byte is "j" and must stay as it is.
    const std::string ni = sp::ansi("ニ");
    // Only ASCII letters change: the second byte of a double-byte character and single bytes above
    // 0x7F such as 0xE9 are copied through.
    EXPECT_EQ(sp::UpperCase("abc" + ni + "xYz\xE9"), "ABC" + ni + "XYZ\xE9");
    EXPECT_EQ(sp::LowerCase("ABC" + sp::ansi("ＡＢ") + "Z"), "abc" + sp::ansi("ＡＢ") + "z");
    EXPECT_TRUE(sp::SameText("Readme.TXT", "README.txt"));
    EXPECT_FALSE(sp::SameText("abc", "abcd"));
    EXPECT_FALSE(sp::SameText(ni, sp::ansi("ハ")));  // 83 6E: differs from ニ only in the second byte
    // Unequal lengths with an equal prefix order the shorter string first, as "ab" before "ABC".
    EXPECT_LT(sp::CompareText("apple", "Banana"), 0);
    EXPECT_GT(sp::CompareText("b", "A"), 0);
    EXPECT_LT(sp::CompareText("ab", "ABC"), 0);
    EXPECT_EQ(sp::CompareText("MiXeD", "mixed"), 0);
    // Letters fold to upper case: "[" (0x5B) and "_" (0x5F) sort after "a".
    EXPECT_GT(sp::CompareText("[", "a"), 0);
    // Worked case: "_" is 0x5F and "a" folds to "A", which is 0x41, so "_x" sorts after "ax".
    EXPECT_GT(sp::CompareText("_x", "ax"), 0);
}

TEST(PascalStrings, TrimRemovesControlBytesAndBlanks) {
    // Every byte up to 0x20 is trimmed, including NUL and the other control bytes, and so are
    // plain blanks.
    const std::string padded =
        std::string("\t \r\n\x01", 5) + std::string("a b", 3) + std::string(" \0\x1F", 3);
    EXPECT_EQ(sp::Trim(padded), "a b");
    EXPECT_EQ(sp::TrimLeft(" \tx "), "x ");
    EXPECT_EQ(sp::TrimRight(" x\r\n"), " x");
    EXPECT_EQ(sp::Trim("   "), "");
    EXPECT_EQ(sp::Trim(sp::ansi("　全角")), sp::ansi("　全角"));  // the full-width blank is a character
}

TEST(PascalStrings, ReplaceAllMatchesWholeCharactersOnly) {
    // Matches are taken left to right without overlap, and inserted text is not searched again. So
    // "-" -> "+-" does not loop, and "aaa" with "aa" gives "ba".
    EXPECT_EQ(sp::StringReplaceAll("a-b-c", "-", "+-"), "a+-b+-c");
    EXPECT_EQ(sp::StringReplaceAll("aaa", "aa", "b"), "ba");
    // An empty pattern leaves the string unchanged.
    EXPECT_EQ(sp::StringReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(sp::StringReplaceAll(sp::ansi("表\\ソ"), "\\", "/"), sp::ansi("表/ソ"));
}

// Surrounding blanks and a sign are allowed, and "$" and "0x" select hexadecimal. Hex may fill all
// 32 bits and then wraps, so "$FFFFFFFF" is -1, while decimal must fit the int range.
TEST(PascalNumbers, StrToIntAcceptsTheRunTimeForms) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"0", 0},
                          {"12", 12},
                          {"  -12 ", -12},
                          {"+7", 7},
                          {"$1F", 31},
                          {"$ff", 255},
                          {"-$10", -16},
                          {"0x10", 16},
                          {"$FFFFFFFF", -1},
                          {"$7FFFFFFF", 2147483647},
                          {"2147483647", 2147483647},
                          {"-2147483648", std::numeric_limits<int>::min()},
                          {"007", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(sp::StrToInt(c.text), c.expected) << c.text;
        EXPECT_EQ(sp::StrToIntDef(c.text, 99), c.expected) << c.text;
    }
}

TEST(PascalNumbers, StrToIntRejectsEverythingElse) {
    // "2147483648" and "-2147483649" lie one past each end of the int range, "$100000000" needs 33
    // bits, and full-width digits are not digits here.
    for (const char* text : {"", " ", "abc", "12a", "1 2", "1.5", "$", "-", "+-1", "2147483648",
                             "-2147483649", "$100000000", "0x", "１２"}) {
        EXPECT_THROW(sp::StrToInt(text), sp::ConversionError) << text;
        EXPECT_EQ(sp::StrToIntDef(text, -7), -7) << text;
    }
    try {
        sp::StrToInt("abc");
        FAIL() << "no exception";
    } catch (const sp::ConversionError& e) {
        // message() holds the localized text and what() the English one, so both must be checked.
        EXPECT_EQ(e.message(), sp::ansi("「abc」は正しい整数ではありません。"));
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(PascalNumbers, SixtyFourBitIntegers) {
    EXPECT_EQ(sp::StrToInt64("9223372036854775807"), std::numeric_limits<long long>::max());
    EXPECT_EQ(sp::StrToInt64("-9223372036854775808"), std::numeric_limits<long long>::min());
    EXPECT_EQ(sp::StrToInt64(" 4294967296 "), 4294967296LL);
    // Sixteen hex digits wrap to a negative value in the same way as the 32-bit form.
    EXPECT_EQ(sp::StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_THROW(sp::StrToInt64("9223372036854775808"), sp::ConversionError);
    EXPECT_EQ(sp::IntToStr(-42), "-42");
    EXPECT_EQ(sp::IntToStr(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(PascalNumbers, StrToFloatUsesADotWhateverTheLocale) {
    struct Case {
        const char* text;
        double expected;
    };
    // Decimal fractions with nothing before or after the dot and exponents are accepted, and the
    // separator is always ".".
    const Case cases[] = {{"1.5", 1.5}, {" -2.25e2 ", -225.0}, {".5", 0.5},
                          {"5.", 5.0},  {"+3", 3.0},           {"1E-3", 0.001}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(sp::StrToFloat(c.text), c.expected) << c.text;
        double value = 0;
        EXPECT_TRUE(sp::TryStrToFloat(c.text, value));
        EXPECT_DOUBLE_EQ(value, c.expected);
    }
    for (const char* text :
         {"", "1,5", "abc", "inf", "nan", "1e", "1e+", ".", "-", "1.2.3", "0x10", "1e999"}) {
        EXPECT_THROW(sp::StrToFloat(text), sp::ConversionError) << text;
        double value = 42;
        EXPECT_FALSE(sp::TryStrToFloat(text, value)) << text;
        EXPECT_EQ(value, 42);
    }
}

TEST(PascalNumbers, RoundHalfToEvenAndTrunc) {
    struct Case {
        double value;
        long long round, trunc;
    };
    // Exact halves go to the nearest even integer in both signs, and Trunc cuts toward zero. 1e15
    // + 0.5 is still exactly representable in a double, so it is a real half and rounds down to
    // the even 1e15.
    const Case cases[] = {
        {0.5, 0, 0},  {1.5, 2, 1},    {2.5, 2, 2},          {3.5, 4, 3},
        {-0.5, 0, 0}, {-1.5, -2, -1}, {-2.5, -2, -2},       {2.4999, 2, 2},
        {2.6, 3, 2},  {-2.6, -3, -2}, {1234.5, 1234, 1234}, {1e15 + 0.5, 1000000000000000, 1000000000000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(sp::Round(c.value), c.round) << c.value;
        EXPECT_EQ(sp::Trunc(c.value), c.trunc) << c.value;
    }
    // Values that do not fit a 64-bit integer, such as +/-1e19, infinity and NaN, throw instead of
    // giving an undefined cast.
    for (double bad : {std::nan(""), 1e19, -1e19, std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(sp::Round(bad), sp::ConversionError);
        EXPECT_THROW(sp::Trunc(bad), sp::ConversionError);
    }
}

TEST(PascalFileNames, SplittingOnSlash) {
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    };
    // The path keeps its trailing "/" and the dir drops it except for the root. The extension
    // starts at the last "." after the last "/", so a dotted directory gives none and ".bashrc" is
    // all extension.
    const Case cases[] = {
        {"/a/b.txt", "/a/", "/a", "b.txt", ".txt"},
        {"/b.txt", "/", "/", "b.txt", ".txt"},
        {"b.tar.gz", "", "", "b.tar.gz", ".gz"},
        {"/a.d/b", "/a.d/", "/a.d", "b", ""},
        {"/a/", "/a/", "/a", "", ""},
        {"/a/.bashrc", "/a/", "/a", ".bashrc", ".bashrc"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sp::ExtractFilePath(c.name), c.path);
        EXPECT_EQ(sp::ExtractFileDir(c.name), c.dir);
        EXPECT_EQ(sp::ExtractFileName(c.name), c.file);
        EXPECT_EQ(sp::ExtractFileExt(c.name), c.ext);
    }
    // A Japanese name whose trail byte is "\" splits only on "/".
    const std::string jp = "/" + sp::ansi("表") + "/" + sp::ansi("ソ.txt");
    EXPECT_EQ(sp::ExtractFileName(jp), sp::ansi("ソ.txt"));
    EXPECT_EQ(sp::ExtractFilePath(jp), "/" + sp::ansi("表") + "/");
}

TEST(PascalFileNames, ChangeExtAndDelimiters) {
    EXPECT_EQ(sp::ChangeFileExt("/a/b.txt", ".ini"), "/a/b.ini");
    EXPECT_EQ(sp::ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
    // An empty new extension removes only the last one.
    EXPECT_EQ(sp::ChangeFileExt("b.tar.gz", ""), "b.tar");
    EXPECT_EQ(sp::IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(sp::IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(sp::IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(sp::ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(sp::ExcludeTrailingPathDelimiter("/a"), "/a");
    // The root stays "/" because removing its delimiter would leave an empty name.
    EXPECT_EQ(sp::ExcludeTrailingPathDelimiter("/"), "/");  // the root stays the root
}

TEST(PascalFileNames, ExpandFileName) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // "." and ".." are resolved, repeated slashes collapse, and ".." never climbs above the root.
    // A trailing slash in the input is kept.
    const Case cases[] = {{"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b/"}, {"/../..", "/"},
                          {"/a/b/..", "/a"},       {"/", "/"},          {"/a/.hidden", "/a/.hidden"}};
    for (const auto& c : cases)
        EXPECT_EQ(sp::ExpandFileName(c.name), c.expected) << c.name;

    // A relative name is resolved against the current directory. fromUtf8 gives the expected
    // prefix in the same byte form that ExpandFileName returns.
    const std::string cwd = sp::fromUtf8(std::filesystem::current_path().string());
    EXPECT_EQ(sp::ExpandFileName("x/./y/../z.txt"), sp::IncludeTrailingPathDelimiter(cwd) + "x/z.txt");
    EXPECT_EQ(sp::ExpandFileName(""), "");
}
