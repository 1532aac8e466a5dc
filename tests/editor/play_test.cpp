/*
 * Tests the play actions, which turn document lines into program starts. acPlayExe1 runs one line
 * found from the caret down, acPlayExe2 runs a selected text, acPlayExe5 writes a group of lines
 * into an entry file and starts one program on it, and findJumpText finds a jump line. Each test
 * reads document lines through sourceOf. A recording backend captures every start, so no real
 * program runs. The fixture builds a three-entry program table that picks the program by file
 * extension.
 */
#include "editor/play.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"

namespace sorvane::editor {
namespace {

using sorvane::testing::TrackLines;

using platform::ansi;
using sorvane::testing::TempDir;

// The lambda holds lines by reference and returns views into it, so the vector must outlive the
// LineSource and every call made through it.
LineSource sourceOf(const std::vector<std::string>& lines) {
    return LineSource{static_cast<int>(lines.size()), [&lines](int k) { return std::string_view(lines[k]); }};
}

class PlayActions : public ::testing::Test {
protected:
    // The fixture keeps state in two forms. dirProgD keeps the separator from mkdir, and dirProg
    // is the same path without its last character, which the tests compare against current and
    // work folders.
    void SetUp() override {
        globals_.dirProgD = dir_.mkdir("bin");
        globals_.dirProg = globals_.dirProgD.substr(0, globals_.dirProgD.size() - 1);
        globals_.dirIni = globals_.dirProgD + "ini/";
        globals_.pathAlias = globals_.dirIni + "zuAlias.ini";  // missing: names fall to the environment
        globals_.objParts = &parts_;

        // Rows 1 to 3 are filled and progCount is 3; the tests choose rows by extension or by
        // chosenEntry, where 0 means no entry.
        lib::TYP_PROG& text = table_.progTable[1];
        text = {true, 1, {"", "TXT"}, "Text", "viewer -x", "list.txt", lib::kEncodingAnsi};
        lib::TYP_PROG& music = table_.progTable[2];
        music = {true, 1, {"", "MP3"}, "Music", "player --queue", "play.m3u", lib::kEncodingUtf8};
        lib::TYP_PROG& ext = table_.progTable[3];
        // An entry file of "EXT" gives nothing to acPlayExe1 when flgExt is false, but acPlayExe2
        // still runs it with the selection as parameter.
        ext = {true, 1, {"", "PDF"}, "Reader", "reader", "EXT", lib::kEncodingAnsi};
        table_.progCount = 3;

        context_.globals = &globals_;
        context_.table = &table_;
        context_.dirTmp = dir_.mkdir("tmp");
        context_.dirTmp.pop_back();
    }
    // Gives the argv of each recorded start, in start order, so one comparison checks both what
    // ran and how often.
    std::vector<std::vector<std::string>> argvs() const {
        std::vector<std::vector<std::string>> all;
        for (const platform::RecordedStart& s : backend_.starts)
            all.push_back(s.argv);
        return all;
    }

