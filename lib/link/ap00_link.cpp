/*
 * Loads the program table from an INI file and sorts lines of text by how they are to be started.
 * LoadProgramTable reads each cmdNN group through readEntry, packs accepted entries into
 * consecutive slots and hands each title to a ProgramTitleList. The shorter overloads supply
 * ap00Link or a list that discards titles. ClassifyLink runs fixed tests in order and falls back
 * on ProgramEntryFor, which only sees what the loader stored, so an unloaded table matches no
 * extension.
 */
#include "lib/link/ap00_link.h"

#include "lib/link/program_file.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

ProgramTable ap00Link;

namespace {

constexpr std::string_view kSection = "zuProgram";
constexpr std::string_view kNone = "none";

// "cmd" + two digits + what.
std::string key(int nn, std::string_view what) {
    return "cmd" + ZeroPad(nn, 2) + std::string(what);
}

// Reads entry NN into `entry`; true when it has extensions and a program.
bool readEntry(const platform::IniFile& ini, int nn, TYP_PROG& entry) {
    // Cleared first so that a rejected entry ends inactive; only the caller sets it true.
    entry.active = false;
    const std::string extList = ini.readString(kSection, key(nn, "Ext"), "");
    if (extList.empty()) {
        entry.extCount = 0;
        return false;
    }

    platform::StringList fields;
    SplitText(extList, fields, ",");
    entry.extCount = 0;
    // The pre-increment puts the first extension at exts[1], and fields past the tenth are
    // dropped.
    for (int i = 0; i < fields.Count() && entry.extCount < kMaxProgExts; ++i) {
        entry.exts[static_cast<std::size_t>(++entry.extCount)] = platform::UpperCase(fields[i]);
    }

    entry.prog = ini.readString(kSection, key(nn, "Prog"), kNone);
    const std::string title = ini.readString(kSection, key(nn, "Title"), kNone);
    entry.title = title == kNone ? entry.prog : title;

    // SplitText clears fields before refilling them. Only exactly two fields, the second being
    // UTF8 in any case, select UTF-8: "out.txt,utf8" gives UTF-8 and "out.txt" gives ANSI. A
    // missing key gives the file "none".
    SplitText(ini.readString(kSection, key(nn, "File"), kNone), fields, ",");
    entry.file = fields.Count() > 0 ? fields[0] : std::string();
    entry.encoding =
        fields.Count() == 2 && platform::UpperCase(fields[1]) == "UTF8" ? kEncodingUtf8 : kEncodingAnsi;

    // A non-empty list always splits into at least one field, so here only a Prog of "none" (or a
    // missing Prog key) rejects the entry.
    return entry.extCount > 0 && entry.prog != kNone;
}

bool takesUrls(const TYP_PROG& entry) {
    for (int i = 1; i <= entry.extCount; ++i) {
        // This is a substring test, so "HTML" counts as well as "HTM".
        if (platform::Pos("HTM", entry.exts[static_cast<std::size_t>(i)]) > 0) return true;
    }
    return false;
}

}  // namespace

int ProgramEntryFor(std::string_view line, const ProgramTable& table) {
    const std::string upper = platform::UpperCase(line);
    for (int n = 1; n <= table.progCount && n <= kProgTableSize; ++n) {
        const TYP_PROG& entry = table.progTable[static_cast<std::size_t>(n)];
        for (int i = 1; i <= entry.extCount && i <= kMaxProgExts; ++i) {
            const std::string& ext = entry.exts[static_cast<std::size_t>(i)];
            // Matches anywhere in the line, not just at its end: with TXT listed, "notes.txt.bak"
            // picks this entry.
            if (platform::Pos("." + ext, upper) > 0) return n;
            if (ext == "DIR" && platform::directoryExists(line, platform::PathSpelling::FromData)) return n;
        }
    }
    return 0;
}

void LoadProgramTable(std::string_view iniPath, ProgramTitleList& titles, ProgramTable& table) {
    const platform::IniFile ini(iniPath);
    titles.clear();
    table = ProgramTable{};

    int next = 1;
    for (int nn = 1; nn <= kProgEntries; ++nn) {
        TYP_PROG& entry = table.progTable[static_cast<std::size_t>(next)];
        if (!readEntry(ini, nn, entry)) continue;  // the place stays free for the next NN
        entry.active = true;
        table.progCount = next;
        titles.add(entry.title);
        // Each later URL-taking entry overwrites progHtml, so the last one in table order wins.
        if (takesUrls(entry)) table.progHtml = next;
        ++next;
    }

    titles.selectItem(0);
    titles.setDropDownCount(table.progCount);
}

void LoadProgramTable(std::string_view iniPath, ProgramTitleList& titles) {
    LoadProgramTable(iniPath, titles, ap00Link);
}

void LoadProgramTable(std::string_view iniPath, ProgramTable& table) {
    class NoTitles final : public ProgramTitleList {
    public:
        void clear() override {}
        void add(const std::string&) override {}
        void selectItem(int) override {}
        void setDropDownCount(int) override {}
    } titles;
    LoadProgramTable(iniPath, titles, table);
}

void LoadProgramTable(std::string_view iniPath) {
    LoadProgramTable(iniPath, ap00Link);
}

int ClassifyLink(std::string_view line, const ProgramTable& table, const AppGlobals& globals,
                 AliasEnvironment environment) {
    if (line.size() < 2 || line.front() == ' ') return kLinkNone;
    const std::string upper = platform::UpperCase(line);

    const std::string_view head = std::string_view(upper).substr(0, 6);
    if (head == "[CMD] " || head == "|[CMD]") return kLinkCommand;
    if (upper.starts_with("HTTP://") || upper.starts_with("HTTPS://")) return table.progHtml;
    if (platform::Pos(".EXE", upper) > 0) return kLinkProgram;
    // A first word that names an executable ELF or #! file by path gives 33 even without ".EXE".
    if (!CommandLineProgram(ExpandAliases(line, globals, environment)).empty()) {
        return kLinkProgram;
    }
    if (const int n = ProgramEntryFor(line, table); n > 0) return n;
    return kLinkOther;
}

int ClassifyLink(std::string_view line, AliasEnvironment environment) {
    return ClassifyLink(line, ap00Link, ap00Cmn, environment);
}

}  // namespace sorvane::lib
