/*
 * Maps the fit and pass indices of the drop-down lists to their words, converted by
 * platform::ansi, and maps a fit word back to its index. FitIndexOf compares against the converted
 * words, so it finds only text in that same form.
 */
#include "programs/launcher-parts/common/part_names.h"

#include <array>

#include "platform/core/cp932.h"

namespace sorvane::launcherparts {

namespace {

constexpr std::array<const char*, 4> kFitNames{"固定比", "固定", "拡大", "縮小"};
constexpr std::array<const char*, 2> kPassNames{"一巡", "巡回"};

}  // namespace

std::string FitName(int index) {
    return index >= 0 && index < 4 ? platform::ansi(kFitNames[static_cast<std::size_t>(index)])
                                   : std::string();
}

int FitIndexOf(std::string_view word) {
    for (int i = 0; i < 4; ++i)
        if (word == FitName(i)) return i;
    return -1;
}

std::string PassName(int index) {
    return index >= 0 && index < 2 ? platform::ansi(kPassNames[static_cast<std::size_t>(index)])
                                   : std::string();
}

}  // namespace sorvane::launcherparts
