#pragma once
// The window's rules that need no widgets: the layout by screen size class and the season
// field's wrap between season 8 and season 1.

namespace sorvane::calforge {

// Character height of a screen size class (1: 11, 2: 12, 3: 13, 4: 15, 5: 16, 6: 17, 7: 20,
// 8: 22, 9: 24; any other 13).
int charHeightOf(int scType) noexcept;

struct Ap03Layout {
    int charHeight = 13;    // h
    int buttonHeight = 18;  // bh: 18 below 14 pixels, else (h - 13) div 2 + 18
    int panelHeight = 77;   // 3 bh + 23: the window's client height
    int fontSize = 9;       // h x 72 div pixels per inch
    int formFontSize = 0;   // the window's font size: fontSize - 2 when fontSize > 8, else 0 (kept)
};

Ap03Layout layoutFor(int scType, int pixelsPerInch) noexcept;

// The season field holds 1..8; 9 stands for the season after the last, 0 for the one before
// the first.
inline constexpr int kSeasonFirst = 1;
inline constexpr int kSeasonLast = 8;
inline constexpr int kSeasonWrap = 9;

// What a typed season becomes: 0 gives 8, 9 gives 1, and then anything outside 1..8 gives 1.
int seasonTyped(int season) noexcept;

// A step of the season arrows: up from 8 lands on 1 of the next year, down from 1 on 8 of the
// year before; other steps are ordinary (handled false).
struct SeasonStep {
    bool handled = false;
    int season = 0;
    int yearDelta = 0;
};
SeasonStep seasonStep(int season, int direction) noexcept;

}  // namespace sorvane::calforge
