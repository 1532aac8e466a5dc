// Tessaly's window started from a program folder in a temporary folder: start-up, its ini file
// and its stops; collecting paths from the file list, the folder tree and drops; editing names
// through the editor control; renaming on disk (a clash never overwrites); the external editor
// round trip through the recording starter; the window menu.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "controls/button/pl_button.h"
#include "controls/shell/dir_tree_view.h"
#include "editor/commands/search_commands.h"
#include "editor/commands/search_settings.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/startup.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/editctl/editor.h"
#include "platform/editctl/search_matcher.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/program.h"
#include "platform/gui/buttons.h"
#include "platform/gui/first_paint.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/splitter.h"
#include "platform/gui/window_menu.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "platform/shell/fake_namespace.h"
#include "platform/shell/folder_lister.h"
#include "platform/shell/system_namespace.h"
#include "programs/tessaly/ap_name.h"
#include "programs/tessaly/rename_core.h"
#include "tests/programs/tessaly/tessaly_window.h"
#include "tests/support/drag_and_drop.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_window.h"
#include "tests/support/readme_maker.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/wait_until.h"

namespace sorvane::tessaly {
namespace {

using platform::ansi;
using platform::qs;
using Lines = std::vector<std::string>;

class TessalyWindow : public testing::TessalyWindowFixture {
protected:
    // Starts the window with argument 0 `exe` (in bin/) and `args` after it.
    TApNameForm1& start(const std::vector<std::string>& args = {}, const std::string& exe = "Tessaly") {
        return startProgram(exe, args);
    }

    // Starts on the folder work/ holding `files`.
    TApNameForm1& startOnWork(const std::vector<std::string>& files) {
        for (const std::string& f : files)
            dir_.write("work/" + f, f);
        TApNameForm1& form = start({"-Dir" + work()});
        // The folder tree reads its levels without holding up the window, and waits for quick
        // folders again (as a command on its folders expects) once the window has painted, when
        // it also takes its icons: the start folder is selected once the levels have answered.
        form.show();
        EXPECT_TRUE(sorvane::testing::waitUntil(
            [&form, this] {
                return form.DirTree2->GetSelectedPath() == work() && !form.DirTree2->Root()->icon(0).isNull();
            },
            "the tree to select the start folder " + work() + " and show its icons"));
        return form;
    }

    std::string content(const std::string& name) const { return platform::readFileBytes(dir_.file(name)); }
    bool exists(const std::string& name) const { return platform::fileExists(dir_.file(name)); }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

    static std::vector<std::string> fileList(const TApNameForm1& form) {
        std::vector<std::string> names;
        for (int i = 0; i < form.FileListBox1->count(); ++i)
            names.push_back(platform::fromQString(form.FileListBox1->item(i)->text()));
        return names;
    }

