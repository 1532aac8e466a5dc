// Vantrope's rules: the mode by the executable's name, the start target, the settings' ranges,
// the time display, the page kinds, the fit of a picture, full screen, the program button and the
// media hand-over text.

#include "programs/launcher-parts/vantrope/van_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::vantrope {
namespace {

using platform::ansi;

// Drops the last character, the separator that dir.mkdir's path ends with, so the folder compares
// equal to the one DecideTarget reports; the path passed in must end in exactly one separator.
std::string noSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// The whole name decides, in any case: "Foliant2" and the empty name both fall back to the viewer.
TEST(VantropeMode, ChosenByTheExecutablesNameInAnyCase) {
    struct Case {
        const char* name;
        Mode mode;
    };
    for (const Case& c :
         {Case{"Vantrope", Mode::Viewer}, Case{"linkwell", Mode::Url}, Case{"LINKWELL", Mode::Url},
          Case{"Chimerel", Mode::Mp3}, Case{"FOLIANT", Mode::Page}, Case{"Foliant2", Mode::Viewer},
          Case{"", Mode::Viewer}})
        EXPECT_EQ(ModeOfName(c.name), c.mode) << c.name;
    // The two lines of the program's text are joined by CR LF; the MP3 mode's second line is a
    // single full-width space.
    EXPECT_EQ(TextProgOf(Mode::Mp3), ansi("指定されたMp3を演奏します") + "\r\n" + ansi("　"));
    EXPECT_EQ(TextProgOf(Mode::Viewer),
              ansi("MP3と画像、URLなどを同時に観賞でき 自動終了する") + "\r\n" + ansi("統合ビュワー"));
}

TEST(VantropeStart, TargetsInTheirOrder) {
    testing::TempDir dir;
    const std::string zlnk = dir.write("a.ZLnk", "");
    const std::string lmp3 = dir.write("b.lmp3", "");
    const std::string lurl = dir.write("c.LURL", "");
    const std::string htm = dir.write("p.htm", "");
    const std::string mp3 = dir.write("s.Mp3", "");
    const std::string jpg = dir.write("i.jpeg", "");
    const std::string gif = dir.write("g.gif", "");
    const std::string txt = dir.write("t.zurm", "");
    const std::string csv = dir.write("d.csv", "");
    const std::string folder = noSlash(dir.mkdir("pages"));
    // A named pipe with a picture's extension checks that the kind comes from a regular file, not
    // from the extension alone.
    ASSERT_EQ(::mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);
    struct Case {
        std::string lpag, dirSwitch, arg1;
        int modFunc;
        int kind;
        std::string path;
    };
    // Each case gives the -LPag value, the -Dir value and the first argument. The -LPag switch is
    // taken for the .ZLnk list but not for the .lmp3 one, which is only taken when it is the first
    // argument itself.
    const std::vector<Case> cases = {
        {zlnk, "", "-LPag" + zlnk, kModList, kKindExamining, zlnk},
        {lmp3, "", "-LPag" + lmp3, kModNone, kKindExamining, lmp3},  // not taken; the argument is a switch
        {lmp3, "", lmp3, kModList, kKindExamining, lmp3},            // the first argument is tried instead
        {"", folder, "-Dir" + folder, kModFolder, kKindExamining, ""},
        {"", "", lurl, kModList, kKindExamining, lurl},
        {"", "", htm, kModItem, kKindHtml, htm},
        {"", "", mp3, kModItem, kKindMp3, mp3},
        {"", "", jpg, kModItem, kKindPicture, jpg},
        {"", "", gif, kModItem, kKindGif, gif},
        {"", "", txt, kModItem, kKindText, txt},
        {"", "", csv, kModNone, kKindExamining, csv},  // a file of no played kind
        {"", "", "hTtPanything", kModItem, kKindUrl, "hTtPanything"},
        {"", "", folder, kModFolder, kKindExamining, ""},
        {"", "", "-Time5", kModNone, kKindExamining, ""},  // a switch first: nothing
        {"", "", dir.file("pipe.jpg"), kModNone, kKindExamining, dir.file("pipe.jpg")},  // no regular file
        {"", "", dir.file("missing.jpg"), kModNone, kKindExamining, dir.file("missing.jpg")},
    };
    for (const Case& c : cases) {
        StartInput in;
        in.anyArgument = true;
        in.lpag = c.lpag;
        in.dir = c.dirSwitch;
        in.argument1 = c.arg1;
        in.dirProg = "/opt/sv";
        const StartTarget t = DecideTarget(in);
        EXPECT_EQ(t.modFunc, c.modFunc) << c.arg1;
        EXPECT_EQ(t.itemKind, c.kind) << c.arg1;
        // A folder target reports its path in folder, with the trailing separator removed; every
        // other target reports it in optParamStr, even when nothing is played, as with the CSV
        // file.
        if (c.modFunc == kModFolder)
            EXPECT_EQ(t.folder, folder) << c.arg1;
        else
            EXPECT_EQ(t.optParamStr, c.path) << c.arg1;
    }
    // With no argument the start falls back to the param folder beside the program folder, so
    // "/opt/sv" becomes "/opt/sv/../param".
    StartInput none;
    none.dirProg = "/opt/sv";
    const StartTarget noArgument = DecideTarget(none);
    EXPECT_EQ(noArgument.modFunc, kModFolder);
    EXPECT_EQ(noArgument.folder, "/opt/sv/../param");
}

// The monitor counts outside their range fall back to 1 rather than to the nearest end, while the
// interval is clamped to 1..300.
TEST(VantropeSettings, RangesAndTheInterval) {
    EXPECT_EQ(NormalizeMultiMon(7), 1);
    EXPECT_EQ(NormalizeMultiMon(3), 3);
    EXPECT_EQ(NormalizeMultiMon(0), 1);
    EXPECT_EQ(NormalizeDispMon(3), 1);
    EXPECT_EQ(NormalizeDispMon(2), 2);
    EXPECT_EQ(ClampInterval(0), 1);
    EXPECT_EQ(ClampInterval(-5), 1);
    EXPECT_EQ(ClampInterval(5), 5);
    EXPECT_EQ(ClampInterval(301), 300);
}

// Milliseconds are cut, not rounded, to h:mm:ss: 61999 gives 0:01:01 and 3723000 gives 1:02:03.
// TimeHint appends "/length" only when the length is not zero, so 125000 adds 0:02:05.
TEST(VantropeMp3Bar, TimeDisplay) {
    EXPECT_EQ(TimeText(0), "0:00:00");
    EXPECT_EQ(TimeText(61'999), "0:01:01");
    EXPECT_EQ(TimeText(3'723'000), "1:02:03");
    EXPECT_EQ(TimeText(-5), "0:00:00");
    EXPECT_EQ(TimeHint(1'000, 0), "0:00:01");
    EXPECT_EQ(TimeHint(1'000, 125'000), "0:00:01/0:02:05");
}

TEST(VantropePages, KindsNamesAndDrawing) {
    struct Case {
        const char* entry;
        int kind;
    };
    // The scheme is matched in any case; an entry with no extension counts as a picture.
    for (const Case& c :
         {Case{"HTTPS://example.org/a.jpg", kKindUrl}, Case{"http://x", kKindUrl},
          Case{"/p/a.HTM", kKindHtml}, Case{"/p/a.html", kKindHtml}, Case{"/p/a.Gif", kKindGif},
          Case{"/p/a.ini", kKindText}, Case{"/p/a.png", kKindPicture}, Case{"/p/a", kKindPicture}})
        EXPECT_EQ(PageKindOf(c.entry), c.kind) << c.entry;
    EXPECT_EQ(NamePart("/a/b/c.jpg"), "c.jpg");
    EXPECT_EQ(NamePart("C:\\x\\y.png"), "y.png");
    EXPECT_EQ(NamePart("http://host"), "host");
    EXPECT_EQ(NamePart("C:picture.bmp"), "picture.bmp");
    EXPECT_EQ(NamePart("plain"), "plain");

    // With index 1, only full screen turns on both stretch and proportional; indexes 0 and 2
    // stretch only, and 3 keeps the ratio only.
    EXPECT_TRUE(DrawingFor(1, true).stretch && DrawingFor(1, true).proportional);
    EXPECT_TRUE(DrawingFor(0, false).stretch && !DrawingFor(0, false).proportional);
    EXPECT_TRUE(DrawingFor(2, false).stretch && !DrawingFor(2, false).proportional);
    EXPECT_TRUE(!DrawingFor(3, false).stretch && DrawingFor(3, false).proportional);
    EXPECT_TRUE(!DrawingFor(1, false).stretch && !DrawingFor(1, false).proportional);
}

TEST(VantropeFit, PictureFrameByTheFitRule) {
    const QSize screen(1000, 800);
    struct Case {
        const char* what;
        int index;
        QSize picture;
        QSize area;
        bool full;
        int multiMon;
        QRect frame;
    };
    // Own size centres the picture: (400-100)/2 = 150 and (300-50)/2 = 125. A larger picture is
    // cut to the area at its corner. Fitting the ratio, the side that fills the area starts at 3,
    // and the other side is centred: (300-100)/2 = 100.
    const std::vector<Case> cases = {
        {"own size, centred", 1, {100, 50}, {400, 300}, false, 1, {150, 125, 100, 50}},
        {"own size, larger: cut from the edges", 1, {600, 500}, {400, 300}, false, 1, {0, 0, 400, 300}},
        {"stretched", 2, {100, 50}, {400, 300}, false, 1, {0, 0, 400, 300}},
        {"reduced", 3, {100, 50}, {400, 300}, false, 1, {0, 0, 400, 300}},
        {"ratio, wide picture", 0, {400, 100}, {400, 300}, false, 1, {3, 100, 400, 100}},
        {"ratio, tall picture", 0, {100, 300}, {400, 300}, false, 1, {150, 3, 100, 300}},
        {"ratio, same proportions: the height side", 0, {200, 150}, {400, 300}, true, 1, {0, 0, 400, 300}},
        {"ratio, full screen across two monitors",
         0,
         {4000, 1000},
         {2006, 806},
         true,
         2,
         {0, 152, 2000, 501}},
        {"empty picture", 0, {0, 0}, {400, 300}, false, 1, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        FitInput in;
        in.picture = c.picture;
        in.area = c.area;
        in.fullScreen = c.full;
        in.screen = screen;
        in.multiMon = c.multiMon;
        EXPECT_EQ(PictureFrame(c.index, in), c.frame) << c.what;
    }
}

// The frame reaches 1 pixel left of the chosen monitor and 3 pixels above it, and 6 pixels past
// its size. For the second monitor, x = 1024 - 1 = 1023; across two, the width is 2 × 1024 + 6 =
// 2054.
TEST(VantropeFit, FullScreenOnOneOrAcrossMonitors) {
    EXPECT_EQ(FullScreenGeometry({1024, 768}, 1, 1), QRect(-1, -3, 1030, 774));
    EXPECT_EQ(FullScreenGeometry({1024, 768}, 2, 1), QRect(-1, -3, 2054, 774));
    EXPECT_EQ(FullScreenGeometry({1024, 768}, 1, 2), QRect(1023, -3, 1030, 774));
}

TEST(VantropeButtons, ProgramByPageKindAndTheHandOverText) {
    // Pictures go to the image program, while URLs and HTML pages go to the URL program. GIF and
    // text pages get no program at all.
    EXPECT_EQ(ButtonProgram(kKindPicture, "img", "url"), "img");
    EXPECT_EQ(ButtonProgram(kKindUrl, "img", "url"), "url");
    EXPECT_EQ(ButtonProgram(kKindHtml, "img", "url"), "url");
    EXPECT_EQ(ButtonProgram(kKindGif, "img", "url"), "");
    EXPECT_EQ(ButtonProgram(kKindText, "img", "url"), "");

    // Each entry ends in CR LF. The bar and trailing blanks of the first entry are dropped, as is
    // the leading space of the second, while the third keeps its bar. With true, only the bytes of
    // the non-ASCII name change.
    const std::vector<std::string> media = {"|/v/" + ansi("動画") + ".avi \t", " /v/b.mpg", "|/v/c.rm"};
    EXPECT_EQ(HandOverText(media, false), "/v/" + ansi("動画") + ".avi\r\n/v/b.mpg\r\n|/v/c.rm\r\n");
    EXPECT_EQ(HandOverText(media, true), "/v/\xE5\x8B\x95\xE7\x94\xBB.avi\r\n/v/b.mpg\r\n|/v/c.rm\r\n");
    // An empty list gives empty text.
    EXPECT_EQ(HandOverText({}, true), "");
}

}  // namespace
}  // namespace sorvane::vantrope
