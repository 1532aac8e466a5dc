/*
 * Parses tree-text headings and builds the table of contents. cmnMarker, cmnLevel and headingTitle
 * take a heading line apart. pointGet numbers headings through the shared lib counters
 * PointCounter and PointCount; tocBuild resets them before it walks the lines, so the numbers
 * depend on the order of calls. tocBuild records each heading's line, byte offset, numbered title
 * and parent entry. tocFindEntry, jumpTextOf and todayJumpText serve the jump actions.
 */
#include "editor/toc.h"

#include <algorithm>
#include <array>
#include <limits>

#include "lib/calendar/zu_lib_date.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/pascal.h"

namespace sorvane::editor {

namespace {

constexpr bool isMarkerChar(char c) noexcept {
    return (c >= '0' && c <= '9') || c == '.' || c == '|' || c == '\t' || c == '#' || c == ';' || c == '/';
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

int cmnIsHeading(std::string_view line) noexcept {
    // The tests run in this order, so "..x" is kind 1 and "#.x" is kind 2.
    if (line.starts_with(".")) return 1;
    if (line.starts_with("#.") || line.starts_with(";.")) return 2;
    if (line.starts_with("//.")) return 3;
    return 0;
}

std::string cmnMarker(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && isMarkerChar(line[n]))
        ++n;
    // At most one blank joins the marker: "..  Title" gives ".. ".
    if (n < line.size() && line[n] == ' ') ++n;
    return std::string(line.substr(0, n));
}

// "1.2.3 x" gives 2. Text without a blank is counted whole, because substr(0, npos) keeps
// everything: "..x" gives 2.
int cmnLevel(std::string_view text) noexcept {
    const std::size_t blank = text.find(' ');
    const std::string_view head = text.substr(0, blank);
    return static_cast<int>(std::count(head.begin(), head.end(), '.'));
}

std::string pointGet(int level) {
    // Levels below 1 or beyond PointCount answer "" and leave the counters untouched.
    if (lib::PointCount < level || level < 1) return {};
    // With counters 1 and 2 at levels 1 and 2, pointGet(1) gives "2 " and clears level 2 and
    // deeper. The next pointGet(2) then gives "2.1 ".
    ++lib::PointCounter[static_cast<std::size_t>(level)];
    for (int k = level + 1; k <= lib::PointCount; ++k)
        lib::PointCounter[static_cast<std::size_t>(k)] = 0;
    std::string number;
    for (int k = 1; k <= level; ++k) {
        if (k > 1) number += '.';
        number += std::to_string(lib::PointCounter[static_cast<std::size_t>(k)]);
    }
    number += ' ';
    return number;
}

namespace {

// The title after a marker of `markerLength` bytes (0: the whole line).
std::string titleAfter(std::string_view line, std::size_t markerLength) {
    std::string_view title = line.substr(markerLength);
    const std::size_t command = platform::findChars(title, "|[");
    if (command != std::string_view::npos) title = title.substr(0, command);
    return std::string(title);
}

// The marker's length when it holds a dot, else 0 (a marker without a dot counts as empty).
std::size_t markerLength(std::string_view line, int* dots) {
    const std::string marker = cmnMarker(line);
    *dots = lib::CharCount(marker, ".");
    // A marker without a dot gives 0, so "12 Title" keeps "12 Title" as its whole title.
    return *dots == 0 ? 0 : marker.size();
}

}  // namespace

std::string headingTitle(std::string_view line) {
    int dots = 0;
    return titleAfter(line, markerLength(line, &dots));
}

const TYP_TOC* TocTable::entry(int entryNo) const noexcept {
    // entryNo is 1-based; 0, a negative number or one past count() gives nullptr.
    if (entryNo < 1 || entryNo > count()) return nullptr;
    return &entries[static_cast<std::size_t>(entryNo - 1)];
}

TocTable tocBuild(const LineSource& lines, int depth) {
    lib::ResetPointCounters(depth);

    TocTable table;
    // lastAt[n]: entry number of the last node placed at level n; parentOf the parents by entry.
    std::array<std::int32_t, kTocMaxLevel + 2> lastAt{};
    std::int64_t offset = 0;
    int previousLevel = 1;
    bool firstLine = true;

    for (int k = 0; k < lines.count; ++k) {
        const std::string_view line = lines.line(k);
        if (line.empty()) continue;

        // The first non-empty line becomes an entry even when it is no heading.
        if (cmnIsHeading(line) != 0 || firstLine) {
            firstLine = false;
            int level = 0;
            const std::size_t marker = markerLength(line, &level);
            // A dotless marker gives level 1. A rise of more than one is capped: after a level-1
            // heading, "... x" becomes level 2.
            if (level == 0) level = 1;
            if (level > previousLevel + 1) level = previousLevel + 1;

            // A heading deeper than kTocMaxLevel, or met when the table is full, takes no number
            // and leaves previousLevel unchanged. Its bytes still count toward later offsets.
            if (level <= kTocMaxLevel && table.count() < kTocMaxEntries) {
                const std::int32_t entryNo = table.count() + 1;
                TYP_TOC entry;
                entry.entryNo = entryNo;
                entry.lineIndex = k;
                // Offsets beyond the int32 range are clamped to its maximum rather than wrapping.
                entry.charOffset = static_cast<std::int32_t>(
                    std::min<std::int64_t>(offset, std::numeric_limits<std::int32_t>::max()));
                // Only the start of a very long line is looked at ("|[" may straddle the cut).
                const std::string_view head = line.substr(0, marker + kTocMaxNodeText + 2);
                entry.nodeText =
                    platform::cutBytes(pointGet(level) + titleAfter(head, marker), kTocMaxNodeText);

                std::int32_t parent = 0;
                // The first entry always sits at the top level, and its level is forced to 1 so
                // that lastAt[1] records it.
                if (table.entries.empty()) {
                    level = 1;
                } else if (level == 1) {
                    parent = 0;
                } else if (level == previousLevel) {
                    parent =
                        table.parents[static_cast<std::size_t>(lastAt[static_cast<std::size_t>(level)] - 1)];
                } else if (level > previousLevel) {
                    parent = lastAt[static_cast<std::size_t>(previousLevel)];
                } else {
                    parent =
                        table.parents[static_cast<std::size_t>(lastAt[static_cast<std::size_t>(level)] - 1)];
                }
                table.entries.push_back(std::move(entry));
                table.parents.push_back(parent);
                // Top-level nodes beyond kTocMaxTopLevel stay in entries and parents but are not
                // listed here.
                if (parent == 0 && static_cast<int>(table.topLevel.size()) < kTocMaxTopLevel)
                    table.topLevel.push_back(entryNo);
                lastAt[static_cast<std::size_t>(level)] = entryNo;
                previousLevel = level;
            }
        }
        // Every non-empty line adds its bytes, whether or not it became an entry.
        offset += static_cast<std::int64_t>(line.size());
    }
    return table;
}

TocTable tocBuild(const std::vector<std::string>& lines, int depth) {
    LineSource source;
    source.count = static_cast<int>(std::min<std::size_t>(lines.size(), std::numeric_limits<int>::max()));
    // The lambda refers to `lines`, which outlives the source because the source is used only
    // inside this call.
    source.line = [&lines](int k) { return std::string_view(lines[static_cast<std::size_t>(k)]); };
    return tocBuild(source, depth);
}

int tocFindEntry(const TocTable& table, std::string_view text) noexcept {
    // An empty search text answers 0 rather than matching the first entry.
    if (text.empty()) return 0;
    for (const TYP_TOC& entry : table.entries) {
        if (platform::findChars(entry.nodeText, text) != std::string_view::npos) return entry.entryNo;
    }
    return 0;
}

std::string jumpTextOf(std::string_view line, bool* isJump) {
    std::size_t cut = 0;
    // The prefix is matched in any case: "[jump] x" gives "x".
    if (startsWithNoCase(line, "[JUMP] "))
        cut = 7;
    else if (startsWithNoCase(line, "|[JUMP] "))
        cut = 8;
    if (isJump) *isJump = cut != 0;
    return cut == 0 ? std::string() : std::string(line.substr(cut));
}

int idxBaseKindOf(std::string_view upperSetting) noexcept {
    // The comparison is exact and case-sensitive, so the caller must pass the setting already
    // upper-cased.
    if (upperSetting == "YY.KSY") return kIdxBaseSeason;
    if (upperSetting == "YY.MM.DD") return kIdxBaseDate;
    return kIdxBaseFixed;
}

std::string todayJumpText(int kind, std::int64_t days, std::string_view fixedText) {
    const platform::DateTime date = platform::DateTime::fromDays(days);
    if (kind == kIdxBaseSeason) {
        int year2 = 0, season = 0, week = 0, flag53 = 0, weekday = 0;
        lib::zuTDate2K(date, year2, season, week, flag53, weekday);
        // The two-digit year is followed by the season, week and weekday digits, with no separator
        // between them.
        return lib::ZeroPad(year2, 2) + "." + std::to_string(season) + std::to_string(week) +
               std::to_string(weekday);
    }
    if (kind == kIdxBaseDate) {
        int year = 0, month = 0, day = 0;
        platform::DecodeDate(date, year, month, day);
        // Only the last two digits of the year are kept, zero-padded like the month and day.
        return lib::ZeroPad(year % 100, 2) + "." + lib::ZeroPad(month, 2) + "." + lib::ZeroPad(day, 2);
    }
    return std::string(fixedText);
}

}  // namespace sorvane::editor
