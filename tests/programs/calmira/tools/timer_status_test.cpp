#include "programs/calmira/tools/timer_status.h"

#include <gtest/gtest.h>

#include "grid/str_col_grid.h"
#include "platform/core/cp932.h"
#include "platform/gui/window_menu.h"
#include "platform/process/recording_backend.h"
#include "programs/calmira/ap_settings.h"
#include "programs/calmira/tools/ap_timer.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;
using platform::DateTime;
using platform::EncodeDateTime;

// A TIMER entry as the table reader makes it: it fires `preMinute` before its written time.
TYP_TIMER timerAt(int hour, int minute, const std::string& text, int preMinute = 1) {
    TYP_TIMER e;
    e.timer = true;
    e.pending = true;
    e.hour = static_cast<std::uint16_t>(hour);
    e.minute = static_cast<std::uint16_t>(minute);
    e.time = platform::IncMilliSecond(EncodeDateTime(2026, 12, 14, 0, 0, 0),
                                      (hour * 60 + minute - preMinute) * 60'000LL);
    e.text = text;
    return e;
}

TYP_TIMER countdown(int hour, int minute, const std::string& text) {
    TYP_TIMER e;
    e.hour = static_cast<std::uint16_t>(hour);
    e.minute = static_cast<std::uint16_t>(minute);
    e.text = text;
    return e;
}

void add(TimerTable& table, TYP_TIMER entry) {
    ++table.timerMax;
    entry.index = table.timerMax;
    table.tblTimer[static_cast<std::size_t>(table.timerMax)] = entry;
}

TEST(TimerStatus, TimerListedUntilItsWrittenTimeAndCountdownsAlways) {
    TimerTable table;
    add(table, timerAt(14, 0, "tea"));
    TYP_TIMER same = timerAt(14, 0, "again");
    same.same = true;
    add(table, same);
    add(table, timerAt(9, 0, "past"));
    add(table, countdown(0, 5, "pasta"));

    struct Case {
        DateTime now;
        std::vector<TimerStatusRow> rows;
    } cases[] = {
        {EncodeDateTime(2026, 12, 14, 13, 0, 30),
         {{"00:58:30", "14:00", "Timer", "tea"}, {"", "00:05", "CountD", "pasta"}}},
        // Due at 13:59 and listed until 14:00 without its remaining time.
        {EncodeDateTime(2026, 12, 14, 13, 59, 0),
         {{"", "14:00", "Timer", "tea"}, {"", "00:05", "CountD", "pasta"}}},
        {EncodeDateTime(2026, 12, 14, 14, 0, 0), {{"", "00:05", "CountD", "pasta"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListTimerStatus(table, c.now, 1), c.rows);
    // Listing never takes "pending" away: an entry due but not fired yet is still the executor's.
    EXPECT_TRUE(table.tblTimer[1].pending);
}

TEST(TimerStatus, CountdownsRestartFromTheLastPress) {
    TimerTable table;
    add(table, timerAt(20, 0, "t"));
    add(table, countdown(1, 30, "c"));
    table.tblTimer[2].pending = false;  // fired before
    StartCountdowns(table, EncodeDateTime(2026, 12, 14, 10, 0, 0));
    StartCountdowns(table, EncodeDateTime(2026, 12, 14, 10, 10, 0));
    EXPECT_EQ(table.tblTimer[2].time, EncodeDateTime(2026, 12, 14, 11, 40, 0));
    EXPECT_TRUE(table.tblTimer[2].pending);
    EXPECT_EQ(table.tblTimer[1].time, timerAt(20, 0, "t").time);  // timers untouched
    EXPECT_EQ(ListTimerStatus(table, EncodeDateTime(2026, 12, 14, 11, 0, 0), 1)[1].remaining, "00:40:00");
}

TEST(TimerStatus, RefreshEveryFifthTickOrAtOnce) {
    RefreshGate gate;
    std::vector<bool> drawn;
    for (int i = 0; i < 11; ++i)
        drawn.push_back(gate.tick());
    EXPECT_EQ(drawn,
              (std::vector<bool>{true, false, false, false, false, true, false, false, false, false, true}));
    gate.requestNow();
    EXPECT_TRUE(gate.tick());
    EXPECT_FALSE(gate.tick());
}

TEST(TimerStatus, FontHeightBySizeClass) {
    const int expected[] = {11, 9, 10, 11, 12, 13, 14, 15, 16, 17, 11};
    for (int sc = 0; sc <= 10; ++sc)
        EXPECT_EQ(ToolFontHeight(sc), expected[sc]) << sc;
}

class TimerWindow : public ::testing::Test {
protected:
    platform::FixedClock clock_{EncodeDateTime(2026, 12, 14, 13, 0, 0)};
    platform::ScopedClock scoped_{clock_};
    TimerTable table_;
    CalmiraSettings settings_;
    int reloads_ = 0;
    int state_ = 0;

    TimerFormHost host() {
        TimerFormHost h;
        h.table = &table_;
        h.settings = &settings_;
        h.dirProg = "/opt/cal";
        h.reload = [this] {
            ++reloads_;
            table_ = TimerTable{};
            add(table_, countdown(0, 10, "c"));
        };
        h.onState = [this](int s) { state_ = s; };
        return h;
    }
};

TEST_F(TimerWindow, GridButtonsAndState) {
    add(table_, timerAt(14, 0, "tea"));
    add(table_, countdown(0, 10, "c"));
    TApTimerForm1 form(host());
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("タイマー状況(Calmira)"));
    ASSERT_EQ(form.SGrid1->RowCount(), 3);
    EXPECT_EQ(form.SGrid1->Cells(0, 0), ansi("残り時間"));
    EXPECT_EQ(form.SGrid1->Cells(0, 1), "00:59:00");
    EXPECT_EQ(form.SGrid1->Cells(2, 2), "CountD");
    EXPECT_EQ(form.SGrid1->Cells(0, 2), "");

    form.btnCountDownStartClick();
    EXPECT_EQ(form.SGrid1->Cells(0, 2), "00:10:00");

    // A clock tick draws only every fifth time.
    clock_.advanceMs(60'000);
    form.SGridDisp();
    EXPECT_EQ(form.SGrid1->Cells(0, 2), "00:10:00");
    form.RefreshNow();
    form.SGridDisp();
    EXPECT_EQ(form.SGrid1->Cells(0, 2), "00:09:00");

    // The reload resets the countdowns: no remaining time until started again.
    form.btnCountDownSetClick();
    EXPECT_EQ(reloads_, 1);
    ASSERT_EQ(form.SGrid1->RowCount(), 2);
    EXPECT_EQ(form.SGrid1->Cells(3, 1), "c");
    EXPECT_EQ(form.SGrid1->Cells(0, 1), "");

    // The window menu: Close, Maximize and Size taken away; 100-102 go to the program.
    std::vector<int> commands;
    TimerFormHost h2 = host();
    h2.sysCommand = [&commands](int id) {
        commands.push_back(id);
        return id >= 100 && id <= 102;
    };
    TApTimerForm1 other(std::move(h2));
    platform::WindowMenu* menu = platform::WindowMenu::of(&other);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isRemoved(platform::StandardCommand::Close));
    EXPECT_TRUE(menu->isRemoved(platform::StandardCommand::Size));
    EXPECT_FALSE(menu->isRemoved(platform::StandardCommand::Move));
    menu->dispatch(101);
    EXPECT_EQ(commands, std::vector<int>{101});

    form.show();
    EXPECT_EQ(state_, 4);
    form.close();
    EXPECT_EQ(state_, 3);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(TimerWindow, EmptyTableShowsHeaderAndOneEmptyRow) {
    TApTimerForm1 form(host());
    ASSERT_EQ(form.SGrid1->RowCount(), 2);
    EXPECT_EQ(form.SGrid1->Cells(3, 0), ansi("内容"));
    EXPECT_EQ(form.SGrid1->Cells(3, 1), "");
}

TEST_F(TimerWindow, AllDaysFileOpensInTheDiaryProgram) {
    settings_.zustProg = "/opt/cal/Quirel";
    settings_.zustDir = "/data/zust";
    settings_.zustHead = "cal";
    platform::RecordingProcessBackend backend;
    platform::ScopedProcessBackend scoped(backend);
    TApTimerForm1 form(host());
    form.btnCountDownFileClick();
    ASSERT_EQ(backend.starts.size(), 1u);
    EXPECT_EQ(backend.starts[0].argv,
              (std::vector<std::string>{"/opt/cal/Quirel", "/data/zust/cal00000.zust"}));
    EXPECT_EQ(backend.starts[0].workFolder, "/opt/cal");
}

}  // namespace
}  // namespace sorvane::calmira
