// Vantrope's windows started from a program folder in a temporary folder: a show of pictures and
// a local page once through to the end, a fitted picture as the display window draws it, full
// screen across monitors, the modes by name, MP3 lists through a decoder module that records its
// calls and through our MP3 module against a sound server that never answers, the media hand-over
// and its failure, the switches and settings, the program button, the window menu, the
// start-ups that stop, and our MP3 module on its stand-in device, which takes files whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <algorithm>
#include <optional>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/gui/geometry.h"
#include "platform/gui/indicators.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/gui/panel.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture_view.h"
#include "platform/plugin/shared_library.h"
#include "platform/settings/ini_file.h"
#include "platform/timing/timer.h"
#include "platform/web/web_view.h"
#include "programs/launcher-parts/common/part_widgets.h"
#include "programs/launcher-parts/vantrope/van_dsp.h"
#include "programs/launcher-parts/vantrope/van_main.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/plugins/measured_length.h"
#include "tests/plugins/no_sound_system.h"
#include "tests/plugins/silent_mp3.h"
#include "tests/plugins/stand_in_sound.h"
#include "tests/programs/launcher-parts/audio/stub_state.h"
#include "tests/programs/launcher-parts/support/bar_check.h"
#include "tests/support/build_tree.h"
#include "tests/support/program_window.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/wait_until.h"

namespace sorvane::vantrope {
namespace {

using platform::ansi;
using platform::qs;
using Lines = std::vector<std::string>;

class VantropeWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    // The program's timers count on clock_: they run only where a test moves it on or calls their
    // handlers, never by themselves while a test waits for something else.
    ~VantropeWindow() override { form_.reset(); }

    VantropeWindow() {
        a_ = dir_.write("pages/a.jpg", platform::testing::encodeJpeg(
                                           platform::testing::twoHalves(40, 20, Qt::red, Qt::blue)));
        b_ = dir_.write("pages/b.png", png(platform::testing::twoHalves(20, 40, Qt::green, Qt::blue)));
        c_ = dir_.write("pages/c.jpg", platform::testing::encodeJpeg(
                                           platform::testing::twoHalves(30, 30, Qt::yellow, Qt::blue)));
        page_ = dir_.write("pages/page.html", "<html><head><title>P</title></head><body>page</body></html>");
        write("ini/Vantrope.ini", "[Vantrope]\r\nsleepMp3=0\r\nMP3Timer=60000\r\n");
        platform::setCurrentFolder(dir_.path());
    }

    static std::string png(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }

    std::string list(const Lines& lines, const std::string& name = "show.ZLnk") {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return dir_.write(name, text);
    }

    TApForm1& start(const Lines& args, const std::string& name = "Vantrope") {
        TApForm1& form = startProgram(name, args);
        form.show();
        return form;
    }

    // The recording decoder module in the program folder; its state is shared with the copy the
    // program loads.
    StubState& installDecoder() {
        const std::string path =
            write("stub.esp", sorvane::testing::readFile(sorvane::testing::builtFile(STUB_ESP_PATH)));
        EXPECT_TRUE(stub_.load(path)) << stub_.error();
        auto get = reinterpret_cast<StubGetStateFn>(stub_.symbol("StubGetState"));
        StubState& state = *get();
        state = StubState{};
        state.length = 5000;
        return state;
    }

    static bool called(const StubState& stub, const std::string& call) {
        return std::find(stub.calls.begin(), stub.calls.end(), call) != stub.calls.end();
    }

    static std::string name(const TApForm1& form) { return platform::fromQString(form.edtName->text()); }

    // Our MP3 module in the program folder, its stand-in sound device on: it takes each file whole
    // at once, and its plays are timed by a clock that advance() moves with the program's.
    const sorvane::testing::StandInSound& useStandInSound() {
        const std::string module =
            write("mpg123.esp", sorvane::testing::readFile(sorvane::testing::builtFile(MPG123_ESP_PATH)));
        EXPECT_TRUE(mp3Module_.load(module)) << mp3Module_.error();  // the program's copy: the same module
        sound_.emplace(mp3Module_);
        return *sound_;
    }
    void advance(int ms) {
        if (sound_) sound_->advance(ms);
        clock_.advance(ms);
    }

    std::string a_;
    std::string b_;
    std::string c_;
    std::string page_;
    platform::SharedLibrary stub_;
    platform::ManualTimerClock clock_;
    platform::ScopedTimerClock timers_{clock_};
    platform::SharedLibrary mp3Module_;
    std::optional<sorvane::testing::StandInSound> sound_;
};

TEST_F(VantropeWindow, AShowOfPicturesAndALocalPageRunsOnceThroughAndEndsTheProgram) {
    const std::string path = list({"# four pages", a_, "|" + b_, c_, page_});
    TApForm1& form = start({path, "-Time1"});
    EXPECT_EQ(form.modFunc, kModList);
    EXPECT_EQ(form.ListPag->count(), 4);
    EXPECT_TRUE(form.PanelMp3->isHidden());  // no MP3 list: the page list fills the window
    EXPECT_TRUE(form.FormDsp->isVisible());
    EXPECT_TRUE(form.btnAway->isChecked());
    EXPECT_TRUE(form.TimerPag.enabled());
    EXPECT_EQ(form.TimerPag.interval(), 100);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("えVantrope - ") + path);

