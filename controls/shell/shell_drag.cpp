/*
 * Turns Qt drag events into shell drops onto folder items, and starts a control's own drags.
 * EnterShellDrag checks an entering drag and wraps its data in a TShellDragObject, which reads the
 * source paths only once. DropTargetOf keeps one TShellDropTarget for the item under the cursor.
 * That target's DragOver works out the effect from the keys, the volumes and the allowed bits, and
 * its Drop runs the transfer and shows the result. AnswerDrag hands the chosen effect back to Qt,
 * and DragScroll scrolls a scroll area one step while the drag is near its edges.
 */
#include "controls/shell/shell_drag.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "controls/shell/shell_cst.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/shell/file_operation.h"
#include "platform/shell/shell_clipboard.h"
#include "platform/shell/shell_drop.h"
#include "platform/shell/transfer_runner.h"

namespace sorvane::controls {

namespace {

// One chooser for the whole program, shared by every drop target. It is empty until SetMenuChooser
// sets one, and while it is empty Drop falls back to askWithMenu.
TShellDropTarget::MenuChooser& menuChooser() {
    static TShellDropTarget::MenuChooser chooser;
    return chooser;
}

// Builds a popup with one entry for each effect in `allowed`, in the order copy, move, link,
// followed by a separator and a cancel entry; the `preferred` entry is the default. Closing the
// menu without a choice gives kDropNone, as cancel does. For allowed = copy|move and preferred =
// move, the menu shows copy, move (default), then cancel.
int askWithMenu(QWidget* owner, QPoint at, int allowed, int preferred) {
    QMenu menu(owner);
    const struct {
        int effect;
        const char* text;
    } choices[] = {{platform::kDropCopy, "ここにコピー(&C)"},
                   {platform::kDropMove, "ここに移動(&M)"},
                   {platform::kDropLink, "ここにリンクを作成(&S)"}};
    for (const auto& choice : choices) {
        if ((allowed & choice.effect) == 0) continue;
        QAction* action = menu.addAction(platform::qs(platform::ansi(choice.text)));
        action->setData(choice.effect);
        if (choice.effect == preferred) menu.setDefaultAction(action);
    }
    menu.addSeparator();
    menu.addAction(platform::qs(platform::ansi("キャンセル")))->setData(platform::kDropNone);
    QAction* chosen = menu.exec(at);
    return chosen == nullptr ? platform::kDropNone : chosen->data().toInt();
}

// Only the trash directly under the desktop counts: a one-item absolute list whose item kind is
// Trash.
bool isTrash(const PItemIDList& item) {
    return item && item->level() == 1 && item->item(0).kind == platform::ItemKind::Trash;
}

}  // namespace

// Maps the Qt modifiers and buttons onto the ss* bits one for one; any other key or button sets no
// bit.
TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    TShiftState state = 0;
    if (keys.testFlag(Qt::ShiftModifier)) state |= ssShift;
    if (keys.testFlag(Qt::AltModifier)) state |= ssAlt;
    if (keys.testFlag(Qt::ControlModifier)) state |= ssCtrl;
    if (buttons.testFlag(Qt::LeftButton)) state |= ssLeft;
    if (buttons.testFlag(Qt::RightButton)) state |= ssRight;
    if (buttons.testFlag(Qt::MiddleButton)) state |= ssMiddle;
    return state;
}

TShellDragObject::TShellDragObject(const QMimeData* data) : data_(data) {
    if (data == nullptr) throw platform::ComponentError(LoadShellStr(SShellInvalidParam));
}

// The paths are read from the mime data on the first call and kept in the mutable optional, so the
// many calls from DragOver and Drop read the data only once.
const std::vector<std::string>& TShellDragObject::Sources() const {
    if (!sources_) sources_ = platform::dropSourcePaths(data_, platform::shellNamespace());
    return *sources_;
}

bool IsShellDrag(const QMimeData* data) {
    return platform::offersShellItems(data);
}

