// Calmira's calendar window started from a program folder in a temporary folder with a fixed
// clock: the season page with today and a holiday, timer entries fired through the clock, diary
// files opened with the diary program, and the first argument that ends the program unseen.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "controls/button/button_geometry.h"
#include "controls/button/pl_button.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/editctl/file_drops.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "platform/gui/window_menu.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "programs/calmira/ap_main.h"
#include "tests/programs/calmira/calmira_window.h"
#include "tests/support/drag_and_drop.h"
#include "tests/support/layout_check.h"
#include "tests/support/shipped_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using fixtures::CalmiraWindow;

using platform::ansi;

TEST_F(CalmiraWindow, ShowsTodaysSeasonWithTodayAndAHolidayMarked) {
    TApForm1& form = start();
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(platform::fromQString(form.windowTitle()), "Calmira");
    EXPECT_EQ(lib::ap00Cmn.edMode, 4);
    EXPECT_EQ(lib::ap00Cmn.edFormState, 2);
    EXPECT_EQ(platform::fromQString(form.edtYear->text()), "2026");
    EXPECT_EQ(platform::fromQString(form.edtKi->text()), "1");
    EXPECT_EQ(form.btnCtrlKi->CaptionA()->Caption(), ansi("季"));
    EXPECT_EQ(platform::fromQString(form.pnlTime->text()), ansi("2026年123日 09:00:00 (1月6日 火)"));
    // Week 1 begins on Sunday 28 December; 1 January (button 25) is a holiday, today is button 30.
    EXPECT_EQ(form.ubtn[25]->CaptionA()->Caption(), "115");
    EXPECT_EQ(form.ubtn[25]->CaptionB()->Caption(), "1/1");
    EXPECT_EQ(form.ubtn[25]->GradEndColor(), kColorHoliday);
    EXPECT_EQ(form.ubtn[30]->GradEndColor(), kColorToday);
    EXPECT_EQ(form.ubtn[23]->GradEndColor(), kColorInfoBk);
    EXPECT_FALSE(form.ubtn[17]->isVisibleTo(&form));  // season 1 has six weeks
    EXPECT_EQ(form.GcboxCmd->count(), 5);             // no tool window is built into this test
    EXPECT_EQ(platform::fromQString(form.GcboxCmd->itemText(0)), ansi("ファイル確認"));
    EXPECT_NE(platform::fromQString(form.Memo1->toPlainText()).find("today's memo"), std::string::npos);
    EXPECT_TRUE(form.SystemMenu->isRemoved(platform::StandardCommand::Maximize));
    EXPECT_TRUE(form.Timer1.isRunning());
}

TEST_F(CalmiraWindow, TheClockFiresTimerEntriesThroughTheInjectedClock) {
    TApForm1& form = start();
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 9, 58, 30));
    form.Timer1Timer();
    EXPECT_EQ(form.zuMsgDlg, nullptr);  // made with the first message
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 9, 59, 1));
    form.Timer1Timer();
    EXPECT_FALSE(form.msgDlg().isHidden());
    EXPECT_EQ(platform::fromQString(form.msgDlg().memText->toPlainText()), "10:00 hello");
    EXPECT_TRUE(starter_.starts.empty());
    for (const int minute : {1, 3}) {  // ticks come at least every two minutes
        clock_.set(platform::EncodeDateTime(2026, 1, 6, 10, minute, 0));
        form.Timer1Timer();
    }
    EXPECT_TRUE(starter_.starts.empty());
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 10, 4, 30));
    form.Timer1Timer();
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{"tool", "--now"}));
    EXPECT_EQ(platform::fromQString(form.pnlTime->text()), ansi("2026年123日 10:04:30 (1月6日 火)"));
    form.msgDlg().close();
}

TEST_F(CalmiraWindow, ADayChangeTurnsThePageAndReloadsTheTables) {
    TApForm1& form = start();
    form.KGFlagSet(PageMode::G);
    EXPECT_EQ(platform::fromQString(form.edtKi->text()), "1");
    clock_.set(platform::EncodeDateTime(2026, 2, 1, 0, 0, 5));
    form.Timer1Timer();
    EXPECT_EQ(platform::fromQString(form.edtKi->text()), "2");
    EXPECT_EQ(form.page.kiDayStart, 1);
    EXPECT_FALSE(form.dayChange.dayEndPending);
    EXPECT_EQ(form.timers.timerMax, 2);
}