    static std::string memoText(const TApNameForm1& form) {
        return platform::fromQString(form.memoPath->toPlainText());
    }
};

TEST_F(TessalyWindow, FirstStartCreatesItsIniAndShowsTheStartFolder) {
    // Another executable name changes nothing: the ini file and its section are Tessaly's.
    TApNameForm1& form = startOnWork({"b.txt", "a.txt", ".hidden"});
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Tessaly");
    EXPECT_EQ(lib::ap00Cmn.pathIni, bin_ + "ini/Tessaly.ini");
    const platform::IniFile ini(bin_ + "ini/Tessaly.ini");
    for (const char* key : {"FormTop", "FormLeft", "FormHeight", "FormWidth", "DirWidth", "PathWidth"})
        EXPECT_EQ(ini.readString("Tessaly", key, ""), "-1") << key;  // automatic
    EXPECT_EQ(ini.readString("Tessaly", "ModExt", ""), "OFF");

    EXPECT_EQ(form.startFolder, work());
    EXPECT_EQ(form.fileListFolder(), work());
    EXPECT_EQ(form.DirTree2->GetSelectedPath(), work());
    EXPECT_EQ(fileList(form), (Lines{"a.txt", "b.txt"}));  // by name; dot files left out
    EXPECT_TRUE(form.btnAddFile->isEnabled());
    for (QWidget* b : {form.BtnDel, form.BtnRename, form.BtnEdit, form.BtnClear})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    EXPECT_EQ(platform::fromQString(form.windowTitle()), "Tessaly");
    EXPECT_EQ(form.cboxProc->count(), 4);
    EXPECT_EQ(form.cboxProc->currentIndex(), 0);
    EXPECT_EQ(form.SystemMenu->itemIds(), (std::vector<int>{106, 105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(form.SystemMenu->itemText(106), ansi("MENU表示"));
    EXPECT_EQ(form.SystemMenu->itemText(105), ansi("INI保存"));
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(form.btnDispExt->CaptionA()->Caption(), ansi("File様式"));

    // Size class 3 on a 768-pixel screen: buttons 65 x 18, row pitch 24.
    EXPECT_EQ(form.BtnAddDir->geometry(), QRect(13 + 68, 3, 65, 18));
    EXPECT_EQ(form.btnNew->geometry(), QRect(13, 24, 65, 18));
    EXPECT_EQ(form.BtnRename->geometry(), QRect(13 + 3 * 68, 24, 65 + 31, 18));
    EXPECT_EQ(form.BtnExit->x(), form.BtnEdit->x());
    EXPECT_EQ(form.PanelTool->height(), 2 * 24 + 3);
    EXPECT_EQ(form.size(), QSize(9 * 65 + 40, 450));
    EXPECT_EQ(form.pos(), QPoint((1024 - 625) / 2, (768 - 450) / 2 + 10));  // centred
    form.show();
    EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{});
    EXPECT_EQ(form.SplitterDir->width(), 3 * 65 + 9);
    EXPECT_EQ(form.memoPath->width(), 3 * 65 + 9);

    // A renamed executable keeps every name.
    start({}, "Renamer");
    EXPECT_EQ(lib::ap00Cmn.pathIni, bin_ + "ini/Tessaly.ini");
    EXPECT_EQ(form_->startFolder, lib::ap00Cmn.dirProg);  // no folder given: the program folder
}

TEST_F(TessalyWindow, AFirstStartOnALargerScreenHasRoomForEveryButton) {
    platform::FixedScreenService large(
        {platform::ScreenInfo{QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 970), 96}});
    platform::ScopedScreenService scoped(large);
    TApNameForm1& form = startOnWork({"a.txt"});
    EXPECT_EQ(lib::ap00Cmn.scType, 5);  // characters 16 high: buttons 71 wide
    EXPECT_EQ(form.BtnAddDir->width(), 71);
    // At least the nine buttons' width; more where the size box needs room before the first row.
    const int width = form.width();
    EXPECT_GE(width, 9 * 71 + 40);
    EXPECT_LE(form.BtnEdit->geometry().right(), width);
    form.show();
    EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{});
    // The second start reads the file the first one wrote and looks the same.
    TApNameForm1& again = startOnWork({});
    EXPECT_EQ(again.width(), width);
}

TEST_F(TessalyWindow, AFolderThatDoesNotAnswerLeavesTheWindowGoingAndItsFilesComeLater) {
    TApNameForm1& form = startOnWork({"a.txt"});
    // A share whose listing is held: the window does not wait for it.
    platform::FakeNamespace share;
    const platform::ItemPath folder = share.addFolder(platform::ItemPath(), "share");
    share.update(folder, [](platform::FakeNamespace::Entry& e) { e.path = "/share"; });
    platform::FakeNamespace::Entry file;
    file.path = "/share/late.txt";
    share.add(folder.concat(platform::ItemPath::single(platform::ItemKind::Entry, "late.txt")), file);
    share.addFolder(folder, "sub");
    const platform::ScopedShellNamespace scoped(share);
    const long long grace = platform::FolderLister::gracePeriod();
    platform::FolderLister::setGracePeriod(0);
    share.holdListings(folder);
    form.showFiles("/share");
    EXPECT_TRUE(fileList(form).empty());
    EXPECT_FALSE(form.btnAddFile->isEnabled());
    share.releaseListings(folder);
    QTRY_COMPARE(form.FileListBox1->count(), 1);
    EXPECT_EQ(fileList(form), (Lines{"late.txt"}));
    EXPECT_TRUE(form.btnAddFile->isEnabled());
    // An answer for a folder left meanwhile is dropped.
    share.holdListings(folder);
    form.showFiles("/share");
    form.showFiles("");
    share.releaseListings(folder);
    QTRY_COMPARE(share.heldListings(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileList(form).empty());
    platform::FolderLister::setGracePeriod(grace);
}

// A start folder on a FUSE mount whose daemon has stopped (every call on it held until the test
// releases it), in Tessaly and in the calendar's renamer window: the window paints and answers
// keys at once; the folder is selected and its files listed when the mount answers.
TEST_F(TessalyWindow, AStartFolderOnAMountThatStopsAnsweringHoldsNeitherTheWindowNorItsKeys) {
    dir_.write("fuse/sub/late.txt", "x");
    const std::string fuse = dir_.file("fuse");
    dir_.write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sorvane-none rw\n30 22 0:61 / " + fuse +
                                " rw - fuse.bindfs /src rw\n");
    platform::SystemNamespace::Places onMount = places();
    onMount.mountInfoPath = dir_.file("mountinfo");
    platform::SystemNamespace space(onMount);
    const platform::ScopedShellNamespace scoped(space);
    const sorvane::testing::ScopedGracePeriod grace(0);  // every listing answers later, on the event loop
    for (const bool hosted : {false, true}) {
        SCOPED_TRACE(hosted ? "hosted" : "Tessaly");
        form_.reset();
        std::unique_ptr<TApNameForm1> hostedForm;
        sorvane::testing::StalledPaths stalled({fuse});
        TApNameForm1* form = nullptr;
        if (hosted) {
            setProgram("Calmira", {fuse + "/sub"});
            NameFormHost host;
            host.settings.tmpDir = dir_.file("calmira-tmp");
            hostedForm = std::make_unique<TApNameForm1>(std::move(host));
            form = hostedForm.get();
        } else {
            form = &start({"-Dir" + fuse + "/sub"});
        }
        bool painted = false;
        platform::afterFirstPaint(*form, [&] { painted = true; });
        form->show();
        ASSERT_TRUE(sorvane::testing::waitUntil([&] { return painted; }, "the window's first paint"));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->Editor1->setFocus();
        QTest::keyClick(form->windowHandle(), Qt::Key_A);
        EXPECT_EQ(form->Editor1->lineList(), (Lines{"a"}));
        ASSERT_TRUE(sorvane::testing::waitUntil([&] { return stalled.waiting() > 0; },
                                                "the tree or the file list to reach the mount"));
        EXPECT_TRUE(fileList(*form).empty());
        EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});

