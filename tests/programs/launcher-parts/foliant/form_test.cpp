// Foliant's window started from a program folder in a temporary folder: the slide show of a list
// (first page, the page timer, a text page with its contents tree, the program button), one pass,
// the single picture, the stops, and the window menu.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/editctl/editor.h"
#include "platform/editctl/tree_view.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture_view.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "programs/launcher-parts/common/part_widgets.h"
#include "programs/launcher-parts/foliant/fol_main.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/programs/launcher-parts/support/bar_check.h"
#include "tests/programs/launcher-parts/support/readme_check.h"
#include "tests/support/program_window.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/track_lines.h"

namespace sorvane::foliant {
namespace {

using platform::ansi;
using platform::qs;

class FoliantWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    FoliantWindow() {
        a_ = dir_.write("pages/a.jpg", platform::testing::encodeJpeg(
                                           platform::testing::twoHalves(40, 20, Qt::red, Qt::blue)));
        b_ = dir_.write("pages/b.jpg", platform::testing::encodeJpeg(
                                           platform::testing::twoHalves(20, 40, Qt::green, Qt::blue)));
        notes_ = dir_.write("pages/notes.txt", ansi(". 第一章\r\n本文\r\n.. 節\r\n. 第二章\r\n"));
        platform::setCurrentFolder(dir_.path());
    }

    std::string list(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return dir_.write("show.lpag", text);
    }

    // Starts Foliant from bin/ with `args` after argument 0.
    TApForm1& start(const std::vector<std::string>& args) {
        TApForm1& form = startProgram("Foliant", args);
        form.show();
        return form;
    }

    // Starts and expects the orderly stop.
    void expectStop(const std::vector<std::string>& args) {
        EXPECT_THROW(start(args), platform::SilentAbort);
        form_.reset();
    }

    static std::string shownName(const TApForm1& form) { return platform::fromQString(form.edtName->text()); }

    // One tick of the slide-show timer, run as the timer runs it; the name then on show. The
    // tests step the show tick by tick rather than wait for the timer.
    static std::string tick(TApForm1& form) {
        form.Timer1Timer();
        return shownName(form);
    }

    static std::vector<std::string> treeTexts(const platform::TreeView* tree) {
        std::vector<std::string> texts;
        for (int i = 0; i < tree->nodeCount(); ++i)
            texts.push_back(platform::TreeView::nodeText(tree->nodeAtIndex(i)));
        return texts;
    }

    std::string a_;
    std::string b_;
    std::string notes_;
};

TEST_F(FoliantWindow, ListRunsPagesByTheTimerAndShowsTextPagesWithTheirContents) {
    dir_.write("bin/ini/Foliant.ini", "[Foliant]\r\nProgImg=viewer\r\nProgZust=Quirel\r\n");
    dir_.write("bin/viewer", "");
    dir_.write("bin/Quirel", "");
    const std::string path = list({"# pages", a_, "[CMD]rm -rf /", b_, notes_});
    TApForm1& form = start({"-LPag" + path, "-Time0.1"});

    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("えFoliant - ") + path);
    EXPECT_EQ(form.entries, (std::vector<std::string>{a_, b_, notes_}));
    EXPECT_EQ(form.lnkList->count(), 3);
    EXPECT_EQ(form.BtnStart->CaptionA()->Caption(), ansi("停止"));

    // The first page is a picture: it shows, full screen, by itself.
    ASSERT_EQ(tick(form), "a.jpg");
    EXPECT_EQ(form.Image1->picture().size(), QSize(40, 20));
    EXPECT_TRUE(form.flgFull);
    EXPECT_EQ(form.modPage, kPagePicture);
    EXPECT_EQ(form.Timer1.interval(), 100);

