/*
 * Converts between the day-and-millisecond DateTime and civil dates, local time and text, and
 * holds the process-wide clock. Every calendar conversion goes through daysFromCivil and
 * civilFromDays. Those two count days from 1970-01-01, and kEpochOffset shifts that count to
 * DateTime's day 0 of 1899-12-30. FormatDateTime walks a format string in appendFormat, which
 * calls itself for the composite letters at most two levels deep. The clock is one atomic pointer
 * that starts at a static SystemClock and that ScopedClock swaps in and out.
 */
#include "platform/core/datetime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::platform {

namespace {

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) noexcept {
    // The year is taken to start on 1 March so that a leap day falls last. Eras of 400 years
    // (146097 days) keep the divisions exact for negative years too, and 719468 moves day 0 from
    // 0000-03-01 to 1970-01-01. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153*mp + 2)/5 is the day of a March-based year on which month mp begins: March 0, April 31,
    // February 337.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Inverse of daysFromCivil. It splits the count into an era and a day of era, finds the year of
// era by removing the extra leap days, then finds the March-based month mp. Months 10 and 11
// (January, February) belong to the next calendar year, hence the m <= 2 correction.
constexpr Civil civilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

static_assert(daysFromCivil(1899, 12, 30) == kEpochOffset);
static_assert(civilFromDays(kEpochOffset).year == 1899 && civilFromDays(kEpochOffset).day == 30);

// Every date accessor goes through here: DateTime's day count plus kEpochOffset is the 1970-based
// count civilFromDays expects.
Civil civilOf(DateTime dt) noexcept {
    return civilFromDays(dt.days() + kEpochOffset);
}

// --- formatting -------------------------------------------------------------------------------

constexpr const char* kShortDayNames[] = {"日", "月", "火", "水", "木", "金", "土"};
constexpr const char* kLongDayNames[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                         "木曜日", "金曜日", "土曜日"};

// Japanese defaults: short date yyyy/mm/dd, long date yyyy年m月d日, short time h:mm, long time h:mm:ss.
constexpr std::string_view kShortDateFormat = "yyyy/mm/dd";
constexpr std::string_view kShortTimeFormat = "h:mm";
constexpr std::string_view kLongTimeFormat = "h:mm:ss";

const std::string& longDateFormat() {
    // Built once on first use; the quotes make 年, 月 and 日 literals when appendFormat walks the
    // format.
    static const std::string format = ansi("yyyy\"年\"m\"月\"d\"日\"");
    return format;
}

void appendNumber(std::string& out, std::int64_t value, int digits) {
    char buffer[32];
    // Zero-pads to at least `digits` characters and never cuts a longer number: 7 with 2 gives
    // "07", 2024 with 2 gives "2024".
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value));
    out += buffer;
}

