/*
 * Turns due timer entries into actions. ExecuteDueTimers expands aliases and sends program entries
 * through ClassifyLink, LinkCommand and RunCommand; every other entry becomes a line for the
 * message sink. DropMissedTimers clears due entries without acting on them. Both change only the
 * pending flag of entries 1..timerMax, so a cleared entry is skipped on later ticks.
 */
#include "programs/calmira/timer_exec.h"

#include "lib/cmn/aliases.h"
#include "lib/cmn/run_command.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/pascal.h"

namespace sorvane::calmira {

using platform::Copy;
using platform::Length;
using platform::UpperCase;

namespace {

// One argument of a command line: quoted when it holds a blank, so the splitter keeps it whole.
std::string OneArgument(std::string_view text) {
    // Text that already holds a quote is passed as it is. So `a b` becomes `"a b"`, while `x "a
    // b"` stays unchanged.
    const bool blank = text.find_first_of(" \t") != std::string_view::npos;
    if (!blank || text.find('"') != std::string_view::npos) {
        return std::string(text);
    }
    return "\"" + std::string(text) + "\"";
}

// Pads 0..9 to two digits, so 7 becomes "07".
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + platform::IntToStr(value);
}

// Strictly later only: an entry whose time equals `now` waits for the next tick.
bool due(const TYP_TIMER& entry, platform::DateTime now) {
    return entry.pending && now > entry.time;
}

}  // namespace

std::string LinkCommand(std::string_view text, int linkClass, const lib::ProgramTable& table) {
    std::string command;
    if (linkClass == lib::kLinkNone || linkClass == lib::kLinkOther) {
        return command;
    }
    if (linkClass == lib::kLinkCommand) {
        // Copy is 1-based. "[CMD] notepad" gives "notepad"; any other text loses its first seven
        // characters.
        command = UpperCase(Copy(text, 1, 6)) == "[CMD] " ? Copy(text, 7, Length(text))
                                                          : Copy(text, 8, Length(text));
    } else if (linkClass == lib::kLinkProgram) {
        command = std::string(text);
    } else if (linkClass >= 1 && linkClass <= lib::kProgEntries) {
        command = table.progTable[linkClass].prog + " " + OneArgument(text);
    }
    return platform::TrimRight(command);
}

int DropMissedTimers(TimerTable& table, platform::DateTime now, lib::TZuParts* trace) {
    int dropped = 0;
    for (int i = 1; i <= table.timerMax; ++i) {
        TYP_TIMER& entry = table.tblTimer[i];
        if (!due(entry, now)) continue;
        entry.pending = false;
        ++dropped;
        if (trace != nullptr)
            trace->Track("tblTimerExecute():P30:missed[" + TwoDigits(entry.hour) + ":" +
                         TwoDigits(entry.minute) + " " + entry.text + "]");
    }
    return dropped;
}

int ExecuteDueTimers(TimerTable& table, platform::DateTime now, MessageSink& messages,
                     const lib::ProgramTable& programs, const lib::AppGlobals& globals) {
    int fired = 0;
    for (int i = 1; i <= table.timerMax; ++i) {
        TYP_TIMER& entry = table.tblTimer[i];
        if (!due(entry, now)) {
            continue;
        }
        entry.pending = false;
        ++fired;
        std::string text = lib::ExpandAliases(entry.text, globals);
        if (entry.kind == kKindProgram) {
            // A leading '|' is removed before the text is classified.
            if (!text.empty() && text[0] == '|') {
                text.erase(0, 1);
            }
            const int linkClass = lib::ClassifyLink(text, programs, globals);
            const std::string command = LinkCommand(text, linkClass, programs);
            // The entry was already cleared and counted, so an empty command still counts as
            // fired.
            if (command.empty()) {
                continue;
            }
            if (globals.objParts != nullptr) {
                globals.objParts->Track("tblTimerExecute():P10:sStr2[" + command + "]");
            }
            lib::RunCommand(command, globals.dirProg, globals);
        } else {
            messages.showMessage(TwoDigits(entry.hour) + ":" + TwoDigits(entry.minute) + " " + text);
        }
    }
    return fired;
}

}  // namespace sorvane::calmira
