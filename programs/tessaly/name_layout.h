#pragma once
// The renamer window's sizes from the size class and the screen: character height, button size,
// row pitch, the window's font and the default placement. Calmira's renamer window uses the same
// tables with its own half width and margins.

namespace sorvane::tessaly {

// The size class that selects the large fixed button size.
inline constexpr int kLargeButtons = 699;

struct NameLayout {
    int charHeight = 13;    // pixel height of the characters
    int buttonWidth = 65;   // W
    int buttonHeight = 18;  // H
    int rowPitch = 24;      // R = H + 6
    int halfWidth = 31;     // V = (W - 3) div 2
    int windowHeight = 450;
    int pointSize = 9;     // p = charHeight x 72 div ppi
    int formFontSize = 0;  // p - 1 when p > 8, else 0 (the window font stays)
};

NameLayout nameLayoutFor(int scType, int logicalPpiY) noexcept;

struct Placement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
};

// The window's placement from the saved values (-1: automatic): height `layout.windowHeight`,
// width 9W + 40 plus the frame border, centred horizontally and 10 below the vertical centre.
Placement placementFor(int savedTop, int savedLeft, int savedWidth, int savedHeight, const NameLayout& layout,
                       int frameWidth, int screenWidth, int screenHeight) noexcept;

// Default width of the folder pane and of the path list: 3W + 9.
int defaultPaneWidth(const NameLayout& layout) noexcept;

}  // namespace sorvane::tessaly
