/*
 * Checks the conversion between TColor values and QColor. Plain values hold red in the low byte
 * and blue in the third, and fromQColor turns the QColor back into the same value. System colours
 * are read from a palette's roles. clNone gives a transparent colour, while clDefault and values
 * with a stray high byte give an invalid one.
 */
#include "platform/app/colors.h"

#include <gtest/gtest.h>

namespace sp = sorvane::platform;

namespace {

struct RgbCase {
    sp::TColor color;
    int r, g, b;
};

// Each case lists the expected red, green and blue. The decimal 12503802 is 0xBECAFA, so red is
// 0xFA, green 0xCA and blue 0xBE.
TEST(Colors, ValuesAreBlueGreenRed) {
    const RgbCase cases[] = {
        {0xAFE1F3, 0xF3, 0xE1, 0xAF}, {0xD4E2CF, 0xCF, 0xE2, 0xD4},      {12503802, 0xFA, 0xCA, 0xBE},
        {sp::clBlack, 0, 0, 0},       {sp::clMaroon, 128, 0, 0},         {sp::clGreen, 0, 128, 0},
        {sp::clOlive, 128, 128, 0},   {sp::clNavy, 0, 0, 128},           {sp::clPurple, 128, 0, 128},
        {sp::clTeal, 0, 128, 128},    {sp::clGray, 128, 128, 128},       {sp::clSilver, 192, 192, 192},
        {sp::clRed, 255, 0, 0},       {sp::clLime, 0, 255, 0},           {sp::clYellow, 255, 255, 0},
        {sp::clBlue, 0, 0, 255},      {sp::clFuchsia, 255, 0, 255},      {sp::clAqua, 0, 255, 255},
        {sp::clWhite, 255, 255, 255}, {sp::clMoneyGreen, 192, 220, 192}, {sp::clSkyBlue, 166, 202, 240},
        {sp::clCream, 255, 251, 240},
    };
    for (const RgbCase& c : cases) {
        SCOPED_TRACE(c.color);
        const QColor color = sp::toQColor(c.color, QPalette());
        EXPECT_EQ(color, QColor(c.r, c.g, c.b));
        // The QColor made from a plain value must convert back to that exact value.
        EXPECT_EQ(sp::fromQColor(color), c.color);
    }
}

TEST(Colors, SystemColoursComeFromThePalette) {
    struct RoleCase {
        sp::TColor color;
        QPalette::ColorRole role;
    };
    const RoleCase cases[] = {
        {sp::clBtnFace, QPalette::Button},
        {sp::clBtnHighlight, QPalette::Light},
        {sp::clBtnShadow, QPalette::Dark},
        {sp::clInfoBk, QPalette::ToolTipBase},
        {sp::clInfoText, QPalette::ToolTipText},
        {sp::clWindow, QPalette::Base},
        {sp::clWindowText, QPalette::Text},
        {sp::clHighlight, QPalette::Highlight},
        {sp::clHighlightText, QPalette::HighlightedText},
        {sp::clMenu, QPalette::Window},
        {sp::clMenuText, QPalette::WindowText},
        {sp::clBtnText, QPalette::ButtonText},
    };
    // Every role a colour of its own, so a wrong role cannot pass by chance.
    QPalette palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        // Only the Active group is filled, with red set to role * 9, and the lookups below compare
        // against that group.
        palette.setColor(QPalette::Active, static_cast<QPalette::ColorRole>(role),
                         QColor(role * 9, 100, 200));
    }
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(sp::toQColor(c.color, palette), palette.color(QPalette::Active, c.role));
    }
    // In this test, clGrayText is the one case read from the Disabled group's Text colour rather
    // than the Active one.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
    EXPECT_EQ(sp::toQColor(sp::clGrayText, palette), QColor(1, 2, 3));
}

TEST(Colors, SpecialValues) {
    EXPECT_EQ(sp::toQColor(sp::clNone, QPalette()).alpha(), 0);
    EXPECT_FALSE(sp::toQColor(sp::clDefault, QPalette()).isValid());
    // An unknown system index and a value with a stray high byte are no colour at all.
    EXPECT_FALSE(sp::systemColorEntry(static_cast<sp::TColor>(0xFF000040u)).has_value());
    // 0x05123456 has a nonzero high byte, so it gives no valid colour even though its low three
    // bytes look like red, green and blue.
    EXPECT_FALSE(sp::toQColor(0x05123456, QPalette()).isValid());
    // A plain value such as clRed has no system entry.
    EXPECT_FALSE(sp::systemColorEntry(sp::clRed).has_value());
}

}  // namespace