    // The first page of a show loaded at start-up goes full screen, fitted keeping its ratio.
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "a.jpg");
    EXPECT_TRUE(form.FormDsp->flgFull);
    EXPECT_EQ(form.BtnFull->CaptionA()->Caption(), ansi("元画面"));
    EXPECT_EQ(form.FormDsp->Image1->picture().size(), QSize(40, 20));
    EXPECT_TRUE(form.FormDsp->Image1->Stretch() && form.FormDsp->Image1->Proportional());
    EXPECT_EQ(form.TimerPag.interval(), 1000);

    form.TimerPagTimer();
    EXPECT_EQ(name(form), "b.png");
    EXPECT_EQ(form.FormDsp->Image1->picture().size(), QSize(20, 40));
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "c.jpg");
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "page.html");
    EXPECT_EQ(form.FormDsp->pageKind, kKindHtml);
    // Pages from lists: a local page runs no script (Linkwell's test shows what that keeps out).
    EXPECT_TRUE(form.FormDsp->WebBrowser1->localContentRestricted());
    EXPECT_FALSE(form.FormDsp->PanelUrl->isHidden());
    EXPECT_TRUE(form.FormDsp->PanelImg->isHidden());
    EXPECT_TRUE(form.isVisible());

    // Round once: the program ends, its windows with it.
    form.TimerPagTimer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.FormDsp->isVisible());
    EXPECT_TRUE(messages().empty());
}

TEST_F(VantropeWindow, TheUsersControlsStopPickRepeatAndEnd) {
    TApForm1& form = start({list({a_, b_, c_}), "-Time9"});
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "a.jpg");

    // A click on the picture stops the show where it is; the next tick only switches the timer off.
    QTest::mouseClick(form.FormDsp->Image1, Qt::LeftButton);
    EXPECT_EQ(form.BtnStop->CaptionA()->Caption(), ansi("再開"));
    form.TimerPagTimer();
    EXPECT_FALSE(form.TimerPag.enabled());
    EXPECT_EQ(name(form), "a.jpg");
    // Another click restarts it with the page after the one on show.
    QTest::mouseClick(form.FormDsp->Image1, Qt::LeftButton);
    EXPECT_EQ(form.BtnStop->CaptionA()->Caption(), ansi("停止"));
    EXPECT_EQ(form.TimerPag.interval(), 100);
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "b.png");

    // A double click toggles full screen.
    const bool full = form.FormDsp->flgFull;
    QTest::mouseDClick(form.FormDsp->Image1, Qt::LeftButton);
    EXPECT_NE(form.FormDsp->flgFull, full);

    // A page picked in the list runs from there as the user's run: with "繰返" it goes round.
    form.btnRepeat->click();
    EXPECT_FALSE(form.state.flgOnce);
    form.ListPagClick(2);
    EXPECT_FALSE(form.state.flgRun);
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "c.jpg");
    form.TimerPagTimer();
    EXPECT_EQ(name(form), "a.jpg");
    // With "一巡" it ends after the last page.
    form.btnAway->click();
    EXPECT_TRUE(form.state.flgOnce);
    form.ListPagClick(2);
    form.TimerPagTimer();
    EXPECT_TRUE(form.isVisible());
    form.TimerPagTimer();
    EXPECT_FALSE(form.isVisible());

    // The character size of the lists follows its box; the end button ends the program.
    TApForm1& other = start({list({a_, b_})});
    other.edtSize->setValue(20);
    EXPECT_EQ(other.Panel3->font().pointSize(), 20);
    other.BtnEndClick();
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(other.FormDsp->isVisible());
}

TEST_F(VantropeWindow, ASingleItemIsShownOnceFullScreenThenStopsOrGoesBack) {
    // A picture: shown once, then stopped; the stop button restarts a one-page show.
    TApForm1& picture = start({a_});
    EXPECT_EQ(picture.ListPag->count(), 1);
    EXPECT_FALSE(picture.BtnFull->isEnabled());
    EXPECT_TRUE(picture.btnRepeat->isChecked());
    picture.TimerPagTimer();
    EXPECT_TRUE(picture.FormDsp->flgFull);
    EXPECT_FALSE(picture.TimerPag.enabled());
    EXPECT_EQ(picture.BtnStop->CaptionA()->Caption(), ansi("再開"));
    picture.BtnStopClick();
    EXPECT_TRUE(picture.TimerPag.enabled());
    EXPECT_EQ(picture.TimerPag.interval(), 100);

    // A page: the stop button becomes the back button and the program stays.
    TApForm1& page = start({page_});
    page.TimerPagTimer();
    EXPECT_EQ(page.FormDsp->pageKind, kKindHtml);
    EXPECT_EQ(page.BtnStop->CaptionA()->Caption(), ansi("戻る"));
    EXPECT_FALSE(page.TimerPag.enabled());  // no tick closes it
    page.BtnStopClick();
    EXPECT_EQ(page.BtnStop->CaptionA()->Caption(), ansi("戻る"));
    EXPECT_TRUE(page.isVisible());
}

TEST_F(VantropeWindow, AFittedPictureAsTheDisplayWindowDrawsIt) {
    // The saved bounds include the frame: the area inside is 400 x 400.
    QWidget probe;
    probe.show();
    const QMargins frame = platform::frameMargins(&probe);
    write("ini/Vantrope.ini",
          "[Vantrope]\r\nformDspWidth=" + std::to_string(400 + frame.left() + frame.right()) +
              "\r\nformDspHeight=" + std::to_string(400 + frame.top() + frame.bottom()) + "\r\n");
    const std::string wide =
        dir_.write("wide.png", png(platform::testing::twoHalves(200, 100, Qt::red, Qt::blue)));
    TApForm1& form = start({list({wide, a_})});
    form.TimerPagTimer();  // full screen for the first page
    form.apFullScreen(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FormDsp->PanelDsp->size() == QSize(400, 400); }, 5000))
        << form.FormDsp->PanelDsp->width() << "x" << form.FormDsp->PanelDsp->height();

    // "固定比": the picture panel takes the picture's proportions across the width, centred.
    form.FormDsp->showPage(wide, 0, false);
    EXPECT_EQ(form.FormDsp->PanelImg->geometry(), QRect(3, 100, 400, 200));
    const QImage shot = form.FormDsp->grab().toImage();
    using platform::testing::near;
    EXPECT_TRUE(near(shot.pixel(200, 50), Qt::black));   // above the picture
    EXPECT_TRUE(near(shot.pixel(20, 150), Qt::red));     // its left half, stretched
    EXPECT_TRUE(near(shot.pixel(380, 150), Qt::blue));   // its right half
    EXPECT_TRUE(near(shot.pixel(200, 350), Qt::black));  // below it
    EXPECT_TRUE(near(shot.pixel(1, 150), Qt::black));    // the margin at the left

    // The window sized anew: the picture keeps its fit in the new area.
    form.FormDsp->resize(600, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FormDsp->PanelDsp->size() == QSize(600, 400); }, 5000));
    EXPECT_EQ(form.FormDsp->PanelImg->geometry(), QRect(3, 50, 600, 300));
    form.FormDsp->resize(400, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FormDsp->PanelDsp->size() == QSize(400, 400); }, 5000));

    // "固定": the picture's own size in the middle.
    form.FormDsp->showPage(wide, 1, false);
    EXPECT_EQ(form.FormDsp->PanelImg->geometry(), QRect(100, 150, 200, 100));
    const QImage own = form.FormDsp->grab().toImage();
    EXPECT_TRUE(near(own.pixel(150, 200), Qt::red));
    EXPECT_TRUE(near(own.pixel(250, 200), Qt::blue));
    EXPECT_TRUE(near(own.pixel(50, 200), Qt::black));
}

