// The business status of a day, the monthly report and the figures of 24
// months, beside a program written directly against SQLite that gathers the
// same figures its own way: each table read over its date index with only
// the columns it needs, every line added into its day and its period; over
// a week or less each line is read joined to its category through its copy
// (or goods issue) and series, over longer the categories of all copies and
// goods issues are read first into maps. Both sides run on copies of one
// data file of 1,000,000 LendHistory over 24 months and 60 categories.
// Before timing, every figure of both sides is compared for each period, and
// the report's cells against the direct figures; any difference ends the run
// with status 1. Each figure is the minimum of interleaved rounds (ours,
// direct, ours, ...); each line ends in "ratio <ours / direct>".
//   bench_reports [LendHistory records]
#include "BenchShop.h"
#include "common/Globals.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/os/Clock.h"
#include "reports/BusinessReports.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

int editionCode = 0;

namespace {

// The twelve figures of a category, in the order of CategoryTotals.
enum Fig { LendCount, Rent, Deposit, ReturnCount, Punish, PunishCoupon, ReturnDeposit, PurchaseCount,
           PurchaseTotal, SaleCount, SaleTotal, CouponFig, Figs };
using Cell = std::array<double, Figs>;

struct DirectPeriod {
    std::size_t categories = 0;
    std::vector<Cell> cells;  // day d (0 = the whole period), category k at d * categories + k
    double couponMoney = 0, couponsSold = 0;
    const Cell& at(int day, std::size_t k) const { return cells[static_cast<std::size_t>(day) * categories + k]; }
};

// The figures as a program of its own gathers them. Over a week or less
// each line is read with its category, through its copy (or goods issue)
// and series; over longer, the category of every copy and goods issue is
// read first into maps and the lines alone after.
class DirectFigures {
public:
    explicit DirectFigures(const std::string& file) : direct(file) {
        categories = direct.prepare("SELECT oid FROM Category ORDER BY oid");
        items = direct.prepare("SELECT oid, category FROM Item");
        subItems = direct.prepare("SELECT oid, item FROM SubItem");
        books = direct.prepare("SELECT oid, subItem FROM Book");
        saleItems = direct.prepare("SELECT oid, category FROM SaleItem");
        saleSubItems = direct.prepare("SELECT oid, saleItem FROM SaleSubItem");
        coupons = direct.prepare("SELECT price, coupon FROM Coupon WHERE transDate BETWEEN ?1 AND ?2");
        for (bool joined : {false, true}) {
            Lines& l = lines[joined];
            l.lends = direct.prepare(linesSql(joined, true, "Lend l", "l.book", "l.lendDate, l.price, l.deposit, l.coupon"));
            l.lendHistories = direct.prepare(
                linesSql(joined, true, "LendHistory h", "h.book", "h.lendDate, h.price, h.deposit, h.coupon"));
            l.returns = direct.prepare(
                linesSql(joined, true, "LendHistory h", "h.book", "h.returnDate, h.punish, h.punishCoupon, h.deposit"));
            l.purchases = direct.prepare(linesSql(joined, false, "Purchase p", "p.saleSubItem", "p.transDate, p.count, p.price"));
            l.sales = direct.prepare(linesSql(joined, false, "Sale x", "x.saleSubItem", "x.transDate, x.count, x.price"));
        }
    }