        stalled.release();
        EXPECT_TRUE(sorvane::testing::waitUntil(
            [&] {
                return form->DirTree2->GetSelectedPath() == fuse + "/sub" &&
                       fileList(*form) == Lines{"late.txt"};
            },
            "the start folder and its file once the mount answers"));
    }
}

TEST_F(TessalyWindow, SettingsAndSwitchesShapeTheWindow) {
    dir_.write("bin/ini/Tessaly.ini",
               "[Tessaly]\r\nScType=699\r\nModExt=on\r\nFormTop=7\r\nFormLeft=9\r\nFormWidth=700\r\nDirWidth="
               "150\r\n");
    TApNameForm1& form = startOnWork({"a.txt"});
    EXPECT_EQ(form.BtnDel->size(), QSize(75, 22));
    EXPECT_EQ(form.pos(), QPoint(9, 7));
    EXPECT_EQ(form.size(), QSize(700, 550));
    EXPECT_TRUE(form.extMode());
    EXPECT_EQ(form.btnDispExt->CaptionA()->Caption(), ansi("Ext様式"));
    form.show();
    EXPECT_EQ(form.SplitterDir->width(), 150);

    // "-ScType" goes before the key; a value that is no number is reported by the switch's name
    // and the key holds; a key that is no number takes its default.
    start({"-Dir" + work(), "-ScType4"});
    EXPECT_EQ(lib::ap00Cmn.scType, 4);
    EXPECT_EQ(form_->BtnDel->size(), QSize(69, 19));
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&notices](const std::string& text) { notices.push_back(text); });
    lib::ForgetReportedSwitches();
    start({"-ScTypeX"});
    EXPECT_EQ(lib::ap00Cmn.scType, kLargeButtons);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("-ScType"), std::string::npos);
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nScType=big\r\nFormTop=x\r\n");
    start();
    EXPECT_EQ(lib::ap00Cmn.scType, lib::SizeClass(768));  // the screen decides
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(TessalyWindow, NamedIniIsFoundBesideTheProgramFirstAndABadOneStops) {
    dir_.write("bin/mine.ini", "[Tessaly]\r\nModExt=ON\r\n");
    start({"-Inimine.ini"});
    EXPECT_EQ(lib::ap00Cmn.pathIni, bin_ + "mine.ini");
    EXPECT_TRUE(form_->extMode());

    dir_.write("bin/mine.txt", "[Tessaly]\r\n");
    for (const std::string name : {"missing.ini", "mine.txt"}) {
        EXPECT_THROW(start({"-Ini" + name}), platform::SilentAbort) << name;
        ASSERT_FALSE(dialogs_.messages().empty());
        EXPECT_EQ(dialogs_.messages().back().text, ansi("INI ファイルが不正です\r\n設定ファイル「") +
                                                       dir_.file(name) +
                                                       ansi("」を読めません。\r\n見つかりません。"))
            << name;
        EXPECT_EQ(dialogs_.captions().back(), "Tessaly") << name;
    }
    // The box carries the program's fixed name whatever the executable is called.
    EXPECT_THROW(start({"-Inimissing.ini"}, "tsl"), platform::SilentAbort);
    EXPECT_EQ(dialogs_.captions().back(), "Tessaly");
    EXPECT_FALSE(exists("bin/ini/Tessaly.ini"));  // a stop creates nothing
}

TEST_F(TessalyWindow, CollectsEditsAndRenamesWithoutOverwritingAClash) {
    TApNameForm1& form = startOnWork({"a.txt", "b.txt", "c.txt", "x_b.txt"});
    click(form.btnAddFile);
    EXPECT_EQ(form.paths(),
              (Lines{work() + "/a.txt", work() + "/b.txt", work() + "/c.txt", work() + "/x_b.txt"}));
    EXPECT_EQ(memoText(form),
              work() + "/a.txt\n" + work() + "/b.txt\n" + work() + "/c.txt\n" + work() + "/x_b.txt");
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a", "b", "c", "x_b"}));
    for (QWidget* b : {form.BtnRename, form.BtnEdit, form.BtnClear})
        EXPECT_TRUE(b->isEnabled());

    // "x_" before every name, then undone and done again; one name typed over.
    form.edtText->setText(QStringLiteral("x_"));
    click(form.btnProc);
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"x_a", "x_b", "x_c", "x_x_b"}));
    click(form.imgUndo);
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a", "b", "c", "x_b"}));
    click(form.btnProc);
    form.Editor1->setCaret(3, 0);
    form.Editor1->select(3, 0, 5);
    QTest::keyClicks(form.Editor1, QStringLiteral("d"));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"x_a", "x_b", "x_c", "d"}));

    // b.txt would become x_b.txt, the name line 4 has until it is renamed: a chain, refused as a
    // whole before anything moves.
    click(form.BtnRename);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(
        dialogs_.messages()[0].text,
        ansi("2行目: 新しい名前[x_b.txt]は4行目の今の名前です（入れ替えや玉突きのリネームはできません）\r\n"
             "何もリネームしていません。"));
    EXPECT_EQ(dialogs_.messages()[0].caption, "ReName");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "x_b.txt"})
        EXPECT_EQ(content(std::string("work/") + name), name);
    EXPECT_FALSE(exists("work/x_a.txt"));

    // Names z, c, q: line 2 would take the name line 3 still has (a chain); nothing moves. A name
    // kept as it is counts as taken.
    form.Editor1->setLines({"z", "c", "q", "x_b"});
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text.rfind(ansi("2行目: 新しい名前[c.txt]は3行目の今の名前です"), 0),
              0u);
    form.Editor1->setLines({"z", "x_b", "q", "x_b"});
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text.rfind(
                  ansi("2行目: [") + work() + ansi("/x_b.txt]は既にあります（4行目）"), 0),
              0u);
    EXPECT_TRUE(exists("work/a.txt"));
    // An empty line is refused by its number too (it would rename a.txt to the hidden ".txt").
    form.Editor1->setLines({"z", "", "q", "x_b"});
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text.rfind(ansi("2行目: 名前が空です")), 0u);

    // A plan that holds renames in full; the path list then shows the new paths, and a second
    // press finds nothing left to do.
    form.Editor1->setLines({"z", "y", "q", "x_b"});
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text, ansi("リネームが正常終了しました。"));
    EXPECT_EQ(content("work/z.txt"), "a.txt");
    EXPECT_EQ(content("work/y.txt"), "b.txt");
    EXPECT_EQ(content("work/q.txt"), "c.txt");
    EXPECT_EQ(form.paths(),
              (Lines{work() + "/z.txt", work() + "/y.txt", work() + "/q.txt", work() + "/x_b.txt"}));
    EXPECT_EQ(memoText(form),
              work() + "/z.txt\n" + work() + "/y.txt\n" + work() + "/q.txt\n" + work() + "/x_b.txt");
    // The folder's files, read again behind the result box.
    EXPECT_TRUE(sorvane::testing::waitUntil(
        [&form] {
            return fileList(form) == Lines{"q.txt", "x_b.txt", "y.txt", "z.txt"};
        },
        "the file list to show the renamed files"));
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text, ansi("リネームが正常終了しました。"));

    click(form.BtnClear);
    EXPECT_TRUE(form.paths().empty());
    EXPECT_EQ(form.Editor1->lineCount(), 0);
    EXPECT_FALSE(form.BtnRename->isEnabled());
    form.BtnRenameClick();  // empty lists: success
    EXPECT_EQ(dialogs_.messages().back().text, ansi("リネームが正常終了しました。"));
}

