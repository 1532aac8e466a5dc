#include "lib/calendar/zu_lib_date.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"

namespace sorvane::lib {

HolidayList zuHolidays;

namespace {

using platform::DateTime;

// Day number (days since 1899-12-30) of 1 January of `year`, 1..9999.
std::int64_t newYearsDay(int year) {
    return platform::EncodeDate(year, 1, 1).days();
}

int weekdayOfDay(std::int64_t days) noexcept {
    return platform::DayOfWeek(DateTime::fromDays(days));
}

// The Sunday on or before 1 January of `year`, and the one of the year after (computed from the
// first, so the last year of the calendar has an end too).
struct WeekYearBounds {
    std::int64_t start = 0;
    std::int64_t next = 0;
};

WeekYearBounds weekYearBounds(int year) {
    const std::int64_t jan1 = newYearsDay(year);
    const std::int64_t jan1Next = jan1 + (platform::IsLeapYear(year) ? 366 : 365);
    return {jan1 - weekdayOfDay(jan1) + 1, jan1Next - weekdayOfDay(jan1Next) + 1};
}

const int* seasonWeeks(bool long53) noexcept {
    return kSeasonWeeks[long53 ? 1 : 0];
}

// --- holidays -------------------------------------------------------------------------------

// The days of one year as days of the year (1 January is 1).
class YearDays final {
public:
    explicit YearDays(int year)
        : year_(year), jan1_(newYearsDay(year)), length_(platform::IsLeapYear(year) ? 366 : 365) {}

