#pragma once
// The timer executor: fires the due entries of the timer table. Programs start through
// RunCommand; messages go to a sink (the message dialog, or a test's recorder).
#include <string>
#include <string_view>

#include "lib/cmn/ap00_cmn.h"
#include "lib/link/ap00_link.h"
#include "programs/calmira/timer_table.h"

namespace sorvane::calmira {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows one message line ("hh:mm text"), replacing the one shown before.
    virtual void showMessage(const std::string& line) = 0;
};

// The command line for a text that ClassifyLink put in `linkClass`: "" for 0 and 34; for 32 the
// text after the "[CMD] " marker; for 33 the text itself; for an entry of the program table its
// program and the text as one argument. Right-trimmed.
std::string LinkCommand(std::string_view text, int linkClass, const lib::ProgramTable& table);

// At a late tick: each pending entry whose time `now` has passed fell due while no tick came. It
// is dropped (no longer pending) and traced, not fired: entries of hours apart are not started
// together. Returns how many were dropped.
int DropMissedTimers(TimerTable& table, platform::DateTime now, lib::TZuParts* trace);

// Fires each pending entry whose time `now` has passed, in table order. Returns how many fired.
int ExecuteDueTimers(TimerTable& table, platform::DateTime now, MessageSink& messages,
                     const lib::ProgramTable& programs, const lib::AppGlobals& globals);

}  // namespace sorvane::calmira
