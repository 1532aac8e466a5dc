/*
 * Tests the program-table loader, the link classifier and the program-file check. LoadProgramTable
 * reads numbered cmdNN entries from an INI file into a ProgramTable and reports their titles to a
 * ProgramTitleList, and the recording double lets the tests check the order of those calls.
 * ClassifyLink needs a loaded table and AppGlobals with the program directory set, so the fixture
 * builds both in SetUp before each case. IsProgramFile is checked on files written with chosen
 * bytes and permission bits.
 */
#include "lib/link/ap00_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/link/program_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::ScopedEnv;

using sorvane::testing::TempDir;

// Keeps every call the loader makes on the title list.
class RecordingTitles final : public ProgramTitleList {
public:
    void clear() override { calls.push_back("clear"); }
    void add(const std::string& title) override { calls.push_back("add " + title); }
    void selectItem(int index) override { calls.push_back("select " + std::to_string(index)); }
    void setDropDownCount(int count) override { calls.push_back("count " + std::to_string(count)); }
    // Each call is stored as its verb plus argument, such as "select 0", so a whole call sequence
    // compares with one vector.
    std::vector<std::string> calls;
};

// Writes through TempDir and then sets the mode, because the execute bit decides several
// program-file cases. The chmod result is not checked. Returns the full path.
std::string writeFile(const TempDir& dir, const std::string& name, const std::string& bytes, mode_t mode) {
    const std::string path = dir.write(name, bytes);
    ::chmod(path.c_str(), mode);
    return path;
}

// at() makes an index past the table fail the test instead of reading out of bounds. These tests
// read entries starting from 1.
const TYP_PROG& entry(const ProgramTable& table, int n) {
    return table.progTable.at(static_cast<std::size_t>(n));
}

TEST(ProgramTableLoader, FillsActiveEntriesWithoutGapsAndListsTheirTitles) {
    TempDir dir;
    const std::string ini = dir.write("zuProgram.ini",
                                      "[zuProgram]\r\n"
                                      "cmd01Ext=TXT\r\n"  // no program: inactive, its place is reused
                                      "cmd02Ext=txt,Doc\r\n"
                                      "cmd02Prog=[$PROGDIR$]/Quirel\r\n"
                                      "cmd02Title=Text viewer\r\n"
                                      "cmd02File=entry.txt,utf8\r\n"
                                      "cmd03Prog=skipped\r\n"  // no extensions: skipped
                                      "cmd04Ext=a,b,c,d,e,f,g,h,i,j,k,l\r\n"
                                      "cmd04Prog=tenexts\r\n"
                                      "cmd05Ext=HTML,XHTM\r\n"
                                      "cmd05Prog=browser\r\n"
                                      "cmd05File=list.txt,UTF8,more\r\n"
                                      "cmd06Ext=TXT,\r\n"
                                      "cmd06Prog=trailing\r\n"
                                      "cmd06Title=none\r\n"
                                      "cmd06File=EXT\r\n"
                                      "cmd07Ext=htm\r\n"
                                      "cmd07Prog=none\r\n"  // HTM but inactive: no URL entry
                                      "cmd30Ext=MP3\r\n"
                                      "cmd30Prog=player\r\n"
                                      "cmd30File=play.m3u,ansi\r\n");
    RecordingTitles titles;
    ProgramTable table;
    LoadProgramTable(ini, titles, table);

    // cmd01 and cmd07 have no usable program and cmd03 has no extensions, so five titles follow
    // the clear. Selection goes to 0, and the drop-down count equals the number of active entries.
    EXPECT_EQ(titles.calls,
              (std::vector<std::string>{"clear", "add Text viewer", "add tenexts", "add browser",
                                        "add trailing", "add player", "select 0", "count 5"}));
    EXPECT_EQ(table.progCount, 5);
    // progHtml is a slot, not a cmd number. cmd05 sits in slot 3 because the dropped entries
    // before it took no slot.
    EXPECT_EQ(table.progHtml, 3);

    const TYP_PROG& text = entry(table, 1);
    EXPECT_TRUE(text.active);
    // The extension list "txt,Doc" is stored upper-cased, at 1-based positions.
    EXPECT_EQ(text.extCount, 2);
    EXPECT_EQ(text.exts[1], "TXT");
    EXPECT_EQ(text.exts[2], "DOC");
    EXPECT_EQ(text.prog, "[$PROGDIR$]/Quirel");
    EXPECT_EQ(text.file, "entry.txt");
    EXPECT_EQ(text.encoding, kEncodingUtf8);

    const TYP_PROG& ten = entry(table, 2);
    // Twelve extensions were given, but only ten are kept, so K and L are lost.
    EXPECT_EQ(ten.extCount, 10);
    EXPECT_EQ(ten.exts[10], "J");
    EXPECT_EQ(ten.title, "tenexts");  // no title: the program
    // With no File line, the file is "none" and the encoding is ANSI.
    EXPECT_EQ(ten.file, "none");
    EXPECT_EQ(ten.encoding, kEncodingAnsi);

    EXPECT_EQ(entry(table, 3).file, "list.txt");
    // Unlike entry 1, this three-part file field leaves the encoding ANSI, even though its second
    // part reads UTF8.
    EXPECT_EQ(entry(table, 3).encoding, kEncodingAnsi);  // three fields

    const TYP_PROG& trailing = entry(table, 4);
    EXPECT_EQ(trailing.extCount, 1);
    EXPECT_EQ(trailing.exts[1], "TXT,");  // the split keeps a trailing delimiter
    // A title of "none" counts as no title, so the program name is shown.
    EXPECT_EQ(trailing.title, "trailing");
    // A file field with no comma is kept whole as the file name.
    EXPECT_EQ(trailing.file, "EXT");

    // cmd30 fills slot 5, so a high cmd number leaves no gap. That is why slot 6 stays inactive.
    EXPECT_EQ(entry(table, 5).prog, "player");
    EXPECT_EQ(entry(table, 5).encoding, kEncodingAnsi);
    EXPECT_FALSE(entry(table, 6).active);

    // Loading again starts afresh: a missing file leaves nothing of the previous table.
    LoadProgramTable(dir.file("missing.ini"), titles, table);
    EXPECT_EQ(table.progCount, 0);
    EXPECT_EQ(table.progHtml, 0);
    EXPECT_FALSE(entry(table, 1).active);
    // These are the last three calls of the reload: clear, then select and count, with no add
    // between them.
    EXPECT_EQ(std::vector<std::string>(titles.calls.end() - 3, titles.calls.end()),
              (std::vector<std::string>{"clear", "select 0", "count 0"}));
}

