/*
 * Checks the start-up sequence. SetProgramFolders derives every folder from the program folder.
 * IniFirst then takes a profile, the argument list, the executable name and the screen height, and
 * fills AppGlobals with the program name, the ini, alias and program-table paths, the size class
 * and a trace object. A start either goes on, possibly reporting that the default ini was missing,
 * or returns a stop with a message, and then no trace object is made. An ini problem reaches the
 * user as that stop message or as one notice, and the cases expect one or the other, never both.
 */
#include "lib/cmn/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::ScopedCurrentFolder;
using sorvane::testing::TempDir;

// Each test gets a fresh temporary folder made current, with a suite/bin program folder inside it
// and the globals already pointed at it. The members must stay in this order: cwd_ and bin_ both
// read dir_, and on destruction the old current folder comes back before the temporary folder
// goes.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolders(globals_, bin_); }
    // IniFirst leaves the trace object it makes in globals_.objParts for the caller to free. A
    // test that runs it again deletes and nulls it first, so this delete stays the only one.
    void TearDown() override { delete globals_.objParts; }

    StartupOutcome run(const StartupProfile& profile, std::string_view exe,
                       std::vector<std::string> args = {}, int height = 1080) {
        // Argument 0 is the full program path, as a real start passes it, so switch lookups see
        // the same list shape. The default height of 1080 picks one size class for every test that
        // does not care.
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
    // dirProgD keeps the trailing slash and dirProg drops it. The other folders are named
    // subfolders of it, and the parent param folder is reached through ".." rather than a resolved
    // path.
    EXPECT_EQ(globals_.dirProg + "/", bin_);
    EXPECT_EQ(globals_.dirHtml, bin_ + "html/");
    EXPECT_EQ(globals_.dirIni, bin_ + "ini/");
    EXPECT_EQ(globals_.dirZust, bin_ + "zust/");
    EXPECT_EQ(globals_.dirParam, bin_ + "param/");
    EXPECT_EQ(globals_.dirParentParam, bin_ + "../param/");

    AppGlobals noSlash;
    // Given the folder without its trailing slash, SetProgramFolders still yields the slashed
    // form.
    SetProgramFolders(noSlash, dir_.path() + "suite/bin");
    EXPECT_EQ(noSlash.dirProgD, bin_);
}

// One start-up case for the table-driven test. Entries fill the fields by position, so a new field
// has to go at the end or every entry below shifts.
struct Variant {
    const char* label;
    StartupProfile profile;
    std::string exe;
    std::vector<std::string> args;
    std::vector<std::string> files;  // created below the temporary folder before the start
    std::string nameProg;
    std::string pathIni;  // relative to the temporary folder; empty when the program stops
    // UTF-8 as the user reads it; "@" stands for the temporary folder.
    std::optional<std::string> stopMessage;
    // The expected outcome.defaultIniMissing, read only when the start goes on.
    bool defaultIniMissing = false;
};

// `text` with each "@" replaced by `folder`.
std::string at(std::string text, const std::string& folder) {
    // Each pass replaces the first '@' left in the text; e.g. "@a.ini" with folder "/t/" gives
    // "/t/a.ini".
    for (std::size_t p; (p = text.find('@')) != std::string::npos;)
        text.replace(p, 1, folder);
    return text;
}

