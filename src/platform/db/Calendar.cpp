#include "platform/db/Calendar.h"

#include <cmath>

namespace {
// Days since 1970-01-01 (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

const std::int64_t epoch1899 = daysFromCivil(1899, 12, 30);
}  // namespace

std::int64_t calendarDays(std::int64_t year, unsigned month, unsigned day) {
    return daysFromCivil(year, month, day) - epoch1899;
}

void calendarDate(std::int64_t days, int& year, int& month, int& day) {
    civilFromDays(days + epoch1899, year, month, day);
}

void splitStamp(double stamp, std::int64_t& days, std::int64_t& msec) {
    constexpr std::int64_t msecPerDay = 86400000;
    double whole = std::trunc(stamp);
    days = static_cast<std::int64_t>(whole);
    msec = std::llround(std::fabs(stamp - whole) * msecPerDay);
    if (msec >= msecPerDay) {  // rounding reached the next midnight
        msec -= msecPerDay;
        days += stamp < 0 ? -1 : 1;
    }
}

int calendarWeekday(std::int64_t days) {
    // Day 0 (1899-12-30) was a Saturday (7).
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

int calendarDayOfYear(std::int64_t days) {
    int y, m, d;
    calendarDate(days, y, m, d);
    return static_cast<int>(days - calendarDays(y, 1, 1)) + 1;
}
