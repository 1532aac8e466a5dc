#pragma once
// The clipboard formats of shell drag and drop and the resource strings of the folder controls.

#include <QString>
#include <string>

namespace sorvane::controls {

// The five registered formats (MIME names standing for the registered names), fixed for the run.
struct TShellClipboardFormats {
    QString CF_SHELLIDLIST;          // "Shell IDList Array"
    QString CF_SHELLIDLISTOFFSET;    // "Shell Object Offsets"
    QString CF_FILENAMEMAP;          // "FileNameMap"
    QString CF_FILENAMEMAPW;         // "FileNameMapW"
    QString CF_PERFORMEDDROPEFFECT;  // "Performed DropEffect"
};
// Registered on first use.
const TShellClipboardFormats& ShellClipboardFormats();

// String-table ids of the resource strings.
inline constexpr int SShellColName = 65184;
inline constexpr int SShellColSize = 65185;
inline constexpr int SShellColType = 65186;
inline constexpr int SShellColModified = 65187;
inline constexpr int SShellColAttributes = 65188;
inline constexpr int SShellHintClose = 65189;
inline constexpr int SShellHintSize = 65190;
inline constexpr int SShellHintMove = 65191;
inline constexpr int SShellHintMinimize = 65192;
inline constexpr int SShellHintMaximize = 65193;
inline constexpr int SShellHintRestore = 65194;
inline constexpr int SShellInvalidParam = 65195;

// The text of a resource string (code page 932); empty for an unknown id.
std::string LoadShellStr(int id);

}  // namespace sorvane::controls
