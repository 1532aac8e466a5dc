/*
 * Tests for TShellPopupMenu. Each test runs the menu against a FakeShell namespace with one item,
 * the last element of shell.user, selected in shell.home. The fixture's tracker lambda stands in
 * for showing the menu: it records the texts of the actions offered and the default action, then
 * hands back the action the test wants picked. Each test then checks PopupShell's answer: 0 when
 * nothing runs, a platform::verb code for a shell command, or the number Add gave an own item.
 * Where it matters, a test also checks what the shell namespace recorded as invoked.
 */
#include "controls/shell/shell_popup_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "platform/app/application.h"
#include "tests/controls/shell/fake_shell.h"

namespace sorvane::controls {
namespace {

using platform::ItemPath;

// Members are built in declaration order, so shell exists before scoped takes shell.space, and
// owner exists before menu is parented to it.
class ShellPopupMenuTest : public ::testing::Test {
protected:
    ShellPopupMenuTest() {
        // The list is relative: the folder is shell.home and the single entry is only the last
        // element of shell.user's path.
        list.FolderIDList = shell.home;
        list.Add(shell.user.last());
    }

    // Chooses the action whose text is `text`, and keeps the texts shown.
    void choose(const QString& text) {
        // The tracker runs inside PopupShell in place of showing the menu, so every check below is
        // made on the menu as PopupShell built it.
        menu.SetTracker([this, text](QMenu& m, QPoint) -> QAction* {
            // Counted so a test can prove that PopupShell never got as far as building a menu.
            ++tracked;
            shown.clear();
            QAction* found = nullptr;
            for (QAction* a : m.actions()) {
                // Separators are recorded as "-" so an expected list shows where the shell's
                // entries end and the own items begin.
                shown.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == text) found = a;
            }
            defaultText = m.defaultAction() != nullptr ? m.defaultAction()->text() : QString();
            // A null return (no action has that text) is answered by PopupShell like a menu the
            // user dismissed.
            return found;
        });
    }

    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
    QWidget owner;
    TShellPopupMenu menu{&owner};
    TShellIDList list;
    // Number of tracker calls across the whole test.
    int tracked = 0;
    QStringList shown;
    QString defaultText;
};

TEST_F(ShellPopupMenuTest, ShellItemsComeAtTheInsertPositionAndTheFirstIsTheDefault) {
    menu.Add({.Caption = "Mine"});
    menu.Add({.Caption = "Other"});
    choose(QString());
    // The three shell verbs come first, then a separator, then the own items in the order they
    // were added.
    EXPECT_EQ(menu.PopupShell(list, {}), 0);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Open"), QStringLiteral("Cut"), QStringLiteral("Delete"),
                                  QStringLiteral("-"), QStringLiteral("Mine"), QStringLiteral("Other")}));
    EXPECT_EQ(defaultText, QStringLiteral("Open"));
    // Only two own items exist, so 9 is clamped to 2. The shell block then moves after both own
    // items, and the list starts with "Mine" and ends with "Delete".
    menu.SetInsertPos(9);
    EXPECT_EQ(menu.InsertPos(), 2u);  // clamped to the own items
    menu.PopupShell(list, {});
    EXPECT_EQ(shown.first(), QStringLiteral("Mine"));
    EXPECT_EQ(shown.last(), QStringLiteral("Delete"));
}

// ReadOnly starts out true here, since the first popup offers no Rename.
TEST_F(ShellPopupMenuTest, RenameIsOfferedOnlyWhenNotReadOnlyAndIsNeverRun) {
    choose(QStringLiteral("Rename"));
    EXPECT_EQ(menu.PopupShell(list, {}), 0);
    EXPECT_FALSE(shown.contains(QStringLiteral("Rename")));
    menu.ReadOnly = false;
    // Rename comes back as its verb code, but nothing is invoked in the namespace; acting on it is
    // left to the caller.
    EXPECT_EQ(menu.PopupShell(list, {}), platform::verb::Rename);
    EXPECT_TRUE(shell.space.invocations().empty());
}

TEST_F(ShellPopupMenuTest, AShellCommandIsRunAndAnsweredByItsCode) {
    choose(QStringLiteral("Delete"));
    EXPECT_EQ(menu.PopupShell(list, {}), platform::verb::Delete);
    ASSERT_EQ(shell.space.invocations().size(), 1u);
    EXPECT_EQ(shell.space.invocations()[0].folder, shell.home);
    // The invoked items are relative to the folder, just as the list was built.
    EXPECT_EQ(shell.space.invocations()[0].items, std::vector<ItemPath>{shell.user.last()});
    // The invocation really removed the item from the namespace.
    EXPECT_FALSE(shell.space.contains(shell.user));
}

TEST_F(ShellPopupMenuTest, OwnItemsAnswerTheirNumberAboveTheShellCodes) {
    int clicks = 0;
    std::string after;
    const int command =
        menu.Add({.Caption = "Mine", .Hint = "short|long hint", .OnClick = [&] { ++clicks; }});
    // The after-popup handler gets the own item that was chosen and the same list that was passed
    // in.
    menu.OnShAfterPopup = [&](TShellPopupMenu*, TShellMenuItem& item, const TShellIDList& ids) {
        after = item.Caption;
        EXPECT_EQ(ids.Count(), 1);
    };
    // Own numbers begin at kFirstOwnCommand, so they cannot clash with any shell verb code.
    EXPECT_GE(command, platform::kFirstOwnCommand);
    choose(QStringLiteral("Mine"));
    EXPECT_EQ(menu.PopupShell(list, {}), command);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, "Mine");
    EXPECT_TRUE(shell.space.invocations().empty());
}

// Three ways to get no menu: the before-popup handler refuses, the list has no items, or the
// folder does not exist in the namespace. In none of them is the tracker called.
TEST_F(ShellPopupMenuTest, NoMenuWhenRefusedOrWithoutItems) {
    choose(QStringLiteral("Open"));
    menu.OnShBeforPopup = [](TShellPopupMenu*, const TShellIDList&, QPoint, bool& allow) { allow = false; };
    EXPECT_EQ(menu.PopupShell(list, {}), 0);
    menu.OnShBeforPopup = nullptr;
    TShellIDList empty;
    empty.FolderIDList = shell.home;
    EXPECT_EQ(menu.PopupShell(empty, {}), 0);
    TShellIDList noFolder;
    // The "gone" entry is never created in the shell, so this folder cannot be resolved.
    noFolder.FolderIDList = shell.home.concat(ItemPath::single(platform::ItemKind::Entry, "gone"));
    noFolder.Add(shell.user.last());
    EXPECT_EQ(menu.PopupShell(noFolder, {}), 0);
    EXPECT_EQ(tracked, 0);
}

TEST_F(ShellPopupMenuTest, HoveringSetsTheHint) {
    menu.Add({.Caption = "Mine", .Hint = "short|long hint"});
    auto* app = platform::Application::instance();
    ASSERT_NE(app, nullptr);
    std::vector<std::string> hints;
    menu.SetTracker([&](QMenu& m, QPoint) -> QAction* {
        for (QAction* a : m.actions()) {
            if (a->isSeparator()) continue;
            // Emitting hovered stands in for the user highlighting the entry, and the application
            // hint is read right after.
            emit m.hovered(a);
            hints.push_back(app->hint());
        }
        return nullptr;
    });
    menu.PopupShell(list, {});
    // The three shell entries each set a blank hint. The own item shows the part of its Hint after
    // the '|'.
    EXPECT_EQ(hints, (std::vector<std::string>{" ", " ", " ", "long hint"}));
}

}  // namespace
}  // namespace sorvane::controls
