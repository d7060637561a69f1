#pragma once
// The one date-and-time type of every record: days since 1899-12-30 00:00
// local time, the fraction being the time of day. -1.0 means no date.
#include "platform/db/Query.h"
#include "platform/db/Types.h"

#include <string>

using TDateTime = double;

// Days since 1899-12-30 of a civil date (no validation).
int encodeDays(int year, int month, int day);
// The civil date of a day count.
void decodeDays(int days, int& year, int& month, int& day);
// A valid date, or throws EConvertError.
TDateTime encodeDate(int year, int month, int day);
// A valid time of day as a fraction of a day, or throws EConvertError.
TDateTime encodeTime(int hour, int minute, int second, int msec);

class kavorTDateTime {
public:
    double stamp = -1.0;

    kavorTDateTime() = default;
    kavorTDateTime(TDateTime value) : stamp(value) {}  // NOLINT: records assign day counts
    kavorTDateTime& operator=(double value) {
        stamp = value;
        return *this;
    }

    TDateTime asDateTime() const { return stamp; }

    static kavorTDateTime today();
    static kavorTDateTime now();

    double operator+(double days) const { return stamp + days; }
    double operator-(double days) const { return stamp - days; }
    double operator-(const kavorTDateTime& other) const { return stamp - other.stamp; }
    bool operator==(const kavorTDateTime& o) const { return stamp == o.stamp; }
    bool operator!=(const kavorTDateTime& o) const { return stamp != o.stamp; }
    bool operator<(const kavorTDateTime& o) const { return stamp < o.stamp; }
    bool operator>(const kavorTDateTime& o) const { return stamp > o.stamp; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int dayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
    int dayOfYear() const;  // 1 for 1 January

    // Query pieces: the field's stamp for "order by", oldest or newest first,
    // and the period test with both ends included. between reads from and
    // till when the query runs, so both must outlive the select.
    static dbQueryExpression ascent(const char* field);
    static dbQueryExpression descent(const char* field);
    static dbQueryExpression between(const char* field, kavorTDateTime& from, kavorTDateTime& till);

    // Decodes the stamp into its parts.
    void decode(int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec) const;
};

// That local date and time; 999 ms when second is 59, so 23:59:59 is the last
// instant of the day. Throws EConvertError for an impossible date or time.
kavorTDateTime makeDateTime(int year, int month, int day, int hour, int minute, int second);

// "2004/03/07"
std::string formatDate(const kavorTDateTime& d);
// "07/03"
std::string formatDayMonth(const kavorTDateTime& d);

// Stored as the stamp, in a column named after the field.
template <>
struct dbFieldTraits<kavorTDateTime> {
    static constexpr dbFieldKind kind = dbFieldKind::Date;
    static double toReal(const kavorTDateTime& d) { return d.stamp; }
    static void fromReal(kavorTDateTime& d, double v) { d.stamp = v; }
};