TEST_F(CalmiraWindow, ABadTimerLineIsSkippedAndReportedOncePerLoadWithItsFileAndLine) {
    // Tuesday's file: one good line before and one after the bad one.
    dir_.write("zust/zu00003.zust", "[TIMER BEGIN] x\r\n11:00M before\r\n1x:30M bad\r\n12:00M after\r\n");
    TApForm1& form = start();
    EXPECT_TRUE(dialogs_.messages().empty());  // not inside the start-up: once the window is up
    runPosted();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    const std::string where = zust_ + "zu00003.zust 3" + ansi("行目: ") + "1x:30M bad";
    EXPECT_NE(dialogs_.messages()[0].text.find(where), std::string::npos);
    EXPECT_EQ(form.timers.timerMax, 4);  // both files load, less the bad line
    EXPECT_EQ(form.timers.tblTimer[4].text, "after");

    // Every other load reports it once again: the file check, and the reload of the day change.
    const struct {
        const char* what;
        std::function<void()> load;
    } loads[] = {
        {"file check", [&] { form.runCommand(kCmdFileCheck); }},
        {"day change",
         [&] {
             clock_.set(platform::EncodeDateTime(2026, 1, 13, 0, 0, 5));  // the next Tuesday
             form.Timer1Timer();
         }},
    };
    std::size_t shown = 1;
    for (const auto& l : loads) {
        l.load();
        runPosted();
        ASSERT_EQ(dialogs_.messages().size(), ++shown) << l.what;
        EXPECT_NE(dialogs_.messages().back().text.find(where), std::string::npos) << l.what;
        EXPECT_EQ(form.timers.timerMax, 4) << l.what;
    }
    EXPECT_TRUE(parts_.tracked("P13:line[3],sParam[1x:30M bad]"));
}

