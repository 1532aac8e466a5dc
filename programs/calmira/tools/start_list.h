#pragma once
// The start window's run list: one ".CSV" or ".zcsv" file read as rows of title, comment and
// command, with the launcher's line rules plus Calmira's own: a line that starts with "#" is
// always a comment.

#include <string>
#include <string_view>
#include <vector>

#include "programs/quaymark/runlist.h"

namespace sorvane::calmira {

// ".CSV" or ".ZCSV" (compared upper-cased).
bool IsStartListFile(std::string_view path);

// Appends the rows of a list text.
void AppendStartListText(std::string_view text, std::vector<quaymark::RunRow>& rows);

// cmnCsvAppend: false (nothing read) for another extension or a path that is no file; a list that
// cannot be read or is too large raises IoError (as the launcher's lists).
bool AppendStartList(const std::string& path, std::vector<quaymark::RunRow>& rows);

}  // namespace sorvane::calmira
