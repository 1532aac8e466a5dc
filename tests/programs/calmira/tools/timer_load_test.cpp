// Which weekday's timer file each kind of load reads around the hour at which the day changes, and
// when its entries fire: the start-up, the file check, the timer window's 設定更新 and the reload
// of the day change, on the injected clock, for days that end at 24, 28 and 36 o'clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "programs/calmira/ap_tools.h"
#include "programs/calmira/tools/ap_timer.h"
#include "tests/programs/calmira/calmira_window.h"

namespace sorvane::calmira {
namespace {

using platform::DateTime;
using platform::EncodeDateTime;

// The entries still to fire: each text with the moment it fires ("2026/01/07 12:29").
using Due = std::vector<std::pair<std::string, std::string>>;

std::string moment(DateTime at) {
    return platform::FormatDateTime("yyyy/mm/dd hh:nn", at);
}

class TimerLoads : public fixtures::CalmiraWindow {
protected:
    TimerLoads() {
        RegisterCalmiraTools();
        dir_.write("zust/zu00000.zust", "");
        // Every weekday file holds the same four times; the texts tell the files apart ("d3 c" is
        // Tuesday's 25:29).
        for (int day = 1; day <= 7; ++day) {
            const std::string d = "d" + std::to_string(day);
            dir_.write("zust/zu0000" + std::to_string(day) + ".zust",
                       "[TIMER BEGIN] x\r\n04:30M " + d + " a\r\n12:30M " + d + " b\r\n25:29M " + d +
                           " c\r\n35:30M " + d + " d\r\n[TIMER END]\r\n");
        }
    }

    static Due due(const TApForm1& form) {
        Due out;
        for (int i = 1; i <= form.timers.timerMax; ++i) {
            const TYP_TIMER& e = form.timers.tblTimer[static_cast<std::size_t>(i)];
            if (e.pending) out.emplace_back(e.text, moment(e.time));
        }
        return out;
    }

    void tick(TApForm1& form, DateTime at) {
        clock_.set(at);
        form.Timer1Timer();
    }
};

TEST_F(TimerLoads, EveryKindOfLoadReadsTheDayThatRunsAndItsEntriesFireOnTime) {
    const auto wed = [](int h, int m, int s = 0) { return EncodeDateTime(2026, 1, 7, h, m, s); };
    const struct {
        int dayEndHour;
        DateTime at;
        Due due;  // PreMinute 1: each entry fires a minute before its written time
    } rows[] = {
        // The day ends at midnight: Wednesday's file all day long.
        {24, wed(10, 0), {{"d4 b", "2026/01/07 12:29"}}},
        // Ends at 04:00: before it, Tuesday's night with its 25:29 on Wednesday at 01:28; from it
        // on, Wednesday's file, whose 25:29 falls on Thursday.
        {28, wed(1, 27, 50), {{"d3 c", "2026/01/07 01:28"}}},
        {28,
         wed(4, 0, 30),
         {{"d4 a", "2026/01/07 04:29"}, {"d4 b", "2026/01/07 12:29"}, {"d4 c", "2026/01/08 01:28"}}},
        // Ends at noon.
        {36, wed(10, 0), {{"d3 d", "2026/01/07 11:29"}}},
        {36,
         wed(12, 0, 30),
         {{"d4 b", "2026/01/07 12:29"}, {"d4 c", "2026/01/08 01:28"}, {"d4 d", "2026/01/08 11:29"}}},
        // Before the change hour of a Sunday the Saturday still runs.
        {28, EncodeDateTime(2026, 1, 11, 1, 0, 0), {{"d7 c", "2026/01/11 01:28"}}},
    };
    const struct {
        const char* kind;
        std::function<void(TApForm1&)> load;  // loads the table anew at the row's moment
    } loads[] = {
        {"file check", [](TApForm1& form) { form.runCommand(kCmdFileCheck); }},
        {"設定更新",
         [](TApForm1& form) {
             form.runCommand(kCmdTimer);
             auto* timer = dynamic_cast<TApTimerForm1*>(form.tools.at(kCmdTimer)->widget());
             ASSERT_NE(timer, nullptr);
             timer->btnCountDownSetClick();
         }},
    };
    for (const auto& row : rows) {
        writeIni("DayEndHour=" + std::to_string(row.dayEndHour) + "\r\nPreMinute=1\r\n");
        const std::string where = "DayEndHour " + std::to_string(row.dayEndHour) + " at " + moment(row.at);

        clock_.set(row.at);
        TApForm1& form = start();
        EXPECT_EQ(due(form), row.due) << "start-up, " << where;
        for (const auto& l : loads) {
            form.timers.timerMax = 0;
            l.load(form);
            EXPECT_EQ(due(form), row.due) << l.kind << ", " << where;
        }

        // Started the evening before and left running: the date turns at midnight and the day's
        // tables are loaded at the change hour (entries that fell due on the way fire meanwhile).
        clock_.set(platform::IncDay(platform::DateOf(row.at), -1));
        clock_.set(platform::IncMilliSecond(clock_.now(), 21 * 3'600'000LL));
        TApForm1& running = start();
        tick(running, platform::IncMilliSecond(platform::DateOf(row.at), 5'000));
        tick(running, row.at);
        EXPECT_EQ(due(running), row.due) << "day change, " << where;
        if (running.zuMsgDlg != nullptr) running.msgDlg().close();
    }
}

}  // namespace
}  // namespace sorvane::calmira