TEST_F(CalmiraWindow, EntriesDueAtTheDayChangeFireAfterTheReload) {
    // Wednesday 7 January: an entry at the change moment, with or without early minutes (due
    // before the reload that loads it, so it fires at once), or a minute after it.
    const struct {
        int dayEndHour;
        int preMinute;
        const char* line;
        const char* shown;
    } cases[] = {
        {24, 0, "00:00M new day", "00:00 new day"},
        {24, 1, "00:00M new day", "00:00 new day"},
        {24, 1, "00:01M one past", "00:01 one past"},
        {28, 1, "04:00M change hour", "04:00 change hour"},
    };
    for (const auto& c : cases) {
        const int change = c.dayEndHour - 24;
        dir_.write("zust/zu00004.zust", std::string("[TIMER BEGIN] x\r\n") + c.line + "\r\n");
        writeIni("PreMinute=" + std::to_string(c.preMinute) +
                 "\r\nDayEndHour=" + std::to_string(c.dayEndHour) + "\r\n");
        // Half a minute before the change; the last tick of the old day, the reload, the next tick.
        const platform::DateTime at = platform::EncodeDateTime(2026, 1, 7, change, 0, 0);
        clock_.set(platform::IncMilliSecond(at, -30'000));
        TApForm1& form = start();
        clock_.set(platform::IncMilliSecond(at, -1'000));
        form.Timer1Timer();
        clock_.set(platform::IncMilliSecond(at, 1'000));
        form.Timer1Timer();  // the page turns (at midnight) and Wednesday's table is loaded
        EXPECT_EQ(form.zuMsgDlg, nullptr) << c.line;
        clock_.set(platform::IncMilliSecond(at, 2'000));
        form.Timer1Timer();
        ASSERT_NE(form.zuMsgDlg, nullptr) << c.line << " PreMinute " << c.preMinute;
        EXPECT_FALSE(form.msgDlg().isHidden()) << c.line;
        EXPECT_EQ(platform::fromQString(form.msgDlg().memText->toPlainText()), c.shown);
        form.msgDlg().close();
    }
}

TEST_F(CalmiraWindow, AfterASleepOnlyTheEntriesStillToComeStart) {
    // Wednesday 7 January: programs at 03:00, 08:00 and 09:01 (started a minute early); the
    // computer sleeps from Tuesday 23:59 to Wednesday 09:00, then from 09:00 to 10:30.
    dir_.write("zust/zu00004.zust",
               "[TIMER BEGIN] x\r\n03:00P [CMD] night\r\n08:00P [CMD] morning\r\n09:01P [CMD] soon\r\n");
    writeIni("PreMinute=1\r\nDayEndHour=24\r\n");
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 23, 59, 0));
    TApForm1& form = start();
    form.Timer1Timer();
    clock_.set(platform::EncodeDateTime(2026, 1, 7, 9, 0, 0));
    form.Timer1Timer();  // the page turns and Wednesday's table is loaded
    clock_.set(platform::EncodeDateTime(2026, 1, 7, 9, 0, 1));
    form.Timer1Timer();
    using Words = std::vector<std::vector<std::string>>;
    const auto started = [&] {
        Words words;
        for (const auto& s : starter_.starts)
            words.push_back(s.argv);
        return words;
    };
    EXPECT_EQ(started(), (Words{{"soon"}}));

    // The all-days entries of 10:00 (a message) and 10:05 (a program) fall due during the second
    // sleep: dropped and traced, neither shown nor started.
    clock_.set(platform::EncodeDateTime(2026, 1, 7, 10, 30, 0));
    form.Timer1Timer();
    EXPECT_EQ(started(), (Words{{"soon"}}));
    EXPECT_EQ(form.zuMsgDlg, nullptr);
    EXPECT_TRUE(parts_.tracked("tblTimerExecute():P30:missed[10:00 hello]"));
    EXPECT_TRUE(parts_.tracked("tblTimerExecute():P30:missed[10:05 [CMD] tool --now]"));
}

TEST_F(CalmiraWindow, APageBuildClearsTheFileCheckMarks) {
    // Season 1 of 2026 and season 2 both have a file for the day code x15.
    dir_.write("zust/zu26115.zust", "1");
    const std::string second = dir_.write("zust/zu26215.zust", "2");
    dir_.write("zust/zu261.zust", "season");
    TApForm1& form = start();
    form.runCommand(kCmdFileCheck);
    EXPECT_EQ(form.ubtn[25]->FontColor(), platform::clRed);
    EXPECT_EQ(form.btnCtrlKi->FontColor(), platform::clRed);  // the season's own file
    form.UpDnKiClick(1);
    EXPECT_EQ(form.ubtn[25]->FontColor(), platform::clWindowText);
    EXPECT_EQ(form.btnCtrlKi->FontColor(), platform::clWindowText);
    form.ubtnClick(25);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{diaryProg_, second}));
}

TEST_F(CalmiraWindow, NumberBoxesTakeDigitsAndPutBackWhatIsOutOfRange) {
    TApForm1& form = start();
    const auto type = [](QLineEdit* edit, const char* keys) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    };
    const struct {
        const char* what;
        QLineEdit* edit;
        const char* keys;
        bool enter;
        const char* text;     // the box afterwards
        const char* message;  // "" for none
    } cases[] = {
        {"year with a letter", form.edtYear, "20x7", false, "207", ""},
        {"year 0", form.edtYear, "0", true, "207", "年は1から3000までの数字で入力してください。"},
        // Acted on at each digit: 3, 30, 300; the fourth is put back.
        {"year above the range", form.edtYear, "3001", false, "300",
         "年は1から3000までの数字で入力してください。"},
        {"year", form.edtYear, "2027", false, "2027", ""},
        {"season letter", form.edtKi, "x", false, "1", ""},
        {"season 0 wraps", form.edtKi, "0", false, "8", ""},
        {"season 9 wraps", form.edtKi, "9", false, "1", ""},
        {"size below the range", form.edtSize, "5", true, "12",
         "文字の大きさは6から24までの数字で入力してください。"},
        {"size above the range", form.edtSize, "30", false, "12",
         "文字の大きさは6から24までの数字で入力してください。"},
        {"size", form.edtSize, "14", false, "14", ""},
    };
    form.boxSize->setValue(12);
    for (const auto& c : cases) {
        const std::size_t before = dialogs_.messages().size();
        type(c.edit, c.keys);
        if (c.enter) QTest::keyClick(c.edit, Qt::Key_Return);
        EXPECT_EQ(platform::fromQString(c.edit->text()), c.text) << c.what;
        if (*c.message != 0) {
            ASSERT_EQ(dialogs_.messages().size(), before + 1) << c.what;
            EXPECT_EQ(dialogs_.messages().back().text, ansi(c.message)) << c.what;
        } else {
            EXPECT_EQ(dialogs_.messages().size(), before) << c.what;
        }
    }
    // Acted on at once: the page of 2027 (season 1, from the last wrap), the calendar's font size.
    EXPECT_EQ(form.page.year, 2027);
    EXPECT_EQ(form.page.unit, 1);
    EXPECT_EQ(form.settings.charSize, 14);
    // The arrows: the year steps, the size too.
    form.boxYear->up->Click();
    EXPECT_EQ(form.page.year, 2028);
    form.boxSize->down->Click();
    EXPECT_EQ(form.settings.charSize, 13);
    form.boxYear->setValue(3000);
    form.boxYear->up->Click();
    EXPECT_EQ(platform::fromQString(form.edtYear->text()), "3000");
}

TEST_F(CalmiraWindow, TheWeekButtonsAndNowLieInsideTheWindow) {
    TApForm1& form = start();
    form.show();
    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    std::vector<controls::TplButton*> buttons{form.btnNow};
    for (int k = 10; k <= 16; ++k)  // 0 to 6 (season 1 has six weeks: "7" is hidden)
        buttons.push_back(form.ubtn[static_cast<std::size_t>(k)]);
    for (controls::TplButton* b : buttons) {
        const QRect inWindow(b->mapTo(&form, QPoint(0, 0)), b->size());
        EXPECT_TRUE(form.rect().contains(inWindow)) << b->objectName().toStdString();
        // The window's picture shows the button itself at its place.
        const QImage own = b->grab().toImage();
        const QPoint middle(b->width() / 2, b->height() * 3 / 4);
        EXPECT_EQ(shot.pixelColor(inWindow.topLeft() + middle), own.pixelColor(middle))
            << b->objectName().toStdString();
    }
}

// Where the pixels of a button's caption line land, in the button's own coordinates, drawn in `font`
// as the button draws it (lines centred one above the other, each centred across the button).
QRect captionInk(const controls::TplButton& b, const QFont& font, bool second) {
    const QFontMetrics metrics(font);
    controls::CaptionLinesInput lines;
    lines.height = b.height();
    lines.heightA = metrics.height();
    lines.heightB = metrics.height();
    lines.lineSpace = b.CaptionLineSpace();
    lines.firstEmpty = b.CaptionA()->Caption().empty();
    lines.secondEmpty = b.CaptionB()->Caption().empty();
    const controls::CaptionLinesTops tops = controls::TplButton::CaptionLines(lines);
    const QString text = platform::qs(second ? b.CaptionB()->Caption() : b.CaptionA()->Caption());
    const int width = metrics.horizontalAdvance(text);
    const controls::CaptionLinePlacement place =
        controls::placeCaptionLine(controls::TplBtnAlignment::taCenter, b.width(), 0, 0, 1, width);
    return metrics.tightBoundingRect(text).translated(controls::lineLeft(place, width),
                                                      (second ? tops.second : tops.first) + metrics.ascent());
}

TEST_F(CalmiraWindow, DayCellsHoldTheirTextsWholeAtEveryCharacterSize) {
    TApForm1& form = start();  // the 1024 x 768 screen: 13-pixel characters, cells designed 32 square
    form.show();
    const QRect screen = platform::screens().availableGeometry();
    const auto type = [](NumberBox* box, int value) {  // as typed into the box
        box->setValue(value);
        box->textEdited();
    };
    for (const int size : {6, 9, 12, 18, 24}) {
        type(form.boxSize, size);
        // Season 2 (seven weeks, "843"-like codes over "m/1" dates) and November with "12/1".
        for (const PageMode mode : {PageMode::K, PageMode::G}) {
            form.KGFlagSet(mode);
            type(form.boxKi, mode == PageMode::K ? 2 : 11);
            // The month page's seventh row lies below the calendar: six rows hold every month.
            const int last = mode == PageMode::K ? kButtons : kButtons - 7;
            for (int k = kFirstDayButton; k <= last; ++k) {
                const controls::TplButton& b = *form.ubtn[static_cast<std::size_t>(k)];
                if (!b.isVisibleTo(&form)) continue;
                const QRect inside = b.rect().adjusted(1, 1, -1, -1);  // within the frame
                QFont bold = b.font();
                bold.setBold(true);  // a clicked day is drawn bold
                for (const QFont& font : {b.font(), bold}) {
                    for (const bool second : {false, true}) {
                        if ((second ? b.CaptionB() : b.CaptionA())->Caption().empty()) continue;
                        EXPECT_TRUE(inside.contains(captionInk(b, font, second)))
                            << "size " << size << " button " << k << " line " << (second ? 2 : 1) << " \""
                            << (second ? b.CaptionB() : b.CaptionA())->Caption() << "\" bold " << font.bold()
                            << " in " << b.width() << "x" << b.height();
                    }
                }
                // Cells stand side by side inside the calendar, never over a neighbour.
                EXPECT_TRUE(form.PanelUbtn->rect().contains(b.geometry())) << size << " " << k;
                if (k > kFirstDayButton && (k - kFirstDayButton) % 7 != 0) {
                    EXPECT_EQ(form.ubtn[static_cast<std::size_t>(k - 1)]->geometry().right() + 1, b.x());
                }
            }
            if (mode == PageMode::K) {
                EXPECT_EQ(sorvane::testing::unreadableControls(*form.PanelUbtn), std::vector<std::string>{})
                    << size;
            }
            // The week buttons and "今" stay inside the window, the window on the screen.
            std::vector<controls::TplButton*> outside{form.btnNow};
            for (int k = 10; k <= 17; ++k) {
                if (form.ubtn[static_cast<std::size_t>(k)]->isVisibleTo(&form))
                    outside.push_back(form.ubtn[static_cast<std::size_t>(k)]);
            }
            for (const controls::TplButton* b : outside)
                EXPECT_TRUE(form.rect().contains(QRect(b->mapTo(&form, QPoint(0, 0)), b->size())))
                    << size << " " << b->objectName().toStdString();
            EXPECT_TRUE(screen.contains(platform::outerBounds(&form))) << size;
        }
        // Where the designed cell holds the texts it is kept.
        if (size == 6) {
            EXPECT_EQ(form.ubtn[21]->width(), 32) << size;
        }
    }
}

TEST_F(CalmiraWindow, LargeCharactersOnASmallScreenShortenTheMemoNotTheCalendar) {
    // 1024 x 768 with a task bar of 40 pixels.
    useScreens({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728), 96}});
    writeIni("CharSize=24\r\n");
    TApForm1& form = start();
    form.show();
    const QRect free(0, 0, 1024, 728);
    const QRect outer = platform::outerBounds(&form);
    EXPECT_TRUE(free.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    const QRect calendar(form.PanelUbtn->mapTo(&form, QPoint(0, 0)), form.PanelUbtn->size());
    EXPECT_TRUE(form.rect().contains(calendar));
    const QRect memo(form.Memo1->mapTo(&form, QPoint(0, 0)), form.Memo1->size());
    EXPECT_EQ(memo.bottom(), form.rect().bottom());  // what is left below the calendar
    EXPECT_GE(memo.height(), form.sizes.panelH);
    // Back at a small size the memo has its full three rows again.
    NumberBox& box = *form.boxSize;
    box.setValue(9);
    box.textEdited();
    EXPECT_EQ(form.Memo1->height(), 3 * form.sizes.panelH + 8);
}

TEST_F(CalmiraWindow, TraceLinesOfTheStartUpAndThePage) {
    start({"-Xkept"});
    for (const std::string& head : std::vector<std::string>{
             "P15:ubtnMax[0]", "P16:ubtnMax[69]", "P21:edtSize.text[", "P22:edtSize.text[",
             "P23:edtSize.text[", "ubtnArrayKSet():" + ansi("今日:") + "kYY[26],kK[1],kS[2],kY[3]"})
        EXPECT_TRUE(parts_.tracked(head)) << head;
    EXPECT_EQ(form_->switchX, "kept");
    form_->KGFlagSet(PageMode::G);
    EXPECT_TRUE(parts_.tracked("ubtnArrayGSet():" + ansi("今日:") + "nYear[2026],nMonth[1],nDay[6]"));
    // The change of date traces the date 14.4 minutes ahead with a two-digit year.
    clock_.set(platform::EncodeDateTime(2009, 1, 6, 23, 50, 0));
    form_->Timer1Timer();
    EXPECT_TRUE(parts_.tracked("Timer1Timer():P11:kYY[09],kK[1],kS[2],kY[4]"));
}

TEST_F(CalmiraWindow, ClosingTheCalendarEndsTheProgram) {
    TApForm1& form = start();
    form.show();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer1.isRunning());
    EXPECT_TRUE(platform::Application::instance()->stopRequested());
}

TEST_F(CalmiraWindow, AStartThatFailsIsReported) {
    dir_.write("zust/zu00000.zust", "x");
    starter_.respond = [](const platform::RecordedStart&) { return platform::StartResult::failure("none"); };
    TApForm1& form = start();
    form.ubtnClick(10);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text,
              ansi("日記ファイルを開くプログラム[") + diaryProg_ + ansi("]を起動できませんでした。"));
}

