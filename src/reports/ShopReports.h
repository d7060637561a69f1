#pragma once
// Reports over the whole shop: the members ranked, the system's counts and
// totals, the loans due back on the report day and the day's coupon sales.
#include "reports/ReportRules.h"

// Every member, highest coupon balance ("套票") or points ("值分") first.
ReportTable memberReport(bool byCoupon);
// Counts and totals of the data file; the sale-goods rows only in the
// lending-and-sales edition.
ReportTable systemReport(bool lendingOnly);
// The loans due back on the report day, by member.
ReportTable dueTodayReport(kavorTDateTime reportDay);
// The day's coupon transactions, earliest first.
ReportTable couponSalesReport(kavorTDateTime reportDay);
