#pragma once
// The keyboard as the window system reports it: keys go to the window's focus widget, and the
// Menu key comes as X11 delivers it, its key press followed by a menu event of its own.

#include <qpa/qwindowsysteminterface.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace sorvane::controls::testing {

inline void menuKey(QWidget* window) {
    QWindow* handle = window->window()->windowHandle();
    QTest::keyClick(handle, Qt::Key_Menu);
    QWindowSystemInterface::handleContextMenuEvent(handle, false, QPoint(5, 5),
                                                   handle->mapToGlobal(QPoint(5, 5)), Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
}

inline void shiftF10(QWidget* window) {
    QTest::keyClick(window->window()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
}

}  // namespace sorvane::controls::testing
