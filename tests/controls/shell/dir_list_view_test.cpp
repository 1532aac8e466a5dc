/*
 * Checks TDirListView against a FakeShell whose user folder holds four files and one subfolder,
 * with scripted dialogs taking any message box. The fixture creates the files, shows a 600x300
 * list in report style and opens the user folder. It appends every selection-size report to sizes.
 * Rows are read back through column(), which returns each model row's display text in the current
 * order. The tests drive the view through its own methods, through synthetic pointer and key
 * helpers, and through the On... handlers. The fake namespace records the verbs it runs and can
 * hold a listing to mimic a folder that does not answer.
 */
#include "controls/shell/dir_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <set>

#include "controls/shell/dir_tree_view.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/shell/shell_clipboard.h"
#include "tests/controls/shell/fake_shell.h"
#include "tests/controls/shell/keys.h"
#include "tests/controls/shell/pointer.h"
#include "tests/controls/shell/wait.h"

namespace sorvane::controls {
namespace {

using platform::ItemKind;
using platform::ItemPath;
namespace sf = platform::sfgao;

// 5 × 1024³ = 5,368,709,120 bytes, beyond 32 bits; that is 5,242,880 KB.
constexpr std::int64_t kFiveGigabytes = 5LL * 1024 * 1024 * 1024;

class DirListViewTest : public ::testing::Test {
protected:
    DirListViewTest() {
        addFile("a.txt", 1, 300, "Text");
        addFile("empty.txt", 0, 100, "Text");
        addFile("big.iso", kFiveGigabytes, 200, "Disc image");
        // Hidden and read-only: this gives "RH" in the attributes column, and the file drops out
        // when hidden items are excluded.
        addFile(".cfg", 10, 50, "Config", sf::Hidden | sf::ReadOnly);
        shell.space.addFolder(shell.user, "docs");
        list.resize(600, 300);
        list.SetViewStyle(TDirListView::vsReport);
        list.show();
        // Appends every selection-size report, so tests can read the latest one.
        list.OnShSelChange = [this](TDirListView*, std::uint64_t size) { sizes.push_back(size); };
        list.ShowFolder(shell.user);
    }

    ItemPath addFile(const std::string& name, std::int64_t size, std::time_t mtime, const std::string& type,
                     std::uint32_t extra = 0) {
        platform::FakeNamespace::Entry entry;
        // Every file gets the same copy, move, rename and delete capabilities; extra adds flags on
        // top.
        entry.attributes = sf::FileSystem | sf::CanCopy | sf::CanMove | sf::CanRename | sf::CanDelete | extra;
        entry.path = "/home/user/" + name;
        entry.size = size;
        entry.mtime = mtime;
        entry.typeName = type;
        return shell.space.add(shell.user.concat(ItemPath::single(ItemKind::Entry, name)), entry);
    }

    // The rows as the model shows them in one column.
    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        QAbstractItemModel* model = list.Model();
        for (int row = 0; row < model->rowCount(); ++row)
            out.push_back(
                platform::fromQString(model->data(model->index(row, c), Qt::DisplayRole).toString()));
        return out;
    }
    int rowOf(const std::string& name) {
        const auto names = column(0);
        // Yields the row count when the name is absent, because find then returns end.
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    testing::FakeShell shell;
    platform::ScopedShellNamespace scoped{shell.space};
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogService scopedDialogs{dialogs};
    TDirListView list;
    std::vector<std::uint64_t> sizes;
};

TEST_F(DirListViewTest, ColumnsShowSizeTypeTimeAndAttributesInTheShellsOrder) {
    ASSERT_EQ(list.FileList().Count(), 5);
    // The folder comes first, then the files by name, with the dot name first.
    EXPECT_EQ(column(0), (std::vector<std::string>{"docs", ".cfg", "a.txt", "big.iso", "empty.txt"}));
    // Sizes in KB rounded up; folders none; 5 GB in full.
    EXPECT_EQ(column(1), (std::vector<std::string>{"", "1KB", "1KB", "5,242,880KB", "0KB"}));
    EXPECT_EQ(column(2)[3], "Disc image");
    // Compared against FileTimeText so the check does not depend on the locale's time format.
    EXPECT_EQ(column(3)[2], FileTimeText(*list.FileList().Items(2)));
    EXPECT_EQ(column(4), (std::vector<std::string>{"", "RH", "", "", ""}));
    const auto columns = list.VisibleColumns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].first, platform::ansi("名前"));
    EXPECT_EQ(columns[4].first, platform::ansi("属性"));
    // With attribute images the attributes column shows no letters.
    const std::vector<QIcon> images(4);
    TAttributesImage attributes;
    attributes.ImageList = &images;
    attributes.ReadOnly = 0;
    list.SetAttributesImage(&attributes);
    EXPECT_EQ(column(4)[1], "");
    list.SetAttributesImage(nullptr);  // ignored
    // The earlier settings remain, so the null was not applied.
    EXPECT_EQ(list.AttributesImage().ReadOnly, 0);
}

