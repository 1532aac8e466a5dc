// The launcher window started from a program folder in a temporary folder: Play mode on a folder
// of run lists and on one list, Start mode on the fixed list, the stops of the start-up, launching
// rows, play lists and drops through the recording starter, the window menu, the ini save and the
// notification-area icon.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <memory>

#include "controls/button/pl_button.h"
#include "controls/sysmenu/shell_system_menu.h"
#include "editor/ed09_main.h"
#include "grid/str_col_grid.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/link/ap00_link.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/editctl/file_drops.h"
#include "platform/editctl/tree_view.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/gui/splitter.h"
#include "platform/gui/window_menu.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "programs/quaymark/ap_start.h"
#include "programs/quaymark/tray_icon.h"
#include "tests/support/drag_and_drop.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_window.h"
#include "tests/support/real_display.h"
#include "tests/support/x_keyboard.h"

namespace sorvane::quaymark {
namespace {

using platform::ansi;
using Words = std::vector<std::string>;

const char* const kIni =
    "[Quaymark]\r\n"
    "Grp01Title=Tools\r\nGrp01Command=cmdParam\r\nGrp01Head=TOOLS\r\n"
    "Grp02Title=Music\r\nGrp02Command=player --list\r\nGrp02Head=music\r\n";

class QuaymarkWindow : public sorvane::testing::ProgramWindow<TApStartForm1> {
protected:
    QuaymarkWindow() {
        write("ini/Quaymark.ini", kIni);
        dir_.write("lists/TOOLS1.zcsv",
                   ".Editors\r\nPlain,text editor,edit --new\r\n#Old,gone,old\r\n<Locked,,locked\r\n"
                   "Quoted,,\"/opt/my tools/run\" -x,second\r\n");
        dir_.write("lists/tools2.zcsv", "..Viewers\r\nPics,,viewer,viewer2\r\n");
        dir_.write("lists/MUSIC.zcsv", ".Album\r\nOne,,/music/one.mp3\r\nTwo,,/music/two b.mp3\r\n");
        dir_.mkdir("start");
        platform::setCurrentFolder(dir_.file("start"));
    }

    // Starts the window as `name` in bin/ with `args` after argument 0.
    TApStartForm1& start(const std::vector<std::string>& args = {}, const std::string& name = "Quaymark") {
        return startProgram(name, args);
    }

    // The start-up ends in order: the silent abort, with the messages shown.
    std::vector<std::string> stopMessages(const std::vector<std::string>& args,
                                          const std::string& name = "Quaymark") {
        EXPECT_THROW(start(args, name), platform::SilentAbort);
        return messages();
    }

    static std::vector<std::string> treeTexts(const TApStartForm1& form) {
        std::vector<std::string> texts;
        for (int i = 0; i < form.TreeView1->nodeCount(); ++i)
            texts.push_back(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(i)));
        return texts;
    }

    static std::vector<std::string> column(const TApStartForm1& form, int col) {
        std::vector<std::string> cells;
        for (int r = 1; r < form.SGrid1->RowCount(); ++r)
            cells.push_back(form.SGrid1->Cells(col, r));
        return cells;
    }

    static void doubleClickRow(TApStartForm1& form, int row) {
        form.SGrid1->SetTopRow(1);
        const QPoint at = form.SGrid1->CellRect(0, row).toQRect().center();
        QTest::mouseClick(form.SGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.SGrid1->viewport(), Qt::LeftButton, {}, at);
    }

    Words lastStart() const { return starter_.starts.empty() ? Words{} : starter_.starts.back().argv; }
};

TEST_F(QuaymarkWindow, FolderOfListsFillsGridAndTreeAndDoubleClickRunsTheRow) {
    TApStartForm1& form = start({dir_.file("lists")});
    form.show();
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_FALSE(form.startMode);
    EXPECT_EQ(form.targetKind, kTargetFolder);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("ナギPlay") + " - " + dir_.file("lists"));
    ASSERT_EQ(form.cboxGroup->count(), 2);
    EXPECT_EQ(form.cboxGroup->currentIndex(), 0);
    EXPECT_EQ(form.edtCount->text(), QStringLiteral("2"));