TEST_F(TessalyWindow, NamesTheCodePageLacksSurviveEditingAndRenaming) {
    // A wave dash (U+301C) and an accented letter: the names list shows them and a rename that
    // only appends text keeps them.
    const std::string name = "a\u301c\u00e9.txt";
    dir_.write("work/" + name, "w");
    TApNameForm1& form = startOnWork({});
    form.WMDropFiles({platform::fromUtf8(dir_.file("work/" + name))});
    form.cboxProc->setCurrentIndex(1);
    form.edtText->setText(QStringLiteral("-2"));
    click(form.btnProc);
    click(form.BtnRename);
    EXPECT_EQ(dialogs_.messages().back().text, ansi("リネームが正常終了しました。"));
    EXPECT_EQ(sorvane::testing::readFile(dir_.file("work/a\u301c\u00e9-2.txt")), "w");
}

TEST_F(TessalyWindow, MismatchedCountsBlockRenamingAndTheModeSwitch) {
    TApNameForm1& form = startOnWork({"a.txt", "Album.2008/.keep"});
    form.DirTree2Click();
    click(form.btnAddFile);
    form.Editor1->insertLine(1, "extra");
    click(form.BtnRename);
    click(form.btnDispExt);
    EXPECT_EQ(messages(), (Lines{ansi("リネームの数が一致しません"), ansi("リネームの数が一致しません")}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a", "extra"}));
    EXPECT_TRUE(exists("work/a.txt"));

    // With matching counts the switch derives every name anew, extension included.
    form.Editor1->deleteLine(1);
    click(form.btnDispExt);  // back to file mode
    click(form.btnDispExt);
    EXPECT_TRUE(form.extMode());
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a.txt"}));
}

TEST_F(TessalyWindow, SubfoldersAndDropsAreAppendedAndDropsKeepTheEditedNames) {
    dir_.mkdir("work/Album.2008");
    dir_.mkdir("work/Photos");
    dir_.write("other/z.md", "z");
    TApNameForm1& form = startOnWork({"a.txt"});
    click(form.BtnAddDir);
    EXPECT_EQ(form.paths(), (Lines{work() + "/Album.2008", work() + "/Photos"}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"Album", "Photos"}));
    form.Editor1->replaceLine(0, "Songs");

    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_.file("other/z.md"))),
                   QUrl::fromLocalFile(QString::fromStdString(dir_.file("work/Photos/")))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    form.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    delete mime;
    EXPECT_EQ(form.paths(), (Lines{work() + "/Album.2008", work() + "/Photos", dir_.file("other/z.md"),
                                   work() + "/Photos"}));
    // The name edited before the drop stays; the dropped paths come with their own names.
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"Songs", "Photos", "z", "Photos"}));

    form.BtnDelClick();  // no row chosen: nothing goes
    EXPECT_EQ(form.paths().size(), 4u);
}

// The renamer only reads the dropped names: it takes a drop as a copy where Shift proposes a move
// (a source that moves would remove the files), and refuses one offered only as a move.
TEST_F(TessalyWindow, DropsAreTakenAsCopiesNeverAsMoves) {
    const std::string file = dir_.write("other/z.md", "z");
    TApNameForm1& form = start();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    EXPECT_TRUE(sorvane::testing::takenAsCopyWhereShiftProposesAMove(form, mime));
    EXPECT_EQ(form.paths(), Lines{file});

    EXPECT_TRUE(sorvane::testing::refusedWhenOnlyAMove(form, mime));
    EXPECT_EQ(form.paths(), Lines{file});
}

