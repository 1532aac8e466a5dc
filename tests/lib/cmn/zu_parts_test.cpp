/*
 * Checks the trace object behind TZuParts. Init reads the [ZuJobCon] log switches and the
 * [ZuTrack] trace switches from an ini file and creates each file that is switched on, keeping its
 * full path against the current folder. The later Start, Enter, Message, Track, Exit and End calls
 * write lines to those files. The log carries flat lines, while the trace prefixes the nesting
 * depth, indents by level and stamps Track lines. A fixed clock makes every stamp the same, and a
 * file that fails is switched off for the rest of the run while the program carries on.
 */
#include "lib/cmn/zu_parts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::ScopedCurrentFolder;
using sorvane::testing::TempDir;

// Every non-empty file must end in CRLF; the check sits here so each test that reads lines gets
// it.
std::vector<std::string> fileLines(const std::string& path) {
    const std::string bytes = sorvane::testing::readFile(path);
    EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << path;
    return platform::splitLines(bytes);
}

class TraceObject : public ::testing::Test {
protected:
    // Writes ini/<name> with the given body and makes the temporary folder current.
    std::unique_ptr<TZuPartsImpl> init(const std::string& iniBody) {
        dir_.write("ini/Calmira.ini", iniBody);
        auto parts = std::make_unique<TZuPartsImpl>();
        // The ini folder is passed with its trailing slash and the file name apart, and Init is
        // expected to succeed.
        EXPECT_TRUE(parts->Init(dir_.path() + "ini/", "Calmira.ini"));
        return parts;
    }
    std::string log() const { return dir_.file("zilog.log"); }
    std::string trace() const { return dir_.file("zitrack.log"); }

    TempDir dir_;
    ScopedCurrentFolder cwd_{dir_.path()};
    // Every time stamp comes from this fixed clock while useClock_ is alive.
    platform::FixedClock clock_{platform::EncodeDateTime(2024, 1, 5, 9, 3, 4)};
    platform::ScopedClock useClock_{clock_};
};

// Both files are switched on under their default names, zilog.log and zitrack.log.
constexpr const char* kBothOn = "[ZuJobCon]\r\nLogging=ON\r\n[ZuTrack]\r\nTracking=ON\r\n";

TEST_F(TraceObject, DefaultsCreateNoFileAndWriteNothing) {
    // CreateParts hands back a new object that the caller must free.
    TZuParts* parts = CreateParts();
    std::unique_ptr<TZuParts> owner(parts);
    // No ini file at all: every key takes its default.
    EXPECT_TRUE(parts->Init(dir_.path() + "ini/", "Calmira.ini"));
    parts->Start("Calmira.exe");
    parts->Enter("B", "cmnIniFirst()");
    parts->Message("E", "P10", "x");
    parts->Track("P20:x");
    parts->Exit();
    parts->End();
    // With no ini, logging and tracking stay off, so none of the calls create a file.
    EXPECT_FALSE(std::filesystem::exists(log()));
    EXPECT_FALSE(std::filesystem::exists(trace()));
}

TEST_F(TraceObject, SwitchedOnFilesAreCreatedAndKeptByFullPath) {
    auto parts = init(kBothOn);
    EXPECT_TRUE(parts->logging());
    EXPECT_TRUE(parts->tracking());
    EXPECT_EQ(parts->logFileName(), log());
    EXPECT_EQ(parts->traceFileName(), trace());
    // Init has already created the log, still empty.
    EXPECT_EQ(sorvane::testing::readFile(log()), "");

    // Another current folder does not move the files.
    const std::string elsewhere = dir_.mkdir("elsewhere");
    // The current folder moves only after Init, so the files keep the paths fixed there.
    ScopedCurrentFolder moved(elsewhere);
    parts->Start("Calmira.exe");
    parts->Enter("B", "cmnIniFirst()");
    parts->Track("cmnIniFirst():P10:dirIni[x]");
    parts->Exit();
    parts->End();

    // The log has no depth numbers and indents its Exit line by one space. The trace prefixes each
    // line with the depth and stamps only the Track line.
    EXPECT_EQ(fileLines(log()),
              (std::vector<std::string>{"***** This is Calmira.exe Logging *****", "START Calmira.exe",
                                        "Enter cmnIniFirst()", " Exit cmnIniFirst()", "END Calmira.exe"}));
    EXPECT_EQ(fileLines(trace()),
              (std::vector<std::string>{"***** This is Calmira.exe Tracking *****", "START Calmira.exe",
                                        "1: Enter cmnIniFirst()",
                                        "2024/01/05 09:03:04: cmnIniFirst():P10:dirIni[x]",
                                        "1:  Exit cmnIniFirst()", "END Calmira.exe"}));
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "zilog.log"));
}