TEST_F(DirListViewTest, AColumnClickSortsKeepsSelectionAndFocusAndASecondClickReverses) {
    list.SelectRows({rowOf("a.txt"), rowOf("big.iso")});
    list.ColumnClick(1);  // size: the sign flips, largest first and the folder last
    EXPECT_EQ(column(0), (std::vector<std::string>{"big.iso", ".cfg", "a.txt", "empty.txt", "docs"}));
    std::vector<std::string> selected;
    // Selection follows the items, not the row numbers, across the sort.
    for (const int row : list.SelectedRows())
        selected.push_back(column(0)[static_cast<std::size_t>(row)]);
    EXPECT_EQ(selected, (std::vector<std::string>{"big.iso", "a.txt"}));
    EXPECT_EQ(column(0)[static_cast<std::size_t>(list.FocusedRow())], "a.txt");
    list.ColumnClick(1);
    // Reversed: smallest first, with the folder first.
    EXPECT_EQ(column(0), (std::vector<std::string>{"docs", "empty.txt", "a.txt", ".cfg", "big.iso"}));
    list.ColumnClick(3);  // modified, newest first
    EXPECT_EQ(column(0).front(), "a.txt");
    // The selection total is 64-bit: 5 GB and one byte.
    EXPECT_EQ(list.SelectionSize(), static_cast<std::uint64_t>(kFiveGigabytes) + 1);
    ASSERT_FALSE(sizes.empty());
    // The selection is big.iso plus the one-byte a.txt, and the last handler report carries the
    // same total.
    EXPECT_EQ(sizes.back(), static_cast<std::uint64_t>(kFiveGigabytes) + 1);
}

TEST_F(DirListViewTest, AVirtualFolderShowsOneColumnAndTheFileColumnsComeBackAsTheyWere) {
    QHeaderView* header = list.ReportView()->header();
    // Logical column 2 is widened to 77 and logical column 3 is moved to visual position 1.
    header->resizeSection(2, 77);
    header->moveSection(header->visualIndex(3), 1);
    list.ShowFolder(shell.network);
    auto columns = list.VisibleColumns();
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].first, platform::ansi("名前"));
    // The single name column is half the list's width.
    EXPECT_EQ(columns[0].second, list.width() / 2);
    list.ShowFolder(shell.user);
    columns = list.VisibleColumns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[1].first, platform::ansi("更新日時"));
    // Both changes survive the virtual folder: the moved column is listed second and the widened
    // one fourth.
    EXPECT_EQ(columns[3].second, 77);
}

TEST_F(DirListViewTest, ViewStylesSwitchTheViewAndKeepTheRows) {
    for (const auto style :
         {TDirListView::vsIcon, TDirListView::vsSmallIcon, TDirListView::vsList, TDirListView::vsReport}) {
        // Only report style uses ReportView; the other styles show a different view over the same
        // model.
        list.SetViewStyle(style);
        EXPECT_EQ(list.View() == list.ReportView(), style == TDirListView::vsReport);
        EXPECT_TRUE(list.View()->isVisible());
        EXPECT_EQ(list.View()->model()->rowCount(), 5);
    }
}

