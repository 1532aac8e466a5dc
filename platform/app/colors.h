#pragma once
// Colours as the class library gave them: 0x00BBGGRR values, system colours (0xFF0000nn) taken
// from the palette, and the named constants with their class-library values.

#include <QColor>
#include <QPalette>
#include <cstdint>
#include <optional>

namespace sorvane::platform {

using TColor = std::int32_t;

// A system colour's place in the palette.
struct PaletteEntry {
    QPalette::ColorGroup group = QPalette::Active;
    QPalette::ColorRole role = QPalette::Window;
};

// System colours (0xFF000000 | Windows colour index).
inline constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clBackground = static_cast<TColor>(0xFF000001u);
inline constexpr TColor clActiveCaption = static_cast<TColor>(0xFF000002u);
inline constexpr TColor clInactiveCaption = static_cast<TColor>(0xFF000003u);
inline constexpr TColor clMenu = static_cast<TColor>(0xFF000004u);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
inline constexpr TColor clWindowFrame = static_cast<TColor>(0xFF000006u);
inline constexpr TColor clMenuText = static_cast<TColor>(0xFF000007u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clCaptionText = static_cast<TColor>(0xFF000009u);
inline constexpr TColor clActiveBorder = static_cast<TColor>(0xFF00000Au);
inline constexpr TColor clInactiveBorder = static_cast<TColor>(0xFF00000Bu);
inline constexpr TColor clAppWorkSpace = static_cast<TColor>(0xFF00000Cu);
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000Eu);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
inline constexpr TColor clGrayText = static_cast<TColor>(0xFF000011u);
inline constexpr TColor clBtnText = static_cast<TColor>(0xFF000012u);
inline constexpr TColor clInactiveCaptionText = static_cast<TColor>(0xFF000013u);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);
inline constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015u);
inline constexpr TColor cl3DLight = static_cast<TColor>(0xFF000016u);
inline constexpr TColor clInfoText = static_cast<TColor>(0xFF000017u);
inline constexpr TColor clInfoBk = static_cast<TColor>(0xFF000018u);

// Named colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The palette entry of a system colour; nothing for other values.
std::optional<PaletteEntry> systemColorEntry(TColor color) noexcept;

// 0x00BBGGRR (0xAFE1F3 is RGB F3 E1 AF); system colours from `palette`; clNone is transparent;
// clDefault gives an invalid QColor (the caller keeps its own default).
QColor toQColor(TColor color, const QPalette& palette);
// The same with the application's palette.
QColor toQColor(TColor color);

// The 0x00BBGGRR value of an opaque colour (alpha is dropped).
TColor fromQColor(const QColor& color) noexcept;

}  // namespace sorvane::platform