TEST_F(VantropeWindow, FullScreenAcrossMonitorsFromTheChosenOne) {
    useScreens({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96},
                platform::ScreenInfo{QRect(1024, 0, 1024, 768), QRect(1024, 0, 1024, 740), 96}});
    write("ini/Vantrope.ini", "[Vantrope]\r\nMultiMon=2\r\nDispMon=2\r\n");
    TApForm1& form = start({list({a_, b_})});
    form.TimerPagTimer();
    EXPECT_EQ(form.FormDsp->geometry(), QRect(1023, -3, 2054, 774));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.FormDsp->flgFull);
    EXPECT_EQ(form.BtnFull->CaptionA()->Caption(), ansi("全画面"));
    form.BtnFullClick();
    EXPECT_TRUE(form.FormDsp->flgFull);
    QTest::keyClick(form.FormDsp.get(), Qt::Key_Escape);
    EXPECT_FALSE(form.FormDsp->flgFull);

    // A web page takes the keys itself: Esc pressed on it leaves full screen all the same.
    bool loaded = false;
    QObject::connect(form.FormDsp->WebBrowser1, &platform::WebView::documentComplete, &form,
                     [&](const std::string&, bool) { loaded = true; });
    form.BtnFullClick();
    form.FormDsp->showPage(page_, 0, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
    QWidget* view = form.FormDsp->WebBrowser1->engineView();
    QWidget* keys = view->focusProxy() != nullptr ? view->focusProxy() : view;
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(form.FormDsp->flgFull);
    EXPECT_EQ(form.BtnFull->CaptionA()->Caption(), ansi("全画面"));
}

TEST_F(VantropeWindow, TheBarShowsEveryControlWholeOnSmallAndLargeScreens) {
    // The ini's width (400) is narrower than the bar; the characters grow with the screen.
    write("ini/Vantrope.ini", "[Vantrope]\r\nformWidth=400\r\n");
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1000), QSize(2560, 1440)}) {
        SCOPED_TRACE(screen.height());
        useScreen(screen.width(), screen.height());
        TApForm1& form = start({list({a_})});
        EXPECT_EQ(sorvane::testing::BarFaults(*form.Panel20), std::vector<std::string>{});
        EXPECT_GT(form.edtName->width(), 100);
        // The speed buttons show two different pictures of their size; their words are the hints.
        const QSize glyph = form.btnRepeat->iconSize();
        EXPECT_GE(glyph.height(), form.btnRepeat->height() - 6);
        const QImage repeat = form.btnRepeat->icon().pixmap(glyph).toImage();
        const QImage once = form.btnAway->icon().pixmap(glyph).toImage();
        EXPECT_FALSE(repeat.isNull());
        EXPECT_NE(repeat, once);
        EXPECT_EQ(platform::fromQString(form.btnRepeat->toolTip()), ansi("繰返"));
        EXPECT_EQ(platform::fromQString(form.btnAway->toolTip()), ansi("一巡"));
    }
}

TEST_F(VantropeWindow, WindowsPlacedBeyondASmallScreenComeBackOntoIt) {
    // Places for a wide screen on one of 1024 x 768 (available: all but a panel of 28 below), less
    // than 100 pixels of either title bar on it.
    useScreens({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96}});
    write("ini/Vantrope.ini",
          "[Vantrope]\r\nFormTop=60\r\nFormLeft=1000\r\nFormWidth=780\r\n"
          "FormDspTop=500\r\nformDspLeft=1000\r\nformDspWidth=640\r\nformDspHeight=480\r\n");
    TApForm1& form = start({list({a_})});
    const QRect free(0, 0, 1024, 740);
    // The main window takes its bounds before it is shown: moved left just enough for its 780
    // pixels, and not up.
    EXPECT_EQ(platform::outerBounds(&form).topLeft(), QPoint(1024 - 780, 60));
    const QRect display = platform::outerBounds(form.FormDsp.get());
    EXPECT_TRUE(free.contains(display)) << display.x() << "," << display.y();
    EXPECT_EQ(display.size(), QSize(640, 480));
}

TEST_F(VantropeWindow, TheShippedSettingsStandWholeOnSmallAndLargeScreens) {
    // The shipped place is meant for the main window's own width; its bar makes it wider.
    write("ini/Vantrope.ini", sorvane::testing::readFile(std::string(sorvane::testing::sourceDir()) +
                                                         "/runtime/ini/Vantrope.ini"));
    for (const QRect free : {QRect(0, 0, 1280, 984), QRect(0, 0, 800, 572)}) {
        SCOPED_TRACE(free.width());
        useScreens({platform::ScreenInfo{QRect(0, 0, free.width(), free.height() + 40), free, 96}});
        TApForm1& form = start({list({a_})});
        for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.FormDsp.get())}) {
            const QRect outer = platform::outerBounds(window);
            EXPECT_TRUE(free.contains(outer))
                << window->objectName().toStdString() << " at " << outer.x() << "," << outer.y() << " "
                << outer.width() << "x" << outer.height();
        }
        // The window holds its whole bar.
        for (const QWidget* button :
             {static_cast<QWidget*>(form.BtnEnd), static_cast<QWidget*>(form.BtnProg)}) {
            EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())))
                << button->objectName().toStdString();
        }
    }
}

