#pragma once
// The components' own menu items (the system-menu extension and the shell context menu): the item,
// its command numbers, lookup by number, its status-line hint and the Qt action that shows it.

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace sorvane::controls {

// One item of a component's own menu.
struct TShellMenuItem {
    std::string Caption{};   // code page 932; "-" makes a separator
    std::string Hint{};      // "short|long": the long part goes to the status line
    std::string ShortCut{};  // shortcut text shown after a tab (items without sub-items)
    bool Enabled = true;
    bool Checked = false;
    bool RadioItem = false;
    bool Default = false;
    bool Visible = true;
    std::function<void()> OnClick{};
    std::vector<TShellMenuItem> Items{};  // sub-items
    int Command = 0;                      // assigned when the item is added
};

// Numbers the item and its sub-items depth first from `next` on; answers the first number left.
int AssignCommands(TShellMenuItem& item, int next);

// The item (at any depth) with this command number, or nullptr.
TShellMenuItem* FindMenuItem(std::vector<TShellMenuItem>& items, int command);

// The status-line text of an item: the long part of its hint, " " when that is empty.
std::string StatusHint(const TShellMenuItem& item);

// The action showing `item` in `menu`: a separator for "-"; otherwise the caption (with a tab and
// the shortcut when the item has no sub-items), the command number as data, enabled, checked and
// bold when default, and a sub-menu of the visible sub-items. `subMenuMade` hears of each sub-menu.
QAction* MakeMenuAction(QMenu* menu, const TShellMenuItem& item,
                        const std::function<void(QMenu*)>& subMenuMade = {});

}  // namespace sorvane::controls
