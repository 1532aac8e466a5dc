#pragma once
// Drag and drop of the folder controls: the drag object the owner's handlers see, the key state
// of a drag, the data a control's own drag hands over, the drop target of one shell item (what a
// drop there would do, and doing it through the file operations), and the scrolling near the
// edges while a drag is over a control.

#include <QPoint>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_items.h"

class QAbstractScrollArea;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace sorvane::controls {

// The shift state of a drag event: the keys and buttons held.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

// An incoming shell drag as the owner's handlers see it. The data stays the drag's own.
class SORVANE_CONTROLS_EXPORT TShellDragObject final {
public:
    // Throws platform::ComponentError "パラメータが不正です。" without data.
    explicit TShellDragObject(const QMimeData* data);
    const QMimeData* DataObject() const noexcept { return data_; }
    // The full paths the drag carries (local absolute paths only), read once.
    const std::vector<std::string>& Sources() const;

private:
    const QMimeData* data_;
    mutable std::optional<std::vector<std::string>> sources_;
};

// True for a drag that offers our item-list type or file URLs; any other drag is not taken.
bool IsShellDrag(const QMimeData* data);

// The data a control's own drag hands over: the item-list array of `items` of `folder`, their
// file URLs and the markers other file managers read.
QMimeData* CreateShellDragData(const PItemIDList& folder, const std::vector<platform::ItemPath>& items);

// The drop effects (platform kDrop* bits) a drag of these items allows, by their capabilities.
int AllowedDropEffects(std::uint32_t capabilities);

// What a drop onto one shell item does: a folder takes the items in (copy, move or link by the
// keys), the trash throws them away. The item is an absolute list; an item without a place in
// the file system takes nothing.
class SORVANE_CONTROLS_EXPORT TShellDropTarget final {
public:
    explicit TShellDropTarget(const PItemIDList& item);

    const PItemIDList& Item() const noexcept { return item_; }
    // The effect a drop would have now (kDropNone: none).
    int DragOver(const TShellDragObject& drag, Qt::KeyboardModifiers keys, int allowed);
    // Does the drop. With `rightButton` the user is asked with a menu at `menuAt` (screen) which
    // effect to take. Failures are shown, each with its path. Answers the effect done.
    int Drop(const TShellDragObject& drag, Qt::KeyboardModifiers keys, int allowed, bool rightButton,
             QWidget* owner, QPoint menuAt);

    // The menu of a right-button drop: the effect chosen (kDropNone: cancelled). Tests replace it.
    using MenuChooser = std::function<int(QWidget* owner, QPoint at, int allowed, int preferred)>;
    static void SetMenuChooser(MenuChooser chooser);

private:
    PItemIDList item_;
    bool trash_ = false;
    std::optional<std::string> folder_;  // the target folder's path
    std::optional<bool> sameVolume_;     // for the sources of the drag, worked out once
    std::optional<bool> intoItself_;     // a source is this folder or holds it
};

// The drag object of a drag entering a control, when the drag offers shell items and the owner's
// handler (`ask`, may be empty) accepts it; otherwise none and the event is ignored, so the drag
// shows no-drop for its whole way over the control. `rightButton` tells whether the right button
// made the drag.
using TShellDragEnterAsk =
    std::function<void(const TShellDragObject& drag, TShiftState shift, QPoint screen, bool& accept)>;
// The ask of a control's OnShDragEnter handler (none without a handler).
template <class Owner, class Handler>
TShellDragEnterAsk DragEnterAsk(Owner* owner, const Handler& handler) {
    if (!handler) return {};
    return [owner, &handler](const TShellDragObject& drag, TShiftState shift, QPoint screen, bool& accept) {
        handler(owner, drag, shift, screen, accept);
    };
}
std::unique_ptr<TShellDragObject> EnterShellDrag(QDragEnterEvent* event, QPoint screen,
                                                 const TShellDragEnterAsk& ask, bool& rightButton);
// Answers a drag notice or a drop with an effect (none: ignored, the no-drop cursor).
void AnswerDrag(QDropEvent* event, int effect);
// The drop target of an item, kept in `cache` while the drag stays over the same item.
TShellDropTarget* DropTargetOf(std::unique_ptr<TShellDropTarget>& cache, const PItemIDList& item);
// Runs a control's own drag of `data` with the effects its items allow (move offered first).
void ExecShellDrag(QWidget* source, QMimeData* data, std::uint32_t capabilities);

// How far to scroll while a drag is at `point` (client coordinates) of a control of `size`:
// -1, 0 or +1 columns and lines. `h` is the font height; the scroll bars' widths count only
// when they are shown.
QPoint DragScrollStep(QPoint point, QSize size, int h, int verticalBarWidth, int horizontalBarHeight);
// Scrolls a control by that step for a drag at `viewportPoint`; sideways only when asked.
enum class DragScrollSideways { No, Yes };
void DragScroll(QAbstractScrollArea& area, QPoint viewportPoint,
                DragScrollSideways sideways = DragScrollSideways::Yes);

}  // namespace sorvane::controls