TEST_F(TraceObject, TimeStampsFollowEachFilesOwnSwitch) {
    // Each section has its own TimeStamp switch, and the names from LogFileName and TrackFileName
    // replace the defaults.
    auto parts = init(
        "[ZuJobCon]\r\nLogging=ON\r\nTimeStamp=ON\r\nLogFileName=run.log\r\n"
        "[ZuTrack]\r\nTracking=ON\r\nTimeStamp=on\r\nTrackFileName=run.trc\r\n");
    parts->Start("Q.exe");
    // An empty code writes the text alone, without a code prefix; at depth 0 the trace shows "0:".
    parts->Message("E", "", "plain");
    EXPECT_EQ(fileLines(dir_.file("run.log")),
              (std::vector<std::string>{"2024/01/05 09:03:04: ***** This is Q.exe Logging *****",
                                        "2024/01/05 09:03:04: START Q.exe", "2024/01/05 09:03:04: plain"}));
    // "on" is not "ON": the trace stays unstamped.
    EXPECT_EQ(fileLines(dir_.file("run.trc")),
              (std::vector<std::string>{"***** This is Q.exe Tracking *****", "START Q.exe", "0: plain"}));
}

TEST_F(TraceObject, OnlyExactOnSwitchesTheFilesOn) {
    // Only the exact upper-case ON turns a file on: "on" and "On" leave both off, and no log is
    // made.
    auto parts = init("[ZuJobCon]\r\nLogging=on\r\n[ZuTrack]\r\nTracking=On\r\n");
    EXPECT_FALSE(parts->logging());
    EXPECT_FALSE(parts->tracking());
    EXPECT_FALSE(std::filesystem::exists(log()));
}

// With LevelHigh 10 the depth stops at 11. The twelfth Enter replaces the top entry, so r12 shows
// at 11 and the second Exit closes r10, not r11. The indent is two spaces per level above 1: depth
// 3 gives 4 spaces, 11 gives 20.
TEST_F(TraceObject, DepthStopsAtLevelHighPlusOne) {
    auto parts = init("[ZuTrack]\r\nTracking=ON\r\nLevelHigh=10\r\n");
    for (int i = 1; i <= 12; ++i)
        parts->Enter("B", "r" + std::to_string(i) + "()");
    EXPECT_EQ(parts->depth(), 11);
    parts->Exit();
    parts->Exit();
    const auto lines = fileLines(trace());
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "1: Enter r1()");
    EXPECT_EQ(lines[2], "    3: Enter r3()");
    EXPECT_EQ(lines[10], std::string(20, ' ') + "11: Enter r11()");
    EXPECT_EQ(lines[11], std::string(20, ' ') + "11: Enter r12()");
    EXPECT_EQ(lines[12], std::string(20, ' ') + "11:  Exit r12()");
    EXPECT_EQ(lines[13], std::string(18, ' ') + "10:  Exit r10()");
}

TEST_F(TraceObject, LevelHighIsClampedToTheStack) {
    struct Case {
        std::string value;
        int levelHigh;
        int depthAfter21;
    };
    // LevelHigh is clamped to 0 to 19, and blanks around the number are ignored. In each case the
    // depth after 21 Enters is LevelHigh + 1; e.g. 25 gives 19 and depth 20, -4 gives 0 and depth
    // 1.
    const Case cases[] = {{"25", 19, 20}, {"-4", 0, 1}, {" 3 ", 3, 4}};
    for (const auto& c : cases) {
        auto parts = init("[ZuTrack]\r\nLevelHigh=" + c.value + "\r\n");
        EXPECT_EQ(parts->levelHigh(), c.levelHigh) << c.value;
        for (int i = 1; i <= 21; ++i)
            parts->Enter("B", "r()");
        EXPECT_EQ(parts->depth(), c.depthAfter21) << c.value;
    }
}

TEST_F(TraceObject, LevelHighThatIsNotANumberCountsAsTenAndIsTraced) {
    // A value that is no number falls back to 10. A stamped line naming the key and value, written
    // during Init, is the only trace line.
    auto parts = init("[ZuTrack]\r\nTracking=ON\r\nLevelHigh=ten\r\n");
    EXPECT_EQ(parts->levelHigh(), 10);
    const std::vector<std::string> lines = fileLines(trace());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "2024/01/05 09:03:04: IniInteger():P90:[ZuTrack]LevelHigh=[ten] is not a number, default 10");
}

