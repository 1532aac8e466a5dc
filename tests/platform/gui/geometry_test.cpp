/*
 * Tests the geometry helpers for top-level windows: point sizes from pixel heights, centring,
 * client rectangles from outer ones, rectangles spanning several monitors, outer bounds that
 * include the window frame, bringing saved bounds back onto a screen, window-flag changes and
 * FullScreen's enter and leave. Screen data comes from a FixedScreenService held in a
 * ScopedScreenService, so results that depend on screens do not depend on the machine's monitors.
 * The test that needs a real frame skips itself where windows have none.
 */
#include "platform/gui/geometry.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/app/screens.h"

namespace sorvane::platform {
namespace {

// points = pixels * 72 / ppi with the fraction dropped: 17 px at 96 ppi is 12.75, so 12, and 16 px
// at 120 ppi is 9.6, so 9. A ppi of 0 gives 0 rather than a division by zero.
TEST(Fonts, PointSizeFromPixelHeightAndPpi) {
    struct Case {
        int pixels, ppi, points;
    };
    for (const Case& c : {Case{12, 96, 9}, Case{17, 96, 12}, Case{16, 120, 9}, Case{13, 96, 9},
                          Case{24, 144, 12}, Case{10, 0, 0}}) {
        EXPECT_EQ(pointSizeForPixels(c.pixels, c.ppi), c.points) << c.pixels << "px at " << c.ppi;
    }
    const QFont font = pixelFont(QStringLiteral("IPAPGothic"), 17);
    EXPECT_EQ(font.pixelSize(), 17);
    EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
}

TEST(Geometry, PureHelpers) {
    // (1024 - 434) / 2 = 295 and (768 - 291) / 2 = 238.5, so 238. The area's origin is added, so
    // -1024 + 462 = -562, and a window larger than the area gets a negative offset: (1024 - 2000)
    // / 2 = -488.
    EXPECT_EQ(centredTopLeft(QSize(434, 291), QRect(0, 0, 1024, 768)), QPoint(295, 238));
    EXPECT_EQ(centredTopLeft(QSize(100, 100), QRect(-1024, 0, 1024, 768)), QPoint(-562, 334));
    EXPECT_EQ(centredTopLeft(QSize(2000, 1000), QRect(0, 0, 1024, 768)), QPoint(-488, -116));

    // The margins come off the outer rect: -10 + 4 = -6, -20 + 23 = 3, 300 - 8 = 292, 200 - 27 =
    // 173. An outer rect smaller than its margins gives an empty size, never a negative one.
    EXPECT_EQ(clientForOuter(QRect(-10, -20, 300, 200), QMargins(4, 23, 4, 4)), QRect(-6, 3, 292, 173));
    EXPECT_EQ(clientForOuter(QRect(0, 0, 5, 5), QMargins(4, 23, 4, 4)).size(), QSize(0, 0));

    // That many copies of the rect side by side, grown by 3 on every side: 2 * 1920 + 6 = 3846 by
    // 1080 + 6. A count of 0 is treated as 1, giving 1030.
    EXPECT_EQ(spanningGeometry(QRect(0, 0, 1920, 1080), 2), QRect(-3, -3, 3846, 1086));
    EXPECT_EQ(spanningGeometry(QRect(0, 0, 1024, 768), 5), QRect(-3, -3, 5126, 774));
    EXPECT_EQ(spanningGeometry(QRect(0, 0, 1024, 768), 0), QRect(-3, -3, 1030, 774));
}

TEST(Geometry, OuterBoundsKeepNegativeCoordinates) {
    QWidget window;
    window.show();
    // Outer bounds keep negative coordinates, and the client size is the outer size less the frame
    // margins.
    setOuterBounds(&window, QRect(-200, -30, 340, 537));
    EXPECT_EQ(outerBounds(&window).topLeft(), QPoint(-200, -30));
    EXPECT_EQ(outerBounds(&window).size(), QSize(340, 537));
    const QMargins frame = frameMargins(&window);
    EXPECT_EQ(window.size(), QSize(340 - frame.left() - frame.right(), 537 - frame.top() - frame.bottom()));
}

TEST(Geometry, SavedBoundsGivenBeforeTheShowHoldOnceTheFrameIsKnown) {
    QWidget probe;
    probe.show();
    if (frameMargins(&probe).isNull()) GTEST_SKIP() << "windows have no frame here";
    const QRect saved(40, 30, 500, 300);
    QWidget plain;
    // Bounds given before the show are applied once the frame is known, and the frame is taken off
    // only once however often they are given.
    restoreOuterBounds(&plain, saved);
    restoreOuterBounds(&plain, saved);  // twice before the show: the frame still comes off once
    plain.show();
    EXPECT_EQ(outerBounds(&plain), saved);
    // A minimum width set in between stays; a window given bounds once shown takes them at once.
    QWidget wide;
    restoreOuterBounds(&wide, saved);
    // A minimum width set after the saved bounds wins over the saved width, while the saved height
    // of 300 stays.
    wide.setMinimumWidth(560);
    wide.show();
    EXPECT_EQ(outerBounds(&wide).size(),
              QSize(560 + frameMargins(&wide).left() + frameMargins(&wide).right(), 300));
    // On a shown window the bounds apply at once.
    restoreOuterBounds(&wide, QRect(10, 10, 600, 320));
    EXPECT_EQ(outerBounds(&wide), QRect(10, 10, 600, 320));
}

TEST(Geometry, CentreOnTheServiceScreenAndFixedSize) {
    // One 1280 x 1024 screen whose free area ends at 984; centring uses the whole screen, not the
    // free area.
    FixedScreenService service({ScreenInfo{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984), 96}});
    ScopedScreenService scoped(service);
    QWidget window;
    // A fixed client size pins both the minimum and maximum size to 434 x 291.
    setFixedClientSize(&window, QSize(434, 291));
    window.show();
    centreOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(),
              centredTopLeft(window.frameGeometry().size(), QRect(0, 0, 1280, 1024)));
    EXPECT_EQ(window.minimumSize(), QSize(434, 291));
    EXPECT_EQ(window.maximumSize(), QSize(434, 291));

