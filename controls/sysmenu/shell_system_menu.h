#pragma once
// The window's system-menu extension: a component on a form that merges its own items into the
// window menu each time that menu opens, removes the system commands the form should not offer,
// and puts the hint of the highlighted entry into the application hint (the status lines show it).
// The program's own commands (100 to 106) live in the window menu beside it and reach the
// program's one command handler by number; changing EnableCommands never drops them.

#include <QObject>
#include <QPointer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/sysmenu/menu_items.h"
#include "platform/core/errors.h"
#include "platform/gui/window_menu.h"

class QAction;
class QMenu;

namespace sorvane::controls {

enum class TShSysMenuCommand { scSize, scMove, scMinimize, scMaximize, scClose, scRestore };
using TShSysMenuCommands = std::set<TShSysMenuCommand>;
SORVANE_CONTROLS_EXPORT TShSysMenuCommands allSysMenuCommands();

enum class TShSysMenuInstPos { mpTop, mpLast, mpSize, mpMove, mpMinimize, mpMaximize, mpClose, mpRestore };

// Where the items go: by position (0 the top, -1 the end) or in front of a system command.
struct InsertTarget {
    bool byCommand = false;
    int value = 0;  // position, or the command number
    bool operator==(const InsertTarget&) const = default;
};
InsertTarget insertTarget(TShSysMenuInstPos position) noexcept;

// The standard items that a set of enabled commands takes away (Close is greyed, not hidden).
std::vector<platform::StandardCommand> removedCommands(const TShSysMenuCommands& enabled);

// A second instance on one form.
class SORVANE_CONTROLS_EXPORT TShSysMenuError final : public platform::ComponentError {
public:
    using ComponentError::ComponentError;
};

class SORVANE_CONTROLS_EXPORT TShellSystemMenu final : public QObject {
    Q_OBJECT
public:
    // Throws TShSysMenuError "TShSystemMenu は同一フォーム上に1つ以上置けません。" when the form already
    // carries a window menu (the first one stays in charge), ComponentError without a form.
    explicit TShellSystemMenu(QWidget* form);
    ~TShellSystemMenu() override;

    QWidget* Form() const noexcept { return form_; }
    // The window menu the program inserts its own commands into.
    platform::WindowMenu& Menu() const { return *menu_; }

    const TShSysMenuCommands& EnableCommands() const noexcept { return enableCommands_; }
    void SetEnableCommands(const TShSysMenuCommands& commands);

    TShSysMenuInstPos InsertPos() const noexcept { return insertPos_; }
    void SetInsertPos(TShSysMenuInstPos position);
    InsertTarget InsertTargetValue() const noexcept { return target_; }

    // Adds a top-level item (its sub-items with it) in design order; answers its command number.
    int Add(TShellMenuItem item);
    // The item (at any depth) with this command number, or nullptr.
    TShellMenuItem* Item(int command);
    const std::vector<TShellMenuItem>& Items() const noexcept { return items_; }

    // The program's one handler of command numbers (true: taken). Own items run their OnClick
    // first; numbers nobody takes do their standard action.
    void SetCommandHandler(std::function<bool(int id)> handler) { handler_ = std::move(handler); }

private:
    void mergeItems();
    void hovered(QAction* action);
    bool dispatch(int id);

    QWidget* form_ = nullptr;
    QPointer<platform::WindowMenu> menu_;
    TShSysMenuCommands enableCommands_ = allSysMenuCommands();
    TShSysMenuInstPos insertPos_ = TShSysMenuInstPos::mpTop;
    InsertTarget target_;
    std::vector<TShellMenuItem> items_;
    std::function<bool(int)> handler_;
    std::vector<QPointer<QMenu>> subMenus_;
    int nextCommand_ = 1000;  // clear of the programs' numbers and of the system commands
};

}  // namespace sorvane::controls
