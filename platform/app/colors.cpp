#include "platform/app/colors.h"

#include <QGuiApplication>
#include <array>

namespace sorvane::platform {

namespace {

constexpr std::uint32_t kSystemBase = 0xFF000000u;

// Windows colour index -> palette entry.
constexpr std::array<PaletteEntry, 25> kSystemEntries{{
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Shadow},           // desktop background
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Inactive, QPalette::Mid},            // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Window},           // active border
    {QPalette::Inactive, QPalette::Window},         // inactive border
    {QPalette::Active, QPalette::Mid},              // application work space
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlight text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Dark},             // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Inactive, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
    {QPalette::Active, QPalette::Shadow},           // 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 3D light
    {QPalette::Active, QPalette::ToolTipText},      // info text
    {QPalette::Active, QPalette::ToolTipBase},      // info background
}};

}  // namespace

std::optional<PaletteEntry> systemColorEntry(TColor color) noexcept {
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFFFFFF00u) != kSystemBase) return std::nullopt;
    const std::uint32_t index = value & 0xFFu;
    if (index >= kSystemEntries.size()) return std::nullopt;
    return kSystemEntries[index];
}

QColor toQColor(TColor color, const QPalette& palette) {
    if (color == clNone) return QColor(Qt::transparent);
    if (color == clDefault) return QColor();
    if (const auto entry = systemColorEntry(color)) return palette.color(entry->group, entry->role);
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) != 0) return QColor();  // neither RGB nor a known system colour
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

QColor toQColor(TColor color) {
    return toQColor(color, QGuiApplication::palette());
}

TColor fromQColor(const QColor& color) noexcept {
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(static_cast<std::uint32_t>(rgb.red()) |
                               (static_cast<std::uint32_t>(rgb.green()) << 8) |
                               (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

}  // namespace sorvane::platform