    // The program button starts the picture program with the page as one argument.
    form.BtnProgClick();
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{bin_ + "viewer", a_}));

    ASSERT_EQ(tick(form), "b.jpg");
    EXPECT_EQ(form.Image1->picture().size(), QSize(20, 40));

    // The text page leaves full screen and builds its table of contents.
    ASSERT_EQ(tick(form), "notes.txt");
    EXPECT_FALSE(form.flgFull);
    EXPECT_EQ(form.modPage, kPageText);
    EXPECT_FALSE(form.Panel30->isHidden());
    EXPECT_TRUE(form.Panel60->isHidden());
    EXPECT_EQ(form.Editor1->lineCount(), 4);
    EXPECT_EQ(treeTexts(form.TreeView1),
              (std::vector<std::string>{ansi("1 第一章"), ansi("1.1 節"), ansi("2 第二章")}));
    form.BtnProgClick();
    ASSERT_EQ(starter_.starts.size(), 2u);
    EXPECT_EQ(starter_.starts[1].argv, (std::vector<std::string>{bin_ + "Quirel", notes_}));

    // "巡回" (the default) goes on from the first page.
    ASSERT_EQ(tick(form), "a.jpg");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FoliantWindow, FullScreenSpansTheMultiMonScreensAndEscLeavesIt) {
    dir_.write("bin/ini/Foliant.ini", "[Foliant]\r\nMultiMon=2\r\n");
    TApForm1& form = start({"-LPag" + list({a_, b_}), "-Time30"});
    ASSERT_EQ(tick(form), "a.jpg");
    EXPECT_TRUE(form.flgFull);
    EXPECT_EQ(form.geometry().size(), QSize(1024 * 2 + 6, 768 + 6));  // placed at (-3, -3) under X11
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_EQ(form.BtnFull->CaptionA()->Caption(), ansi("元画面"));

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.flgFull);
    EXPECT_FALSE(form.Panel2->isHidden());
    EXPECT_EQ(form.BtnFull->CaptionA()->Caption(), ansi("全画面"));
    // The picture (twice as wide as high) is placed again in the window's page area: across its
    // width, half as high.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Panel4->width() < 1024; }, 5000));
    EXPECT_EQ(form.Panel60->width(), form.Panel4->width());
    EXPECT_EQ(form.Panel60->height(), form.Panel4->width() / 2);
    // The show runs on: the start button offers to stop it.
    EXPECT_TRUE(form.Timer1.enabled());
    EXPECT_EQ(form.BtnStart->CaptionA()->Caption(), ansi("停止"));
    form.BtnStartClick();
    form.apFullScreen(true);
    form.apFullScreen(false);
    EXPECT_EQ(form.BtnStart->CaptionA()->Caption(), ansi("開始"));
}

TEST_F(FoliantWindow, PagesThatCannotBeReadAreSkippedAndTheShowGoesOn) {
    // A dangling link in the folder is no page at all.
    ASSERT_EQ(::symlink((dir_.path() + "gone.jpg").c_str(), (dir_.path() + "pages/c.jpg").c_str()), 0);
    TApForm1& form = start({"-Dir" + dir_.path() + "pages", "-Time0.1"});
    ASSERT_EQ(form.entries.size(), 3u);
    std::vector<std::string> names;
    for (const std::string& entry : form.entries)
        names.push_back(platform::ExtractFileName(entry));
    ASSERT_EQ(tick(form), names[0]);
    // A picture and a text page vanish while the show runs: their pages stay empty and the show
    // goes round, without a message.
    ASSERT_TRUE(platform::deleteFile(b_));
    ASSERT_TRUE(platform::deleteFile(notes_));
    for (int k = 1; k <= 6; ++k)
        ASSERT_EQ(tick(form), names[static_cast<std::size_t>(k % 3)]);
    EXPECT_TRUE(form.Timer1.enabled());
    EXPECT_TRUE(dialogs_.messages().empty());
}

