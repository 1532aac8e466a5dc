#pragma once
// Listings of one folder, name patterns, and walks through a tree.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fileinfo.h"

namespace sorvane::platform {

struct DirEntry {
    std::string name;                   // code page 932 (a name it cannot hold comes as user-defined pairs)
    EntryType type = EntryType::Other;  // from d_type, lstat where the file system gives none
};

// Every entry of `folder` ("." and ".." left out, hidden ones included) in the order the file
// system gives them. Throws SystemCallError when the folder cannot be opened or is "".
std::vector<DirEntry> listFolder(std::string_view folder);

// The same, sorted by name: ASCII letters without case, then byte order.
std::vector<DirEntry> listFolderSorted(std::string_view folder);

// Name order used by listFolderSorted.
bool nameLess(std::string_view a, std::string_view b) noexcept;

// Wildcard match of a name without regard to ASCII case: "*" any run, "?" one character (a
// double-byte character counts as one). "*.*" and "*" match every name, dotted or not.
bool matchesPattern(std::string_view name, std::string_view pattern) noexcept;

// --- walks ------------------------------------------------------------------------------------

struct WalkEntry {
    std::string path;  // full path (root + relative), code page 932
    std::string name;
    int depth = 1;  // 1 for the entries of the root
    FileInfo info;  // lstat: a link is described as a link and never entered
};

enum class WalkAction { Continue, SkipFolder, Stop };

struct WalkOptions {
    // Deepest level listed: 1 lists the root's entries only; 0 or less means no limit.
    int maxDepth = 0;
    bool sorted = false;  // each folder by name (listFolderSorted) instead of file-system order
    // Called for a folder that cannot be listed (path, errno); the walk goes on.
    std::function<void(const std::string&, int)> onError;
};

enum class WalkResult {
    Completed,
    Stopped,        // the visitor returned Stop
    RootRefused,    // an empty root: never taken as "/" or the current folder
    RootUnreadable  // the root is no folder or cannot be listed
};

// Visits every entry under `root`, a folder before its contents. Links are never followed, a
// folder already on the current chain (same device and inode) is not entered again.
WalkResult walkTree(std::string_view root, const std::function<WalkAction(const WalkEntry&)>& visit,
                    const WalkOptions& options = {});

}  // namespace sorvane::platform