TEST(ProgramTableLoader, UrlEntryIsTheLastActiveOneWithHtm) {
    TempDir dir;
    const std::string ini = dir.write("p.ini",
                                      "[zuProgram]\r\ncmd01Ext=HTM\r\ncmd01Prog=first\r\n"
                                      "cmd02Ext=JPG\r\ncmd02Prog=viewer\r\n"
                                      "cmd03Ext=GIF,SHTML\r\ncmd03Prog=second\r\n");
    RecordingTitles titles;
    ProgramTable table;
    LoadProgramTable(ini, titles, table);
    // Both HTM and SHTML contain HTM, and the later active entry wins, so the result is 3, not 1.
    EXPECT_EQ(table.progHtml, 3);
}

// Loads a table in which DIR appears in entries 1 and 4 and HTM in entry 3, so each case can show
// which entry matches first. SetUp also creates a folder whose name contains a space.
class LinkClassifier : public ::testing::Test {
protected:
    void SetUp() override {
        globals_.dirProgD = dir_.mkdir("prog");
        // dirProg is dirProgD with its last character dropped.
        globals_.dirProg = globals_.dirProgD.substr(0, globals_.dirProgD.size() - 1);
        dir_.mkdir("docs/sub folder");
        const std::string ini = dir_.write("zuProgram.ini",
                                           "[zuProgram]\r\n"
                                           "cmd01Ext=TXT,DIR\r\ncmd01Prog=editor\r\n"
                                           "cmd02Ext=BAK,JPG\r\ncmd02Prog=viewer\r\n"
                                           "cmd03Ext=HTM\r\ncmd03Prog=browser\r\n"
                                           "cmd04Ext=DIR\r\ncmd04Prog=filer\r\n");
        RecordingTitles titles;
        // The titles are thrown away; only the filled table matters to the classifier.
        LoadProgramTable(ini, titles, table_);
    }

    int classify(const std::string& line) const { return ClassifyLink(line, table_, globals_); }

    TempDir dir_;
    AppGlobals globals_;
    ProgramTable table_;
};