    // A rect passed in explicitly replaces the screen as the area to centre on.
    centreOnScreen(&window, QRect(1280, 0, 800, 600));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(1280 + (800 - window.frameGeometry().width()) / 2,
                                                       (600 - window.frameGeometry().height()) / 2));
}

TEST(Geometry, BoundsComeBackOntoTheScreenTheyCoverMost) {
    // A 1024 x 768 screen with a panel of 28 below, and a 1280 x 1024 one to its right.
    FixedScreenService service({ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96},
                                ScreenInfo{QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1280, 1024), 96}});
    ScopedScreenService scoped(service);
    // Each rect moves onto the screen it overlaps most and inside that screen's free area. x 720
    // to 1500 covers 304 px of the first screen and 476 of the second, so it moves to x 1024.
    // 600,500 with 500 x 400 runs past 1024 and 740, so it goes to 524, 340. A rect on no screen
    // lands in the primary screen's bottom-right corner: 1024 - 300 = 724 and 740 - 200 = 540.
    const struct {
        QRect outer, placed;
    } cases[] = {
        {{100, 60, 400, 300}, {100, 60, 400, 300}},      // on the screen: unchanged
        {{720, 60, 780, 500}, {1024, 60, 780, 500}},     // mostly on the second screen: into it
        {{600, 500, 500, 400}, {524, 340, 500, 400}},    // below the panel: up, and left
        {{-300, -40, 400, 300}, {0, 0, 400, 300}},       // beyond the left and top edges
        {{50, 10, 1100, 900}, {0, 0, 1100, 900}},        // larger than the first screen's free area
        {{5000, 5000, 300, 200}, {724, 540, 300, 200}},  // on no screen: onto the primary one
        {{2200, 900, 300, 200}, {2004, 824, 300, 200}},  // the second screen's corner
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keepOnScreen(c.outer), c.placed) << c.outer.x() << "," << c.outer.y();
    }
}

TEST(Geometry, FlagChangesKeepAShownWindowShown) {
    QWidget window;
    window.show();
    // The minimise and maximise buttons go, while the title, system menu and close button stay
    // under CustomizeWindowHint. The window must stay visible, since changing Qt window flags
    // hides a window.
    setBorderButtons(&window, false, false);
    EXPECT_TRUE(window.isVisible());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    setStayOnTop(&window, true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(stayOnTop(&window));
    setStayOnTop(&window, false);
    EXPECT_FALSE(stayOnTop(&window));

    QWidget hidden;
    // The flag change must not show a window that was hidden.
    setStayOnTop(&hidden, true);
    EXPECT_FALSE(hidden.isVisible());  // a hidden window stays hidden
}

TEST(FullScreen, OneMonitorAndBackRestoresGeometry) {
    QWidget window;
    window.setGeometry(50, 60, 300, 200);
    window.show();
    // Entering full screen saves the normal geometry; further enters while on are ignored, even a
    // frameless one, and leave restores what was saved.
    FullScreen full(&window);
    full.enterOneMonitor();
    EXPECT_TRUE(full.isOn());
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(full.savedGeometry(), QRect(50, 60, 300, 200));

    window.setGeometry(0, 0, 10, 10);  // "on" while on changes nothing, not even the saved geometry
    full.enterOneMonitor();
    full.enterFrameless(QRect(1, 1, 5, 5));
    EXPECT_EQ(full.mode(), FullScreen::Mode::OneMonitor);
    EXPECT_EQ(full.savedGeometry(), QRect(50, 60, 300, 200));

    full.leave();
    EXPECT_FALSE(full.isOn());
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
    full.leave();  // "off" while off changes nothing
    EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
    EXPECT_TRUE(window.isVisible());
}

TEST(FullScreen, FramelessSpanningAndCloseRestores) {
    QWidget window;
    window.setGeometry(40, 40, 320, 240);
    window.show();
    FullScreen full(&window);
    const QRect span = spanningGeometry(QRect(0, 0, 1024, 768), 2);
    // The frameless mode drops the frame and covers the spanning rect exactly.
    full.enterFrameless(span);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), span);

    // Closing the window turns full screen off, restores the frame and puts the saved geometry
    // back for the next show.
    window.close();
    EXPECT_FALSE(full.isOn());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    window.show();
    EXPECT_EQ(window.geometry(), QRect(40, 40, 320, 240));
}

}  // namespace
}  // namespace sorvane::platform
