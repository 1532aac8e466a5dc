/*
 * Checks how checkEntryName splits archive entry names in code page 932 into parts, or refuses
 * them with an UnzipRefusal. Also checks that refusalReason gives every refusal its own Japanese
 * text. Many cases turn on trail bytes equal to 0x5C, which must not be taken as a backslash,
 * while a lone 0x5C is a delimiter like the slash.
 */
#include "platform/net/entry_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "platform/core/cp932.h"
#include "platform/fs/error_reason.h"

namespace sorvane::platform {
namespace {

// One expected outcome. Parts and folder are compared only for accepted names, and refusal only
// for refused ones, whose parts must then be empty.
struct NameCase {
    std::string name;
    bool accepted;
    UnzipRefusal refusal;  // when refused
    std::vector<std::string> parts;
    bool folder = false;
};

TEST(EntryNames, AcceptsOrdinaryNamesAndRefusesEveryWayOut) {
    // 表, ソ, 能, 十 and 予 end in byte 0x5C: that byte is part of the character, not a delimiter.
    const std::string hyou = ansi("表紙.txt");
    const std::string sou = ansi("ソ能十予/本文.txt");
    // Empty and "." components are dropped, and a trailing delimiter marks a folder. Names that
    // merely start with two dots, or hold a colon after the first two characters, stay ordinary.
    const std::vector<NameCase> cases = {
        {"a.txt", true, {}, {"a.txt"}},
        {"dir/sub/a.txt", true, {}, {"dir", "sub", "a.txt"}},
        {"./dir//a.txt", true, {}, {"dir", "a.txt"}},
        {"dir/", true, {}, {"dir"}, true},
        {hyou, true, {}, {hyou}},
        {sou, true, {}, {ansi("ソ能十予"), ansi("本文.txt")}},
        {"ab:c.txt", true, {}, {"ab:c.txt"}},
        {"..file.txt", true, {}, {"..file.txt"}},
        {"", false, UnzipRefusal::BadName, {}},
        {"./", false, UnzipRefusal::BadName, {}},
        {"a\x01.txt", false, UnzipRefusal::BadName, {}},
        {std::string(256, 'x'), false, UnzipRefusal::BadName, {}},
        {"/etc/passwd", false, UnzipRefusal::Absolute, {}},
        {"\\x.txt", false, UnzipRefusal::Absolute, {}},
        {"\\\\server\\share\\x", false, UnzipRefusal::Absolute, {}},
        {"C:\\x", false, UnzipRefusal::DriveLetter, {}},
        {"c:x.txt", false, UnzipRefusal::DriveLetter, {}},
        {"../evil", false, UnzipRefusal::ClimbsOut, {}},
        {"a/../../evil", false, UnzipRefusal::ClimbsOut, {}},
        {"a/..", false, UnzipRefusal::ClimbsOut, {}},
        {"..\\evil", false, UnzipRefusal::ClimbsOut, {}},
        {"a\\..\\..\\evil", false, UnzipRefusal::ClimbsOut, {}},
        // Names written on Windows: a "\\" that is no trail byte is a delimiter.
        {"dir\\sub\\a.txt", true, {}, {"dir", "sub", "a.txt"}},
        {"dir\\", true, {}, {"dir"}, true},
        {ansi("表\\紙.txt"), true, {}, {ansi("表"), ansi("紙.txt")}},
        // A stray 0x5C after a half-width katakana (no lead byte) is a delimiter.
        {"\xB1\\a.txt", true, {}, {"\xB1", "a.txt"}},
    };
    for (const NameCase& c : cases) {
        // Names are shown in UTF-8 so that failing cases read as text rather than as code page 932
        // bytes.
        SCOPED_TRACE(toUtf8(c.name));
        const EntryName checked = checkEntryName(c.name);
        EXPECT_EQ(checked.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(checked.parts, c.parts);
            EXPECT_EQ(checked.folder, c.folder);
        } else {
            EXPECT_EQ(checked.refusal, c.refusal);
            EXPECT_TRUE(checked.parts.empty());
        }
    }
}

// Each refusal is told in Japanese, apart from the others; a cap is named with its value.
TEST(EntryNames, EveryRefusalHasAJapaneseReasonOfItsOwn) {
    // Without further arguments, the default caps of 256 MB in total and a ratio of 200 appear in
    // the text; a cap given in bytes is named in bytes.
    EXPECT_EQ(toUtf8(refusalReason(UnzipRefusal::TooLarge)),
              "展開すると大きすぎます（展開できるのは合わせて 256 MB まで）。");
    EXPECT_EQ(toUtf8(refusalReason(UnzipRefusal::TooLarge, 0, 1000)),
              "展開すると大きすぎます（展開できるのは合わせて 1000 バイト まで）。");
    EXPECT_EQ(toUtf8(refusalReason(UnzipRefusal::RatioTooHigh)),
              "圧縮率が不自然に高いため展開しません（展開後の大きさは圧縮時の 200 倍まで）。");
    // kUnzipMaxTotalBytes keeps the default total, so only the ratio argument changes.
    EXPECT_EQ(toUtf8(refusalReason(UnzipRefusal::RatioTooHigh, 0, kUnzipMaxTotalBytes, 50)),
              "圧縮率が不自然に高いため展開しません（展開後の大きさは圧縮時の 50 倍まで）。");
    // A write failure describes the errno it is given, while Exists reads as EEXIST without one.
    EXPECT_EQ(refusalReason(UnzipRefusal::WriteFailed, ENOSPC), errorReason(ENOSPC));
    EXPECT_EQ(refusalReason(UnzipRefusal::Exists), errorReason(EEXIST));

    std::set<std::string> reasons;
    for (const UnzipRefusal refusal :
         {UnzipRefusal::BadName, UnzipRefusal::Absolute, UnzipRefusal::DriveLetter, UnzipRefusal::ClimbsOut,
          UnzipRefusal::Link, UnzipRefusal::NotAFile, UnzipRefusal::Encrypted, UnzipRefusal::Unsupported,
          UnzipRefusal::Exists, UnzipRefusal::TooLarge, UnzipRefusal::RatioTooHigh, UnzipRefusal::Damaged,
          UnzipRefusal::WriteFailed}) {
        // EACCES is passed to every refusal so that WriteFailed has an errno to describe; the set
        // catches any two refusals that share one text.
        const std::string reason = toUtf8(refusalReason(refusal, EACCES));
        // Only lower-case ASCII is searched for, so upper-case units such as MB still pass.
        EXPECT_EQ(reason.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << reason;  // no English
        EXPECT_TRUE(reasons.insert(reason).second) << reason;
    }
}

}  // namespace
}  // namespace sorvane::platform
