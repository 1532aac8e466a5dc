// Arbitrary bytes as a run list: the first byte picks Start mode, tree-text mode and the heading
// depth, the rest is read as the list. The rows and the heading tree must keep their invariants:
//  - no row holds a line break, Start mode leaves the second command " ", and a row whose title
//    or command starts with "#" came from a line of two fields;
//  - renumbering twice gives the same titles;
//  - tree entries are numbered 1..n on ascending rows, at most 10000; anchors point back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "programs/quaymark/heading_tree.h"
#include "programs/quaymark/runlist.h"

namespace sq = sorvane::quaymark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const sq::RunListReading reading{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const int depth = (data[0] >> 2) % 24;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<sq::RunRow> rows;
    sq::AppendRunListText(text, reading, rows);
    for (const sq::RunRow& row : rows) {
        if (reading.startMode) FUZZ_CHECK(row.command2 == " ");
        FUZZ_CHECK(row.title.find('\r') == std::string::npos && row.title.find('\n') == std::string::npos);
        // Comment lines are three fields or more: a row left with "#" first came from two fields.
        if (!reading.treeText && !row.title.empty() && row.title.front() != '.') {
            const bool hashFirst =
                row.title.front() == '#' || (!row.command.empty() && row.command.front() == '#');
            FUZZ_CHECK(!hashFirst || row.comment == " ");
        }
    }

    sq::IndexMake(rows);
    const std::vector<sq::RunRow> once = rows;
    sq::IndexMake(rows);
    FUZZ_CHECK(rows == once);

    const sq::TocPlan plan = sq::TocMake(rows, depth, reading.startMode);
    FUZZ_CHECK(plan.nodes.size() <= static_cast<std::size_t>(sq::kTocEntries));
    FUZZ_CHECK(plan.topLevel.size() <= static_cast<std::size_t>(sq::kTopLevelNodes));
    int lastRow = 0;
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        const sq::TocNode& node = plan.nodes[i];
        FUZZ_CHECK(node.entry == static_cast<int>(i) + 1);
        FUZZ_CHECK(node.row > lastRow && node.row <= static_cast<int>(rows.size()));
        lastRow = node.row;
        if (node.place != sq::NodePlace::Top)
            FUZZ_CHECK(node.anchor >= 0 && node.anchor < static_cast<int>(i));
        FUZZ_CHECK(sq::FirstStartableRow(rows, node.row) >= node.row);
    }
    return 0;
}