constexpr char upperAscii(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Each run of one letter, case ignored, is a token whose length picks the form. Double-byte
// characters are copied whole, so their trail bytes are never read as letters.
void appendFormat(std::string& out, std::string_view format, DateTime dt, int depth) {
    const Civil date = civilOf(dt);
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(dt, hour, minute, second, ms);
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
        const char raw = format[i];
        if (isLeadByte(static_cast<unsigned char>(raw)) && i + 1 < format.size()) {
            out.append(format.substr(i, 2));
            i += 2;
            continue;
        }
        char token = upperAscii(raw);
        if (token >= 'A' && token <= 'Z') {
            // An m run right after an h token means minutes. lastToken changes only on letters, so
            // "h:mm" still gives minutes, while in "hdmm" the mm is the month.
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        std::size_t count = 1;
        // count is the run's length. Cases that consume fewer characters shorten it, so "hhh"
        // prints a two-digit hour and then a one-digit one.
        while (i + count < format.size() && upperAscii(format[i + count]) == upperAscii(raw))
            ++count;
        switch (token) {
            case 'Y':
                if (count <= 2) {
                    // Adding 100 before the second modulo keeps negative years in 0..99.
                    appendNumber(out, ((date.year % 100) + 100) % 100, 2);
                } else {
                    appendNumber(out, date.year, 4);
                }
                break;
            case 'M':
                if (count <= 2) {
                    appendNumber(out, date.month, static_cast<int>(count));
                } else {
                    appendNumber(out, date.month, 1);
                    out += ansi("月");
                }
                break;
            case 'D':
                if (count <= 2) {
                    appendNumber(out, date.day, static_cast<int>(count));
                } else if (count == 3) {
                    out += ansi(kShortDayNames[DayOfWeek(dt) - 1]);
                } else if (count == 4) {
                    out += ansi(kLongDayNames[DayOfWeek(dt) - 1]);
                } else if (depth < 2) {
                    appendFormat(out, count == 5 ? kShortDateFormat : std::string_view(longDateFormat()), dt,
                                 depth + 1);
                }
                break;
            case 'H':
                appendNumber(out, hour, count >= 2 ? 2 : 1);
                count = std::min<std::size_t>(count, 2);
                break;
            case 'N':
                appendNumber(out, minute, count >= 2 ? 2 : 1);
                count = std::min<std::size_t>(count, 2);
                break;
            case 'S':
                appendNumber(out, second, count >= 2 ? 2 : 1);
                count = std::min<std::size_t>(count, 2);
                break;
            case 'Z':
                // z gives milliseconds unpadded; zzz and longer give three digits, consuming at
                // most three letters.
                appendNumber(out, ms, count >= 3 ? 3 : 1);
                count = std::min<std::size_t>(count, 3);
                break;
            case 'T':
                if (depth < 2)
                    appendFormat(out, count == 1 ? kShortTimeFormat : kLongTimeFormat, dt, depth + 1);
                count = std::min<std::size_t>(count, 2);
                break;
            case 'C':
                if (depth < 2) {
                    appendFormat(out, kShortDateFormat, dt, depth + 1);
                    // The time is added only when it is not exactly midnight, so a bare date
                    // prints as yyyy/mm/dd alone.
                    if (dt.msOfDay() != 0) {
                        out += ' ';
                        appendFormat(out, kLongTimeFormat, dt, depth + 1);
                    }
                }
                count = 1;
                break;
            case '"':
            case '\'': {
                // Copies up to the matching quote, stepping over double-byte characters whole; an
                // unclosed quote runs to the end. For "'ab'x" at i 0, end is 3, "ab" is copied and
                // count 4 covers both quotes.
                std::size_t end = i + 1;
                while (end < format.size() && format[end] != raw) {
                    end += isLeadByte(static_cast<unsigned char>(format[end])) && end + 1 < format.size() ? 2
                                                                                                          : 1;
                }
                end = std::min(end, format.size());
                out.append(format.substr(i + 1, end - i - 1));
                count = (end < format.size() ? end + 1 : end) - i;
                break;
            }
            default:
                out += raw;
                count = 1;
                break;
        }
        i += count;
    }
}

// --- the clock --------------------------------------------------------------------------------

const SystemClock& systemClock() {
    static const SystemClock instance;
    return instance;
}

std::atomic<const Clock*>& currentClock() {
    // Atomic so that clock() can read it while a ScopedClock swaps it.
    static std::atomic<const Clock*> current{&systemClock()};
    return current;
}

}  // namespace

// --- building and taking apart ----------------------------------------------------------------

bool IsLeapYear(int year) noexcept {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) noexcept {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gives 0, so any day check against it fails.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DaysInMonth(DateTime dt) noexcept {
    const Civil c = civilOf(dt);
    return DaysInMonth(static_cast<int>(c.year), c.month);
}

bool TryEncodeDate(int year, int month, int day, DateTime& result) noexcept {
    // Rejects years outside 1-9999 and days past the month's end (2023-02-29), leaving result
    // untouched.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    // Example: 1900-01-01 is -25567 days from 1970-01-01, minus kEpochOffset gives day 2.
    result = DateTime::fromDays(daysFromCivil(year, month, day) - kEpochOffset);
    return true;
}

DateTime EncodeDate(int year, int month, int day) {
    DateTime result;
    if (!TryEncodeDate(year, month, day, result)) throw ConversionError("Invalid argument to date encode");
    return result;
}

DateTime EncodeTime(int hour, int minute, int second, int ms) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 ||
        ms > 999) {
        throw ConversionError("Invalid argument to time encode");
    }
    // Example: 9:03:04.000 gives ((9*60+3)*60+4)*1000 = 32584000 ms on day 0.
    return DateTime::fromDays(0, ((hour * 60LL + minute) * 60 + second) * 1000 + ms);
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    const DateTime date = EncodeDate(year, month, day);
    return DateTime::fromDays(date.days(), EncodeTime(hour, minute, second, ms).msOfDay());
}

