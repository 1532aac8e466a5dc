#pragma once
// ap00Cmn: the application globals of a window program. Each program holds one instance
// (ap00Cmn below), filled once by its start-up and read by the library, the editor window and the
// program's own units. Strings are code page 932; folder variables that end in "/" take a file
// name appended directly.

#include <string>

class QWidget;

namespace sorvane::lib {

class TZuParts;

struct AppGlobals final {
    // --- folders beside the executable (set first, before the ini file is looked up) ---
    std::string dirProgD;        // folder of the executable, with a trailing "/"
    std::string dirProg;         // dirProgD less its last character; the value of "[$PROGDIR$]"
    std::string dirHtml;         // dirProgD + "html/": help files, HTML export templates
    std::string dirIni;          // dirProgD + "ini/": ini files, alias file, program table
    std::string dirZust;         // dirProgD + "zust/": ReadMe documents and tree-text files
    std::string dirParam;        // dirProgD + "param/": run lists
    std::string dirParentParam;  // dirProgD + "../param/": icons, conversion templates, default lists

    // --- name and ini paths ---
    std::string nameProg;     // program name: names the ini file and section, help, ReadMe, trace banner
    std::string pathIni;      // full path of the program's ini file
    std::string pathAlias;    // dirIni + "zuAlias.ini" when it exists, else pathIni
    std::string pathProgram;  // dirIni + "zuProgram.ini" when anything stands there, else pathIni
    std::string pathZust;     // full path of the document shown in the editor window

    // --- titles ---
    std::string titleProg;  // product name in the about box, caption of most main windows
    std::string textProg;   // description lines of the about box
    std::string titleEd;    // caption title of the editor window
    bool flgEdit = false;   // edit mode of the editor window

    // --- shared objects ---
    TZuParts* objParts = nullptr;   // the trace object: created once, never freed
    QWidget* aboutOwner = nullptr;  // the main form whose about box is made on first use (AboutBoxOf)

    // --- sizes and editor window state ---
    int scType = 0;       // screen size class 1..9 (SizeClass)
    int charSize = 0;     // character size from the ini key CharSize
    int edMode = 0;       // 1 Orrindel, 2 Quirel, 3 Quirview, 4 embedded in a host program
    int edFormState = 0;  // Calmira's embedded editor: 1 start-up, 2 not built, 3 closed, 4 shown
};

// The program's own instance.
extern AppGlobals ap00Cmn;

// The screen size class from the screen height in pixels: 1440 and more 9, 1344 8, 1200 7,
// 1024 6, 960 5, 864 4, 768 3, 600 2, 480 1, and below 480 3.
int SizeClass(int screenHeight) noexcept;

// The base font height in pixels of a size class: 11, 12, 13, 15, 16, 17, 20, 22, 24 for the
// classes 1 to 9, and 13 for any other value.
int CharHeightOf(int scType) noexcept;

// The platform family of a platform identifier that the version query reports: 3 for Win32s (0),
// 4 for the 9x family (1), 5 for the NT family (2), 0 for any other identifier.
int OsPlatformOf(int platformId) noexcept;

// The platform family of this system: every system this suite runs on counts as the NT family (5).
int OsPlatform() noexcept;

}  // namespace sorvane::lib