TEST_F(DirListViewTest, HiddenItemsFilterAndListChanges) {
    int changes = 0;
    list.OnShListChange = [&](TDirListView*, TShellFileList& files) {
        ++changes;
        EXPECT_EQ(&files, &list.FileList());
    };
    // SetIncludeHidden counts as one list change and the Reload below as the second.
    list.SetIncludeHidden(false);
    // rowOf returns the count, 4, because .cfg is absent.
    EXPECT_EQ(rowOf(".cfg"), 4);  // not listed
    EXPECT_EQ(list.FileList().Count(), 4);
    list.OnShFilter = [](TDirListView*, TShellFileItem* item, bool& accept) { accept = !item->IsFolder(); };
    // .cfg is hidden and docs is filtered out, leaving a.txt, empty.txt and big.iso.
    EXPECT_EQ(list.Reload(), 3);
    EXPECT_EQ(changes, 2);
}

TEST_F(DirListViewTest, ActivatingAFolderOpensItInTheLinkedTreeAndAFileRunsItsVerb) {
    TDirTreeView tree;
    // Linking makes the list show whatever folder the tree has selected.
    tree.SetItoListView(&list);
    EXPECT_EQ(list.FolderIDList(), tree.SelectedIDList());  // the link shows the tree's folder
    tree.SetSelectedIDList(shell.user);
    EXPECT_EQ(list.FolderIDList(), shell.user);

    // Activating a folder row opens that folder in the list and moves the tree's selection to it.
    list.ItemActivate(rowOf("docs"));
    EXPECT_EQ(list.FolderIDList(), shell.user.concat(ItemPath::single(ItemKind::Entry, "docs")));
    EXPECT_EQ(tree.GetSelectedPath(), "/home/user/docs");

    list.ShowFolder(shell.user);
    bool vetoed = true;
    list.OnShExecute = [&](TDirListView*, TShellFileItem* item, TShiftState, int, int, int,
                           bool& defaultAction) {
        EXPECT_EQ(item->GetDisplayName(), "a.txt");
        // defaultAction false vetoes the verb; the first activation must run nothing.
        defaultAction = !vetoed;
    };
    list.ItemActivate(rowOf("a.txt"));
    EXPECT_TRUE(shell.space.invocations().empty());
    vetoed = false;
    list.ItemActivate(rowOf("a.txt"));
    ASSERT_EQ(shell.space.invocations().size(), 1u);
    // Open is run on a.txt's single-item path relative to the folder.
    EXPECT_EQ(shell.space.invocations()[0].code, platform::verb::Open);
    EXPECT_EQ(shell.space.invocations()[0].items,
              std::vector<ItemPath>{ItemPath::single(ItemKind::Entry, "a.txt")});
}