// A CharSize past the size box is the box's largest, so the lists' font and the box agree (the
// ini save writes no CharSize).
TEST_F(TessalyWindow, CharSizeBeyondTheSizeBoxIsItsLargest) {
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nCharSize=400\r\n");
    TApNameForm1& form = start();
    EXPECT_EQ(form.edtSize->value(), 24);
    EXPECT_EQ(form.Editor1->font().pointSize(), 24);
    EXPECT_EQ(form.FileListBox1->font().pointSize(), 24);
}

TEST_F(TessalyWindow, ARenamedSubfolderIsListedByItsNewNameWhenTheFolderIsAddedAgain) {
    dir_.mkdir("work/d2");
    TApNameForm1& form = startOnWork({});
    // The tree's watcher would tell of the rename only after its quiet period: held off here, the
    // window's own reading of the folders it renamed in must do.
    form.DirTree2->StopWatching();
    click(form.BtnAddDir);
    ASSERT_EQ(form.paths(), (Lines{work() + "/d2"}));
    form.Editor1->setLines({"d3"});
    click(form.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
    click(form.BtnClear);
    click(form.BtnAddDir);
    EXPECT_EQ(form.paths(), (Lines{work() + "/d3"}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"d3"}));
    form.Editor1->setLines({"d4"});
    click(form.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
    EXPECT_TRUE(platform::directoryExists(dir_.file("work/d4")));
}

TEST_F(TessalyWindow, TheTreeSeesASubfolderRenamedOutsideInAFolderItNeverOpened) {
    dir_.mkdir("work/d2");
    TApNameForm1& form = startOnWork({});
    click(form.BtnAddDir);  // reads the start folder's subfolders; its node stays closed
    QTreeWidgetItem* node = form.DirTree2->currentItem();
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->isExpanded());
    ASSERT_EQ(node->childCount(), 1);
    form.DirTree2->Watcher()->SetQuietPeriods(1, 1);
    ASSERT_EQ(std::rename(dir_.file("work/d2").c_str(), dir_.file("work/d3").c_str()), 0);
    EXPECT_TRUE(sorvane::testing::waitUntil(
        [node] { return node->childCount() == 1 && node->child(0)->text(0) == QStringLiteral("d3"); },
        "the tree to list the renamed subfolder d3"));
    click(form.BtnClear);
    click(form.BtnAddDir);
    EXPECT_EQ(form.paths(), (Lines{work() + "/d3"}));
}

// A name that is all extension (".hid" in file mode) shows as an empty line: it still has its
// line, or every later path would pair with its neighbour's name.
TEST_F(TessalyWindow, NamesBeginningWithADotKeepEveryPathOnItsOwnLine) {
    for (const char* name : {".hid", "aardvark", "alpha", "beta", "gamma"})
        dir_.mkdir(std::string("work/") + name);
    TApNameForm1& form = startOnWork({});
    click(form.BtnAddDir);
    ASSERT_EQ(form.paths(), (Lines{work() + "/.hid", work() + "/aardvark", work() + "/alpha",
                                   work() + "/beta", work() + "/gamma"}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"", "aardvark", "alpha", "beta", "gamma"}));

    form.Editor1->replaceLine(2, "alpha2");
    click(form.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
    for (const char* name : {".hid", "aardvark", "alpha2", "beta", "gamma"})
        EXPECT_TRUE(platform::directoryExists(dir_.file(std::string("work/") + name))) << name;
    EXPECT_FALSE(platform::directoryExists(dir_.file("work/alpha")));

    // The last name loses its line break by hand; a drop then ends on a dot-name.
    form.Editor1->select(4, 5, 1);
    form.Editor1->setSelText("");
    ASSERT_EQ(platform::fromQString(form.Editor1->toPlainText()).back(), 'a');
    form.WMDropFiles({work() + "/beta", work() + "/.hid"});
    EXPECT_EQ(form.paths().size(), 7u);
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"", "aardvark", "alpha2", "beta", "gamma", "beta", ""}));
    click(form.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
}

