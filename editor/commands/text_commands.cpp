/*
 * Implements the processing-list commands as edits of a LineDocument, chosen by id in
 * runLineCommand, and builds the texts of the date and time insertions. The restyle commands walk
 * the headings in order and take each new marker from markerMake, which advances the shared
 * lib::PointCounter counters. procRestyle resets those counters first, so every restyle numbers
 * from 1. The line clean-ups walk the document from the end, so deleting or inserting a line never
 * shifts a line that is still to be visited.
 */
#include "editor/commands/text_commands.h"

#include <algorithm>

#include "editor/toc.h"
#include "lib/calendar/zu_lib_date.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/pascal.h"

namespace sorvane::editor {

namespace {

bool isBlankOrTab(char c) noexcept {
    return c == ' ' || c == '\t';
}

bool onlyBlanks(std::string_view line) noexcept {
    return std::all_of(line.begin(), line.end(), isBlankOrTab);
}

bool startsWith(std::string_view line, std::string_view prefix) noexcept {
    return line.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string markerMake(int level, bool coloured, bool numbered) {
    // Example: numbered and coloured, with the counters of levels 1 and 2 at 1 and 2, a level-2
    // heading raises counter 2 to 3, zeroes the deeper levels up to PointCount and gets the marker
    // ".|1.3 ".
    ++lib::PointCounter[static_cast<std::size_t>(level)];
    for (int k = level + 1; k <= lib::PointCount && k <= lib::kPointLevels; ++k)
        lib::PointCounter[static_cast<std::size_t>(k)] = 0;
    std::string marker;
    if (numbered) {
        marker = coloured ? ".|" : ".";
        for (int k = 1; k <= level; ++k) {
            if (k > 1) marker += '.';
            marker += std::to_string(lib::PointCounter[static_cast<std::size_t>(k)]);
        }
        marker += ' ';
    } else {
        // Unnumbered example: level 3 gives "...| " when coloured and "... " when plain.
        marker = std::string(static_cast<std::size_t>(level), '.');
        marker += coloured ? "| " : " ";
    }
    return marker;
}

void procRestyle(LineDocument& doc, bool coloured, bool numbered) {
    lib::ResetPointCounters(lib::kPointLevels);
    int previous = 1;
    bool first = true;

    // Leading empty lines are dropped only when a non-empty line follows them; a document made
    // only of empty lines is left as it is.
    int leading = 0;
    while (leading < doc.lineCount() && doc.line(leading).empty())
        ++leading;
    if (leading < doc.lineCount()) {
        for (int i = leading - 1; i >= 0; --i)
            doc.deleteLine(i);
    }

    for (int i = 0; i < doc.lineCount(); ++i) {
        const std::string line = doc.line(i);
        if (line.empty()) continue;
        const int kind = cmnIsHeading(line);
        // The first non-empty line is restyled even when it is not a heading; after it, only
        // heading lines are.
        if (kind == 0 && !first) continue;
        first = false;
        // The heading kind minus one is the number of characters kept in front of the marker; kind
        // 0 or 1 keeps none.
        const std::string prefix = line.substr(0, static_cast<std::size_t>(std::max(kind - 1, 0)));
        std::string marker = cmnMarker(line);
        int level = static_cast<int>(std::count(marker.begin(), marker.end(), '.'));
        // A marker without dots is not replaced: the line gets a level-1 marker in front of all
        // its text.
        if (level == 0) {
            level = 1;
            marker.clear();
        }
        // Example: after a level-1 heading, a level-4 marker becomes level 2, so the numbering
        // never skips a level.
        if (level > previous + 1) level = previous + 1;
        // A heading that is still too deep keeps its line and leaves previous unchanged.
        if (level > lib::kPointLevels) continue;
        doc.replaceLine(i, prefix + markerMake(level, coloured, numbered) + line.substr(marker.size()));
        previous = level;
    }
}

std::string iniSectionName(std::string_view line) {
    if (line.empty() || line[0] != '[') return {};
    const std::size_t close = line.find(']');
    // "[]" has its "]" at index 1 and gives ""; "[a]" gives "a".
    if (close == std::string_view::npos || close < 2) return {};
    return std::string(line.substr(1, close - 1));
}

void procIniLevel(LineDocument& doc, bool add) {
    for (int i = doc.lineCount() - 1; i >= 0; --i) {
        const std::string line = doc.line(i);
        if (add) {
            const std::string name = iniSectionName(line);
            // Inserting at i puts the new line above the section line; walking backwards keeps the
            // lines not yet visited in place.
            if (!name.empty()) doc.insertLine(i, ";. " + name);
        } else if (startsWith(line, ";.")) {
            doc.deleteLine(i);
        }
    }
}

void acWordExecute(LineDocument& doc) {
    for (int i = 0; i < doc.lineCount(); ++i) {
        const std::string line = doc.line(i);
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        const std::string prefix = lib::NumberPrefix(line);
        const int n = lib::NumberPrefixLevel(line);
        if (n > 0) doc.replaceLine(i, lib::RepeatStr(".", n) + "| " + line.substr(prefix.size()));
    }
}

void procDeleteDuplicates(LineDocument& doc) {
    for (int i = doc.lineCount() - 1; i >= 1; --i) {
        // Comparing with the line above after each deletion collapses a whole run: "a", "a", "a"
        // becomes a single "a".
        if (doc.line(i) == doc.line(i - 1)) doc.deleteLine(i);
    }
}

void procDeleteBlankLines(LineDocument& doc) {
    for (int i = doc.lineCount() - 1; i >= 0; --i) {
        if (onlyBlanks(doc.line(i))) doc.deleteLine(i);
    }
}

void procTrimRight(LineDocument& doc) {
    for (int i = doc.lineCount() - 1; i >= 0; --i) {
        const std::string line = doc.line(i);
        // Lines holding only blanks, empty ones included, are left untouched; procDeleteBlankLines
        // is the command that removes them.
        if (onlyBlanks(line)) continue;
        // Blanks, tabs and control characters are the bytes up to 0x20; no trail byte of a
        // double-byte character lies there.
        const std::string trimmed = platform::TrimRight(line);
        // Only lines that actually changed are replaced.
        if (trimmed.size() != line.size()) doc.replaceLine(i, trimmed);
    }
}

void procBlankBeforeDot(LineDocument& doc) {
    for (int i = doc.lineCount() - 1; i >= 0; --i) {
        const std::string line = doc.line(i);
        if (startsWith(line, ".")) doc.replaceLine(i, " " + line);
    }
}

bool runLineCommand(int id, LineDocument& doc) {
    using namespace proc_id;
    switch (id) {
        case kColouredPoint:
            procRestyle(doc, true, true);
            return true;
        case kColouredLevel:
            procRestyle(doc, true, false);
            return true;
        case kPlainPoint:
            procRestyle(doc, false, true);
            return true;
        case kPlainLevel:
            procRestyle(doc, false, false);
            return true;
        case kIniAdd:
            procIniLevel(doc, true);
            return true;
        case kIniRemove:
            procIniLevel(doc, false);
            return true;
        case kWord:
            acWordExecute(doc);
            return true;
        case kDeleteDuplicates:
            procDeleteDuplicates(doc);
            return true;
        case kDeleteBlankLines:
            procDeleteBlankLines(doc);
            return true;
        case kTrimRight:
            procTrimRight(doc);
            return true;
        case kBlankBeforeDot:
            procBlankBeforeDot(doc);
            return true;
        // kHtml (14) and the insertion ids 5-10 also land here, so false does not mean the id is
        // unknown.
        default:
            return false;
    }
}

std::string insertionText(int id, platform::DateTime now) {
    using namespace proc_id;
    const auto two = [](int value) { return lib::ZeroPad(value, 2); };
    int year = 0, month = 0, day = 0;
    platform::DecodeDate(now, year, month, day);
    const std::string fullYear = lib::ZeroPad(year, 4);
    switch (id) {
        case kDateLong:
            return fullYear + "." + two(month) + "." + two(day);
        case kDateShort:
            // The short date takes two characters of the four-digit year, counted by
            // platform::Copy from position 3, in place of the full year.
            return platform::Copy(fullYear, 3, 2) + "." + two(month) + "." + two(day);
        case kSeasonLong:
        case kSeasonShort: {
            int year2 = 0, season = 0, week = 0, flag53 = 0, weekday = 0;
            // zuTDate2K fills year2, season, week and weekday and returns a year. The long form
            // writes the returned year unpadded, and the short form writes year2 padded to two
            // digits. The last three numbers are joined with no separator, so year2 24, season 3,
            // week 5 and weekday 2 give "24.352".
            const int weekYear = lib::zuTDate2K(now, year2, season, week, flag53, weekday);
            return (id == kSeasonLong ? std::to_string(weekYear) : two(year2)) + "." +
                   std::to_string(season) + std::to_string(week) + std::to_string(weekday);
        }
        case kTimeLong:
            // Example: 9:05:07 gives "09:05:07", and the short form gives "09:05".
            return two(platform::HourOf(now)) + ":" + two(platform::MinuteOf(now)) + ":" +
                   two(platform::SecondOf(now));
        case kTimeShort:
            return two(platform::HourOf(now)) + ":" + two(platform::MinuteOf(now));
        default:
            return {};
    }
}

}  // namespace sorvane::editor