TEST_F(DirListViewTest, RenameGoesThroughTheShellAndARefusalIsShown) {
    const int row = rowOf("a.txt");
    list.SelectRows({row});
    EXPECT_TRUE(list.CanEdit(row));
    // Editing requires the row to be selected.
    EXPECT_FALSE(list.CanEdit(rowOf("docs")));  // not selected
    EXPECT_TRUE(list.RenameRow(row, "b.txt"));
    EXPECT_EQ(column(0)[static_cast<std::size_t>(row)], "b.txt");
    EXPECT_TRUE(shell.space.contains(shell.user.concat(ItemPath::single(ItemKind::Entry, "b.txt"))));
    // The name is taken by another file, so the shell refuses the rename, one message is shown and
    // the row keeps b.txt.
    EXPECT_FALSE(list.RenameRow(row, "empty.txt"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(column(0)[static_cast<std::size_t>(row)], "b.txt");
    list.OnEditing = [](TDirListView*, TShellFileItem*, bool& allow) { allow = false; };
    // OnEditing can deny editing of an otherwise editable row.
    EXPECT_FALSE(list.CanEdit(row));
}

TEST_F(DirListViewTest, DeleteFromTheContextMenuTakesEverySelectedRowThatWent) {
    TShellPopupMenu popup(&list);
    // The tracker stands in for the interactive menu and picks Delete, so the choice is scripted.
    popup.SetTracker([](QMenu& menu, QPoint) -> QAction* {
        for (QAction* a : menu.actions()) {
            if (a->text() == QStringLiteral("Delete")) return a;
        }
        return nullptr;
    });
    list.SetShellPopupMenu(&popup);
    list.SelectRows({rowOf("a.txt"), rowOf("empty.txt"), rowOf("big.iso")});
    QWidget* viewport = list.View()->viewport();
    const QPoint at = list.View()->visualRect(list.Model()->index(rowOf("a.txt"), 0)).center();
    // The menu opens on the release, not on the press.
    testing::pressButton(viewport, Qt::RightButton, at);
    EXPECT_EQ(list.PointerStateValue(), TDirListView::psRightPressed);
    EXPECT_EQ(list.FileList().Count(), 5) << "nothing opens as the button goes down";
    testing::releaseButton(viewport, Qt::RightButton, at);
    // All three selected rows went, leaving docs and .cfg.
    EXPECT_EQ(column(0), (std::vector<std::string>{"docs", ".cfg"}));
    EXPECT_TRUE(list.SelectedRows().empty());
    EXPECT_EQ(list.PointerStateValue(), TDirListView::psIdle);
}

// The Menu key (its press, then the menu event X11 sends after it) and Shift+F10, in each style,
// on rows selected by clicks (a click, then one with Ctrl) as the window system delivers them.
TEST_F(DirListViewTest, TheKeyboardOpensOneShellMenuOfTheRowsSelectedByClicks) {
    TShellPopupMenu popup(&list);
    int menus = 0;
    std::set<std::string> items;  // of the last menu
    // Records how many menus opened and the item names of the last one.
    popup.OnShBeforPopup = [&](TShellPopupMenu*, const TShellIDList& list, QPoint, bool&) {
        ++menus;
        items.clear();
        for (const ItemPath& item : list.Entries())
            items.insert(item.item(0).name);
    };
    QString chosen;
    // chosen is empty during the loop, so the tracker returns nothing and no verb runs.
    popup.SetTracker([&](QMenu& menu, QPoint) -> QAction* {
        for (QAction* a : menu.actions()) {
            if (a->text() == chosen) return a;
        }
        return nullptr;
    });
    list.SetShellPopupMenu(&popup);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    const auto click = [this](const std::string& name, Qt::KeyboardModifiers keys) {
        QWidget* viewport = list.View()->viewport();
        const QPoint at = list.View()->visualRect(list.Model()->index(rowOf(name), 0)).center();
        // Clicks go to the window at the viewport point mapped into it, so they travel the window
        // system's path.
        QTest::mouseClick(list.windowHandle(), Qt::LeftButton, keys, testing::inWindow(viewport, at));
    };
    for (const TDirListView::TViewStyle style :
         {TDirListView::vsReport, TDirListView::vsIcon, TDirListView::vsSmallIcon, TDirListView::vsList}) {
        SCOPED_TRACE(style);
        list.SetViewStyle(style);
        list.View()->setFocus();
        // Clearing the selection per style keeps each pass independent.
        list.SelectRows({});
        click("a.txt", Qt::NoModifier);
        click("big.iso", Qt::ControlModifier);
        EXPECT_EQ(list.SelectedRows(), (std::vector<int>{rowOf("a.txt"), rowOf("big.iso")}));
        const int before = menus;
        testing::menuKey(&list);
        // The key press and the menu event that follows it together open one menu, not two.
        EXPECT_EQ(menus, before + 1);
        EXPECT_EQ(items, (std::set<std::string>{"a.txt", "big.iso"}));
        testing::shiftF10(&list);
        EXPECT_EQ(menus, before + 2);
        EXPECT_EQ(list.FileList().Count(), 5);
    }
    // The menu's verbs act on those rows.
    chosen = QStringLiteral("Delete");
    // Delete now acts on a.txt and big.iso; the sets are compared because the row order is not
    // checked.
    testing::shiftF10(&list);
    const auto names = column(0);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"docs", "empty.txt", ".cfg"}));
}

