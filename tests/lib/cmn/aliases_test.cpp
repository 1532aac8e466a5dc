/*
 * Checks how "[$NAME$]" tokens expand from built-in names, an alias ini file and the environment,
 * then the helpers built on that expansion: path checks, a command starter that splits the
 * expanded line into arguments with no shell, help display, and a depth-limited file search. The
 * Aliases fixture writes the alias file into a temporary folder and points an AppGlobals at it.
 * RunCommandTest adds a recording process backend, so each start is captured instead of run, and
 * it also keeps the current folder, which RunCommand changes. FindFileTest works on its own folder
 * tree.
 */
#include "lib/cmn/aliases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/cmn/find_file.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/zu_parts.h"
#include "platform/fs/files.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::ScopedCurrentFolder;
using sorvane::testing::ScopedEnv;
using sorvane::testing::TempDir;
namespace fs = std::filesystem;

// The fixture's ScopedEnv sets this variable to "secret" for each test, so a token naming it
// expands to that value unless the environment is left out.
constexpr const char* kEnvName = "SORVANE_ALIAS_TEST_VALUE";

// A trace object that keeps what it is told.
class RecordingParts final : public TZuParts {
public:
    bool Init(std::string_view, std::string_view) override { return true; }
    void Start(std::string_view) override {}
    void Enter(std::string_view, std::string_view routine) override {
        lines.push_back("Enter " + std::string(routine));
    }
    void Exit() override { lines.push_back("Exit"); }
    void Message(std::string_view, std::string_view, std::string_view) override {}
    void Track(std::string_view text) override { lines.push_back(std::string(text)); }
    void End() override {}
    // Only Enter, Exit and Track add lines here, in call order, so the failure test's three-line
    // list counts exactly those calls.
    std::vector<std::string> lines;
};

class Aliases : public ::testing::Test {
protected:
    void SetUp() override {
        // DOCS holds a built-in token, so it needs a second round. SELF adds one "x" per round and
        // BOOM doubles its tokens each round, which reaches the round and size limits. EMPTY has
        // an empty value. The lines end in CRLF.
        dir_.write("bin/ini/zuAlias.ini",
                   "[alias]\r\nDOCS=[$PROGDIR$]/docs\r\nTOOL=/usr/local/bin/tool\r\nSELF=x[$SELF$]\r\n"
                   "BOOM=[$BOOM$][$BOOM$]\r\nEMPTY=\r\n");
        // dirProg has no trailing slash and dirProgD has one; [$PROGDIR$] gives dirProg, so
        // "[$PROGDIR$]/docs" becomes ".../bin/docs".
        globals_.dirProg = dir_.path() + "bin";
        globals_.dirProgD = globals_.dirProg + "/";
        // No file is written at this path; [$INIFILE$] expands to the string as given.
        globals_.pathIni = dir_.path() + "bin/ini/Calmira.ini";
        globals_.pathAlias = dir_.path() + "bin/ini/zuAlias.ini";
    }

    ScopedEnv secret_{kEnvName, "secret"};
    TempDir dir_;
    AppGlobals globals_;
};