    // The two TOOLS lists in name order, the comment line left out, headings renumbered.
    EXPECT_EQ(column(form, 0), (Words{".1 Editors", "Plain", "<Locked", "Quoted", ".1.1 Viewers", "Pics"}));
    EXPECT_EQ(column(form, 2),
              (Words{" ", "edit --new", "locked", "\"/opt/my tools/run\" -x", " ", "viewer"}));
    EXPECT_EQ(column(form, 3), (Words{" ", " ", " ", "second", " ", "viewer2"}));
    EXPECT_EQ(treeTexts(form), (Words{"1 Editors", "1.1 Viewers"}));

    doubleClickRow(form, 2);
    EXPECT_EQ(form.SGrid1->Row(), 2);
    EXPECT_EQ(lastStart(), (Words{"edit", "--new"}));
    EXPECT_EQ(platform::currentFolder(), dir_.file("start"));  // rows run in the start folder

    // A title starting with "<" is not run by a double-click, but by the run button.
    const std::size_t before = starter_.starts.size();
    doubleClickRow(form, 3);
    EXPECT_EQ(starter_.starts.size(), before);
    QTest::mouseClick(form.btnExe, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(lastStart(), (Words{"locked"}));

    // A quoted path runs alone; "P2" takes the second command.
    doubleClickRow(form, 4);
    EXPECT_EQ(lastStart(), (Words{"/opt/my tools/run"}));
    QTest::mouseClick(form.btnP12, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.btnP12->CaptionA()->Caption(), "P2");
    doubleClickRow(form, 4);
    EXPECT_EQ(lastStart(), (Words{"second"}));
    doubleClickRow(form, 2);  // a blank second command: the first
    EXPECT_EQ(lastStart(), (Words{"edit", "--new"}));
}

// An Enter held down on 実行 (or left down by keys sent to another window) repeats its key
// presses: the row is started once for the press, not once for every repeat.
TEST_F(QuaymarkWindow, AnEnterHeldDownOnTheRunButtonStartsTheRowOnce) {
    TApStartForm1& form = start({dir_.file("lists")});
    form.show();
    form.SGrid1->SetRow(2);
    const auto key = [&form](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QCoreApplication::sendEvent(form.btnExe, &event);
    };
    const std::size_t before = starter_.starts.size();
    key(QEvent::KeyPress, false);
    for (int i = 0; i < 20; ++i) {
        key(QEvent::KeyRelease, true);  // each repeat comes as a release and a press
        key(QEvent::KeyPress, true);
    }
    key(QEvent::KeyRelease, false);
    EXPECT_EQ(starter_.starts.size(), before + 1);
    EXPECT_EQ(lastStart(), (Words{"edit", "--new"}));

    // The next press is the next start.
    key(QEvent::KeyPress, false);
    key(QEvent::KeyRelease, false);
    EXPECT_EQ(starter_.starts.size(), before + 2);
}

// The same on a real X server, whose repeats Qt flags only now and then: Return held down on
// 実行 starts the row once, and a second press starts it again.
TEST_F(QuaymarkWindow, AReturnHeldOnTheRunButtonOfARealServerStartsTheRowOnce) {
    SORVANE_ON_REAL_DISPLAY();
    testing::XTestKeyboard keyboard(testing::realDisplay());
    ASSERT_EQ(keyboard.error(), "");
    ASSERT_TRUE(testing::serverRepeatsKeys(keyboard));
    TApStartForm1& form = start({dir_.file("lists")});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.SGrid1->SetRow(2);
    form.btnExe->setFocus();
    ASSERT_TRUE(form.btnExe->hasFocus());

    const std::size_t before = starter_.starts.size();
    ASSERT_TRUE(testing::holdKey(keyboard, testing::kXKeyReturn, Qt::Key_Return, *form.windowHandle(), 25));
    EXPECT_EQ(starter_.starts.size(), before + 1);
    EXPECT_EQ(lastStart(), (Words{"edit", "--new"}));
    ASSERT_TRUE(testing::holdKey(keyboard, testing::kXKeyReturn, Qt::Key_Return, *form.windowHandle(), 3));
    EXPECT_EQ(starter_.starts.size(), before + 2);
}

TEST_F(QuaymarkWindow, TreeClickMovesTheCursorAndGroupChangeReloads) {
    TApStartForm1& form = start({dir_.file("lists")});
    form.TreeView1->selectNode(form.TreeView1->nodeAtIndex(1));
    form.TreeView1Click();
    EXPECT_EQ(form.SGrid1->Row(), 6);  // the first startable row under "Viewers"

    form.cboxGroup->setCurrentIndex(1);
    form.cboxGroupChange();
    EXPECT_EQ(form.selectedGroup, 2);
    EXPECT_EQ(column(form, 0), (Words{".1 Album", "One", "Two"}));
    EXPECT_EQ(form.edtCount->text(), QStringLiteral("1"));
}

TEST_F(QuaymarkWindow, RunButtonOnAHeadingWritesAndPlaysThePlayList) {
    dir_.mkdir("tmp");
    dir_.write("bin/ini/Quaymark.ini", std::string(kIni) + "TmpDir=" + dir_.file("tmp") + "\r\n");
    TApStartForm1& form = start({dir_.file("lists/MUSIC.zcsv")});
    EXPECT_EQ(form.targetKind, kTargetFile);
    ASSERT_EQ(form.cboxGroup->count(), 1);  // only the group whose head matches the file
    EXPECT_EQ(form.edtCount->text(), QStringLiteral("1"));
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("ナギPlay") + " - MUSIC.zcsv");

