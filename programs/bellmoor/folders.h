#pragma once
// The two folders Bellmoor and Bellshift share: the download folder the archives are unpacked
// into (key DirZip of Bellmoor's section) and the root of the author folders that Bellshift files
// the texts into (key DirRoot of Bellshift's section). One rule for both programs, so what
// Bellmoor fills is what Bellshift empties.

#include <string>
#include <string_view>

namespace sorvane::bellmoor {

struct FolderChoice {
    std::string path;    // the folder to use, without a trailing "/"; empty when there is none
    std::string shown;   // the folder as a message names it
    std::string reason;  // why there is none, when the system said
};

// What the user is told when `choice` gives no folder, `key` naming its setting ("DirZip"): where
// nothing that is a folder stands at its place, that the folder is not there
// (folderMissingMessage) with why it could not be made; where a folder is there but cannot be
// used (open to others, a link in its place), that failure alone, naming the folder and why.
std::string folderFailureMessage(std::string_view key, const FolderChoice& choice);

// A folder named in the settings: aliases expanded, a path written with "\" tried as such, made
// one level deep when missing.
FolderChoice configuredFolder(std::string_view setting);

// DirZip: the setting, or when it is empty the user's download folder for the library's archives.
FolderChoice zipFolder(std::string_view setting);

// DirRoot: the setting, or when it is empty a folder "aozora" of the user's data folder, made with
// any missing level on first use.
FolderChoice bookFolder(std::string_view setting);

}  // namespace sorvane::bellmoor
