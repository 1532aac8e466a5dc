// Calmira's calendar window started from a program folder in a temporary folder with a fixed
// clock: the season page with today and a holiday, timer entries fired through the clock, diary
// files opened with the diary program, and the first argument that ends the program unseen.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "controls/button/pl_button.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/window_menu.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "programs/calmira/ap_main.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;

class CalmiraWindow : public ::testing::Test {
protected:
    CalmiraWindow()
        : bin_(dir_.mkdir("bin")),
          previousFolder_(platform::currentFolder()),
          screens_({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96}}),
          scopedScreens_(screens_),
          scopedDialogs_(dialogs_),
          scopedStarter_(starter_),
          // Tuesday 6 January 2026: season 1, week 2, weekday 3 of the week-based year 2026.
          clock_(platform::EncodeDateTime(2026, 1, 6, 9, 0, 0)),
          scopedClock_(clock_) {
        dir_.write("bin/param/day.jpg",
                   platform::testing::encodeJpeg(platform::testing::twoHalves(40, 60, Qt::red, Qt::blue)));
        diaryProg_ = dir_.write("bin/diary", "#!/bin/sh\n");
        zust_ = dir_.mkdir("zust");
        dir_.write(
            "zust/zu00000.zust",
            "[MESSAGE] today's memo\r\n[TIMER BEGIN] all days\r\n10:00M hello\r\n10:05P [CMD] tool --now\r\n"
            "[TIMER END]\r\n");
        writeIni("");
    }
    ~CalmiraWindow() override {
        form_.reset();
        lib::TZuParts* parts = lib::ap00Cmn.objParts;
        lib::ap00Cmn = lib::AppGlobals{};
        lib::ap00Cmn.objParts = parts;
        platform::setCurrentFolder(previousFolder_);
    }

    void writeIni(const std::string& extra) {
        dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=param/day.jpg\r\nZustDir=" + zust_ +
                                              "\r\nZustHead=zu\r\nZustProg=" + diaryProg_ + "\r\n" + extra);
    }

    TApForm1& start(const std::vector<std::string>& args = {}) {
        form_.reset();
        argStorage_ = {bin_ + "Calmira"};
        argStorage_.insert(argStorage_.end(), args.begin(), args.end());
        argv_.clear();
        for (std::string& a : argStorage_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
        platform::initProgram(static_cast<int>(argStorage_.size()), argv_.data());
        form_ = std::make_unique<TApForm1>();
        return *form_;
    }

    sorvane::testing::TempDir dir_;
    std::string bin_;
    std::string previousFolder_;
    std::string diaryProg_;
    std::string zust_;
    platform::FixedScreenService screens_;
    platform::ScopedScreenService scopedScreens_;
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService scopedDialogs_;
    platform::RecordingProcessBackend starter_;
    platform::ScopedProcessBackend scopedStarter_;
    platform::FixedClock clock_;
    platform::ScopedClock scopedClock_;
    std::vector<std::string> argStorage_;
    std::vector<char*> argv_;
    std::unique_ptr<TApForm1> form_;
};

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
    EXPECT_TRUE(form.zuMsgDlg->isHidden());
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 9, 59, 1));
    form.Timer1Timer();
    EXPECT_FALSE(form.zuMsgDlg->isHidden());
    EXPECT_EQ(platform::fromQString(form.zuMsgDlg->memText->toPlainText()), "10:00 hello");
    EXPECT_TRUE(starter_.starts.empty());
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 10, 4, 30));
    form.Timer1Timer();
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{"tool", "--now"}));
    EXPECT_EQ(platform::fromQString(form.pnlTime->text()), ansi("2026年123日 10:04:30 (1月6日 火)"));
    form.zuMsgDlg->close();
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

TEST_F(CalmiraWindow, ABadTimeInATimerFileIsReportedAndTheWindowStillOpens) {
    dir_.write("zust/zu00003.zust", "[TIMER BEGIN] x\r\nab:cdM bad\r\n");
    TApForm1& form = start();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(form.timers.timerMax, 2);  // the all-days file was read before the bad one
    form.UpDnKiClick(-1);
    EXPECT_EQ(platform::fromQString(form.edtYear->text()), "2025");
    EXPECT_EQ(platform::fromQString(form.edtKi->text()), "8");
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

TEST_F(CalmiraWindow, MissingPictureStopsTheProgram) {
    dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=param/none.jpg\r\n");
    EXPECT_THROW(start(), platform::SilentAbort);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text,
              ansi("画像ファイル[") + bin_ + "param/none.jpg" + ansi("]が不正です"));
}

TEST_F(CalmiraWindow, AnExecutableFirstArgumentIsStartedAndCalmiraEndsUnseen) {
    const std::string tool = dir_.write("bin/runme", "#!/bin/sh\nexit 0\n");
    ::chmod(tool.c_str(), 0755);
    EXPECT_THROW(start({tool}), platform::SilentAbort);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{tool}));
    // A name that is nothing is ignored.
    start({dir_.file("nothing-here")});
    EXPECT_EQ(starter_.starts.size(), 1u);
}

}  // namespace
}  // namespace sorvane::calmira
