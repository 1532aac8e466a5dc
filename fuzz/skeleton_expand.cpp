// Arbitrary bytes as a skeleton: the first two bytes pick the year (1900 + 0..1023) and the
// season (1..8), the rest is split into lines. The expansion must end and keep its invariants:
//  - no marker line reaches the output unless it comes after the closed block;
//  - a closed block is written 42 or 49 times, each copy as long as the block in lines;
//  - placeholder filling ends and never lengthens a line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/stringlist.h"
#include "programs/calforge/skeleton.h"

namespace sc = sorvane::calforge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int year = 1900 + ((data[0] << 2 | data[1] >> 6) & 0x3FF);
    const int season = 1 + (data[1] & 7);
    const std::vector<std::string> lines =
        sorvane::platform::splitLines(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    std::vector<std::string> out;
    bool asked = false;
    const sc::ExpansionResult result = sc::expandSkeleton(
        lines,
        [&] {
            FUZZ_CHECK(!asked);
            asked = true;
            return sc::YearSeason{year, season};
        },
        out);
    FUZZ_CHECK(asked == result.blockClosed);

    std::size_t begin = lines.size(), end = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (sc::isBlockBegin(lines[i])) {
            begin = i;
            break;
        }
    for (std::size_t i = begin + 1; i < lines.size(); ++i)
        if (sc::isBlockEnd(lines[i])) {
            end = i;
            break;
        }
    FUZZ_CHECK(result.blockOpened == (begin < lines.size()));
    if (result.blockClosed) {
        FUZZ_CHECK(begin < end && end < lines.size());
        FUZZ_CHECK(result.copies == 42 || result.copies == 49);
        const std::size_t blockLines = end - begin - 1;
        FUZZ_CHECK(out.size() ==
                   begin + blockLines * static_cast<std::size_t>(result.copies) + (lines.size() - end - 1));
    } else {
        FUZZ_CHECK(result.copies == 0);
        FUZZ_CHECK(out.size() == std::min(begin, lines.size()));
    }

    const sc::SeasonDay day{season, 7, 7, 12, 31};
    for (const std::string& line : lines) {
        const std::string filled = sc::placeholderReplace(line, day);
        FUZZ_CHECK(filled.size() <= line.size());
    }
    return 0;
}
