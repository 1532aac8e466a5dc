// Linkwell's window started from a program folder in a temporary folder: a list of two local
// pages shown one after the other by the page timer, the program button through the recording
// starter, the single page that stays, and the start-ups that stop in order.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/editctl/editor.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "platform/web/web_view.h"
#include "programs/launcher-parts/common/part_widgets.h"
#include "programs/launcher-parts/linkwell/lw_main.h"
#include "tests/programs/launcher-parts/support/bar_check.h"
#include "tests/programs/launcher-parts/support/readme_check.h"
#include "tests/support/program_window.h"
#include "tests/support/stalled_paths.h"

namespace sorvane::linkwell {
namespace {

using platform::ansi;
using platform::qs;

constexpr int kWaitMs = 10'000;

class LinkwellWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    LinkwellWindow() { platform::setCurrentFolder(dir_.path()); }

    // Starts the window with argument 0 bin/Linkwell and `args` after it.
    TApForm1& start(const std::vector<std::string>& args) {
        TApForm1& form = startProgram("Linkwell", args);
        form.show();
        return form;
    }

    static std::string status(const TApForm1& form, int section) {
        return platform::fromQString(form.StatusBar1->sectionText(section));
    }
    static std::string caption(controls::TplButton* button) { return button->CaptionA()->Caption(); }
};

TEST_F(LinkwellWindow, ListShowsItsPagesInTurnAndClosesAfterOnePass) {
    const std::string first =
        dir_.write("pages/first.html", "<html><head><title>One</title></head><body>1</body></html>");
    const std::string second =
        dir_.write("pages/second.html", "<html><head><title>Two</title></head><body>2</body></html>");
    const std::string viewer = dir_.write("bin/viewer", "");
    dir_.write("bin/ini/Linkwell.ini", "[Linkwell]\r\nMyProgram=[$PROGDIR$]/viewer\r\nTime=9\r\n");
    const std::string list =
        dir_.write("show.LUrl", "# two pages\r\n[CMD]/bin/false\r\n" + first + "\r\n|" + second + "\r\n");

    // -Time overrides the ini file's interval.
    TApForm1& form = start({"-LUrl" + list, "-Time30"});
    EXPECT_EQ(form.modFunc, kModList);
    EXPECT_EQ(form.entries, (std::vector<std::string>{first, second}));
    EXPECT_EQ(form.UedtElapse->text(), QStringLiteral("30"));
    EXPECT_EQ(form.UcmbType->currentIndex(), 0);  // no DispType: one pass
    EXPECT_EQ(caption(form.UbtnStart), ansi("停止"));
    EXPECT_TRUE(form.UcmbType->isVisibleTo(&form));
    EXPECT_EQ(form.StatusBar1->sectionCount(), 2);
    EXPECT_EQ(form.StatusBar1->sectionWidth(0), 250);

    // The first tick (due in 20 ms; run here) shows the first page; the web view reports it loaded.
    EXPECT_EQ(form.Timer1.interval(), 20);
    form.Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(form, 0) == ansi("完了"); }, kWaitMs));
    EXPECT_EQ(form.lnkList->itemIndex(), 0);
    EXPECT_NE(form.WebBrowser1->location().find("first.html"), std::string::npos);
    EXPECT_EQ(form.Timer1.interval(), 30000);

    // The program button hands the selected page over as one argument.
    QTest::mouseClick(form.UbtnProg, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{viewer, first}));

    // The next tick moves on to the second page...
    form.Timer1Timer();
    EXPECT_EQ(form.lnkList->itemIndex(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.WebBrowser1->location().find("second.html") != std::string::npos; }, kWaitMs));
    EXPECT_NE(platform::fromQString(form.UedtAdr->text()).find("second.html"), std::string::npos);
    // ...and one pass loaded at start-up closes the window at the tick after it.
    EXPECT_TRUE(form.isVisible());
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(dialogs_.messages().empty());
}

// "-Index" naming a folder on a mount whose daemon has stopped (every call on it held until the
// test releases it): the walk for its page runs off the window thread, and after the asking bound
// the start goes on with the list, telling which folder did not answer.
TEST_F(LinkwellWindow, AnIndexFolderThatStopsAnsweringLeavesTheStartToTheList) {
    const std::string page = dir_.write("pages/page.html", "<html><body>1</body></html>");
    const std::string list = dir_.write("show.LUrl", page + "\r\n");
    dir_.write("stalled/site/_index.html", "<html><body>index</body></html>");
    const std::string index = dir_.file("stalled");
    sorvane::testing::StalledPaths stalled({index});
    const platform::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
    TApForm1& form = start({"-LUrl" + list, "-Index" + index});
    EXPECT_EQ(form.modFunc, kModList);
    EXPECT_EQ(form.entries, (std::vector<std::string>{page}));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, ansi("起動の対象を調べられませんでした\r\n") + index + "\r\n" +
                                               platform::errorReason(ETIMEDOUT));
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
}