    form.SGrid1->SetRow(1);
    form.btnExeClick();
    // In the window's own folder of the private work folder: another Quaymark's list never takes
    // its place.
    ASSERT_EQ(lastStart().size(), 3u);
    const std::string list = lastStart()[2];
    EXPECT_EQ(lastStart(), (Words{"player", "--list", list}));
    EXPECT_EQ(list.rfind(dir_.file("tmp/sorvane-" + std::to_string(::getuid()) + "/list-"), 0), 0u) << list;
    EXPECT_EQ(platform::ExtractFileName(list), "Quaymark.M3U");
    EXPECT_EQ(sorvane::testing::readFile(list), "/music/one.mp3\r\n/music/two b.mp3\r\n");

    form.SGrid1->SetRow(3);  // one row: the group's program with the row's file as one argument
    form.btnExeClick();
    EXPECT_EQ(lastStart(), (Words{"player", "--list", "/music/two b.mp3"}));
}

TEST_F(QuaymarkWindow, StartModeShowsTheFixedListAsATreeAndRunsNodesFromTheProgramFolder) {
    dir_.write("bin/param/cmdStart.zcsv", "Clock,,[$PROGDIR$]/clock -s,ignored\r\n.Sub\r\nNote,#off\r\n");
    TApStartForm1& form = start({}, "QuaymarkStart");
    EXPECT_TRUE(form.startMode);
    EXPECT_EQ(form.targetKind, kTargetFile);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("ナギStart") + " - cmdStart.zcsv");
    EXPECT_EQ(treeTexts(form), (Words{"Clock", "Sub", "Note"}));
    EXPECT_TRUE(form.TreeView1->font().bold());
    EXPECT_FALSE(form.btnExe->isVisibleTo(&form));
    EXPECT_FALSE(form.Panel34->isVisibleTo(&form));
    EXPECT_EQ(form.ShellSystemMenu1->Menu().itemIds(), (std::vector<int>{105, 0, 100, 0}));
    // Three fields at most: the rest of the line stays in the command.
    EXPECT_EQ(form.rows()[0].command, "[$PROGDIR$]/clock -s,ignored");

    form.TreeView1->selectNode(form.TreeView1->nodeAtIndex(0));
    form.TreeView1DblClick();
    EXPECT_EQ(lastStart(), (Words{dir_.file("bin/clock"), "-s,ignored"}));
    EXPECT_EQ(platform::currentFolder() + "/", bin_);
    const std::size_t before = starter_.starts.size();
    form.TreeView1->selectNode(form.TreeView1->nodeAtIndex(2));
    form.TreeView1DblClick();  // a command starting with "#" runs nothing
    EXPECT_EQ(starter_.starts.size(), before);
}

