#pragma once
// The tree-text format: heading lines that begin with a run of dots, their markers, levels and
// numbers, and the table of contents built from a document's lines. Pure: the window puts the
// table into its tree and its editor; tests and the fuzz target drive it directly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::editor {

// Entries the table holds at most; a heading met when it is full gets neither entry nor node.
inline constexpr int kTocMaxEntries = 2000;
// Top-level nodes the list of top-level nodes keeps (further ones are built, not listed).
inline constexpr int kTocMaxTopLevel = 1000;
// Levels the table takes; deeper headings are left out.
inline constexpr int kTocMaxLevel = 20;
// Bytes of a node text at most: a longer heading (a document that is one long line) is cut, so the
// tree never measures megabytes of text.
inline constexpr std::size_t kTocMaxNodeText = 1024;

// Heading kind of a line: 1 ".", 2 "#." or ";.", 3 "//.", 0 anything else.
int cmnIsHeading(std::string_view line) noexcept;

// The longest leading run of "0"-"9", ".", "|", tab, "#", ";" and "/", with the one blank that
// ends it (".. Title" gives ".. ", ".Title" gives ".").
std::string cmnMarker(std::string_view line);

// The number of "." before the first blank of the text; 0 when there is none.
int cmnLevel(std::string_view text) noexcept;

// The heading number for a heading of `level` ("1.2 "), advancing the heading counters
// (PointCounter, PointCount of the text routines); "" when the level is not numbered.
std::string pointGet(int level);

// The title of a heading: the text after its marker, cut before the first "|[" (an inline
// command after the title). A marker without a dot counts as empty: the whole line is the title.
std::string headingTitle(std::string_view line);

// One entry of the table (TYP_TOC).
struct TYP_TOC {
    std::int32_t entryNo = 0;     // 1 for the first entry, in document order
    std::int32_t lineIndex = 0;   // line of the heading, from 0
    std::int32_t charOffset = 0;  // bytes of all lines before it, line breaks not counted
    std::string nodeText;         // heading number (when numbered) and title, at most kTocMaxNodeText bytes

    bool operator==(const TYP_TOC&) const = default;
};

// The table and the shape of its tree.
struct TocTable {
    // entries[i] is entry i + 1.
    std::vector<TYP_TOC> entries;
    // parents[i]: the entry number of the node that entry i + 1 hangs under, 0 for the top level.
    // Each node is the last child of its parent at the time it is placed, so the tree is built by
    // appending the entries in order.
    std::vector<std::int32_t> parents;
    // Entry numbers of the top-level nodes in document order, at most kTocMaxTopLevel.
    std::vector<std::int32_t> topLevel;

    int count() const noexcept { return static_cast<int>(entries.size()); }
    // Entry `entryNo` (1-based); nullptr when there is none.
    const TYP_TOC* entry(int entryNo) const noexcept;
};

// Line access for the builder: the number of lines and line k (0-based) as bytes.
struct LineSource {
    int count = 0;
    std::function<std::string_view(int)> line;
};

// tocMake without the widgets: resets the heading counters to `depth` (at most 20 levels
// numbered) and builds the table from the lines. Empty lines are passed over and add nothing to
// the character offsets; the first non-empty line is an entry whatever it holds; a level rises by
// at most one from one heading to the next.
TocTable tocBuild(const LineSource& lines, int depth);
TocTable tocBuild(const std::vector<std::string>& lines, int depth);

// The first entry (in entry order) whose node text contains `text` (a test that never matches
// inside a double-byte character, case-sensitive); 0 when none does or the text is empty.
int tocFindEntry(const TocTable& table, std::string_view text) noexcept;

// The jump text of a jump line: the rest after "[JUMP] " or "|[JUMP] " at its start (letters in
// any case); "" when the line is none. `isJump` tells an empty jump text apart.
std::string jumpTextOf(std::string_view line, bool* isJump = nullptr);

// Kinds of the "Today" jump text (idxBaseKind).
inline constexpr int kIdxBaseSeason = 1;  // "YY.KSY": the week-season date
inline constexpr int kIdxBaseDate = 2;    // "YY.MM.DD"
inline constexpr int kIdxBaseFixed = 3;   // a fixed text

// The kind for the upper-cased setting: "YY.KSY" 1, "YY.MM.DD" 2, anything else 3.
int idxBaseKindOf(std::string_view upperSetting) noexcept;

// The "Today" jump text for a date given as days since 1899-12-30: kind 1 "09.345" (year,
// season, week, weekday), kind 2 "09.06.12", kind 3 `fixedText`.
std::string todayJumpText(int kind, std::int64_t days, std::string_view fixedText);

}  // namespace sorvane::editor
