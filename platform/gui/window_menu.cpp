/*
 * Keeps a per-window list of program items, merges it with the six standard commands into one
 * QMenu rebuilt on each opening, and routes the chosen number through dispatch. The menu opens
 * from the window's context-menu event, which the event filter takes, or from two window-wide
 * shortcuts. Hovering an item sends its hint to the application, and closing the menu blanks it.
 * Removed standard commands are kept as bits in kStandardOrder order and drive both the window's
 * title-bar buttons and which items the menu shows and enables.
 */
#include "platform/gui/window_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/gui/geometry.h"

namespace sorvane::platform {

// Numbers without a menu text, such as kTimerWindow and kRelayout, fall to the default and give
// "".
std::string systemCommandText(int id) {
    switch (id) {
        case syscmd::kAbout:
            return ansi("バージョン情報");
        case syscmd::kReadMe:
            return ansi("ReadMe表示");
        case syscmd::kHelp:
            return ansi("ヘルプ");
        case syscmd::kSaveIni:
            return ansi("INI保存");
        case syscmd::kMenuBar:
            // Item 106 starts with the text for a hidden bar; setMenuBarItem changes it as the bar
            // is shown.
            return menuBarCommandText(false);
        case syscmd::kControlShow:
            return ansi("制御表示");
        default:
            return {};
    }
}

std::string menuBarCommandText(bool barShown) {
    return barShown ? ansi("MENU後退") : ansi("MENU表示");
}

std::string standardCommandHint(int id) {
    switch (static_cast<StandardCommand>(id)) {
        case StandardCommand::Restore:
            return ansi("このウインドウを通常の大きさに戻します。");
        case StandardCommand::Move:
            return ansi("このウインドウを画面の別の位置に移動します。");
        case StandardCommand::Size:
            return ansi("このウインドウのサイズを変更します。");
        case StandardCommand::Minimize:
            return ansi("このウインドウを最小化します。");
        case StandardCommand::Maximize:
            return ansi("このウインドウを最大化します。");
        case StandardCommand::Close:
            return ansi("このウインドウを閉じます。");
    }
    // Reached for any number outside the enum, since the cast of an int keeps it: 100 gives " ".
    return " ";
}

namespace {

// The order of the standard items in the menu, and the bit each takes in removed_: Restore bit 0
// up to Close bit 5.
constexpr StandardCommand kStandardOrder[] = {StandardCommand::Restore,  StandardCommand::Move,
                                              StandardCommand::Size,     StandardCommand::Minimize,
                                              StandardCommand::Maximize, StandardCommand::Close};

// Removing Minimize and Close gives bits 8 and 32, so removed_ is 40; a value outside the order
// gives 0 and so is never removed.
unsigned bitOf(StandardCommand command) {
    for (unsigned i = 0; i < std::size(kStandardOrder); ++i)
        if (kStandardOrder[i] == command) return 1u << i;
    return 0;
}

bool isStandard(int id) {
    return std::any_of(std::begin(kStandardOrder), std::end(kStandardOrder),
                       [id](StandardCommand c) { return static_cast<int>(c) == id; });
}

std::string standardCaption(StandardCommand command) {
    switch (command) {
        case StandardCommand::Restore:
            return ansi("元のサイズに戻す(&R)");
        case StandardCommand::Move:
            return ansi("移動(&M)");
        case StandardCommand::Size:
            return ansi("サイズ変更(&S)");
        case StandardCommand::Minimize:
            return ansi("最小化(&N)");
        case StandardCommand::Maximize:
            return ansi("最大化(&X)");
        case StandardCommand::Close:
            return ansi("閉じる(&C)");
    }
    return {};
}

// The long part of a class-library hint "short|long" (a "|" inside a double-byte character does not
// count).
std::string longPart(const std::string& hint) {
    // "Save|Save the settings" gives "Save the settings"; a hint without a bar is its own long
    // part.
    const std::size_t bar = findChars(hint, "|");
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

void setApplicationHint(const std::string& hint) {
    // An empty hint goes out as " ", the same blank the menu sends on closing.
    if (Application* app = Application::instance()) app->setHint(hint.empty() ? std::string(" ") : hint);
}

// Runs before the QObject base is built, so a second menu throws without ever becoming a child of
// the window.
QWidget* windowWithoutMenu(QWidget* window) {
    if (WindowMenu::of(window) != nullptr)
        throw ComponentError(ansi("TShSystemMenu は同一フォーム上に1つ以上置けません。"));
    return window;
}

}  // namespace

WindowMenu::WindowMenu(QWidget* window) : QObject(windowWithoutMenu(window)), window_(window) {
    menu_ = new QMenu(window_);
    connect(menu_, &QMenu::aboutToShow, this, &WindowMenu::rebuild);
    connect(menu_, &QMenu::hovered, this, &WindowMenu::hovered);
    connect(menu_, &QMenu::aboutToHide, this, [] { setApplicationHint(" "); });
    connect(menu_, &QMenu::triggered, this, [this](QAction* action) { dispatch(action->data().toInt()); });

    altSpace_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window_);
    ctrlAltSpace_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space), window_);
    for (QShortcut* shortcut : {altSpace_, ctrlAltSpace_}) {
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &WindowMenu::popupFromKeyboard);
    }
    window_->installEventFilter(this);
    rebuild();
}

