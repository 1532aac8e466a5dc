#pragma once
// The mouse as the window system reports it: events go through the widget's window, so Qt adds
// what it adds itself (under X11, a context menu asked for as the right button goes down).

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace sorvane::controls::testing {

inline QPoint inWindow(QWidget* widget, QPoint at) {
    return widget->mapTo(widget->window(), at);
}
inline void pressButton(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(widget->window()->windowHandle(), button, {}, inWindow(widget, at));
}
// A move with the buttons pressed before still held.
inline void movePointer(QWidget* widget, QPoint at) {
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, at));
}
inline void releaseButton(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QTest::mouseRelease(widget->window()->windowHandle(), button, {}, inWindow(widget, at));
}

}  // namespace sorvane::controls::testing