    TempDir dir_;
    TrackLines parts_;
    lib::AppGlobals globals_;
    lib::ProgramTable table_;
    PlayContext context_;
    platform::RecordingProcessBackend backend_;
    // Declared after backend_, so it is built after the backend it refers to and destroyed before
    // it.
    platform::ScopedProcessBackend scoped_{backend_};
    sorvane::testing::ScopedCurrentFolder restoreFolder_;  // the play commands enter folders
};

TEST_F(PlayActions, OneLineRunsTheFirstRunnableLineBelowTheCaret) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int caret;
        std::vector<std::vector<std::string>> argv;
    };
    // The search goes down from the caret. It skips empty lines and lines that match no extension,
    // such as "note", and stops at the first runnable line. A leading blank makes a line
    // unrunnable.
    const std::vector<Case> cases = {
        {"a command line in capitals", {"", "note", "[CMD] tool -a \"b c\""}, 0, {{"tool", "-a", "b c"}}},
        {"a command line in small letters", {"[cmd] tool x"}, 0, {{"tool", "x"}}},
        {"a bar before the command mark is dropped", {"|[CMD] tool y"}, 0, {{"tool", "y"}}},
        {"the bar form drops one more character", {"||[CMD]:tool z"}, 0, {{"tool", "z"}}},
        {"a program-table line goes as one argument",
         {"/docs/my notes.txt"},
         0,
         {{"viewer", "-x", "/docs/my notes.txt"}}},
        {"a leading bar is dropped", {"|/docs/a.mp3"}, 0, {{"player", "--queue", "/docs/a.mp3"}}},
        {"a caret below the last runnable line runs nothing", {"[CMD] tool", "text", ""}, 1, {}},
        {"blank-led lines run nothing", {" [CMD] tool", "x"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend_.starts.clear();
        // Starts are cleared per case, so argvs() holds only this case's starts.
        const PlayOutcome outcome = acPlayExe1(context_, sourceOf(c.lines), c.caret);
        EXPECT_EQ(argvs(), c.argv);
        EXPECT_EQ(outcome.ran, !c.argv.empty());
        // A start either gives no work folder or gives the program folder.
        for (const platform::RecordedStart& s : backend_.starts)
            EXPECT_TRUE(s.workFolder.empty() || s.workFolder == globals_.dirProg) << s.workFolder;
    }
    // After every case the current folder is the program folder; restoreFolder_ puts the previous
    // one back when the test ends.
    EXPECT_EQ(platform::currentFolder(), globals_.dirProg);
}

TEST_F(PlayActions, DocumentTextNeverReachesTheEnvironment) {
    const sorvane::testing::ScopedEnv secret("SORVANE_PLAY_SECRET", "hunter2");
    const std::vector<std::string> lines = {"[CMD] tool [$SORVANE_PLAY_SECRET$] [$PROGDIR$]"};
    acPlayExe1(context_, sourceOf(lines), 0);
    // [$PROGDIR$] becomes the program folder. The marker naming an environment variable vanishes
    // and leaves no argument, even though the variable is set.
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{{"tool", globals_.dirProg}}));
}

TEST_F(PlayActions, ProgStyleRunsTheChosenProgramOnTheCaretLine) {
    // With flgExt false, the chosen entry's command is applied to the caret line, whatever its
    // extension. Here row 1 turns "|second line" into "viewer -x second line", with the bar
    // dropped.
    context_.flgExt = false;
    const std::vector<std::string> lines = {"first", "|second line", "third"};
    context_.chosenEntry = 1;
    PlayOutcome outcome = acPlayExe1(context_, sourceOf(lines), 1);
    EXPECT_EQ(outcome.command, "viewer -x second line");
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{{"viewer", "-x", "second line"}}));

    backend_.starts.clear();
    context_.chosenEntry = 3;  // file "EXT": nothing in this style
    EXPECT_FALSE(acPlayExe1(context_, sourceOf(lines), 1).ran);
    context_.chosenEntry = 0;  // empty program list
    EXPECT_FALSE(acPlayExe1(context_, sourceOf(lines), 1).ran);
    EXPECT_TRUE(backend_.starts.empty());
}

TEST_F(PlayActions, SelectionAsParameter) {
    acPlayExe2(context_, "|/music/" + ansi("曲") + ".mp3");
    acPlayExe2(context_, "just words");  // class 34 runs nothing
    context_.flgExt = false;
    context_.chosenEntry = 3;         // no "EXT" test here
    acPlayExe2(context_, "||b.pdf");  // the bar is dropped once per expansion
    // "just words" adds nothing, so exactly two starts are expected. The ANSI-form name reaches
    // the player unchanged.
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{
                           {"player", "--queue", "/music/" + ansi("曲") + ".mp3"}, {"reader", "b.pdf"}}));
}