// The shortcuts and the QMenu are children of the window, not of this object, so they are deleted
// here or they would outlive the menu.
WindowMenu::~WindowMenu() {
    delete altSpace_;
    delete ctrlAltSpace_;
    delete menu_;
}

WindowMenu* WindowMenu::of(const QWidget* window) {
    // Only direct children count, which is where the constructor parents every WindowMenu.
    return window == nullptr ? nullptr
                             : window->findChild<WindowMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

// --- the program's items ---------------------------------------------------------------------------

std::vector<WindowMenu::Item>::iterator WindowMenu::find(int id) {
    // Separators are skipped, so an id of 0 is never found; the first match wins when ids repeat.
    return std::find_if(items_.begin(), items_.end(),
                        [id](const Item& i) { return !i.separator() && i.id == id; });
}

std::vector<WindowMenu::Item>::const_iterator WindowMenu::find(int id) const {
    return std::find_if(items_.begin(), items_.end(),
                        [id](const Item& i) { return !i.separator() && i.id == id; });
}

void WindowMenu::addItem(int id, const std::string& text, const std::string& hint) {
    items_.push_back({id, text, hint});
}

void WindowMenu::addSeparator() {
    items_.push_back({});
}

void WindowMenu::insertItem(int beforeId, int id, const std::string& text, const std::string& hint) {
    // An id not found gives end(), so the item goes after the program's last item, still above the
    // standard items, which live only in the QMenu.
    items_.insert(find(beforeId), Item{id, text, hint});
}

bool WindowMenu::deleteItem(int id) {
    const auto it = find(id);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

bool WindowMenu::renameItem(int id, const std::string& text) {
    const auto it = find(id);
    if (it == items_.end()) return false;
    it->text = text;
    return true;
}

bool WindowMenu::hasItem(int id) const {
    return find(id) != items_.end();
}

std::string WindowMenu::itemText(int id) const {
    const auto it = find(id);
    return it == items_.end() ? std::string() : it->text;
}

// Separators add 0, so the list keeps the menu's positions.
std::vector<int> WindowMenu::itemIds() const {
    std::vector<int> ids;
    for (const Item& i : items_)
        ids.push_back(i.id);
    return ids;
}

void WindowMenu::setMenuBarItem(bool barShown, int beforeId) {
    // Deleting first moves the item to the new place rather than duplicating it; with no such item
    // the delete just fails.
    deleteItem(syscmd::kMenuBar);
    insertItem(beforeId, syscmd::kMenuBar, menuBarCommandText(barShown));
}

// --- standard items --------------------------------------------------------------------------------

void WindowMenu::setRemoved(const std::vector<StandardCommand>& removed) {
    unsigned bits = 0;
    for (StandardCommand c : removed)
        bits |= bitOf(c);
    // An unchanged set returns here and leaves the window flags alone.
    if (bits == removed_) return;
    removed_ = bits;
    applyFlags();
}

bool WindowMenu::isRemoved(StandardCommand command) const {
    return (removed_ & bitOf(command)) != 0;
}

void WindowMenu::applyFlags() {
    Qt::WindowFlags flags = window_->windowFlags();
    const bool minimize = !isRemoved(StandardCommand::Minimize);
    const bool maximize = !isRemoved(StandardCommand::Maximize);
    const bool close = !isRemoved(StandardCommand::Close);
    // While all three buttons stay and the flags were never customised, the window keeps the flags
    // the window system gives; once customised, it keeps customising.
    if (minimize && maximize && close && !flags.testFlag(Qt::CustomizeWindowHint)) return;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, minimize);
    flags.setFlag(Qt::WindowMaximizeButtonHint, maximize);
    flags.setFlag(Qt::WindowCloseButtonHint, close);
    setWindowFlagsKeepingShown(window_, flags);
}

// --- commands ---------------------------------------------------------------------------------------

void WindowMenu::dispatch(int id) {
    // The handler sees every number first; a number it declines that is not standard does nothing.
    if (handler_ && handler_(id)) return;
    if (isStandard(id)) runStandard(static_cast<StandardCommand>(id));
}

void WindowMenu::runStandard(StandardCommand command) {
    if (isRemoved(command)) return;  // a removed command (greyed Close included) does nothing
    QWindow* handle = window_->windowHandle();
    switch (command) {
        case StandardCommand::Restore:
            window_->showNormal();
            break;
        case StandardCommand::Minimize:
            window_->showMinimized();
            break;
        case StandardCommand::Maximize:
            window_->showMaximized();
            break;
        case StandardCommand::Close:
            window_->close();
            break;
        case StandardCommand::Move:
            // A failed system move marks Move unsupported for good, and every later rebuild greys
            // it.
            if (handle == nullptr || !handle->startSystemMove()) moveUnsupported_ = true;
            break;
        case StandardCommand::Size:
            // Resizes from the bottom-right corner; a failure greys Size for good, as with Move.
            if (handle == nullptr || !handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge))
                sizeUnsupported_ = true;
            break;
    }
}