TEST_F(LinkwellWindow, SinglePageWithIntervalZeroStays) {
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    TApForm1& form = start({page, "-Time0"});
    EXPECT_EQ(form.modFunc, kModSingle);
    EXPECT_TRUE(form.slides.flgStop);
    EXPECT_FALSE(form.Timer1.enabled());
    EXPECT_FALSE(form.UcmbType->isVisibleTo(&form));
    EXPECT_EQ(caption(form.UbtnList), ansi("戻る"));
    EXPECT_EQ(caption(form.UbtnStart), ansi("停止"));
    // The address box shows the page, then the URL the browser reports for it.
    EXPECT_NE(platform::fromQString(form.UedtAdr->text()).find("one.htm"), std::string::npos);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("えLinkwell - ") + page);

    // Full screen and back with Esc; the tool bar stays.
    QTest::mouseClick(form.UbtnFull, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form.flgFull);
    EXPECT_EQ(caption(form.UbtnFull), ansi("元画面"));
    EXPECT_TRUE(form.UPanel2->isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.flgFull);
    EXPECT_EQ(caption(form.UbtnFull), ansi("全画面"));
    EXPECT_EQ(caption(form.UbtnStart), ansi("開始"));

    // INI保存 writes the interval, the pass kind and the window's place; a window command also
    // keeps a one-pass run from closing at its end.
    form.SystemMenu->dispatch(platform::syscmd::kSaveIni);
    EXPECT_FALSE(form.slides.flgClose);
    const platform::IniFile ini(bin_ + "ini/Linkwell.ini");
    EXPECT_EQ(ini.readString("Linkwell", "Time", ""), "0");
    EXPECT_EQ(ini.readString("Linkwell", "DispType", ""), ansi("一巡"));
    EXPECT_EQ(ini.readInteger("Linkwell", "FormWidth", 0), platform::outerBounds(&form).width());
}

TEST_F(LinkwellWindow, ALocalPageReadsNoOtherLocalFile) {
    const std::string secret = dir_.write("secret.txt", "SECRET");
    // The page tries to read the file beside it by script while it loads and puts what it got in
    // its title.
    const std::string page = dir_.write("page.html",
                                        "<html><head><title>start</title></head><body><script>"
                                        "try {"
                                        "  var x = new XMLHttpRequest(); x.open('GET', 'file://" +
                                            secret +
                                            "', false); x.send();"
                                            "  document.title = 'read:' + x.responseText;"
                                            "} catch (e) { document.title = 'refused'; }"
                                            "</script></body></html>");
    TApForm1& form = start({page, "-Time0"});
    bool loaded = false;
    QObject::connect(form.WebBrowser1, &platform::WebView::documentComplete, &form,
                     [&](const std::string&, bool) { loaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kWaitMs));
    EXPECT_EQ(form.WebBrowser1->title(), "start");

    // A page that is not local runs its script.
    loaded = false;
    form.WebBrowser1->navigate("data:text/html,<title>x</title><script>document.title='ran'</script>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kWaitMs));
    EXPECT_EQ(form.WebBrowser1->title(), "ran");
}

TEST_F(LinkwellWindow, ProgramButtonHandsOnOnlyWebAddressesAndLocalPages) {
    const std::string viewer = dir_.write("bin/viewer", "");
    dir_.write("bin/ini/Linkwell.ini", "[Linkwell]\r\nMyProgram=viewer\r\n");
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    TApForm1& form = start({page, "-Time0"});
    struct Case {
        std::string address;
        std::vector<std::string> argument;  // empty: nothing started
    };
    const std::vector<Case> cases = {
        {"https://example.org/a b", {"https://example.org/a b"}},
        {"HTTP://example.org/", {"HTTP://example.org/"}},
        {"file://" + page, {page}},
        {page, {page}},
        {"javascript:alert(1)", {}},
        {"ftp://example.org/x", {}},
        {"-rf", {}},
        {dir_.file("missing.htm"), {}},
    };
    for (const Case& c : cases) {
        starter_.starts.clear();
        form.UedtAdr->setText(qs(c.address));
        form.UbtnProgClick();
        if (c.argument.empty()) {
            EXPECT_TRUE(starter_.starts.empty()) << c.address;
        } else {
            ASSERT_EQ(starter_.starts.size(), 1u) << c.address;
            EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{viewer, c.argument[0]}))
                << c.address;
        }
    }
}

TEST_F(LinkwellWindow, SwitchesThatAreNoNumbersAreNamedAndKeepTheirSettings) {
    dir_.write("bin/ini/Linkwell.ini", "[Linkwell]\r\nformWidth=wide\r\nFormTop=40\r\n");
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&notices](const std::string& text) { notices.push_back(text); });
    lib::ForgetReportedSwitches();
    TApForm1& form = start({page, "-Timesoon", "-Xdebug", "-Leftabc", "-Top25", "-Height9x"});
    EXPECT_EQ(form.modFunc, kModSingle);
    EXPECT_EQ(form.debugLevel, 0);
    EXPECT_EQ(form.settings.formLeft, 10);  // the ini's (default)
    EXPECT_EQ(form.settings.FormTop, 25);   // the switch's
    EXPECT_EQ(form.settings.formHeight, 400);
    EXPECT_EQ(form.settings.formWidth, 600);  // a key that is no number: its default
    EXPECT_EQ(form.UedtElapse->text(), QStringLiteral("20"));
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_NE(notices[0].find("-X"), std::string::npos);
    EXPECT_NE(notices[1].find("-Time"), std::string::npos);
    EXPECT_NE(notices[2].find("-Left"), std::string::npos);
    EXPECT_NE(notices[3].find("-Height"), std::string::npos);
}