TEST_F(VantropeWindow, TheOtherNamesOnlyStartUpAndShowTheMainWindow) {
    const std::string path = list({a_, b_});
    struct Case {
        const char* name;
        Mode mode;
        const char* text;
    };
    for (const Case& c :
         {Case{"LINKWELL", Mode::Url, "LURLファイルで指定されたURLをスライドとして表示します"},
          Case{"chimerel", Mode::Mp3, "指定されたMp3を演奏します"},
          Case{"FOLIANT", Mode::Page, "ディレクトリ内の画像、またはリンクファイルで指定された"}}) {
        SCOPED_TRACE(c.name);
        TApForm1& form = start({path}, c.name);
        EXPECT_EQ(form.mode, c.mode);
        EXPECT_EQ(lib::ap00Cmn.nameProg, c.name);
        EXPECT_EQ(lib::ap00Cmn.textProg.substr(0, ansi(c.text).size()), ansi(c.text));
        EXPECT_EQ(form.ListPag->count(), 0);
        EXPECT_FALSE(form.TimerPag.enabled());
        EXPECT_FALSE(form.FormDsp->isVisible());
        EXPECT_TRUE(form.SystemMenu->itemIds().empty());
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(VantropeWindow, Mp3ListPlaysFileByFileAndTheLastSideEndsTheProgram) {
    StubState& stub = installDecoder();
    const std::string one = dir_.write("music/one.mp3", "");
    const std::string two = dir_.write("music/two.MP3", "");
    const std::string three = dir_.write("music/three.mp3", "");
    TApForm1& form = start({list({one, "|" + two, three, a_})});
    ASSERT_NE(form.player, nullptr);
    EXPECT_TRUE(called(stub, "ESSetBuffers(h,8,8196)"));
    EXPECT_TRUE(called(stub, "ESSetInputName(h," + one + ")"));
    EXPECT_TRUE(called(stub, "ESPlay(h)"));
    EXPECT_EQ(form.ListMp3->itemIndex(), 0);
    EXPECT_EQ(form.TimeProgress1->max(), 5000);
    EXPECT_TRUE(form.state.flgMp3Side);  // the controls act on the MP3 list
    EXPECT_FALSE(form.CmbSize->isEnabled());

    // The bar between the lists gives the page list more room.
    ASSERT_TRUE(form.Splitter1->isVisible());
    const int pageListWidth = form.PanelPag->width();
    QTest::mousePress(form.Splitter1, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(form.Splitter1, QPoint(-29, 10));
    QTest::mouseRelease(form.Splitter1, Qt::LeftButton, {}, QPoint(-29, 10));
    EXPECT_EQ(form.PanelPag->width(), pageListWidth + 30);
    EXPECT_EQ(form.PanelMp3->geometry().right() + 1, form.Splitter1->x());

    // Playing: the bar follows the position.
    stub.playerMode = ES_MODE_PLAYING;
    stub.position = 1200;
    form.TimerMp3Timer();
    EXPECT_EQ(form.TimeProgress1->position(), 1200);
    EXPECT_EQ(platform::fromQString(form.TimeProgress1->toolTip()), "0:00:01/0:00:05");
    // The length the module gave at the open was its estimate; measured, it is another.
    stub.length = 7300;
    form.TimerMp3Timer();
    EXPECT_EQ(form.TimeProgress1->max(), 7300);
    EXPECT_EQ(platform::fromQString(form.TimeProgress1->toolTip()), "0:00:01/0:00:07");

    // A file played to its end: the next one, after closing the player.
    stub.playerMode = ES_MODE_FINISHED;
    stub.calls.clear();
    form.TimerMp3Timer();
    EXPECT_EQ(form.ListMp3->itemIndex(), 1);
    EXPECT_TRUE(called(stub, "ESClose(h)"));
    EXPECT_TRUE(called(stub, "ESSetInputName(h," + two + ")"));
    EXPECT_EQ(name(form), "two.MP3");
    form.TimerMp3Timer();
    EXPECT_EQ(form.ListMp3->itemIndex(), 2);

    // Stop on the MP3 side pauses the player and the MP3 timer; again resumes.
    form.BtnStopClick();
    EXPECT_TRUE(called(stub, "ESPause(h)"));
    EXPECT_FALSE(form.TimerMp3.enabled());
    EXPECT_EQ(form.BtnStop->CaptionA()->Caption(), ansi("再開"));
    form.BtnStopClick();
    EXPECT_TRUE(called(stub, "ESResume(h)"));
    EXPECT_TRUE(form.TimerMp3.enabled());

    // The last file of a one-pass list: the MP3 side is over; the pages end the program.
    form.TimerMp3Timer();
    EXPECT_TRUE(form.state.flgMp3Done);
    EXPECT_FALSE(form.TimerMp3.enabled());
    EXPECT_TRUE(form.isVisible());
    form.TimerPagTimer();  // the one page
    form.TimerPagTimer();  // round once
    EXPECT_FALSE(form.isVisible());
}

TEST_F(VantropeWindow, AnMp3SideThatCannotPlaySaysSoOnceAndThePagesGoOn) {
    StubState& stub = installDecoder();
    stub.failCall = "ESInitStream";
    stub.failCode = ES_ERR_OUTPUT;
    const std::string song = dir_.write("music/song.mp3", "");
    TApForm1& form = start({list({song, dir_.write("music/other.mp3", ""), a_, b_})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty(); }, 5000));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], song + ansi("の初期処理でエラーが発生しました") + "\r\n" +
                                 ansi("音声を出力できる装置がありません。"));
    EXPECT_TRUE(form.state.flgMp3Done);
    EXPECT_FALSE(form.TimerMp3.enabled());
    EXPECT_FALSE(form.state.flgMp3Side);
    form.TimerPagTimer();
    form.TimerPagTimer();
    EXPECT_TRUE(form.isVisible());
    form.TimerPagTimer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(VantropeWindow, AShowThatEndsBehindAMessageEndsTheProgramOnceItIsAnswered) {
    // The MP3 side fails while the pages run; the user has not answered the box when the last
    // page has had its time.
    StubState& stub = installDecoder();
    write("ini/Vantrope.ini", "[Vantrope]\r\nsleepMp3=0\r\nMP3Timer=60000\r\nTime=2\r\n");
    const std::string song = dir_.write("music/song.mp3", "");
    TApForm1& form = start({list({song, a_, b_})});
    stub.playerMode = ES_MODE_PLAYING;
    stub.position = 1200;
    form.TimerMp3Timer();
    struct WhileTold {
        std::string lastPage;
        bool pagesOver = false;
        bool windowsShown = false;
    } told;
    dialogs_.whileOpen = [&](const platform::MessageRequest&) {
        for (int i = 0; i < 10 && form.TimerPag.enabled(); ++i)
            clock_.advance(2000);
        told.lastPage = form.currentEntry;
        told.pagesOver = !form.TimerPag.enabled();
        told.windowsShown = form.isVisible() && form.FormDsp->isVisible();
    };
    stub.playerMode = ES_MODE_FINISHED;
    stub.lastError = ES_ERR_OUTPUT;
    form.TimerMp3Timer();

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(told.lastPage, b_);
    EXPECT_TRUE(told.pagesOver) << "the pages ran on behind the box to their end";
    EXPECT_TRUE(told.windowsShown) << "the windows stood behind the box";
    // Answered: the program ends, its windows with it.
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.FormDsp->isVisible());
}

