#pragma once
// The heading tree of a run list: heading titles renumbered in the table, and the table of
// contents built from the rows as a plan of tree nodes that the window carries out. In Play mode
// the tree holds the headings; in Start mode every row, the rows under a heading as its children.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/quaymark/runlist.h"

namespace sorvane::quaymark {

// Entries the table of contents holds; rows beyond get no node.
inline constexpr int kTocEntries = 10000;
// Top-level nodes remembered for expanding from the first node.
inline constexpr int kTopLevelNodes = 1000;
// Heading levels told apart.
inline constexpr int kHeadingLevels = 20;

// cmnTocPrefix: the leading run of digits, ".", " ", "|", tab, "#", ";" and "/", ending at and
// including the first blank.
std::string TocPrefix(std::string_view title);
// Number of "." in that prefix.
int TocPrefixLevel(std::string_view title);

// indexLevelText: the next heading number of level k in the table's form (".1.2 ").
std::string IndexLevelText(int level);
// pointGet: the next heading number of level k in the tree's form ("1.2 "); "" beyond the depth
// the counters were reset to.
std::string PointGet(int level);

// indexMake: renumbers the heading titles (levels up to 20) from ".1 ".
void IndexMake(std::vector<RunRow>& rows);

// Where a node goes.
enum class NodePlace {
    Top,      // a top-level node after the last one
    After,    // after node `anchor`, under the same parent
    ChildOf,  // the last child of node `anchor`
};

// One node of the tree, in the order built. The node's data is its entry number.
struct TocNode {
    int entry = 0;  // 1-based entry number
    int row = 0;    // 1-based row of the table (grid row)
    std::string text;
    NodePlace place = NodePlace::Top;
    int anchor = -1;  // index into the plan for After and ChildOf

    bool operator==(const TocNode&) const = default;
};

struct TocPlan {
    std::vector<TocNode> nodes;
    // Plan indexes of the top-level nodes (the first 1000).
    std::vector<int> topLevel;
};

// tocMake: the tree for the rows. `tocPoint` is the heading-number depth shown in the nodes
// (the counters are reset to it).
TocPlan TocMake(const std::vector<RunRow>& rows, int tocPoint, bool startMode);

// TocSelect1 in Play mode: from row `row0` (1-based) on, the first row that is no heading or that
// has a command (neither empty nor " "); row0 when none qualifies.
int FirstStartableRow(const std::vector<RunRow>& rows, int row0);

// TocSelect2's command for a row: the trimmed command cell with its aliases expanded (by
// `expand`), less a leading "|"; "" when nothing is to start (empty, or beginning with "#").
std::string StartModeCommand(const RunRow& row, const std::function<std::string(std::string_view)>& expand);

}  // namespace sorvane::quaymark
