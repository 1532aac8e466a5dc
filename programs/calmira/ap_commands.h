#pragma once
// The command table: which tool windows exist and what the command box of the calendar window
// offers. Each entry carries the state of its window: 1 not offered, 2 offered and not built yet,
// 3 built and closed (hidden), 4 shown.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/calmira/ap_settings.h"

namespace sorvane::calmira {

inline constexpr int kFuncEntries = 20;

enum FormState : std::int32_t { kNotOffered = 1, kNotBuilt = 2, kClosed = 3, kShown = 4 };

// Command ids.
enum Command : std::int32_t {
    kCmdStart = 1,
    kCmdTimer = 2,
    kCmdFileCheck = 3,
    kCmdAllDaysFile = 4,
    kCmdNowFile = 5,
    kCmdStopWatch = 6,
    kCmdReName = 7,
    kCmdCapture = 8,
    kCmdStartAdd = 9,
    kCmdKGSwitch = 10,
    kCmdIniSave = 11,
};

struct TYP_FUNC {
    std::int32_t id = 0;
    bool enabled = false;
    std::int32_t state = kNotOffered;
    std::string name;  // code page 932
};

struct CommandTable {
    std::array<TYP_FUNC, kFuncEntries + 1> tblFunc{};  // entries 1..20
    std::vector<std::int32_t> cmdIndex;                // command box position -> id
    // The names the command box lists, in order.
    std::vector<std::string> boxItems() const;
    // The id at a command box position, 0 outside the box.
    std::int32_t idAt(int position) const noexcept;
};

// The table as the window's creation resets it: ids 1..20, names of 1..11, entries 2, 3, 4, 5,
// 10 and 11 enabled, and 1, 6, 7, 8, 9 when their key is exactly "ON".
void ResetCommandTable(CommandTable& table, const CalmiraSettings& settings);

// Fills cmdIndex and the states: an enabled entry gets the next box position and state 2, any
// other state 1. `available(id)` says whether the tool window of an entry is built into this
// program; an entry whose window is missing is not offered.
void FillCommandBox(CommandTable& table, bool (*available)(std::int32_t id));

}  // namespace sorvane::calmira