TEST_F(LinkClassifier, ResultsFollowTheRulesInOrder) {
    struct Case {
        std::string line;
        int expected;
    };
    // An expected value is either a named kind or an entry number: 1 is the editor, 2 the viewer
    // and 3 the browser.
    const Case cases[] = {
        {"", kLinkNone},
        {"a", kLinkNone},
        {" memo.txt", kLinkNone},
        {"[CMD] ls -l", kLinkCommand},
        {"[cmd] memo.txt", kLinkCommand},  // compared after upper-casing
        {"|[CMD]x.exe", kLinkCommand},
        {"[CMD]ls", kLinkOther},  // no blank after the marker
        {"http://example.com/", 3},
        {"HTTPS://example.com/setup.exe", 3},  // a URL before a program
        {"C:\\Tools\\app.Exe -x", kLinkProgram},
        {"memo.txt.bak", 1},  // the extension may stand anywhere; entry 1 comes first
        {"photo.jpg", 2},
        {"page.html", 3},
        {"notes.dir", 1},  // "." + DIR in the line matches like any extension
        {dir_.path() + "docs/sub folder", 1},
        {dir_.path() + "docs\\sub folder", 1},  // written on Windows
        {dir_.path() + "docs/missing", kLinkOther},
        {"ftp://example.com/", kLinkOther},
        {"plain words", kLinkOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify(c.line), c.expected) << c.line;
}

TEST_F(LinkClassifier, UrlsGiveNothingWithoutAnHtmEntry) {
    ProgramTable table;
    table.progCount = 1;
    table.progTable[1].active = true;
    table.progTable[1].extCount = 1;
    table.progTable[1].exts[1] = "COM";
    // With no entry holding HTM, a URL gets kLinkNone, while the same .COM extension outside a URL
    // still matches entry 1.
    EXPECT_EQ(ClassifyLink("https://example.com/", table, globals_), kLinkNone);
    EXPECT_EQ(ClassifyLink("plain.com", table, globals_), 1);
}

TEST_F(LinkClassifier, ProgramsAreExecutableObjectsOrScriptsNamedByPath) {
    const std::string elf = std::string(
                                "\x7F"
                                "ELF\x02\x01\x01",
                                7) +
                            std::string(64, '\0');
    // tool is a runnable script in the program directory, reachable through the [$PROGDIR$] alias.
    writeFile(dir_, "prog/tool", "#!/bin/sh\nexit 0\n", 0755);
    writeFile(dir_, "prog/data", "just text\n", 0755);   // an execute bit alone
    writeFile(dir_, "prog/plain", "#!/bin/sh\n", 0644);  // a script we may not run
    const std::string spaced = writeFile(dir_, "bin dir/my tool", elf, 0755);
    const std::string picture =
        writeFile(dir_, "pics/photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF", 0755);
    // A command of the same name on PATH: prose that begins with it stays prose too.
    writeFile(dir_, "pathbin/reboot", "#!/bin/sh\n", 0755);
    writeFile(dir_, "pathbin/yes,", "#!/bin/sh\n", 0755);
    // PATH points at pathbin, so reboot and "yes," exist there as commands.
    const ScopedEnv path("PATH", dir_.path() + "pathbin");

    struct Case {
        std::string line;
        int expected;
    };
    // In these cases a bare first word is not taken as a program, even when it names one on PATH
    // or in the program directory. Only a path or the alias makes a program, and then a later
    // memo.txt no longer matters. Files that exist but are not programs fall through to extension
    // matching.
    const Case cases[] = {
        {"tool --help", kLinkOther},  // a bare name: prose begins with program names
        {"tool is our helper.txt", 1},
        {"[$PROGDIR$]/tool --help", kLinkProgram},
        {"[$PROGDIR$]/tool memo.txt", kLinkProgram},  // after alias expansion
        {"\"" + spaced + "\" memo.txt", kLinkProgram},
        {spaced + " memo.txt", kLinkProgram},         // unquoted: joined word by word
        {"[$PROGDIR$]/TOOL memo.txt", kLinkProgram},  // the only name in any case
        {dir_.path() + "prog/tool", kLinkProgram},
        {"data", kLinkOther},
        {"plain", kLinkOther},
        {"reboot after the update", kLinkOther},
        {"yes, take memo.txt along", 1},
        {picture, 2},
        {"\"" + picture + "\"", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify(c.line), c.expected) << c.line;
}

TEST(ProgramFile, NeedsExecutePermissionAndAProgramHeader) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        mode_t mode;
        bool expected;
    };
    // A file counts only with an execute bit and a program header in its first bytes. A lone '#'
    // or an empty file is too short to hold a header.
    const Case cases[] = {
        {"elf",
         std::string("\x7F"
                     "ELF",
                     4),
         0755, true},
        {"script", "#!/usr/bin/env python3\n", 0700, true},
        {"short", "#", 0755, false},
        {"empty", "", 0755, false},
        {"elf-no-x",
         std::string("\x7F"
                     "ELF",
                     4),
         0644, false},
        {"png", "\x89PNG\r\n", 0755, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsProgramFile(writeFile(dir, c.name, c.bytes, c.mode)), c.expected) << c.name;
    }
    // A folder, a missing path and an empty path are all rejected.
    EXPECT_FALSE(IsProgramFile(dir.mkdir("folder")));
    EXPECT_FALSE(IsProgramFile(dir.file("missing")));
    EXPECT_FALSE(IsProgramFile(""));

    const std::string fifo = dir.file("fifo");
    // The FIFO gets execute bits, so only its file type can reject it. Opening it to read a header
    // would wait for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0755), 0);
    EXPECT_FALSE(IsProgramFile(fifo));  // refused without blocking
}

}  // namespace
}  // namespace sorvane::lib
