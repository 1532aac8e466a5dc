// Arbitrary bytes drive the slide-show state and a text page's table of contents.
//  - bytes 0 and 1: the table depth and the numbering depth; byte 2: the number of entries;
//  - the rest: slide-show operations (one per byte), then the same bytes as a text page.
// The index of the next page always names an entry; the table keeps its limits and every
// parent is an earlier entry at the level above.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/stringlist.h"
#include "programs/launcher-parts/foliant/fol_rules.h"

namespace sf = sorvane::foliant;

namespace {

void runSlides(int count, std::string_view ops) {
    sf::SlideShow show;
    show.loaded(count);
    for (const char op : ops) {
        const auto code = static_cast<unsigned char>(op);
        switch (code % 5) {
            case 0:
                if (show.tick() == sf::TickAction::ShowPage) show.advance();
                break;
            case 1:
                show.toggleStop();
                break;
            case 2:
                show.startAt(static_cast<int>(code / 5) % count);
                break;
            case 3:
                show.onePass = !show.onePass;
                break;
            default:
                show.flgClose = !show.flgClose;
                break;
        }
        FUZZ_CHECK(show.idxPage >= 0 && show.idxPage < count);
        FUZZ_CHECK(show.idxResume >= 0 && show.idxResume < count);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int depth = data[0] % 48;
    const int pointDepth = data[1] % 24;
    const int count = 1 + data[2] % 16;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    runSlides(count, rest);

    const std::vector<std::string> lines = sorvane::platform::splitLines(rest);
    const sorvane::editor::TocTable table = sf::folTocBuild(lines, depth, pointDepth);
    FUZZ_CHECK(table.count() <= sorvane::editor::kTocMaxEntries);
    FUZZ_CHECK(table.parents.size() == table.entries.size());
    int previousLine = -1;
    for (int i = 0; i < table.count(); ++i) {
        const auto& entry = table.entries[static_cast<std::size_t>(i)];
        FUZZ_CHECK(entry.entryNo == i + 1);
        FUZZ_CHECK(entry.lineIndex > previousLine);
        previousLine = entry.lineIndex;
        FUZZ_CHECK(table.parents[static_cast<std::size_t>(i)] >= 0 &&
                   table.parents[static_cast<std::size_t>(i)] <= i);
    }
    return 0;
}
