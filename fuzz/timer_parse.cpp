// Arbitrary bytes as a timer file: the first byte picks the section, the hour of the load and the
// day end hour, the rest is the file. The reader skips lines whose time is no number (reporting
// each with its line number once) and appends entries that keep the table's invariants:
//  - at most 200 entries, numbered from 1 without gaps;
//  - hours inside the load's window, minutes 0..59, kinds 1 or 2;
//  - countdown entries never pending, with no time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "programs/calmira/timer_table.h"

namespace cm = sorvane::calmira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool timer = (data[0] & 1) != 0;
    cm::TimerLoadContext context;
    context.dayEndHour = 24 + ((data[0] >> 1) & 7);
    context.dayChangeHour = context.dayEndHour - 24;
    const int hour = (data[0] >> 4) % 24;
    context.now = sorvane::platform::EncodeDateTime(2026, 3, 10, hour, 30, 0);
    context.dayEndPending = hour < context.dayChangeHour;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    cm::TimerTable table;
    // A second pass appends to what the first left, up to the limit.
    for (int pass = 0; pass < 2; ++pass) {
        const int before = table.timerMax;
        const std::vector<cm::BadTimerLine> bad =
            cm::ParseTimerSection(text, timer ? "TIMER" : "COUNTDOWN", context, table);
        FUZZ_CHECK(table.timerMax >= before && table.timerMax <= cm::kTimerEntries);
        int previous = 0;
        for (const cm::BadTimerLine& b : bad) {
            FUZZ_CHECK(b.line > previous && b.text.size() >= 6);
            previous = b.line;
        }
        FUZZ_CHECK(!cm::BadTimerLinesMessage({{"f", bad}}).empty());
    }
    const int lowest = hour < context.dayChangeHour ? 24 : context.dayChangeHour;
    for (int i = 1; i <= table.timerMax; ++i) {
        const cm::TYP_TIMER& e = table.tblTimer[static_cast<std::size_t>(i)];
        FUZZ_CHECK(e.index == i);
        FUZZ_CHECK(e.minute <= 59);
        FUZZ_CHECK(e.kind == cm::kKindMessage || e.kind == cm::kKindProgram);
        FUZZ_CHECK(e.timer == timer);
        if (timer) {
            FUZZ_CHECK(e.hour >= lowest && e.hour < context.dayEndHour);
        } else {
            FUZZ_CHECK(e.hour < 12);
            FUZZ_CHECK(!e.pending && e.time == sorvane::platform::DateTime{});
        }
    }
    return 0;
}