TEST_F(QuaymarkWindow, StartUpStops) {
    // Start mode without its fixed list: it says which list is missing.
    EXPECT_EQ(stopMessages({}, "QuaymarkStart"),
              (Words{ansi("実行リストがありません") + "\r\n" + dir_.file("bin/param/cmdStart.zcsv")}));
    // No valid group.
    dir_.write("bin/ini/Quaymark.ini", "[Quaymark]\r\nGrp01Title=Only title\r\n");
    EXPECT_EQ(stopMessages({dir_.file("lists")}).back(), ansi("INI ファイルの GrpNN が不正です"));
}

TEST_F(QuaymarkWindow, BadInputsAreToldAndTheWindowStillOpens) {
    lib::ForgetReportedSwitches();
    // A switch and a key that hold no number, and a list that cannot be read (a dangling link).
    dir_.write("bin/ini/Quaymark.ini", std::string(kIni) + "TocPoint=two\r\n");
    ASSERT_EQ(::symlink(dir_.file("gone.zcsv").c_str(), dir_.file("lists/TOOLS0.zcsv").c_str()), 0);
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&notices](const std::string& text) { notices.push_back(text); });
    TApStartForm1& form = start({dir_.file("lists"), "-Xabc"});

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("-X"), std::string::npos);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text.find(ansi("実行リストを読めません")), 0u);
    EXPECT_NE(dialogs_.messages()[0].text.find(dir_.file("lists/TOOLS0.zcsv")), std::string::npos);
    // The other lists of the group are there, numbered to the default depth.
    EXPECT_EQ(form.diagnostic, 0);
    EXPECT_EQ(form.rows().size(), 6u);
    EXPECT_EQ(treeTexts(form).front(), "1 Editors");
    form.imgExpand2Click();  // reads the depth again: no conversion error
}

TEST_F(QuaymarkWindow, WithoutArgumentTheLinkKeyOrTheProgramFolder) {
    dir_.write("bin/ini/Quaymark.ini", std::string(kIni) + "Link=../lists\r\n");
    TApStartForm1& form = start();
    EXPECT_EQ(form.targetKind, kTargetFolder);
    EXPECT_EQ(form.target, dir_.file("lists"));
    EXPECT_EQ(form.rows().size(), 6u);

    dir_.write("bin/ini/Quaymark.ini", std::string(kIni) + "Link=../nothing\r\n");
    TApStartForm1& plain = start();
    EXPECT_EQ(plain.targetKind, kTargetFolder);
    EXPECT_EQ(plain.target + "/", bin_);
    EXPECT_EQ(plain.edtCount->text(), QStringLiteral("0"));
}

TEST_F(QuaymarkWindow, IniSwitchAndExpandSwitch) {
    EXPECT_EQ(stopMessages({"-Inimissing.ini"}),
              (Words{ansi("INI ファイルが不正です\r\n設定ファイル「") + bin_ + "missing.ini" +
                     ansi("」を読めません。\r\n見つかりません。")}));
    // "-IniExpandON" is the expand switch, not an ini file.
    TApStartForm1& form = start({dir_.file("lists"), "-IniExpandON"});
    EXPECT_TRUE(form.expandAll);
    EXPECT_TRUE(form.TreeView1->nodeAtIndex(0)->isExpanded());
}

TEST_F(QuaymarkWindow, WindowMenuSaveAndMenuBar) {
    TApStartForm1& form = start({dir_.file("lists")});
    platform::WindowMenu& menu = form.ShellSystemMenu1->Menu();
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(105), ansi("INI保存"));
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));

    menu.dispatch(106);
    EXPECT_TRUE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU後退"));
    menu.dispatch(106);
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(menu.itemText(106), ansi("MENU表示"));

    form.edtSize->setValue(15);
    form.Splitter1->setFirstPaneSize(180);
    menu.dispatch(105);
    const platform::IniFile ini(dir_.file("bin/ini/Quaymark.ini"));
    EXPECT_EQ(ini.readString("Quaymark", "CharSize", ""), "15");
    EXPECT_EQ(ini.readInteger("Quaymark", "GridWidth1", -1), form.SGrid1->ColWidths(1));
    EXPECT_EQ(ini.readInteger("Quaymark", "FormWidth", -1), form.width());
    EXPECT_EQ(ini.readString("Quaymark", "Grp02Command", ""), "player --list");  // other keys kept
    EXPECT_EQ(ini.readInteger("Quaymark", "TocWidth", -1), 180);

    TApStartForm1& again = start({dir_.file("lists")});
    EXPECT_EQ(again.edtSize->value(), 15);
    again.show();
    EXPECT_EQ(again.PanelToc->width(), 180);
}

