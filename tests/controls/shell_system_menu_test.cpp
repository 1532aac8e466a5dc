/*
 * Tests for TShellSystemMenu, which merges own items and a set of enabled standard commands into a
 * form's platform::WindowMenu. The pure functions come first: insertTarget maps an insert position
 * to an index or to "in front of this standard command", and removedCommands lists the standard
 * commands an enabled set leaves out, in a fixed order. The component tests then open the window
 * menu and compare its action ids. They cover one component per form, the program's own commands
 * surviving SetEnableCommands, dispatch by number to the own item or to the program's handler,
 * placement of own items, and the hint each highlighted entry sets.
 */
#include "controls/sysmenu/shell_system_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/gui/form.h"

namespace sorvane::controls {
namespace {

using platform::ansi;
using platform::StandardCommand;
using C = TShSysMenuCommand;

// Reads the hint the application currently shows; the hover tests compare against it.
std::string hint() {
    return platform::Application::instance()->hint();
}

// Opens the window menu (it is built afresh) and answers the ids of its entries, separators as 0.
std::vector<int> openedIds(TShellSystemMenu& component) {
    // Calling popup rebuilds the menu from the component's current settings, so the ids reflect
    // every setter called before it. Each action's data holds its command id.
    QMenu* menu = component.Menu().menu();
    menu->popup(QPoint(0, 0));
    std::vector<int> ids;
    for (QAction* action : menu->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

// Integer forms of the standard commands, so they compare directly with the ints kept in the
// actions' data.
constexpr int kRestore = static_cast<int>(StandardCommand::Restore);
constexpr int kMove = static_cast<int>(StandardCommand::Move);
constexpr int kSize = static_cast<int>(StandardCommand::Size);
constexpr int kMinimize = static_cast<int>(StandardCommand::Minimize);
constexpr int kMaximize = static_cast<int>(StandardCommand::Maximize);
constexpr int kClose = static_cast<int>(StandardCommand::Close);

TEST(ShellSystemMenuRules, InsertPositionsAndRemovedCommands) {
    // {false, 0} means the top and {false, -1} the end. {true, cmd} means in front of that
    // standard command, as the placement cases below show.
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpTop), (InsertTarget{false, 0}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpLast), (InsertTarget{false, -1}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpSize), (InsertTarget{true, kSize}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpMove), (InsertTarget{true, kMove}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpMinimize), (InsertTarget{true, kMinimize}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpMaximize), (InsertTarget{true, kMaximize}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpClose), (InsertTarget{true, kClose}));
    EXPECT_EQ(insertTarget(TShSysMenuInstPos::mpRestore), (InsertTarget{true, kRestore}));

    // With every command enabled, nothing is removed.
    EXPECT_TRUE(removedCommands(allSysMenuCommands()).empty());
    // Leaving out Close and Maximize removes those two, in the fixed order Close, Size, Move,
    // Minimize, Maximize, Restore that the empty set below shows in full.
    EXPECT_EQ(removedCommands({C::scSize, C::scMove, C::scMinimize, C::scRestore}),
              (std::vector<StandardCommand>{StandardCommand::Close, StandardCommand::Maximize}));
    EXPECT_EQ(removedCommands({}),
              (std::vector<StandardCommand>{StandardCommand::Close, StandardCommand::Size,
                                            StandardCommand::Move, StandardCommand::Minimize,
                                            StandardCommand::Maximize, StandardCommand::Restore}));
}

TEST(TShellSystemMenu, OnePerForm) {
    platform::Form form;
    auto* first = new TShellSystemMenu(&form);
    try {
        // A second component on a form that already has one must throw from its constructor.
        TShellSystemMenu second(&form);
        FAIL() << "a second instance was accepted";
    } catch (const TShSysMenuError& e) {
        EXPECT_EQ(e.message(), ansi("TShSystemMenu は同一フォーム上に1つ以上置けません。"));
    }
    // A component with no owner form is refused with the more general component error.
    EXPECT_THROW(TShellSystemMenu{nullptr}, platform::ComponentError);
    // The failed second constructor leaves the first component's menu registered for the form.
    EXPECT_EQ(platform::WindowMenu::of(&form), &first->Menu());  // the first stays in charge
    delete first;
    // Destroying the component unregisters its menu, so a fresh one can be placed on the same
    // form.
    EXPECT_EQ(platform::WindowMenu::of(&form), nullptr);
    TShellSystemMenu again(&form);  // the form is free again
    EXPECT_EQ(platform::WindowMenu::of(&form), &again.Menu());

    platform::Form other;  // another form has its own
    TShellSystemMenu own(&other);
    EXPECT_EQ(platform::WindowMenu::of(&other), &own.Menu());
}

TEST(TShellSystemMenu, EnableCommandsKeepsTheProgramsCommands) {
    platform::Form form;
    TShellSystemMenu component(&form);
    platform::WindowMenu& menu = component.Menu();
    // The program's own entries are added before any component setting and must survive the
    // rebuilds below.
    menu.addItem(105, "INI");
    menu.addSeparator();
    menu.addItem(100, "About");

    // Move and Close are missing from this set.
    component.SetEnableCommands({C::scSize, C::scMinimize, C::scMaximize, C::scRestore});
    const std::vector<int> ids = openedIds(component);
    // Move is gone, Close stays greyed, the program's commands are still there.
    EXPECT_EQ(ids, (std::vector<int>{105, 0, 100, kRestore, kSize, kMinimize, kMaximize, 0, kClose}));
    EXPECT_FALSE(menu.actionFor(kClose)->isEnabled());

    component.SetEnableCommands(allSysMenuCommands());
    EXPECT_EQ(openedIds(component),
              (std::vector<int>{105, 0, 100, kRestore, kMove, kSize, kMinimize, kMaximize, 0, kClose}));
    EXPECT_TRUE(menu.actionFor(kClose)->isEnabled());
    // Closes the popup that openedIds opened.
    menu.menu()->hide();
}

TEST(TShellSystemMenu, CommandsGoByNumberToTheProgramsHandler) {
    platform::Form form;
    // The form is shown so that the standard Close can be seen taking effect through isVisible.
    form.show();
    TShellSystemMenu component(&form);
    component.Menu().addItem(100, "About");
    int ownClicks = 0;
    const int own = component.Add({.Caption = "Own", .OnClick = [&] { ++ownClicks; }});
    std::vector<int> handled;
    // The handler claims only 100 by returning true for it. Every id it sees is recorded.
    component.SetCommandHandler([&](int id) {
        handled.push_back(id);
        return id == 100;
    });

    component.Menu().dispatch(100);
    // An own item's number goes to its OnClick, and the program's handler never sees it.
    component.Menu().dispatch(own);  // the own item's handler, not the program's
    EXPECT_EQ(handled, std::vector<int>{100});
    EXPECT_EQ(ownClicks, 1);

    // A standard number the handler leaves does its standard action.
    component.Menu().dispatch(kClose);
    // The handler saw Close but returned false, so the standard close ran and hid the form.
    EXPECT_EQ(handled, (std::vector<int>{100, kClose}));
    EXPECT_FALSE(form.isVisible());
}

TEST(TShellSystemMenu, OwnItemsGoToTheInsertPositionInDesignOrder) {
    struct Case {
        TShSysMenuInstPos position;
        TShSysMenuCommands enabled;
        // Own items are written as -1 and -2 because their real numbers come from Add at run time.
        std::vector<int> ids;  // own items as -1 and -2
    };
    const std::vector<int> standard = {kRestore, kMove, kSize, kMinimize, kMaximize, 0, kClose};
    const Case cases[] = {
        {TShSysMenuInstPos::mpTop,
         allSysMenuCommands(),
         {-1, -2, 100, kRestore, kMove, kSize, kMinimize, kMaximize, 0, kClose}},
        {TShSysMenuInstPos::mpLast,
         allSysMenuCommands(),
         {100, kRestore, kMove, kSize, kMinimize, kMaximize, 0, kClose, -1, -2}},
        {TShSysMenuInstPos::mpClose,
         allSysMenuCommands(),
         {100, kRestore, kMove, kSize, kMinimize, kMaximize, 0, -1, -2, kClose}},
        {TShSysMenuInstPos::mpMove,
         allSysMenuCommands(),
         {100, kRestore, -1, -2, kMove, kSize, kMinimize, kMaximize, 0, kClose}},
        // In front of a command the form does not offer: at the end rather than lost.
        {TShSysMenuInstPos::mpMaximize,
         {C::scSize, C::scMove, C::scMinimize, C::scClose, C::scRestore},
         {100, kRestore, kMove, kSize, kMinimize, 0, kClose, -1, -2}},
    };
    for (const auto& c : cases) {
        platform::Form form;
        TShellSystemMenu component(&form);
        component.Menu().addItem(100, "About");
        // Added in this order, so the expected lists show One before Two at every position.
        const int first = component.Add({.Caption = "One"});
        const int second = component.Add({.Caption = "Two"});
        // The invisible item never appears in any expected list.
        component.Add({.Caption = "Hidden", .Visible = false});
        component.SetInsertPos(c.position);
        // SetEnableCommands comes after SetInsertPos, so the last case tests placement relative to
        // a menu in which Maximize has already been removed.
        component.SetEnableCommands(c.enabled);
        std::vector<int> ids = openedIds(component);
        for (int& id : ids)
            id = id == first ? -1 : id == second ? -2 : id;
        // The position is printed on a failure, since the loop runs every case under one test
        // name.
        EXPECT_EQ(ids, c.ids) << static_cast<int>(c.position);
        component.Menu().menu()->hide();
    }
}

TEST(TShellSystemMenu, OwnItemEntries) {
    platform::Form form;
    TShellSystemMenu component(&form);
    int subClicks = 0;
    // The entry shows the shortcut after a tab, stays disabled, and keeps its checked state.
    component.Add({.Caption = "Run", .ShortCut = "Ctrl+R", .Enabled = false, .Checked = true});
    // A caption of "-" becomes a separator rather than an entry.
    component.Add({.Caption = "-"});
    const int parent =
        component.Add({.Caption = "More",
                       .ShortCut = "Ctrl+M",
                       .Items = {TShellMenuItem{.Caption = "Inner", .OnClick = [&] { ++subClicks; }}}});
    QMenu* menu = component.Menu().menu();
    menu->popup(QPoint(0, 0));
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Run\tCtrl+R"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("More"));  // no shortcut text on a sub-menu
    // The parent entry still carries the number Add returned, even though it opens a sub-menu.
    EXPECT_EQ(actions[2]->data().toInt(), parent);
    ASSERT_NE(actions[2]->menu(), nullptr);
    QAction* inner = actions[2]->menu()->actions().value(0);
    ASSERT_NE(inner, nullptr);
    // Triggering the inner action reaches the inner item's own OnClick.
    inner->trigger();
    EXPECT_EQ(subClicks, 1);
    menu->hide();
}

TEST(TShellSystemMenu, HintsOfTheHighlightedEntry) {
    platform::Form form;
    TShellSystemMenu component(&form);
    component.Menu().addItem(100, ansi("バージョン情報"));
    const int own = component.Add({.Caption = "Own", .Hint = ansi("短い|長いヒント")});
    const int plain = component.Add({.Caption = "Plain", .Hint = ansi("ヒント")});
    const int none = component.Add({.Caption = "None"});
    QMenu* menu = component.Menu().menu();
    menu->popup(QPoint(0, 0));

    struct Case {
        int id;
        std::string hint;
    };
    // A Hint with '|' shows its long part, a plain Hint shows whole, and no Hint shows a blank.
    // The program's entries show only a blank, and standard commands have descriptions of their
    // own.
    const Case cases[] = {
        {own, ansi("長いヒント")},
        {plain, ansi("ヒント")},
        {none, " "},
        {100, " "},  // the program's commands only clear the hint
        {kMove, ansi("このウインドウを画面の別の位置に移動します。")},
        {kClose, ansi("このウインドウを閉じます。")},
    };
    for (const auto& c : cases) {
        // A non-blank value is set first, so each hover is seen to replace it, even with a blank.
        platform::Application::instance()->setHint("previous");
        QAction* action = component.Menu().actionFor(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        action->hover();
        EXPECT_EQ(hint(), c.hint) << c.id;
    }
    menu->hide();  // closing the menu sets one blank
    EXPECT_EQ(hint(), " ");
}

}  // namespace
}  // namespace sorvane::controls