void DecodeDate(DateTime dt, int& year, int& month, int& day) noexcept {
    const Civil c = civilOf(dt);
    year = static_cast<int>(c.year);
    month = c.month;
    day = c.day;
}

void DecodeTime(DateTime dt, int& hour, int& minute, int& second, int& ms) noexcept {
    // 32584000 gives ms 0, second 4, minute 3, hour 9.
    int rest = dt.msOfDay();
    ms = rest % 1000;
    rest /= 1000;
    second = rest % 60;
    rest /= 60;
    minute = rest % 60;
    hour = rest / 60;
}

int YearOf(DateTime dt) noexcept {
    return static_cast<int>(civilOf(dt).year);
}
int MonthOf(DateTime dt) noexcept {
    return civilOf(dt).month;
}
int DayOf(DateTime dt) noexcept {
    return civilOf(dt).day;
}
int HourOf(DateTime dt) noexcept {
    return dt.msOfDay() / 3'600'000;
}
int MinuteOf(DateTime dt) noexcept {
    return dt.msOfDay() / 60'000 % 60;
}
int SecondOf(DateTime dt) noexcept {
    return dt.msOfDay() / 1000 % 60;
}

// Day 0 gives 6 % 7 + 1 = 7 (Saturday) and day 2 gives 2 (Monday); the added 7 keeps negative days
// in range.
int DayOfWeek(DateTime dt) noexcept {
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((dt.days() + 6) % 7 + 7) % 7) + 1;
}

// --- local time -------------------------------------------------------------------------------

DateTime FileTimeToDateTime(std::time_t seconds, long nanoseconds) noexcept {
    std::tm local{};
    // If localtime_r fails the result is DateTime(), day 0 at midnight.
    if (!::localtime_r(&seconds, &local)) return DateTime();
    const std::int64_t days =
        daysFromCivil(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday) - kEpochOffset;
    // Nanoseconds are truncated to whole milliseconds.
    const std::int64_t ms =
        ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + nanoseconds / 1'000'000;
    return DateTime::fromDays(days, ms);
}

std::time_t DateTimeToTimeT(DateTime dt) noexcept {
    const Civil c = civilOf(dt);
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(dt, hour, minute, second, ms);
    std::tm local{};
    local.tm_year = static_cast<int>(c.year - 1900);
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies; milliseconds are dropped, so a round
    // trip holds to the second.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// --- text -------------------------------------------------------------------------------------

std::string FormatDateTime(std::string_view format, DateTime dt) {
    std::string out;
    appendFormat(out, format, dt, 0);
    return out;
}

std::string DateToStr(DateTime dt) {
    return FormatDateTime("ddddd", dt);
}
std::string TimeToStr(DateTime dt) {
    return FormatDateTime("tt", dt);
}
std::string DateTimeToStr(DateTime dt) {
    return FormatDateTime("c", dt);
}

std::string FormatThousands(std::int64_t value) {
    // Magnitude without overflow for the smallest value.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: for
        // "1234567" that is before indices 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string FormatKilobytes(std::int64_t bytes) {
    // 1 and 1024 bytes give 1KB, 1025 gives 2KB, and 0 gives 0KB.
    return FormatThousands((bytes + 1023) / 1024) + "KB";
}

// --- the clock --------------------------------------------------------------------------------

DateTime SystemClock::now() const {
    std::timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeToDateTime(ts.tv_sec, ts.tv_nsec);
}

const Clock& clock() noexcept {
    return *currentClock().load();
}

// replacement must outlive this object. Nested ScopedClocks must end in reverse order, or a
// restore puts back a clock that has already ended.
ScopedClock::ScopedClock(const Clock& replacement) noexcept
    : previous_(currentClock().exchange(&replacement)) {}

ScopedClock::~ScopedClock() {
    currentClock().store(previous_);
}

}  // namespace sorvane::platform
