#include "reports/BusinessReports.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "reports/ReportSql.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::string money(double x) { return formatMoney(amountText(x)); }

// A table whose lines of a period count: the date that places a line, and
// the figures it adds (columns of the line, named x).
struct LineTable {
    const char* table;
    const char* date;
    const char* figures;
};
const LineTable lends{"Lend", "lendDate", "x.price, x.deposit, x.coupon"};
const LineTable lendHistories{"LendHistory", "lendDate", "x.price, x.deposit, x.coupon"};
const LineTable returns{"LendHistory", "returnDate", "x.punish, x.punishCoupon, x.deposit"};
const LineTable purchases{"Purchase", "transDate", "x.count, x.price"};
const LineTable sales{"Sale", "transDate", "x.count, x.price"};
const char* couponSql = "SELECT price, coupon FROM Coupon WHERE transDate BETWEEN ?1 AND ?2";

// The way from a line to its category: the line's link, the joins that reach
// the category (its holder named c), the links a line can name, and the
// scans that give every link's category, each (oid, the oid it links to),
// from the table holding the category down to the links.
struct CategoryWay {
    const char* link;
    const char* joins;
    const char* links;
    std::vector<const char*> scans;
};
const CategoryWay copyWay{
    "book", "JOIN Book b ON b.oid = x.book JOIN SubItem s ON s.oid = b.subItem JOIN Item c ON c.oid = s.item",
    "Book",
    {"SELECT oid, category FROM Item", "SELECT oid, item FROM SubItem", "SELECT oid, subItem FROM Book"}};
const CategoryWay goodsWay{"saleSubItem",
                           "JOIN SaleSubItem g ON g.oid = x.saleSubItem JOIN SaleItem c ON c.oid = g.saleItem",
                           "SaleSubItem",
                           {"SELECT oid, category FROM SaleItem", "SELECT oid, saleItem FROM SaleSubItem"}};

// Finds the category row of the lines of some tables over a period, -1 when
// a line's links reach none of the categories. Joining a line to its
// category costs about three row reads; reading every link's category once
// costs about one row read per link. So the lines are joined when they are
// fewer than a third of the links (a day of a busy shop), and otherwise the
// map of every link is read first (a month of a busy shop); counting the
// lines stops at that third.
class LineCategories {
public:
    LineCategories(const CategoryWay& way, std::initializer_list<const LineTable*> tables, double from, double till,
                   const std::unordered_map<oid_t, std::size_t>& position)
        : way(way) {
        for (const auto& [category, row] : position) categoryRows.emplace(category, static_cast<int>(row));
        long long third = 0;
        {
            ReportStatement links((std::string("SELECT count(*) FROM ") + way.links).c_str());
            if (links.step()) third = links.integer(0) / 3;
        }
        long long lines = 0;
        for (const LineTable* t : tables) {
            if (lines >= third) break;
            const std::string sql = std::string("SELECT count(*) FROM (SELECT 1 FROM ") + t->table + " WHERE " +
                                    t->date + " BETWEEN ?1 AND ?2 LIMIT ?3)";
            ReportStatement count(sql.c_str());
            count.bind(1, from).bind(2, till).bind(3, third - lines);
            if (count.step()) lines += count.integer(0);
        }
        joined = lines < third;
        if (!joined) readLinks();
    }

    // The lines of a table: (category or link, day number, figures...).
    std::string sql(const LineTable& t) const {
        return std::string("SELECT ") + (joined ? "c.category" : std::string("x.") + way.link) + ", CAST(x." +
               t.date + " AS INTEGER), " + t.figures + " FROM " + t.table + " x " + (joined ? way.joins : "") +
               " WHERE x." + t.date + " BETWEEN ?1 AND ?2";
    }
    // The category row of the first column of a line.
    int rowOf(oid_t first) const {
        const auto& rows = joined ? categoryRows : linkRows;
        auto k = rows.find(first);
        return k == rows.end() ? -1 : k->second;
    }

private:
    void readLinks() {
        linkRows = categoryRows;
        for (const char* sql : way.scans) {
            std::unordered_map<oid_t, int> next;
            ReportStatement scan(sql);
            while (scan.step()) {
                auto k = linkRows.find(static_cast<oid_t>(scan.integer(1)));
                if (k != linkRows.end()) next.emplace(static_cast<oid_t>(scan.integer(0)), k->second);
            }
            linkRows = std::move(next);
        }
    }

