#pragma once
// The shell's context menu for items of one folder, with the component's own items: shown at a
// point, it either runs the chosen shell command or reports it. Answers 0 when nothing was run,
// an own item's command number (from platform::kFirstOwnCommand up, so never one of the shell's
// codes), or the shell command's code: 17 create link, 18 delete, 19 rename (never run: the caller
// starts editing in place), 25 cut.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_items.h"
#include "controls/sysmenu/menu_items.h"
#include "platform/gui/window_menu.h"

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace sorvane::controls {

enum class TShellContextType { shctExplore, shctNormal, shctDefaultOnly };

class SORVANE_CONTROLS_EXPORT TShellPopupMenu final : public QObject {
    Q_OBJECT
public:
    using TShellBeforPopupEvent = std::function<void(TShellPopupMenu* Sender, const TShellIDList& ShellIDList,
                                                     QPoint Pt, bool& AllowPopup)>;
    using TShellAfterPopupEvent = std::function<void(TShellPopupMenu* Sender, TShellMenuItem& MenuItem,
                                                     const TShellIDList& ShellIDList)>;
    // Chooses from the built menu (the tracking); tests replace it. Null: nothing chosen.
    using Tracker = std::function<QAction*(QMenu& menu, QPoint screenPoint)>;

    explicit TShellPopupMenu(QWidget* owner);
    ~TShellPopupMenu() override;

    // Shift+F10: the context menu asked for from the keyboard as the Menu key asks for it. The
    // Menu key's press is none: its menu comes as a menu event of its own (under X11 both come).
    static bool IsMenuShortcut(const QKeyEvent& event);
    // Where a menu asked for from the keyboard opens over `view` (viewport coordinates): below the
    // start of the row `rowRect`, kept inside the viewport; its top left corner without a row in
    // sight.
    static QPoint KeyboardMenuPoint(const QAbstractItemView& view, QRect rowRect);

    // Position of the shell's items among the own items; read clamped to their number.
    unsigned InsertPos();
    void SetInsertPos(unsigned position) { insertPos_ = position; }
    bool ReadOnly = true;
    TShellContextType ContextType = TShellContextType::shctExplore;
    bool AutoPopup = true;
    QPointer<QWidget> PopupComponent;
    TShellBeforPopupEvent OnShBeforPopup;
    TShellAfterPopupEvent OnShAfterPopup;

    // Adds an own top-level item (sub-items with it); answers its command number.
    int Add(TShellMenuItem item);
    const std::vector<TShellMenuItem>& Items() const noexcept { return items_; }
    void SetTracker(Tracker tracker) { tracker_ = std::move(tracker); }

    int PopupShell(const TShellIDList& ShellIDList, QPoint Pt);

private:
    void hovered(QAction* action);

    QWidget* owner_ = nullptr;
    unsigned insertPos_ = 0;
    std::vector<TShellMenuItem> items_;
    int nextCommand_ = platform::kFirstOwnCommand;
    Tracker tracker_;
};

}  // namespace sorvane::controls