TEST_F(CalmiraWindow, TheMessageDialogHasItsInfoColourAndFont) {
    TApForm1& form = start();
    EXPECT_EQ(form.msgDlg().palette().color(QPalette::Window), platform::toQColor(platform::clInfoBk));
    EXPECT_EQ(form.msgDlg().font().pixelSize(), 17);
}

TEST_F(CalmiraWindow, DiaryFilesOpenWithTheDiaryProgramAsOneArgument) {
    const std::string dayFile = dir_.write("zust/zu26115.zust", "x");
    TApForm1& form = start();
    form.ubtnClick(10);
    form.ubtnClick(25);
    form.ubtnClick(26);  // no file and no ZustDiary: nothing
    ASSERT_EQ(starter_.starts.size(), 2u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{diaryProg_, zust_ + "zu00000.zust"}));
    EXPECT_EQ(starter_.starts[1].argv, (std::vector<std::string>{diaryProg_, dayFile}));
    EXPECT_TRUE(form.ubtn[25]->font().bold());
}

TEST_F(CalmiraWindow, TheShippedSettingsOpenADiaryOutOfTheBox) {
    // Every file the shipped ini names is in the program folder as shipped.
    const sorvane::testing::ShippedProgramFolder folder;
    const std::string shipped = folder.bin() + "/";
    const platform::IniFile ini(shipped + "ini/Calmira.ini");
    for (const char* key : {"ZustProg", "ZustDiary", "ZustNow", "ImageJpg", "StartZcsv", "Editor"}) {
        const std::string value = ini.readString("Calmira", key, "");
        EXPECT_FALSE(value.empty()) << key;
        EXPECT_TRUE(platform::fileExists(shipped + value)) << key << ": " << value;
    }
    EXPECT_EQ(ini.readString("Calmira", "funcReName", ""), "ON");

    // A day without a file of its own opens the shipped diary with the diary program, jumping to
    // the day's heading.
    dir_.write("bin/ini/Calmira.ini", platform::readFileBytes(shipped + "ini/Calmira.ini"));
    dir_.write("bin/param/Calmira.png", platform::readFileBytes(shipped + "param/Calmira.png"));
    const std::string diary = dir_.write("bin/param/calmira/zuDiary.zust", ".diary\r\n");
    const std::string quirel = dir_.write("bin/Quirel", "#!/bin/sh\n");
    TApForm1& form = start();
    form.ubtnClick(25);  // 1 January 2026, code 115
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{quirel, diary, "-Jump26.115"}));
    EXPECT_TRUE(dialogs_.messages().empty());
}