// --- the menu --------------------------------------------------------------------------------------

void WindowMenu::rebuild() {
    // Only the QMenu is cleared and refilled; items_ holds the program's items between openings.
    menu_->clear();
    for (const Item& item : items_) {
        if (item.separator()) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(toQString(item.text));
        action->setData(item.id);
    }
    // Full screen counts as maximized, so it greys Move, Size and Maximize and enables Restore.
    const Qt::WindowStates state = window_->windowState();
    const bool maximized = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    // Equal minimum and maximum sizes mean the window cannot be resized, which greys Size and
    // Maximize.
    const bool fixedSize = window_->minimumSize() == window_->maximumSize();
    for (const StandardCommand command : kStandardOrder) {
        // The separator is added even when every program item is absent, so Close always stands
        // apart.
        if (command == StandardCommand::Close) menu_->addSeparator();
        const bool removed = isRemoved(command);
        // Removed commands drop out of the menu, except Close, which stays greyed through enabled
        // = !removed.
        if (removed && command != StandardCommand::Close) continue;
        QString caption = toQString(standardCaption(command));
        // The tab puts the key text in the menu's shortcut column; the menu adds no shortcut for
        // it.
        if (command == StandardCommand::Close) caption += QStringLiteral("\tAlt+F4");
        QAction* action = menu_->addAction(caption);
        action->setData(static_cast<int>(command));
        bool enabled = true;
        switch (command) {
            case StandardCommand::Restore:
                enabled = maximized || minimized;
                break;
            case StandardCommand::Move:
                enabled = !maximized && !moveUnsupported_;
                break;
            case StandardCommand::Size:
                enabled = !maximized && !fixedSize && !sizeUnsupported_;
                break;
            case StandardCommand::Minimize:
                enabled = !minimized;
                break;
            case StandardCommand::Maximize:
                enabled = !maximized && !fixedSize;
                break;
            case StandardCommand::Close:
                enabled = !removed;
                break;
        }
        action->setEnabled(enabled);
    }
}

QAction* WindowMenu::actionFor(int id) const {
    for (QAction* action : menu_->actions())
        if (!action->isSeparator() && action->data().toInt() == id) return action;
    return nullptr;
}

void WindowMenu::hovered(QAction* action) {
    // The number stored by rebuild picks the hint; standard numbers are checked first, so a
    // program item numbered like one gets the standard hint.
    const int id = action->data().toInt();
    if (isStandard(id)) {
        setApplicationHint(standardCommandHint(id));
        return;
    }
    const auto it = find(id);
    // An item no longer in the list, or one without a hint, shows the blank hint.
    setApplicationHint(it == items_.end() ? std::string(" ") : longPart(it->hint));
}

void WindowMenu::popup(const QPoint& screenPoint) {
    menu_->popup(screenPoint);
}

void WindowMenu::popupFromKeyboard() {
    // The window's own top-left corner in screen coordinates.
    popup(window_->mapToGlobal(QPoint(0, 0)));
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event) {
    // The event is taken for the window itself, so no other context menu opens on top of this one.
    if (watched == window_ && event->type() == QEvent::ContextMenu) {
        popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvane::platform
