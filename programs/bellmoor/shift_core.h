#pragma once
// Bellshift's work without a window: the text files below the download folder, their titles and
// authors, and their move into one folder per author under the root folder, each file named after
// its title with the extension ".zubk". Nothing is ever replaced. Paths are code page 932.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/stringlist.h"

namespace sorvane::bellshift {

// The extension of a filed text.
inline constexpr std::string_view kBookExtension = ".zubk";

// Adds to `list` every regular file below `folder` whose name, without case, contains `part`
// anywhere (".TXT" also takes "a.txt.bak"), as folder + "/" + name. `folder` is level `depth`;
// folders are entered while their level stays at or below `deepest` (1 and 10: the folder and
// nine levels below it). Links are not followed. True when a file was added.
bool dirSearch(const std::string& folder, std::string_view part, int depth, platform::StringList& list,
               int deepest);

// Whether a title or author can name a file or folder, judged by the bytes the file system gets
// (the name converted): not empty, not "." or "..", no "/", "\", ":" (as characters: the second
// byte of a double-byte character does not count) and no control byte, NUL among them. A name
// that is too long is kept, so its move fails with the reason and the text is counted among
// those not moved.
bool usableName(std::string_view name);

// Reads the title (line 1) and the author (line 2) of a text file, trimmed at both ends. True when
// both are present and usable (usableName, the title with the extension added); a title or author
// refused is traced with the file, which stays where it is. A file that cannot be read gives
// false.
bool nameGet(const std::string& file, std::string& title, std::string& author);

// Moves `from` to `to` without replacing anything (across file systems by copy, then delete).
// False when `to` exists; any other failure throws IoError ("ファイル「<from>」を移動できません。").
bool fileMove(const std::string& from, const std::string& to);

struct ShiftResult {
    int moved = 0;
    struct Move {
        std::string from;
        std::string to;
        std::string reason;  // failed moves only: what the system said
    };
    // Texts whose title was taken in their author's folder: moved under title + " (2)" (or the
    // next free number).
    std::vector<Move> renamed;
    // Texts that could not be moved (their author folder could not be made, or the move failed):
    // they stay where they are.
    std::vector<Move> failed;
};

// The target for a title in an author folder: title + ".zubk", or for n > 1 title + " (n).zubk".
std::string bookPath(const std::string& authorDir, const std::string& title, int n);

// The whole job: every text below `dirZip` (ten levels) in name order (without case) goes to
// dirRoot/author/title.zubk, or to the first free bookPath when that is taken: nothing is
// replaced. The author folder is made when missing (one level); the folder that held a moved file
// is removed when it has become empty. Files without a usable title or author stay where they
// are. A text that cannot be moved is noted and the run goes on with the next.
ShiftResult moveTexts(const std::string& dirZip, const std::string& dirRoot);

}  // namespace sorvane::bellshift
