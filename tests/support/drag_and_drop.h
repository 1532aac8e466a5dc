#pragma once
// A drag of files onto a widget as a test gives it: the drag enters, then drops, offering the same
// actions with the same keys held. QApplication hands a drop only to the widget that took the
// drag's entry, as a real drag drops only where it was welcome: a refused entry is a refused drop.

#include <gtest/gtest.h>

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

// For a window that only reads the dropped names: a drag offering a copy or a move, with Shift
// proposing the move, is entered and dropped as a copy (a source that moves would remove what it
// dragged).
inline ::testing::AssertionResult takenAsCopyWhereShiftProposesAMove(QWidget& target, const QMimeData& data) {
    const DragOutcome outcome = dragOnto(target, data, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier);
    if (outcome.proposed != Qt::MoveAction)
        return ::testing::AssertionFailure() << "Shift proposed " << outcome.proposed << ", not a move";
    if (!outcome.entered || outcome.enteredAs != Qt::CopyAction)
        return ::testing::AssertionFailure() << "entered: " << outcome.entered << " as " << outcome.enteredAs;
    if (!outcome.dropped || outcome.droppedAs != Qt::CopyAction)
        return ::testing::AssertionFailure() << "dropped: " << outcome.dropped << " as " << outcome.droppedAs;
    return ::testing::AssertionSuccess();
}

// ...and a drag offered only as a move is refused, entry and drop alike.
inline ::testing::AssertionResult refusedWhenOnlyAMove(QWidget& target, const QMimeData& data) {
    const DragOutcome outcome = dragOnto(target, data, Qt::MoveAction, Qt::NoModifier);
    if (outcome.entered || outcome.dropped)
        return ::testing::AssertionFailure()
               << "entered: " << outcome.entered << ", dropped: " << outcome.dropped;
    return ::testing::AssertionSuccess();
}

}  // namespace sorvane::testing
