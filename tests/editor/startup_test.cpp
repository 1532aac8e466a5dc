/*
 * Checks how the editor starts: the mode and names taken from the program name, which ini file is
 * used, how settings come from ini keys and "-Name" switches, and the fallbacks for the temporary
 * folder and the start document. It also checks the edit-mode and caption rules and the panel's
 * sizes and layout. The fixture builds a temporary tree with bin/ini and bin/zust and points
 * AppGlobals at it, so path choices resolve against real folders. Bad numbers are traced and
 * reported through the hooks set in that test, which it clears again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ed09_layout.h"
#include "editor/ed09_startup.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/settings/ini_file.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"

namespace sorvane::editor {
namespace {

using sorvane::testing::TrackLines;

using platform::ansi;
using sorvane::testing::ScopedCurrentFolder;
using sorvane::testing::TempDir;

// Case-insensitive match: "ORRINDEL" gives the Orrindel mode and name. Any name not matched,
// "Orrindel2" included, falls into embedded mode, keeps the name as given and gets an empty title.
TEST(EditorModes, NameDecidesModeAndNames) {
    struct Case {
        std::string name;
        int mode;
        std::string nameProg;
        std::string titleProg;
    };
    const std::vector<Case> cases = {
        {"Orrindel", kModeOrrindel, "Orrindel", "Orrindel"},
        {"ORRINDEL", kModeOrrindel, "Orrindel", "Orrindel"},
        {"quirel", kModeQuirel, "Quirel", ansi("ツリーテキストQuirel")},
        {"quirview", kModeQuirview, "Quirview", "Quirview"},
        {"Calmira", kModeEmbedded, "Calmira", ""},
        {"Orrindel2", kModeEmbedded, "Orrindel2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EdModeInfo info = modeFromProgramName(c.name);
        EXPECT_EQ(info.edMode, c.mode);
        EXPECT_EQ(info.nameProg, c.nameProg);
        // ownNames is true for the three named modes and false only for the embedded one.
        EXPECT_EQ(info.ownNames, c.mode != kModeEmbedded);
        EXPECT_EQ(info.titleProg, c.titleProg);
    }
    // textProg is checked only for Quirview, and it ends in a CRLF.
    EXPECT_EQ(modeFromProgramName("Quirview").textProg, ansi("ツリーテキストのビュワー") + "\r\n");
}

class EditorStartup : public ::testing::Test {
protected:
    // dirProgD carries the trailing slash and dirProg does not. The ini and zust folders derive
    // from dirProgD and are created, so lookups there hit existing folders.
    void SetUp() override {
        globals_.dirProgD = dir_.path() + "bin/";
        globals_.dirProg = dir_.path() + "bin";
        globals_.dirIni = globals_.dirProgD + "ini/";
        globals_.dirZust = globals_.dirProgD + "zust/";
        globals_.nameProg = "Quirel";
        dir_.mkdir("bin/ini");
        dir_.mkdir("bin/zust");
    }
    // Each call overwrites bin/ini/Quirel.ini with the given text and opens that file.
    platform::IniFile ini(const std::string& text) {
        return platform::IniFile(dir_.write("bin/ini/Quirel.ini", text));
    }

    TempDir dir_;
    lib::AppGlobals globals_;
};

// Resolution order shown below: no switch gives the default name in dirIni, even if missing, with
// named false. An absolute path is used as is. A relative name is looked up beside the executable,
// then falls back to the current folder.
TEST_F(EditorStartup, IniFileFromSwitchOrDefault) {
    dir_.write("bin/other.ini", "");
    const std::string absolute = dir_.write("elsewhere.ini", "");

    EXPECT_EQ(chooseIniFile("", globals_).pathIni, globals_.dirIni + "Quirel.ini");  // missing is fine
    EXPECT_FALSE(chooseIniFile("", globals_).named);
    EXPECT_EQ(chooseIniFile(absolute, globals_).pathIni, absolute);
    EXPECT_TRUE(chooseIniFile(absolute, globals_).named);
    // Found only beside the executable.
    EXPECT_EQ(chooseIniFile("other.ini", globals_).pathIni, globals_.dirProgD + "other.ini");
    // In neither place: as named, from the current folder (the start names it when it stops).
    const ScopedCurrentFolder here(dir_.path());
    EXPECT_EQ(chooseIniFile("nowhere.ini", globals_).pathIni, dir_.file("nowhere.ini"));
}

TEST_F(EditorStartup, SettingsDefaults) {
    // An empty ini yields every default; the last argument "T" is the title used when no Title key
    // exists.
    const EdSettings s = readSettings(ini(""), "Quirel", {"Quirel"}, "T");
    EXPECT_EQ(s.preLines, 0);
    EXPECT_EQ(s.titleEd, "T");
    EXPECT_EQ(s.jumpText, "");
    EXPECT_EQ(s.tocPoint, 2);
    EXPECT_EQ(s.tabSpaceCount, 4);
    EXPECT_EQ(s.wrapByte, 80);
    EXPECT_FALSE(s.wordWrap);
    EXPECT_TRUE(s.flgExpand);
    EXPECT_TRUE(s.flg2Space);
    EXPECT_EQ(s.procIds, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.tocWidth, -1);  // not set: the window gives it a third of its width
    EXPECT_EQ(s.modEdit, "OFF");
    // The temporary folder falls back to something other than empty or the root.
    EXPECT_FALSE(s.dirTmp.empty());
    EXPECT_NE(s.dirTmp, "/");
    EXPECT_EQ(s.pathEditor, "Quirel");  // the suite's own editor, beside every program
    // An Editor value of blanks only counts as unset.
    EXPECT_EQ(readSettings(ini("[Quirel]\r\nEditor=  \r\n"), "Quirel", {"Quirel"}, "T").pathEditor, "Quirel");
}

TEST_F(EditorStartup, SettingsFromKeysAndSwitches) {
    const std::string tmp = dir_.mkdir("tmp");
    // The section is written "[quirel]" while "Quirel" is asked for, yet its keys are read, so the
    // section name matches regardless of case.
    const platform::IniFile file =
        ini("[quirel]\r\npreLines=3\r\nTitle=Key title\r\nTocPoint=4\r\nWrapByte=60\r\nWordWrap=on\r\n"
            "IniExpand=OFF\r\n2Space=ON\r\nTmpDir=" +
            tmp +
            "\r\nTocWidth=210\r\nModEdit=on\r\n"
            "func01=TXT_15\r\nfunc03=TXT_19\r\nfunc07=TXT_05\r\n");
    EdSettings s = readSettings(file, "Quirel", {"Quirel"}, "T");
    EXPECT_EQ(s.preLines, 3);
    EXPECT_EQ(s.titleEd, "Key title");
    EXPECT_EQ(s.tocPoint, 4);
    EXPECT_EQ(s.wrapByte, 60);
    EXPECT_FALSE(s.wordWrap);  // "on" is not "ON"
    EXPECT_FALSE(s.flgExpand);
    // mkdir returns the folder with a trailing slash; dirTmp keeps none.
    EXPECT_EQ(s.dirTmp + "/", tmp);
    EXPECT_EQ(s.tocWidth, 210);
    EXPECT_EQ(s.modEdit, "ON");                       // upper-cased key
    // func keys are read in key order: func01 gives 15 and func07 gives 5, while func03's 19 is
    // dropped.
    EXPECT_EQ(s.procIds, (std::vector<int>{15, 5}));  // 19 is no command

    // A switch's value wins over the key; "-Editor..." is no "-Edit"; "-EDIT" is not exact.
    s = readSettings(file, "Quirel",
                     {"Quirel", "-TitleSwitch title", "-WordWrapON", "-Jump2009", "-Editorvi", "-TocPoint1"},
                     "T");
    EXPECT_EQ(s.titleEd, "Switch title");
    EXPECT_TRUE(s.wordWrap);
    EXPECT_EQ(s.jumpText, "2009");
    EXPECT_EQ(s.pathEditor, "vi");
    EXPECT_EQ(s.tocPoint, 1);

    const platform::IniFile off = ini("[Quirel]\r\nModEdit=OFF\r\n");
    // "-Editorvi" does not switch editing on; only an exact "-Edit" turns ModEdit to ON.
    EXPECT_EQ(readSettings(off, "Quirel", {"Quirel", "-Editorvi"}, "T").modEdit, "OFF");
    EXPECT_EQ(readSettings(off, "Quirel", {"Quirel", "-Editorvi", "-Edit"}, "T").modEdit, "ON");
    EXPECT_EQ(readSettings(off, "Quirel", {"Quirel", "-EDIT"}, "T").modEdit, "OFF");
}

TEST_F(EditorStartup, NumbersThatAreNoNumbersTakeTheirDefaultsAndAreNamed) {
    TrackLines trace;
    // Routes trace lines into trace; it is reset to null at the end so later tests never write
    // into this destroyed object.
    lib::ap00Cmn.objParts = &trace;
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&](const std::string& text) { notices.push_back(text); });
    // Clears the record of switches already reported, so this test's bad switches produce notices
    // again.
    lib::ForgetReportedSwitches();

    const platform::IniFile file =
        ini("[Quirel]\r\nWrapByte=\r\nTabSpaceCount=wide\r\nTocPoint=99\r\nFormTop=top\r\n"
            "func01=proc15\r\nfunc02=procab\r\n");
    const EdSettings s =
        readSettings(file, "Quirel", {"Quirel", "-TocPointabc", "-WrapByte0", "-TabSpaceCount8"}, "T");
    // The empty key and the switch value 0 are both rejected, leaving the default 80; the switch
    // is reported in the second notice.
    EXPECT_EQ(s.wrapByte, 80);
    EXPECT_EQ(s.tabSpaceCount, 8);  // a good switch over a bad key
    // Both the key (99, outside 0..20) and the switch ("abc") fail, so the default 2 stays.
    EXPECT_EQ(s.tocPoint, 2);
    // "proc15" is accepted like "TXT_15"; "procab" is rejected, so only 15 remains.
    EXPECT_EQ(s.procIds, (std::vector<int>{15}));
    EXPECT_EQ(readIniGet(file, "Quirel", {"Quirel"}).formTop, -1);

    // Bad key values go to the trace with section, key, raw value and default, in the order shown.
    // Bad switches go to notices instead.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "IniInteger():P90:[Quirel]TocPoint=[99] is outside 0..20, default 2",
                               "IniInteger():P90:[Quirel]TabSpaceCount=[wide] is not a number, default 4",
                               "IniInteger():P90:[Quirel]WrapByte=[] is not a number, default 80",
                               "IniInteger():P90:[Quirel]func02=[procab] is not a number, default 0",
                               "IniInteger():P90:[Quirel]FormTop=[top] is not a number, default -1",
                           }));
    // There is one notice per bad switch (TocPoint, WrapByte); bad keys raise none.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], ansi("起動オプション -TocPoint の値「abc」は数値ではありません。") + "\r\n" +
                              ansi("既定の値 2 を使います。"));
    EXPECT_NE(notices[1].find("-WrapByte"), std::string::npos);
    lib::ap00Cmn.objParts = nullptr;

    // Only bad func values: as if there were none.
    std::vector<std::size_t> bad;
    // With no valid value the default list 1..4 is returned. Only index 0 is reported bad, so the
    // empty value at index 1 is skipped silently.
    EXPECT_EQ(procIdsFrom({"TXT_ab", ""}, &bad), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(bad, (std::vector<std::size_t>{0}));
}

// An existing folder comes back without its trailing slash. A missing folder and an empty setting
// give the same fallback.
TEST_F(EditorStartup, TemporaryFolderFallsBackWhenTheSettingIsNoFolder) {
    const std::string tmp = dir_.mkdir("t");
    EXPECT_EQ(chooseTmpDir(tmp) + "/", tmp);
    const std::string fallback = chooseTmpDir(dir_.path() + "missing");
    EXPECT_FALSE(fallback.empty());
    EXPECT_NE(fallback, dir_.path() + "missing");
    EXPECT_EQ(chooseTmpDir(""), fallback);
}

// Unset FormLeft reads -1 and the font falls back to defaultFontName(). "yy.ksy" is matched
// regardless of case, giving kind 1.
TEST_F(EditorStartup, IniGetKeysAndTodayKind) {
    const platform::IniFile file =
        ini("[Quirel]\r\nFormTop=10\r\nFlgMenu=1\r\nCharSize=12\r\nIdxBase=yy.ksy\r\n");
    EdIniGet get = readIniGet(file, "Quirel", {"Quirel"});
    EXPECT_EQ(get.formTop, 10);
    EXPECT_EQ(get.formLeft, -1);
    EXPECT_TRUE(get.flgMenu);
    EXPECT_EQ(get.charSize, 12);
    EXPECT_EQ(get.fontName, defaultFontName());
    EXPECT_EQ(get.idxBaseKind, 1);

    // The switch overrides the key; its text is stored upper-cased, and a missing key gives kind
    // 2.
    get = readIniGet(file, "Quirel", {"Quirel", "-IdxBaseDiary"});
    EXPECT_EQ(get.idxBaseKind, 3);
    EXPECT_EQ(get.idxBaseText, "DIARY");
    EXPECT_EQ(readIniGet(ini(""), "Quirel", {"Quirel"}).idxBaseKind, 2);
}

// A document passed directly wins; otherwise the first argument after the program name is used.
TEST_F(EditorStartup, StartDocument) {
    const std::string doc = dir_.write("docs/a.zurm", "x");

    StartDocument d = chooseStartDocument(doc, {"Quirel"}, globals_);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.pathZust, doc);

    d = chooseStartDocument("", {"Quirel", doc}, globals_);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.pathZust, doc);

    // A first argument that is a switch is taken as the document name.
    d = chooseStartDocument("", {"Quirel", "-TocPoint3"}, globals_);
    EXPECT_FALSE(d.found);
    EXPECT_TRUE(d.badArgument);
    EXPECT_EQ(d.pathZust, "");
    EXPECT_EQ(d.named, "-TocPoint3");
    // The message joins the current folder and the named argument to show the full path that
    // failed.
    EXPECT_EQ(badDocumentMessage("Quirel", d.named),
              "Quirel" + ansi(".exe 正しいファイルを指定してください") + "\r\n" + ansi("ファイル「") +
                  platform::currentFolder() + ansi("/-TocPoint3」を開けません。") + "\r\n" +
                  ansi("見つかりません。"));

    // No argument: the default document, only when it exists.
    d = chooseStartDocument("", {"Quirel"}, globals_);
    EXPECT_FALSE(d.found);
    EXPECT_FALSE(d.badArgument);
    // The default document is nameProg followed by "31.zurm" in dirZust, taken only once it
    // exists.
    const std::string defaultDoc = dir_.write("bin/zust/Quirel31.zurm", "x");
    d = chooseStartDocument("", {"Quirel"}, globals_);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.pathZust, defaultDoc);
}

TEST(EditorStartupRules, EditModeAndCaption) {
    // Orrindel edits even with OFF; Quirel needs exactly "ON" ("on" fails); Quirview always edits;
    // embedded never does, even with ON.
    EXPECT_TRUE(editModeAtStart(kModeOrrindel, "OFF", false));
    EXPECT_TRUE(editModeAtStart(kModeQuirel, "ON", false));
    EXPECT_FALSE(editModeAtStart(kModeQuirel, "on", true));
    EXPECT_TRUE(editModeAtStart(kModeQuirview, "OFF", true));
    EXPECT_FALSE(editModeAtStart(kModeEmbedded, "ON", true));

    // With the flag set the caption is "program - file"; embedded mode always shows the host name
    // alone.
    EXPECT_EQ(windowCaption(kModeQuirel, "Quirel", "a.zurm", true), "Quirel - a.zurm");
    EXPECT_EQ(windowCaption(kModeQuirel, "Quirel", "", false), "Quirel");
    EXPECT_EQ(windowCaption(kModeEmbedded, "Host", "a.zurm", true), "Host");
    // An id with no command, such as 19, has an empty text.
    EXPECT_EQ(procItemText(13), ansi("1.2_2変換"));
    EXPECT_EQ(procItemText(19), "");
}

TEST(EditorPanel, SizesBySizeClass) {
    struct Case {
        int scType, scHeight, width, height, imageStep;
    };
    // Size class 0 gives class 1's button sizes but an scHeight of 13; class 3 is the only one
    // with imageStep 21.
    for (const Case& c : std::vector<Case>{{3, 13, 60, 18, 21},
                                           {1, 11, 60, 18, 23},
                                           {6, 17, 68, 20, 23},
                                           {9, 24, 82, 23, 23},
                                           {0, 13, 60, 18, 23}}) {
        SCOPED_TRACE(c.scType);
        const PanelMetrics m = panelMetrics(c.scType);
        EXPECT_EQ(m.scHeight, c.scHeight);
        EXPECT_EQ(m.buttonWidth, c.width);
        EXPECT_EQ(m.buttonHeight, c.height);
        EXPECT_EQ(m.imageStep, c.imageStep);
        // Row height is always the button height plus 3.
        EXPECT_EQ(m.rowHeight, c.height + 3);
    }
    // Embedded mode has eight button rows.
    EXPECT_EQ(buttonRows(kModeEmbedded).size(), 8u);
}

// The panel's controls as the fonts measure their texts: none, those of the small and of the
// largest size class, and texts far wider than any size class gives.
TEST(EditorPanel, ControlsStandApartInsideTheWindowWithRoomForTheirTexts) {
    // Four measurements: all zero, two in between, and one far wider than any size class gives.
    const PanelTexts measured[] = {{0, 0, 0, 0}, {52, 27, 40, 13}, {76, 38, 56, 27}, {160, 90, 80, 40}};
    // Name prefixes of controls that show text, each of which must be at least one line high.
    const std::string_view textual[] = {"lblSize", "lblPoint", "btn", "GbtnProc", "GcboxProc", "GcboxCmd"};
    for (const int scType : {1, 3, 6, 9}) {
        for (const PanelTexts& texts : measured) {
            // The metrics are widened to the measured texts before the layout is made.
            const PanelMetrics m = fitToTexts(panelMetrics(scType), texts);
            for (const int mode : {kModeOrrindel, kModeQuirel, kModeQuirview, kModeEmbedded}) {
                SCOPED_TRACE("size class " + std::to_string(scType) + ", caption " +
                             std::to_string(texts.caption) + ", mode " + std::to_string(mode));
                const std::vector<PanelBox> boxes = panelLayout(mode, m);
                const int height = panelHeight(m, true);
                for (const PanelBox& box : boxes) {
                    SCOPED_TRACE(box.name);
                    // On the panel with both rows.
                    EXPECT_GE(box.left, 0);
                    EXPECT_GE(box.top, 0);
                    EXPECT_LE(box.bottom(), height);
                    // Room for the text it shows.
                    const auto named = [&box](std::string_view prefix) {
                        // rfind with position 0 tests only for a prefix, so "btnX" matches "btn".
                        return box.name.rfind(prefix, 0) == 0;
                    };
                    if (std::any_of(std::begin(textual), std::end(textual), named)) {
                        EXPECT_GE(box.height, texts.lineHeight);
                    }
                    if (named("lbl")) {
                        EXPECT_GE(box.width, texts.label);
                    }
                    if (named("btn") || named("GbtnProc")) {
                        // A button needs two pixels beyond its caption's width.
                        EXPECT_GE(box.width - 2, texts.caption);
                    }
                    if (named("edt")) {
                        EXPECT_GE(box.width, texts.spinWidth);
                    }
                    // No control over another.
                    for (const PanelBox& other : boxes) {
                        if (&other == &box) continue;
                        // Two boxes are apart when one lies wholly left, right, above or below the
                        // other; since the tests use >=, shared edges count as apart.
                        const bool apart = other.left >= box.right() || box.left >= other.right() ||
                                           other.top >= box.bottom() || box.top >= other.bottom();
                        EXPECT_TRUE(apart) << "over " << other.name;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sorvane::editor