TEST_F(VantropeWindow, AnOutputThatFailsWhilePlayingIsToldByWhenItFailed) {
    // The module opens the device while it plays: a play that ends with an output error before
    // any sound never had a device; one that played a while lost it.
    StubState& stub = installDecoder();
    const std::string song = dir_.write("music/song.mp3", "");
    struct Case {
        int position;
        const char* step;
    };
    for (const Case& c :
         {Case{0, "の初期処理でエラーが発生しました"}, Case{1200, "のMp3Timer処理でエラーが発生しました"}}) {
        SCOPED_TRACE(c.position);
        stub.lastError = ES_ERR_NONE;
        const std::size_t told = messages().size();
        TApForm1& form = start({list({song, a_})});
        stub.playerMode = ES_MODE_PLAYING;
        stub.position = c.position;
        form.TimerMp3Timer();
        stub.playerMode = ES_MODE_FINISHED;
        stub.lastError = ES_ERR_OUTPUT;
        form.TimerMp3Timer();
        ASSERT_EQ(messages().size(), told + 1);
        EXPECT_EQ(messages().back(),
                  song + ansi(c.step) + "\r\n" + ansi("音声を出力できる装置がありません。"));
        EXPECT_TRUE(form.state.flgMp3Done);
    }
}

TEST_F(VantropeWindow, WithoutADecoderTheMp3SideIsOverAndAnMp3OnlyStartEnds) {
    const std::string song = dir_.write("music/song.mp3", "");
    TApForm1& form = start({list({song, a_})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty(); }, 5000));
    // The Part's text first, then why in Japanese: no module in the program folder plays MP3.
    EXPECT_EQ(messages()[0],
              "Failed to play " + song + ": no decoder for this type of file found.\r\n" +
                  ansi("フォルダ「") + platform::fromUtf8(bin_) +
                  ansi("」に、MP3 ファイルを再生できるデコーダモジュール（.esp）がありません。"));
    EXPECT_TRUE(form.state.flgMp3Done);
    form.TimerPagTimer();
    form.TimerPagTimer();
    EXPECT_FALSE(form.isVisible());

    EXPECT_THROW(start({list({song}, "songs.LMp3")}), platform::SilentAbort);
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(VantropeWindow, ASingleMp3FileGetsItsBarAndEndsWithIt) {
    StubState& stub = installDecoder();
    const std::string song = dir_.write("music/song.mp3", "");
    TApForm1& form = start({song});
    EXPECT_EQ(form.modFunc, kModItem);
    EXPECT_TRUE(form.Panel3->isHidden());
    EXPECT_FALSE(form.TimeProgress2->isHidden());
    EXPECT_FALSE(form.FormDsp->isVisible());
    EXPECT_TRUE(form.btnAway->isChecked());
    EXPECT_EQ(sorvane::testing::BarFaults(*form.Panel20), std::vector<std::string>{});
    EXPECT_TRUE(called(stub, "ESSetInputName(h," + song + ")"));
    stub.playerMode = ES_MODE_FINISHED;
    form.TimerMp3Timer();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(VantropeWindow, ASoundServerThatNeverAnswersHoldsNeitherTheWindowsNorThePages) {
    sorvane::testing::SilentSoundServer server;
    const sorvane::testing::NoSoundSystem sound(server.address(), dir_.file("missing.conf"));
    const std::string module =
        write("mpg123.esp", sorvane::testing::readFile(sorvane::testing::builtFile(MPG123_ESP_PATH)));
    ASSERT_TRUE(mp3Module_.load(module)) << mp3Module_.error();  // the program's copy: the same module
    const auto outputsAlive = reinterpret_cast<ESXOutputsAliveFn>(mp3Module_.symbol("ESXOutputsAlive"));
    ASSERT_NE(outputsAlive, nullptr);
    const int32_t outputsBefore = outputsAlive();
    write("ini/Vantrope.ini", "[Vantrope]\r\nsleepMp3=0\r\nMP3Timer=50\r\nTime=300\r\n");
    const std::string song = dir_.write("music/song.mp3", sorvane::testing::silentMp3(40));
    TApForm1& form = start({list({song, a_, b_})});

    // The windows stand and the page show runs while the module still waits for the server.
    ASSERT_NE(form.player, nullptr);
    EXPECT_EQ(form.player->GetPlayerMode() & 0xFF, ES_MODE_PLAYING);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.FormDsp->isVisible());
    EXPECT_TRUE(form.TimerPag.enabled());
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(sorvane::testing::waitUntil([&] { return server.acceptWaiting() > 0; },
                                            "the module's connection to the sound server"));
    clock_.advance(100);
    EXPECT_EQ(form.currentEntry, a_);

    // The output gives up: no device; the pages go on.
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&] {
            clock_.advance(50);
            return !messages().empty();
        },
        "the no-device message"));
    EXPECT_EQ(messages()[0], song + ansi("の初期処理でエラーが発生しました") + "\r\n" +
                                 ansi("音声を出力できる装置がありません。"));
    EXPECT_TRUE(form.state.flgMp3Done);
    EXPECT_TRUE(form.isVisible());
    clock_.advance(300 * 1000);
    EXPECT_EQ(form.currentEntry, b_);
    clock_.advance(300 * 1000);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages().size(), 1u);

    // The open left waiting for the server ends once the server goes, before the sound system's
    // settings change back under it.
    form_.reset();
    server.closeAll();
    EXPECT_TRUE(sorvane::testing::waitUntil([&] { return outputsAlive() <= outputsBefore; },
                                            "the abandoned open to free its output"));
}

