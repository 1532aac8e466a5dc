// Start-up decisions: the ini keys and the choice of what to load.

#include "programs/quaymark/settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace sorvane::quaymark {
namespace {

TEST(Settings, NameSelectsPlayMode) {
    // The name is compared regardless of case, and "QuaymarkStart" is not a play name.
    EXPECT_TRUE(IsPlayName("Quaymark"));
    EXPECT_TRUE(IsPlayName("quaymark"));
    EXPECT_FALSE(IsPlayName("QuaymarkStart"));
}

TEST(Settings, KeysWithDefaultsAndChecks) {
    testing::TempDir dir;
    dir.mkdir("tmp");
    const std::string ini = dir.write(
        "q.ini", "[Quaymark]\r\nformLeft=12\r\nFormTop=7\r\nCharSize=9\r\nTmpDir=" + dir.file("tmp") +
                     "\r\nLink=" + dir.file("nothing") +
                     "\r\nIniExpand=on\r\n[QuaymarkStart]\r\nLink=" + dir.file("tmp") + "\r\n");
    platform::IniFile file(ini);
    // FormWidth is absent and becomes -1. Link names a missing path and becomes "". Play mode
    // gives tocPoint 2.
    QuaymarkSettings s = ReadSettings(file, "Quaymark", false, "Play", {"Quaymark"});
    EXPECT_EQ(s.formLeft, 12);
    EXPECT_EQ(s.formTop, 7);
    EXPECT_EQ(s.formWidth, -1);
    EXPECT_EQ(s.charSize, 9);
    EXPECT_EQ(s.tmpDir, dir.file("tmp"));
    EXPECT_EQ(s.link, "");      // names nothing
    EXPECT_FALSE(s.expandAll);  // "on" is not "ON"
    EXPECT_EQ(s.tocPoint, 2);
    EXPECT_EQ(s.title, "Play");

    // The "-IniExpandON" argument turns expandAll on even though the key says "on".
    s = ReadSettings(file, "Quaymark", false, "Play", {"Quaymark", "-IniExpandON"});
    EXPECT_TRUE(s.expandAll);
    // In start mode Link is not read and tocPoint is 0. The same section read with false does give
    // its Link.
    s = ReadSettings(file, "QuaymarkStart", true, "Start", {"QuaymarkStart"});
    EXPECT_EQ(s.link, "");  // not read in Start mode
    EXPECT_EQ(s.tocPoint, 0);
    s = ReadSettings(file, "QuaymarkStart", false, "Start", {"QuaymarkStart"});
    EXPECT_EQ(s.link, dir.file("tmp"));
}

TEST(Settings, NumbersThatAreNoNumbersAndAnEmptyTitleTakeTheirDefaults) {
    testing::TempDir dir;
    const std::string ini = dir.write("q.ini",
                                      "[Quaymark]\r\nTitle=\r\nTocPoint=abc\r\nFormTop=x7\r\nCharSize=\r\n"
                                      "[QuaymarkStart]\r\nTocPoint=3\r\nTitle=Mine\r\n");
    const platform::IniFile file(ini);
    // "abc", "x7" and an empty CharSize are not numbers, so they give 2, -1 and 0. An empty Title
    // takes the passed title "Play".
    QuaymarkSettings s = ReadSettings(file, "Quaymark", false, "Play", {"Quaymark"});
    EXPECT_EQ(s.tocPoint, 2);
    EXPECT_EQ(s.formTop, -1);
    EXPECT_EQ(s.charSize, 0);
    EXPECT_EQ(s.title, "Play");
    // The QuaymarkStart section gives its own TocPoint 3 and Title "Mine".
    s = ReadSettings(file, "QuaymarkStart", true, "Start", {"QuaymarkStart"});
    EXPECT_EQ(s.tocPoint, 3);
    EXPECT_EQ(s.title, "Mine");
}

TEST(Settings, TargetFromArgumentOrFallback) {
    testing::TempDir dir;
    const std::string list = dir.write("lists/a.zcsv", "A,a\r\n");
    const std::string zust = dir.write("lists/b.ZUST", ".B\r\n");
    const std::string csv = dir.write("lists/c.csv", "C,c\r\n");
    const std::string lists = dir.file("lists");
    const std::string prog = dir.mkdir("bin");

    // A ".zcsv" argument gives a file target read without tree text.
    TargetChoice t = ChooseTarget({"Quaymark", list}, false, "", prog, prog);
    EXPECT_EQ(t.kind, kTargetFile);
    EXPECT_EQ(t.target, list);
    EXPECT_FALSE(t.treeText);

    // A relative argument is resolved against the fourth argument's folder. ".ZUST" turns tree
    // text on, and start mode is kept.
    t = ChooseTarget({"Quaymark", "lists/b.ZUST"}, true, "", dir.path(),
                     prog);  // relative: from the start folder
    EXPECT_EQ(t.kind, kTargetFile);
    EXPECT_EQ(t.target, zust);
    EXPECT_TRUE(t.treeText);
    EXPECT_TRUE(t.startMode);

    // A folder argument gives a folder target and turns start mode off.
    t = ChooseTarget({"Start", lists}, true, list, prog, prog);
    EXPECT_EQ(t.kind, kTargetFolder);
    EXPECT_FALSE(t.startMode);

    // A .csv argument and a switch are passed over: the fallback is used.
    t = ChooseTarget({"Quaymark", csv}, false, list, prog, prog);
    EXPECT_EQ(t.kind, kTargetFile);
    EXPECT_EQ(t.target, list);
    t = ChooseTarget({"Quaymark", "-X1"}, false, lists, prog, prog);
    EXPECT_EQ(t.kind, kTargetFolder);
    EXPECT_EQ(t.target, lists);

    // With no argument and this fallback, the target is the folder given as the fifth argument,
    // and start mode is off.
    t = ChooseTarget({"Start"}, true, dir.file("bin/param/cmdStart.zcsv"), prog, dir.file("bin"));
    EXPECT_EQ(t.kind, kTargetFolder);
    EXPECT_EQ(t.target, dir.file("bin"));
    EXPECT_FALSE(t.startMode);
}

}  // namespace
}  // namespace sorvane::quaymark