TEST_F(DirListViewTest, AFolderThatDoesNotAnswerShowsBusyAndTheWindowGoesOn) {
    // A zero grace period makes the busy state appear at once.
    testing::ScopedGracePeriod immediate(0);
    const ItemPath docs = shell.user.concat(ItemPath::single(ItemKind::Entry, "docs"));
    shell.space.addFolder(docs, "inner");
    // Listings of docs are held until they are released.
    shell.space.holdListings(docs);
    int listChanges = 0;
    list.OnShListChange = [&](TDirListView*, TShellFileList&) { ++listChanges; };
    list.ShowFolder(docs);
    EXPECT_TRUE(list.IsBusy());
    EXPECT_EQ(list.FileList().Count(), 0);  // the rows of the folder before went at once
    QTest::qWait(20);                       // the event loop runs on
    EXPECT_TRUE(list.IsBusy());
    shell.space.releaseListings(docs);
    // Polls until the held listing has been delivered.
    testing::waitFor([&] { return !list.IsBusy(); });
    EXPECT_EQ(column(0), std::vector<std::string>{"inner"});
    // The whole load of the held folder reports one list change.
    EXPECT_EQ(listChanges, 1);
}

TEST_F(DirListViewTest, TheDragDataCarriesTheSelectedItemsAndTheirPaths) {
    // With nothing selected there is nothing to drag.
    EXPECT_EQ(list.CreateDragData(), nullptr);
    list.SelectRows({rowOf("a.txt"), rowOf("docs")});
    std::unique_ptr<QMimeData> data(list.CreateDragData());
    ASSERT_NE(data, nullptr);
    const QByteArray bytes = data->data(platform::shellIdListFormat());
    // The shell ID list names the folder once, followed by its selected items.
    const auto array = platform::decodeIdListArray(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(array.has_value());
    EXPECT_EQ(array->folder, shell.user);
    EXPECT_EQ(array->items.size(), 2u);
    ASSERT_EQ(data->urls().size(), 2);
    // docs comes first because the URLs follow row order.
    EXPECT_EQ(data->urls()[0].toLocalFile(), QStringLiteral("/home/user/docs"));
}

TEST_F(DirListViewTest, ADragStartsOnlyPastFivePixelsWithTheButtonHeld) {
    int asked = 0;
    list.OnShBeginDrag = [&](TDirListView*, const TShellIDList& items, QPoint, int, int, bool& canDrag) {
        ++asked;
        EXPECT_EQ(items.Count(), 1);
        EXPECT_TRUE(canDrag);
        canDrag = false;  // no drag: the test must not enter the drag loop
    };
    QWidget* viewport = list.View()->viewport();
    const QPoint at = list.View()->visualRect(list.Model()->index(rowOf("a.txt"), 0)).center();
    testing::pressButton(viewport, Qt::LeftButton, at);
    EXPECT_EQ(list.PointerStateValue(), TDirListView::psLeftPressed);
    // At (5,5) neither offset exceeds five, so no drag starts even though the diagonal is about 7;
    // at (6,0) the x offset alone exceeds it.
    testing::movePointer(viewport, at + QPoint(5, 5));
    EXPECT_EQ(asked, 0);
    testing::movePointer(viewport, at + QPoint(6, 0));
    EXPECT_EQ(asked, 1);
    // Once the handler refuses, the pointer state returns to idle.
    EXPECT_EQ(list.PointerStateValue(), TDirListView::psIdle);
    testing::releaseButton(viewport, Qt::LeftButton, at + QPoint(6, 0));
}

TEST_F(DirListViewTest, TheRightButtonDragsWhenItMovesAndOpensTheMenuOnlyOnAReleaseWhereItWent) {
    TShellPopupMenu popup(&list);
    int menus = 0;
    popup.SetTracker([&](QMenu&, QPoint) -> QAction* {
        ++menus;
        return nullptr;
    });
    list.SetShellPopupMenu(&popup);
    int drags = 0;
    list.OnShBeginDrag = [&](TDirListView*, const TShellIDList& items, QPoint, int, int, bool& canDrag) {
        ++drags;
        EXPECT_EQ(items.Count(), 1);
        EXPECT_TRUE(canDrag);
    };
    QWidget* viewport = list.View()->viewport();
    const QPoint at = list.View()->visualRect(list.Model()->index(rowOf("a.txt"), 0)).center();
    testing::pressButton(viewport, Qt::RightButton, at);
    // (0,3) is within the drag distance, while (7,3) is past it on x.
    testing::movePointer(viewport, at + QPoint(0, 3));
    EXPECT_EQ(drags, 0) << "within the drag distance";
    testing::movePointer(viewport, at + QPoint(7, 3));
    EXPECT_EQ(drags, 1);
    testing::releaseButton(viewport, Qt::RightButton, at + QPoint(7, 3));
    EXPECT_EQ(menus, 0) << "a drag's release opens no menu";

    // A press and release in place, with no movement, opens the menu once.
    testing::pressButton(viewport, Qt::RightButton, at);
    EXPECT_EQ(menus, 0);
    testing::releaseButton(viewport, Qt::RightButton, at);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(list.PointerStateValue(), TDirListView::psIdle);
}

TEST_F(DirListViewTest, ANameWithALineBreakIsDrawnOnOneLine) {
    // The line break in this name is what must not make its cell taller.
    const std::string name = "a\nsecond line";
    addFile(name, 1, 100, "Text");
    list.SetViewStyle(TDirListView::vsSmallIcon);
    list.Reload();
    const auto rectOf = [&](int row) { return list.View()->visualRect(list.Model()->index(row, 0)); };
    const QRect named = rectOf(rowOf(name));
    // The row of the grid below it holds another name, which it must leave alone.
    int below = -1;
    for (int row = 0; row < list.FileList().Count(); ++row) {
        // Keeps the last row in the same grid column that lies below the named one.
        if (rectOf(row).left() == named.left() && rectOf(row).top() > named.top()) below = row;
    }
    ASSERT_NE(below, -1);
    EXPECT_LT(named.bottom(), rectOf(below).top());
    // The cell is the same height as that of a single-line name.
    EXPECT_EQ(named.height(), rectOf(rowOf("a.txt")).height());
}

TEST_F(DirListViewTest, TheClipboardIsWatchedForShellItems) {
    std::vector<bool> reports;
    list.OnShClipboard = [&](TDirListView*, bool contented) { reports.push_back(contented); };
    // Each clipboard change gives one report: true for shell items, false for plain text.
    platform::putItemsOnClipboard(shell.user, {ItemPath::single(ItemKind::Entry, "a.txt")},
                                  {"/home/user/a.txt"}, false);
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0]);
    EXPECT_FALSE(reports[1]);
}

TEST_F(DirListViewTest, TheDrawHandlersDecideWhatIsPainted) {
    std::set<int> rowsAsked;
    // draw decides each row's defaultDraw.
    bool draw = true;
    list.OnCustomDrawItem = [&](TDirListView*, int row, TCustomDrawState, bool& defaultDraw,
                                bool& subItemDraw) {
        rowsAsked.insert(row);
        defaultDraw = draw;
        if (row == rowOf(".cfg")) {
            // subItemDraw arrives set for the row that has attributes.
            EXPECT_TRUE(subItemDraw);  // it has attributes
        }
    };
    const auto ink = [&] {
        const QImage shot = list.View()->viewport()->grab().toImage();
        // Counts pixels darker than gray 100 in a fresh grab of the viewport.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(ink(), 100);
    // All five rows were asked about during the paint.
    EXPECT_EQ(rowsAsked.size(), 5u);
    draw = false;
    // With default drawing refused for every row, nothing dark is painted.
    EXPECT_EQ(ink(), 0);
}

}  // namespace
}  // namespace sorvane::controls
