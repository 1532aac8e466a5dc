/*
 * Derives the window's layout from a screen size class and pixel density, and maps typed or
 * stepped season values across the wrap between 8 and 1, using plain integers only.
 */
#include "programs/calforge/ap03_rules.h"

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"

namespace sorvane::calforge {

int charHeightOf(int scType) noexcept {
    return lib::CharHeightOf(scType);
}

Ap03Layout layoutFor(int scType, int pixelsPerInch) noexcept {
    Ap03Layout layout;
    layout.charHeight = charHeightOf(scType);
    layout.buttonHeight = lib::ButtonHeightOf(layout.charHeight);
    layout.panelHeight = 3 * layout.buttonHeight + 23;
    // 13-pixel characters at 96 pixels per inch give 13 × 72 / 96 = 9 points; a density of zero or
    // less gives 0 instead of dividing.
    layout.fontSize = pixelsPerInch > 0 ? layout.charHeight * 72 / pixelsPerInch : 0;
    layout.formFontSize = layout.fontSize > 8 ? layout.fontSize - 2 : 0;
    return layout;
}

int seasonTyped(int season) noexcept {
    if (season == 0) return kSeasonLast;
    if (season == kSeasonWrap) return kSeasonFirst;
    if (season <= 0 || season >= kSeasonWrap) return kSeasonFirst;
    return season;
}

SeasonStep seasonStep(int season, int direction) noexcept {
    if (direction > 0 && season == kSeasonLast) return {true, kSeasonFirst, +1};
    if (direction < 0 && season == kSeasonFirst) return {true, kSeasonLast, -1};
    return {};
}

}  // namespace sorvane::calforge
