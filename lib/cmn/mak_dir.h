#pragma once
// The folder-creation question of the download folder.

#include <string_view>

namespace sorvane::lib {

// Asks "ディレクトリ[<folder>]がありません　作成しますか ?" (Yes / No / Cancel). Any answer but Yes
// returns false and creates nothing. On Yes creates the folder, one level only (a missing parent
// makes it fail); a failure is shown as "makDir(),P10, After CreateDir()  aDir=<folder>".
// Returns whether the folder was created.
bool makDir(std::string_view folder);

}  // namespace sorvane::lib
