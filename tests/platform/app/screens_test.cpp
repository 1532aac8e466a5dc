/*
 * Tests the screen service returned by sp::screens(). By default it mirrors Qt's primary screen. A
 * FixedScreenService installed with ScopedScreenService replaces it until the scope ends, and each
 * nested scope restores the service outside it when it ends.
 */
#include "platform/app/screens.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace sp = sorvane::platform;

namespace {

// Builds a ScreenInfo from the full geometry, the available geometry and the logical pixels per
// inch, in that order.
sp::ScreenInfo screen(QRect geometry, QRect available, int ppi) {
    return {geometry, available, ppi};
}

TEST(Screens, DefaultServiceReportsQtsPrimaryScreen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const auto& service = sp::screens();
    EXPECT_EQ(service.geometry(), primary->geometry());
    EXPECT_EQ(service.primaryHeight(), primary->geometry().height());
    EXPECT_EQ(service.availableGeometry(), primary->availableGeometry());
    // The service reports Qt's fractional logical DPI rounded to a whole number.
    EXPECT_EQ(service.logicalPpiY(), qRound(primary->logicalDotsPerInchY()));
    EXPECT_EQ(service.screens().size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
}

TEST(Screens, OverrideLastsForItsScope) {
    const sp::FixedScreenService fake({
        screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 120),
        screen({1920, -200, 1280, 1024}, {1920, -200, 1280, 1024}, 96),
    });
    const QRect realGeometry = sp::screens().geometry();
    {
        const sp::ScopedScreenService scope(fake);
        // primaryHeight comes from the first screen's full geometry (1080), not its available
        // height (1040).
        EXPECT_EQ(sp::screens().primaryHeight(), 1080);
        EXPECT_EQ(sp::screens().logicalPpiY(), 120);
        EXPECT_EQ(sp::screens().availableGeometry(), QRect(0, 0, 1920, 1040));
        EXPECT_EQ(sp::screens().screens().size(), 2u);
        // The screen holding a point; a point off every screen falls back to the primary one.
        EXPECT_EQ(sp::screens().screenAt({2000, -100}).geometry.x(), 1920);
        EXPECT_EQ(sp::screens().screenAt({-50, 50}).geometry.x(), 0);
        {
            const sp::FixedScreenService inner({screen({0, 0, 800, 600}, {0, 0, 800, 600}, 96)});
            const sp::ScopedScreenService innerScope(inner);
            EXPECT_EQ(sp::screens().primaryHeight(), 600);
        }
        EXPECT_EQ(sp::screens().primaryHeight(), 1080);
    }
    EXPECT_EQ(sp::screens().geometry(), realGeometry);
}

TEST(Screens, FixedServiceWithoutScreensStillHasOne) {
    // Even an empty list gives one screen, with a positive height and a positive pixels-per-inch
    // value.
    const sp::FixedScreenService none({});
    ASSERT_EQ(none.screens().size(), 1u);
    EXPECT_GT(none.primaryHeight(), 0);
    EXPECT_GT(none.logicalPpiY(), 0);
}

}  // namespace
