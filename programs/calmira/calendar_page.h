#pragma once
// One page of the calendar window as data: the 69 buttons of a season of the week-season calendar
// (K page) or of a Gregorian month (G page), with captions, geometry, colours and dates.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/datetime.h"

namespace sorvane::calmira {

inline constexpr int kButtons = 69;
inline constexpr int kFirstDayButton = 21;

// Colours as 0x00BBGGRR values; the tooltip background is the system colour (index 24).
inline constexpr std::int32_t kColorInfoBk = static_cast<std::int32_t>(0xFF000018u);
inline constexpr std::int32_t kColorSunday = 0xBECAFA;
inline constexpr std::int32_t kColorSaturday = 0xD3BBA5;
inline constexpr std::int32_t kColorWeekButton = 0xE3BFD3;
inline constexpr std::int32_t kColorWorkdayHead = 0xC6DDBD;
inline constexpr std::int32_t kColorToday = 0xE3BFD3;
inline constexpr std::int32_t kColorTodayHoliday = 0x0000FF;
inline constexpr std::int32_t kColorHoliday = 0xBECAFA;

enum class PageMode { K, G };

struct PageButton {
    std::string caption;   // first caption (code page 932)
    std::string caption2;  // second caption: day number or "m/1"
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool bold = false;
    bool round = false;  // the week buttons 10..17
    std::int32_t endColor = kColorInfoBk;
    int year = 0;  // the date a day button stands for
    int month = 0;
    int day = 0;
};

struct CalendarPage {
    PageMode mode = PageMode::K;
    int year = 0;
    int unit = 0;  // season (K) or month (G)
    int weeks = 7;
    std::array<PageButton, kButtons + 1> buttons{};  // 1..69
    int kiDayStart = 0;  // G: positions (from 1 at button 21) of the month's first and last day
    int kiDayEnd = 0;
    int holidayCount = 0;
};

// cmnButtonWeekday and cmnDayColor.
int ButtonWeekday(int k) noexcept;
std::int32_t DayColor(int weekday) noexcept;

// Builds the page of season `season` (K) or month `month` (G) of `year`; `cell` is the width and
// height of a day button; `today` decides the today colour. Holidays are those of `year`.
CalendarPage BuildKPage(int year, int season, int cell, platform::DateTime today);
CalendarPage BuildGPage(int year, int month, int cell, platform::DateTime today);

// Places the page's buttons for day cells `cell` pixels square: weekday heads above the columns,
// the week buttons right of the seventh column, the day cells row by row below the heads.
void LayOutPage(CalendarPage& page, int cell) noexcept;

// One step of the season (K) or month (G) arrows: from season 8 (month 12) up to 1 of the next
// year and from 1 down to 8 (12) of the year before.
struct PagePlace {
    int year = 0;
    int unit = 0;
    bool operator==(const PagePlace&) const = default;
};
PagePlace StepUnit(PageMode mode, PagePlace place, int direction) noexcept;

// The time line of the calendar window at `now`.
std::string TimeLine(PageMode mode, platform::DateTime now);

// The layout sizes from the size class's font height (editor::scHeightOf).
struct LayoutSizes {
    int btnH = 0;
    int panelH = 0;
    int cell = 0;
    int smallW = 0;
};
LayoutSizes ComputeLayout(int scHeight) noexcept;

// The clock's stored date and whether the day that began yesterday still runs (before the change
// hour the timer tables of the new weekday are not loaded yet).
struct DayChange {
    platform::DateTime storedDate;
    bool dayEndPending = false;
};
DayChange StartDayChange(platform::DateTime now, int dayChangeHour);

}  // namespace sorvane::calmira
