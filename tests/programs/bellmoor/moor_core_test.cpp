// Bellmoor's rules without a window: start address and mode, which links are taken over, where an
// archive goes, the first text of a folder, the tree-text test and the tool bar's sizes.

#include "programs/bellmoor/moor_core.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "programs/bellmoor/folders.h"
#include "programs/bellmoor/moor_messages.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::bellmoor {
namespace {

using platform::ansi;
using testing::TempDir;

// Each row runs startAddress on its arguments, ini address and default ini path. As the table
// shows, a "-Url" argument wins over a later address. An archive address gives ArchiveUrl. A page
// address or a file that is gone falls back to the ini address. With no ini address, the address
// is the default ini path if that file exists and empty if it does not.
TEST(BellmoorStart, AddressAndModeFromTheCommandLineAndIni) {
    TempDir tmp;
    // Only the file's existence and its extension count, and the upper-case ".ZIP" still gives
    // LocalArchive below.
    const std::string book = tmp.write("book.ZIP", "PK");
    const std::string page = tmp.write("page.html", "<html/>");
    const std::string ini = tmp.write("Bellmoor.ini", "");
    // Never written, so the rows that use it expect an empty address.
    const std::string missingIni = tmp.file("none.ini");
    const struct {
        std::vector<std::string> args;
        std::string iniUrl;
        std::string defaultIni;
        std::string address;
        StartMode mode;
    } cases[] = {
        {{"Bellmoor", "-Urlhttp://a/b.html", "http://x/y.zip"},
         "ini",
         ini,
         "http://a/b.html",
         StartMode::Ordinary},
        // "-UrlZip" is no "-Url".
        {{"Bellmoor", "-UrlZiphttp://a/"}, "", missingIni, "", StartMode::Ordinary},
        {{"Bellmoor", "HTTPS://a/b.Zip"}, "ini", ini, "HTTPS://a/b.Zip", StartMode::ArchiveUrl},
        {{"Bellmoor", "http://a/b.html"}, "ini", ini, "ini", StartMode::Ordinary},  // a page is not kept
        {{"Bellmoor", book}, "ini", ini, book, StartMode::LocalArchive},
        {{"Bellmoor", page}, "ini", ini, page, StartMode::Ordinary},
        {{"Bellmoor", tmp.file("gone.html")}, "ini", ini, "ini", StartMode::Ordinary},
        {{"Bellmoor", "-Posleft"}, "", ini, ini, StartMode::Ordinary},
        {{"Bellmoor"}, "", missingIni, "", StartMode::Ordinary},
    };
    for (const auto& c : cases) {
        const StartAddress start = startAddress(c.args, c.iniUrl, c.defaultIni);
        // The first argument names a failing row, or "(none)" when the program name stands alone.
        const std::string label = c.args.size() > 1 ? c.args[1] : "(none)";
        EXPECT_EQ(start.address, c.address) << label;
        EXPECT_EQ(start.mode, c.mode) << label;
    }
}

// From the table: with an empty UrlZip any http or https ".zip" is taken, and file or ftp never
// is. Scheme and case are ignored when matching UrlZip, and an address shorter than the prefix
// does not match.
TEST(BellmoorLinks, ArchiveLinksTakenOverAndTreeTextLocations) {
    const struct {
        const char* url;
        const char* urlZip;
        bool taken;
    } cases[] = {
        {"https://www.aozora.gr.jp/cards/000879/files/127_ruby_150.zip", "https://www.aozora.gr.jp/", true},
        {"HTTP://WWW.AOZORA.GR.JP/a.ZIP", "http://www.aozora.gr.jp/", true},
        // The site moved to https: both schemes match either setting, and one without a scheme.
        {"https://www.aozora.gr.jp/a.zip", "http://www.aozora.gr.jp/", true},
        {"http://www.aozora.gr.jp/a.zip", "https://www.aozora.gr.jp/", true},
        {"https://www.aozora.gr.jp/a.zip", "www.aozora.gr.jp/", true},
        {"https://mirror.example/a.zip", "https://www.aozora.gr.jp/", false},
        {"http://mirror.example/a.zip", "http://www.aozora.gr.jp/", false},
        {"http://mirror.example/a.zip", "", true},
        {"http://mirror.example/a.html", "", false},
        {"file:///tmp/a.zip", "", false},
        {"ftp://host/a.zip", "", false},
        {"http://a", "http://a/longer-prefix", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interceptsArchive(c.url, c.urlZip), c.taken) << c.url << " / " << c.urlZip;

    // A tree text ends in ".zust" or ".zurm" in any case, and only over http or https.
    EXPECT_TRUE(isTreeTextLocation("http://h/doc.zust"));
    EXPECT_TRUE(isTreeTextLocation("https://h/Read.ZuRm"));
    EXPECT_FALSE(isTreeTextLocation("file:///tmp/doc.zust"));
    EXPECT_FALSE(isTreeTextLocation("http://h/doc.txt"));
}

TEST(BellmoorLinks, ArchivePlaceInsideTheDownloadFolder) {
    // The name is the last path segment, the archive lies in the download folder, and the unpack
    // folder is the name without ".zip".
    const std::optional<ArchivePlace> place = archivePlace("http://h/cards/files/789_ruby.zip", "/dl");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->name, "789_ruby.zip");
    EXPECT_EQ(place->archivePath, "/dl/789_ruby.zip");
    EXPECT_EQ(place->extractDir, "/dl/789_ruby");
    // A trailing slash on the folder is not doubled, and ansi gives the CP932 bytes these
    // functions work in.
    EXPECT_EQ(archivePlace(ansi("http://h/青空.zip"), "/dl/")->extractDir, ansi("/dl/青空"));
    // Refused: no name, "..", a backslash or colon in the name, and names that leave "" or ".."
    // once ".zip" is stripped.
    for (const char* refused : {"http://h/", "http://h/..", "http://h/a\\b.zip", "http://h/c:x.zip",
                                "http://h/.zip", "http://h/...zip"})
        EXPECT_FALSE(archivePlace(refused, "/dl").has_value()) << refused;
}

// A small ZIP archive with one stored entry (no compression), built by hand.
std::string storedZip(const std::string& name, const std::string& data) {
    // Little-endian: low byte first, as every ZIP field is stored.
    const auto u16 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    const auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, started at all ones and inverted at
    // the end, which is the checksum ZIP stores.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    // Version 20, no flags, method 0 (stored), time and date 0, then the CRC, both sizes equal
    // because nothing is compressed, the name length and no extra field. The local header and the
    // central entry share this run.
    const std::string common = u16(20) + u16(0) + u16(0) + u16(0) + u16(0) + u32(crc) + u32(size) +
                               u32(size) + u16(nameSize) + u16(0);
    const std::string local = "PK\x03\x04" + common + name + data;
    // After "version made by": no comment, disk 0, no attributes, and local header offset 0,
    // because the local header opens the file.
    const std::string central =
        "PK\x01\x02" + u16(20) + common + u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + name;
    // End record: one entry; the central directory starts right after the local part, so its
    // offset is local.size().
    return local + central + "PK\x05\x06" + u16(0) + u16(0) + u16(1) + u16(1) +
           u32(static_cast<std::uint32_t>(central.size())) + u32(static_cast<std::uint32_t>(local.size())) +
           u16(0);
}

TEST(BellmoorArchive, EveryWayOffTheRoadHasItsOwnMessage) {
    TempDir tmp;
    // The temporary path is UTF-8; fromUtf8 turns it into the form the archive functions take and
    // return.
    const std::string dl = platform::fromUtf8(tmp.mkdir("dl"));
    const ArchivePlace place = *archivePlace("http://h/book.zip", dl);
    const std::string book = storedZip("a.txt", "text");

    // The good road: no failure, and the text is the unpacked a.txt under dl/book.
    const ArchiveOutcome good = saveAndUnpack("http://h/book.zip", book, place);
    EXPECT_EQ(good.failure, "");
    EXPECT_EQ(good.text, platform::fromUtf8(tmp.file("dl/book/a.txt")));

    const struct {
        std::string body;
        const char* message;
    } failures[] = {
        {"", "サーバーから何も届きませんでした"},
        {"<html>not found</html>", "ZIP ファイルではないか、壊れています"},
        {storedZip("pic.jpg", "jpeg"), "ZIP ファイルにテキスト（.txt）がありません"},
    };
    for (const auto& f : failures) {
        const ArchivePlace other = *archivePlace("http://h/other.zip", dl);
        // The folder already exists without a text, so an outcome with a text could only come from
        // this body.
        tmp.write("dl/other/.keep", "");  // an earlier attempt's folder holds no text
        const ArchiveOutcome outcome = saveAndUnpack("http://h/other.zip", f.body, other);
        EXPECT_EQ(outcome.text, "") << f.message;
        EXPECT_NE(outcome.failure.find(ansi(f.message)), std::string::npos)
            << platform::toUtf8(outcome.failure);
        // The library's own words (English) stay out of the user's message.
        if (!outcome.unzip.message.empty()) {
            EXPECT_EQ(outcome.failure.find(outcome.unzip.message), std::string::npos)
                << platform::toUtf8(outcome.failure);
        }
    }

    // A failure of a file or folder names it, with the reason in Japanese and nothing of the
    // system's or the library's English.
    tmp.mkdir("elsewhere");
    // A symlink stands where the unpack folder goes. The message is the headline, the archive
    // path, the folder with its trailing slash and the reason, joined by CRLF.
    ASSERT_EQ(::symlink(tmp.file("elsewhere").c_str(), tmp.file("dl/linked").c_str()), 0);
    const ArchivePlace linked = *archivePlace("http://h/linked.zip", dl);
    EXPECT_EQ(saveAndUnpack("http://h/linked.zip", book, linked).failure,
              ansi("ZIP ファイルを展開できませんでした") + "\r\n" + linked.archivePath + "\r\n" +
                  ansi("フォルダ「") + dl + "linked/" + ansi("」を使えません。") + "\r\n" +
                  ansi("フォルダの代わりにシンボリックリンクがあります。"));
    // A folder where the archive file goes fails at saving, before any unpacking.
    tmp.mkdir("dl/taken.zip");  // a folder where the archive goes
    const ArchivePlace taken = *archivePlace("http://h/taken.zip", dl);
    EXPECT_EQ(saveAndUnpack("http://h/taken.zip", book, taken).failure,
              ansi("ZIP ファイルを保存できませんでした") + "\r\n" + taken.archivePath + "\r\n" +
                  ansi("ファイルではなくフォルダです。"));

    // A local archive goes the same road into the download folder.
    const std::string local = platform::fromUtf8(tmp.write("elsewhere/Local.ZIP", book));
    // The unpack folder keeps the stem's case ("Local") and lies in the download folder, not
    // beside the archive.
    const std::optional<ArchivePlace> localPlace = localArchivePlace(local, dl);
    ASSERT_TRUE(localPlace.has_value());
    EXPECT_EQ(localPlace->extractDir, platform::fromUtf8(tmp.file("dl/Local")));
    EXPECT_EQ(unpackArchive(*localPlace).text, platform::fromUtf8(tmp.file("dl/Local/a.txt")));
    EXPECT_FALSE(localArchivePlace("/x/.zip", dl).has_value());
}

// Without a text to hand over, the box says what became of the texts: refused ones with their
// reasons, ones unpacked into sub-folders where they went; ten of each, then how many more.
TEST(BellmoorArchive, WithoutATextToHandOverTheTextsAreNamed) {
    const std::string zip = "/d/book.zip";
    platform::UnzipResult result;
    // Only .txt refusals appear in the message, so pic.jpg is left out. ENOSPC gives the disk-full
    // reason, and the ratio refusal names the 200-times cap.
    result.refused = {{"zeros.txt", platform::UnzipRefusal::RatioTooHigh},
                      {"pic.jpg", platform::UnzipRefusal::TooLarge},
                      {"sub/full.TXT", platform::UnzipRefusal::WriteFailed, ENOSPC}};
    // Only texts are listed: the folder entry and b.jpg are not.
    result.written = {"/dl/book/sub/", "/dl/book/sub/a.txt", "/dl/book/b.jpg"};
    EXPECT_EQ(platform::toUtf8(noTextMessage(zip, result)),
              "ZIP ファイルのテキスト（.txt）を展開できませんでした\r\n/d/book.zip\r\n"
              "zeros.txt：圧縮率が不自然に高いため展開しません（展開後の大きさは圧縮時の 200 倍まで）。\r\n"
              "sub/full.TXT：ディスクの空き領域が不足しています。\r\n"
              "フォルダの中に展開したテキスト（ビュアーには渡していません）:\r\n/dl/book/sub/a.txt");

    // The caps the archive was read with are the ones named.
    platform::UnzipOptions small;
    // A 1 MiB total cap is shown as "1 MB".
    small.maxTotalBytes = 1024 * 1024;
    platform::UnzipResult big;
    big.refused = {{"big.txt", platform::UnzipRefusal::TooLarge}};
    EXPECT_EQ(platform::toUtf8(noTextMessage(zip, big, small)),
              "ZIP ファイルのテキスト（.txt）を展開できませんでした\r\n/d/book.zip\r\n"
              "big.txt：展開すると大きすぎます（展開できるのは合わせて 1 MB まで）。");

    platform::UnzipResult many;
    // Twelve texts: ten are listed, then "ほか 2 個" for the other two. With nothing refused the
    // headline says the texts are only inside folders.
    for (int i = 0; i < 12; ++i)
        many.written.push_back("/dl/book/s/" + std::to_string(i) + ".txt");
    std::string listed;
    for (int i = 0; i < 10; ++i)
        listed += "\r\n/dl/book/s/" + std::to_string(i) + ".txt";
    EXPECT_EQ(platform::toUtf8(noTextMessage(zip, many)),
              "ZIP ファイルのテキスト（.txt）はフォルダの中にだけあります\r\n/d/book.zip\r\n"
              "フォルダの中に展開したテキスト（ビュアーには渡していません）:" +
                  listed + "\r\nほか 2 個");

    // No text at all: said so.
    platform::UnzipResult pictures;
    pictures.written = {"/dl/book/b.jpg"};
    EXPECT_EQ(platform::toUtf8(noTextMessage(zip, pictures)),
              "ZIP ファイルにテキスト（.txt）がありません\r\n/d/book.zip");
}

TEST(BellmoorFolders, OneRuleForTheDownloadAndBookFolders) {
    TempDir tmp;
    const testing::ScopedEnv cache("XDG_CACHE_HOME", tmp.file("cache"));
    // The default is made even though "data" is missing above it.
    const testing::ScopedEnv data("XDG_DATA_HOME", tmp.file("data/share"));  // "data" is missing too
    EXPECT_EQ(zipFolder("").path, platform::fromUtf8(tmp.file("cache/aozora")));
    EXPECT_EQ(bookFolder("").path, platform::fromUtf8(tmp.file("data/share/aozora")));
    EXPECT_TRUE(platform::directoryExists(platform::fromUtf8(tmp.file("data/share/aozora"))));

    // A folder named in the settings: aliases expanded, made one level deep.
    const testing::ScopedEnv base("SORVANE_BOOKS_TEST", tmp.file("named"));
    tmp.mkdir("named");
    // "[$NAME$]" is replaced by that environment variable. "named" exists, so only "books" has to
    // be made.
    EXPECT_EQ(bookFolder("[$SORVANE_BOOKS_TEST$]/books").path, platform::fromUtf8(tmp.file("named/books")));
    // Two levels are missing, which is more than one, so no path is returned. "shown" still
    // carries it for the message.
    const FolderChoice missing = zipFolder(platform::fromUtf8(tmp.file("no/such")));
    EXPECT_EQ(missing.path, "");
    EXPECT_EQ(missing.shown, platform::fromUtf8(tmp.file("no/such")));
    EXPECT_EQ(missing.reason, ansi("フォルダ「") + platform::fromUtf8(tmp.file("no/such")) +
                                  ansi("」を作成できません。") + "\r\n" + ansi("見つかりません。"));

    // The default that cannot be made is named by its path, with the level that could not be made
    // and why, in Japanese.
    tmp.write("blocked", "");
    // "blocked" is a file, so "blocked/aozora" cannot be made, and the reason says a file is in
    // the way.
    const testing::ScopedEnv blocked("XDG_DATA_HOME", tmp.file("blocked"));
    const FolderChoice none = bookFolder("");
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.shown, platform::fromUtf8(tmp.file("blocked/aozora")));
    EXPECT_EQ(none.reason, ansi("フォルダ「") + platform::fromUtf8(tmp.file("blocked/aozora")) +
                               ansi("」を作成できません。") + "\r\n" +
                               ansi("フォルダではありません（途中にファイルがあります）。"));
}