TEST_F(VantropeWindow, ALargeMp3HoldsNeitherTheWindowsNorThePagesWhileItsLengthIsMeasured) {
    const sorvane::testing::NoSoundSystem sound("unix:" + dir_.file("no-server"), dir_.file("missing.conf"));
    const std::string module =
        write("mpg123.esp", sorvane::testing::readFile(sorvane::testing::builtFile(MPG123_ESP_PATH)));
    platform::SharedLibrary loaded;  // the program's own copy: the same module in the process
    ASSERT_TRUE(loaded.load(module)) << loaded.error();
    const std::string song = dir_.mkdir("music") + "large.mp3";
    const int32_t lengthMs = sorvane::testing::writeLargeMp3(song, 24000);
    std::optional<sorvane::testing::HeldLengthScans> held;
    held.emplace(reinterpret_cast<ESXHoldLengthScansFn>(loaded.symbol("ESXHoldLengthScans")));

    // The windows stand, the song has a length to show and the pages run while the module has
    // read no more of the file than its head.
    TApForm1& form = start({list({song, a_})});
    ASSERT_FALSE(held->timedOut()) << "the start waited for the measure";
    ASSERT_NE(form.player, nullptr);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.FormDsp->isVisible());
    EXPECT_TRUE(form.TimerPag.enabled());
    EXPECT_GT(form.TimeProgress1->max(), 0);
    EXPECT_NE(form.TimeProgress1->max(), lengthMs) << "the whole file was read";
    clock_.advance(100);
    EXPECT_EQ(form.currentEntry, a_);

    // Measured, the player has the song's own length.
    held.reset();
    EXPECT_TRUE(sorvane::testing::waitUntil([&] { return form.player->GetSize() == lengthMs; },
                                            "the measured length"));
}

TEST_F(VantropeWindow, AnOutputThatTakesEachFileAtOncePlaysTheListInItsTimeToItsEnd) {
    const sorvane::testing::StandInSound& sound = useStandInSound();
    write("ini/Vantrope.ini", "[Vantrope]\r\nsleepMp3=0\r\nMP3Timer=200\r\n");
    // 8, 12 and 30 seconds and a little more (whole frames).
    struct Song {
        int frames;
        int seconds;  // the whole seconds in which it ends
    };
    const std::vector<Song> songs{{307, 9}, {460, 13}, {1149, 31}};
    Lines names;
    for (const Song& song : songs)
        names.push_back(dir_.write("music/" + std::to_string(song.frames) + ".mp3",
                                   sorvane::testing::silentMp3(song.frames)));
    TApForm1& form = start({list(names, "songs.LMp3")});
    ASSERT_NE(form.player, nullptr);

    long long taken = 0;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(names[i]);
        taken += static_cast<long long>(songs[i].frames) * sorvane::testing::kSamplesPerFrame * 4;
        ASSERT_TRUE(sorvane::testing::waitUntil([&] { return sound.state().bytesTaken == taken; },
                                                "the whole file taken by the device"));
        EXPECT_EQ(form.ListMp3->itemIndex(), static_cast<int>(i));
        // Second by second: the bar follows the sound, and the next file comes when it has played.
        int seconds = 0;
        while (form.isVisible() && form.ListMp3->itemIndex() == static_cast<int>(i) && seconds < 60) {
            advance(1000);
            if (++seconds == 4) {
                EXPECT_EQ(form.TimeProgress1->position(), 4000);
            }
        }
        EXPECT_EQ(seconds, songs[i].seconds);
    }
    // The last file played: with no pages the program ends, and nothing was said.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages().empty());
}

TEST_F(VantropeWindow, AnOutputWhoseWriteStallsPastTheLimitIsToldAsMissing) {
    const sorvane::testing::StandInSound& sound = useStandInSound();
    write("ini/Vantrope.ini", "[Vantrope]\r\nsleepMp3=0\r\nMP3Timer=200\r\n");
    const std::string song = dir_.write("music/song.mp3", sorvane::testing::silentMp3(307));
    sound.hold(true);
    TApForm1& form = start({list({song, a_})});
    ASSERT_TRUE(
        sorvane::testing::waitUntil([&] { return sound.state().writesHeld == 1; }, "the first write held"));
    advance(10000);
    EXPECT_TRUE(messages().empty()) << "told at the limit";
    advance(1000);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], song + ansi("の初期処理でエラーが発生しました") + "\r\n" +
                                 ansi("音声を出力できる装置がありません。"));
    EXPECT_TRUE(form.state.flgMp3Done);
    sound.hold(false);
}

