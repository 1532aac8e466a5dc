// Starts the test tree's own stand-in program (argv_helper) for real.

#include "platform/process/posix_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/core/cp932.h"
#include "platform/fs/program.h"
#include "platform/process/starter.h"
#include "tests/support/build_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::ScopedEnv;

using sorvane::testing::readFile;
using sorvane::testing::TempDir;

// Full path of the built helper, in UTF-8. It is passed through fromUtf8 when started and compared
// as is with argv[0] from the dump.
const std::string kHelper = sorvane::testing::builtFile(SORVANE_ARGV_HELPER);  // UTF-8 full path

// What the helper wrote about itself.
struct Dump {
    std::string cwd;
    bool sessionLeader = false;
    // The helper's blank-separated descriptors above 2, or "?" when it could not list them; empty
    // means none reached it.
    std::string inheritedFds;
    bool stdinIsDevNull = false;
    std::string fileSizeSignal;     // "default", "ignored" or "handled"
    std::vector<std::string> argv;  // UTF-8
};

// Reads the helper's records, each "<length>:<bytes>\n", in order. A record not framed that way,
// or fewer than six records (five about the process plus argv[0]), gives nullopt.
std::optional<Dump> parseDump(const std::string& bytes) {
    std::vector<std::string> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t colon = bytes.find(':', at);
        if (colon == std::string::npos) return std::nullopt;
        const std::size_t length = std::stoul(bytes.substr(at, colon - at));
        // The byte just past the counted bytes must exist and be a newline. For "3:abc\n" from 0,
        // colon is 1, length 3, and index 5 is checked.
        if (colon + 1 + length >= bytes.size() || bytes[colon + 1 + length] != '\n') return std::nullopt;
        records.push_back(bytes.substr(colon + 1, length));
        // Steps over the colon, the bytes and the newline: for the example above, 1 + 2 + 3 = 6,
        // the start of the next record.
        at = colon + 2 + length;
    }
    if (records.size() < 6) return std::nullopt;
    return Dump{records[0],        records[1] == "1", records[2],
                records[3] == "1", records[4],        {records.begin() + 5, records.end()}};
}

// A detached program reports nothing back: wait for its file.
std::optional<Dump> awaitDump(const std::string& path) {
    // Polls for the file. The helper renames its finished file into place, so once the file exists
    // the whole dump can be read.
    const ::testing::AssertionResult written = sorvane::testing::waitUntil(
        [&] { return ::access(path.c_str(), F_OK) == 0; }, "the started program to write " + path);
    if (!written) {
        ADD_FAILURE() << written.message();
        return std::nullopt;
    }
    return parseDump(readFile(path));
}

// True when this process has no child left, reaped or not.
bool noChildLeft() {
    // With WNOHANG, waitpid(-1) returns 0 while a child runs and a pid for one not yet reaped.
    // Only -1 with ECHILD proves there is no child at all.
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::string withoutSlash(std::string path) {
    // The helper reports getcwd's text, which has no trailing slash, so one is dropped here before
    // comparing; "/" alone is kept.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

class PosixBackend : public ::testing::Test {
protected:
    TempDir dir_;
    // Members are built in order: dir_ first, so dumpPath_ and the SORVANE_ARGV_DUMP setting can
    // use it. Every helper a test starts writes to that file.
    std::string dumpPath_ = dir_.file("dump");
    ScopedEnv dumpVar_{"SORVANE_ARGV_DUMP", dumpPath_};
    PosixProcessBackend backend_;
};

TEST_F(PosixBackend, DetachedStartPassesWordsWholeInTheWorkFolder) {
    const std::string work = dir_.mkdir("作業 folder");
    // A descriptor without close-on-exec must still not reach the program.
    const int leaked = ::open(dir_.path().c_str(), O_RDONLY);
    ASSERT_GE(leaked, 0);
    const std::vector<std::string> args = {
        fromUtf8(kHelper),  ansi("日本語 の 名前.txt"), "", R"(a"b\)", "-x",
        fromUtf8("café ☃"), "$(touch boom) ; |"};

    // The descriptor stays open across the start and is closed only afterwards, so an empty
    // inheritedFds shows it did not reach the started program.
    const StartResult result = backend_.startDetached(args, fromUtf8(work));
    ::close(leaked);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.error.empty());
    EXPECT_TRUE(noChildLeft()) << "the middle child is reaped and the program is not ours";
    const auto dump = awaitDump(dumpPath_);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->cwd, withoutSlash(work));
    EXPECT_TRUE(dump->sessionLeader);
    EXPECT_EQ(dump->inheritedFds, "");
    EXPECT_TRUE(dump->stdinIsDevNull);
    // argv[0] comes back as the full UTF-8 path, and every other word byte for byte: the empty
    // word, a quote, a trailing backslash and shell syntax.
    const std::vector<std::string> expected = {kHelper,  "日本語 の 名前.txt", "", R"(a"b\)", "-x",
                                               "café ☃", "$(touch boom) ; |"};
    EXPECT_EQ(dump->argv, expected);
    // Had the words gone through a shell, $(touch boom) would have made this file in the work
    // folder.
    EXPECT_FALSE(::access(dir_.file("作業 folder/boom").c_str(), F_OK) == 0) << "no shell ran";
}

TEST_F(PosixBackend, CommandLineFindsBareNameInProgramFolder) {
    // The helper sits beside this test: "X.exe" is found as X in the program folder.
    const std::string work = dir_.mkdir("w");
    ASSERT_TRUE(startCommandLine(R"(argv_helper.exe "two words" C:\dir\)", fromUtf8(work)).ok);
    const auto dump = awaitDump(dumpPath_);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->cwd, withoutSlash(work));
    EXPECT_EQ(dump->argv, (std::vector<std::string>{kHelper, "two words", R"(C:\dir\)"}));
}

