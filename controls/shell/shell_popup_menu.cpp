/*
 * Builds and runs the context menu. PopupShell gets the folder of the list and lets OnShBeforPopup
 * veto. It adds the visible own items, inserts the shell's verbs at InsertPos with the first one
 * made default, then tracks the menu through tracker_ or QMenu::exec. An action's data tells the
 * kinds apart: an int is an own command, and a list holds a shell verb code.
 */
#include "controls/shell/shell_popup_menu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "platform/app/application.h"
#include "platform/core/cp932.h"

namespace sorvane::controls {

namespace {

constexpr int kShellRole = 0;  // QAction::data(): own items carry their number, shell verbs a list
                               // of {kShellRole, code}

void setHint(const std::string& hint) {
    if (auto* app = platform::Application::instance()) app->setHint(hint.empty() ? std::string(" ") : hint);
}

}  // namespace

bool TShellPopupMenu::IsMenuShortcut(const QKeyEvent& event) {
    // The keypad flag is masked out, so Shift+F10 counts whether or not Qt marks the key as
    // keypad. Shift together with any other modifier does not count.
    return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

QPoint TShellPopupMenu::KeyboardMenuPoint(const QAbstractItemView& view, QRect rowRect) {
    const QRect area = view.viewport()->rect();
    // The row is clipped to the viewport. x is one row height in from the row's left edge, capped
    // at its right edge, and y is its bottom. For example, a row 200 wide and 20 high at x 0, y 40
    // gives (20, 59).
    const QRect row = rowRect.intersected(area);
    if (row.isEmpty()) return area.topLeft();
    return {std::min(row.left() + row.height(), row.right()), row.bottom()};
}

TShellPopupMenu::TShellPopupMenu(QWidget* owner) : QObject(owner), owner_(owner) {}

TShellPopupMenu::~TShellPopupMenu() = default;

unsigned TShellPopupMenu::InsertPos() {
    // Only visible own items are counted, since hidden ones add no action. A larger stored
    // position is lowered and stays lowered: 5 with 3 visible items gives 3.
    unsigned visible = 0;
    for (const auto& item : items_)
        visible += item.Visible ? 1 : 0;
    insertPos_ = std::min(insertPos_, visible);
    return insertPos_;
}

int TShellPopupMenu::Add(TShellMenuItem item) {
    // The item and its sub-items are numbered depth first from nextCommand_, so each command given
    // out here differs from the others and FindMenuItem finds one item per number.
    nextCommand_ = AssignCommands(item, nextCommand_);
    items_.push_back(std::move(item));
    return items_.back().Command;
}

void TShellPopupMenu::hovered(QAction* action) {
    const QVariant data = action->data();
    if (data.typeId() == QMetaType::Int) {
        if (TShellMenuItem* item = FindMenuItem(items_, data.toInt())) {
            setHint(StatusHint(*item));
            return;
        }
    }
    // The shell's commands carry no help text here.
    setHint(" ");
}

int TShellPopupMenu::PopupShell(const TShellIDList& ShellIDList, QPoint Pt) {
    std::optional<platform::ShellFolder> folder;
    // An empty list, or one whose folder cannot be had, shows nothing and answers 0.
    if (ShellIDList.Count() == 0 || !ShellIDList.GetFolder(folder)) return 0;
    bool allow = true;
    if (OnShBeforPopup) OnShBeforPopup(this, ShellIDList, Pt, allow);
    if (!allow) return 0;

    QMenu menu(owner_);
    connect(&menu, &QMenu::hovered, this, &TShellPopupMenu::hovered);
    for (const auto& item : items_) {
        if (item.Visible)
            menu.addAction(MakeMenuAction(&menu, item, [this](QMenu* sub) {
                connect(sub, &QMenu::hovered, this, &TShellPopupMenu::hovered);
            }));
    }
    unsigned flags = 0;
    switch (ContextType) {
        case TShellContextType::shctExplore:
            flags = platform::cmf::Explore;
            break;
        case TShellContextType::shctNormal:
            flags = platform::cmf::Normal;
            break;
        case TShellContextType::shctDefaultOnly:
            flags = platform::cmf::DefaultOnly;
            break;
    }
    // The shell may offer rename only when the menu is not read-only.
    if (!ReadOnly) flags |= platform::cmf::CanRename;
    const auto verbs = folder->space().contextVerbs(folder->absolute(), ShellIDList.Entries(), flags);
    const unsigned position = InsertPos();
    // before is the own action at the insert position. Past the end it is null, and insertAction
    // then appends the verbs after all own items.
    QAction* before = position < static_cast<unsigned>(menu.actions().size())
                          ? menu.actions()[static_cast<int>(position)]
                          : nullptr;
    QAction* firstShell = nullptr;
    for (const auto& verb : verbs) {
        auto* action = new QAction(platform::toQString(verb.text), &menu);
        action->setData(QVariantList{kShellRole, verb.code});
        menu.insertAction(before, action);
        if (firstShell == nullptr) firstShell = action;
    }
    // The separator divides the verbs from the own items that follow them. No separator is added
    // when the verbs end the menu.
    if (!verbs.empty() && before != nullptr) menu.insertSeparator(before);
    if (firstShell != nullptr) {
        // The item at the insert position is the default.
        QFont bold = firstShell->font();
        bold.setBold(true);
        firstShell->setFont(bold);
        menu.setDefaultAction(firstShell);
    }

    // A null choice, such as a dismissed menu, answers 0.
    QAction* chosen = tracker_ ? tracker_(menu, Pt) : menu.exec(Pt);
    if (chosen == nullptr) return 0;
    const QVariant data = chosen->data();
    if (data.typeId() == QMetaType::Int) {
        TShellMenuItem* item = FindMenuItem(items_, data.toInt());
        if (item == nullptr) return 0;
        // The command is read before OnClick runs. The item is then looked up again, since OnClick
        // may change items_ and leave the old pointer invalid. OnShAfterPopup is skipped when the
        // item is gone.
        const int command = item->Command;
        if (item->OnClick) item->OnClick();
        if (OnShAfterPopup) {
            if (TShellMenuItem* again = FindMenuItem(items_, command))
                OnShAfterPopup(this, *again, ShellIDList);
        }
        return command;
    }
    const QVariantList pair = data.toList();
    if (pair.size() != 2) return 0;
    const int code = pair[1].toInt();
    // Rename is only reported, so the caller can start editing in place. Other verbs answer their
    // code only when invokeVerb succeeds.
    if (code == platform::verb::Rename) return code;
    return folder->space().invokeVerb(folder->absolute(), ShellIDList.Entries(), code) ? code : 0;
}

}  // namespace sorvane::controls
