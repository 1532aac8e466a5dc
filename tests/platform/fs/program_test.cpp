/*
 * Tests initProgram and the values it exposes through programName, programArguments,
 * nativeArguments and programFolder. Each init call rebuilds argv from strings and runs
 * initProgram again, and the next checks read what that call produced. The cases cover removing
 * ".exe" from the name, converting the arguments, and finding the folder. The folder comes from an
 * absolute, relative or bare argv[0], through symlinks and PATH, and falls back to the running
 * executable.
 */
#include "platform/fs/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::ScopedEnv;
using sorvane::testing::TempDir;

void init(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // argv ends with a null pointer as in a real process, and argc does not count it.
    argv.push_back(nullptr);
    initProgram(static_cast<int>(args.size()), argv.data());
}

std::string ownExecutableFolder() {
    char buffer[4096];
    // readlink writes no terminator, so n is the length; on failure n is -1, the path is empty,
    // and rfind gives npos, so npos + 1 is 0 and the result is "".
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    std::string path(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
    return path.substr(0, path.rfind('/') + 1);
}

TEST(Program, NameIsBaseOfArgv0LessExeInAnyCase) {
    struct Case {
        const char* argv0;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/sorvane/Orrindel", "Orrindel"}, {"/opt/sorvane/Quirel.EXE", "Quirel"},
        {"LINKWELL.exe", "LINKWELL"},          {"./Calmira.Exe", "Calmira"},
        {"/x/tool.exe.bak", "tool.exe.bak"},   {"/x/.exe", ".exe"},
    };
    // ".exe" is removed in any case only as the final suffix, and only when a name would remain:
    // "tool.exe.bak" and ".exe" stay whole.
    for (const Case& c : cases) {
        init({c.argv0});
        EXPECT_EQ(programName(), c.name) << c.argv0;
    }
}

TEST(Program, ArgumentsAreKeptConvertedAndAsGiven) {
    // "\xff" is not valid UTF-8; it is still kept as the fourth argument.
    init({"/opt/s/Orrindel", "-Edit", "表ソ.zrm", "\xff"});
    const std::vector<std::string> expected = {"/opt/s/Orrindel", "-Edit", ansi("表ソ.zrm")};
    ASSERT_EQ(programArguments().size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(programArguments()[i], expected[i]);
    EXPECT_EQ(toUtf8(programArguments()[3]), "\xff") << "an invalid byte survives the trip";
    const std::vector<std::string> native = {"/opt/s/Orrindel", "-Edit", "表ソ.zrm", "\xff"};
    // nativeArguments keeps the bytes exactly as passed, without conversion.
    EXPECT_EQ(nativeArguments(), native);
}

TEST(Program, FolderOfArgv0IsAbsoluteWithTrailingDelimiter) {
    init({"/opt/sorvane/bin/Quirview"});
    EXPECT_EQ(programFolder(), "/opt/sorvane/bin/");

    TempDir dir;
    dir.mkdir("bin");
    {
        // The relative argv[0] is resolved against the current folder during init; realpath is
        // used below because the temporary folder's own path may pass through links.
        const sorvane::testing::ScopedCurrentFolder inDir(dir.path());
        init({"./bin/../bin/Quirview"});
    }
    char real[4096];
    ASSERT_NE(::realpath(dir.path().c_str(), real), nullptr);
    EXPECT_EQ(programFolder(), fromUtf8(std::string(real) + "/bin/"));
}

TEST(Program, LinkElsewhereFindsTheSuiteBesideTheRealExecutable) {
    TempDir dir;
    const std::string exe = dir.write("suite/Tallow", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(exe.c_str(), 0755), 0);
    dir.mkdir("suite/ini");
    dir.mkdir("home/bin");
    ASSERT_EQ(::symlink("Tallow", dir.file("suite/Quirel").c_str()), 0);  // a mode link beside it
    ASSERT_EQ(::symlink(exe.c_str(), dir.file("home/bin/Tallow").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("suite/Quirel").c_str(), dir.file("home/bin/Quirel").c_str()), 0);
    char real[4096];
    ASSERT_NE(::realpath(dir.file("suite").c_str(), real), nullptr);
    const std::string suite = fromUtf8(std::string(real) + "/");

    struct Case {
        std::string argv0;
        std::string name;
        std::string folder;
    };
    // Links are followed to the real executable's folder, and the name still comes from argv[0].
    // The exception is a folder that holds ini/, which is used as started.
    const Case cases[] = {
        {dir.file("home/bin/Tallow"), "Tallow", suite},
        {dir.file("home/bin/Quirel"), "Quirel", suite},                      // a link to a mode link
        {dir.file("suite/Quirel"), "Quirel", fromUtf8(dir.file("suite/"))},  // has ini/: as started
    };
    for (const Case& c : cases) {
        init({c.argv0});
        EXPECT_EQ(programName(), c.name) << c.argv0;
        EXPECT_EQ(programFolder(), c.folder) << c.argv0;
    }
    {
        ScopedEnv path("PATH", dir.file("home/bin"));
        // A bare name is looked up on PATH, and the link found there is followed into the suite.
        init({"Tallow"});
        EXPECT_EQ(programFolder(), suite);
    }
}

TEST(Program, BareNameIsFoundOnPathElseTheRunningExecutable) {
    TempDir dir;
    const std::string exe = dir.write("apps/表示Tool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(exe.c_str(), 0755), 0);
    dir.write("plain/表示Tool", "not executable");
    {
        // The first PATH entry does not exist, and the second holds a file with that name that is
        // not executable, so only the third is chosen.
        ScopedEnv path("PATH", dir.file("none") + ":" + dir.file("plain") + ":" + dir.file("apps"));
        init({"表示Tool"});
        EXPECT_EQ(programFolder(), fromUtf8(dir.file("apps/")));
        init({"NotInstalledAnywhere"});
        // A name found nowhere on PATH falls back to the folder of the running test binary.
        EXPECT_EQ(programFolder(), fromUtf8(ownExecutableFolder()));
    }
    // With no arguments at all, the name is empty and the folder is still the running binary's.
    init({});
    EXPECT_EQ(programName(), "");
    EXPECT_EQ(programFolder(), fromUtf8(ownExecutableFolder()));
}

}  // namespace
}  // namespace sorvane::platform