// Paths are gathered only for items that have a file-system path under `folder`. With no folder
// the path list stays empty, but the item-list data still carries the items under the empty path,
// which names the desktop.
QMimeData* CreateShellDragData(const PItemIDList& folder, const std::vector<platform::ItemPath>& items) {
    std::vector<std::string> paths;
    if (folder) {
        for (const platform::ItemPath& item : items) {
            if (const auto path = platform::shellNamespace().pathOf(folder->concat(item)))
                paths.push_back(*path);
        }
    }
    return platform::shellItemsMimeData(folder.value_or(platform::ItemPath()), items, paths, false);
}

int AllowedDropEffects(std::uint32_t capabilities) {
    int effects = platform::kDropNone;
    if (capabilities & platform::sfgao::CanCopy) effects |= platform::kDropCopy;
    if (capabilities & platform::sfgao::CanMove) effects |= platform::kDropMove;
    if (capabilities & platform::sfgao::CanLink) effects |= platform::kDropLink;
    return effects;
}

// --- TShellDropTarget ---------------------------------------------------------------------------------

void TShellDropTarget::SetMenuChooser(MenuChooser chooser) {
    // Replaces the chooser for every target at once; an empty function brings back the built-in
    // menu.
    menuChooser() = std::move(chooser);
}

// For the trash, the namespace's trash folder becomes the destination and the path lookup is
// skipped. Any other item becomes a target only when it has a non-empty file-system path;
// otherwise folder_ stays empty and DragOver answers none.
TShellDropTarget::TShellDropTarget(const PItemIDList& item) : item_(item) {
    if (isTrash(item)) {
        trash_ = true;
        folder_ = platform::shellNamespace().trashFolder();
        return;
    }
    std::string path;
    if (GetPathFromPIDL(item, path) && !path.empty()) folder_ = path;
}

int TShellDropTarget::DragOver(const TShellDragObject& drag, Qt::KeyboardModifiers keys, int allowed) {
    // A target with no folder, or a drag carrying no local paths, takes nothing.
    if (!folder_ || drag.Sources().empty()) return platform::kDropNone;
    // The trash only ever takes a move, whatever keys are held.
    if (trash_) return (allowed & platform::kDropMove) ? platform::kDropMove : platform::kDropNone;
    // A folder never takes itself or one of the folders it lies in.
    if (!intoItself_) {
        // Worked out on the first DragOver and then kept. DropTargetOf keeps a target only while
        // the drag stays over one item, and the sources of a drag do not change during that time.
        intoItself_ =
            std::any_of(drag.Sources().begin(), drag.Sources().end(),
                        [&](const std::string& source) { return platform::isInside(*folder_, source); });
    }
    if (*intoItself_) return platform::kDropNone;
    // The volume test is cached the same way, then passed to chooseDropEffect together with the
    // keys and the allowed bits.
    if (!sameVolume_) sameVolume_ = platform::onSameVolume(drag.Sources(), *folder_);
    return platform::chooseDropEffect(keys, *sameVolume_, allowed);
}

int TShellDropTarget::Drop(const TShellDragObject& drag, Qt::KeyboardModifiers keys, int allowed,
                           bool rightButton, QWidget* owner, QPoint menuAt) {
    // A drag with the right button ignores the keys: the menu asks, offering the usual effect first.
    int effect = DragOver(drag, rightButton ? Qt::KeyboardModifiers() : keys, allowed);
    // The trash shows no menu: a right-button drop on it moves at once.
    if (rightButton && !trash_ && effect != platform::kDropNone) {
        effect = menuChooser() ? menuChooser()(owner, menuAt, allowed, effect)
                               : askWithMenu(owner, menuAt, allowed, effect);
        // A chooser may answer cancel or an effect outside `allowed`; either answer makes the drop
        // do nothing.
        if ((effect & allowed) == 0) effect = platform::kDropNone;
    }
    if (effect == platform::kDropNone) return effect;

    // The trash always runs a Trash transfer. Otherwise the effect bit picks the kind, and any
    // value other than copy or move falls through to Link.
    const platform::TransferKind kind = trash_                          ? platform::TransferKind::Trash
                                        : effect == platform::kDropCopy ? platform::TransferKind::Copy
                                        : effect == platform::kDropMove ? platform::TransferKind::Move
                                                                        : platform::TransferKind::Link;
    // Off the window thread, with a progress window when it takes a while.
    const platform::FileOpResult result =
        platform::TransferRunner(owner).run(kind, drag.Sources(), *folder_, platform::askWithMessageBox());
    platform::showResult(result);
    // Answers kDropNone when nothing was made, not even in part, so the caller sees no effect
    // when, for example, every item of a move failed.
    return result.made.empty() && result.partial.empty() ? platform::kDropNone : effect;
}

