#include "lib/cmn/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/cmn/zu_parts.h"
#include "platform/core/errors.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::ScopedCurrentFolder;
using sorvane::testing::TempDir;

class Startup : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolders(globals_, bin_); }
    void TearDown() override { delete globals_.objParts; }

    StartupOutcome run(const StartupProfile& profile, std::string_view exe,
                       std::vector<std::string> args = {}, int height = 1080) {
        args.insert(args.begin(), bin_ + std::string(exe));
        return IniFirst(globals_, profile, args, exe, height);
    }

    TempDir dir_;
    ScopedCurrentFolder cwd_{dir_.path()};
    std::string bin_ = dir_.mkdir("suite/bin");
    AppGlobals globals_;
};

TEST_F(Startup, FoldersComeFromTheProgramFolder) {
    EXPECT_EQ(globals_.dirProgD, bin_);
    EXPECT_EQ(globals_.dirProg + "/", bin_);
    EXPECT_EQ(globals_.dirHtml, bin_ + "html/");
    EXPECT_EQ(globals_.dirIni, bin_ + "ini/");
    EXPECT_EQ(globals_.dirZust, bin_ + "zust/");
    EXPECT_EQ(globals_.dirParam, bin_ + "param/");
    EXPECT_EQ(globals_.dirParentParam, bin_ + "../param/");

    AppGlobals noSlash;
    SetProgramFolders(noSlash, dir_.path() + "suite/bin");
    EXPECT_EQ(noSlash.dirProgD, bin_);
}

struct Variant {
    const char* label;
    StartupProfile profile;
    std::string exe;
    std::vector<std::string> args;
    std::vector<std::string> files;  // created below the temporary folder before the start
    std::string nameProg;
    std::string pathIni;  // relative to the temporary folder; empty when the program stops
    std::optional<std::string> stopMessage;
    bool defaultIniMissing = false;
};

TEST_F(Startup, ProgramVariants) {
    const std::string invalid = IniInvalidMessage();
    const std::string notFound = IniNotFoundMessage();
    StartupProfile calmira;
    calmira.ownSpelling = "Calmira";
    StartupProfile quaymark;
    quaymark.ownSpelling = "Quaymark";
    quaymark.longerIniSwitch = "-IniExpand";
    quaymark.namedIniMustEndInIni = true;
    StartupProfile tessaly;
    tessaly.fixedName = "Tessaly";
    tessaly.namedIniMustEndInIni = true;
    tessaly.missingDefaultIni = MissingDefaultIni::Create;
    StartupProfile bellmoor;
    bellmoor.ownSpelling = "Bellmoor";
    bellmoor.namedIniMustEndInIni = true;
    bellmoor.missingDefaultIni = MissingDefaultIni::StopNotFound;
    StartupProfile calforge;
    calforge.fixedName = "Calforge";
    calforge.missingDefaultIni = MissingDefaultIni::StopInvalid;
    StartupProfile vantrope;

    const std::vector<Variant> variants = {
        {"own spelling",
         calmira,
         "CALMIRA",
         {},
         {"suite/bin/ini/Calmira.ini"},
         "Calmira",
         "suite/bin/ini/Calmira.ini",
         std::nullopt},
        {"other name kept",
         calmira,
         "calmira2",
         {},
         {},
         "calmira2",
         "suite/bin/ini/calmira2.ini",
         std::nullopt,
         true},
        {"named ini past the longer switch",
         quaymark,
         "quaymark",
         {"-IniExpandON", "-inimine.INI"},
         {"mine.INI"},
         "Quaymark",
         "mine.INI",
         std::nullopt},
        {"named ini written with a backslash",
         calmira,
         "Calmira",
         {"-Inisub\\c.ini"},
         {"sub/c.ini"},
         "Calmira",
         "sub/c.ini",
         std::nullopt},
        {"named ini missing",
         calmira,
         "Calmira",
         {"-Inigone.ini"},
         {"suite/bin/ini/Calmira.ini"},
         "Calmira",
         "",
         invalid},
        {"named ini not .INI", quaymark, "Quaymark", {"-Inimine.txt"}, {"mine.txt"}, "Quaymark", "", invalid},
        {"named ini not .INI allowed",
         calmira,
         "Calmira",
         {"-Inimine.txt"},
         {"mine.txt"},
         "Calmira",
         "mine.txt",
         std::nullopt},
        {"fixed name, default created",
         tessaly,
         "renamer",
         {},
         {},
         "Tessaly",
         "suite/bin/ini/Tessaly.ini",
         std::nullopt,
         true},
        {"default missing: not found", bellmoor, "Bellmoor", {}, {}, "Bellmoor", "", notFound},
        {"default missing: invalid", calforge, "x", {}, {}, "Calforge", "", invalid},
        {"mode name stays on defaults",
         vantrope,
         "LINKWELL",
         {},
         {},
         "LINKWELL",
         "suite/bin/ini/LINKWELL.ini",
         std::nullopt,
         true},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.label);
        TempDir dir;
        ScopedCurrentFolder cwd(dir.path());
        const std::string bin = dir.mkdir("suite/bin");
        for (const auto& f : v.files)
            dir.write(f, "[x]\r\n");
        AppGlobals globals;
        SetProgramFolders(globals, bin);
        std::vector<std::string> args{bin + v.exe};
        args.insert(args.end(), v.args.begin(), v.args.end());

        const StartupOutcome outcome = IniFirst(globals, v.profile, args, v.exe, 900);
        std::unique_ptr<TZuParts> owner(globals.objParts);
        EXPECT_EQ(globals.nameProg, v.nameProg);
        if (v.stopMessage) {
            EXPECT_TRUE(outcome.stop);
            EXPECT_EQ(outcome.stopMessage, *v.stopMessage);
            EXPECT_EQ(globals.objParts, nullptr);  // the stop comes before the trace object
        } else {
            EXPECT_FALSE(outcome.stop);
            EXPECT_EQ(globals.pathIni, dir.path() + v.pathIni);
            EXPECT_EQ(outcome.defaultIniMissing, v.defaultIniMissing);
            EXPECT_NE(globals.objParts, nullptr);
            EXPECT_EQ(globals.scType, 4);
        }
    }
}