// The trace names a page that cannot be read once, in code page 932 like every trace line: the
// system's words for why, with the page's name in them, read back as they were said.
TEST_F(FoliantWindow, APageThatCannotBeReadIsTracedOnceInCodePage932) {
    sorvane::testing::TrackLines trace;
    useTrace(trace);
    const std::string picture =
        dir_.write("japanese/写真.jpg",
                   platform::testing::encodeJpeg(platform::testing::twoHalves(8, 8, Qt::red, Qt::red)));
    const std::string text = dir_.write("japanese/覚書.txt", ansi(". 見出し\r\n"));
    TApForm1& form = start({"-Dir" + dir_.path() + "japanese", "-Time0.1"});
    ASSERT_EQ(form.entries.size(), 2u);
    ASSERT_TRUE(platform::deleteFile(platform::fromUtf8(picture)));
    ASSERT_TRUE(platform::deleteFile(platform::fromUtf8(text)));
    for (int k = 0; k < 4; ++k)
        tick(form);
    for (const std::string& page : {picture, text}) {
        const QString name = QString::fromUtf8(page.c_str());
        std::vector<QString> told;
        for (const std::string& line : trace.lines) {
            const QString shown = platform::toQString(line);
            if (shown.contains(QStringLiteral("unreadable[") + name + u']')) told.push_back(shown);
        }
        ASSERT_EQ(told.size(), 1u) << page;
        // The page in brackets, then the system's words with the page in them, the same characters.
        EXPECT_EQ(told[0].count(name), 2) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(QChar(0xFFFD))) << told[0].toStdString();
    }
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(FoliantWindow, StartUpsWithNothingToShowEndCleanlyBesideTheReadMeWindow) {
    dir_.mkdir("empty");
    const std::string comments = dir_.write("comments.lpag", "# nothing\r\n. heading\r\n");
    const std::string empty = dir_.write("empty.lpag", "");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {dir_.path() + "empty"}, {comments}, {empty}, {"-X"}, {"-X", a_}}) {
        SCOPED_TRACE(args.front());
        // As the program's main block makes them: the ReadMe window first, then the main window,
        // whose start-up stops; the ReadMe window goes after it.
        form_.reset();
        setProgram("Foliant", args);
        {
            editor::TEd09Form1 readme;
            EXPECT_THROW(TApForm1 form(&readme), platform::SilentAbort);
            // The main window, owner of the about box, went: nothing points at it any more
            // when the ReadMe window is taken down.
            EXPECT_EQ(lib::ap00Cmn.aboutOwner, nullptr);
        }
        EXPECT_EQ(lib::ap00Cmn.aboutOwner, nullptr);
    }
    EXPECT_TRUE(dialogs_.messages().empty());
}

// A folder on a mount whose daemon has stopped (every call on it held until the test releases it):
// the start asks it off the window thread and goes on without it after the asking bound, telling
// which path did not answer.
TEST_F(FoliantWindow, AFolderOnAMountThatStopsAnsweringHoldsTheStartNoLongerThanTheBound) {
    const std::string stalledFolder = dir_.file("stalled");
    dir_.write("stalled/c.jpg", "x");
    const std::string reason = platform::errorReason(ETIMEDOUT);
    {
        // Named in a list: the pages before it are shown; what comes after it is not asked for.
        const std::string path = list({a_, stalledFolder, b_});
        sorvane::testing::StalledPaths stalled({stalledFolder});
        const platform::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
        TApForm1& form = start({"-LPag" + path});
        EXPECT_EQ(form.entries, (std::vector<std::string>{a_}));
        EXPECT_EQ(messages(), (std::vector<std::string>{ansi("読み込めませんでした\r\n") + stalledFolder +
                                                        "\r\n" + reason}));
        EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
    }
    {
        // Given with "-Dir": the start stops, telling so.
        sorvane::testing::StalledPaths stalled({stalledFolder});
        const platform::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
        expectStop({"-Dir" + stalledFolder});
        ASSERT_EQ(messages().size(), 2u);
        EXPECT_EQ(messages()[1],
                  ansi("起動の対象を調べられませんでした\r\n") + stalledFolder + "\r\n" + reason);
        EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
    }
}

TEST_F(FoliantWindow, TheBarShowsEveryControlWholeOnSmallAndLargeScreens) {
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1000), QSize(2560, 1440)}) {
        SCOPED_TRACE(screen.height());
        useScreen(screen.width(), screen.height());
        TApForm1& form = start({"-LPag" + list({notes_, a_}), "-Time30"});
        form.Timer1Timer();  // a text page: its own controls in the bar
        EXPECT_EQ(sorvane::testing::BarFaults(*form.Panel20), std::vector<std::string>{});
        form.Timer1Timer();  // a picture page
        form.apFullScreen(false);
        EXPECT_EQ(sorvane::testing::BarFaults(*form.Panel20), std::vector<std::string>{});
        EXPECT_GT(form.edtName->width(), 100);
    }
}

