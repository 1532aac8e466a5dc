/*
 * Numbers, finds and builds own menu items. AssignCommands numbers an item tree depth first,
 * FindMenuItem walks the same tree for a number, and MakeMenuAction turns an item and its visible
 * sub-items into QActions that carry that number as data.
 */
#include "controls/sysmenu/menu_items.h"

#include <QAction>
#include <QMenu>

#include "platform/core/cp932.h"
#include "platform/gui/actions.h"

namespace sorvane::controls {

int AssignCommands(TShellMenuItem& item, int next) {
    // From next 100, an item with two sub-items gets 100, the sub-items get 101 and 102, and 103
    // is answered.
    item.Command = next++;
    for (auto& sub : item.Items)
        next = AssignCommands(sub, next);
    return next;
}

TShellMenuItem* FindMenuItem(std::vector<TShellMenuItem>& items, int command) {
    // Each item is checked before its sub-items, and the first match wins.
    for (auto& item : items) {
        if (item.Command == command) return &item;
        if (TShellMenuItem* inner = FindMenuItem(item.Items, command)) return inner;
    }
    return nullptr;
}

std::string StatusHint(const TShellMenuItem& item) {
    const std::string hint = platform::fromQString(platform::longHint(platform::toQString(item.Hint)));
    return hint.empty() ? std::string(" ") : hint;
}

QAction* MakeMenuAction(QMenu* menu, const TShellMenuItem& item,
                        const std::function<void(QMenu*)>& subMenuMade) {
    auto* action = new QAction(menu);
    // A "-" caption gives a separator with no command data, so it matches no item.
    if (item.Caption == "-") {
        action->setSeparator(true);
        return action;
    }
    QString text = platform::toQString(item.Caption);
    // The shortcut follows a tab, which QMenu shows in its own column. Items with sub-items get
    // none.
    if (item.Items.empty() && !item.ShortCut.empty())
        text += QLatin1Char('\t') + platform::toQString(item.ShortCut);
    action->setText(text);
    action->setData(item.Command);
    action->setEnabled(item.Enabled);
    action->setCheckable(item.Checked || item.RadioItem);
    action->setChecked(item.Checked);
    if (item.Default) {
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
    }
    if (!item.Items.empty()) {
        // The submenu is parented to its menu and destroyed with it. subMenuMade lets the caller
        // hook each submenu, as PopupShell does for hovered.
        auto* sub = new QMenu(menu);
        if (subMenuMade) subMenuMade(sub);
        for (const auto& inner : item.Items)
            if (inner.Visible) sub->addAction(MakeMenuAction(sub, inner, subMenuMade));
        action->setMenu(sub);
    }
    return action;
}

}  // namespace sorvane::controls