// The picture is named only when the picture failed; an ini file that cannot give its name is
// named itself, with its path and the reason.
TEST_F(CalmiraWindow, WithoutItsPictureTheProgramStopsNamingWhatFailed) {
    // A notice is a message box, as in the program.
    const platform::ScopedNoticeSink boxes([](const std::string& text) { platform::warning(text); });
    const std::string ini = bin_ + "ini/Calmira.ini";
    const std::string pipe = platform::fromUtf8(dir_.file("pipe.ini"));
    ASSERT_EQ(::mkfifo(dir_.file("pipe.ini").c_str(), 0600), 0);
    const std::string cannotRead = ansi("」を読めません。") + "\r\n";
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"a picture that is not there",
         [&] { dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=param/none.jpg\r\n"); },
         {},
         ansi("画像ファイル[") + bin_ + "param/none.jpg" + ansi("]が不正です") + "\r\n" +
             ansi("見つかりません。")},
        {"a broken ini file",
         [&] { dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nTitle=cut sh"); },
         {},
         ansi("設定ファイル「") + ini + ansi("」の [Calmira] に ImageJpg がありません。")},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(dir_.file("bin/ini/Calmira.ini"));
             dir_.mkdir("bin/ini/Calmira.ini");
         },
         {},
         ansi("設定ファイル「") + ini + cannotRead + ansi("ファイルではなくフォルダです。")},
        {"a pipe",
         [] {},
         {"-Ini" + pipe},
         ansi("設定ファイル「") + pipe + cannotRead +
             ansi("この種類の項目は扱えません（パイプや装置など）。")},
        {"a device",
         [] {},
         {"-Ini/dev/null"},
         ansi("設定ファイル「/dev/null") + cannotRead +
             ansi("この種類の項目は扱えません（パイプや装置など）。")},
    };
    for (const auto& c : cases) {
        c.prepare();
        const std::size_t before = dialogs_.messages().size();
        EXPECT_THROW(start(c.args), platform::SilentAbort) << c.name;
        ASSERT_EQ(dialogs_.messages().size(), before + 1) << c.name;
        EXPECT_EQ(dialogs_.messages().back().text, c.message) << c.name;
    }
}

