#pragma once
// Dates and times as the programs count them: whole days since 1899-12-30 (day 0, a Saturday)
// and the time of day in milliseconds, always local time. Japanese names whatever the locale.

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace sorvane::platform {

class DateTime final {
public:
    static constexpr int kMsPerDay = 86'400'000;

    constexpr DateTime() = default;
    // `msOfDay` outside 0..kMsPerDay-1 carries into the days.
    static constexpr DateTime fromDays(std::int64_t days, std::int64_t msOfDay = 0) noexcept {
        DateTime d;
        std::int64_t carry = msOfDay / kMsPerDay;
        std::int64_t rest = msOfDay % kMsPerDay;
        if (rest < 0) {
            rest += kMsPerDay;
            --carry;
        }
        d.days_ = days + carry;
        d.ms_ = static_cast<int>(rest);
        return d;
    }

    // Days since 1899-12-30.
    constexpr std::int64_t days() const noexcept { return days_; }
    // Milliseconds since midnight, 0..kMsPerDay-1.
    constexpr int msOfDay() const noexcept { return ms_; }
    // Milliseconds since 1899-12-30 00:00.
    constexpr std::int64_t totalMs() const noexcept { return days_ * kMsPerDay + ms_; }

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    std::int64_t days_ = 0;
    int ms_ = 0;
};

// --- building and taking apart ------------------------------------------------------------

bool IsLeapYear(int year) noexcept;
// Days of `month` (1-12) in `year`; 0 for a month out of range.
int DaysInMonth(int year, int month) noexcept;
int DaysInMonth(DateTime dt) noexcept;

// Year 1-9999, month 1-12, day 1-DaysInMonth. EncodeDate throws ConversionError on a bad date.
DateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, DateTime& result) noexcept;
// Hour 0-23, minute and second 0-59, ms 0-999; throws ConversionError otherwise.
DateTime EncodeTime(int hour, int minute, int second, int ms = 0);
DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms = 0);

void DecodeDate(DateTime dt, int& year, int& month, int& day) noexcept;
void DecodeTime(DateTime dt, int& hour, int& minute, int& second, int& ms) noexcept;
int YearOf(DateTime dt) noexcept;
int MonthOf(DateTime dt) noexcept;
int DayOf(DateTime dt) noexcept;
int HourOf(DateTime dt) noexcept;
int MinuteOf(DateTime dt) noexcept;
int SecondOf(DateTime dt) noexcept;
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(DateTime dt) noexcept;

constexpr DateTime DateOf(DateTime dt) noexcept {
    return DateTime::fromDays(dt.days());
}
constexpr DateTime TimeOf(DateTime dt) noexcept {
    return DateTime::fromDays(0, dt.msOfDay());
}
constexpr DateTime IncDay(DateTime dt, std::int64_t days = 1) noexcept {
    return DateTime::fromDays(dt.days() + days, dt.msOfDay());
}
constexpr DateTime IncMilliSecond(DateTime dt, std::int64_t ms) noexcept {
    return DateTime::fromDays(dt.days(), dt.msOfDay() + ms);
}
constexpr DateTime IncSecond(DateTime dt, std::int64_t seconds = 1) noexcept {
    return IncMilliSecond(dt, seconds * 1000);
}
constexpr std::int64_t MilliSecondsBetween(DateTime a, DateTime b) noexcept {
    const std::int64_t d = a.totalMs() - b.totalMs();
    return d < 0 ? -d : d;
}

// --- local time ---------------------------------------------------------------------------

// A file time (seconds and nanoseconds since the epoch) as local date and time.
DateTime FileTimeToDateTime(std::time_t seconds, long nanoseconds = 0) noexcept;
// Seconds since the epoch of a local date and time (the inverse, to the second).
std::time_t DateTimeToTimeT(DateTime dt) noexcept;

// --- text (code page 932) -----------------------------------------------------------------

// The run time's format letters, Japanese names, "/" and ":" as written:
//   yyyy yy  m mm (minutes right after h/hh)  mmm mmmm ("1月")  d dd  ddd ("日".."土")
//   dddd ("日曜日".."土曜日")  ddddd (yyyy/mm/dd)  dddddd (yyyy年m月d日)  h hh  n nn  s ss
//   z zzz  t (h:mm)  tt (h:mm:ss)  c (ddddd, then tt unless midnight)  "..." and '...' literals.
// Letters are not case-sensitive. Hours run 0-23, so "h:nn:ss" wraps at 24 hours.
std::string FormatDateTime(std::string_view format, DateTime dt);
std::string DateToStr(DateTime dt);      // "2024/01/05"
std::string TimeToStr(DateTime dt);      // "9:03:04"
std::string DateTimeToStr(DateTime dt);  // "c"

// Decimal digits grouped by "," ("-1,234,567").
std::string FormatThousands(std::int64_t value);

// A size in whole kilobytes, rounded up and grouped as above ("1,234KB"; 1 byte gives "1KB").
std::string FormatKilobytes(std::int64_t bytes);

// --- the clock ----------------------------------------------------------------------------

// The programs ask the time through clock(); tests put a fixed clock in place with ScopedClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    DateTime today() const { return DateOf(now()); }
    int hour() const { return HourOf(now()); }
};

// Local time of the system.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

// A clock that shows what it is set to.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime value) noexcept : value_(value) {}
    DateTime now() const override { return value_; }
    void set(DateTime value) noexcept { value_ = value; }
    void advanceMs(std::int64_t ms) noexcept { value_ = IncMilliSecond(value_, ms); }

private:
    DateTime value_;
};

// The clock in use (the system clock unless a ScopedClock replaced it).
const Clock& clock() noexcept;

// Puts `replacement` in place for its lifetime and restores the previous clock after.
class ScopedClock final {
public:
    explicit ScopedClock(const Clock& replacement) noexcept;
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_ = nullptr;
};

}  // namespace sorvane::platform
