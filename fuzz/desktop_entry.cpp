// Arbitrary bytes as an application entry of the desktop, read by the start window's menu export.
// Whatever the entry, the row written for it must read back as it was meant (and the same bytes as
// a folder's name give a heading that runs nothing):
//  - one line, one row of the start window's list, neither a heading nor a comment;
//  - no control character in it (an entry holding one is not listed);
//  - its title is the entry's title, a "," written as the full-width one;
//  - its command splits back into the entry's own words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/list_field.h"
#include "platform/process/command_line.h"
#include "programs/calmira/tools/start_list.h"
#include "programs/calmira/tools/start_menu.h"

namespace sc = sorvane::calmira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The bytes as the name of a folder: a heading without a control character is one row of one
    // field, with no command to run.
    if (!sorvane::platform::holdsControlCharacter(text)) {
        std::vector<sorvane::quaymark::RunRow> heading;
        sc::AppendStartListText(".. " + sc::RunListName(text), heading);
        FUZZ_CHECK(heading.size() == 1 && heading[0].command == " ");
    }

    const sc::DesktopEntry entry = sc::ParseDesktopEntry(text);
    if (!entry.listed) return 0;
    FUZZ_CHECK(!entry.title.empty() && entry.title.front() != '.' && entry.title.front() != '#');

    // A listed entry holds no control character in its title or command: its row holds none.
    const std::string row = sc::StartMenuRow(entry);
    FUZZ_CHECK(!entry.controlCharacter && !sorvane::platform::holdsControlCharacter(row));
    std::vector<sorvane::quaymark::RunRow> rows;
    sc::AppendStartListText(row, rows);
    FUZZ_CHECK(rows.size() == 1);
    // A title without a field separator comes back as it is; any other holds none once written.
    if (entry.title.find(',') == std::string::npos) {
        FUZZ_CHECK(rows[0].title == entry.title);
    } else {
        FUZZ_CHECK(rows[0].title.find(',') == std::string::npos);
    }
    FUZZ_CHECK(sorvane::platform::splitCommandLine(rows[0].command) == entry.words);
    return 0;
}
