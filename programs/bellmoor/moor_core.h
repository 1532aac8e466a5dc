#pragma once
// Bellmoor's rules without a window: the start address and mode from the command line, which
// links are archive links to take over, where an archive and its texts go, the first text of an
// unpacked folder, and the sizes of the tool bar. Texts are code page 932.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/unzip.h"

namespace sorvane::bellmoor {

// How the program was started: an ordinary address, an archive URL, or a local archive file.
enum class StartMode { Ordinary = 0, ArchiveUrl = 1, LocalArchive = 2 };

struct StartAddress {
    std::string address;  // empty: nothing to open
    StartMode mode = StartMode::Ordinary;
};

// The start address: the "-Url" value; else argument 1 when it does not begin with "-" (a web
// address only when it names a ".ZIP", any other argument only when it is an existing file, made a
// full path); else the ini key `Url`; else `defaultIni` when that file exists.
// `args` holds argument 0 too.
StartAddress startAddress(const std::vector<std::string>& args, std::string_view iniUrl,
                          std::string_view defaultIni);

// Whether a link is an archive link to take over: a web address (http or https) whose start equals
// `urlZip` without case (an empty `urlZip` matches every address) and which contains ".ZIP" (any
// case). The schemes are left out of the comparison: http and https addresses of one site match
// alike, and `urlZip` may be written without a scheme.
bool interceptsArchive(std::string_view url, std::string_view urlZip);

// Where the archive of `url` is saved and unpacked inside `dirZip`: nothing when the URL's last
// "/" field is no usable file name ("\", ":", "..", empty) or leaves no folder name.
struct ArchivePlace {
    std::string name;         // the archive's file name
    std::string archivePath;  // dirZip + "/" + name
    std::string extractDir;   // dirZip + "/" + name less its last four characters
};
std::optional<ArchivePlace> archivePlace(std::string_view url, std::string_view dirZip);

// Where a local archive is unpacked: dirZip + "/" + its name less ".zip"; nothing when that leaves
// no folder name.
std::optional<ArchivePlace> localArchivePlace(std::string_view archivePath, std::string_view dirZip);

// What became of an archive on the road to the viewer: the text to hand over, or the one message
// (Japanese) that names what failed.
struct ArchiveOutcome {
    std::string text;     // full path of the first text unpacked
    std::string failure;  // empty when `text` was found
    platform::UnzipResult unzip;
};

// Saves a downloaded archive as place.archivePath (replacing an earlier download of that name),
// unpacks its texts and pictures into place.extractDir (nothing already there is replaced) and
// finds the first text.
ArchiveOutcome saveAndUnpack(const std::string& url, const std::string& body, const ArchivePlace& place);
// The same for an archive already on the disk.
ArchiveOutcome unpackArchive(const ArchivePlace& place);

// The entries taken from an archive and those never taken.
std::vector<std::string> archiveIncludes();  // "*.txt", "*.jpg"
std::vector<std::string> archiveExcludes();  // "*.url", "*.exe"

// The full path of the first file (by name) directly in `folder` whose extension, upper-cased,
// is `extension` (".TXT"); empty when none.
std::string firstFileWithExtension(std::string_view folder, std::string_view extension);

// Whether a page location is a tree-text document to hand to the editor: a web address that,
// upper-cased, contains ".ZUST" or ".ZURM".
bool isTreeTextLocation(std::string_view location);

// The tool bar's sizes from the screen class.
struct ToolSizes {
    int charHeight = 13;  // font height in pixels
    int buttonWidth = 60;
    int buttonHeight = 18;
    int panelHeight() const noexcept { return buttonHeight + 15; }
    // Window width at least this.
    int minimumWidth() const noexcept { return 6 * buttonWidth + 30; }
    // Left of button i (1 btnPre, 2 btnIniStop, 3 btnEnd) in a window `width` wide.
    int buttonLeft(int width, int i) const noexcept { return width - (4 - i) * (buttonWidth + 5) - 5; }
};
ToolSizes toolSizes(int scType);

}  // namespace sorvane::bellmoor