TEST(BellmoorFolder, FirstTextByName) {
    TempDir tmp;
    tmp.write("book/pic.jpg", "j");
    tmp.write("book/b.TXT", "b");
    tmp.write("book/a.txt", "a");
    tmp.write("book/sub/0.txt", "0");  // sub-folders are not searched
    // The extension is matched in any case, and the first name in order wins, so a.txt comes
    // before b.TXT.
    EXPECT_EQ(firstFileWithExtension(platform::fromUtf8(tmp.file("book")), ".TXT"),
              platform::fromUtf8(tmp.file("book/a.txt")));
    EXPECT_EQ(firstFileWithExtension(platform::fromUtf8(tmp.file("book")), ".ZIP"), "");
    EXPECT_EQ(firstFileWithExtension(platform::fromUtf8(tmp.file("none")), ".TXT"), "");
}

TEST(BellmoorLayout, ToolSizesByScreenClass) {
    const struct {
        int scType;
        int charHeight;
        int width;
        int height;
    } cases[] = {
        {1, 11, 60, 18}, {3, 13, 60, 18}, {4, 15, 64, 19}, {6, 17, 68, 20},
        {7, 20, 74, 21}, {9, 24, 82, 23}, {0, 13, 60, 18}, {699, 13, 70, 22},
    };
    for (const auto& c : cases) {
        // Class 0 gives the same sizes as class 3.
        const ToolSizes s = toolSizes(c.scType);
        EXPECT_EQ(s.charHeight, c.charHeight) << c.scType;
        EXPECT_EQ(s.buttonWidth, c.width) << c.scType;
        EXPECT_EQ(s.buttonHeight, c.height) << c.scType;
    }
    const ToolSizes s = toolSizes(3);
    EXPECT_EQ(s.panelHeight(), 33);
    EXPECT_EQ(s.minimumWidth(), 390);
    // Buttons step 65 (60 wide plus 5) from a 5-pixel right margin, so button n's left edge is 600
    // - (4 - n) * 65 - 5: 400 for button 1 and 530 for button 3.
    EXPECT_EQ(s.buttonLeft(600, 1), 600 - 3 * 65 - 5);
    EXPECT_EQ(s.buttonLeft(600, 3), 600 - 65 - 5);
}

}  // namespace
}  // namespace sorvane::bellmoor
