#include "controls/sysmenu/shell_system_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/gui/actions.h"

namespace sorvane::controls {

using platform::StandardCommand;

TShSysMenuCommands allSysMenuCommands() {
    return {TShSysMenuCommand::scSize,     TShSysMenuCommand::scMove,  TShSysMenuCommand::scMinimize,
            TShSysMenuCommand::scMaximize, TShSysMenuCommand::scClose, TShSysMenuCommand::scRestore};
}

InsertTarget insertTarget(TShSysMenuInstPos position) noexcept {
    auto command = [](StandardCommand c) { return InsertTarget{true, static_cast<int>(c)}; };
    switch (position) {
        case TShSysMenuInstPos::mpTop:
            return {false, 0};
        case TShSysMenuInstPos::mpLast:
            return {false, -1};
        case TShSysMenuInstPos::mpSize:
            return command(StandardCommand::Size);
        case TShSysMenuInstPos::mpMove:
            return command(StandardCommand::Move);
        case TShSysMenuInstPos::mpMinimize:
            return command(StandardCommand::Minimize);
        case TShSysMenuInstPos::mpMaximize:
            return command(StandardCommand::Maximize);
        case TShSysMenuInstPos::mpClose:
            return command(StandardCommand::Close);
        case TShSysMenuInstPos::mpRestore:
            return command(StandardCommand::Restore);
    }
    return {false, 0};
}

std::vector<StandardCommand> removedCommands(const TShSysMenuCommands& enabled) {
    // In the order the system menu is edited: Close first (greyed), then the deletions.
    static constexpr std::pair<TShSysMenuCommand, StandardCommand> kOrder[] = {
        {TShSysMenuCommand::scClose, StandardCommand::Close},
        {TShSysMenuCommand::scSize, StandardCommand::Size},
        {TShSysMenuCommand::scMove, StandardCommand::Move},
        {TShSysMenuCommand::scMinimize, StandardCommand::Minimize},
        {TShSysMenuCommand::scMaximize, StandardCommand::Maximize},
        {TShSysMenuCommand::scRestore, StandardCommand::Restore},
    };
    std::vector<StandardCommand> removed;
    for (const auto& [command, standard] : kOrder)
        if (!enabled.count(command)) removed.push_back(standard);
    return removed;
}

namespace {

QWidget* requireForm(QWidget* form) {
    if (form == nullptr) throw platform::ComponentError("Invalid class typecast");
    return form;
}

// The window menu of the form; the one-per-form refusal comes back as the component's own error.
platform::WindowMenu* makeWindowMenu(QWidget* form) {
    try {
        return new platform::WindowMenu(form);
    } catch (const platform::ComponentError& e) {
        throw TShSysMenuError(e.message());
    }
}

}  // namespace

TShellSystemMenu::TShellSystemMenu(QWidget* form)
    : QObject(requireForm(form)),
      form_(form),
      menu_(makeWindowMenu(form)),
      target_(insertTarget(insertPos_)) {
    setObjectName(QStringLiteral("ShellSystemMenu1"));
    QMenu* menu = menu_->menu();
    // Connected after the window menu's own rebuild, so the items go into the fresh menu.
    connect(menu, &QMenu::aboutToShow, this, &TShellSystemMenu::mergeItems);
    connect(menu, &QMenu::hovered, this, &TShellSystemMenu::hovered);
    menu_->setHandler([this](int id) { return dispatch(id); });
    menu_->setRemoved(removedCommands(enableCommands_));
}

TShellSystemMenu::~TShellSystemMenu() {
    delete menu_.data();
}

void TShellSystemMenu::SetEnableCommands(const TShSysMenuCommands& commands) {
    enableCommands_ = commands;
    if (menu_) menu_->setRemoved(removedCommands(enableCommands_));
}

void TShellSystemMenu::SetInsertPos(TShSysMenuInstPos position) {
    if (position == insertPos_) return;
    insertPos_ = position;
    target_ = insertTarget(position);
}

int TShellSystemMenu::Add(TShellMenuItem item) {
    nextCommand_ = AssignCommands(item, nextCommand_);
    items_.push_back(std::move(item));
    return items_.back().Command;
}

TShellMenuItem* TShellSystemMenu::Item(int command) {
    return FindMenuItem(items_, command);
}

void TShellSystemMenu::mergeItems() {
    QMenu* menu = menu_->menu();
    // The window menu has just been rebuilt: the sub-menus of the last opening go.
    for (const QPointer<QMenu>& sub : subMenus_)
        delete sub.data();
    subMenus_.clear();
    std::vector<QAction*> actions;
    for (const auto& item : items_)
        if (item.Visible)
            actions.push_back(MakeMenuAction(menu, item, [this](QMenu* sub) {
                subMenus_.emplace_back(sub);
                connect(sub, &QMenu::hovered, this, &TShellSystemMenu::hovered);
            }));
    if (actions.empty()) return;

    // Every position keeps the design order. An item placed in front of a system command that the
    // form does not offer goes to the end rather than being lost.
    QAction* before = nullptr;
    if (!target_.byCommand) {
        if (target_.value == 0 && !menu->actions().isEmpty()) before = menu->actions().front();
    } else {
        before = menu_->actionFor(target_.value);
        if (before && !before->isVisible()) before = nullptr;
    }
    for (QAction* action : actions)
        menu->insertAction(before, action);
}

void TShellSystemMenu::hovered(QAction* action) {
    const TShellMenuItem* item = FindMenuItem(items_, action->data().toInt());
    if (item == nullptr) return;  // the window menu has set the hint of its own entries
    if (auto* app = platform::Application::instance()) app->setHint(StatusHint(*item));
}

bool TShellSystemMenu::dispatch(int id) {
    if (const TShellMenuItem* item = FindMenuItem(items_, id)) {
        if (item->OnClick) item->OnClick();
        return true;
    }
    return handler_ && handler_(id);
}

}  // namespace sorvane::controls
