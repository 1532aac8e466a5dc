/*
 * Tests afterFirstPaint, which gives a window a callback that must run exactly once. It runs later
 * from the event loop, only after a paint event sent to the window itself, and never if the window
 * is destroyed before that pass comes. Paint events are delivered synchronously, so each test
 * decides exactly when a paint happens and when the event loop runs.
 */
#include "platform/gui/first_paint.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <memory>

namespace sorvane::platform {
namespace {

// Delivers the paint event at once, without showing the widget, so the test rather than the window
// system chooses the moment of the paint.
void paint(QWidget& widget) {
    QPaintEvent event(widget.rect());
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(AfterFirstPaint, RunsOnceFromTheEventLoopAfterTheWindowsOwnFirstPaint) {
    QWidget window;
    auto* child = new QLabel(QStringLiteral("child"), &window);
    int runs = 0;
    afterFirstPaint(window, [&] { ++runs; });

    QCoreApplication::processEvents();
    paint(*child);  // a child's paint is not the window's
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    paint(window);
    // Nothing may run inside the paint handler itself; the callback waits for the next pass of the
    // event loop.
    EXPECT_EQ(runs, 0) << "ran inside the paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // A later paint must not run the callback again.
    paint(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "ran again on a later paint";
}

TEST(AfterFirstPaint, NeverRunsForAWindowGoneBeforeItPainted) {
    auto runs = std::make_shared<int>(0);
    {
        QWidget window;
        afterFirstPaint(window, [runs] { ++*runs; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(*runs, 0);

    {  // painted, but gone before the event loop came round
        // The window paints, but its destruction comes before processEvents, so the queued run
        // must be dropped rather than fire for a dead window.
        QWidget window;
        afterFirstPaint(window, [runs] { ++*runs; });
        paint(window);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(*runs, 0);
}

TEST(AfterFirstPaint, RunsForAShownWindow) {
    QWidget window;
    window.resize(120, 80);
    int runs = 0;
    afterFirstPaint(window, [&] { ++runs; });
    window.show();
    // qWaitFor spins the event loop until the paint that show triggers has run the callback, or
    // until it times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }));
}

}  // namespace
}  // namespace sorvane::platform