TEST_F(Startup, ProgramVariants) {
    // Each profile turns on one rule: an own spelling of the name, a longer switch that -Ini must
    // pass over, named ini files limited to the .INI extension, a fixed name whatever the
    // executable is called, or what to do when the default ini is absent. The last profile keeps
    // every default.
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

    // An executable name that matches the own spelling regardless of case takes that spelling
    // ("CALMIRA" becomes "Calmira"), while "calmira2" keeps its name. The .INI check ignores case,
    // so "mine.INI" passes. A backslash in a named path becomes a slash, and a fixed name wins
    // over "renamer" or "x".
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
         "INI ファイルが不正です\r\n設定ファイル「@gone.ini」を読めません。\r\n見つかりません。"},
        {"named ini not .INI",
         quaymark,
         "Quaymark",
         {"-Inimine.txt"},
         {"mine.txt"},
         "Quaymark",
         "",
         "INI ファイルが不正です\r\n設定ファイル「@mine.txt」を使えません。\r\n拡張子が .INI "
         "ではありません。"},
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
        {"default missing: not found",
         bellmoor,
         "Bellmoor",
         {},
         {},
         "Bellmoor",
         "",
         "INI ファイルが見つかりません\r\n設定ファイル「@suite/bin/ini/Bellmoor.ini」を読めません。\r\n"
         "見つかりません。"},
        {"default missing: invalid",
         calforge,
         "x",
         {},
         {},
         "Calforge",
         "",
         "INI ファイルが不正です\r\n設定ファイル「@suite/bin/ini/Calforge.ini」を読めません。\r\n"
         "見つかりません。"},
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
    // Each variant runs in its own temporary folder and globals rather than the fixture's, so
    // files written for one case cannot be found by the next.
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
        // Takes ownership of whatever trace object IniFirst left, which is null on a stop, so
        // every pass frees it.
        std::unique_ptr<TZuParts> owner(globals.objParts);
        EXPECT_EQ(globals.nameProg, v.nameProg);
        if (v.stopMessage) {
            EXPECT_TRUE(outcome.stop);
            // The stop message is converted with platform::toUtf8 and compared with the table text
            // after each '@' becomes this case's folder.
            EXPECT_EQ(platform::toUtf8(outcome.stopMessage), at(*v.stopMessage, dir.path()));
            EXPECT_EQ(globals.objParts, nullptr);  // the stop comes before the trace object
        } else {
            EXPECT_FALSE(outcome.stop);
            // pathIni is absolute: a relative -Ini name is resolved against the current folder,
            // which is the temporary folder here.
            EXPECT_EQ(globals.pathIni, dir.path() + v.pathIni);
            EXPECT_EQ(outcome.defaultIniMissing, v.defaultIniMissing);
            EXPECT_NE(globals.objParts, nullptr);
            // A height of 900 lies between the size-class samples 864 (class 4) and 960 (class 5),
            // and IniFirst stores class 4.
            EXPECT_EQ(globals.scType, 4);
        }
    }
}

// An ini file that is there but is no ini file, for each way a program takes its default one, and
// named by the switch: it is named with the reason, as a stop or as a notice while the program
// goes on; a key the program needs is then not told about a second time.
// The profile of a program named "App" that stays on its defaults.
StartupProfile app() {
    StartupProfile profile;
    profile.fixedName = "App";
    return profile;
}

