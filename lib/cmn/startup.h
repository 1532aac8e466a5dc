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

// What a program does when its default ini file (dirIni + name + ".ini") is missing.
enum class MissingDefaultIni {
    StayOnDefaults,  // carry on; every key takes its default
    Create,          // create it empty (the program writes its keys into it)
    StopNotFound,    // orderly stop with "INI ファイルが見つかりません"
    StopInvalid,     // orderly stop with "INI ファイルが不正です"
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
// page 932): the file cannot be read (missing, a folder, a pipe or device, no permission) —
// "設定ファイル「<path>」を読めません。" CR LF reason — or the key is missing or empty in a file
// that reads — "設定ファイル「<path>」の [<section>] に <key> がありません。". So a broken ini
// file is never taken for a broken picture or list that the key would have named.
std::string IniKeyProblem(std::string_view pathIni, std::string_view section, std::string_view key);

struct StartupOutcome {
    // The program stops in order with `stopMessage`; the globals after nameProg are not set.
    bool stop = false;
    std::string stopMessage;
    // The default ini file did not exist at start-up (with Create: it has been created empty,
    // when that was possible).
    bool defaultIniMissing = false;
};

// cmnIniFirst's outline, after SetProgramFolders:
// 1. nameProg from the profile or `executableName` (the base name less ".exe");
// 2. pathIni: the switch's value (resolved against the current folder, kept as a full path) when
//    given, which must name an existing file (and end in ".INI" where the profile says so);
//    else dirIni + nameProg + ".ini", with the profile's rule for a missing one;
// 3. pathAlias and pathProgram: "zuAlias.ini" and "zuProgram.ini" in dirIni when they exist,
//    else pathIni;
// 4. the trace object: created when there is none, Init(dirIni, trace ini name), Start(name + ".exe");
// 5. scType from the screen height.
// A stop is decided before the trace object exists.
StartupOutcome IniFirst(AppGlobals& globals, const StartupProfile& profile,
                        const std::vector<std::string>& args, std::string_view executableName,
                        int screenHeight);

}  // namespace sorvane::lib