TEST_F(Aliases, TokensExpand) {
    const std::string prog = dir_.path() + "bin";
    struct Case {
        std::string text;
        std::string expected;
    };
    // A token is matched against the upper-case built-ins, the alias file's keys and the
    // environment; a name found in none of them expands to empty text. For example,
    // "[$DOCS$]/a.txt" becomes "[$PROGDIR$]/docs/a.txt" in round one and prog + "/docs/a.txt" in
    // round two.
    const Case cases[] = {
        {"[$PROGDIR$]\\docs", prog + "\\docs"},
        {"[$INIFILE$]", prog + "/ini/Calmira.ini"},
        {"[$DOCS$]/a.txt", prog + "/docs/a.txt"},  // a value that holds a token: two rounds
        {"[$TOOL$] [$TOOL$]", "/usr/local/bin/tool /usr/local/bin/tool"},
        {"a[$NOWHERE_AT_ALL$]b", "ab"},  // neither alias nor variable: gone with its brackets
        {"[$EMPTY$]", ""},
        {std::string("[$") + kEnvName + "$]", "secret"},
        {"x$] [$TOOL$]", "x$] [$TOOL$]"},  // a "$]" before the first "[$" ends the work
        {"[$TOOL", "[$TOOL"},              // no "$]"
        {"[$]", "[$]"},                    // the "$]" overlaps the "[$"
        {"[$progdir$]/x", "/x"},           // lower case is no built-in token
        {"plain text", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandAliases(c.text, globals_), c.expected) << c.text;
}

// With Leave, the environment token expands to nothing while alias and built-in tokens still
// expand, which is why the expected text ends in a blank.
TEST_F(Aliases, LeavingTheEnvironmentOutKeepsTheAliasFileAndBuiltIns) {
    const std::string text = std::string("[$DOCS$] [$INIFILE$] [$") + kEnvName + "$]";
    EXPECT_EQ(ExpandAliases(text, globals_, AliasEnvironment::Leave),
              dir_.path() + "bin/docs " + globals_.pathIni + " ");
}

// With pathIni empty, INIFILE is looked up like any other name. It vanishes while the variable is
// unset and takes the variable's value once it is set.
TEST_F(Aliases, IniFileBeforeItIsKnownGoesThroughAliasesAndEnvironment) {
    globals_.pathIni.clear();
    {
        const ScopedEnv unset("INIFILE", std::nullopt);
        EXPECT_EQ(ExpandAliases("<[$INIFILE$]>", globals_), "<>");
    }
    const ScopedEnv fromEnvironment("INIFILE", "/from/env.ini");
    EXPECT_EQ(ExpandAliases("<[$INIFILE$]>", globals_), "</from/env.ini>");
}

// A nonexistent alias file and an empty alias path both give no alias keys. PROGDIR still expands,
// while DOCS and TOOL become empty.
TEST_F(Aliases, MissingAliasFileLeavesTheFallbacks) {
    globals_.pathAlias = dir_.path() + "bin/ini/none.ini";
    EXPECT_EQ(ExpandAliases("[$PROGDIR$]|[$DOCS$]|[$PROGDIR$]", globals_),
              globals_.dirProg + "||" + globals_.dirProg);
    globals_.pathAlias.clear();
    EXPECT_EQ(ExpandAliases("[$TOOL$]", globals_), "");
}

TEST_F(Aliases, SelfReferenceStopsAfterTheRoundLimit) {
    // Each round adds one "x" and leaves the token in place, so after the limit the token stays
    // unexpanded; with a limit of 3 the result would be "xxx[$SELF$]".
    EXPECT_EQ(ExpandAliases("[$SELF$]", globals_), std::string(kMaxAliasRounds, 'x') + "[$SELF$]");
    // A value that doubles itself stops before the text outgrows the limit.
    const std::string boom = ExpandAliases("[$BOOM$]", globals_);
    EXPECT_LE(boom.size(), kMaxExpandedBytes);
    EXPECT_NE(boom.find("[$BOOM$]"), std::string::npos);
}

// Both helpers expand aliases, accept backslashes, resolve relative paths against the current
// folder and drop "." and ".." parts. Each returns empty text unless the path exists as its own
// kind, so a folder gives an empty file result and a file gives an empty folder result.
TEST_F(Aliases, ExistingDirAndFileGiveFullPaths) {
    // Makes the temporary folder current, so that "bin/ini" resolves inside it.
    ScopedCurrentFolder cwd(dir_.path());
    const std::string ini = dir_.path() + "bin/ini";
    struct Case {
        std::string path;
        std::string dir;
        std::string file;
    };
    const Case cases[] = {
        {"", "", ""},
        {"[$PROGDIR$]/ini", ini, ""},
        {"[$PROGDIR$]\\ini", ini, ""},  // written on Windows
        {"bin/ini", ini, ""},           // against the current folder
        {"[$PROGDIR$]/ini/zuAlias.ini", "", ini + "/zuAlias.ini"},
        {"bin/./ini/../ini/zuAlias.ini", "", ini + "/zuAlias.ini"},
        {"[$PROGDIR$]/missing", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExistingDir(c.path, globals_), c.dir) << c.path;
        EXPECT_EQ(ExistingFile(c.path, globals_), c.file) << c.path;
    }
}

// Existing names get their backslashes, doubled slashes, "." and ".." cleaned into a full path;
// names that do not exist come back exactly as given.
TEST_F(Aliases, ShellPathCleansExistingNamesOnly) {
    ScopedCurrentFolder cwd(dir_.path());
    const std::string ini = dir_.path() + "bin/ini";
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"bin//ini/./zuAlias.ini", ini + "/zuAlias.ini"},
        {"bin\\ini", ini},
        {ini + "/../ini", ini},
        {"bin/missing.txt", "bin/missing.txt"},
        {"::{20D04FE0}", "::{20D04FE0}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellPath(c.name), c.expected) << c.name;
}

// Declared after backend_, useBackend_ is built after it and removed before it. restore_ brings
// back the current folder that RunCommand changes.
class RunCommandTest : public Aliases {
protected:
    platform::RecordingProcessBackend backend_;
    platform::ScopedProcessBackend useBackend_{backend_};
    ScopedCurrentFolder restore_;
};

TEST_F(RunCommandTest, ExpandsEntersTheFolderForGoodAndStartsWithoutShell) {
    const std::string work = dir_.mkdir("work");
    // The expanded line is split on blanks, and the double quotes keep "my file.txt" in one word
    // and are then removed. ";rm -rf x" ends up as three plain arguments because no shell reads
    // the line.
    RunCommand("[$TOOL$] \"[$DOCS$]/my file.txt\" ;rm -rf x", work, globals_);
    ASSERT_EQ(backend_.starts.size(), 1u);
    EXPECT_EQ(backend_.starts[0].argv,
              (std::vector<std::string>{"/usr/local/bin/tool", dir_.path() + "bin/docs/my file.txt", ";rm",
                                        "-rf", "x"}));
    // currentFolder() has no trailing slash and mkdir's result has one, hence the added "/".
    EXPECT_EQ(platform::currentFolder() + "/", work);

    // A missing folder leaves the current folder as it is; the command still starts.
    RunCommand("[$TOOL$]", dir_.path() + "gone", globals_);
    EXPECT_EQ(platform::currentFolder() + "/", work);
    EXPECT_EQ(backend_.starts.size(), 2u);
}

TEST_F(RunCommandTest, ProgramFolderWithBlanksNeedsNoQuotes) {
    const std::string folder = dir_.mkdir("My Apps");
    const std::string program = dir_.write("My Apps/Tallow", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    globals_.dirProgD = folder;
    // The same pair of forms SetUp uses: dirProg is dirProgD without its trailing slash.
    globals_.dirProg = folder.substr(0, folder.size() - 1);
    // The program folder holds a blank, yet it stays one word in both runs. TALLOW.EXE is not the
    // file written, so this holds whether or not the named file exists. Quotes inside a word join
    // "a b" to it and are dropped.
    RunCommand("[$PROGDIR$]/Tallow -LUrl\"a b\"", dir_.path(), globals_);
    RunCommand("[$PROGDIR$]/TALLOW.EXE x", dir_.path(), globals_);
    ASSERT_EQ(backend_.starts.size(), 2u);
    EXPECT_EQ(backend_.starts[0].argv, (std::vector<std::string>{program, "-LUrla b"}));
    EXPECT_EQ(backend_.starts[1].argv, (std::vector<std::string>{folder + "TALLOW.EXE", "x"}));
}

TEST_F(RunCommandTest, EnvironmentCanBeLeftOut) {
    // The token is the whole second word and expands to nothing, so no argument is left for it.
    RunCommand(std::string("tool [$") + kEnvName + "$]", dir_.path(), globals_, AliasEnvironment::Leave);
    ASSERT_EQ(backend_.starts.size(), 1u);
    EXPECT_EQ(backend_.starts[0].argv, (std::vector<std::string>{"tool"}));
}

TEST_F(RunCommandTest, FailureIsTracedAndIgnored) {
    RecordingParts parts;
    globals_.objParts = &parts;
    // Every start now fails. RunCommand does not throw; between Enter and Exit it traces the
    // unexpanded command text and the backend's reason.
    backend_.respond = [](const platform::RecordedStart&) {
        return platform::StartResult::failure("no such program");
    };
    EXPECT_NO_THROW(RunCommand(std::string("nothing [$") + kEnvName + "$]", dir_.path(), globals_));
    EXPECT_EQ(parts.lines, (std::vector<std::string>{"Enter RunCommand()",
                                                     std::string("RunCommand():P90:start failed[nothing [$") +
                                                         kEnvName + "$]],no such program",
                                                     "Exit"}));
    // A blank line starts nothing and is traced the same way.
    parts.lines.clear();
    // A blank line makes no start call, so the count stays at one, but it traces the same failure
    // line.
    RunCommand("   ", dir_.path(), globals_);
    EXPECT_EQ(backend_.starts.size(), 1u);
    ASSERT_EQ(parts.lines.size(), 3u);
    EXPECT_EQ(parts.lines[1].rfind("RunCommand():P90:start failed[   ]", 0), 0u);
}

// With no .html page in dirHtml, the .chm of the same name is opened even though it does not
// exist; once the page is written, the page is opened. Both go through xdg-open.
TEST_F(RunCommandTest, HelpOpensTheHtmlPageElseTheCompiledHelp) {
    globals_.dirHtml = dir_.mkdir("html");
    DispHelp("Quaymark", globals_);
    dir_.write("html/Quaymark.html", "<html></html>");
    DispHelp("Quaymark", globals_);
    ASSERT_EQ(backend_.starts.size(), 2u);
    EXPECT_EQ(backend_.starts[0].argv,
              (std::vector<std::string>{"xdg-open", globals_.dirHtml + "Quaymark.chm"}));
    EXPECT_EQ(backend_.starts[1].argv,
              (std::vector<std::string>{"xdg-open", globals_.dirHtml + "Quaymark.html"}));
}

class FindFileTest : public ::testing::Test {
protected:
    TempDir dir_;
    // Built after dir_ because it is declared after it; the mkdir result ends in "/".
    std::string root_ = dir_.mkdir("root");
};

TEST_F(FindFileTest, FilesOfAFolderComeBeforeItsSubfolders) {
    dir_.write("root/sub/diary.txt", "");
    dir_.write("root/zz_DIARY.log", "");
    // The name matches without regard to case and may be part of a longer name. Files are checked
    // before subfolders, so the root's file wins over sub/diary.txt.
    EXPECT_EQ(FindFile(root_, "Diary", 1, 10), root_ + "zz_DIARY.log");
}

TEST_F(FindFileTest, FirstSubfolderInListingOrderWins) {
    for (const char* sub : {"a", "b", "c", "d"})
        dir_.write(std::string("root/") + sub + "/x/note.txt", "");
    std::string first;
    // The expected path comes from the first entry listFolder returns, because subfolders are
    // searched in listing order, not name order.
    for (const auto& entry : platform::listFolder(root_)) {
        if (first.empty()) first = root_ + entry.name + "/x/note.txt";
    }
    EXPECT_EQ(FindFile(root_, "NOTE", 1, 10), first);
    // Without a trailing "/" the result is composed the same way.
    EXPECT_EQ(FindFile(dir_.path() + "root", "note", 1, 10), first);
}

// The third argument is the level given to the root and the fourth the deepest level searched.
// Counting the root as 1, deep.txt lies at level 3: 1..3 finds it, 1..2 stops short, and 2..3 puts
// it at level 4.
TEST_F(FindFileTest, DepthLimitAndMisses) {
    dir_.write("root/a/b/deep.txt", "");
    EXPECT_EQ(FindFile(root_, "deep", 1, 3), root_ + "a/b/deep.txt");
    EXPECT_EQ(FindFile(root_, "deep", 1, 2), "");
    EXPECT_EQ(FindFile(root_, "deep", 2, 3), "");
    EXPECT_EQ(FindFile(root_, "nothing", 1, 10), "");
    EXPECT_EQ(FindFile(root_, "", 1, 10), "");
    EXPECT_EQ(FindFile("", "deep", 1, 10), "");  // never the root of the file system
    EXPECT_EQ(FindFile(dir_.path() + "missing", "deep", 1, 10), "");
    // Folders themselves never match.
    EXPECT_EQ(FindFile(root_, "b", 1, 2), "");
}

// Links to folders are not entered, so target.txt cannot be reached and the folder link's own name
// does not match. A link to a file matches by its own name, and the link path is returned.
TEST_F(FindFileTest, LinksToFoldersAreNotFollowedLinksToFilesMatch) {
    dir_.write("other/target.txt", "");
    fs::create_directory_symlink(dir_.path() + "other", root_ + "linked");
    fs::create_symlink(dir_.path() + "other/target.txt", root_ + "shortcut.txt");
    EXPECT_EQ(FindFile(root_, "target", 1, 10), "");
    EXPECT_EQ(FindFile(root_, "linked", 1, 10), "");
    EXPECT_EQ(FindFile(root_, "shortcut", 1, 10), root_ + "shortcut.txt");
}

}  // namespace
}  // namespace sorvane::lib