TEST_F(Startup, AnIniFileThatCannotBeReadIsToldWithItsPathAndReason) {
    // A folder under the default ini's name makes the entry exist yet be unreadable, which differs
    // from the not-found cases.
    dir_.mkdir("suite/bin/ini/App.ini");  // a folder in its place
    const std::string ini = bin_ + "ini/App.ini";
    const std::string told = "設定ファイル「" + ini + "」を読めません。\r\nファイルではなくフォルダです。";
    const std::string pipe = dir_.file("pipe.ini");
    // A FIFO is a second kind of entry that exists but is no regular file, and it gets its own
    // reason text.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string pipeTold =
        "設定ファイル「" + pipe + "」を読めません。\r\nこの種類の項目は扱えません（パイプや装置など）。";
    // Each case gives the missing-default rule, extra arguments, whether the start stops, and the
    // expected message.
    const struct {
        const char* label;
        MissingDefaultIni rule;
        std::vector<std::string> args;
        bool stops;
        std::string message;  // UTF-8
    } cases[] = {
        {"stays on defaults", MissingDefaultIni::StayOnDefaults, {}, false, told},
        {"creates a missing one", MissingDefaultIni::Create, {}, false, told},
        {"stops", MissingDefaultIni::Stop, {}, true, told},
        // It is there: not found is not said.
        {"stops for a missing one", MissingDefaultIni::StopNotFound, {}, true, told},
        {"stops under its own line",
         MissingDefaultIni::StopInvalid,
         {},
         true,
         "INI ファイルが不正です\r\n" + told},
        {"named folder",
         MissingDefaultIni::StayOnDefaults,
         {"-Ini" + ini},
         true,
         "INI ファイルが不正です\r\n" + told},
        // A named file that is there goes as the default one does.
        {"named pipe", MissingDefaultIni::StayOnDefaults, {"-Ini" + pipe}, false, pipeTold},
        {"named pipe, stops",
         MissingDefaultIni::StopInvalid,
         {"-Ini" + pipe},
         true,
         "INI ファイルが不正です\r\n" + pipeTold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> notices;
        const platform::ScopedNoticeSink sink(
            [&](const std::string& text) { notices.push_back(platform::toUtf8(text)); });
        StartupProfile profile = app();
        profile.missingDefaultIni = c.rule;
        const StartupOutcome outcome = run(profile, "App", c.args);
        // Freed and nulled at once, so the next pass makes a fresh trace object and TearDown does
        // not free this one again.
        delete globals_.objParts;
        globals_.objParts = nullptr;
        EXPECT_EQ(outcome.stop, c.stops);
        // A stop must carry the message, and a start that goes on must have raised exactly that
        // one notice. Comparing vectors checks the count as well as the text.
        EXPECT_EQ(c.stops ? std::vector<std::string>{platform::toUtf8(outcome.stopMessage)} : notices,
                  std::vector<std::string>{c.message});
        if (c.stops) {
            EXPECT_TRUE(notices.empty());
        }
        // Even the Create rule leaves the folder as it is, because the default ini is present
        // here, only unreadable.
        EXPECT_TRUE(std::filesystem::is_directory(ini));  // nothing was made in its place
    }

    // The program that went on needs a key: the file's failure was told, the stop says no more.
    run(app(), "App");
    // The key check on the failed default ini returns an empty string because that file's problem
    // was already reported during this start.
    EXPECT_EQ(IniKeyProblem(globals_.pathIni, "App", "ImageJpg"), "");
    // One it was not told of is named; one that reads is asked for the key.
    EXPECT_EQ(platform::toUtf8(IniKeyProblem(pipe, "App", "ImageJpg")), pipeTold);
    // A readable file whose [App] section lacks the key gives the missing-key message instead.
    const std::string readable = dir_.write("readable.ini", "[App]\r\nTitle=t\r\n");
    EXPECT_EQ(platform::toUtf8(IniKeyProblem(readable, "App", "ImageJpg")),
              "設定ファイル「" + readable + "」の [App] に ImageJpg がありません。");
}

// Where the per-user copy of an ini file is what reads see, a failure names the copy.
TEST_F(Startup, AFailureOfThePerUserCopyNamesTheCopy) {
    // Points the per-user configuration root into the temporary folder. The copy sits under
    // sorvane/ini-fallback followed by the ini's full path, so the absolute path nests inside it.
    const sorvane::testing::ScopedEnv config("XDG_CONFIG_HOME", (dir_.path() + "config").c_str());
    const std::string ini = dir_.write("suite/bin/ini/App.ini", "[App]\r\n");
    // The explicit length of 6 keeps the trailing NUL byte, which the literal alone would drop.
    // That byte is what makes the copy no text file.
    const std::string copy = dir_.write("config/sorvane/ini-fallback" + ini, std::string("[App]\0", 6));
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink(
        [&](const std::string& text) { notices.push_back(platform::toUtf8(text)); });
    // The start goes on, and its one notice names the copy, not the ini under the program folder.
    EXPECT_FALSE(run(app(), "App").stop);
    EXPECT_EQ(notices, std::vector<std::string>{
                           "設定ファイル「" + copy +
                           "」を読めません。\r\nテキストファイルではありません（NUL 文字を含みます）。"});
}

TEST_F(Startup, CreatedDefaultIniExists) {
    StartupProfile tessaly;
    tessaly.fixedName = "Tessaly";
    tessaly.missingDefaultIni = MissingDefaultIni::Create;
    // The ini folder is made beforehand, so the test checks only that the file itself is written.
    dir_.mkdir("suite/bin/ini");
    const auto outcome = run(tessaly, "Tessaly");
    // defaultIniMissing reports that the file had to be made on this start.
    EXPECT_TRUE(outcome.defaultIniMissing);
    EXPECT_TRUE(platform::fileExists(bin_ + "ini/Tessaly.ini"));
    // The second start finds it.
    delete globals_.objParts;
    globals_.objParts = nullptr;
    // With the file now present, a second start reports nothing missing.
    EXPECT_FALSE(run(tessaly, "Tessaly").defaultIniMissing);
}

TEST_F(Startup, AliasAndProgramTableFallBackToTheIniFile) {
    dir_.write("suite/bin/ini/Calmira.ini", "");
    dir_.write("suite/bin/ini/zuAlias.ini", "");
    dir_.write("other.ini", "");
    run(StartupProfile{}, "Calmira", {"-Iniother.ini"});
    EXPECT_EQ(globals_.pathIni, dir_.path() + "other.ini");
    // The alias file is taken from the program's ini folder because it exists there. No
    // program-table file exists, so pathProgram falls back to the named ini.
    EXPECT_EQ(globals_.pathAlias, bin_ + "ini/zuAlias.ini");
    EXPECT_EQ(globals_.pathProgram, dir_.path() + "other.ini");
}

TEST_F(Startup, TraceIsSetUpFromTheProgramsOwnIniWhateverTheSwitchSays) {
    // Tracking is switched on only in the program's own ini. other.ini is empty, so the trace file
    // can only come from the own ini.
    dir_.write("suite/bin/ini/Calmira.ini", "[ZuTrack]\r\nTracking=ON\r\n");
    dir_.write("other.ini", "");
    run(StartupProfile{}, "Calmira", {"-Iniother.ini"});
    // zitrack.log lands in the current folder, which is the temporary one. It holds the header and
    // START lines, built from the program name plus ".exe".
    EXPECT_EQ(platform::splitLines(sorvane::testing::readFile(dir_.file("zitrack.log"))),
              (std::vector<std::string>{"***** This is Calmira.exe Tracking *****", "START Calmira.exe"}));
}

TEST_F(Startup, TraceIniCanBeNamed) {
    StartupProfile bellshift;
    bellshift.fixedName = "Bellshift";
    // Trace settings come from this file instead of the program's ini.
    bellshift.traceIniName = "zuParts.ini";
    dir_.write("suite/bin/ini/Bellshift.ini", "[ZuTrack]\r\nTracking=ON\r\nTrackFileName=wrong.log\r\n");
    dir_.write("suite/bin/ini/zuParts.ini", "[ZuTrack]\r\nTracking=ON\r\n");
    run(bellshift, "mover");
    EXPECT_EQ(globals_.pathIni, bin_ + "ini/Bellshift.ini");
    // The absence of wrong.log shows that TrackFileName in the program's own ini was ignored. The
    // START line uses the fixed name, not the executable name "mover".
    EXPECT_FALSE(platform::fileExists(dir_.file("wrong.log")));
    EXPECT_EQ(platform::splitLines(sorvane::testing::readFile(dir_.file("zitrack.log"))).at(1),
              "START Bellshift.exe");
}

TEST_F(Startup, BadLevelHighDoesNotStopTheStart) {
    // A LevelHigh that is no number is reported in the trace and taken as 10, not treated as a
    // start-up failure.
    dir_.write("suite/bin/ini/Calmira.ini", "[ZuTrack]\r\nLevelHigh=x\r\n");
    EXPECT_FALSE(run(StartupProfile{}, "Calmira").stop);
    EXPECT_NE(globals_.objParts, nullptr);
}

TEST_F(Startup, ExistingTraceObjectIsKept) {
    // A trace object set before the start must survive IniFirst untouched; TearDown frees it.
    TZuParts* first = CreateParts();
    globals_.objParts = first;
    run(StartupProfile{}, "Calmira");
    EXPECT_EQ(globals_.objParts, first);
}

}  // namespace
}  // namespace sorvane::lib