TEST_F(LinkwellWindow, TheBarShowsEveryControlWholeAndTheWindowMakesRoomForIt) {
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    const std::string list = dir_.write("show.lurl", page + "\r\n");
    // The ini's width (600, the default) is narrower than the bar of a list.
    for (const QSize screen : {QSize(1024, 768), QSize(2560, 1440)}) {
        for (const std::string& target : {page, list}) {
            SCOPED_TRACE(target + " " + std::to_string(screen.height()));
            useScreen(screen.width(), screen.height());
            TApForm1& form = start({target, "-Time0"});
            EXPECT_EQ(sorvane::testing::BarFaults(*form.UPanel20), std::vector<std::string>{});
            EXPECT_GT(form.UedtAdr->width(), 100);  // room for an address
            form.UbtnListClick();                   // "LIST非表示", or back a page
            EXPECT_EQ(sorvane::testing::BarFaults(*form.UPanel20), std::vector<std::string>{});
        }
    }
}

TEST_F(LinkwellWindow, ReadMeWindowMadeOnFirstUseLeavesLinkwellsGlobals) {
    dir_.write("bin/zust/Linkwell.zurm", "Linkwell ReadMe\r\n");
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    TApForm1& form = start({page, "-Time0"});
    sorvane::testing::ExpectReadmeMadeOnceKeepingGlobals(form, "Linkwell ReadMe");
}

TEST_F(LinkwellWindow, TheSplitterMakesTheListNarrowerAndTheWidthStays) {
    const std::string page = dir_.write("one.htm", "<html><body>only</body></html>");
    TApForm1& form = start({dir_.write("show.lurl", page + "\r\n"), "-Time30"});
    form.UbtnListClick();
    ASSERT_TRUE(form.USplitter1->isVisible());
    const int before = form.UPanel5->width();
    const QPoint grip(1, 10);
    QTest::mousePress(form.USplitter1, Qt::LeftButton, {}, grip);
    QTest::mouseMove(form.USplitter1, grip + QPoint(50, 0));
    QTest::mouseRelease(form.USplitter1, Qt::LeftButton, {}, grip + QPoint(50, 0));
    EXPECT_EQ(form.UPanel5->width(), before - 50);
    form.resize(form.width() + 30, form.height());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.UPanel5->x() + form.UPanel5->width() == form.UPanel3->width(); }));
    EXPECT_EQ(form.UPanel5->width(), before - 50);
}

TEST_F(LinkwellWindow, StartUpsWithoutTargetStopInOrder) {
    dir_.write("notes.txt", "");
    dir_.write("empty.lurl", "# nothing\r\n");
    dir_.mkdir("nothing");
    // No usable target: the orderly stop without a message.
    for (const std::string& arg : {dir_.file("notes.txt"), "-LUrl" + dir_.file("missing")}) {
        EXPECT_THROW(start({arg}), platform::SilentAbort) << arg;
        EXPECT_TRUE(dialogs_.messages().empty()) << arg;
        // The window, owner of the about box, went: nothing may point at it any more.
        EXPECT_EQ(lib::ap00Cmn.aboutOwner, nullptr) << arg;
    }
    // A list or folder with nothing to show: the stop, after it is named with why.
    const struct {
        std::string arg;
        std::string told;
    } empty[] = {
        {dir_.file("empty.lurl"), ansi("リスト「") + dir_.file("empty.lurl") + ansi("」を表示できません。")},
        {"-Dir" + dir_.file("nothing"),
         ansi("フォルダ「") + dir_.file("nothing") + ansi("」を表示できません。")},
    };
    for (const auto& e : empty) {
        const std::size_t before = dialogs_.messages().size();
        EXPECT_THROW(start({e.arg}), platform::SilentAbort) << e.arg;
        ASSERT_EQ(dialogs_.messages().size(), before + 1) << e.arg;
        EXPECT_EQ(dialogs_.messages().back().text, e.told + "\r\n" + ansi("表示できるページがありません。"));
        EXPECT_EQ(lib::ap00Cmn.aboutOwner, nullptr) << e.arg;
    }
    // A bad "-Ini" says so.
    EXPECT_THROW(start({"-Inimissing.ini", dir_.file("notes.txt")}), platform::SilentAbort);
    ASSERT_EQ(dialogs_.messages().size(), 3u);
    EXPECT_EQ(dialogs_.messages().back().text, ansi("INI ファイルが不正です\r\n設定ファイル「") +
                                                   dir_.file("missing.ini") +
                                                   ansi("」を読めません。\r\n見つかりません。"));
}

}  // namespace
}  // namespace sorvane::linkwell
