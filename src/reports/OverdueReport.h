#pragma once
// The loans out now and overdue by at least a number of days, with the fine
// the return counter would charge for them in money.
#include "reports/ReportRules.h"

// Days are counted to the reference day: the later of today (the clock's
// `now`) and the report day, both at 00:00. Loans due at least `days` days
// before it are listed, by days overdue (longest first, then by member) or
// by member. The total fine is the sum of the rows as they show.
ReportTable overdueReport(kavorTDateTime reportDay, kavorTDateTime now, int days, bool byDays);