    DirectPeriod run(double from, double till, int dayCount) {
        DirectPeriod p;
        std::unordered_map<long long, int> categoryAt;
        while (sqlite3_step(categories) == SQLITE_ROW) {
            const auto k = static_cast<int>(categoryAt.size());
            categoryAt[sqlite3_column_int64(categories, 0)] = k;
        }
        sqlite3_reset(categories);
        p.categories = categoryAt.size();
        p.cells.assign((static_cast<std::size_t>(dayCount) + 1) * p.categories, Cell{});

        // Each link read once: a record counts under its parent's category.
        auto follow = [](sqlite3_stmt* s, const std::unordered_map<long long, int>& parents) {
            std::unordered_map<long long, int> out;
            while (sqlite3_step(s) == SQLITE_ROW) {
                auto at = parents.find(sqlite3_column_int64(s, 1));
                if (at != parents.end()) out.emplace(sqlite3_column_int64(s, 0), at->second);
            }
            sqlite3_reset(s);
            return out;
        };
        const bool joined = dayCount <= 7;
        const Lines& l = lines[joined];
        std::unordered_map<long long, int> copyCategory, goodsCategory;
        if (!joined) {
            copyCategory = follow(books, follow(subItems, follow(items, categoryAt)));
            goodsCategory = follow(saleSubItems, follow(saleItems, categoryAt));
        }

        const long long firstDay = static_cast<long long>(std::floor(from));
        // Adds a table's lines: column 0 what leads to the category row,
        // column 1 the date, then the figures; add(cell, s) books one line
        // into a cell.
        auto gather = [&](sqlite3_stmt* s, const std::unordered_map<long long, int>& rowOf, auto add) {
            sqlite3_bind_double(s, 1, from);
            sqlite3_bind_double(s, 2, till);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const long long d = static_cast<long long>(sqlite3_column_double(s, 1)) - firstDay + 1;
                if (d < 1 || d > dayCount) continue;
                auto row = rowOf.find(sqlite3_column_int64(s, 0));
                if (row == rowOf.end()) continue;
                const auto k = static_cast<std::size_t>(row->second);
                add(p.cells[static_cast<std::size_t>(d) * p.categories + k], s);
                add(p.cells[k], s);
            }
            sqlite3_reset(s);
        };
        auto lend = [](Cell& c, sqlite3_stmt* s) {
            c[LendCount] += 1;
            c[Rent] += sqlite3_column_double(s, 2);
            c[Deposit] += sqlite3_column_double(s, 3);
            c[CouponFig] += sqlite3_column_double(s, 4);
        };
        gather(l.lends, joined ? categoryAt : copyCategory, lend);
        gather(l.lendHistories, joined ? categoryAt : copyCategory, lend);
        gather(l.returns, joined ? categoryAt : copyCategory, [](Cell& c, sqlite3_stmt* s) {
            c[ReturnCount] += 1;
            c[Punish] += sqlite3_column_double(s, 2);
            c[PunishCoupon] += sqlite3_column_double(s, 3);
            c[ReturnDeposit] += sqlite3_column_double(s, 4);
        });
        gather(l.purchases, joined ? categoryAt : goodsCategory, [](Cell& c, sqlite3_stmt* s) {
            const double count = sqlite3_column_double(s, 2);
            c[PurchaseCount] += count;
            c[PurchaseTotal] += sqlite3_column_double(s, 3) * count;
        });
        gather(l.sales, joined ? categoryAt : goodsCategory, [](Cell& c, sqlite3_stmt* s) {
            const double count = sqlite3_column_double(s, 2);
            c[SaleCount] += count;
            c[SaleTotal] += sqlite3_column_double(s, 3) * count;
        });
        sqlite3_bind_double(coupons, 1, from);
        sqlite3_bind_double(coupons, 2, till);
        while (sqlite3_step(coupons) == SQLITE_ROW) {
            p.couponMoney += sqlite3_column_double(coupons, 0);
            p.couponsSold += sqlite3_column_double(coupons, 1);
        }
        sqlite3_reset(coupons);
        return p;
    }

private:
    // A table's lines of the period: column 0 its copy or goods issue, or
    // with `joined` the category it reaches; then `columns`, the date first.
    static std::string linesSql(bool joined, bool ofCopy, const std::string& line, const std::string& link,
                                const std::string& columns) {
        const std::string date = columns.substr(0, columns.find(','));
        const std::string period = date + " BETWEEN ?1 AND ?2";
        if (!joined) return "SELECT " + link + ", " + columns + " FROM " + line + " WHERE " + period;
        if (ofCopy)
            return "SELECT Item.category, " + columns + " FROM " + line + ", Book, SubItem, Item WHERE Book.oid = " +
                   link + " AND SubItem.oid = Book.subItem AND Item.oid = SubItem.item AND " + period;
        return "SELECT SaleItem.category, " + columns + " FROM " + line + ", SaleSubItem, SaleItem WHERE SaleSubItem.oid = " +
               link + " AND SaleItem.oid = SaleSubItem.saleItem AND " + period;
    }