TEST_F(FoliantWindow, TheSplitterMakesTheListWiderAndTheWidthStays) {
    TApForm1& form = start({"-LPag" + list({a_, b_}), "-Time30"});
    form.ListDspSet(true);
    ASSERT_TRUE(form.Splitter1->isVisible());
    const int before = form.Panel5->width();
    const QPoint grip(1, form.Splitter1->height() / 2);
    QTest::mousePress(form.Splitter1, Qt::LeftButton, {}, grip);
    QTest::mouseMove(form.Splitter1, grip - QPoint(60, 0));
    QTest::mouseRelease(form.Splitter1, Qt::LeftButton, {}, grip - QPoint(60, 0));
    EXPECT_EQ(form.Panel5->width(), before + 60);
    EXPECT_EQ(form.Splitter1->geometry().right() + 1, form.Panel5->x());
    EXPECT_EQ(form.Panel4->geometry().right() + 1, form.Splitter1->x());
    // The window sized anew keeps the list's width.
    form.resize(form.width() + 40, form.height());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.Panel5->x() + form.Panel5->width() == form.Panel3->width(); }));
    EXPECT_EQ(form.Panel5->width(), before + 60);
    // Never wider than the page area leaves room for.
    QTest::mousePress(form.Splitter1, Qt::LeftButton, {}, grip);
    QTest::mouseMove(form.Splitter1, grip - QPoint(5000, 0));
    QTest::mouseRelease(form.Splitter1, Qt::LeftButton, {}, grip - QPoint(5000, 0));
    EXPECT_GT(form.Panel4->width(), 0);
    EXPECT_LT(form.Panel5->width(), form.Panel3->width());
}

TEST_F(FoliantWindow, TextPageWrapAndFontSize) {
    const std::string other = dir_.write("pages/other.log", ". one\r\n");
    TApForm1& form = start({"-LPag" + list({notes_, other}), "-Time0.2"});
    ASSERT_EQ(tick(form), "notes.txt");
    EXPECT_FALSE(form.flgFull);  // a run that begins with a text page stays in the window
    EXPECT_FALSE(form.btnWrap->isHidden());
    form.btnWrapClick();
    EXPECT_EQ(form.btnWrap->CaptionA()->Caption(), ansi("非折返へ"));
    ASSERT_EQ(tick(form), "other.log");
    EXPECT_TRUE(form.Editor1->wordWrap());  // stays on for the following pages
    EXPECT_EQ(treeTexts(form.TreeView1), (std::vector<std::string>{"1 one"}));

    const int before = form.Panel3->font().pointSize();
    form.edtSize->setText(QStringLiteral("5"));
    form.edtSizeKeyDown();
    EXPECT_EQ(form.Panel3->font().pointSize(), before);
    form.edtSize->setText(QStringLiteral("21"));
    form.edtSizeKeyDown();
    EXPECT_EQ(form.Panel3->font().pointSize(), 21);
    // Letters cannot be typed in; a text that is no number changes nothing.
    form.edtSize->clear();
    QTest::keyClicks(form.edtSize, QStringLiteral("1x4"));
    EXPECT_EQ(form.edtSize->text(), QStringLiteral("14"));
    form.edtSize->setText(QStringLiteral("big"));
    form.edtSizeKeyDown();
    EXPECT_EQ(form.Panel3->font().pointSize(), 21);
}

TEST_F(FoliantWindow, PauseRestartAndAClickOnTheList) {
    TApForm1& form = start({"-LPag" + list({a_, b_, notes_}), "-Time0.1"});
    ASSERT_EQ(tick(form), "a.jpg");
    form.BtnStartClick();
    EXPECT_EQ(form.BtnStart->CaptionA()->Caption(), ansi("開始"));
    // The next tick switches the timer off and shows nothing.
    EXPECT_EQ(tick(form), "a.jpg");
    EXPECT_FALSE(form.Timer1.enabled());
    form.BtnStartClick();
    EXPECT_EQ(form.BtnStart->CaptionA()->Caption(), ansi("停止"));
    EXPECT_TRUE(form.Timer1.enabled());
    EXPECT_EQ(form.Timer1.interval(), 100);
    // The show goes on with the page after the one it stopped on.
    EXPECT_EQ(tick(form), "b.jpg");

    form.lnkListClick(2);
    ASSERT_EQ(tick(form), "notes.txt");
    EXPECT_FALSE(form.slides.flgRun);
}

