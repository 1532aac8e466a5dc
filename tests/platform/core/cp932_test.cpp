#include "platform/core/cp932.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/core/notice.h"
#include "tests/support/temp_dir.h"

namespace sp = sorvane::platform;

namespace {

// UTF-8 of one code point, by Qt's encoder (not the one under test).
std::string utf8Of(char32_t c) {
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A Linux file name full of what code page 932 lacks.
std::string hostileName(std::set<char32_t>& distinct) {
    std::string name;
    const auto add = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            name += utf8Of(c);
            distinct.insert(c);
        }
    };
    add(0xAC00, 0xAFFF);    // Korean syllables
    add(0x1F300, 0x1F64F);  // emoji
    add(0x00C0, 0x017F);    // accented letters
    add(0xE000, 0xE0FF);    // private use that code page 932 would put among its user-defined codes
    add(0xE750, 0xE7FF);    // ... across the end of that range
    add(0xF0000, 0xF0010);  // supplementary private use
    for (char32_t c : {0x301C, 0x00A5, 0x2212, 0x2016, 0x203E, 0x00A2, 0x2014})
        add(c, c);  // one-way codes
    for (char32_t c : {0x10FFFF, 0xFFFD, 0xFEFF})
        add(c, c);
    name += "/tmp/表示ソ\\~あ";
    // Invalid UTF-8: lone continuation and high bytes, an overlong form, an encoded surrogate, a
    // code point past U+10FFFF, and a sequence cut short at the end.
    name += "\x80\xBF\xC0\x80\xFE\xFF\xED\xA0\x80\xF4\x90\x80\x80\xE3\x81";
    return name;
}

}  // namespace

TEST(Cp932Names, ForeignCharactersAndInvalidBytesSurviveBothEdges) {
    std::set<char32_t> distinct;
    const std::string name = hostileName(distinct);
    ASSERT_GT(distinct.size(), 2000u);

    const std::string cp932 = sp::fromUtf8(name);
    EXPECT_EQ(sp::toUtf8(cp932), name);

    // The same name shown in a widget and taken back.
    bool lossy = false;
    const std::string back = sp::fromQString(sp::toQString(cp932), &lossy);
    EXPECT_TRUE(lossy);
    EXPECT_EQ(back, cp932);
    EXPECT_EQ(sp::toUtf8(back), name);
}

TEST(Cp932Names, EveryCharacterAndEveryBytePairRoundTrips) {
    // Each code point on its own and next to Japanese text, so no neighbour hides a fault.
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x30000 ? 1 : 97)) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string name = "あ" + utf8Of(c) + "表";
        ASSERT_EQ(sp::toUtf8(sp::fromUtf8(name)), name) << std::hex << static_cast<unsigned>(c);
    }
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string name{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(sp::toUtf8(sp::fromUtf8(name)), name) << a << " " << b;
        }
    }
}

TEST(Cp932Names, PairsFollowTheStatelessRule) {
    // U+D55C = 29 * 1880 + 100: user-defined codes 29 (F0 5D) and 100 (F0 A5).
    EXPECT_EQ(sp::fromUtf8("한"), "\xF0\x5D\xF0\xA5");
    // Invalid byte 0xFF = 0x1100FF = 592 * 1880 + 1407: codes 592 (F3 5C) and 1407 (F7 9C).
    EXPECT_EQ(sp::fromUtf8("\xFF"), "\xF3\x5C\xF7\x9C");
    EXPECT_EQ(sp::toUtf8("a\xF0\x5D\xF0\xA5"
                         "b"),
              "a한b");
    // A real user-defined character that is no pair stays the private-use character.
    EXPECT_EQ(sp::toUtf8("\xF0\x40"), "\xEE\x80\x80");
    // Two user-defined characters that no encoder writes as a pair (value 'A') stay two characters.
    EXPECT_EQ(sp::toUtf8("\xF0\x40\xF0\x81"), "\xEE\x80\x80\xEE\x81\x80");
}

