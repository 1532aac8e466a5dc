#pragma once
// The launcher's start-up decisions without a window: the mode from the program name, the keys of
// its ini section, and what to load (one run list or a folder of run lists).

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/ini_file.h"

namespace sorvane::quaymark {

// The program's own name: Play mode under it (any case), Start mode under any other.
inline constexpr std::string_view kOwnName = "Quaymark";
bool IsPlayName(std::string_view programName);

// Target kinds.
inline constexpr int kTargetNone = 0;
inline constexpr int kTargetFile = 1;    // one run list
inline constexpr int kTargetFolder = 3;  // a folder of run lists, chosen by group

// The keys of cmnIniGet (section nameProg). Placement values are -1 when nothing was saved.
struct QuaymarkSettings {
    std::string tmpDir;  // "" unless it names an existing folder (then a full path)
    int formTop = -1;
    int formLeft = -1;
    int formHeight = -1;
    int formWidth = -1;
    int tocWidth = -1;
    int gridWidth0 = -1;
    int gridWidth1 = -1;
    int gridWidth2 = -1;
    int charSize = 0;  // CharSize, at most the size box's largest (lib::CharSizeInBox)
    std::string link;  // Play mode: an existing file or folder, else ""
    // The heading-number depth: "0" in Start mode, "2" in Play mode when empty or not a number.
    int tocPoint = 2;
    bool expandAll = false;
    std::string title;  // titleProg when the key is missing or empty
};

// Reads the keys. `args` are the program's arguments: "-IniExpand" given there wins over the key.
// A number key that holds no number takes its default (lib::IniInteger: a trace line names it).
QuaymarkSettings ReadSettings(const platform::IniFile& ini, const std::string& section, bool startMode,
                              const std::string& titleProg, const std::vector<std::string>& args);

struct TargetChoice {
    std::string target;
    int kind = kTargetNone;
    bool treeText = false;
    bool startMode = false;
};

// FormCreateProc's choice. Argument 1 (unless it starts with "-") naming a ".ZCSV" or ".ZUST"
// file gives file mode (tree-text mode for ".ZUST"); naming a folder gives folder mode and ends
// Start mode. A relative argument is taken from `startFolder`. Otherwise `fallback` (the fixed run
// list in Start mode, the Link key in Play mode): a file gives file mode, a folder folder mode;
// anything else folder mode on `programFolder`. Start mode ends in folder mode.
TargetChoice ChooseTarget(const std::vector<std::string>& args, bool startMode, const std::string& fallback,
                          const std::string& startFolder, const std::string& programFolder);

}  // namespace sorvane::quaymark
