// Bellmoor's rules without a window: start address and mode, which links are taken over, where an
// archive goes, the first text of a folder, the tree-text test and the tool bar's sizes.

#include "programs/bellmoor/moor_core.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::bellmoor {
namespace {

using platform::ansi;
using testing::TempDir;

TEST(BellmoorStart, AddressAndModeFromTheCommandLineAndIni) {
    TempDir tmp;
    const std::string book = tmp.write("book.ZIP", "PK");
    const std::string page = tmp.write("page.html", "<html/>");
    const std::string ini = tmp.write("Bellmoor.ini", "");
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
        const std::string label = c.args.size() > 1 ? c.args[1] : "(none)";
        EXPECT_EQ(start.address, c.address) << label;
        EXPECT_EQ(start.mode, c.mode) << label;
    }
}

TEST(BellmoorLinks, ArchiveLinksTakenOverAndTreeTextLocations) {
    const struct {
        const char* url;
        const char* urlZip;
        bool taken;
    } cases[] = {
        {"https://www.aozora.gr.jp/cards/000879/files/127_ruby_150.zip", "https://www.aozora.gr.jp/", true},
        {"HTTP://WWW.AOZORA.GR.JP/a.ZIP", "http://www.aozora.gr.jp/", true},
        {"http://mirror.example/a.zip", "http://www.aozora.gr.jp/", false},
        {"http://mirror.example/a.zip", "", true},
        {"http://mirror.example/a.html", "", false},
        {"file:///tmp/a.zip", "", false},
        {"ftp://host/a.zip", "", false},
        {"http://a", "http://a/longer-prefix", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interceptsArchive(c.url, c.urlZip), c.taken) << c.url << " / " << c.urlZip;

    EXPECT_TRUE(isTreeTextLocation("http://h/doc.zust"));
    EXPECT_TRUE(isTreeTextLocation("https://h/Read.ZuRm"));
    EXPECT_FALSE(isTreeTextLocation("file:///tmp/doc.zust"));
    EXPECT_FALSE(isTreeTextLocation("http://h/doc.txt"));
}

TEST(BellmoorLinks, ArchivePlaceInsideTheDownloadFolder) {
    const std::optional<ArchivePlace> place = archivePlace("http://h/cards/files/789_ruby.zip", "/dl");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->name, "789_ruby.zip");
    EXPECT_EQ(place->archivePath, "/dl/789_ruby.zip");
    EXPECT_EQ(place->extractDir, "/dl/789_ruby");
    EXPECT_EQ(archivePlace(ansi("http://h/青空.zip"), "/dl/")->extractDir, ansi("/dl/青空"));
    for (const char* refused : {"http://h/", "http://h/..", "http://h/a\\b.zip", "http://h/c:x.zip",
                                "http://h/.zip", "http://h/...zip"})
        EXPECT_FALSE(archivePlace(refused, "/dl").has_value()) << refused;
}

TEST(BellmoorFolder, FirstTextByName) {
    TempDir tmp;
    tmp.write("book/pic.jpg", "j");
    tmp.write("book/b.TXT", "b");
    tmp.write("book/a.txt", "a");
    tmp.write("book/sub/0.txt", "0");  // sub-folders are not searched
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
        const ToolSizes s = toolSizes(c.scType);
        EXPECT_EQ(s.charHeight, c.charHeight) << c.scType;
        EXPECT_EQ(s.buttonWidth, c.width) << c.scType;
        EXPECT_EQ(s.buttonHeight, c.height) << c.scType;
    }
    const ToolSizes s = toolSizes(3);
    EXPECT_EQ(s.panelHeight(), 33);
    EXPECT_EQ(s.minimumWidth(), 390);
    EXPECT_EQ(s.buttonLeft(600, 1), 600 - 3 * 65 - 5);
    EXPECT_EQ(s.buttonLeft(600, 3), 600 - 65 - 5);
}

}  // namespace
}  // namespace sorvane::bellmoor
