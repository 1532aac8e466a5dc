/*
 * Holds the program's global instance and maps screen height, size class and platform identifier
 * to codes by fixed tables.
 */
#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

AppGlobals ap00Cmn;

int SizeClass(int screenHeight) noexcept {
    struct Step {
        int minHeight;
        int sizeClass;
    };
    // Steps run from tallest down, so the first match is the highest class reached: a height of
    // 900 passes no step above 864 and gives 4.
    static constexpr Step kSteps[] = {{1440, 9}, {1344, 8}, {1200, 7}, {1024, 6}, {960, 5},
                                      {864, 4},  {768, 3},  {600, 2},  {480, 1}};
    for (const auto& step : kSteps) {
        if (screenHeight >= step.minHeight) return step.sizeClass;
    }
    return 3;
}

int CharHeightOf(int scType) noexcept {
    static constexpr int kHeights[] = {11, 12, 13, 15, 16, 17, 20, 22, 24};
    return scType >= 1 && scType <= 9 ? kHeights[scType - 1] : 13;
}

int OsPlatformOf(int platformId) noexcept {
    switch (platformId) {
        case 0:  // Win32s
            return 3;
        case 1:  // the 9x family
            return 4;
        case 2:  // the NT family
            return 5;
        default:
            return 0;
    }
}

int OsPlatform() noexcept {
    constexpr int kNtFamilyId = 2;
    return OsPlatformOf(kNtFamilyId);
}

}  // namespace sorvane::lib