    const CategoryWay& way;
    std::unordered_map<oid_t, int> categoryRows, linkRows;
    bool joined = false;
};

enum class BusinessCol { Category, Lends, Rent, Coupon, Deposit, Returns, Fine, FineCoupons, ReturnDeposit,
                         Purchases, PurchaseTotal, Sales, SaleTotal, Count };
constexpr GridColumns<BusinessCol> businessColumns{{{"類別", 50}, {"租出數量", 60}, {"租金", 55}, {"套票", 40},
                                                    {"按金", 55}, {"交還數量", 60}, {"罰款", 55}, {"罰票", 40},
                                                    {"交還按金", 60}, {"進貨數量", 60}, {"進貨總額", 60},
                                                    {"銷貨數量", 60}, {"銷貨總額", 60}}};

enum class MonthCol { Label, Category, Lends, Rent, Coupon, Deposit, Returns, Fine, FineCoupons, ReturnDeposit,
                      Purchases, PurchaseTotal, Sales, SaleTotal, Count };
constexpr GridColumns<MonthCol> monthlyColumns{{{"日期", 50}, {"類別", 50}, {"租數量", 50}, {"租金", 55},
                                                {"套票", 50}, {"按金", 55}, {"還數量", 50}, {"罰款", 55},
                                                {"罰票", 40}, {"還按金", 55}, {"進數量", 50}, {"進總額", 55},
                                                {"銷數量", 50}, {"銷總額", 55}}};

// The twelve figures into the columns from `first` on.
template <class Col>
void putFigures(GridRow<Col>& row, Col first, const CategoryTotals& t) {
    const auto cells = categoryTotalsCells(t);
    for (std::size_t i = 0; i < cells.size(); ++i) row[static_cast<Col>(colIndex(first) + static_cast<int>(i))] = cells[i];
}

// Without sales, only the columns before stock-in stay, each `width` wide
// from `firstFigure` on.
void narrowForLendingOnly(ReportTable& t, int keep, int firstFigure, int width) {
    t.columns.resize(static_cast<std::size_t>(keep));
    for (int c = firstFigure; c < keep; ++c) t.columns[static_cast<std::size_t>(c)].width = width;
    for (auto& row : t.rows) row.resize(static_cast<std::size_t>(keep));
}

}  // namespace

void clearCategoryTotals(CategoryTotals& t) { t = CategoryTotals{}; }

void addCategoryTotals(CategoryTotals& into, const CategoryTotals& t) {
    into.lendCount += t.lendCount;
    into.rent += t.rent;
    into.deposit += t.deposit;
    into.returnCount += t.returnCount;
    into.punish += t.punish;
    into.punishCoupon += t.punishCoupon;
    into.returnDeposit += t.returnDeposit;
    into.purchaseCount += t.purchaseCount;
    into.purchaseTotal += t.purchaseTotal;
    into.saleCount += t.saleCount;
    into.saleTotal += t.saleTotal;
    into.coupon += t.coupon;
}

std::vector<std::string> categoryTotalsCells(const CategoryTotals& t) {
    return {
        std::to_string(t.lendCount),     money(t.rent),         amountText(t.coupon),
        money(t.deposit),                std::to_string(t.returnCount), money(t.punish),
        amountText(t.punishCoupon),      money(t.returnDeposit), std::to_string(t.purchaseCount),
        money(t.purchaseTotal),          std::to_string(t.saleCount),   money(t.saleTotal),
    };
}