// A CharSize past the size box is the box's largest: the font, the box and INI保存 agree.
TEST_F(QuaymarkWindow, CharSizeBeyondTheSizeBoxIsItsLargest) {
    write("ini/Quaymark.ini", std::string(kIni) + "CharSize=400\r\n");
    TApStartForm1& form = start({dir_.file("lists")});
    EXPECT_EQ(form.edtSize->value(), 24);
    EXPECT_EQ(form.SGrid1->Font().Face.pointSize(), 24);
    EXPECT_EQ(form.TreeView1->font().pointSize(), 24);
    form.ShellSystemMenu1->Menu().dispatch(105);
    EXPECT_EQ(platform::IniFile(dir_.file("bin/ini/Quaymark.ini")).readString("Quaymark", "CharSize", ""),
              "24");
}

TEST_F(QuaymarkWindow, RowsGrowWithTheCharacterSizeOnlyWhereTheTextNeedsIt) {
    TApStartForm1& form = start({dir_.file("lists")});
    EXPECT_EQ(form.SGrid1->RowHeights(1), 20);  // the designed height at the screen's own size
    for (int size : {9, 20, 28}) {
        form.edtSize->setValue(size);
        const int textHeight = QFontMetrics(form.SGrid1->Font().Face).height();
        EXPECT_GE(form.SGrid1->RowHeights(1), textHeight) << size;
        EXPECT_EQ(form.SGrid1->RowHeights(1), std::max(20, textHeight + 2)) << size;
    }
}

TEST_F(QuaymarkWindow, DropsStartTheirFileAsOneArgumentFromTheProgramFolder) {
    const std::string tool = dir_.write("bin/mytool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    dir_.write("bin/ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=TXT\r\ncmd01Prog=viewer -r\r\n");
    const std::string notes = dir_.write("my [$PROGDIR$] notes.txt", "x");
    const std::string picture = dir_.write("picture.png", "x");
    TApStartForm1& form = start({dir_.file("lists")});
    form.WMDropFiles(platform::FileDrop{{picture, tool, notes}, Qt::NoModifier});
    ASSERT_EQ(starter_.starts.size(), 2u);  // the picture has no program
    EXPECT_EQ(starter_.starts[0].argv, (Words{tool}));
    EXPECT_EQ(lastStart(), (Words{"viewer", "-r", notes}));  // not split, not expanded
    EXPECT_EQ(platform::currentFolder() + "/", bin_);

    // With Shift only the name is passed; a name written as a command line is not run.
    const std::string trap = dir_.write("[CMD] touch gone", "x");
    form.WMDropFiles(platform::FileDrop{{trap, notes}, Qt::ShiftModifier});
    ASSERT_EQ(starter_.starts.size(), 3u);
    EXPECT_EQ(lastStart(), (Words{"viewer", "-r", "my [$PROGDIR$] notes.txt"}));
}

// The start window only reads the dropped names: a drop is taken as a copy where Shift proposes a
// move (a source that moves would remove the files), and one offered only as a move is refused.
TEST_F(QuaymarkWindow, DropsAreTakenAsCopiesNeverAsMoves) {
    dir_.write("bin/ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=TXT\r\ncmd01Prog=viewer\r\n");
    const std::string notes = dir_.write("notes.txt", "x");
    TApStartForm1& form = start({dir_.file("lists")});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes))});
    EXPECT_TRUE(sorvane::testing::takenAsCopyWhereShiftProposesAMove(form, mime));
    EXPECT_EQ(lastStart(), (Words{"viewer", "notes.txt"}));  // Shift: the name only

    EXPECT_TRUE(sorvane::testing::refusedWhenOnlyAMove(form, mime));
    EXPECT_EQ(starter_.starts.size(), 1u);
}