TEST_F(VantropeWindow, AFailedHandOverIsToldBeforeTheFirstPageAndTheShowThenEnds) {
    write("ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=AVI\r\ncmd01Prog=player\r\ncmd01File=hand.m3u\r\n");
    write("ini/Vantrope.ini", "[Vantrope]\r\nTmpDir=/proc\r\nTime=2\r\n");
    const std::string path = list({dir_.write("films/a.avi", ""), dir_.write("films/b.avi", ""), a_});
    bool timerWhileTold = true;
    int pageWhileTold = 0;
    dialogs_.whileOpen = [&](const platform::MessageRequest&) {
        if (!form_) return;  // told inside the start
        timerWhileTold = form_->TimerPag.enabled();
        pageWhileTold = form_->ListPag->itemIndex();
    };
    TApForm1& form = start({path});
    EXPECT_FALSE(form.TimerPag.enabled());
    clock_.advance(60 * 1000);
    EXPECT_TRUE(messages().empty()) << "told once the windows stand";
    EXPECT_EQ(platform::fromQString(form.FormDsp->windowTitle()), ansi("画像(Vantrope)"));

    ASSERT_TRUE(sorvane::testing::waitUntil([&] { return !messages().empty(); }, "the hand-over message"));
    // The private work folder that could not be made is named, with why.
    EXPECT_EQ(messages()[0],
              ansi("メディアの一覧 hand.m3u を作業フォルダに作れませんでした\r\nフォルダ「/proc/sorvane-") +
                  std::to_string(::geteuid()) +
                  ansi("/」を作成できません。\r\nこの場所にはフォルダを作成できません。"));
    EXPECT_FALSE(timerWhileTold) << "the pages waited for the message";
    EXPECT_EQ(pageWhileTold, -1);
    EXPECT_TRUE(starter_.starts.empty());

    // Then the show: its one page, and the end of the program.
    clock_.advance(100);
    EXPECT_EQ(name(form), "a.jpg");
    EXPECT_TRUE(form.isVisible());
    clock_.advance(2000);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages().size(), 1u);

    // With nothing else in the list, the program ends once it is told.
    EXPECT_THROW(start({list({dir_.file("films/a.avi")}, "media.ZLnk")}), platform::SilentAbort);
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(VantropeWindow, AHandOverFolderTakenByAFileIsNamedWithWhy) {
    write("ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=AVI\r\ncmd01Prog=player\r\ncmd01File=hand.m3u\r\n");
    const std::string tmp = dir_.mkdir("tmp");
    const std::string folder = dir_.write("tmp/sorvane-" + std::to_string(::geteuid()), "");
    write("ini/Vantrope.ini", "[Vantrope]\r\nTmpDir=" + tmp + "\r\n");
    EXPECT_THROW(start({list({dir_.write("films/a.avi", "")}, "media.ZLnk")}), platform::SilentAbort);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              ansi("メディアの一覧 hand.m3u を作業フォルダに作れませんでした\r\nフォルダ「") + folder +
                  ansi("/」を使えません。\r\n同じ名前のファイルまたはフォルダが既にあります。"));
    EXPECT_TRUE(starter_.starts.empty());
}

TEST_F(VantropeWindow, MediaGoToTheirProgramThroughAFileInThePrivateWorkFolder) {
    write("ini/zuProgram.ini",
          "[zuProgram]\r\ncmd01Ext=AVI,MPG\r\ncmd01Prog=player --queue\r\ncmd01File=hand.m3u,UTF8\r\n");
    write("ini/Vantrope.ini", "[Vantrope]\r\nTmpDir=" + dir_.mkdir("tmp") + "\r\n");
    const std::string filmName = dir_.write("films/映画.avi", "");  // the name on the disk (UTF-8)
    const std::string film = platform::fromUtf8(filmName);          // as lists write it
    const std::string clip = dir_.write("films/clip.mpg", "");
    const std::string path = list({film, clip, a_, "[CMD] tool --from-list"});
    TApForm1& form = start({path});
    ASSERT_FALSE(form.handOverPath.empty());
    EXPECT_EQ(form.handOverPath.rfind(dir_.path() + "tmp/", 0), 0u);
    EXPECT_EQ(platform::ExtractFileName(form.handOverPath), "hand.m3u");
    EXPECT_EQ(sorvane::testing::readFile(platform::toUtf8(form.handOverPath)),
              filmName + "\r\n" + clip + "\r\n");
    const auto& starts = starter_.starts;
    // The command of the list given on the command line, then the hand-over.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].argv, (Lines{"tool", "--from-list"}));
    EXPECT_EQ(starts[1].argv, (Lines{"player", "--queue", form.handOverPath}));
    EXPECT_EQ(form.ListPag->count(), 1);

    // A second Vantrope started while the first runs writes its list under the same name in a
    // folder of its own: the first one's player still finds the first one's media.
    const std::unique_ptr<TApForm1> first = std::move(form_);
    const TApForm1& second = start({list({clip, b_}, "other.ZLnk")});
    ASSERT_FALSE(second.handOverPath.empty());
    EXPECT_NE(second.handOverPath, first->handOverPath);
    EXPECT_EQ(platform::ExtractFileName(second.handOverPath), "hand.m3u");
    EXPECT_EQ(sorvane::testing::readFile(platform::toUtf8(second.handOverPath)), clip + "\r\n");
    EXPECT_EQ(sorvane::testing::readFile(platform::toUtf8(first->handOverPath)),
              filmName + "\r\n" + clip + "\r\n");
    EXPECT_EQ(starter_.starts.back().argv, (Lines{"player", "--queue", second.handOverPath}));
}

