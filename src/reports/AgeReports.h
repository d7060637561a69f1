#pragma once
// The stock judged by age against a chosen day F (a day at 00:00): copies
// entered after or before it, copies not lent since it, and sale issues in
// stock not sold or bought since it.
#include "reports/ReportRules.h"

#include <optional>

// Copies entered after F, newest first; removed copies never.
ReportTable newGoodsReport(kavorTDateTime F);
// Copies entered before F, oldest first.
ReportTable oldGoodsReport(kavorTDateTime F);
// Copies whose entry and latest finished loan are both before F, oldest entry
// first. No day (a cancelled question) gives no rows.
ReportTable slowLendingReport(std::optional<kavorTDateTime> F);
// Issues in stock whose latest sale or purchase is before F; issues without
// any are left out.
ReportTable slowSellingReport(std::optional<kavorTDateTime> F);
