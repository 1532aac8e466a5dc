// Arbitrary bytes as an application entry of the desktop, read by the start window's menu export.
// Whatever the entry, the row written for it must read back as it was meant:
//  - one line, one row of the start window's list, neither a heading nor a comment;
//  - its title is the entry's title, a "," written as the full-width one;
//  - its command splits back into the entry's own words.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/process/command_line.h"
#include "programs/calmira/tools/start_list.h"
#include "programs/calmira/tools/start_menu.h"

namespace sc = sorvane::calmira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sc::DesktopEntry entry = sc::ParseDesktopEntry(text);
    if (!entry.listed) return 0;
    FUZZ_CHECK(!entry.title.empty() && entry.title.front() != '.' && entry.title.front() != '#');

    const std::string row = sc::StartMenuRow(entry);
    FUZZ_CHECK(row.find('\r') == std::string::npos && row.find('\n') == std::string::npos);
    std::vector<sorvane::quaymark::RunRow> rows;
    sc::AppendStartListText(row, rows);
    FUZZ_CHECK(rows.size() == 1);
    // A title without a field separator or a control character comes back as it is; any other
    // holds neither once written.
    const auto plain = [](const std::string& t) {
        return std::none_of(t.begin(), t.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return c == ',' || byte < 0x20 || byte == 0x7F;
        });
    };
    if (plain(entry.title)) {
        FUZZ_CHECK(rows[0].title == entry.title);
    } else {
        FUZZ_CHECK(plain(rows[0].title));
    }
    FUZZ_CHECK(sorvane::platform::splitCommandLine(rows[0].command) == entry.words);
    return 0;
}
