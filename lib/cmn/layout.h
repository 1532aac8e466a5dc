#pragma once
// The sizes the windows derive from the character height of their size class (CharHeightOf): a
// button is 18 pixels high up to a character height of 13 and grows by half a pixel for each pixel
// above; its width grows by two pixels for each pixel above 13.

namespace sorvane::lib {

constexpr int ButtonHeightOf(int charHeight) noexcept {
    return charHeight > 13 ? 18 + (charHeight - 13) / 2 : 18;
}

// `baseWidth` is the window's button width up to a character height of 13.
constexpr int ButtonWidthOf(int charHeight, int baseWidth) noexcept {
    return charHeight > 13 ? baseWidth + 2 * (charHeight - 13) : baseWidth;
}

}  // namespace sorvane::lib
