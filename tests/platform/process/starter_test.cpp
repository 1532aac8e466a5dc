/*
 * Tests the starter's free functions against a RecordingProcessBackend installed by
 * ScopedProcessBackend, so no program runs. Each call that reaches the back end is recorded with
 * its kind, words and work folder. The tests check that argument forms and command lines reach the
 * back end as given, and that an empty program fails without reaching it. They also check that the
 * back end's result is handed back and that openWithRegisteredProgram gives xdg-open one absolute
 * path or URL. A last test checks that scopes nest and each restores the back end before it.
 */
#include "platform/process/starter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/cp932.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using Kind = RecordedStart::Kind;
using Words = std::vector<std::string>;

// scope_ is declared after fake_, so it installs fake_ once fake_ exists and is destroyed first,
// putting the earlier back end back.
class Starter : public ::testing::Test {
protected:
    RecordingProcessBackend fake_;
    ScopedProcessBackend scope_{fake_};
};

TEST_F(Starter, DetachedFormsReachTheBackEndAsGiven) {
    const std::string diary = ansi("/home/u/日記 2024/-today.txt");
    EXPECT_TRUE(startDetached({"notepad.exe", "a b"}, "/work"));
    EXPECT_TRUE(startDetached("notepad.exe", {diary}));
    EXPECT_TRUE(startDetached("viewer", {}, "/w"));
    // Split on the Windows rules: the outer blanks go, the quoted path loses its quotes and keeps
    // its backslashes, and "x y" stays one word.
    EXPECT_TRUE(startCommandLine(R"(  "C:\Tools\view.exe" /s "x y" )", "/cwd"));
    const std::vector<RecordedStart> expected = {
        {Kind::Detached, {"notepad.exe", "a b"}, "/work"},
        {Kind::Detached, {"notepad.exe", diary}, ""},
        {Kind::Detached, {"viewer"}, "/w"},
        {Kind::Detached, {R"(C:\Tools\view.exe)", "/s", "x y"}, "/cwd"},
    };
    EXPECT_EQ(fake_.starts, expected);
}

TEST_F(Starter, EmptyProgramStartsNothingAndFails) {
    const StartResult results[] = {
        startDetached(Words{}),
        startDetached(Words{"", "file.txt"}),
        startDetached("", {"/home/u/diary.txt"}),
        startCommandLine(""),
        startCommandLine("  \t "),
        startCommandLine(R"("" file.txt)"),
        startAndWait(Words{}),
        startAndWait({"", "/tmp/x.txt"}),
        openWithRegisteredProgram(""),
    };
    for (const StartResult& result : results) {
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
    }
    // An empty program word, or a blank command line, fails with a message before anything is
    // recorded.
    EXPECT_TRUE(fake_.starts.empty());
}

TEST_F(Starter, BackEndResultIsPassedOn) {
    // The fake answers through respond: exit code 3 for waits, and for detached starts a failure
    // naming the program.
    fake_.respond = [](const RecordedStart& start) {
        if (start.kind == Kind::Wait) return StartResult::success(3);
        return StartResult::failure(start.argv.front() + ": program not found");
    };
    const StartResult detached = startDetached({"missing"});
    EXPECT_FALSE(detached.ok);
    EXPECT_EQ(detached.error, "missing: program not found");
    const StartResult waited = startAndWait({"gedit", "--wait", "/tmp/a.txt"}, "/tmp");
    EXPECT_TRUE(waited.ok);
    EXPECT_EQ(waited.exitCode, 3);
    ASSERT_EQ(fake_.starts.size(), 2u);
    // The record must keep the Wait kind, every word and the work folder.
    EXPECT_EQ(fake_.starts[1], (RecordedStart{Kind::Wait, {"gedit", "--wait", "/tmp/a.txt"}, "/tmp"}));
}

TEST_F(Starter, OpenWithRegisteredProgramPassesOneAbsoluteArgument) {
    sorvane::testing::TempDir dir;
    const std::string folder = fromUtf8(dir.mkdir("help 1"));
    const std::string page = fromUtf8(dir.write("help 1/Orrindel.html", "<html/>"));
    {
        const sorvane::testing::ScopedCurrentFolder inFolder(toUtf8(folder));
        // The relative name is made absolute against the current folder at call time, so from
        // inside "help 1" it gives the same path as page.
        openWithRegisteredProgram("Orrindel.html");
    }
    openWithRegisteredProgram(page);
    openWithRegisteredProgram("https://example.com/a b?x=1");
    openWithRegisteredProgram("mailto:someone@example.com");
    // The dash word becomes a path under the current folder, so xdg-open's argument starts with
    // the folder rather than a dash; URLs pass unchanged.
    openWithRegisteredProgram("-rf");
    const std::vector<RecordedStart> expected = {
        {Kind::Detached, {"xdg-open", page}, ""},
        {Kind::Detached, {"xdg-open", page}, ""},
        {Kind::Detached, {"xdg-open", "https://example.com/a b?x=1"}, ""},
        {Kind::Detached, {"xdg-open", "mailto:someone@example.com"}, ""},
        {Kind::Detached, {"xdg-open", fromUtf8(std::filesystem::current_path().string()) + "/-rf"}, ""},
    };
    EXPECT_EQ(fake_.starts, expected);
}

TEST(ScopedProcessBackendTest, RestoresThePreviousBackEnd) {
    // real is whichever back end is current before any scope, and must be current again once both
    // scopes end.
    ProcessBackend& real = currentProcessBackend();
    RecordingProcessBackend outer;
    {
        ScopedProcessBackend outerScope(outer);
        RecordingProcessBackend inner;
        {
            ScopedProcessBackend innerScope(inner);
            EXPECT_EQ(&currentProcessBackend(), &inner);
            startDetached({"a"});
        }
        EXPECT_EQ(&currentProcessBackend(), &outer);
        startDetached({"b"});
        // Each start is recorded only by the back end current at the call, so inner holds "a" and
        // outer only "b".
        EXPECT_EQ(inner.starts, (std::vector<RecordedStart>{{Kind::Detached, {"a"}, ""}}));
    }
    EXPECT_EQ(outer.starts, (std::vector<RecordedStart>{{Kind::Detached, {"b"}, ""}}));
    EXPECT_EQ(&currentProcessBackend(), &real);
}

}  // namespace
}  // namespace sorvane::platform
