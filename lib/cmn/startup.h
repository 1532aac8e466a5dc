#pragma once
// The start-up outline that every window program's cmnSetInitial and cmnIniFirst repeat, with the
// points in which the programs differ as a profile. The window side (screen height, orderly stop)
// is in startup_gui.h; this part needs no display, so tests drive it directly.

#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

// cmnSetInitial's folders: dirProgD (with "/"), dirProg (without), and html/, ini/, zust/, param/
// and ../param/ below dirProgD. An empty folder stands for the current one.
void SetProgramFolders(AppGlobals& globals, std::string_view programFolder);
// The same from the platform's program folder.
void SetProgramFolders(AppGlobals& globals);

// What a program does when its default ini file (dirIni + name + ".ini") is missing. One that is
// there but cannot be read as an ini file (platform::readIniBytes) stops the programs that stop
// for a missing one, and is told to the others, which go on with every key at its default.
enum class MissingDefaultIni {
    StayOnDefaults,  // carry on; every key takes its default
    Create,          // create it empty (the program writes its keys into it)
    Stop,            // orderly stop naming the file with the reason
    StopNotFound,    // the same, with "INI ファイルが見つかりません" first (missing only)
    StopInvalid,     // the same, with "INI ファイルが不正です" first
};

// The points in which the programs' cmnIniFirst differ.
struct StartupProfile {
    // A fixed program name whatever the executable is called; empty: the executable's base name.
    std::string fixedName;
    // The program's own spelling, put in place of the base name when both upper-cased are equal.
    std::string ownSpelling;
    // The switch that names another ini file, and a longer switch of the same program beginning
    // with the same letters whose arguments it must pass over ("-IniExpand").
    std::string iniSwitch = "-Ini";
    std::string longerIniSwitch;
    // The default ini file's name in dirIni; empty: nameProg + ".ini". (Bellshift's is Bellmoor's.)
    std::string defaultIniName;
    // A named ini file whose name does not end in ".INI" (any case) stops the program too.
    bool namedIniMustEndInIni = false;
    MissingDefaultIni missingDefaultIni = MissingDefaultIni::StayOnDefaults;
    // The ini file in dirIni that sets up the trace object; empty: name + ".ini" (the "-Ini"
    // switch does not change it).
    std::string traceIniName;
};

// Texts of the orderly stop (code page 932).
std::string IniInvalidMessage();   // "INI ファイルが不正です"
std::string IniNotFoundMessage();  // "INI ファイルが見つかりません"

// Why a key that a program cannot start without gave nothing, told about the ini file (code
// page 932): the file cannot be read as an ini file (platform::readIniBytes) —
// "設定ファイル「<path>」を読めません。" CR LF reason, naming the per-user copy when that is
// read; empty when the start told that already (CheckIniFile), so the stop says nothing twice —
// or the key is missing or empty in a file that reads —
// "設定ファイル「<path>」の [<section>] に <key> がありません。". So a broken ini file is never
// taken for a broken picture or list that the key would have named.
std::string IniKeyProblem(std::string_view pathIni, std::string_view section, std::string_view key);

struct StartupOutcome {
    // The program stops in order with `stopMessage`; the globals after nameProg are not set.
    bool stop = false;
    std::string stopMessage;
    // The default ini file did not exist at start-up (with Create: it has been created empty,
    // when that was possible).
    bool defaultIniMissing = false;
};

// The verdict on the ini file a program has chosen, `named` by its switch or its default one.
// When it cannot be read as an ini file (platform::readIniBytes; the per-user copy when that is
// what reads see), the message names it with the reason from the one table:
// - a name that leads to no file (nothing there, a folder), or to one whose name does not end in
//   ".INI" where the profile says so: a stop, with "INI ファイルが不正です" first;
// - a default one that is missing: as the profile says (no message where it stays on defaults or
//   creates it);
// - one that is there but cannot be read: a stop where the profile stops for a missing one, else
//   told at once (platform::notifyUser) while the program goes on with every key at its default.
// Reading it here is the start's one read of it: the IniFile objects that read it later share it.
StartupOutcome CheckIniFile(std::string_view pathIni, bool named, const StartupProfile& profile);

// The program table's file (pathProgram): dirIni + "zuProgram.ini" when anything stands under
// that name, a file or what cannot be read as one (a folder, a pipe, a link whose target is
// missing), else pathIni.
std::string ProgramTableFile(const AppGlobals& globals);

// For the programs that load the program table, once at their start: when pathProgram is its own
// file (not pathIni, which the start has judged) and cannot be read as an ini file, tells so
// (platform::notifyUser: its path and the reason; the English words to the trace). The table is
// then empty and the program goes on.
void TellUnreadableProgramTable(const AppGlobals& globals);

// cmnIniFirst's outline, after SetProgramFolders:
// 1. nameProg from the profile or `executableName` (the base name less ".exe");
// 2. pathIni: the switch's value (resolved against the current folder, kept as a full path) when
//    given, else dirIni + the profile's default name (nameProg + ".ini"); judged by CheckIniFile;
// 3. pathAlias: "zuAlias.ini" in dirIni when it exists, else pathIni; pathProgram:
//    ProgramTableFile;
// 4. the trace object: created when there is none, Init(dirIni, trace ini name), Start(name + ".exe");
// 5. scType from the screen height.
// A stop is decided before the trace object exists.
StartupOutcome IniFirst(AppGlobals& globals, const StartupProfile& profile,
                        const std::vector<std::string>& args, std::string_view executableName,
                        int screenHeight);

}  // namespace sorvane::lib