    int length() const noexcept { return length_; }
    int of(int month, int day) const {
        return static_cast<int>(platform::EncodeDate(year_, month, day).days() - jan1_) + 1;
    }
    int weekday(int dayOfYear) const noexcept { return weekdayOfDay(jan1_ + dayOfYear - 1); }
    // The n-th Monday of the month.
    int nthMonday(int month, int n) const {
        const int first = weekday(of(month, 1));
        constexpr int kMonday = 2;
        return of(month, 1 + (kMonday - first + 7) % 7 + 7 * (n - 1));
    }

private:
    int year_ = 0;
    std::int64_t jan1_ = 0;
    int length_ = 365;
};

constexpr int kSunday = 1;

// The national holidays of the year on their own days, Sundays included (substitute days and
// the days between two holidays follow from them).
std::set<int> nationalHolidays(int year, const YearDays& d) {
    std::set<int> days;
    days.insert(d.of(1, 1));
    days.insert(year >= 2000 ? d.nthMonday(1, 2) : d.of(1, 15));
    days.insert(d.of(2, 11));
    if (year >= 2020) days.insert(d.of(2, 23));
    days.insert(d.of(3, EquinoxDay(year, 3)));
    days.insert(d.of(4, 29));
    days.insert(d.of(5, 3));
    if (year >= 2007) days.insert(d.of(5, 4));
    days.insert(d.of(5, 5));

    // Marine Day, Sports Day and Mountain Day were moved for the games of 2020 (held in 2021).
    if (year == 2020) {
        days.insert({d.of(7, 23), d.of(7, 24), d.of(8, 10)});
    } else if (year == 2021) {
        days.insert({d.of(7, 22), d.of(7, 23), d.of(8, 8)});
    } else {
        if (year >= 2003) {
            days.insert(d.nthMonday(7, 3));
        } else if (year >= 1996) {
            days.insert(d.of(7, 20));
        }
        if (year >= 2016) days.insert(d.of(8, 11));
        days.insert(year >= 2000 ? d.nthMonday(10, 2) : d.of(10, 10));
    }

    days.insert(year >= 2003 ? d.nthMonday(9, 3) : d.of(9, 15));
    days.insert(d.of(9, EquinoxDay(year, 9)));
    days.insert(d.of(11, 3));
    days.insert(d.of(11, 23));
    if (year <= 2018) days.insert(d.of(12, 23));

    // Days of the imperial house declared holidays by their own laws.
    if (year == 1990) days.insert(d.of(11, 12));
    if (year == 1993) days.insert(d.of(6, 9));
    if (year == 2019) days.insert({d.of(5, 1), d.of(10, 22)});
    return days;
}

}  // namespace

std::string WeekdayName(int weekday) {
    if (weekday < 1 || weekday > 7) return {};
    return platform::ansi(kWeekdayNamesUtf8[static_cast<std::size_t>(weekday)]);
}

int zuTDate2K(DateTime date, int& year2, int& season, int& week, int& flag53, int& weekday) {
    const int year = platform::YearOf(date);
    const WeekYearBounds bounds = weekYearBounds(year);
    flag53 = bounds.next - bounds.start >= 365 ? 1 : 0;

    if (date.days() >= bounds.next) {
        year2 = (year + 1) % 100;
        season = 1;
        week = 1;
        weekday = platform::DayOfWeek(date);
        return year + 1;
    }

    const std::int64_t d = date.days() - bounds.start;
    weekday = static_cast<int>(d % 7) + 1;
    int w = static_cast<int>(d / 7);
    const int* weeks = seasonWeeks(flag53 == 1);
    int s = 0;
    while (s < 7 && w >= weeks[s]) {
        w -= weeks[s];
        ++s;
    }
    season = s + 1;
    week = w + 1;
    year2 = year % 100;
    return year;
}

bool Is53WeekYear(int year) {
    const WeekYearBounds bounds = weekYearBounds(year);
    return bounds.next - bounds.start > 364;
}

int SeasonDayIndex(int year, int season, int week, int weekday) {
    const int* weeks = seasonWeeks(Is53WeekYear(year));
    int before = 0;
    for (int s = 1; s < season && s <= 8; ++s)
        before += weeks[s - 1];
    return (before + week - 1) * 7 + weekday;
}

int HourOfTime(DateTime dateTime) {
    return platform::HourOf(dateTime);
}

int EquinoxDay(int year, int month) {
    const bool march = month == 3;
    struct Period {
        int first;
        int last;
        int base;
        float march;
        float september;
    };
    static constexpr Period kPeriods[] = {
        {1851, 1899, 1983, 19.8277f, 22.2588f},
        {1900, 1979, 1983, 20.8357f, 23.2588f},
        {1980, 2099, 1980, 20.8431f, 23.2488f},
        {2100, 2150, 1980, 21.8510f, 24.2488f},
    };
    for (const Period& p : kPeriods) {
        if (year < p.first || year > p.last) continue;
        const double c = march ? p.march : p.september;
        const double years = year - p.base;
        return static_cast<int>(std::floor(c + 0.242194 * years - std::floor((years + 0.1) / 4.0)));
    }
    return march ? 21 : 23;
}

std::vector<std::int32_t> HolidaysOfYear(int year) {
    if (year < 1990 || year > 9999) return {};
    const YearDays d(year);
    const std::set<int> national = nationalHolidays(year, d);
    std::set<int> days = national;

    // A holiday on a Sunday gives a substitute: the Monday until 2006, from 2007 the first
    // following day that is no holiday itself.
    for (const int day : national) {
        if (d.weekday(day) != kSunday) continue;
        int substitute = day + 1;
        if (year >= 2007) {
            while (national.contains(substitute))
                ++substitute;
        }
        if (substitute <= d.length()) days.insert(substitute);
    }

    // A day between two holidays is a holiday as well (a holiday on a Sunday counts).
    for (int day = 2; day < d.length(); ++day) {
        if (national.contains(day - 1) && national.contains(day + 1)) days.insert(day);
    }

    std::vector<std::int32_t> listed;
    for (const int day : days) {
        if (d.weekday(day) != kSunday) listed.push_back(day);
    }
    return listed;
}

int zuHolidaySet(int year) {
    const TraceScope trace(ap00Cmn.objParts, "zuHolidaySet()");
    zuHolidays.year = year;
    zuHolidays.days = HolidaysOfYear(year);
    return static_cast<int>(zuHolidays.days.size());
}

bool IsHoliday(std::int32_t dayOfYear) {
    return std::find(zuHolidays.days.begin(), zuHolidays.days.end(), dayOfYear) != zuHolidays.days.end();
}

}  // namespace sorvane::lib
