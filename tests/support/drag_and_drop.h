#pragma once
// A drag of files onto a widget as a test gives it: the drag enters, then drops, offering the same
// actions with the same keys held. QApplication hands a drop only to the widget that took the
// drag's entry, as a real drag drops only where it was welcome: a refused entry is a refused drop.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace sorvane::testing {

struct DragOutcome {
    Qt::DropAction proposed = Qt::IgnoreAction;  // what the keys held proposed
    bool entered = false;
    Qt::DropAction enteredAs = Qt::IgnoreAction;
    bool dropped = false;
    Qt::DropAction droppedAs = Qt::IgnoreAction;
};

inline DragOutcome dragOnto(QWidget& target, const QMimeData& data, Qt::DropActions offered,
                            Qt::KeyboardModifiers keys) {
    const QPoint at(5, 5);
    DragOutcome outcome;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&target, &enter);
    outcome.entered = enter.isAccepted();
    outcome.enteredAs = enter.dropAction();
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
    outcome.proposed = drop.proposedAction();
    QApplication::sendEvent(&target, &drop);
    outcome.dropped = drop.isAccepted();
    outcome.droppedAs = drop.dropAction();
    return outcome;
}

}  // namespace sorvane::testing