PeriodFigures collectPeriodFigures(kavorTDateTime from, kavorTDateTime till, int dayCount) {
    PeriodFigures f;
    std::unordered_map<oid_t, std::size_t> position;
    {
        kavorCursor<Category> categories;
        if (categories.select() > 0) {
            do {
                position[categories.currentOid()] = f.categoryNames.size();
                f.categoryNames.push_back(categories->name);
            } while (categories.next());
        }
    }
    const std::size_t n = f.categoryNames.size();
    f.days.assign(static_cast<std::size_t>(dayCount) + 1, std::vector<CategoryTotals>(n));
    const long long firstDay = static_cast<long long>(std::floor(from.stamp));

    // Adds a table's lines; add() books one line into its day and into the
    // period. A line adds its amounts as the day's reports show them.
    auto run = [&](const LineTable& table, const LineCategories& categories, auto add) {
        ReportStatement q(categories.sql(table).c_str());
        q.bind(1, from.stamp).bind(2, till.stamp);
        while (q.step()) {
            const long long d = q.integer(1) - firstDay + 1;
            if (d < 1 || d > dayCount) continue;
            const int k = categories.rowOf(static_cast<oid_t>(q.integer(0)));
            if (k < 0) continue;
            add(f.days[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)], q);
            add(f.days[0][static_cast<std::size_t>(k)], q);
        }
    };
    const LineCategories copies(copyWay, {&lends, &lendHistories, &returns}, from.stamp, till.stamp, position);
    auto lend = [](CategoryTotals& t, const ReportStatement& q) {
        t.lendCount += 1;
        addShown(t.rent, q.real(2));
        addShown(t.deposit, q.real(3));
        addShown(t.coupon, q.real(4));
    };
    run(lends, copies, lend);
    run(lendHistories, copies, lend);
    run(returns, copies, [](CategoryTotals& t, const ReportStatement& q) {
        t.returnCount += 1;
        addShown(t.punish, q.real(2));
        addShown(t.punishCoupon, q.real(3));
        addShown(t.returnDeposit, q.real(4));
    });
    const LineCategories goods(goodsWay, {&purchases, &sales}, from.stamp, till.stamp, position);
    run(purchases, goods, [](CategoryTotals& t, const ReportStatement& q) {
        t.purchaseCount += static_cast<std::int32_t>(q.integer(2));
        addShown(t.purchaseTotal, lineAmount(static_cast<int>(q.integer(2)), q.real(3)));
    });
    run(sales, goods, [](CategoryTotals& t, const ReportStatement& q) {
        t.saleCount += static_cast<std::int32_t>(q.integer(2));
        addShown(t.saleTotal, lineAmount(static_cast<int>(q.integer(2)), q.real(3)));
    });
    ReportStatement coupons(couponSql);
    coupons.bind(1, from.stamp).bind(2, till.stamp);
    while (coupons.step()) {
        addShown(f.couponMoney, coupons.real(0));
        addShown(f.couponsSold, coupons.real(1));
    }
    return f;
}

ReportTable businessStatusReport(kavorTDateTime reportDay, bool lendingOnly) {
    ReportTable t = reportTable(ReportKind::BusinessStatus, 0, businessColumns);
    const DayRange day = dayRange(reportDay);
    PeriodFigures f = collectPeriodFigures(day.from, day.till, 1);
    if (f.categoryNames.empty()) {
        t.outcome = ReportOutcome::NoCategory;
        return t;
    }
    CategoryTotals total;
    for (std::size_t k = 0; k < f.categoryNames.size(); ++k) {
        const CategoryTotals& c = f.days[0][k];
        GridRow<BusinessCol> row;
        row[BusinessCol::Category] = f.categoryNames[k];
        putFigures(row, BusinessCol::Lends, c);
        t.add(row);
        addCategoryTotals(total, c);
    }
    GridRow<BusinessCol> totalRow;
    totalRow[BusinessCol::Category] = "總數";
    putFigures(totalRow, BusinessCol::Lends, total);
    t.add(totalRow);

    const double cash =
        total.rent + total.deposit + total.punish - total.returnDeposit + total.saleTotal + f.couponMoney;
    t.summary = dayMonthText(reportDay) + "營業狀況 -- 現金收入: " + amountText(cash) + " 套票金額: $ " +
                amountText(f.couponMoney) + " 套票數量: " + amountText(f.couponsSold);
    if (lendingOnly) narrowForLendingOnly(t, colIndex(BusinessCol::Purchases), colIndex(BusinessCol::Lends), 80);
    return t;
}