TEST_F(TessalyWindow, NamesWithALineBreakAreLeftOutOfTheListsAndNamedOnce) {
    dir_.write("work/new\nline.txt", "n");
    dir_.write("work/carriage\rreturn.txt", "c");
    TApNameForm1& form = startOnWork({"a.txt", "b.txt"});
    // The file list shows each as one row.
    EXPECT_EQ(fileList(form), (Lines{"a.txt", "b.txt", "carriage<CR>return.txt", "new<LF>line.txt"}));
    click(form.btnAddFile);
    EXPECT_EQ(form.paths(), (Lines{work() + "/a.txt", work() + "/b.txt"}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a", "b"}));
    EXPECT_EQ(form.memoPath->document()->blockCount(), 2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              ansi("次の名前は改行を含み一覧の一行に表示できないため、加えませんでした:\r\n[") + work() +
                  "/carriage<CR>return.txt]\r\n[" + work() + "/new<LF>line.txt]");

    form.Editor1->setLines({"x", "y"});
    click(form.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
    EXPECT_EQ(content("work/x.txt"), "a.txt");
    EXPECT_EQ(content("work/y.txt"), "b.txt");
    EXPECT_EQ(content("work/new\nline.txt"), "n");
    EXPECT_EQ(content("work/carriage\rreturn.txt"), "c");

    // Dropped, the same: the others are added, the odd one named.
    form.WMDropFiles({dir_.file("work/new\nline.txt"), dir_.file("work/x.txt")});
    EXPECT_EQ(form.paths().back(), work() + "/x.txt");
    EXPECT_EQ(form.paths().size(), 3u);
    EXPECT_EQ(form.Editor1->lineCount(), 3);
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_NE(messages().back().find("/new<LF>line.txt]"), std::string::npos);
}

TEST_F(TessalyWindow, RowsChosenWithTheMouseAreDeletedFromBothLists) {
    TApNameForm1& form = startOnWork({"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt"});
    click(form.btnAddFile);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto rowPoint = [&form](int row) {
        QTextCursor cursor(form.memoPath->document()->findBlockByNumber(row));
        return form.memoPath->cursorRect(cursor).center() + QPoint(4, 0);
    };
    // Down on row 5 (from 1), up on row 2: rows 2 to 5 go.
    QTest::mousePress(form.memoPath->viewport(), Qt::LeftButton, {}, rowPoint(4));
    EXPECT_TRUE(form.BtnDel->isEnabled());
    QTest::mouseRelease(form.memoPath->viewport(), Qt::LeftButton, {}, rowPoint(1));
    click(form.BtnDel);
    EXPECT_EQ(form.paths(), (Lines{work() + "/1.txt", work() + "/6.txt", work() + "/7.txt"}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"1", "6", "7"}));
    EXPECT_EQ(form.memoPath->document()->blockCount(), 3);
    EXPECT_FALSE(form.BtnDel->isEnabled());
}

TEST_F(TessalyWindow, ExternalEditorRoundTripWaitsAndLoadsTheEditedNames) {
    const sorvane::testing::ScopedEnv tmpdir("TMPDIR", dir_.mkdir("tmp"));
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nEditor=\"my editor\" -n\r\n");
    TApNameForm1& form = startOnWork({"a.txt", "b.txt"});
    click(form.btnAddFile);
    bool busyWhileOpen = false;
    std::string handedOver;
    starter_.respond = [&](const platform::RecordedStart& s) {
        busyWhileOpen =
            form.busy() && !form.PanelMain->isEnabled() && !form.PanelTool->isEnabled() && !form.close();
        handedOver = platform::readFileBytes(s.argv.back());
        platform::writeFileBytes(s.argv.back(), "one\r\ntwo\r\n");
        return platform::StartResult::success();
    };
    click(form.BtnEdit);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].kind, platform::RecordedStart::Kind::Wait);
    ASSERT_EQ(starter_.starts[0].argv.size(), 3u);
    EXPECT_EQ(Lines(starter_.starts[0].argv.begin(), starter_.starts[0].argv.begin() + 2),
              (Lines{"my editor", "-n"}));
    // The names go to a folder of this round trip's own in the private work folder, and are gone
    // once read back.
    const std::string copy = starter_.starts[0].argv[2];
    EXPECT_EQ(copy.rfind(dir_.file("tmp/sorvane-" + std::to_string(::geteuid()) + "/edit-"), 0), 0u) << copy;
    EXPECT_EQ(platform::ExtractFileName(copy), "Tessaly.txt");
    EXPECT_FALSE(platform::directoryExists(platform::ExtractFileDir(copy)));
    EXPECT_EQ(handedOver, "a\r\nb\r\n");
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.PanelMain->isEnabled());
    EXPECT_EQ(messages(), (Lines{ansi("エディターが閉じられました")}));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"one", "two"}));
    EXPECT_TRUE(form.Editor1->modified());

    // An editor that does not start: said so, and the names are left as they are.
    starter_.respond = [](const platform::RecordedStart&) {
        return platform::StartResult::failure("no editor");
    };
    form.Editor1->replaceLine(0, "edited");
    click(form.BtnEdit);
    EXPECT_EQ(messages().back(), ansi("エディタ[\"my editor\" -n]を起動できませんでした。"));
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"edited", "two"}));

    // No editor in the settings: said so, and nothing is started (not even the names file).
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nEditor=\r\n");
    TApNameForm1& second = startOnWork({"a.txt"});
    click(second.btnAddFile);
    const std::size_t before = starter_.starts.size();
    click(second.BtnEdit);
    EXPECT_EQ(starter_.starts.size(), before);
    EXPECT_EQ(messages().back().rfind(ansi("エディタが設定されていません。")), 0u);

    // TextPath set: the round trip's folder is made beside the file it names. The user's own
    // folders there stay whole, whatever their names and however old; the folder of a round trip
    // that ended without cleaning up (0700, nothing but its copy, no lock held) goes.
    const std::string names = dir_.mkdir("names");
    const Lines own{"edit-2025/draft.txt", "list-books/books.txt", "edit-1-2-3/notes.txt"};
    for (const std::string& file : own)
        dir_.write("names/" + file, file);
    // Private folders of the user's whose names are not the suite's; one named as the suite's
    // names its own, but made by the user (0755).
    ASSERT_EQ(::chmod(dir_.file("names/edit-2025").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir_.file("names/list-books").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir_.file("names/edit-1-2-3").c_str(), 0755), 0);
    dir_.write("names/edit-77-88-99/list.txt", "left behind");
    ASSERT_EQ(::chmod(dir_.file("names/edit-77-88-99").c_str(), 0700), 0);
    const timespec threeDaysAgo{::time(nullptr) - 3 * 24 * 3600, 0};
    const timespec times[2] = {threeDaysAgo, threeDaysAgo};
    for (const std::string& file : Lines{own[0], own[1], own[2], "edit-77-88-99/list.txt"}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, (names + file).c_str(), times, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, (names + platform::ExtractFileDir(file)).c_str(), times, 0), 0);
    }
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nEditor=ed\r\nTextPath=" + names + "list.txt\r\n");
    TApNameForm1& third = startOnWork({"a.txt"});
    click(third.btnAddFile);
    click(third.BtnEdit);
    const std::string named = starter_.starts.back().argv.back();
    EXPECT_EQ(named.rfind(names + "edit-", 0), 0u) << named;
    EXPECT_EQ(platform::ExtractFileName(named), "list.txt");
    Lines left;
    for (const platform::DirEntry& entry : platform::listFolderSorted(names))
        left.push_back(entry.name);
    EXPECT_EQ(left, (Lines{"edit-1-2-3", "edit-2025", "list-books"}));
    for (const std::string& file : own)
        EXPECT_EQ(sorvane::testing::readFile(names + file), file);
}

