// Firing the timer table: due times with the early minutes, messages, programs through the starter.

#include "programs/calmira/timer_exec.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"

namespace sorvane::calmira {
namespace {

using platform::EncodeDateTime;

// Keeps each message line in the order shown, so a test can count them and see which came last.
class RecordingSink final : public MessageSink {
public:
    void showMessage(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// SetUp points the program and ini folders at the temp folder. dir.path() ends in a slash:
// dirProgD keeps it and dirProg drops it. pathAlias names an ini file that is never written.
class TimerExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        globals.dirProgD = dir.path();
        globals.dirProg = dir.path().substr(0, dir.path().size() - 1);
        globals.dirIni = dir.path() + "ini/";
        globals.pathAlias = dir.path() + "ini/none.ini";
    }

    // The begin header is put in front because entries are only read after it. "now" is the given
    // time on the fixed test day.
    void Load(const std::string& lines, int hour, int minute) {
        TimerLoadContext context;
        context.now = EncodeDateTime(2026, 3, 10, hour, minute, 0);
        ParseTimerSection("[TIMER BEGIN] x\r\n" + lines, "TIMER", context, table);
    }
    // Returns how many entries fired at this moment, on the same day that Load used.
    int Tick(int hour, int minute, int second) {
        return ExecuteDueTimers(table, EncodeDateTime(2026, 3, 10, hour, minute, second), sink, programs,
                                globals);
    }

    testing::TempDir dir;
    testing::ScopedCurrentFolder restoreFolder;  // the program lines run in the program folder
    lib::AppGlobals globals;
    lib::ProgramTable programs;
    platform::RecordingProcessBackend recorder;
    // Installs the recorder as the process backend for the fixture's lifetime. It is declared
    // after the recorder, so it is destroyed first.
    platform::ScopedProcessBackend scoped{recorder};
    RecordingSink sink;
    TimerTable table;
};

// One early minute makes the due time 13:59:00. A tick at exactly 13:59:00 does not fire, and
// 13:59:01 does. The message shows the written time 14:00 without the kind letter.
TEST_F(TimerExecTest, AnEntryFiresAtTheFirstTickAfterItsEarlyMinute) {
    Load("14:00M tea time\r\n", 9, 0);
    EXPECT_EQ(Tick(13, 58, 59), 0);
    EXPECT_EQ(Tick(13, 59, 0), 0);
    EXPECT_EQ(Tick(13, 59, 1), 1);
    EXPECT_EQ(sink.lines, std::vector<std::string>{"14:00 tea time"});
    EXPECT_FALSE(table.tblTimer[1].pending);
    EXPECT_EQ(Tick(14, 30, 0), 0);  // fires once
    EXPECT_TRUE(recorder.starts.empty());
}

// The SA line copies the 09:04:00 due time of the line before it, so one tick fires both. The sink
// gets both lines, and the later one is the one left on screen.
TEST_F(TimerExecTest, TwoMessagesInOneTickLeaveTheSecondShown) {
    Load("09:05M first\r\nSA:MEM second\r\n", 9, 0);
    EXPECT_EQ(Tick(9, 5, 0), 2);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines.back(), "09:05 second");
}

// All three lines fire, but only the "[CMD]" and "|[CMD]" lines start a process. Their argv is
// split at blanks, quotes group "my files", and trailing blanks are dropped. "plain words" starts
// nothing and shows no message.
TEST_F(TimerExecTest, ProgramLinesStartThroughTheStarterInTheProgramFolder) {
    Load("10:00P [CMD] backup --all \"my files\"  \r\n10:00P |[CMD] notify done\r\n10:00P plain words\r\n", 9,
         0);
    EXPECT_EQ(Tick(10, 0, 0), 3);
    ASSERT_EQ(recorder.starts.size(), 2u);
    EXPECT_EQ(recorder.starts[0].argv, (std::vector<std::string>{"backup", "--all", "my files"}));
    EXPECT_EQ(recorder.starts[1].argv, (std::vector<std::string>{"notify", "done"}));
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(platform::currentFolder() + "/", dir.path());
}

// At 12:00 the 10:00 and 11:00 entries are already past due. Dropping them traces each one and
// returns 2, so they never fire. Lunch, due at 12:29:00, still fires at 12:29:01.
TEST_F(TimerExecTest, ALateTickDropsWhatFellDueInTheGapAndFiresWhatComesAfter) {
    Load("10:00P [CMD] backup\r\n11:00M meeting\r\n12:30M lunch\r\n", 9, 0);
    // Ticks at most two minutes apart are the clock's own; later ones follow a sleep.
    const auto at = [](int h, int m, int s) { return EncodeDateTime(2026, 3, 10, h, m, s); };
    EXPECT_FALSE(IsLateTick(at(9, 30, 0), at(9, 32, 0)));
    EXPECT_TRUE(IsLateTick(at(9, 30, 0), at(9, 32, 1)));
    EXPECT_FALSE(IsLateTick(at(9, 30, 0), at(9, 29, 0)));  // a clock set back

    testing::TrackLines trace;
    EXPECT_EQ(DropMissedTimers(table, at(12, 0, 0), &trace), 2);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"tblTimerExecute():P30:missed[10:00 [CMD] backup]",
                                                     "tblTimerExecute():P30:missed[11:00 meeting]"}));
    EXPECT_EQ(Tick(12, 0, 1), 0);
    EXPECT_EQ(Tick(12, 29, 1), 1);
    EXPECT_EQ(sink.lines, std::vector<std::string>{"12:30 lunch"});
    EXPECT_TRUE(recorder.starts.empty());
}

TEST_F(TimerExecTest, LinkCommandByClass) {
    lib::ProgramTable table;
    table.progTable[2].prog = "viewer -r";
    EXPECT_EQ(LinkCommand("x", lib::kLinkNone, table), "");
    EXPECT_EQ(LinkCommand("x y", lib::kLinkOther, table), "");
    EXPECT_EQ(LinkCommand("[cmd] run it  ", lib::kLinkCommand, table), "run it");
    EXPECT_EQ(LinkCommand("|[CMD] run", lib::kLinkCommand, table), "run");
    EXPECT_EQ(LinkCommand("/bin/tool -x ", lib::kLinkProgram, table), "/bin/tool -x");
    EXPECT_EQ(LinkCommand("/data/my notes.txt", 2, table), "viewer -r \"/data/my notes.txt\"");
    EXPECT_EQ(LinkCommand("/data/notes.txt", 2, table), "viewer -r /data/notes.txt");
}

}  // namespace
}  // namespace sorvane::calmira