std::unique_ptr<TShellDragObject> EnterShellDrag(QDragEnterEvent* event, QPoint screen,
                                                 const TShellDragEnterAsk& ask, bool& rightButton) {
    // An ignored enter event makes Qt send no moves or drop for this drag over the control.
    if (!IsShellDrag(event->mimeData())) {
        event->ignore();
        return nullptr;
    }
    // Kept for Drop, which decides from it whether to ask with the menu.
    rightButton = event->buttons().testFlag(Qt::RightButton);
    auto drag = std::make_unique<TShellDragObject>(event->mimeData());
    bool accept = true;
    // accept starts as true, so an ask that leaves it untouched lets the drag in.
    if (ask) ask(*drag, ShiftStateOf(event->modifiers(), event->buttons()), screen, accept);
    if (!accept) {
        event->ignore();
        return nullptr;
    }
    event->accept();
    return drag;
}

void AnswerDrag(QDropEvent* event, int effect) {
    if (effect == platform::kDropNone) {
        event->ignore();
        return;
    }
    event->setDropAction(platform::toDropAction(effect));
    event->accept();
}

// A new target is made only when the item under the drag changes. No item clears the cache, so an
// old target is never reused.
TShellDropTarget* DropTargetOf(std::unique_ptr<TShellDropTarget>& cache, const PItemIDList& item) {
    if (!item) {
        cache.reset();
        return nullptr;
    }
    if (!cache || cache->Item() != item) cache = std::make_unique<TShellDropTarget>(item);
    return cache.get();
}

void ExecShellDrag(QWidget* source, QMimeData* data, std::uint32_t capabilities) {
    // The QDrag is parented to `source` and takes the mime data over; exec blocks until the drag
    // ends.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    const int allowed = AllowedDropEffects(capabilities);
    // Move is offered as the default when the items may move, otherwise copy.
    drag->exec(
        platform::toDropActions(allowed),
        platform::toDropAction((allowed & platform::kDropMove) ? platform::kDropMove : platform::kDropCopy));
}

void DragScroll(QAbstractScrollArea& area, QPoint viewportPoint, DragScrollSideways sideways) {
    // A bar's extent counts only when that bar has a range to scroll (maximum > 0); otherwise 0 is
    // passed.
    const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint step = DragScrollStep(viewportPoint, area.viewport()->size(), area.fontMetrics().height(),
                                       area.verticalScrollBar()->maximum() > 0 ? bar : 0,
                                       area.horizontalScrollBar()->maximum() > 0 ? bar : 0);
    if (step.y() != 0)
        area.verticalScrollBar()->triggerAction(step.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                             : QAbstractSlider::SliderSingleStepAdd);
    // Sideways steps are taken only when asked; vertical steps are always taken.
    if (step.x() != 0 && sideways == DragScrollSideways::Yes)
        area.horizontalScrollBar()->triggerAction(step.x() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                               : QAbstractSlider::SliderSingleStepAdd);
}

// Each axis is checked on its own: within `h` pixels of the top or left gives -1, beyond size
// minus h minus that axis's bar value gives +1. For height 200, h 16 and bar 17: y 10 gives -1, y
// 170 gives +1 (170 > 167), y 100 gives 0.
QPoint DragScrollStep(QPoint point, QSize size, int h, int verticalBarWidth, int horizontalBarHeight) {
    QPoint step(0, 0);
    if (point.y() < h) {
        step.setY(-1);
    } else if (point.y() > size.height() - h - verticalBarWidth) {
        step.setY(1);
    }
    if (point.x() < h) {
        step.setX(-1);
    } else if (point.x() > size.width() - h - horizontalBarHeight) {
        step.setX(1);
    }
    return step;
}

}  // namespace sorvane::controls
