/*
 * Keeps the shared heading counters and a set of byte-counting text helpers for measuring,
 * counting, padding, splitting into a StringList and number formatting. The helpers hold no state.
 * NumberPrefix and NumberPrefixLevel share one scan of the leading digits, dots and tabs, and
 * LastSlashField builds on SplitTextMax. Both splitters compare only the delimiter's first byte.
 */
#include "lib/str/zu_lib_str.h"

#include <cmath>
#include <limits>

#include "platform/core/pascal.h"

namespace sorvane::lib {

std::array<std::int32_t, kPointLevels + 1> PointCounter{};
std::int32_t PointCount = 0;

void ResetPointCounters(int n) {
    // ResetPointCounters(25) stores 20 and zeroes counters 1..20; counters above PointCount keep
    // their values.
    PointCount = n > kPointLevels ? kPointLevels : n;
    for (int i = 1; i <= PointCount; ++i)
        PointCounter[static_cast<std::size_t>(i)] = 0;
}

int TabbedLength(std::string_view text, int tabWidth) {
    int columns = 0;
    for (const char c : text) {
        if (c == '\t' && tabWidth > 0) {
            // Advances to the next tab stop: "ab\tc" with width 4 counts 2, then 4 after the tab,
            // then 5.
            columns += tabWidth - columns % tabWidth;
        } else {
            ++columns;
        }
    }
    return columns;
}

int SubstrCount(std::string_view part, std::string_view text) {
    // An empty part would be found at every position without moving on, so it is answered first.
    if (part.empty()) return 0;
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

int CharCount(std::string_view text, std::string_view ch) {
    if (ch.size() != 1) return 0;
    int count = 0;
    for (const char c : text) {
        if (c == ch[0]) ++count;
    }
    return count;
}

std::string ZeroPad(std::int32_t value, int width) {
    std::string digits = std::to_string(value);
    if (width > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string RepeatStr(std::string_view text, int n) {
    std::string out;
    if (n <= 0) return out;
    out.reserve(text.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.append(text);
    return out;
}

namespace {

bool isPrefixByte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '\t';
}

std::string_view prefixRun(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && isPrefixByte(line[n]))
        ++n;
    // "1.2.\tTitle" gives "1.2.\t", whose level is 2.
    return line.substr(0, n);
}

char firstByte(std::string_view delimiter) {
    return delimiter.empty() ? '\0' : delimiter[0];
}

}  // namespace

std::string NumberPrefix(std::string_view line) {
    return std::string(prefixRun(line));
}

int NumberPrefixLevel(std::string_view line) {
    return CharCount(prefixRun(line), ".");
}

int SplitText(std::string_view text, platform::StringList& list, std::string_view delimiter) {
    list.Clear();
    if (text.empty()) return 0;
    const bool hasDelimiter = !delimiter.empty();
    const char delim = firstByte(delimiter);
    int added = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The last byte always closes a field running from start to the end, even when it is the
        // delimiter. So "a,b," gives "a" and "b,", and "a,,b" gives three fields with an empty
        // middle one.
        if (i + 1 == text.size()) {
            list.Add(std::string(text.substr(start)));
            ++added;
        } else if (hasDelimiter && text[i] == delim) {
            list.Add(std::string(text.substr(start, i - start)));
            ++added;
            start = i + 1;
        }
    }
    return added;
}

int SplitTextMax(std::string_view text, platform::StringList& list, std::string_view delimiter, int limit) {
    const bool hasDelimiter = !delimiter.empty();
    const char delim = firstByte(delimiter);
    int field = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // field starts at 1 and only grows, so a limit of 1 keeps the whole text and a limit of 0
        // or below is never met. "a/b/c" with limit 2 gives "a" and "b/c".
        if (field == limit) break;
        if (hasDelimiter && text[i] == delim) {
            list.Add(std::string(text.substr(start, i - start)));
            ++field;
            start = i + 1;
        }
    }
    list.Add(std::string(text.substr(start)));
    return field;
}

std::string CommaThousands(std::string_view number) {
    std::string s;
    s.reserve(number.size() + number.size() / 3);
    for (const char c : number) {
        if (c != ',') s.push_back(c);
    }
    // Cut from the right while more than three bytes stand before the cut point.
    for (std::size_t front = s.size(); front > 3; front -= 3)
        s.insert(front - 3, 1, ',');
    // "1234567" gets a comma at 4, giving "1234,567", then one at 1. Inserting from the right
    // leaves the cut points still to come unmoved.
    return s;
}

std::string LastSlashField(std::string_view text) {
    platform::StringList fields;
    SplitTextMax(text, fields, "/", 30);
    // SplitTextMax always adds at least one field, so the index is never -1.
    return fields[fields.Count() - 1];
}

std::int32_t SecondsToMs(std::string_view seconds, std::int32_t defaultMs) {
    double value = 0.0;
    // 0.01 s is below 100 ms, so a non-number returns defaultMs.
    if (!platform::TryStrToFloat(seconds, value) || std::isnan(value)) value = 0.01;
    // The product is formed in extended precision, so 0.3 s (stored just below 0.3) gives 299.
    const long double ms = std::trunc(static_cast<long double>(value) * 1000.0L);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (ms < 100.0L) return defaultMs;
    if (ms >= static_cast<long double>(kMax)) return kMax;
    return static_cast<std::int32_t>(ms);
}

std::string BeforePeriod(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

}  // namespace sorvane::lib
