#include "platform/process/program_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/core/cp932.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::TempDir;

// Lays out a program folder, two PATH folders and a current folder holding decoys.
class ProgramLookup : public ::testing::Test {
protected:
    void SetUp() override {
        programs_ = fromUtf8(dir_.mkdir("programs"));
        first_ = fromUtf8(dir_.mkdir("path1"));
        second_ = fromUtf8(dir_.mkdir("path2"));
        current_ = fromUtf8(dir_.mkdir("current"));
        inCurrent_.emplace(dir_.file("current"));
    }

    // An executable (or, with mode 0644, a plain) file at `path` (code page 932).
    static std::string makeFile(const std::string& path, mode_t mode = 0755) {
        const std::string utf8 = toUtf8(path);
        FILE* f = std::fopen(utf8.c_str(), "wb");
        EXPECT_NE(f, nullptr) << utf8;
        if (f != nullptr) std::fclose(f);
        EXPECT_EQ(::chmod(utf8.c_str(), mode), 0);
        return path;
    }

    std::string path() const { return first_ + ":" + second_; }

    TempDir dir_;
    std::optional<sorvane::testing::ScopedCurrentFolder> inCurrent_;
    std::string programs_, first_, second_, current_;
};

TEST_F(ProgramLookup, BareNameSearchesProgramFolderThenPathNeverCurrentFolder) {
    makeFile(current_ + "tool");
    makeFile(current_ + "onlyhere");
    EXPECT_EQ(findProgramIn("tool", programs_, path()), "") << "the current folder is never searched";
    EXPECT_EQ(findProgramIn("onlyhere", programs_, ":.:current:" + path()), "")
        << "empty and relative PATH entries are skipped";

    const std::string inSecond = makeFile(second_ + "tool");
    EXPECT_EQ(findProgramIn("tool", programs_, path()), inSecond);
    const std::string inFirst = makeFile(first_ + "tool");
    EXPECT_EQ(findProgramIn("tool", programs_, path()), inFirst) << "PATH order";
    const std::string own = makeFile(programs_ + "tool");
    EXPECT_EQ(findProgramIn("tool", programs_, path()), own) << "the program folder comes first";
}

TEST_F(ProgramLookup, BareNameMustBeAnExecutableFile) {
    makeFile(first_ + "data", 0644);
    ASSERT_EQ(::mkdir(toUtf8(programs_ + "folder").c_str(), 0755), 0);
    const std::string runnable = makeFile(second_ + "data");
    EXPECT_EQ(findProgramIn("data", programs_, path()), runnable);
    EXPECT_EQ(findProgramIn("folder", programs_, path()), "");
}

TEST_F(ProgramLookup, ExeSuffixFallsBackToTheBareName) {
    const std::string linkwell = makeFile(programs_ + "Linkwell");
    EXPECT_EQ(findProgramIn("Linkwell.exe", programs_, path()), linkwell);
    EXPECT_EQ(findProgramIn("Linkwell.EXE", programs_, path()), linkwell);
    // A real "X.exe" wins over "X" in the same folder.
    const std::string exe = makeFile(programs_ + "Linkwell.exe");
    EXPECT_EQ(findProgramIn("Linkwell.exe", programs_, path()), exe);
    // The folders are searched in order, each for "X.exe" and then "X".
    const std::string bareFirst = makeFile(first_ + "viewer");
    makeFile(second_ + "viewer.exe");
    EXPECT_EQ(findProgramIn("viewer.exe", programs_, path()), bareFirst);
    EXPECT_EQ(findProgramIn(".exe", programs_, path()), "");
}

TEST_F(ProgramLookup, WordsWithDelimitersArePaths) {
    const std::string sub = fromUtf8(dir_.mkdir("current/sub"));
    const std::string tool = makeFile(sub + "tool");
    makeFile(programs_ + "tool");
    EXPECT_EQ(findProgramIn(tool, programs_, path()), tool);
    EXPECT_EQ(findProgramIn("sub/tool", programs_, path()), tool) << "relative to the current folder";
    EXPECT_EQ(findProgramIn("sub\\tool", programs_, path()), tool) << "a path from data";
    EXPECT_EQ(findProgramIn("./sub/tool.exe", programs_, path()), tool) << "X.exe tried as X";
    EXPECT_EQ(findProgramIn("sub/missing", programs_, path()), "");
    EXPECT_EQ(findProgramIn("sub/", programs_, path()), "") << "a folder is no program";
}

TEST_F(ProgramLookup, TrailByteBackslashIsNoDelimiter) {
    // "表示" holds 0x5C as a trail byte: a bare name, searched in the folders.
    const std::string name = ansi("表示");
    const std::string own = makeFile(programs_ + name);
    EXPECT_EQ(findProgramIn(name, programs_, path()), own);
    EXPECT_EQ(findProgramIn(name + ".exe", programs_, path()), own);
}

TEST_F(ProgramLookup, CaseDiffersOnlyWhenOneNameMatches) {
    const std::string tool = makeFile(programs_ + "Tallow");
    makeFile(programs_ + "notes.txt", 0644);
    EXPECT_EQ(findProgramIn("TALLOW.EXE", programs_, path()), tool);
    EXPECT_EQ(findProgramIn("tallow", programs_, path()), tool);
    EXPECT_EQ(findProgramIn("NOTES.TXT", programs_, path()), "") << "a bare name must be executable";
    EXPECT_EQ(findProgramIn(programs_ + "TALLOW", programs_, path()), tool) << "the last name of a path";

    // Two names that differ only in case: the exact one wins, any other spelling finds none.
    const std::string upper = makeFile(programs_ + "TALLOW");
    EXPECT_EQ(findProgramIn("TALLOW.exe", programs_, path()), upper);
    EXPECT_EQ(findProgramIn("Tallow", programs_, path()), tool);
    EXPECT_EQ(findProgramIn("tallow", programs_, path()), "");
    EXPECT_EQ(findProgramIn(programs_ + "tallow.exe", programs_, path()), "");

    // PATH folders take exact names only.
    makeFile(first_ + "Helper");
    EXPECT_EQ(findProgramIn("HELPER", programs_, path()), "");
}

TEST_F(ProgramLookup, UnquotedProgramPathWithBlanksIsJoinedWordByWord) {
    const std::string apps = fromUtf8(dir_.mkdir("My  Apps/sub dir"));
    makeFile(apps + "tool");
    makeFile(programs_ + "My");
    makeFile(programs_ + "two words");
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        // The blanks between the words stay as written.
        {apps + "tool -x \"a b\"", {apps + "tool", "-x", "a b"}},
        {"  " + apps + "tool", {apps + "tool"}},
        // A first word that names a program is taken alone ("My" is one).
        {"My Apps", {"My", "Apps"}},
        {"two words here", {"two words", "here"}},
        // A quoted first word is taken as written; a word with a quote ends the joining.
        {"\"" + dir_.file("My") + "\" x", {dir_.file("My"), "x"}},
        {dir_.file("My") + " \"Apps\"/sub", {dir_.file("My"), "Apps/sub"}},
        // Nothing names a program: the plain split.
        {"no such program", {"no", "such", "program"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitProgramLine(c.line, programs_, path()), c.words) << c.line;
}

TEST_F(ProgramLookup, EmptyWordFindsNothing) {
    EXPECT_EQ(findProgramIn("", programs_, path()), "");
}

}  // namespace
}  // namespace sorvane::platform
