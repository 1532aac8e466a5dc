#pragma once
// Tessaly's ini section: what the start-up reads and what the INI-save command writes.

#include <string>
#include <string_view>

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::tessaly {

// The fixed program name: the ini file, its section, help, ReadMe and trace all use it.
inline constexpr const char* kNameProg = "Tessaly";
// The hand-over file of the external editor, and that of the calendar program's renamer window.
inline constexpr const char* kTextFileName = "Tessaly.txt";
inline constexpr const char* kHostedTextFileName = "tmpReName.txt";
// The external editor when the settings name none: the suite's own editor beside the program,
// which is there on every machine and runs until its window is closed.
inline constexpr const char* kDefaultEditor = "Quirel";

struct TessalySettings {
    std::string editor;                    // Editor: command line of the external text editor
    std::string textPath;                  // TextPath as the ini sets it; "" for the default place
    std::string textName = kTextFileName;  // the hand-over file's name in the default place
    std::string tmpDir;                    // the temporary folder setting ("" for $TMPDIR or /tmp)
    int scType = 0;    // ScType (or "-ScType"): 1..9, 699 large buttons, 0 from the screen
    int charSize = 0;  // CharSize: below 6 automatic, at most 24 (lib::CharSizeInBox)
    int formTop = -1;
    int formLeft = -1;
    int formHeight = -1;
    int formWidth = -1;
    int dirWidth = -1;
    int pathWidth = -1;
    bool modExt = false;  // ModExt upper-cased is "ON"
};

// Reads the section. `scTypeSwitch` is the value of the "-ScType" argument when given (a value
// that is no number is reported, naming the switch, and ScType holds); the editor defaults to
// kDefaultEditor.
TessalySettings readSettings(const platform::IniFile& ini, const std::string* scTypeSwitch);

// Where a round trip through the external editor puts the names: the folder and name of TextPath
// when the settings give one, else textName in the private work folder of the temporary folder.
// Each round trip then writes its copy in a folder of its own there (platform::EditCopy).
// Throws IoError when the private work folder cannot be used.
struct HandOverPlace {
    std::string folder;  // with a trailing "/"
    std::string name;
};
HandOverPlace handOverPlace(const TessalySettings& settings);

// What the INI-save command writes: the window's placement, the two pane widths and ModExt.
struct SavedState {
    int formTop = 0;
    int formLeft = 0;
    int formHeight = 0;
    int formWidth = 0;
    int dirWidth = 0;
    int pathWidth = 0;
    bool modExt = false;
};
void writeSettings(platform::IniFile& ini, const SavedState& state);

// The comment put at the top of an ini file the program creates: the editor must wait.
std::string newIniHeader();

}  // namespace sorvane::tessaly