TEST(Cp932Text, JapaneseBothWays) {
    struct Case {
        const char* utf8;
        const char* cp932;
    };
    const Case cases[] = {
        {"表", "\x95\x5C"},
        {"ソ", "\x83\x5C"},
        {"ｱｲ", "\xB1\xB2"},
        {"あいう", "\x82\xA0\x82\xA2\x82\xA4"},
        {"～", "\x81\x60"},
        {"①", "\x87\x40"},
        {"\\~", "\x5C\x7E"},
        {"漢字 ABC", "\x8A\xBF\x8E\x9A\x20\x41\x42\x43"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(sp::fromUtf8(c.utf8), c.cp932);
        EXPECT_EQ(sp::ansi(c.utf8), c.cp932);
        EXPECT_EQ(sp::toUtf8(c.cp932), c.utf8);
        EXPECT_EQ(sp::toQString(c.cp932), QString::fromUtf8(c.utf8));
        bool lossy = true;
        EXPECT_EQ(sp::fromQString(QString::fromUtf8(c.utf8), &lossy), c.cp932);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(sp::fromQStringBestFit(QString::fromUtf8(c.utf8)), c.cp932);
    }
}

TEST(Cp932Text, OneWayCodesArePairsInNamesAndWindowsCodesInDocuments) {
    struct Case {
        const char* utf8;
        const char* document;
    };
    const Case cases[] = {{"〜", "\x81\x60"},
                          {"¥", "\x5C"},
                          {"−", "\x81\x7C"},
                          {"‖", "\x81\x61"},
                          {"\xEE\x80\x80", "\xF0\x40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string name = sp::fromUtf8(c.utf8);
        EXPECT_EQ(name.size(), 4u);
        EXPECT_EQ(sp::toUtf8(name), c.utf8);
        EXPECT_EQ(sp::ansi(c.utf8), c.document);
        bool lossy = true;
        EXPECT_EQ(sp::fromQStringBestFit(QString::fromUtf8(c.utf8), &lossy), c.document);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(sp::fromQString(QString::fromUtf8(c.utf8), &lossy), name);
        EXPECT_TRUE(lossy);
    }
    // A character without any code is a pair in documents too.
    bool lossy = false;
    EXPECT_EQ(sp::fromQStringBestFit(QString::fromUtf8("é"), &lossy), sp::fromUtf8("é"));
    EXPECT_TRUE(lossy);
}

TEST(Cp932Text, CharactersWithoutACodeEnterADocumentAsTheGetaMark) {
    const auto u16 = [](const char* utf8) { return QString::fromUtf8(utf8).toStdU16String(); };
    struct Case {
        const char* name;
        std::u16string in;
        std::u16string out;
        std::u32string replaced;
    };
    const Case cases[] = {
        {"jōyō kanji, a Latin and a Korean letter, an emoji", u16("a剝頰é한😀z"), u16("a〓〓〓〓〓z"),
         U"剝頰é한😀"},
        {"each named once, in the order it first came", u16("éxéx한é"), u16("〓x〓x〓〓"), U"é한"},
        {"what the code page has stays", u16("表〜−—¢¥ｱ"), u16("表〜−—¢¥ｱ"), U""},
        {"user-defined characters and stray bytes stay", u"\xE000\xE757\xDC80\xDCFD",
         u"\xE000\xE757\xDC80\xDCFD", U""},
        {"an invalid byte of a name and a lone surrogate are no character", u"\xDDE9.\xD800",
         u"\x3013.\x3013", U"\xDDE9\xD800"},
        {"ASCII only", u"plain text\r\n", u"plain text\r\n", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string replaced;
        const std::u16string out = sp::toDocumentText(c.in, &replaced);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(replaced, c.replaced);
        bool lossy = true;
        sp::fromUtf16BestFit(out, &lossy);
        EXPECT_FALSE(lossy) << "no pair is written";
        EXPECT_EQ(QString::fromStdU16String(out), sp::toDocumentText(QString::fromStdU16String(c.in)));
    }
    EXPECT_EQ(sp::fromUtf16BestFit(std::u16string(1, sp::kGetaMark)), "\x81\xAC");

    // Every character of the basic plane: a document keeps it exactly when it has a code, and what
    // comes out never needs a pair.
    int kept = 0;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::u16string one(1, static_cast<char16_t>(c));
        bool pair = false;
        sp::fromUtf16BestFit(one, &pair);
        const std::u16string out = sp::toDocumentText(one);
        ASSERT_EQ(out, pair ? std::u16string(1, sp::kGetaMark) : one) << std::hex << static_cast<unsigned>(c);
        kept += pair ? 0 : 1;
    }
    EXPECT_GT(kept, 7000);  // the JIS characters, the half-width katakana, the user-defined area
}

TEST(Cp932Text, NecAndIbmDuplicatesConvertOneWay) {
    // Code page 932 rules, not the strict JIS table: 0x8740 and 0xED40 exist.
    EXPECT_EQ(sp::toUtf8("\xED\x40"), "纊");
    EXPECT_EQ(sp::fromUtf8("纊"), "\xFA\x5C");
    EXPECT_EQ(sp::toUtf8("\x87\x90"), "≒");
    EXPECT_EQ(sp::fromUtf8("≒"), "\x81\xE0");
}

TEST(Cp932Text, UserDefinedCharactersOfAFileAreThemselves) {
    // Two user-defined characters in a row, as Windows writes them, amid other text.
    const std::string udc("\xF0\x40\xF9\xFC", 4);
    const std::string line = "a" + sp::ansi("表") + udc + "z";
    const QString shown = sp::toQStringText(line);
    EXPECT_EQ(shown, QStringLiteral("a") + QString::fromUtf8("表") + QChar(0xE000) + QChar(0xE757) +
                         QLatin1Char('z'));
    EXPECT_EQ(sp::fromQStringBestFit(shown), line);
    // The same bytes are the pair a name conversion writes for U+0757: names decode them.
    EXPECT_EQ(sp::toQString(udc), QString(QChar(0x0757)));
    EXPECT_EQ(sp::fromUtf8(utf8Of(0x0757)), udc);
}

TEST(Cp932Names, UserDefinedCharactersFromWindowsReachTheirFile) {
    sorvane::testing::TempDir dir;
    const std::string udc("\xF0\x40\xF9\xFC", 4);  // read from a Windows list
    const std::string asThemselves = utf8Of(0xE000) + utf8Of(0xE757);
    const std::string decoded = utf8Of(0x0757);
    const std::string folder = sp::fromUtf8(dir.path());

    // Nothing there: the pair is decoded, as for any name.
    EXPECT_EQ(sp::toUtf8(folder + udc + ".txt"), dir.file(decoded + ".txt"));
    // Only the Windows spelling is there: it is taken, for the file and for a new file in its folder.
    dir.write(asThemselves + ".txt", "x");
    dir.mkdir(asThemselves + "d");
    EXPECT_EQ(sp::toUtf8(folder + udc + ".txt"), dir.file(asThemselves + ".txt"));
    EXPECT_EQ(sp::toUtf8(folder + udc + "d/new.txt"), dir.file(asThemselves + "d/new.txt"));
    // The decoded name is there too: it wins.
    dir.write(decoded + ".txt", "y");
    EXPECT_EQ(sp::toUtf8(folder + udc + ".txt"), dir.file(decoded + ".txt"));
    // A name listed from the disk comes back as itself.
    EXPECT_EQ(sp::toUtf8(sp::fromUtf8(dir.file(asThemselves + ".txt"))), dir.file(asThemselves + ".txt"));
}

TEST(Cp932Text, StrayBytesComeBackAsTheSameBytes) {
    struct Case {
        std::string cp932;
        QString shown;
        std::string utf8;
    };
    const auto stray = [](int b) { return QChar(static_cast<char16_t>(0xDC00 + b)); };
    const Case cases[] = {
        {"\x80", QString(stray(0x80)), "\x80"},
        {"\xA0", QString(stray(0xA0)), "\xA0"},
        {"a\xFD\xFE\xFF", QStringLiteral("a") + stray(0xFD) + stray(0xFE) + stray(0xFF), "a\xFD\xFE\xFF"},
        {"a\x81", QStringLiteral("a") + stray(0x81), "a\x81"},         // lone lead byte at the end
        {"\x81 x", stray(0x81) + QStringLiteral(" x"), "\x81 x"},      // lead byte before a non-trail byte
        {"\x81\x7F", stray(0x81) + QString(QChar(0x7F)), "\x81\x7F"},  // 0x7F is no trail byte
        {"\x85\x40", stray(0x85) + QStringLiteral("@"), "\x85@"},      // undefined code
        {"\x88\x9F\x81", QStringLiteral("亜") + stray(0x81), "亜\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(sp::toQString(c.cp932), c.shown);
        bool lossy = true;
        EXPECT_EQ(sp::fromQString(c.shown, &lossy), c.cp932);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(sp::fromQStringBestFit(c.shown), c.cp932);
        EXPECT_EQ(sp::toUtf8(c.cp932), c.utf8);
    }
}

TEST(Cp932Text, InvalidNameBytesShowApartFromStrayBytes) {
    const std::string pair = sp::fromUtf8("\xE9");  // invalid UTF-8 byte 0xE9 of a name
    const QString shown = sp::toQString(pair);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].unicode(), 0xDDE9);
    EXPECT_NE(shown, sp::toQString("\xE9"));
    EXPECT_EQ(sp::fromQString(shown), pair);
}

TEST(Cp932Bytes, LeadByteAwareSearchAndCounting) {
    const std::string hyou = sp::ansi("表示");  // 95 5C 8E A6
    EXPECT_EQ(sp::findBytes(hyou, "\\"), 1u);
    EXPECT_EQ(sp::findChars(hyou, "\\"), std::string::npos);

    const std::string text = sp::ansi("ソ\\表\\");  // 83 5C 5C 95 5C 5C
    EXPECT_EQ(sp::findChars(text, "\\"), 2u);
    EXPECT_EQ(sp::findChars(text, "\\", 3), 5u);
    EXPECT_EQ(sp::findChars(text, "\\", 6), std::string::npos);
    EXPECT_EQ(sp::findChars(text, sp::ansi("表")), 3u);
    EXPECT_EQ(sp::findChars(text, ""), 0u);
    EXPECT_EQ(sp::findBytes(text, "\\", 2), 2u);

    EXPECT_FALSE(sp::isTrailByteAt(text, 0));
    EXPECT_TRUE(sp::isTrailByteAt(text, 1));
    EXPECT_FALSE(sp::isTrailByteAt(text, 2));
    EXPECT_TRUE(sp::isTrailByteAt(text, 4));
    EXPECT_FALSE(sp::isTrailByteAt(text, 99));

    EXPECT_EQ(sp::charCount(text), 4u);
    EXPECT_EQ(sp::charCount(sp::ansi("ｱa漢")), 3u);
    EXPECT_EQ(sp::charCount("a\x81"), 2u);

    EXPECT_TRUE(sp::isHalfWidthKatakana(0xB1));
    EXPECT_FALSE(sp::isHalfWidthKatakana(0xA0));
}

TEST(Cp932Bytes, CutNeverLeavesALoneLeadByte) {
    const std::string jp = sp::ansi("あいう");
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {jp, 3, sp::ansi("あ")},
        {jp, 4, sp::ansi("あい")},
        {jp, 6, jp},
        {jp, 100, jp},
        {"a" + jp, 2, "a"},
        {"a" + jp, 3, "a" + sp::ansi("あ")},
        {jp, 0, ""},
        {jp, 1, ""},
        {"abc", 2, "ab"},
        {sp::ansi("ソ\\"), 2, sp::ansi("ソ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sp::cutBytes(c.text, c.max), c.expected) << c.max;
}

TEST(Cp932Console, MessagesInTheTerminalCharset) {
    EXPECT_EQ(sp::toConsole(sp::ansi("フォルダがありません: abc"), "UTF-8"), "フォルダがありません: abc");
    EXPECT_EQ(sp::toConsole("a\x80"
                            "b\x81",
                            "UTF-8"),
              "a?b?");
    EXPECT_EQ(sp::toConsole(sp::fromUtf8("한\xFF"), "UTF-8"), "한?");

    // Without a charset named, the terminal's: the one the environment's locale gives.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    ASSERT_NE(loc, static_cast<locale_t>(nullptr));
    const std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    const std::string message = sp::ansi("表 ") + "\x80" + sp::fromUtf8("한");
    EXPECT_EQ(sp::toConsole(message), sp::toConsole(message, codeset)) << codeset;
}

TEST(Cp932Console, OtherTerminalCharsets) {
    const std::string message = sp::ansi("表 ") + "\x80" + sp::fromUtf8("한");
    EXPECT_EQ(sp::toConsole(message, "EUC-JP"), "\xC9\xBD ??");
    EXPECT_EQ(sp::toConsole(message, "ANSI_X3.4-1968"), "? ??");
    EXPECT_EQ(sp::toConsole("plain", "ANSI_X3.4-1968"), "plain");
    EXPECT_EQ(sp::toConsole(message, "NO-SUCH-CHARSET"), "表 ?한");
}

// A program that ends with notices still held (it stopped before a window could tell them) ends
// with its own status: nothing of them is done as the process ends, after this thread's
// conversion tables are gone.
TEST(HeldNotices, AProgramEndingWithNoticesHeldEndsWithItsOwnStatus) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)sp::toConsole(sp::ansi("変換表を使う"));
        sp::holdNotice(sp::ansi("前回、ファイル「/tmp/a.txt」の保存が途中で終わりました。"));
        std::exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}