TColor chartDayColor(int day) {
    static const TColor palette[16] = {clRed,  clGreen,  clYellow, clBlue, clWhite,  clGray,   clFuchsia, clTeal,
                                       clNavy, clMaroon, clLime,   clOlive, clPurple, clSilver, clAqua,    clBlack};
    return palette[((day % 16) + 16) % 16];
}

MonthlyReport monthlyReport(kavorTDateTime reportDay, kavorTDateTime now, bool lendingOnly,
                            const std::string& shopName) {
    MonthlyReport m;
    ReportTable& t = m.table;
    t = reportTable(ReportKind::Monthly, 2, monthlyColumns);

    const int year = reportDay.year(), month = reportDay.month();
    const kavorTDateTime start = makeDateTime(year, month, 1, 0, 0, 0);
    kavorTDateTime end = month == 12 ? makeDateTime(year + 1, 1, 1, 23, 59, 59) : makeDateTime(year, month + 1, 1, 23, 59, 59);
    end = end - 1.0;
    if (end > now) end = now;
    const int days = end.day();

    PeriodFigures f = collectPeriodFigures(start, end, days);
    const int n = static_cast<int>(f.categoryNames.size());
    if (n == 0) {
        t.outcome = ReportOutcome::NoCategory;
        return m;
    }
    const int block = n + 2;
    std::vector<GridRow<MonthCol>> rows(static_cast<std::size_t>(block * (days + 1) - 1));

    // Writes block b from the figures of f.days[b]; its totals.
    auto writeBlock = [&](int b, const std::string& label) {
        CategoryTotals sum;
        for (int k = 0; k < n; ++k) {
            const CategoryTotals& c = f.days[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
            GridRow<MonthCol>& row = rows[static_cast<std::size_t>(block * b + k)];
            if (k == 0) row[MonthCol::Label] = label;
            row[MonthCol::Category] = f.categoryNames[static_cast<std::size_t>(k)];
            putFigures(row, MonthCol::Lends, c);
            addCategoryTotals(sum, c);
        }
        GridRow<MonthCol>& totalRow = rows[static_cast<std::size_t>(block * b + n)];
        totalRow[MonthCol::Category] = "總數";
        putFigures(totalRow, MonthCol::Lends, sum);
        return sum;
    };

    t.summary = std::to_string(year) + "年度" + std::to_string(month) + "月份營業報表-- 套票金額: $" +
                amountText(f.couponMoney) + " 套票數量: " + amountText(f.couponsSold);
    char label[16];
    for (int d = 1; d <= days; ++d) {
        std::snprintf(label, sizeof label, "%02d/%02d", d, month);
        CategoryTotals sum = writeBlock(d, label);
        const std::string dayText = std::to_string(d);
        m.bars.push_back({sum.rent + sum.punish, dayText, chartDayColor(d)});
        m.line.push_back({sum.coupon + sum.punishCoupon, dayText, chartDayColor(d)});
    }
    writeBlock(0, std::to_string(month) + "月");
    for (const auto& row : rows) t.add(row);
    m.chartTitle = {shopName, t.summary};
    if (lendingOnly) narrowForLendingOnly(t, colIndex(MonthCol::Purchases), colIndex(MonthCol::Lends), 70);
    return m;
}
