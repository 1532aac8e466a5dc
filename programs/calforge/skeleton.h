#pragma once
// Skeleton expansion: a skeleton text is copied line by line, and its one marked block is written
// once for every day of a season of the week-season calendar, with the day's placeholders filled.
//
//   lines before the block            copied unchanged
//   "[REPEAT BEGIN]..."               opens the block (first 14 bytes, any case; not written)
//   block lines                       written once per day, "[$KSY$]", "[$MM$]", "[$DD$]" filled
//   "[REPEAT END]..."                 closes the block (first 12 bytes, any case; not written)
//   lines after the block             copied unchanged (a second block opener is an ordinary line)
//
// A block that is never closed is dropped with its opening line. All text is code page 932 bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::calforge {

// One day of a season: its season-week-weekday place and its Gregorian month and day.
struct SeasonDay {
    int season = 0;   // 1..8
    int week = 0;     // 1..7 within the season
    int weekday = 0;  // 1 Sunday .. 7 Saturday
    int month = 0;
    int day = 0;
    bool operator==(const SeasonDay&) const = default;
};

// The days of `season` of week-based year `year` in date order: 42, or 49 for a seven-week
// season. Throws ConversionError for a season outside 1..8 or a year whose days leave the
// calendar's date range.
std::vector<SeasonDay> seasonDays(int year, int season);

// The three digits season, week and weekday ("516").
std::string ksyCode(const SeasonDay& day);

// The line with its placeholders "[$" + name + "$]" filled for `day`: KSY the code, MM and DD the
// month and day with two digits; names compared upper-cased. An unknown name is replaced by
// empty text. Placeholders are searched from the start of the line again after each name until
// no "[$" is followed by a "$]" after it.
std::string placeholderReplace(std::string_view line, const SeasonDay& day);

bool isBlockBegin(std::string_view line);
bool isBlockEnd(std::string_view line);

struct YearSeason {
    int year = 0;
    int season = 0;
};

struct ExpansionResult {
    bool blockOpened = false;  // a block-opening line was met
    bool blockClosed = false;  // the block was found, closed and written
    int copies = 0;            // days the block was written for
};

// Expands `skeleton` into `out`, line by line. `readYearSeason` is asked once, when the block
// closes; an error it (or the calendar) raises leaves `out` holding the lines written before the
// block, and propagates.
ExpansionResult expandSkeleton(const std::vector<std::string>& skeleton,
                               const std::function<YearSeason()>& readYearSeason,
                               std::vector<std::string>& out);

// Skeletons larger than this are refused (a diary skeleton is a few kilobytes; the output is up to
// 49 times the block).
inline constexpr std::int64_t kMaxSkeletonBytes = 1 << 20;

// What makeZustFile did.
enum class ZustStatus {
    Made,              // the output file holds the expansion
    SameFile,          // the output is the skeleton itself (same device and inode)
    BlockNotClosed,    // a block opens and "[REPEAT END]" never closes it
    SkeletonTooLarge,  // the skeleton is larger than kMaxSkeletonBytes
    NotReplaced,       // the output exists and the replace question was answered no
    SkeletonUnreadable,
    BadYearOrSeason,  // not a number, or days outside the calendar's date range
    OutputUnwritable,
};

struct ZustResult {
    ZustStatus status = ZustStatus::Made;
    ExpansionResult expansion;
    // SkeletonUnreadable and OutputUnwritable: the reason in Japanese from the one table (code
    // page 932), and the system's own words for the trace (UTF-8).
    std::string error;
    std::string detail;
};

// Asked, with the output path, before an existing output file is replaced; true replaces it.
using ReplaceQuestion = std::function<bool(const std::string& outputPath)>;

// Reads the skeleton file, expands it and writes the output file as a whole (lines ending in
// CR LF, the file replaced atomically). The output is written only when the whole expansion
// succeeded and, for an existing output, `replace` agreed: with any other status an existing
// output file stays as it was. The skeleton is never the output.
ZustResult makeZustFile(const std::string& skeletonPath, const std::string& outputPath,
                        const std::function<YearSeason()>& readYearSeason, const ReplaceQuestion& replace);

}  // namespace sorvane::calforge
