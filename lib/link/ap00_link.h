#pragma once
// ap00Link: the program table and the link classifier.
//
// The program table ("zuProgram.ini", section [zuProgram], keys cmdNNExt, cmdNNProg, cmdNNTitle,
// cmdNNFile for NN = 01..30) says which program opens which kind of target. The classifier looks
// at one line of a document, a timer table or a dropped name and tells how it is to be started.
//
// The routines without a ProgramTable argument use the program's own instance ap00Link (and the
// application globals ap00Cmn).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

// Extensions an entry keeps at most.
inline constexpr int kMaxProgExts = 10;
// Entries the loader fills (1..30); the table has one more that is never filled.
inline constexpr int kProgEntries = 30;
inline constexpr int kProgTableSize = 31;

// Encodings of the hand-over file.
inline constexpr std::int32_t kEncodingAnsi = 1;  // code page 932
inline constexpr std::int32_t kEncodingUtf8 = 2;

// One table entry.
struct TYP_PROG {
    bool active = false;        // has at least one extension and a program
    std::int32_t extCount = 0;  // 0..10
    // exts[1..extCount]: upper case, without the dot ("TXT", "HTM"); "DIR" stands for existing folders.
    std::array<std::string, kMaxProgExts + 1> exts{};
    std::string title;  // shown in the program list
    std::string prog;   // the program's command line, possibly with alias tokens
    std::string file;   // the hand-over file; "EXT" makes the editor's single-line program style run nothing
    std::int32_t encoding = kEncodingAnsi;
};

struct ProgramTable {
    // progTable[1..31]; [0] is not used. Entries 1..progCount are all active.
    std::array<TYP_PROG, kProgTableSize + 1> progTable{};
    std::int32_t progCount = 0;  // number of active entries
    std::int32_t progHtml = 0;   // the active entry used for URLs, 0 when none
};

// The program's own table.
extern ProgramTable ap00Link;

// The list the loader puts the titles into: the editor window's program combo box adapts it.
// Item k (from 0) names table entry k + 1.
class ProgramTitleList {
public:
    virtual ~ProgramTitleList() = default;
    virtual void clear() = 0;
    virtual void add(const std::string& title) = 0;
    virtual void selectItem(int index) = 0;
    virtual void setDropDownCount(int count) = 0;
};

// Results of ClassifyLink besides the entry numbers 1..30.
inline constexpr int kLinkNone = 0;      // nothing to start
inline constexpr int kLinkCommand = 32;  // "[CMD] " or "|[CMD]" at the start
inline constexpr int kLinkProgram = 33;  // a program
inline constexpr int kLinkOther = 34;    // none of these

// Fills the table from the program table file `iniPath` and puts the titles of the active entries
// into `titles` in table order, then selects item 0. An entry NN with extensions and a program
// takes the next free place; one without extensions or with the program "none" takes none, so
// the active entries are numbered 1..progCount without gaps. A missing file leaves the table empty.
void LoadProgramTable(std::string_view iniPath, ProgramTitleList& titles, ProgramTable& table);
void LoadProgramTable(std::string_view iniPath, ProgramTitleList& titles);
// The same for a program that shows the titles nowhere.
void LoadProgramTable(std::string_view iniPath, ProgramTable& table);
void LoadProgramTable(std::string_view iniPath);

// The first entry, in table order, one of whose extensions stands in `line` as "." + extension
// (any letter case), or whose extension "DIR" meets a line that names an existing folder; 0 when
// none does.
int ProgramEntryFor(std::string_view line, const ProgramTable& table);

// Classifies one line:
//   0      shorter than two characters, begins with a blank, or a URL while no entry takes URLs;
//   32     begins with "[CMD] " or "|[CMD]" (any letter case);
//   1..30  a URL ("http://", "https://"): progHtml; or the first entry, in table order, one of
//          whose extensions stands in the line as "." + extension (any letter case), or whose
//          extension "DIR" meets a line that names an existing folder;
//   33     a program: the line contains ".EXE" (any letter case), or its first word (after alias
//          expansion, split as the program starter splits) is a path with "/" to a regular
//          executable file holding a program (IsProgramFile). A bare name is no program here
//          (prose begins with the programs' names); a program beside the suite is written
//          "[$PROGDIR$]/Name";
//   34     anything else.
// `environment` is passed to the alias expansion, as RunCommand would expand the line.
int ClassifyLink(std::string_view line, const ProgramTable& table, const AppGlobals& globals,
                 AliasEnvironment environment = AliasEnvironment::Use);
int ClassifyLink(std::string_view line, AliasEnvironment environment = AliasEnvironment::Use);

}  // namespace sorvane::lib