    struct Lines {
        sqlite3_stmt *lends, *lendHistories, *returns, *purchases, *sales;
    };
    Direct direct;
    sqlite3_stmt *categories, *items, *subItems, *books, *saleItems, *saleSubItems, *coupons;
    Lines lines[2];  // alone, joined
};

Cell cellOf(const CategoryTotals& t) {
    return {double(t.lendCount),  t.rent,          t.deposit,
            double(t.returnCount), t.punish,       t.punishCoupon,
            t.returnDeposit,       double(t.purchaseCount), t.purchaseTotal,
            double(t.saleCount),   t.saleTotal,    t.coupon};
}

CategoryTotals totalsOf(const Cell& c) {
    CategoryTotals t;
    t.lendCount = static_cast<std::int32_t>(c[LendCount]);
    t.rent = c[Rent];
    t.deposit = c[Deposit];
    t.returnCount = static_cast<std::int32_t>(c[ReturnCount]);
    t.punish = c[Punish];
    t.punishCoupon = c[PunishCoupon];
    t.returnDeposit = c[ReturnDeposit];
    t.purchaseCount = static_cast<std::int32_t>(c[PurchaseCount]);
    t.purchaseTotal = c[PurchaseTotal];
    t.saleCount = static_cast<std::int32_t>(c[SaleCount]);
    t.saleTotal = c[SaleTotal];
    t.coupon = c[CouponFig];
    return t;
}

int mismatches = 0;

void mismatch(const char* what, int day, std::size_t k, const std::string& detail) {
    if (++mismatches <= 20) std::fprintf(stderr, "MISMATCH %s, day %d, category %zu: %s\n", what, day, k, detail.c_str());
}

// Every figure of every day and category, and the coupons, exactly: the
// bench's amounts are whole or half units, so any order of adding gives the
// same sums.
void checkFigures(const char* what, const PeriodFigures& ours, const DirectPeriod& direct, int dayCount) {
    if (ours.categoryNames.size() != direct.categories || ours.days.size() != static_cast<std::size_t>(dayCount) + 1) {
        mismatch(what, -1, 0, "shape differs");
        return;
    }
    for (int d = 0; d <= dayCount; ++d)
        for (std::size_t k = 0; k < direct.categories; ++k) {
            const Cell o = cellOf(ours.days[static_cast<std::size_t>(d)][k]), &r = direct.at(d, k);
            for (int f = 0; f < Figs; ++f)
                if (o[static_cast<std::size_t>(f)] != r[static_cast<std::size_t>(f)])
                    mismatch(what, d, k, "figure " + std::to_string(f) + ": " + std::to_string(o[f]) + " vs " +
                                             std::to_string(r[f]));
        }
    if (ours.couponMoney != direct.couponMoney || ours.couponsSold != direct.couponsSold)
        mismatch(what, 0, 0, "coupons differ");
}

// A report row's twelve figure cells from `first` on against the direct figures.
void checkRow(const char* what, int day, std::size_t k, const std::vector<std::string>& row, std::size_t first,
              const Cell& direct) {
    const auto cells = categoryTotalsCells(totalsOf(direct));
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (row.size() < first + cells.size() || row[first + i] != cells[i])
            mismatch(what, day, k, "cell " + std::to_string(i) + ": " + (row.size() > first + i ? row[first + i] : "") +
                                       " vs " + cells[i]);
}

}  // namespace

