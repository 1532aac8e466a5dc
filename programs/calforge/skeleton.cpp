/*
 * Turns a skeleton text into an output file: lines are copied until one starting with the begin
 * marker, collected until one starting with the end marker, and the collected block is then
 * written once for each day of a season with its [$…$] placeholders filled in, after which the
 * remaining lines are copied as they are. makeZustFile drives this, asking the caller for the year
 * and season only at the end marker and about replacing an existing output, and maps each failure
 * to a status.
 */
#include "programs/calforge/skeleton.h"

#include <optional>

#include "lib/calendar/zu_lib_date.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"

namespace sorvane::calforge {

namespace {

constexpr std::string_view kBlockBegin = "[REPEAT BEGIN]";
constexpr std::string_view kBlockEnd = "[REPEAT END]";
constexpr std::string_view kOpen = "[$";
constexpr std::string_view kClose = "$]";

// Only the first marker-length bytes are upper-cased and compared, so case is ignored and text
// after the marker on the same line is allowed.
bool startsWithUpper(std::string_view line, std::string_view marker) {
    return platform::UpperCase(line.substr(0, marker.size())) == marker;
}

// Names match in any case; an unknown name gives an empty string, so its placeholder is simply
// removed.
std::string replacementFor(std::string_view name, const SeasonDay& day) {
    const std::string upper = platform::UpperCase(name);
    if (upper == "KSY") return ksyCode(day);
    if (upper == "MM") return lib::ZeroPad(day.month, 2);
    if (upper == "DD") return lib::ZeroPad(day.day, 2);
    return {};
}

}  // namespace

// The season starts at the Sunday on or before 1 January plus seven days for each week of the
// earlier seasons, with week counts from the row for 53-week years or the other row; the result
// holds weeks × 7 consecutive days.
std::vector<SeasonDay> seasonDays(int year, int season) {
    if (season < 1 || season > 8)
        throw platform::ConversionError("'" + platform::IntToStr(season) + "' is not a valid season");
    const platform::DateTime first = platform::EncodeDate(year, 1, 1);
    // When DayOfWeek gives 1 the start is 1 January itself; when it gives 4 the start is three
    // days earlier.
    std::int64_t start = first.days() + 1 - platform::DayOfWeek(first);
    const int row = lib::Is53WeekYear(year) ? 1 : 0;
    for (int s = 1; s < season; ++s)
        start += 7 * lib::kSeasonWeeks[row][s - 1];
    // The Sunday before 1 January of year 1 has no date.
    if (start < platform::EncodeDate(1, 1, 1).days())
        throw platform::ConversionError("Invalid argument to date encode");

    const int weeks = lib::kSeasonWeeks[row][season - 1];
    std::vector<SeasonDay> days;
    days.reserve(static_cast<std::size_t>(weeks) * 7);
    for (int w = 1; w <= weeks; ++w) {
        for (int d = 1; d <= 7; ++d) {
            int y = 0, m = 0, dd = 0;
            // Only month and day are kept, so first-week days that fall in December of the year
            // before carry no year.
            platform::DecodeDate(platform::DateTime::fromDays(start + 7 * (w - 1) + (d - 1)), y, m, dd);
            days.push_back(SeasonDay{season, w, d, m, dd});
        }
    }
    return days;
}

// Joins the three numbers without separators: season 3, week 2, weekday 5 gives 325.
std::string ksyCode(const SeasonDay& day) {
    return platform::IntToStr(day.season) + platform::IntToStr(day.week) + platform::IntToStr(day.weekday);
}

// Each round takes the name between the first opening marker and the first closing marker and
// replaces every copy of that exact placeholder: with month 3 and day 4, "[$MM$]/[$DD$]" becomes
// "03/[$DD$]" and then "03/04".
std::string placeholderReplace(std::string_view line, const SeasonDay& day) {
    std::string text(line);
    for (;;) {
        // Both searches respect double-byte characters ("[" may be a trail byte), as the
        // replacement does, so the placeholder found is always the one replaced and each round
        // shortens the line (a placeholder has at least four bytes, a replacement at most three).
        const std::size_t open = platform::findChars(text, kOpen);
        if (open == std::string::npos) break;
        const std::size_t close = platform::findChars(text, kClose);
        // A closing marker before or overlapping the opening one ends the search, leaving the rest
        // of the line as it is.
        if (close == std::string::npos || close < open + kOpen.size()) break;
        const std::string name = text.substr(open + kOpen.size(), close - open - kOpen.size());
        text = platform::StringReplaceAll(text, std::string(kOpen) + name + std::string(kClose),
                                          replacementFor(name, day));
    }
    return text;
}

bool isBlockBegin(std::string_view line) {
    return startsWithUpper(line, kBlockBegin);
}

bool isBlockEnd(std::string_view line) {
    return startsWithUpper(line, kBlockEnd);
}

// Appends to out without clearing it. Marker lines are dropped and only the first block is
// expanded; later markers are copied as plain text. Without an end marker the collected lines
// never reach out and readYearSeason is never called.
ExpansionResult expandSkeleton(const std::vector<std::string>& skeleton,
                               const std::function<YearSeason()>& readYearSeason,
                               std::vector<std::string>& out) {
    enum class State { Copying, Collecting, Done };
    State state = State::Copying;
    ExpansionResult result;
    std::vector<std::string> block;
    for (const std::string& line : skeleton) {
        switch (state) {
            case State::Copying:
                if (isBlockBegin(line)) {
                    state = State::Collecting;
                    result.blockOpened = true;
                } else
                    out.push_back(line);
                break;
            case State::Collecting:
                if (isBlockEnd(line)) {
                    const YearSeason ys = readYearSeason();
                    for (const SeasonDay& day : seasonDays(ys.year, ys.season)) {
                        for (const std::string& blockLine : block)
                            out.push_back(placeholderReplace(blockLine, day));
                        // Counts days, not lines, so an empty block still counts every day of the
                        // season.
                        ++result.copies;
                    }
                    result.blockClosed = true;
                    state = State::Done;
                } else {
                    block.push_back(line);
                }
                break;
            case State::Done:
                out.push_back(line);
                break;
        }
    }
    return result;
}

// Same-file, size, read and expansion checks all come before the replace question, which is asked
// only when the output exists, so every failure leaves the output untouched before the single
// atomic write.
ZustResult makeZustFile(const std::string& skeletonPath, const std::string& outputPath,
                        const std::function<YearSeason()>& readYearSeason, const ReplaceQuestion& replace) {
    ZustResult result;
    const std::optional<platform::FileInfo> skeletonInfo = platform::fileInfo(skeletonPath);
    const std::optional<platform::FileInfo> outputInfo = platform::fileInfo(outputPath);
    // Same device and inode means one file under two paths; when either path has no info, such as
    // a new output, the check is skipped.
    if (skeletonInfo && outputInfo && skeletonInfo->device == outputInfo->device &&
        skeletonInfo->inode == outputInfo->inode) {
        result.status = ZustStatus::SameFile;
        return result;
    }
    if (skeletonInfo && skeletonInfo->size > kMaxSkeletonBytes) {
        result.status = ZustStatus::SkeletonTooLarge;
        return result;
    }
    std::string bytes;
    try {
        bytes = platform::readFileBytes(skeletonPath);
    } catch (const platform::IoError& e) {
        result.status = ZustStatus::SkeletonUnreadable;
        result.error = platform::errorReason(e.errnoValue());
        result.detail = e.what();
        return result;
    }
    if (static_cast<std::int64_t>(bytes.size()) > kMaxSkeletonBytes) {  // grew since it was asked
        result.status = ZustStatus::SkeletonTooLarge;
        return result;
    }
    std::vector<std::string> lines;
    try {
        result.expansion = expandSkeleton(platform::splitLines(bytes), readYearSeason, lines);
    } catch (const platform::ConversionError&) {
        result.status = ZustStatus::BadYearOrSeason;
        return result;
    }
    if (result.expansion.blockOpened && !result.expansion.blockClosed) {
        result.status = ZustStatus::BlockNotClosed;
        return result;
    }
    if (platform::fileExists(outputPath) && !replace(outputPath)) {
        result.status = ZustStatus::NotReplaced;
        return result;
    }
    std::string text;
    // Every line, the last included, ends with CR LF.
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    try {
        platform::replaceFileAtomically(outputPath, text);
    } catch (const platform::IoError& e) {
        result.status = ZustStatus::OutputUnwritable;
        result.error = platform::errorReason(e.errnoValue());
        result.detail = e.what();
    }
    return result;
}

}  // namespace sorvane::calforge
