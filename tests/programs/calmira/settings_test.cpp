// Settings with their defaults and the command table built from them.

#include <gtest/gtest.h>

#include "platform/core/cp932.h"
#include "platform/settings/ini_file.h"
#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_settings.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;

// Wraps the body in a "[Calmira]" section and reads it back with no fallback file. Each call
// rewrites the same ini/Calmira.ini, so a loop that reuses one TempDir sees only its latest body.
CalmiraSettings Read(const testing::TempDir& dir, const std::string& body) {
    const std::string path = dir.write("ini/Calmira.ini", "[Calmira]\r\n" + body);
    platform::IniFile ini(path, platform::IniFile::Fallback::None);
    return ReadSettings(ini, "Calmira");
}

// An empty body leaves every key missing. The day-end hour of 24 gives a day-change hour of 24 -
// 24 = 0, and CharSize 0 is the value with nothing read.
TEST(CalmiraSettings, MissingKeysTakeTheirDefaults) {
    testing::TempDir dir;
    const CalmiraSettings s = Read(dir, "");
    EXPECT_EQ(s.form.top, -1);
    EXPECT_EQ(s.form.left, -1);
    EXPECT_EQ(s.funcStart, "OFF");
    EXPECT_EQ(s.zustExt, ".zust");
    EXPECT_EQ(s.preMinute, 1);
    EXPECT_EQ(s.dayEndHour, 24);
    EXPECT_EQ(s.dayChangeHour(), 0);
    EXPECT_EQ(s.charSize, 0);
    EXPECT_EQ(s.kgMode, "K");
    EXPECT_FALSE(s.startsInMonthCalendar());
    EXPECT_EQ(s.tmpFilePath, "poi01.txt");
    EXPECT_EQ(s.imageJpg, "");
}

// Each key here takes a different path. FormLeft "x" is no number and keeps -1. ZustExt "txt"
// gains a leading dot, and ModExt "on" comes back upper-cased. TmpDir names a path that does not
// exist and reads as empty. StartZcsv and Editor name an existing folder and file, so they are
// kept.
TEST(CalmiraSettings, ValuesAreReadAndCheckedAgainstTheDisk) {
    testing::TempDir dir;
    // The editor file is written so that the Editor path exists on disk when the settings are
    // read.
    const std::string tool = dir.write("bin/editor", "x");
    const std::string body =
        "FormTop=12\r\nFormLeft=x\r\nZustExt=txt\r\nPreMinute=3\r\nKGMode=G\r\n"
        "NameformLeft=44\r\nModExt=on\r\nTmpDir=" +
        dir.file("missing") + "\r\nStartZcsv=" + dir.path() + "\r\nEditor=" + tool + "\r\nCharSize=14\r\n";
    const CalmiraSettings s = Read(dir, body);
    EXPECT_EQ(s.form.top, 12);
    EXPECT_EQ(s.form.left, -1);  // not a number
    EXPECT_EQ(s.zustExt, ".txt");
    EXPECT_EQ(s.preMinute, 3);
    EXPECT_TRUE(s.startsInMonthCalendar());
    EXPECT_EQ(s.nameForm.left, 44);
    EXPECT_EQ(s.modExt, "ON");
    EXPECT_EQ(s.tmpDir, "");
    EXPECT_EQ(s.startZcsv, dir.path());
    EXPECT_EQ(s.editor, tool);
    EXPECT_EQ(s.charSize, 14);
}

// Only 24 to 36 is kept. Below, above or not a number falls back to 24, and the change hour
// follows as dayEndHour - 24 (28 gives 4, 36 gives 12).
TEST(CalmiraSettings, DayEndHourOutsideItsRangeCountsAs24) {
    testing::TempDir dir;
    for (const auto& [value, expected] : std::vector<std::pair<std::string, int>>{
             {"40", 24}, {"20", 24}, {"24", 24}, {"28", 28}, {"36", 36}, {"37", 24}, {"abc", 24}}) {
        const CalmiraSettings s = Read(dir, "DayEndHour=" + value + "\r\n");
        EXPECT_EQ(s.dayEndHour, expected) << value;
        EXPECT_EQ(s.dayChangeHour(), expected - 24) << value;
    }
}

// Values above 24 are cut down to 24, even the largest int, so the parse does not overflow. Small
// values stay as they are, and a non-number gives 0, the same as a missing key.
TEST(CalmiraSettings, CharSizeAboveTheSizeBoxIsItsLargest) {
    testing::TempDir dir;
    for (const auto& [value, expected] : std::vector<std::pair<std::string, int>>{
             {"24", 24}, {"25", 24}, {"500", 24}, {"2147483647", 24}, {"6", 6}, {"3", 3}, {"abc", 0}}) {
        EXPECT_EQ(Read(dir, "CharSize=" + value + "\r\n").charSize, expected) << value;
    }
}

// The option flags must equal "ON" exactly, so "on" leaves the start command off. With a null
// predicate only the six fixed commands are listed. idAt past the last item gives 0, and entries
// from 12 up keep their own index as id, with no name and no offer.
TEST(CommandTable, WithEveryOptionOffTheBoxListsTheSixFixedCommands) {
    CalmiraSettings s;
    s.funcStart = "on";  // compared exactly: off
    CommandTable table;
    ResetCommandTable(table, s);
    FillCommandBox(table, nullptr);
    const std::vector<std::string> expected = {ansi("タイマー画面"),     ansi("ファイル確認"),
                                               ansi("全日ファイル表示"), ansi("Nowファイル表示"),
                                               ansi("Ｋ暦Ｇ暦切替"),     ansi("INI保存")};
    EXPECT_EQ(table.boxItems(), expected);
    EXPECT_EQ(table.idAt(0), kCmdTimer);
    EXPECT_EQ(table.idAt(5), kCmdIniSave);
    EXPECT_EQ(table.idAt(6), 0);
    EXPECT_EQ(table.tblFunc[kCmdStart].state, kNotOffered);
    EXPECT_EQ(table.tblFunc[kCmdTimer].state, kNotBuilt);
    for (int id = 12; id <= kFuncEntries; ++id) {
        EXPECT_EQ(table.tblFunc[static_cast<std::size_t>(id)].id, id);
        EXPECT_EQ(table.tblFunc[static_cast<std::size_t>(id)].state, kNotOffered);
        EXPECT_TRUE(table.tblFunc[static_cast<std::size_t>(id)].name.empty());
    }
}

// The predicate refuses only the stop watch. It is left out even though its flag is on, so
// cmdIndex holds eight ids: the six fixed commands plus start and start-add.
TEST(CommandTable, OptionsOnAreOfferedOnlyWhenTheirWindowIsBuiltIn) {
    CalmiraSettings s;
    s.funcStart = "ON";
    s.funcStopWatch = "ON";
    s.funcStartAdd = "ON";
    CommandTable table;
    ResetCommandTable(table, s);
    FillCommandBox(table, [](std::int32_t id) { return id != kCmdStopWatch; });
    EXPECT_EQ(table.idAt(0), kCmdStart);
    EXPECT_EQ(table.cmdIndex, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 9, 10, 11}));
    EXPECT_EQ(table.tblFunc[kCmdStopWatch].state, kNotOffered);
    EXPECT_EQ(table.tblFunc[kCmdStart].state, kNotBuilt);
}

}  // namespace
}  // namespace sorvane::calmira