int main(int argc, char** argv) {
    const long histories = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int categories = 60, members = 20000, series = 3000, issuesPerSeries = 6, copiesPerIssue = 5;
    BenchFolder folder("kavor-bench-reports");
    std::mt19937 rng(42);
    // Two years up to 1 December 2026.
    const double last = makeDateTime(2026, 12, 1, 0, 0, 0).stamp, first = last - 730;
    setTestClock(LocalTime{2026, 12, 20, 12, 0, 0, 0});

    if (!database.open("Kavor")) return 1;
    double build = seconds([&] {
        std::vector<dbReference<Category>> cats;
        for (int c = 0; c < categories; ++c) {
            Category cat;
            cat.name = "類別" + std::to_string(c);
            cats.push_back(insert(cat));
        }
        std::vector<dbReference<Member>> memberRefs;
        for (int i = 1; i <= members; ++i) {
            Member m;
            m.id = i;
            m.name = "會員" + std::to_string(i);
            memberRefs.push_back(insert(m));
        }
        std::vector<dbReference<Book>> books;
        for (int s = 0; s < series; ++s) {
            Item it;
            it.name = "系列" + std::to_string(s);
            it.category = cats[static_cast<std::size_t>(s % categories)];
            auto item = insert(it);
            for (int n = 1; n <= issuesPerSeries; ++n) {
                SubItem sub;
                sub.no = static_cast<int2>(n);
                sub.item = item;
                auto subRef = insert(sub);
                for (int b = 0; b < copiesPerIssue; ++b) {
                    Book bk;
                    bk.barcode = std::to_string(books.size() + 100000);
                    bk.subItem = subRef;
                    books.push_back(insert(bk));
                }
            }
        }
        auto date = [&](double from, double span) {
            return from + static_cast<double>(rng() % 1000000) / 1000000.0 * span;
        };
        for (long i = 0; i < histories; ++i) {
            LendHistory h;
            h.book = books[rng() % books.size()];
            std::size_t m = rng() % memberRefs.size();
            h.member = memberRefs[m];
            h.memberId = static_cast<int4>(m + 1);
            h.lendDate = date(first, 730);
            h.returnDate = h.lendDate + 1 + rng() % 7 + 0.3;
            h.price = static_cast<float>(5 + rng() % 10);
            h.deposit = static_cast<float>(rng() % 3 * 10);
            h.punish = static_cast<float>(rng() % 4 == 0 ? 2 : 0);
            h.punishCoupon = static_cast<float>(rng() % 9 == 0 ? 1 : 0);
            h.coupon = static_cast<float>(rng() % 5 == 0 ? 3 : 0);
            insert(h);
        }
        for (int i = 0; i < 20000; ++i) {
            Lend l;
            l.book = books[rng() % books.size()];
            l.memberId = nonMemberId;
            l.lendDate = date(last - 30, 30);
            l.returnDate = l.lendDate + 3;
            l.price = 8;
            l.deposit = 10;
            insert(l);
        }
        std::vector<dbReference<SaleSubItem>> goods;
        for (int s = 0; s < 600; ++s) {
            SaleItem si;
            si.name = "貨品" + std::to_string(s);
            si.category = cats[static_cast<std::size_t>(s % categories)];
            auto title = insert(si);
            for (int n = 1; n <= 5; ++n) {
                SaleSubItem ss;
                ss.saleItem = title;
                ss.no = static_cast<int2>(n);
                ss.count = 10;
                goods.push_back(insert(ss));
            }
        }
        for (int i = 0; i < 50000; ++i) {
            Purchase p;
            p.saleSubItem = goods[rng() % goods.size()];
            p.transDate = date(first, 730);
            p.count = static_cast<int2>(1 + rng() % 5);
            p.price = 12.5f;
            insert(p);
        }
        for (int i = 0; i < 100000; ++i) {
            Sale x;
            x.saleSubItem = goods[rng() % goods.size()];
            x.transDate = date(first, 730);
            x.count = static_cast<int2>(1 + rng() % 3);
            x.price = 20;
            x.memberId = nonMemberId;
            insert(x);
        }
        for (int i = 0; i < 20000; ++i) {
            Coupon c;
            c.member = memberRefs[rng() % memberRefs.size()];
            c.transDate = date(first, 730);
            c.price = 100;
            c.coupon = 12;
            insert(c);
        }
        database.commit();
    });
    std::printf("built %ld LendHistory over 24 months, %d categories in %.1f s\n", histories, categories, build);
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Direct.kav");
    if (!database.open("Kavor")) return 1;
    DirectFigures direct("Direct.kav");
    shopName = "書店";

    // One day (15 October 2026), its month, and the 730 days of the data.
    const kavorTDateTime day = makeDateTime(2026, 10, 15, 0, 0, 0);
    const DayRange oneDay = dayRange(day);
    const double monthFrom = makeDateTime(2026, 10, 1, 0, 0, 0).stamp;
    const double monthTill = makeDateTime(2026, 11, 1, 23, 59, 59).stamp - 1.0;
    const double yearsFrom = makeDateTime(2024, 12, 1, 0, 0, 0).stamp;
    const double yearsTill = makeDateTime(2026, 12, 1, 23, 59, 59).stamp - 1.0;
    const int yearsDays = 730;

    // Both sides agree on every figure before anything is timed.
    struct Period {
        const char* name;
        double from, till;
        int days;
    };
    for (const Period& p : {Period{"day", oneDay.from.stamp, oneDay.till.stamp, 1},
                            Period{"month", monthFrom, monthTill, 31}, Period{"24 months", yearsFrom, yearsTill, yearsDays}}) {
        PeriodFigures ours = collectPeriodFigures(kavorTDateTime(p.from), kavorTDateTime(p.till), p.days);
        database.commit();
        checkFigures(p.name, ours, direct.run(p.from, p.till, p.days), p.days);
    }
    {
        const DirectPeriod r = direct.run(oneDay.from.stamp, oneDay.till.stamp, 1);
        ReportTable t = businessStatusReport(day, false);
        database.commit();
        if (t.rows.size() != r.categories + 1) mismatch("business status", 0, 0, "row count");
        Cell total{};
        for (std::size_t k = 0; k < r.categories && k < t.rows.size(); ++k) {
            checkRow("business status", 1, k, t.rows[k], 1, r.at(0, k));
            for (int f = 0; f < Figs; ++f) total[f] += r.at(0, k)[f];
        }
        if (!t.rows.empty()) checkRow("business status total", 1, 0, t.rows.back(), 1, total);
    }
    {
        const DirectPeriod r = direct.run(monthFrom, monthTill, 31);
        MonthlyReport m = monthlyReport(day, kavorTDateTime::now(), false, shopName);
        database.commit();
        const std::size_t block = r.categories + 2;
        if (m.table.rows.size() != block * 32 - 1) mismatch("monthly report", 0, 0, "row count");
        for (int d = 0; d <= 31 && m.table.rows.size() == block * 32 - 1; ++d)
            for (std::size_t k = 0; k < r.categories; ++k)
                checkRow("monthly report", d, k, m.table.rows[block * static_cast<std::size_t>(d) + k], 2, r.at(d, k));
    }
    if (mismatches) {
        std::fprintf(stderr, "%d figures differ from the direct program\n", mismatches);
        return 1;
    }
    std::printf("every figure of the day, the month and 24 months agrees with the direct program\n");
    std::printf("%d interleaved rounds, minimum of each\n", benchRounds);

    {
        const int times = 20;
        Figure figure = compare(
            [&](int) {
                for (int i = 0; i < times; ++i) {
                    businessStatusReport(day, false);
                    database.commit();
                }
            },
            [&](int) {
                for (int i = 0; i < times; ++i) direct.run(oneDay.from.stamp, oneDay.till.stamp, 1);
            });
        report("business status of a day", figure, times);
    }
    {
        Figure figure = compare(
            [&](int) {
                monthlyReport(day, kavorTDateTime::now(), false, shopName);
                database.commit();
            },
            [&](int) { direct.run(monthFrom, monthTill, 31); });
        report("monthly report (31 days, 60 categories)", figure, 1);
    }
    {
        Figure figure = compare(
            [&](int) {
                collectPeriodFigures(kavorTDateTime(yearsFrom), kavorTDateTime(yearsTill), yearsDays);
                database.commit();
            },
            [&](int) { direct.run(yearsFrom, yearsTill, yearsDays); });
        report("figures of 24 months (730 days, 60 categories)", figure, 1);
    }
    database.close();
    return 0;
}