TEST_F(VantropeWindow, SwitchesAndSettingsKeepTheirRanges) {
    write("ini/Vantrope.ini", ansi("[Vantrope]\r\nMultiMon=7\r\nDispMon=3\r\nTime=abc\r\nDispSize=縮小\r\n"));
    TApForm1& form = start({list({a_}), "-Time300", "-Sizeなし", "-DispMon3"});
    EXPECT_EQ(form.settings.MultiMon, 1);
    EXPECT_EQ(form.settings.DispMon, 1);
    EXPECT_EQ(form.edtElapse->value(), 300);
    EXPECT_EQ(form.CmbSize->currentIndex(), 3);

    // An interval that is no number, or no number of seconds from 1 to 300, is told once, by its
    // switch and that range; the interval keeps its value.
    std::vector<std::string> notices;
    const platform::ScopedNoticeSink sink([&notices](const std::string& text) { notices.push_back(text); });
    struct Case {
        const char* value;
        const char* told;
    };
    for (const Case& c :
         {Case{"abc", "」は数値ではありません。"}, Case{"0", "」は 1 から 300 までの数ではありません。"},
          Case{"301", "」は 1 から 300 までの数ではありません。"},
          Case{"99999999999", "」は 1 から 300 までの数ではありません。"}}) {
        SCOPED_TRACE(c.value);
        notices.clear();
        lib::ForgetReportedSwitches();
        TApForm1& other = start({list({a_}), std::string("-Time") + c.value, "-Size拡大", "-DispMon2"});
        EXPECT_EQ(other.edtElapse->value(), 4);
        EXPECT_EQ(other.CmbSize->currentIndex(), 2);
        EXPECT_EQ(other.settings.DispMon, 2);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], ansi("起動オプション -Time の値「") + c.value + ansi(c.told) + "\r\n" +
                                  ansi("既定の値 4 を使います。"));
    }
}

TEST_F(VantropeWindow, ProgramButtonAndTheWindowMenu) {
    const std::string viewer = write("viewer", "");
    write("ini/Vantrope.ini", "[Vantrope]\r\nProgImg=viewer\r\nKeep=1\r\nTime=9\r\n");
    const std::string gif = dir_.write(
        "pages/g.gif", platform::testing::encodeGif(2, 2, {Qt::red, Qt::blue}, {{0, 1, 1, 0}, {1, 0, 0, 1}}));
    TApForm1& form = start({list({a_, gif})});
    form.TimerPagTimer();
    form.BtnProgClick();
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (Lines{viewer, a_}));
    form.TimerPagTimer();
    EXPECT_EQ(form.FormDsp->pageKind, kKindGif);
    form.BtnProgClick();
    EXPECT_EQ(starter_.starts.size(), 1u);  // nothing for a GIF page

    platform::WindowMenu& menu = *form.SystemMenu;
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{105, 0, 102, 101, 100, 0}));
    EXPECT_TRUE(menu.isRemoved(platform::StandardCommand::Restore));
    form.CmbSize->setCurrentIndex(2);
    form.edtElapse->setValue(12);
    menu.dispatch(105);
    const platform::IniFile ini(bin_ + "ini/Vantrope.ini");
    EXPECT_EQ(ini.readString("Vantrope", "Time", ""), "12");
    EXPECT_EQ(ini.readString("Vantrope", "DispSize", ""), ansi("拡大"));
    EXPECT_EQ(ini.readString("Vantrope", "Keep", ""), "1");
    EXPECT_FALSE(ini.readString("Vantrope", "FormTop", "").empty());
    EXPECT_FALSE(ini.readString("Vantrope", "FormWidth", "").empty());

    // The display window's "制御表示" brings the main window back.
    EXPECT_EQ(form.FormDsp->SystemMenu->itemText(113), ansi("制御表示"));
    form.showMinimized();
    form.FormDsp->SystemMenu->dispatch(113);
    EXPECT_FALSE(form.isMinimized());

    // The ReadMe window is made on first use; the program keeps its own globals.
    write("zust/Vantrope.zurm", ansi(". 見出し\r\n本文\r\n"));
    EXPECT_EQ(form.readme(), nullptr);
    menu.dispatch(101);
    ASSERT_NE(form.readme(), nullptr);
    EXPECT_TRUE(form.readme()->isVisible());
    const editor::TEd09Form1* const first = form.readme();
    menu.dispatch(101);
    EXPECT_EQ(form.readme(), first);  // asked again, the same window
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Vantrope");
    EXPECT_EQ(lib::ap00Cmn.pathZust, bin_ + "zust/Vantrope.zurm");
}

TEST_F(VantropeWindow, StartUpsThatStopInOrder) {
    const std::string empty = list({"# nothing"}, "empty.ZLnk");
    const std::string text = dir_.write("notes.txt", "text\r\n");
    for (const Lines& args : std::vector<Lines>{{"-Time5", dir_.path() + "pages"}, {empty}, {text}, {"-X"}}) {
        SCOPED_TRACE(args.front());
        EXPECT_THROW(start(args), platform::SilentAbort);
        EXPECT_EQ(lib::ap00Cmn.aboutOwner, nullptr);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_THROW(start({"-Ininone.ini", a_}), platform::SilentAbort);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], ansi("INI ファイルが不正です\r\n設定ファイル「") + dir_.file("none.ini") +
                                 ansi("」を読めません。\r\n見つかりません。"));

    // A list over the size bound is refused, told by its name and the bound, and nothing is left.
    const std::string big = list({a_}, "big.ZLnk");
    ASSERT_EQ(::truncate(big.c_str(), 9 * 1024 * 1024), 0);
    EXPECT_THROW(start({big}), platform::SilentAbort);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], ansi("リストが大きすぎるため、読み込みませんでした（8 MB まで）\r\n") + big);
}

// "-Dir" naming a folder on a mount whose daemon has stopped (every call on it held until the test
// releases it): the start asks it off the window thread and stops after the asking bound, telling
// which folder did not answer.
TEST_F(VantropeWindow, AStartFolderOnAMountThatStopsAnsweringStopsTheStartAfterTheBound) {
    dir_.write("stalled/a.jpg", "x");
    const std::string folder = dir_.file("stalled");
    sorvane::testing::StalledPaths stalled({folder});
    const platform::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
    EXPECT_THROW(start({"-Dir" + folder}), platform::SilentAbort);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], ansi("起動の対象を調べられませんでした\r\n") + folder + "\r\n" +
                                 platform::errorReason(ETIMEDOUT));
    EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sorvane::vantrope