TEST_F(PosixBackend, FailedStartsAreReportedWithTheirCause) {
    const std::string plain = dir_.write("plain.txt", "text");
    const std::string folder = dir_.mkdir("folder");
    const std::string gone = fromUtf8(dir_.file("gone"));
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string workFolder;
        int errorNumber;
        std::string error;  // for the user, in Japanese
    };
    // Each case is tried detached and waited. The user's error is in code page 932 with no system
    // text; the strerror words must appear in detail.
    const Case cases[] = {
        {"unknown bare name", {"no-such-program-here"}, "", ENOENT, ansi("見つかりません。")},
        {"missing path", {fromUtf8(dir_.file("missing"))}, "", ENOENT, ansi("見つかりません。")},
        {"a folder", {fromUtf8(folder)}, "", ENOENT, ansi("見つかりません。")},
        {"not executable", {fromUtf8(plain)}, "", EACCES, ansi("アクセスが拒否されました。")},
        {"missing work folder",
         {fromUtf8(kHelper)},
         gone,
         ENOENT,
         ansi("フォルダ「") + gone + ansi("」で起動できません。") + "\r\n" + ansi("見つかりません。")},
    };
    for (const Case& c : cases) {
        for (const bool wait : {false, true}) {
            const StartResult result = wait ? backend_.startAndWait(c.argv, c.workFolder)
                                            : backend_.startDetached(c.argv, c.workFolder);
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_EQ(result.error, c.error) << c.name << ": " << toUtf8(result.error);
            EXPECT_EQ(result.errorNumber, c.errorNumber) << c.name;
            EXPECT_NE(result.detail.find(std::strerror(c.errorNumber)), std::string::npos)
                << c.name << ": the system's words go to the trace: " << result.detail;
            // A failed start must leave no child, reaped or not, in either form.
            EXPECT_TRUE(noChildLeft()) << c.name;
        }
    }
    // The dump is absent only if the helper never ran in any case.
    EXPECT_FALSE(::access(dumpPath_.c_str(), F_OK) == 0) << "nothing ran";
}

TEST_F(PosixBackend, AProgramStartedGetsTheFileSizeSignalAtItsDefault) {
    // The suite ignores the signal from its first line; what it starts must not inherit that.
    struct sigaction before {};
    ::sigaction(SIGXFSZ, nullptr, &before);
    // The signal is ignored here as in the suite, and restored from before once both starts are
    // done, so later tests see it unchanged.
    ignoreFileSizeSignal();
    ASSERT_TRUE(backend_.startAndWait({fromUtf8(kHelper)}, {}).ok);
    // startAndWait returns after the helper has ended, so its file is read at once. It is then
    // removed so awaitDump sees only the detached start's file.
    const auto waited = parseDump(readFile(dumpPath_));
    ::unlink(dumpPath_.c_str());
    ASSERT_TRUE(backend_.startDetached({fromUtf8(kHelper)}, {}).ok);
    const auto detached = awaitDump(dumpPath_);
    ::sigaction(SIGXFSZ, &before, nullptr);
    ASSERT_TRUE(waited && detached);
    EXPECT_EQ(waited->fileSizeSignal, "default");
    EXPECT_EQ(detached->fileSizeSignal, "default");
}

TEST_F(PosixBackend, WaitKeepsEventsFlowingUntilTheProgramEnds) {
    const std::string work = dir_.mkdir("edit");
    // The program ends only once the third tick of a timer of ours has made this file: the wait
    // can end only if events went on flowing while it lasted.
    const std::string go = dir_.file("go");
    ScopedEnv waitFor("SORVANE_ARGV_WAIT_FOR", go);
    ScopedEnv exitCode("SORVANE_ARGV_EXIT", "7");
    int ticks = 0;
    // The helper waits for the go file, which only the timer's third tick makes. The timer fires
    // only if startAndWait keeps the Qt event loop running while it waits.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3) dir_.write("go", "");
    });
    timer.start();

    const StartResult result = backend_.startAndWait({fromUtf8(kHelper), "file.txt"}, fromUtf8(work));

    ASSERT_TRUE(result.ok) << result.error;
    // The helper ended with SORVANE_ARGV_EXIT, so 7 shows the exit code is passed back.
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(noChildLeft());
    const auto dump = parseDump(readFile(dumpPath_));
    ASSERT_TRUE(dump) << "the program had written its file before the wait ended";
    EXPECT_EQ(dump->cwd, withoutSlash(work));
    // Unlike the detached start, the waited program does not lead a session of its own.
    EXPECT_FALSE(dump->sessionLeader);
    EXPECT_EQ(dump->argv, (std::vector<std::string>{kHelper, "file.txt"}));
}

TEST_F(PosixBackend, AWaitForAProgramThatCannotStartEnds) {
    // The child is forked and fails to enter the folder: the wait must end (a wait that went on
    // would meet the test's time-out) and say so.
    const StartResult result = startAndWait({fromUtf8(kHelper), "x.txt"}, fromUtf8(dir_.file("gone")));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(noChildLeft());
}

}  // namespace
}  // namespace sorvane::platform

int main(int argc, char** argv) {
    // The application object is made before anything else, since the waiting test needs an event
    // loop for its QTimer. initProgram is given the arguments before InitGoogleTest takes out its
    // own flags.
    QCoreApplication app(argc, argv);
    sorvane::platform::initProgram(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
