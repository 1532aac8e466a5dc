/*
 * Tests StartStyle, a style that wraps a base style. For each standard icon checked, including the
 * toolbar extension buttons, it must give the base style's sizes and pixels, in normal and
 * disabled modes and through copies. installStartStyle must wrap the application's current style
 * only once, and a menu bar's overflow button must show the base style's picture.
 */
#include "platform/app/start_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <memory>

namespace sorvane::platform {
namespace {

// Renders the icon as a square image of the given size and mode, so two icons can be compared
// pixel by pixel.
QImage picture(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(size, size), mode).toImage();
}

TEST(StartStyle, ShowsTheBaseStylesPicturesTheOverflowButtonsOnesReadOnFirstUse) {
    // A separate Fusion instance serves as the reference that the wrapped style is compared
    // against.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    StartStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DirIcon, QStyle::SP_TitleBarCloseButton}) {
        const QIcon ours = style.standardIcon(which);
        const QIcon theirs = base->standardIcon(which);
        ASSERT_FALSE(ours.isNull()) << which;
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which;
        for (const int size : {8, 16, 32}) {
            EXPECT_EQ(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size))) << which;
            EXPECT_EQ(picture(ours, size), picture(theirs, size)) << which << " " << size;
            EXPECT_EQ(picture(ours, size, QIcon::Disabled), picture(theirs, size, QIcon::Disabled)) << which;
            // A copy of the icon (as a button keeps) shows the same.
            const QIcon copy = ours;
            EXPECT_EQ(picture(copy, size), picture(theirs, size)) << which;
        }
    }
}

TEST(StartStyle, InstalledOnceOverTheApplicationsStyleAndGivenToMenuBars) {
    const QString before = QApplication::style()->name();
    installStartStyle();
    QStyle* installed = QApplication::style();
    const auto* start = dynamic_cast<StartStyle*>(installed);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->baseStyle()->name(), before);
    // A second install keeps the same style object instead of wrapping it again.
    installStartStyle();
    EXPECT_EQ(QApplication::style(), installed);

    QMenuBar bar;
    const QToolButton* overflow = bar.findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    // A fresh instance of the style that was in place before installing gives the expected
    // overflow picture.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(before));
    EXPECT_EQ(picture(overflow->icon(), 16),
              picture(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
}

}  // namespace
}  // namespace sorvane::platform
