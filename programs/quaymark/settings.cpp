/*
 * Makes the launcher's start-up decisions from plain inputs: the mode from the program name, a
 * QuaymarkSettings from one ini section, and the target to load. ReadSettings reads number keys
 * through lib::IniInteger with -1 placement defaults, and keeps TmpDir and Link only when they
 * name something that exists. ChooseTarget tries argument 1, then the fallback, then the program
 * folder, and turns Start mode off whenever a folder is chosen. No state is shared between calls.
 */
#include "programs/quaymark/settings.h"

#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "programs/quaymark/runlist.h"

namespace sorvane::quaymark {

namespace {

// True for either a file or a folder, since Link may name both.
bool exists(const std::string& path) {
    return platform::fileExists(path) || platform::directoryExists(path);
}

// A path from the command line: as given when absolute, else from the start folder; "\" is
// tried as "/" where the path as given does not exist.
std::string argumentPath(const std::string& argument, const std::string& startFolder) {
    // An absolute argument (leading "/" or "\") is kept. A relative one is joined to the start
    // folder before resolveDataPath, so "lists/a.zcsv" is found under the start folder, not the
    // working directory.
    std::string path = argument;
    if (!path.empty() && path.front() != '/' && path.front() != '\\') {
        path = platform::IncludeTrailingPathDelimiter(startFolder) + path;
    }
    return platform::resolveDataPath(path);
}

}  // namespace

bool IsPlayName(std::string_view programName) {
    return platform::SameText(programName, kOwnName);
}

QuaymarkSettings ReadSettings(const platform::IniFile& ini, const std::string& section, bool startMode,
                              const std::string& titleProg, const std::vector<std::string>& args) {
    QuaymarkSettings s;
    const std::string tmpDir = ini.readString(section, "TmpDir", "");
    // A TmpDir that is empty or names no existing folder leaves s.tmpDir as "".
    if (!tmpDir.empty() && platform::directoryExists(tmpDir, platform::PathSpelling::FromData)) {
        s.tmpDir = platform::ExpandFileName(platform::resolveDataPath(tmpDir));
    }
    const auto number = [&](std::string_view key, int defaultValue) {
        return lib::IniInteger(ini, section, key, defaultValue);
    };
    s.formTop = number("FormTop", -1);
    s.formLeft = number("formLeft", -1);
    s.formHeight = number("formHeight", -1);
    s.formWidth = number("formWidth", -1);
    s.tocWidth = number("TocWidth", -1);
    s.gridWidth0 = number("GridWidth0", -1);
    s.gridWidth1 = number("GridWidth1", -1);
    s.gridWidth2 = number("GridWidth2", -1);
    // CharSizeInBox limits the stored size to what the size box can show.
    s.charSize = lib::CharSizeInBox(number("CharSize", 0));
    // Link is read only in Play mode, and stored already resolved, so ChooseTarget can test it
    // directly.
    if (!startMode) {
        const std::string link = ini.readString(section, "Link", "");
        if (!link.empty() && exists(platform::resolveDataPath(link)))
            s.link = platform::resolveDataPath(link);
    }
    // The TocPoint default depends on the mode: 0 in Start mode, 2 in Play mode.
    s.tocPoint = number("TocPoint", startMode ? 0 : 2);
    std::string expand = ini.readString(section, "IniExpand", "");
    // Once "-IniExpand" is present its value wins even when empty, so an empty switch value
    // overrides an "ON" key and expandAll turns false.
    if (!lib::FindSwitch("-IniExpand", args).empty()) expand = lib::SwitchValue("-IniExpand", args);
    // Only exactly "ON" turns expandAll on; "on" or "Yes" do not.
    s.expandAll = expand == "ON";
    s.title = ini.readString(section, "Title", titleProg);
    if (s.title.empty()) s.title = titleProg;  // an empty title left the caption " - <list>"
    return s;
}

TargetChoice ChooseTarget(const std::vector<std::string>& args, bool startMode, const std::string& fallback,
                          const std::string& startFolder, const std::string& programFolder) {
    TargetChoice choice;
    choice.startMode = startMode;
    // Argument 1 is considered only when non-empty and not a switch, e.g. "-IniExpand" is skipped.
    if (args.size() > 1 && !args[1].empty() && args[1].front() != '-') {
        const std::string path = argumentPath(args[1], startFolder);
        // An existing file with another extension, e.g. "a.csv", sets nothing, so the fallback
        // below is tried.
        if (platform::fileExists(path)) {
            if (IsTargetListFile(path)) {
                choice.target = platform::ExpandFileName(path);
                choice.kind = kTargetFile;
                choice.treeText = platform::UpperCase(platform::ExtractFileExt(path)) == ".ZUST";
            }
        } else if (platform::directoryExists(path)) {
            choice.target = platform::ExpandFileName(path);
            choice.kind = kTargetFolder;
            choice.startMode = false;
        }
    }
    if (choice.kind != kTargetNone) return choice;

    // A fallback file keeps the mode passed in, and treeText stays false whatever its extension.
    if (!fallback.empty() && platform::fileExists(fallback)) {
        choice.target = platform::ExpandFileName(fallback);
        choice.kind = kTargetFile;
    } else if (!fallback.empty() && platform::directoryExists(fallback)) {
        choice.target = platform::ExpandFileName(fallback);
        choice.kind = kTargetFolder;
        choice.startMode = false;
    } else {
        // The last resort: the program folder itself, in folder mode.
        choice.target = platform::ExpandFileName(programFolder);
        choice.kind = kTargetFolder;
        choice.startMode = false;
    }
    return choice;
}

}  // namespace sorvane::quaymark