TEST_F(Startup, CreatedDefaultIniExists) {
    StartupProfile tessaly;
    tessaly.fixedName = "Tessaly";
    tessaly.missingDefaultIni = MissingDefaultIni::Create;
    dir_.mkdir("suite/bin/ini");
    const auto outcome = run(tessaly, "Tessaly");
    EXPECT_TRUE(outcome.defaultIniMissing);
    EXPECT_TRUE(platform::fileExists(bin_ + "ini/Tessaly.ini"));
    // The second start finds it.
    delete globals_.objParts;
    globals_.objParts = nullptr;
    EXPECT_FALSE(run(tessaly, "Tessaly").defaultIniMissing);
}

TEST_F(Startup, AliasAndProgramTableFallBackToTheIniFile) {
    dir_.write("suite/bin/ini/Calmira.ini", "");
    dir_.write("suite/bin/ini/zuAlias.ini", "");
    dir_.write("other.ini", "");
    run(StartupProfile{}, "Calmira", {"-Iniother.ini"});
    EXPECT_EQ(globals_.pathIni, dir_.path() + "other.ini");
    EXPECT_EQ(globals_.pathAlias, bin_ + "ini/zuAlias.ini");
    EXPECT_EQ(globals_.pathProgram, dir_.path() + "other.ini");
}

TEST_F(Startup, TraceIsSetUpFromTheProgramsOwnIniWhateverTheSwitchSays) {
    dir_.write("suite/bin/ini/Calmira.ini", "[ZuTrack]\r\nTracking=ON\r\n");
    dir_.write("other.ini", "");
    run(StartupProfile{}, "Calmira", {"-Iniother.ini"});
    EXPECT_EQ(platform::splitLines(sorvane::testing::readFile(dir_.file("zitrack.log"))),
              (std::vector<std::string>{"***** This is Calmira.exe Tracking *****", "START Calmira.exe"}));
}

TEST_F(Startup, TraceIniCanBeNamed) {
    StartupProfile bellshift;
    bellshift.fixedName = "Bellshift";
    bellshift.traceIniName = "zuParts.ini";
    dir_.write("suite/bin/ini/Bellshift.ini", "[ZuTrack]\r\nTracking=ON\r\nTrackFileName=wrong.log\r\n");
    dir_.write("suite/bin/ini/zuParts.ini", "[ZuTrack]\r\nTracking=ON\r\n");
    run(bellshift, "mover");
    EXPECT_EQ(globals_.pathIni, bin_ + "ini/Bellshift.ini");
    EXPECT_FALSE(platform::fileExists(dir_.file("wrong.log")));
    EXPECT_EQ(platform::splitLines(sorvane::testing::readFile(dir_.file("zitrack.log"))).at(1),
              "START Bellshift.exe");
}

TEST_F(Startup, BadLevelHighDoesNotStopTheStart) {
    dir_.write("suite/bin/ini/Calmira.ini", "[ZuTrack]\r\nLevelHigh=x\r\n");
    EXPECT_FALSE(run(StartupProfile{}, "Calmira").stop);
    EXPECT_NE(globals_.objParts, nullptr);
}

TEST_F(Startup, ExistingTraceObjectIsKept) {
    TZuParts* first = CreateParts();
    globals_.objParts = first;
    run(StartupProfile{}, "Calmira");
    EXPECT_EQ(globals_.objParts, first);
}

}  // namespace
}  // namespace sorvane::lib