TEST_F(TraceObject, MessageKindsDecideTheFiles) {
    auto parts = init(kBothOn);
    parts->Enter("B", "f()");
    // Kind E goes to both files, O to neither, and B to the trace only. An O Enter still raises
    // the depth, so the message inside it shows at 2, but its Enter and Exit are written nowhere.
    parts->Message("E", "P10", "bad value");
    parts->Message("O", "P11", "never");
    parts->Message("B", "P12", "trace only");
    parts->Enter("O", "quiet()");
    parts->Message("B", "", "inside quiet");
    parts->Exit();
    parts->Exit();
    parts->Exit();  // no open routine: nothing
    EXPECT_EQ(parts->depth(), 0);
    EXPECT_EQ(fileLines(log()), (std::vector<std::string>{"Enter f()", "P10:bad value", " Exit f()"}));
    EXPECT_EQ(fileLines(trace()),
              (std::vector<std::string>{"1: Enter f()", "1: P10:bad value", "1: P12:trace only",
                                        "  2: inside quiet", "1:  Exit f()"}));
}

TEST_F(TraceObject, LinesAreCutTo255Bytes) {
    auto parts = init(kBothOn);
    // The trace's 21-byte stamp prefix leaves room for 234 of the 300 x's in a 255-byte line, and
    // the log's "Enter " takes 6, leaving 249 r's.
    parts->Track(std::string(300, 'x'));
    parts->Enter("B", std::string(300, 'r'));
    const auto lines = fileLines(trace());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2024/01/05 09:03:04: " + std::string(255 - 21, 'x'));
    EXPECT_EQ(lines[1].size(), 255u);
    EXPECT_EQ(fileLines(log())[0], "Enter " + std::string(249, 'r'));
}

TEST_F(TraceObject, ALineThatCannotBeWrittenTurnsThatFileOffForTheRun) {
    auto parts = init(kBothOn);
    std::filesystem::remove(trace());
    std::filesystem::create_directory(trace());  // a folder where the file was: appends fail
    // The failed append throws nothing and switches off tracking alone; logging goes on.
    EXPECT_NO_THROW(parts->Enter("B", "lost()"));
    EXPECT_FALSE(parts->tracking());
    EXPECT_TRUE(parts->logging());
    // Even with the folder gone, tracking stays off, so nothing recreates the trace file.
    std::filesystem::remove(trace());
    parts->Track("not written either");
    parts->Exit();
    EXPECT_FALSE(std::filesystem::exists(trace()));
    EXPECT_EQ(fileLines(log()), (std::vector<std::string>{"Enter lost()", " Exit lost()"}));
}

TEST_F(TraceObject, FilesThatCannotBeCreatedAreOffAndTheProgramGoesOn) {
    // The missing subfolder means neither file can be created.
    auto parts = init(
        "[ZuJobCon]\r\nLogging=ON\r\nLogFileName=missing/zilog.log\r\n"
        "[ZuTrack]\r\nTracking=ON\r\nTrackFileName=missing/zitrack.log\r\n");
    EXPECT_FALSE(parts->logging());
    // The trace file name is kept as a full path even though the file cannot be used.
    EXPECT_EQ(parts->traceFileName(), dir_.file("missing/zitrack.log"));
    EXPECT_NO_THROW(parts->Start("C.exe"));
    EXPECT_FALSE(parts->tracking());
    // Making the folder afterwards does not switch tracking back on, so End writes nothing.
    dir_.mkdir("missing");
    parts->End();
    EXPECT_FALSE(std::filesystem::exists(dir_.file("missing/zitrack.log")));
}

TEST_F(TraceObject, TraceScopeExitsOnEveryPath) {
    auto parts = init(kBothOn);
    {
        // TraceScope enters in its constructor and exits in its destructor, so the exception
        // leaving inner's scope still writes its Exit.
        TraceScope outer(parts.get(), "outer()");
        try {
            TraceScope inner(parts.get(), "inner()");
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(parts->depth(), 1);
    }
    EXPECT_EQ(parts->depth(), 0);
    EXPECT_EQ(fileLines(trace()), (std::vector<std::string>{"1: Enter outer()", "  2: Enter inner()",
                                                            "  2:  Exit inner()", "1:  Exit outer()"}));
    TraceScope none(nullptr, "before start-up()");  // no trace object yet: nothing happens
}

}  // namespace
}  // namespace sorvane::lib
