#pragma once
// The loans out now and overdue by at least a number of days, with the fine
// those days would cost at the series' daily fine.
#include "reports/ReportRules.h"

// Days are counted to the reference day: the later of today and the report
// day, both at 00:00. Loans due at least `days` days before it are listed,
// by days overdue (longest first, then by member) or by member.
ReportTable overdueReport(kavorTDateTime reportDay, kavorTDateTime today, int days, bool byDays);
