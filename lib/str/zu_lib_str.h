#pragma once
// zuLibStr: the text routines shared by all programs. Every routine works on code page 932 byte
// strings and counts bytes: a double-byte character takes two positions, and its second byte may
// equal an ASCII character that a routine looks for.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace sorvane::lib {

// --- heading counters -------------------------------------------------------------------------

// Levels the heading counters tell apart.
inline constexpr int kPointLevels = 20;

// One counter per heading level, used 1-based: PointCounter[1] .. PointCounter[20]
// ([0] is not used). Zero at start; the editor window's heading numbering reads and advances them.
extern std::array<std::int32_t, kPointLevels + 1> PointCounter;
// Number of levels in use.
extern std::int32_t PointCount;

// PointCount := n, at most 20; counters 1..PointCount := 0. A value of 0 or below is stored as
// given and zeroes nothing.
void ResetPointCounters(int n);

// --- measuring and counting ------------------------------------------------------------------

// Display width of the text when each tab advances to the next multiple of tabWidth.
// A tab width of 0 or below counts a tab as one column.
int TabbedLength(std::string_view text, int tabWidth);

// Non-overlapping occurrences of part in text, left to right; 0 for an empty part.
int SubstrCount(std::string_view part, std::string_view text);

// Byte positions of text equal to ch; ch must be exactly one byte, anything else gives 0.
int CharCount(std::string_view text, std::string_view ch);

// --- building ------------------------------------------------------------------------------------

// Decimal text of value with "0" put in front until it is at least width long ("0-5" for -5, 3).
std::string ZeroPad(std::int32_t value, int width);

// The text n times; empty for n <= 0.
std::string RepeatStr(std::string_view text, int n);

// --- number prefix of heading lines ------------------------------------------------------------

// The leading run of the line made of "0".."9", "." and tab characters.
std::string NumberPrefix(std::string_view line);
// The number of "." within that run.
int NumberPrefixLevel(std::string_view line);

// --- splitting -------------------------------------------------------------------------------------

// Clears list and adds the fields of text split on the first byte of delimiter. A delimiter that
// is the last byte of the text stays at the end of the last field; an empty text adds nothing.
// An empty delimiter never matches. Returns the number of fields added.
int SplitText(std::string_view text, platform::StringList& list, std::string_view delimiter);

// Adds (without clearing) at most limit fields; the last one takes the rest of the text. A limit
// of 0 or below, or above the number of fields, never stops the scan. A text that ends with the
// delimiter gives an empty last field, an empty text one empty field. Returns the fields added.
int SplitTextMax(std::string_view text, platform::StringList& list, std::string_view delimiter, int limit);

// --- routines of single programs -----------------------------------------------------------------

// Removes every "," and inserts "," before each group of three bytes from the right while more
// than three bytes remain in front of the cut ("1234567" -> "1,234,567").
std::string CommaThousands(std::string_view number);

// The last field of text split on "/" with SplitTextMax and limit 30; empty when the text ends
// with "/" (before the limit).
std::string LastSlashField(std::string_view text);

// Seconds as text to whole milliseconds, truncated towards zero; a text that is no number counts
// as 0.01 s; a result below 100 gives defaultMs. Results beyond the 32-bit range are clamped.
std::int32_t SecondsToMs(std::string_view seconds, std::int32_t defaultMs);

// The text before its first "."; the whole text when it has none.
std::string BeforePeriod(std::string_view text);

}  // namespace sorvane::lib