TEST_F(QuaymarkWindow, NotificationAreaIconOrMinimise) {
    TApStartForm1& form = start({dir_.file("lists")});
    form.show();
    form.setNotifyIcon(new NotifyIcon(&form, [] { return true; }));
    form.Panel20DblClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.notifyIcon()->isShown());
    EXPECT_EQ(form.notifyIcon()->tip(), QStringLiteral("Quaymark"));
    form.notifyIcon()->restore();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.notifyIcon()->isShown());

    form.setNotifyIcon(new NotifyIcon(&form, [] { return false; }));
    form.Panel20DblClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMinimized());
    EXPECT_FALSE(form.notifyIcon()->isShown());
}

TEST_F(QuaymarkWindow, LayoutByScreenClassAndHighlightedCurrentRow) {
    TApStartForm1& form = start({dir_.file("lists")});
    form.show();
    // 768 pixels high: class 3, characters 13 high, buttons 70 x 18.
    EXPECT_EQ(form.btnExe->geometry(), QRect(383, 4, 70, 18));
    EXPECT_EQ(form.btnCtrlExit->geometry(), QRect(458, 4, 70, 18));
    EXPECT_EQ(form.btnP12->geometry(), QRect(340, 4, 32, 18));
    EXPECT_EQ(form.cboxGroup->geometry(), QRect(340 - 111 - 5, 4, 111, 18));
    EXPECT_EQ(platform::outerBounds(&form).height(), 460);  // the default height, frame included
    EXPECT_EQ(form.SGrid1->ColWidths(1), 100);
    EXPECT_EQ(form.Splitter1->firstPaneSize(), 3 * 70 + 15);  // the tree panel
    EXPECT_EQ(form.PanelToc->width(), 3 * 70 + 15);

    // Column 3 takes the rest of the grid panel, at least 50 pixels, once the panel has its width.
    form.resize(1000, 460);
    QTRY_COMPARE(form.SGrid1->ColWidths(3), form.SGrid1->viewport()->width() - form.SGrid1->ColWidths(0) -
                                                form.SGrid1->ColWidths(1) - form.SGrid1->ColWidths(2) -
                                                4 * form.SGrid1->GridLineWidth());
    EXPECT_EQ(form.SGrid1->LeftCol(), 0);  // every column in view
    EXPECT_GT(form.SGrid1->ColWidths(3), 50);
    form.resize(300, 460);
    QTRY_COMPARE(form.SGrid1->ColWidths(3), 50);

    // The current row is drawn on 0xAFE1F3 (RGB F3 E1 AF).
    form.resize(1000, 460);
    form.SGrid1->SetRow(2);
    QImage image(form.SGrid1->viewport()->size(), QImage::Format_RGB32);
    form.SGrid1->renderTo(image);
    const QRect cell = form.SGrid1->CellRect(1, 2).toQRect();
    EXPECT_EQ(image.pixelColor(cell.right() - 3, cell.center().y()), QColor(0xF3, 0xE1, 0xAF));
}

TEST_F(QuaymarkWindow, EveryCaptionIsReadableInBothModesOnSmallAndLargeScreens) {
    dir_.write("bin/param/cmdStart.zcsv", "Clock,,clock\r\n");
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1200)}) {  // characters 13 and 20 high
        useScreen(screen.width(), screen.height());
        for (const char* name : {"Quaymark", "QuaymarkStart"}) {
            TApStartForm1& form = start({}, name);
            form.show();
            EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{})
                << screen.height() << " " << name;
        }
    }
}

TEST_F(QuaymarkWindow, ReadMeOpensInTheEmbeddedEditorWindow) {
    dir_.write("bin/zust/Quaymark.zurm", "Quaymark ReadMe\r\n. About\r\ntext\r\n");
    TApStartForm1& form = start({dir_.file("lists")});
    const std::string caption = platform::Application::instance()->title();
    form.ShellSystemMenu1->Menu().dispatch(101);
    ASSERT_NE(form.readmeWindow(), nullptr);
    EXPECT_TRUE(form.readmeWindow()->isVisible());
    EXPECT_EQ(lib::ap00Cmn.pathZust, dir_.file("bin/zust/Quaymark.zurm"));
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Quaymark");
    EXPECT_EQ(platform::Application::instance()->title(), caption);
}

}  // namespace
}  // namespace sorvane::quaymark
