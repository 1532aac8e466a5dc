#pragma once
// The words of the launcher family's drop-down lists (code page 932): the fit rules of picture
// pages and the kinds of a pass through the pages.

#include <string>
#include <string_view>

namespace sorvane::launcherparts {

// 0 "固定比", 1 "固定", 2 "拡大", 3 "縮小"; "" for another index.
std::string FitName(int index);
// The index of a fit word, -1 for any other text.
int FitIndexOf(std::string_view word);

// 0 "一巡" (one pass), 1 "巡回" (loop); "" for another index.
std::string PassName(int index);

}  // namespace sorvane::launcherparts