TEST_F(CalmiraWindow, AnExecutableFirstArgumentIsStartedAndCalmiraEndsUnseen) {
    // A program whose path holds a blank is one word.
    const std::string tool = dir_.write("bin/my tool", "#!/bin/sh\nexit 0\n");
    ::chmod(tool.c_str(), 0755);
    EXPECT_THROW(start({tool}), platform::SilentAbort);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{tool}));
    // A name that is nothing is ignored.
    start({dir_.file("nothing-here")});
    EXPECT_EQ(starter_.starts.size(), 1u);
}

TEST_F(CalmiraWindow, DropsStartTheirFileAsOneArgumentNeverAsACommandLine) {
    const std::string tool = dir_.write("bin/my tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    dir_.write("bin/ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=TXT\r\ncmd01Prog=viewer -r\r\n");
    const std::string notes = dir_.write("my [$PROGDIR$] notes.txt", "x");
    const std::string trap = dir_.write("[CMD] touch gone", "x");
    TApForm1& form = start();
    using Words = std::vector<std::string>;
    const struct {
        const char* what;
        std::string file;
        Qt::KeyboardModifiers modifiers;
        std::optional<Words> started;
    } cases[] = {
        {"a program with a blank in its path", tool, Qt::NoModifier, Words{tool}},
        {"a file of the program table, not expanded", notes, Qt::NoModifier, Words{"viewer", "-r", notes}},
        {"with Shift only its name", notes, Qt::ShiftModifier,
         Words{"viewer", "-r", "my [$PROGDIR$] notes.txt"}},
        {"a name written as a command line", trap, Qt::ShiftModifier, std::nullopt},
        {"the same without Shift", trap, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::size_t before = starter_.starts.size();
        form.WMDropFiles(platform::FileDrop{{c.file}, c.modifiers});
        if (c.started) {
            ASSERT_EQ(starter_.starts.size(), before + 1) << c.what;
            EXPECT_EQ(starter_.starts.back().argv, *c.started) << c.what;
            EXPECT_EQ(starter_.starts.back().workFolder + "/", bin_) << c.what;
        } else {
            EXPECT_EQ(starter_.starts.size(), before) << c.what;
        }
    }
}

// The calendar only reads the dropped names: a drop is taken as a copy where Shift proposes a
// move (a source that moves would remove the files), and one offered only as a move is refused.
TEST_F(CalmiraWindow, DropsAreTakenAsCopiesNeverAsMoves) {
    dir_.write("bin/ini/zuProgram.ini", "[zuProgram]\r\ncmd01Ext=TXT\r\ncmd01Prog=viewer\r\n");
    const std::string notes = dir_.write("notes.txt", "x");
    TApForm1& form = start();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes))});
    EXPECT_TRUE(sorvane::testing::takenAsCopyWhereShiftProposesAMove(form, mime));
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts.back().argv,
              (std::vector<std::string>{"viewer", "notes.txt"}));  // Shift: the name

    EXPECT_TRUE(sorvane::testing::refusedWhenOnlyAMove(form, mime));
    EXPECT_EQ(starter_.starts.size(), 1u);
}

}  // namespace
}  // namespace sorvane::calmira