// Round trips of two windows at once: the first window's editor has saved its names and is still
// open while the second window's round trip runs from start to end; then the first one's ends.
// Sharing one file, the first window would read the second's names back and rename by them.
class OverlappingRoundTrips {
public:
    // Each started editor puts "new_" before the names it is given.
    OverlappingRoundTrips(platform::RecordingProcessBackend& starter, TApNameForm1& first,
                          TApNameForm1& second) {
        starter.respond = [&](const platform::RecordedStart& s) {
            copies.push_back(s.argv.back());
            handedOver.push_back(platform::readFileBytes(s.argv.back()));
            platform::writeFileBytes(s.argv.back(), "new_" + handedOver.back());
            if (copies.size() == 1) second.BtnEditClick();
            return platform::StartResult::success();
        };
        first.BtnEditClick();
        starter.respond = nullptr;
    }
    Lines copies;      // the files handed to the editors, the first window's first
    Lines handedOver;  // what each editor found in its file
};

TEST_F(TessalyWindow, TwoWindowsRoundTripsAtOnceEachReadTheirOwnNamesBack) {
    const sorvane::testing::ScopedEnv tmpdir("TMPDIR", dir_.mkdir("tmp"));
    dir_.write("bin/ini/Tessaly.ini", "[Tessaly]\r\nEditor=ed\r\n");
    dir_.write("work/b.txt", "b");
    TApNameForm1& first = startOnWork({"a.txt"});
    first.WMDropFiles({work() + "/a.txt"});
    // A second window of the same program folder, as a second start would have.
    TApNameForm1 second;
    second.WMDropFiles({work() + "/b.txt"});

    const OverlappingRoundTrips trips(starter_, first, second);
    ASSERT_EQ(trips.copies.size(), 2u);
    EXPECT_NE(trips.copies[0], trips.copies[1]);
    EXPECT_EQ(trips.handedOver, (Lines{"a\r\n", "b\r\n"}));
    EXPECT_EQ(first.Editor1->lineList(), (Lines{"new_a"}));
    EXPECT_EQ(second.Editor1->lineList(), (Lines{"new_b"}));
    for (const std::string& copy : trips.copies)
        EXPECT_FALSE(platform::directoryExists(platform::ExtractFileDir(copy))) << copy;

    click(first.BtnRename);
    EXPECT_EQ(messages().back(), ansi("リネームが正常終了しました。"));
    EXPECT_EQ(content("work/new_a.txt"), "a.txt");
    EXPECT_EQ(content("work/b.txt"), "b");
}

// The calendar program's renamer window hands its names over as tmpReName.txt in the private
// folder of the calendar's work folder; two such windows keep theirs apart.
TEST_F(TessalyWindow, TwoHostedWindowsRoundTripsAtOnceEachReadTheirOwnNamesBack) {
    dir_.write("work/a.txt", "a");
    dir_.write("work/b.txt", "b");
    setProgram("Calmira", {});
    const auto hosted = [this] {
        NameFormHost host;
        host.settings.editor = "ed";
        host.settings.textName = kHostedTextFileName;
        host.settings.tmpDir = dir_.file("calmira-tmp");
        return std::make_unique<TApNameForm1>(std::move(host));
    };
    dir_.mkdir("calmira-tmp");
    const std::unique_ptr<TApNameForm1> first = hosted();
    const std::unique_ptr<TApNameForm1> second = hosted();
    first->WMDropFiles({work() + "/a.txt"});
    second->WMDropFiles({work() + "/b.txt"});

    const OverlappingRoundTrips trips(starter_, *first, *second);
    ASSERT_EQ(trips.copies.size(), 2u);
    EXPECT_NE(trips.copies[0], trips.copies[1]);
    for (const std::string& copy : trips.copies) {
        EXPECT_EQ(copy.rfind(dir_.file("calmira-tmp/sorvane-" + std::to_string(::geteuid()) + "/edit-"), 0),
                  0u)
            << copy;
        EXPECT_EQ(platform::ExtractFileName(copy), "tmpReName.txt");
    }
    EXPECT_EQ(trips.handedOver, (Lines{"a\r\n", "b\r\n"}));
    EXPECT_EQ(first->Editor1->lineList(), (Lines{"new_a"}));
    EXPECT_EQ(second->Editor1->lineList(), (Lines{"new_b"}));
}

