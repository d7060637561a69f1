#pragma once
// The day's stock-in and sales of sale goods.
#include "reports/ReportRules.h"

// The purchases of the day, by time ("進貨時間") or by issue ("進貨貨品").
ReportTable stockInReport(kavorTDateTime reportDay, bool byTime);
// The sales of the day with their profit, by member ("會員") or by issue ("貨品").
ReportTable salesReport(kavorTDateTime reportDay, bool byMember);