TEST_F(PlayActions, GroupCollectsLinesUntilAnEmptyLine) {
    const std::string song = "/m/" + ansi("曲") + ".mp3";
    const std::vector<std::string> lines = {"program.exe ignored before the group",
                                            "intro words",
                                            "|" + song,
                                            "more words  ",
                                            "/m/b.MP3",
                                            "",
                                            "/m/c.mp3"};
    // The group starts at the first runnable line at or below the caret, so "intro words" and the
    // line above the caret are left out. It ends at the empty line.
    const PlayOutcome outcome = acPlayExe5(context_, sourceOf(lines), 1);
    ASSERT_TRUE(outcome.ran);
    // The whole group makes a single start, with the table's command followed by the entry file
    // path.
    ASSERT_EQ(backend_.starts.size(), 1u);
    EXPECT_EQ(backend_.starts[0].argv, (std::vector<std::string>{"player", "--queue", outcome.entryFile}));
    EXPECT_EQ(platform::ExtractFileName(outcome.entryFile), "play.m3u");
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(outcome.entryFile.rfind(context_.dirTmp + "/", 0), 0u);  // inside the temporary folder
    // In a folder of this process: another program's play list of that name lies elsewhere.
    EXPECT_NE(outcome.entryFile.find("/list-" + std::to_string(::getpid()) + "-"), std::string::npos)
        << outcome.entryFile;
    // Encoding 2: the entry file is UTF-8; lines are trimmed; CR LF ends each.
    EXPECT_EQ(testing::readFile(platform::toUtf8(outcome.entryFile)),
              "/m/曲.mp3\r\nmore words\r\n/m/b.MP3\r\n");
    // The logger receives a line naming the group's first entry, with its bar removed.
    EXPECT_NE(std::find(parts_.lines.begin(), parts_.lines.end(), "1st sStr[" + song + "]"),
              parts_.lines.end());
}

TEST_F(PlayActions, GroupRunsAtTheEndOfTheLinesAndWritesCodePage932ForEncoding1) {
    const std::vector<std::string> lines = {"/d/" + ansi("表") + ".txt", "tail"};
    // No empty line follows, so the group closes at the last line and "tail" is included. Encoding
    // 1 keeps the ANSI bytes as they are.
    const PlayOutcome outcome = acPlayExe5(context_, sourceOf(lines), 0);
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{{"viewer", "-x", outcome.entryFile}}));
    EXPECT_EQ(testing::readFile(outcome.entryFile), "/d/" + ansi("表") + ".txt\r\ntail\r\n");
}

TEST_F(PlayActions, CommandInsideAGroupRunsAloneAndLeavesTheGroupUnrun) {
    const std::vector<std::string> lines = {"/m/a.mp3", "[cmd] tool now", "/m/b.mp3", ""};
    // The command runs at once. The entry file keeps only the lines before it, and the music
    // program is never started.
    const PlayOutcome outcome = acPlayExe5(context_, sourceOf(lines), 0);
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{{"tool", "now"}}));
    EXPECT_EQ(testing::readFile(outcome.entryFile), "/m/a.mp3\r\n");  // closed, not handed over
}

TEST_F(PlayActions, ProgStyleGroupEndsOnlyAtAnEmptyLine) {
    context_.flgExt = false;
    context_.chosenEntry = 1;
    // A blank-only line is trimmed to an empty line and kept. Only a truly empty line ends the
    // group, so "c" is left out.
    const std::vector<std::string> lines = {"a", "   ", "|b", "", "c"};
    const PlayOutcome outcome = acPlayExe5(context_, sourceOf(lines), 0);
    EXPECT_EQ(argvs(), (std::vector<std::vector<std::string>>{{"viewer", "-x", outcome.entryFile}}));
    EXPECT_EQ(testing::readFile(outcome.entryFile), "a\r\n\r\nb\r\n");
}

TEST_F(PlayActions, GroupFileThatCannotBeWrittenRunsNothing) {
    // dirTmp names a plain file, so the entry file cannot be created. The action throws IoError
    // before anything is started.
    context_.dirTmp = dir_.write("not-a-folder", "x");
    const std::vector<std::string> lines = {"/m/a.mp3", ""};
    EXPECT_THROW(acPlayExe5(context_, sourceOf(lines), 0), platform::IoError);
    EXPECT_TRUE(backend_.starts.empty());
}

TEST_F(PlayActions, JumpLineFromTheCaretDown) {
    const std::vector<std::string> lines = {"[JUMP] above", "text", "|[jump] Chapter 2", "[JUMP] later"};
    bool found = false;
    // The search starts at index 1, so the jump line above is skipped. It matches the bar-led,
    // lower-case mark and returns the text after it.
    EXPECT_EQ(findJumpText(sourceOf(lines), 1, globals_, &found), "Chapter 2");
    EXPECT_TRUE(found);
    // A caret equal to the line count finds nothing, returns an empty string and clears found.
    EXPECT_EQ(findJumpText(sourceOf(lines), 4, globals_, &found), "");
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace sorvane::editor
