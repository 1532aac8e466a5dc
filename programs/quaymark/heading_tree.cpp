/*
 * Renumbers heading titles and plans the heading tree, using the shared counters
 * lib::PointCounter. IndexMake and TocMake each reset them, then advance them once per heading in
 * row order. IndexLevelText and PointGet therefore depend on every earlier call since the last
 * reset. IndexMake rewrites titles in place. TocMake returns nodes whose places refer only to
 * earlier nodes, so the window must build them in plan order. FirstStartableRow and
 * StartModeCommand pick what a chosen node starts.
 */
#include "programs/quaymark/heading_tree.h"

#include <algorithm>
#include <array>

#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::quaymark {

namespace {

bool isPrefixChar(char c) noexcept {
    return (c >= '0' && c <= '9') || c == '.' || c == ' ' || c == '|' || c == '\t' || c == '#' || c == ';' ||
           c == '/';
}

bool startsWithDot(std::string_view text) noexcept {
    return !text.empty() && text.front() == '.';
}

// The counters' numbers from 1 to `level`, each preceded by `lead` but the first when
// `leadFirst` is false, separated by ".".
std::string counterText(int level, bool leadFirst) {
    std::string text;
    for (int i = 1; i <= level; ++i) {
        if (i > 1 || leadFirst) text += '.';
        text += std::to_string(lib::PointCounter[static_cast<std::size_t>(i)]);
    }
    return text + " ";
}

void advanceCounter(int level) {
    ++lib::PointCounter[static_cast<std::size_t>(level)];
    // Advancing a level zeroes every deeper counter up to lib::PointCount. After 1.2.3, advancing
    // level 2 gives 1.3, and a following level 3 gives 1.3.1.
    for (int i = level + 1; i <= lib::PointCount; ++i)
        lib::PointCounter[static_cast<std::size_t>(i)] = 0;
}

}  // namespace

std::string TocPrefix(std::string_view title) {
    std::size_t n = 0;
    // The blank ends the prefix and is part of it. ".1.2 Intro" gives ".1.2 ", level 2; a title
    // made only of prefix characters with no blank is taken whole.
    while (n < title.size() && isPrefixChar(title[n])) {
        ++n;
        if (title[n - 1] == ' ') break;
    }
    return std::string(title.substr(0, n));
}

int TocPrefixLevel(std::string_view title) {
    const std::string prefix = TocPrefix(title);
    return static_cast<int>(std::count(prefix.begin(), prefix.end(), '.'));
}

std::string IndexLevelText(int level) {
    advanceCounter(level);
    return counterText(level, true);
}

std::string PointGet(int level) {
    // A level deeper than lib::PointCount gets no number and leaves the counters as they are, so
    // its node shows the bare title.
    if (level > lib::PointCount || level < 1) return {};
    advanceCounter(level);
    return counterText(level, false);
}

void IndexMake(std::vector<RunRow>& rows) {
    lib::ResetPointCounters(kHeadingLevels);
    for (RunRow& row : rows) {
        // Only the dot count of the old prefix survives. After ".1 " and ".1.1 ", ".7.3 Setup"
        // becomes ".1.2 Setup"; headings deeper than level 20 keep their text.
        if (!startsWithDot(row.title)) continue;
        const std::string prefix = TocPrefix(row.title);
        const int level = static_cast<int>(std::count(prefix.begin(), prefix.end(), '.'));
        if (level > kHeadingLevels) continue;
        row.title = IndexLevelText(level) + row.title.substr(prefix.size());
    }
}

TocPlan TocMake(const std::vector<RunRow>& rows, int tocPoint, bool startMode) {
    // Resetting to tocPoint limits which levels PointGet numbers; deeper headings still get nodes.
    lib::ResetPointCounters(tocPoint);
    TocPlan plan;
    std::array<int, kHeadingLevels + 2> levelNode{};  // latest node of each level (plan index)
    levelNode.fill(-1);
    int previous = 1;
    int entry = 1;
    for (std::size_t r = 0; r < rows.size() && entry <= kTocEntries; ++r) {
        const std::string& title = rows[r].title;
        int level = 0;
        std::string text;
        const bool heading = startsWithDot(title);
        if (heading) {
            const std::string prefix = TocPrefix(title);
            level = static_cast<int>(std::count(prefix.begin(), prefix.end(), '.'));
            text = title.substr(prefix.size());
        } else {
            // Play mode skips plain rows. Start mode puts each plain row one level under the
            // latest heading, so each becomes that heading's last child and the rows keep their
            // order.
            if (!startMode) continue;
            level = previous + 1;
            text = title;
        }
        // A node can go at most one level deeper than the latest heading. After a level-1 heading,
        // ".1.2.3 X" is placed at level 2.
        level = std::min(level, previous + 1);
        // After the cap this skips only a level 21 under a level-20 heading.
        if (level > kHeadingLevels) continue;

        // "|" (0x7C) is also the second byte of characters such as "ポ".
        const std::size_t cut = platform::findChars(text, "|[");
        if (cut != std::string::npos) text.erase(cut);

        TocNode node;
        node.entry = entry;
        node.row = static_cast<int>(r) + 1;
        node.text = PointGet(level) + text;
        if (plan.nodes.empty()) {
            // The first node is always top level and is recorded as level 1. Its number was
            // already taken at its own level, so ".1.1 A" first shows a level-2 number.
            level = 1;
            node.place = NodePlace::Top;
        } else if (level == 1) {
            node.place = NodePlace::Top;
        } else if (level == previous) {
            node.place = NodePlace::After;
            node.anchor = levelNode[static_cast<std::size_t>(previous)];
        } else if (level > previous) {
            node.place = NodePlace::ChildOf;
            node.anchor = levelNode[static_cast<std::size_t>(previous)];
        } else {
            node.place = NodePlace::After;
            node.anchor = levelNode[static_cast<std::size_t>(level)];
        }
        // A level whose latest node is unknown (never built since the tree began) goes to the top.
        if (node.place != NodePlace::Top && node.anchor < 0) node.place = NodePlace::Top;

        const int index = static_cast<int>(plan.nodes.size());
        // Only the first 1000 top-level nodes are remembered; later ones are still placed at the
        // top.
        if (node.place == NodePlace::Top && static_cast<int>(plan.topLevel.size()) < kTopLevelNodes) {
            plan.topLevel.push_back(index);
        }
        levelNode[static_cast<std::size_t>(level)] = index;
        // Only headings move previous, so plain Start-mode rows never deepen the levels that
        // follow.
        if (heading) previous = level;
        plan.nodes.push_back(std::move(node));
        ++entry;
    }
    return plan;
}

int FirstStartableRow(const std::vector<RunRow>& rows, int row0) {
    // Scanning starts at row 1 when row0 is below it. When nothing qualifies, row0 is returned
    // unchanged.
    for (int r = std::max(row0, 1); r <= static_cast<int>(rows.size()); ++r) {
        const RunRow& row = rows[static_cast<std::size_t>(r - 1)];
        if (!startsWithDot(row.title) || (!row.command.empty() && row.command != " ")) return r;
    }
    return row0;
}

std::string StartModeCommand(const RunRow& row, const std::function<std::string(std::string_view)>& expand) {
    // Aliases are expanded after trimming and before the "|" is removed. "|notepad a.txt" gives
    // "notepad a.txt", and "#note" gives "".
    std::string command = expand(platform::Trim(row.command));
    if (command.empty()) return {};
    if (command.front() == '|') command.erase(0, 1);
    if (command.empty() || command.front() == '#') return {};
    return command;
}

}  // namespace sorvane::quaymark
