#pragma once
// The business status of a day and the monthly report with its chart: the
// counter's figures per rental category, each table's lines of the period
// read once over its date and added into their category's day.
#include "reports/ReportRules.h"

#include <cstdint>
#include <string>
#include <vector>

// What one category did in a period.
struct CategoryTotals {
    std::int32_t lendCount = 0;
    double rent = 0;
    double deposit = 0;
    std::int32_t returnCount = 0;
    double punish = 0;
    double punishCoupon = 0;
    double returnDeposit = 0;
    std::int32_t purchaseCount = 0;
    double purchaseTotal = 0;
    std::int32_t saleCount = 0;
    double saleTotal = 0;
    double coupon = 0;
};
void clearCategoryTotals(CategoryTotals& t);
void addCategoryTotals(CategoryTotals& into, const CategoryTotals& t);
// The twelve figures as the grids show them, from "租出數量" to "銷貨總額".
std::vector<std::string> categoryTotalsCells(const CategoryTotals& t);

// The figures of a period, per category and per day.
struct PeriodFigures {
    std::vector<std::string> categoryNames;  // the categories in table order
    // days[0] is the whole period; days[d] the d-th day from its first day.
    // Each holds one CategoryTotals per category, in the same order.
    std::vector<std::vector<CategoryTotals>> days;
    double couponMoney = 0;  // Coupon.price of the period
    double couponsSold = 0;  // Coupon.coupon of the period
};
// Lends by lendDate (current and returned alike), returns by returnDate,
// stock-in and sales by transDate, from `from` to `till` both included, over
// `dayCount` days from `from`'s date. A line whose category cannot be reached
// counts nowhere.
PeriodFigures collectPeriodFigures(kavorTDateTime from, kavorTDateTime till, int dayCount);

// The business status of the report day (13 columns; 9 without the stock-in
// and sales columns in the lending-only edition).
ReportTable businessStatusReport(kavorTDateTime reportDay, bool lendingOnly);

// One point of a chart series.
struct ChartPoint {
    double value = 0;
    std::string label;
    TColor color = clBlack;
};
// The chart's colour for a day of the month.
TColor chartDayColor(int day);

struct MonthlyReport {
    ReportTable table;
    std::vector<ChartPoint> bars;  // rent and fines in money, per day
    std::vector<ChartPoint> line;  // coupons and coupon fines, per day
    std::vector<std::string> chartTitle;
};
// The month of the report day, up to its last day or up to now, whichever
// comes first: the month block, then one block per day.
MonthlyReport monthlyReport(kavorTDateTime reportDay, kavorTDateTime now, bool lendingOnly,
                            const std::string& shopName);