TEST_F(TessalyWindow, WindowMenuCommands) {
    TApNameForm1& form = startOnWork({"a.txt"});
    form.SystemMenu->dispatch(106);
    EXPECT_TRUE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(form.SystemMenu->itemIds(), (std::vector<int>{106, 105, 0, 102, 101, 100, 0}));
    EXPECT_EQ(form.SystemMenu->itemText(106), ansi("MENU後退"));
    form.SystemMenu->dispatch(106);
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(form.SystemMenu->itemText(106), ansi("MENU表示"));

    // 105 writes the window's state; closing writes nothing.
    form.move(33, 44);
    click(form.btnDispExt);
    form.SystemMenu->dispatch(105);
    platform::IniFile ini(bin_ + "ini/Tessaly.ini");
    EXPECT_EQ(ini.readInteger("Tessaly", "FormLeft", 0), 33);
    EXPECT_EQ(ini.readInteger("Tessaly", "FormTop", 0), 44);
    EXPECT_EQ(ini.readString("Tessaly", "ModExt", ""), "ON");
    click(form.btnDispExt);
    form.close();
    EXPECT_EQ(platform::IniFile(bin_ + "ini/Tessaly.ini").readString("Tessaly", "ModExt", ""), "ON");

    // 102: the help page with its registered program; 101 without a ReadMe window shows nothing.
    form.SystemMenu->dispatch(102);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv.back(), bin_ + "html/Tessaly.chm");
    form.SystemMenu->dispatch(101);
    EXPECT_EQ(starter_.starts.size(), 1u);
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(TessalyWindow, ReadMeOpensInTheEditorWindowUnderTessalysOwnNames) {
    dir_.write("bin/zust/Tessaly.zurm", "Tessaly ReadMe\r\n. first\r\n");
    TApNameForm1& form = start({}, "Renamer");
    editor::TEd09Form1 readme;  // made after the renamer, as the main block does
    form.setReadmeWindow(&readme);
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Tessaly");
    EXPECT_EQ(lib::ap00Cmn.pathIni, bin_ + "ini/Tessaly.ini");
    EXPECT_EQ(lib::ap00Cmn.edMode, 0);  // the renamer's own, not the editor window's
    EXPECT_FALSE(readme.isVisible());

    form.SystemMenu->dispatch(101);
    EXPECT_TRUE(readme.isVisible());
    EXPECT_EQ(lib::ap00Cmn.edMode, 4);  // embedded, as the editor window's start-up decided
    EXPECT_EQ(lib::ap00Cmn.pathZust, bin_ + "zust/Tessaly.zurm");
    EXPECT_EQ(readme.Editor9->lineText(0), "Tessaly ReadMe");
    EXPECT_EQ(platform::Application::instance()->title(), "Tessaly");
    readme.hide();
}

TEST_F(TessalyWindow, ReadMeWindowMadeOnFirstUseKeepsTessalysOwnNames) {
    dir_.write("bin/zust/Tessaly.zurm", "Tessaly ReadMe\r\n. first\r\n");
    TApNameForm1& form = start({}, "Renamer");
    sorvane::testing::CountingReadmeMaker readme;
    form.setReadmeMaker(readme.maker());
    EXPECT_EQ(readme.made, 0);

    editor::TEd09Form1* readmeWindow = form.readmeWindow();  // as the main block asks once the window painted
    ASSERT_NE(readmeWindow, nullptr);
    EXPECT_EQ(readmeWindow, readme.window.get());
    EXPECT_EQ(readme.made, 1);
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Tessaly");
    EXPECT_EQ(lib::ap00Cmn.pathIni, bin_ + "ini/Tessaly.ini");
    EXPECT_EQ(lib::ap00Cmn.edMode, 0);
    EXPECT_FALSE(readme.window->isVisible());

    form.SystemMenu->dispatch(101);
    form.SystemMenu->dispatch(101);
    EXPECT_EQ(readme.made, 1);
    EXPECT_TRUE(readme.window->isVisible());
    EXPECT_EQ(readme.window->Editor9->lineText(0), "Tessaly ReadMe");
    EXPECT_EQ(platform::Application::instance()->title(), "Tessaly");
    readme.window->hide();
}

TEST_F(TessalyWindow, SearchButtonReplacesInTheNamesWithQuestions) {
    TApNameForm1& form = startOnWork({});
    form.Editor1->setLines({"a_x", "b_x", "c_x"});
    form.Editor1->setCaret(0, 0);
    int dialogRuns = 0;
    form.searchCommands().setReplaceDialog([&dialogRuns](std::string& text, std::string& replacement,
                                                         unsigned& options, editor::ReplaceFlags& flags) {
        ++dialogRuns;
        text = "_x";
        replacement = "_y";
        options = platform::search_option::kForward | editor::replace_option::kReplaceAll |
                  editor::replace_option::kConfirm;
        flags.replaceMode = true;
        flags.replaceAllMode = true;
        return true;
    });
    dialogs_.queueAnswer(platform::ModalResult::Yes);
    dialogs_.queueAnswer(platform::ModalResult::No);
    dialogs_.queueAnswer(platform::ModalResult::Yes);
    click(form.btnSearch);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(form.Editor1->lineList(), (Lines{"a_y", "b_x", "c_y"}));
    EXPECT_EQ(dialogs_.messages().size(), 4u);                 // three questions, then nothing more found
    EXPECT_EQ(form.searchCommands().last().searchText, "_x");  // kept for the next search
}

TEST_F(TessalyWindow, DoubleClickSelectsTheBlankDelimitedWord) {
    TApNameForm1& form = startOnWork({});
    form.Editor1->setLines({"ab cd-ef gh"});
    form.Editor1->setCaret(0, 5);
    form.Editor1DblClick();
    EXPECT_EQ(form.Editor1->selText(), "cd-ef");
}

}  // namespace
}  // namespace sorvane::tessaly
