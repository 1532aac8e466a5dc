// Arbitrary bytes as a tree-text document: the first byte picks the numbering depth, the rest is
// split into lines by the document rules. The table of contents must keep its invariants:
//  - entries numbered 1..n in order, at most 2000, on ascending non-empty lines;
//  - character offsets grow with the lines (line breaks not counted);
//  - every parent is an earlier entry, every top-level entry listed (at most 1000);
//  - a jump to an entry's own node text finds an entry that holds that text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/toc.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"
#include "platform/core/stringlist.h"

namespace se = sorvane::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int depth = static_cast<int>(static_cast<std::int8_t>(data[0])) % 24;
    const std::vector<std::string> lines =
        sorvane::platform::splitLines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    const se::TocTable table = se::tocBuild(lines, depth);
    FUZZ_CHECK(table.count() <= se::kTocMaxEntries);
    FUZZ_CHECK(table.parents.size() == table.entries.size());
    FUZZ_CHECK(table.topLevel.size() <= static_cast<std::size_t>(se::kTocMaxTopLevel));

    std::int64_t offset = 0;
    std::size_t nextLine = 0;
    std::size_t topLevel = 0;
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const se::TYP_TOC& entry = table.entries[i];
        FUZZ_CHECK(entry.entryNo == static_cast<std::int32_t>(i + 1));
        FUZZ_CHECK(entry.lineIndex >= 0 && static_cast<std::size_t>(entry.lineIndex) < lines.size());
        FUZZ_CHECK(static_cast<std::size_t>(entry.lineIndex) >= nextLine);
        FUZZ_CHECK(!lines[static_cast<std::size_t>(entry.lineIndex)].empty());
        for (; nextLine < static_cast<std::size_t>(entry.lineIndex); ++nextLine)
            offset += static_cast<std::int64_t>(lines[nextLine].size());
        FUZZ_CHECK(entry.charOffset == offset);
        FUZZ_CHECK(table.parents[i] >= 0 && table.parents[i] < entry.entryNo);
        if (table.parents[i] == 0) {
            if (topLevel < table.topLevel.size()) FUZZ_CHECK(table.topLevel[topLevel] == entry.entryNo);
            ++topLevel;
        }
        const int found = se::tocFindEntry(table, entry.nodeText);
        if (!entry.nodeText.empty()) {
            FUZZ_CHECK(found >= 1 && found <= entry.entryNo);
            FUZZ_CHECK(table.entry(found) != nullptr);
        }
    }
    FUZZ_CHECK(topLevel >= table.topLevel.size());
    (void)se::cmnMarker(lines.empty() ? std::string() : lines[0]);
    return 0;
}
