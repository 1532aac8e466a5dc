/*
 * Tests WindowMenu, one menu per window, with the program's own items (id, caption, optional hint)
 * on top and the standard window commands below. Items are added with addItem and addSeparator.
 * rebuild fills the QMenu, which the tests read back through menu() and actionFor. dispatch asks
 * the program's handler first and runs the standard action only when the handler returns false.
 * setRemoved changes both the menu and the window's title-bar flags. Hovering an item sets the
 * application hint, so Application::instance must exist.
 */
#include "platform/gui/window_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::platform {
namespace {

// The standard commands as plain ints, the form in which menuIds and actionFor report and look up
// ids.
constexpr int kRestore = static_cast<int>(StandardCommand::Restore);
constexpr int kMove = static_cast<int>(StandardCommand::Move);
constexpr int kSize = static_cast<int>(StandardCommand::Size);
constexpr int kMinimize = static_cast<int>(StandardCommand::Minimize);
constexpr int kMaximize = static_cast<int>(StandardCommand::Maximize);
constexpr int kClose = static_cast<int>(StandardCommand::Close);

// Ids of the menu as built (separators 0) and which of them are enabled.
std::vector<int> menuIds(const WindowMenu& menu) {
    std::vector<int> ids;
    // Each action's id is read from its data(). Separators are written as 0, the same value
    // itemIds uses for the program's own separators.
    for (QAction* action : menu.menu()->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

// The launcher's table: 105, sep, 102, 101, 100, sep.
void addLauncherItems(WindowMenu& menu) {
    // Added in this order, these items lead the built menu in the same order. Only Help gets a
    // hint string. The tests expect the text before the bar as its caption and the text after it
    // as its hover hint.
    menu.addItem(syscmd::kSaveIni, systemCommandText(syscmd::kSaveIni));
    menu.addSeparator();
    menu.addItem(syscmd::kHelp, systemCommandText(syscmd::kHelp), ansi("ヘルプ|ヘルプを表示します"));
    menu.addItem(syscmd::kReadMe, systemCommandText(syscmd::kReadMe));
    menu.addItem(syscmd::kAbout, systemCommandText(syscmd::kAbout));
    menu.addSeparator();
}

// systemCommandText gives a fixed caption for known system ids and an empty string for others,
// such as 103. 107 and 111 are the named constants checked below. standardCommandHint gives a hint
// for a standard command and a single space for any other id.
TEST(WindowMenu, CommandNumbersAndTexts) {
    struct Case {
        int id;
        const char* text;
    };
    for (const Case& c :
         {Case{100, "バージョン情報"}, Case{101, "ReadMe表示"}, Case{102, "ヘルプ"}, Case{105, "INI保存"},
          Case{106, "MENU表示"}, Case{113, "制御表示"}, Case{107, ""}, Case{111, ""}, Case{103, ""}}) {
        EXPECT_EQ(systemCommandText(c.id), ansi(c.text)) << c.id;
    }
    // The caption depends only on whether the menu bar is shown; 106 through systemCommandText
    // matches the not-shown form.
    EXPECT_EQ(menuBarCommandText(true), ansi("MENU後退"));
    EXPECT_EQ(menuBarCommandText(false), ansi("MENU表示"));
    EXPECT_EQ(syscmd::kTimerWindow, 107);
    EXPECT_EQ(syscmd::kRelayout, 111);
    EXPECT_EQ(standardCommandHint(kSize), ansi("このウインドウのサイズを変更します。"));
    EXPECT_EQ(standardCommandHint(100), " ");
}

// Constructing a second WindowMenu on the same window throws ComponentError. WindowMenu::of keeps
// returning the first menu. A different window has none until one is built for it.
TEST(WindowMenu, OnePerWindow) {
    QWidget window;
    QWidget other;
    WindowMenu first(&window);
    try {
        WindowMenu second(&window);
        FAIL() << "a second menu on one window was accepted";
    } catch (const ComponentError& e) {
        EXPECT_EQ(e.message(), ansi("TShSystemMenu は同一フォーム上に1つ以上置けません。"));
    }
    EXPECT_EQ(WindowMenu::of(&window), &first);  // the first stays in charge
    EXPECT_EQ(WindowMenu::of(&other), nullptr);
    WindowMenu forOther(&other);
    EXPECT_EQ(WindowMenu::of(&other), &forOther);
}

// After rebuild, the program items come first, then Restore, Move, Size, Minimize, Maximize, a
// separator and Close. Close's caption gets a tab and "Alt+F4" appended. On a window in normal
// state, only Restore is greyed.
TEST(WindowMenu, ProgramItemsOnTopThenTheStandardItems) {
    QWidget window;
    WindowMenu menu(&window);
    addLauncherItems(menu);
    menu.rebuild();
    EXPECT_EQ(menuIds(menu), (std::vector<int>{105, 0, 102, 101, 100, 0, kRestore, kMove, kSize, kMinimize,
                                               kMaximize, 0, kClose}));
    EXPECT_EQ(menu.actionFor(102)->text(), qs(ansi("ヘルプ")));
    EXPECT_EQ(menu.actionFor(kClose)->text(), qs(ansi("閉じる(&C)")) + QStringLiteral("\tAlt+F4"));

    // A normal window: Restore greyed, the rest enabled.
    EXPECT_FALSE(menu.actionFor(kRestore)->isEnabled());
    for (const int id : {kMove, kSize, kMinimize, kMaximize, kClose})
        EXPECT_TRUE(menu.actionFor(id)->isEnabled()) << id;
}

// Changing window flags in Qt hides a shown window, and the test expects setRemoved to show it
// again. Removing Restore, Maximize and Minimize clears the matching button flags and drops those
// items. The separator before Close stays.
TEST(WindowMenu, RemovedItemsAreHiddenCloseGreyedAndProgramItemsKept) {
    QWidget window;
    window.show();
    WindowMenu menu(&window);
    addLauncherItems(menu);
    menu.setRemoved({StandardCommand::Restore, StandardCommand::Maximize, StandardCommand::Minimize});
    EXPECT_TRUE(window.isVisible());  // the flag change showed it again
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    menu.rebuild();
    EXPECT_EQ(menuIds(menu), (std::vector<int>{105, 0, 102, 101, 100, 0, kMove, kSize, 0, kClose}));

    // Calmira's tool windows: a separator before Close, and Close, Maximize and Size removed.
    QWidget tool;
    WindowMenu toolMenu(&tool);
    toolMenu.addSeparator();
    toolMenu.setRemoved({StandardCommand::Close, StandardCommand::Maximize, StandardCommand::Size});
    toolMenu.rebuild();
    EXPECT_EQ(menuIds(toolMenu), (std::vector<int>{0, kRestore, kMove, kMinimize, 0, kClose}));
    EXPECT_FALSE(toolMenu.actionFor(kClose)->isEnabled());
    EXPECT_FALSE(tool.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(toolMenu.itemIds(), std::vector<int>{0});  // the program's separator survived the change
}

// setMenuBarItem inserts 106 before the given item (105) once; a second call only changes its
// caption. renameItem and deleteItem return false for an unknown or already deleted id. insertItem
// with the unknown anchor 999 appends after the program's last item, so after rebuild 113 sits
// just before Restore.
TEST(WindowMenu, InsertDeleteRenameAndTheMenuBarToggle) {
    QWidget window;
    WindowMenu menu(&window);
    addLauncherItems(menu);
    menu.setMenuBarItem(false, syscmd::kSaveIni);
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU表示"));
    menu.setMenuBarItem(true, syscmd::kSaveIni);
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU後退"));

    EXPECT_TRUE(menu.renameItem(101, "Read"));
    EXPECT_EQ(menu.itemText(101), "Read");
    EXPECT_FALSE(menu.renameItem(104, "none"));
    EXPECT_TRUE(menu.deleteItem(106));
    EXPECT_FALSE(menu.deleteItem(106));
    EXPECT_FALSE(menu.hasItem(106));
    menu.insertItem(999, 113, systemCommandText(113));  // no such item: after the program's last
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{105, 0, 102, 101, 100, 0, 113}));
    menu.rebuild();
    EXPECT_EQ(menuIds(menu)[6], 113);
    EXPECT_EQ(menuIds(menu)[7], kRestore);
}

// The handler sees every dispatched id, whether from a triggered action or from dispatch,
// including unknown ones. Returning true stops the standard action, so Maximize leaves the window
// unchanged. Returning false lets Minimize and Restore run. An unknown id the handler does not
// take does nothing.
TEST(WindowMenu, DispatchGoesToTheHandlerElseTheStandardAction) {
    QWidget window;
    window.show();
    WindowMenu menu(&window);
    addLauncherItems(menu);
    std::vector<int> seen;
    menu.setHandler([&](int id) {
        seen.push_back(id);
        return id == 100 || id == kMaximize;  // the program takes 100 and keeps the window from maximising
    });
    menu.rebuild();
    menu.actionFor(100)->trigger();
    menu.dispatch(kMaximize);
    EXPECT_FALSE(window.isMaximized());
    menu.dispatch(kMinimize);
    EXPECT_TRUE(window.isMinimized());
    menu.dispatch(kRestore);
    EXPECT_FALSE(window.isMinimized());
    menu.dispatch(12345);  // unknown and not taken: nothing happens
    EXPECT_EQ(seen, (std::vector<int>{100, kMaximize, kMinimize, kRestore, 12345}));

    // With an empty handler, dispatch goes straight to the standard action. Once the window is
    // maximised, rebuild enables Restore and greys Maximize and Move.
    menu.setHandler({});
    menu.dispatch(kMaximize);
    EXPECT_TRUE(window.isMaximized());
    menu.rebuild();
    EXPECT_TRUE(menu.actionFor(kRestore)->isEnabled());
    EXPECT_FALSE(menu.actionFor(kMaximize)->isEnabled());
    EXPECT_FALSE(menu.actionFor(kMove)->isEnabled());

    // A removed Close is greyed and dispatch ignores it. Clearing the removed set lets the same
    // dispatch close the window.
    menu.setRemoved({StandardCommand::Close});
    menu.dispatch(kClose);  // greyed: no effect
    EXPECT_TRUE(window.isVisible());
    menu.setRemoved({});
    menu.dispatch(kClose);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowMenu, MoveAndSizeAreDisabledWhereTheSystemRefuses) {
    QWidget window;
    window.show();
    WindowMenu menu(&window);
    // Move and Size are dispatched before rebuild; the test expects rebuild afterwards to grey
    // both items.
    menu.dispatch(kMove);
    menu.dispatch(kSize);
    menu.rebuild();
    // The offscreen platform starts no system move or resize.
    EXPECT_FALSE(menu.actionFor(kMove)->isEnabled());
    EXPECT_FALSE(menu.actionFor(kSize)->isEnabled());
}

// With the popup open, making an item active puts its hint into Application::hint. Help shows the
// hint given to addItem. An item without a hint gives a single space. Hiding the menu resets the
// hint to a space.
TEST(WindowMenu, HintsWhileHoveredAndABlankWhenClosed) {
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    QWidget window;
    window.show();
    WindowMenu menu(&window);
    addLauncherItems(menu);
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    // Waits until the popup is on screen before any item is made active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.menu()));

    struct Case {
        int id;
        std::string hint;
    };
    // Greyed items take no hover here, so Restore is checked on the maximised window below.
    const Case cases[] = {
        {kMove, ansi("このウインドウを画面の別の位置に移動します。")},
        {kSize, ansi("このウインドウのサイズを変更します。")},
        {kMinimize, ansi("このウインドウを最小化します。")},
        {kMaximize, ansi("このウインドウを最大化します。")},
        {kClose, ansi("このウインドウを閉じます。")},
        {102, ansi("ヘルプを表示します")},
        {101, " "},
    };
    for (const Case& c : cases) {
        menu.menu()->setActiveAction(menu.actionFor(c.id));
        EXPECT_EQ(app->hint(), c.hint) << c.id;
    }
    menu.menu()->setActiveAction(menu.actionFor(kClose));
    menu.menu()->hide();
    EXPECT_EQ(app->hint(), " ");

    // Restore is enabled only on a maximised window, so its hint is checked after showMaximized
    // and a fresh popup.
    window.showMaximized();
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    menu.menu()->setActiveAction(menu.actionFor(kRestore));
    EXPECT_EQ(app->hint(), ansi("このウインドウを通常の大きさに戻します。"));
    menu.menu()->hide();
}

// A context menu event on the window opens the menu, rebuilding it first so the program items
// appear. Alt+Space also opens it, with or without Control.
TEST(WindowMenu, OpenedFromTheContextMenuAndTheKeyboard) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    WindowMenu menu(&window);
    addLauncherItems(menu);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&window, &event);
    EXPECT_TRUE(menu.menu()->isVisible());
    EXPECT_EQ(menuIds(menu).front(), 105);  // built afresh on opening
    menu.menu()->hide();

    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ControlModifier}) {
        // The key is sent to the window, which qWaitForWindowActive above has confirmed is active.
        QTest::keyClick(&window, Qt::Key_Space, mods);
        EXPECT_TRUE(menu.menu()->isVisible()) << mods.toInt();
        menu.menu()->hide();
    }
}

}  // namespace
}  // namespace sorvane::platform