TEST_F(FoliantWindow, OnePassClosesTheWindowAfterTheLastPage) {
    TApForm1& form = start({"-LPag" + list({a_, b_}), "-Time0.1", "-Disp一巡"});
    EXPECT_EQ(form.cmbType->currentIndex(), 0);
    ASSERT_EQ(tick(form), "a.jpg");
    ASSERT_EQ(tick(form), "b.jpg");
    EXPECT_TRUE(form.isVisible());
    tick(form);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FoliantWindow, FolderRunTakesIniValuesAndIgnoresUnknownSwitchValues) {
    dir_.write(
        "bin/ini/Foliant.ini",
        ansi("[Foliant]\r\nDispType=何か\r\nDispSize=縮小\r\nTime=2.5\r\nMultiMon=7\r\nCharSize=12\r\n"));
    TApForm1& form = start({"-Dir" + dir_.path() + "pages", "-Disp半分", "-Size拡大"});
    EXPECT_EQ(form.modFunc, kModFolder);
    EXPECT_EQ(form.entries.size(), 3u);
    EXPECT_EQ(form.cmbType->currentIndex(), 0);  // an unknown DispType is "一巡"; "-Disp半分" is ignored
    EXPECT_EQ(form.CmbSize->currentIndex(), 2);  // "-Size拡大" overrides the ini's "縮小"
    EXPECT_EQ(form.edtElapse->text(), QStringLiteral("2.5"));
    EXPECT_EQ(form.edtSize->text(), QStringLiteral("12"));
    EXPECT_EQ(form.settings.MultiMon, 1);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("えFoliant - ") + dir_.path() + "pages");
}

TEST_F(FoliantWindow, NumbersThatAreNoNumbersKeepTheirDefaults) {
    // A debug level that is no number is named once; the picture is shown all the same.
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&notices](const std::string& text) { notices.push_back(text); });
    lib::ForgetReportedSwitches();
    dir_.write("bin/ini/Foliant.ini", "[Foliant]\r\nMultiMon=two\r\nFormTop=x\r\nCharSize=big\r\n");
    TApForm1& form = start({"-Xq", "-LPag" + list({a_}), "-Time2,5s"});
    EXPECT_EQ(form.debugLevel, 0);
    EXPECT_EQ(form.modFunc, kModList);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("-X"), std::string::npos);
    // Seconds that are no number: named, and the interval the program takes without the switch.
    EXPECT_EQ(notices[1], ansi("起動オプション -Time の値「2,5s」は数値ではありません。") + "\r\n" +
                              ansi("既定の値 4.0 を使います。"));
    EXPECT_EQ(form.edtElapse->text(), QStringLiteral("4.0"));
    EXPECT_EQ(form.settings.MultiMon, 1);
    EXPECT_EQ(form.settings.FormTop, 10);
}

TEST_F(FoliantWindow, SinglePictureFitsTheWindowAndClosesAfterTheInterval) {
    TApForm1& form = start({a_, "-Time0.2", "-PosRight"});
    EXPECT_EQ(form.modFunc, kModSingle);
    EXPECT_EQ(form.Image1->picture().size(), QSize(40, 20));
    EXPECT_EQ(form.TimerSingle.interval(), 200);
    EXPECT_EQ(form.singleSize, QSize(40, 20));
    EXPECT_EQ(platform::outerBounds(&form).topLeft(), QPoint(1024 - 40 - form.borderWidth, 0));
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("えFoliant - ") + a_);
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_TRUE(form.TimerSingle.enabled());
    form.TimerSingleTimer();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FoliantWindow, ClickOnTheSinglePictureKeepsTheWindowOpen) {
    const std::string text = dir_.write("plain.txt", "no picture\r\n");
    TApForm1& form = start({text, "-Time0.2"});
    EXPECT_TRUE(form.Image1->picture().isEmpty());  // a text file is no picture: the window stays empty
    // The click lets the closing timer fire soon, and the window stays.
    form.ImageClick();
    EXPECT_EQ(form.TimerSingle.interval(), 100);
    form.TimerSingleTimer();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TimerSingle.enabled());
}

