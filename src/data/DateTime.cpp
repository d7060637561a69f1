#include "data/DateTime.h"

#include "platform/db/Calendar.h"
#include "platform/os/Clock.h"
#include "platform/text/Convert.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::int64_t msecPerDay = 86400000;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

}  // namespace

int encodeDays(int year, int month, int day) {
    return static_cast<int>(calendarDays(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

void decodeDays(int days, int& year, int& month, int& day) { calendarDate(days, year, month, day); }

TDateTime encodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        char text[48];
        std::snprintf(text, sizeof text, "%d/%02d/%02d", year, month, day);
        throw EConvertError(notDateText(text));
    }
    return encodeDays(year, month, day);
}

TDateTime encodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999) {
        char text[64];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        throw EConvertError(notTimeText(text));
    }
    return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / msecPerDay;
}

kavorTDateTime kavorTDateTime::now() {
    LocalTime t = localNow();
    return kavorTDateTime(encodeDays(t.year, t.month, t.day) +
                          static_cast<double>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.msec) / msecPerDay);
}

kavorTDateTime kavorTDateTime::today() { return kavorTDateTime(std::floor(now().stamp)); }

void kavorTDateTime::decode(int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms) const {
    std::int64_t days, msec;
    splitStamp(stamp, days, msec);
    decodeDays(static_cast<int>(days), y, mo, d);
    h = static_cast<int>(msec / 3600000);
    mi = static_cast<int>(msec / 60000 % 60);
    s = static_cast<int>(msec / 1000 % 60);
    ms = static_cast<int>(msec % 1000);
}

int kavorTDateTime::year() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return y;
}
int kavorTDateTime::month() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return mo;
}
int kavorTDateTime::day() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return d;
}
int kavorTDateTime::hour() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return h;
}
int kavorTDateTime::minute() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return mi;
}
int kavorTDateTime::second() const {
    int y, mo, d, h, mi, s, ms;
    decode(y, mo, d, h, mi, s, ms);
    return s;
}

int kavorTDateTime::dayOfWeek() const {
    std::int64_t days, msec;
    splitStamp(stamp, days, msec);
    return calendarWeekday(days);
}

int kavorTDateTime::dayOfYear() const {
    std::int64_t days, msec;
    splitStamp(stamp, days, msec);
    // The time of day is dropped first, so the whole day counts as one.
    return calendarDayOfYear(days);
}

kavorTDateTime makeDateTime(int year, int month, int day, int hour, int minute, int second) {
    return kavorTDateTime(encodeDate(year, month, day) + encodeTime(hour, minute, second, second == 59 ? 999 : 0));
}

std::string formatDate(const kavorTDateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%02d/%02d", d.year(), d.month(), d.day());
    return buf;
}

std::string formatDayMonth(const kavorTDateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d", d.day(), d.month());
    return buf;
}

dbQueryExpression kavorTDateTime::ascent(const char* field) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp");
    return e;
}

dbQueryExpression kavorTDateTime::descent(const char* field) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp desc");
    return e;
}

dbQueryExpression kavorTDateTime::between(const char* field, kavorTDateTime& from, kavorTDateTime& till) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp between");
    e.realRef(from.stamp);
    e.text("and");
    e.realRef(till.stamp);
    return e;
}
