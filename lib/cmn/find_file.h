#pragma once
// The depth-limited file search of the diary and index lookups.

#include <string>
#include <string_view>

namespace sorvane::lib {

// The full path (folder + "/" + name) of the first file below `folder` whose upper-cased name
// contains the upper-cased `namePart` (letters a-z only; an empty part matches nothing).
// The files of a folder come before its subfolders; entries are taken in the order the file
// system lists them; a subfolder is searched with depth + 1 while depth is below deepestDepth
// (depth 1 and deepest depth 10 search the folder and nine levels below it). Symbolic links to
// folders are neither matched nor entered; unreadable folders list nothing; an empty folder name
// searches nothing. "" when no file matches.
std::string FindFile(std::string_view folder, std::string_view namePart, int depth, int deepestDepth);

}  // namespace sorvane::lib
