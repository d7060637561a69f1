#pragma once
// Civil dates as day counts since 1899-12-30, the epoch of stored date stamps.
#include <cstdint>

// Days since 1899-12-30 of a proleptic Gregorian date (no validation).
std::int64_t calendarDays(std::int64_t year, unsigned month, unsigned day);
// The civil date of a day count since 1899-12-30.
void calendarDate(std::int64_t days, int& year, int& month, int& day);

// The split of a stamp: the whole part is the day (toward zero),
// the time is the magnitude of the fraction, rounded to milliseconds.
void splitStamp(double stamp, std::int64_t& days, std::int64_t& msec);
// 1 = Sunday ... 7 = Saturday.
int calendarWeekday(std::int64_t days);
// 1 for 1 January.
int calendarDayOfYear(std::int64_t days);
