/*
 * Tests the action helpers built on Qt. These are hint splitting at "|", building a QAction from
 * an ActionSpec, forwarding menu hints to the Application's hint, placing popups, and
 * MenuBarToggle, which hides a menu bar while keeping its shortcuts. The last are
 * StandardEditActions, which cut, copy, paste, undo, delete and select all in whichever QLineEdit
 * has focus. Each test builds its own widgets. Those that rely on focus, hover or shortcuts show
 * the window and wait until it is exposed or active before sending input.
 */
#include "platform/gui/actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/app/application.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

TEST(Actions, HintParts) {
    struct Case {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    };
    // Only the first "|" splits: the short part comes before it and the long part after. Without
    // one, both parts are the whole hint.
    for (const Case& c :
         {Case{"Save|Save the ini file", "Save", "Save the ini file"}, Case{"plain", "plain", "plain"},
          Case{"|only long", "", "only long"}, Case{"", "", ""}, Case{"a|b|c", "a", "b|c"}}) {
        EXPECT_EQ(shortHint(QString::fromLatin1(c.hint)), QString::fromLatin1(c.shortPart)) << c.hint;
        EXPECT_EQ(longHint(QString::fromLatin1(c.hint)), QString::fromLatin1(c.longPart)) << c.hint;
    }
}

TEST(Actions, SpecGivesAllProperties) {
    QWidget window;
    int triggered = 0;
    ActionSpec spec;
    spec.caption = QStringLiteral("&Menu");
    spec.shortcut = QKeySequence(Qt::CTRL | Qt::Key_M);
    spec.hint = QStringLiteral("Menu|Shows or hides the menu bar");
    spec.checkable = true;
    spec.checked = true;
    // The callback is connected so that triggering the action runs it.
    QAction* action = makeAction(&window, spec, [&] { ++triggered; });
    EXPECT_EQ(action->text(), QStringLiteral("&Menu"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The long part of the hint becomes the status tip.
    EXPECT_EQ(action->statusTip(), QStringLiteral("Shows or hides the menu bar"));
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(action->isVisible());
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(triggered, 1);

    spec.visible = false;
    spec.enabled = false;
    spec.checkable = false;
    QAction* hidden = makeAction(&window, spec);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->isEnabled());
    // checked is dropped when checkable is false.
    EXPECT_FALSE(hidden->isChecked());  // checked needs checkable

    QAction* format = makeDisabledAction(&window, QStringLiteral("Format"));
    EXPECT_FALSE(format->isEnabled());
    format->setEnabled(true);
    // An action from makeDisabledAction stays disabled even when enabled later.
    EXPECT_FALSE(format->isEnabled());
}

TEST(Actions, MenuHintsFeedTheApplicationHint) {
    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    QWidget window;
    QMenu menu(&window);
    ActionSpec spec;
    spec.caption = QStringLiteral("Save");
    // The hint passes through the ansi and qs conversions, and the Application's hint is compared
    // in the ansi form.
    spec.hint = qs(ansi("保存|INI ファイルを保存します"));
    QAction* save = makeAction(&menu, spec);
    menu.addAction(save);
    QAction* bare = menu.addAction(QStringLiteral("Bare"));
    connectMenuHints(&menu);
    window.show();
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    // The test waits for the popup to be exposed before it changes the active action.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    menu.setActiveAction(save);
    // Hovering an entry sets the application hint to the long part of its hint.
    EXPECT_EQ(app->hint(), ansi("INI ファイルを保存します"));
    menu.setActiveAction(bare);
    // An entry with no hint and hiding the menu both set the hint to a single space.
    EXPECT_EQ(app->hint(), " ");
    menu.setActiveAction(save);
    menu.hide();
    EXPECT_EQ(app->hint(), " ");
}

TEST(Actions, PopupPointBelowAndLeftOfTheAnchor) {
    QWidget window;
    auto* button = new QPushButton(&window);
    button->setGeometry(150, 20, 80, 30);
    window.resize(300, 100);
    window.show();
    // The point is x = -100 and y = the button's 30-pixel height + 2, mapped to global
    // coordinates.
    EXPECT_EQ(belowLeftOf(button, -100, 2), button->mapToGlobal(QPoint(-100, 32)));
    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    // Shows the menu as a popup at the given global point.
    popupAt(&menu, QPoint(40, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST(MenuBarToggle, ShortcutsFireWhileTheBarIsHidden) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    QMenu* sub = file->addMenu(QStringLiteral("More"));
    int saves = 0;
    int deep = 0;
    QAction* save = file->addAction(QStringLiteral("Save"), [&] { ++saves; });
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* inner = sub->addAction(QStringLiteral("Inner"), [&] { ++deep; });
    inner->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));

    MenuBarToggle toggle(&window, bar);
    QSignalSpy shown(&toggle, &MenuBarToggle::shownChanged);
    // Hidden before the window is shown, so the bar is never visible in the checks below.
    toggle.setShown(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(toggle.isShown());
    EXPECT_FALSE(bar->isVisible());

    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(saves, 1);
    // Shortcuts of a top-level entry and of an entry in a nested submenu both fire while the bar
    // is hidden.
    EXPECT_EQ(deep, 1);

    toggle.toggle();
    EXPECT_TRUE(bar->isVisible());
    // After the bar is shown again, one press still triggers the action only once.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);  // still once per press, no ambiguity
    EXPECT_EQ(saves, 2);
    toggle.setShown(true);  // no change
    // Only the hide and the toggle back emitted shownChanged; setShown with the current state
    // emits nothing.
    EXPECT_EQ(shown.count(), 2);
}

TEST(StandardEditActions, ActOnTheFocusedEdit) {
    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("hello world"), &window);
    auto* other = new QLineEdit(&window);
    auto* button = new QPushButton(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.layout()->addWidget(other);
    window.layout()->addWidget(button);
    StandardEditActions actions(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    edit->setSelection(0, 5);
    // Enabled states change only when updateStates is called, so each check follows a call to it.
    actions.updateStates();
    EXPECT_TRUE(actions.cut->isEnabled());
    actions.cut->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral(" world"));
    // Cut removes the selected "hello" and puts it on the system clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));

    actions.updateStates();
    EXPECT_TRUE(actions.undo->isEnabled());
    actions.undo->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("hello world"));

    other->setFocus();
    actions.updateStates();
    EXPECT_TRUE(actions.paste->isEnabled());
    // Paste is enabled by the clipboard text, while copy needs a selection in the focused edit.
    EXPECT_FALSE(actions.copy->isEnabled());  // nothing selected
    actions.paste->trigger();
    EXPECT_EQ(other->text(), QStringLiteral("hello"));
    actions.selectAll->trigger();
    EXPECT_EQ(other->selectedText(), QStringLiteral("hello"));
    actions.updateStates();
    // With everything selected, delete clears the edit.
    actions.del->trigger();
    EXPECT_EQ(other->text(), QString());

    other->setReadOnly(true);
    other->setText(QStringLiteral("fixed"));
    other->selectAll();
    actions.updateStates();
    EXPECT_FALSE(actions.cut->isEnabled());
    EXPECT_TRUE(actions.copy->isEnabled());
    // A read-only edit still allows copy but not cut or paste.
    EXPECT_FALSE(actions.paste->isEnabled());

    button->setFocus();  // not an edit: everything off, and nothing happens
    actions.updateStates();
    EXPECT_FALSE(actions.selectAll->isEnabled());
    EXPECT_FALSE(actions.copy->isEnabled());
}

}  // namespace
}  // namespace sorvane::platform
