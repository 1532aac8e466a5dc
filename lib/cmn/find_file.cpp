/*
 * Finds the first file whose name contains a given part, comparing upper-cased text. FindFile
 * checks its inputs, ensures the folder ends in a delimiter and upper-cases the part once. It then
 * hands off to search, which recurses through the subfolders and returns the first hit at once.
 */
#include "lib/cmn/find_file.h"

#include <vector>

#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"

namespace sorvane::lib {

namespace {

enum class Kind { File, Folder, LinkedFolder };

// A symbolic link is followed only to learn whether it points at a folder. A link to a file, or
// one whose target cannot be read, counts as a file and can match.
Kind kindOf(const std::string& path, platform::EntryType type) {
    if (type == platform::EntryType::Directory) return Kind::Folder;
    if (type == platform::EntryType::Symlink) {
        const auto target = platform::fileInfo(path, platform::FollowLinks::Yes);
        if (target && target->type == platform::EntryType::Directory) return Kind::LinkedFolder;
    }
    return Kind::File;
}

std::string search(const std::string& folder, const std::string& upperPart, int depth, int deepestDepth) {
    std::vector<platform::DirEntry> entries;
    try {
        entries = platform::listFolder(folder);
    } catch (const platform::RuntimeError&) {
        return {};
    }
    std::vector<std::string> subfolders;
    for (const auto& entry : entries) {
        const std::string path = folder + entry.name;
        switch (kindOf(path, entry.type)) {
            case Kind::File:
                // Pos is 1-based and gives 0 when the part is absent, so any value above 0 is a
                // match anywhere in the name.
                if (platform::Pos(upperPart, platform::UpperCase(entry.name)) > 0) return path;
                break;
            case Kind::Folder:
                // The added "/" lets the recursive call join entry names to this path directly.
                subfolders.push_back(path + "/");
                break;
            case Kind::LinkedFolder:
                break;
        }
    }
    // Files at the deepest level are still checked; only the descent stops. For example, depth 3
    // of deepest 3 scans that folder's files but enters none of its subfolders.
    if (depth >= deepestDepth) return {};
    for (const auto& sub : subfolders) {
        std::string found = search(sub, upperPart, depth + 1, deepestDepth);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string FindFile(std::string_view folder, std::string_view namePart, int depth, int deepestDepth) {
    if (folder.empty() || namePart.empty()) return {};
    return search(platform::IncludeTrailingPathDelimiter(folder), platform::UpperCase(namePart), depth,
                  deepestDepth);
}

}  // namespace sorvane::lib