TEST_F(FoliantWindow, StopsInOrder) {
    dir_.mkdir("empty");
    expectStop({"-Time3"});                     // no target at all
    expectStop({dir_.path() + "empty"});        // a folder without pages
    expectStop({dir_.write("data.csv", "x")});  // no page kind
    EXPECT_TRUE(dialogs_.messages().empty());
    expectStop({"-Ininone.ini", a_});
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, ansi("INI ファイルが不正です\r\n設定ファイル「") +
                                               dir_.file("none.ini") +
                                               ansi("」を読めません。\r\n見つかりません。"));
    // The box carries the program's fixed name whatever the executable is called.
    EXPECT_EQ(dialogs_.captions().back(), "Foliant");
    EXPECT_THROW(startProgram("slides", {"-Ininone.ini", a_}), platform::SilentAbort);
    form_.reset();
    ASSERT_EQ(dialogs_.messages().size(), 2u);
    EXPECT_EQ(dialogs_.captions().back(), "Foliant");
}

TEST_F(FoliantWindow, IniBelowTheProgramFolderAndNoArgumentShowsTheParamFolder) {
    dir_.write("param/c.png", "");  // ../param beside bin/ holds a page
    dir_.write("bin/alt.ini", "[Foliant]\r\nTime=7\r\n");
    TApForm1& form = start({});
    EXPECT_EQ(form.modFunc, kModFolder);
    EXPECT_EQ(form.entries.size(), 1u);
    form_.reset();
    TApForm1& other = start({"-Inialt.ini", "-Dir" + dir_.path() + "pages"});
    EXPECT_EQ(other.edtElapse->text(), QStringLiteral("7"));
}

TEST_F(FoliantWindow, ReadMeWindowMadeOnFirstUseLeavesFoliantsGlobals) {
    dir_.write("bin/zust/Foliant.zurm", "Foliant ReadMe\r\n");
    TApForm1& form = start({"-LPag" + list({a_}), "-Time9"});
    sorvane::testing::ExpectReadmeMadeOnceKeepingGlobals(form, "Foliant ReadMe");
}

TEST_F(FoliantWindow, WindowMenuAndIniSave) {
    dir_.write("bin/ini/Foliant.ini", "[Foliant]\r\nKeep=1\r\n");
    TApForm1& form = start({"-LPag" + list({a_}), "-Time9"});
    platform::WindowMenu& menu = *form.SystemMenu;
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{105, 0, 101, 100, 0}));
    using platform::StandardCommand;
    EXPECT_TRUE(menu.isRemoved(StandardCommand::Restore));
    EXPECT_TRUE(menu.isRemoved(StandardCommand::Maximize));
    EXPECT_TRUE(menu.isRemoved(StandardCommand::Minimize));
    EXPECT_FALSE(menu.isRemoved(StandardCommand::Close));

    menu.dispatch(106);
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU後退"));
    menu.dispatch(106);
    EXPECT_EQ(menu.itemText(106), ansi("MENU表示"));

    form.CmbSize->setCurrentIndex(2);
    form.cmbType->setCurrentIndex(0);
    menu.dispatch(105);
    const platform::IniFile ini(bin_ + "ini/Foliant.ini");
    EXPECT_EQ(ini.readString("Foliant", "Time", ""), "9");
    EXPECT_EQ(ini.readString("Foliant", "DispSize", ""), ansi("拡大"));
    EXPECT_EQ(ini.readString("Foliant", "DispType", ""), ansi("一巡"));
    EXPECT_EQ(ini.readString("Foliant", "Keep", ""), "1");
    EXPECT_FALSE(ini.readString("Foliant", "FormTop", "").empty());
    EXPECT_EQ(form.settings.DispSize, ansi("拡大"));
}

}  // namespace
}  // namespace sorvane::foliant
