// The monthly report and the business status of a day, beside the same
// aggregates written directly against SQLite (one statement per figure set,
// each prepared once, the rows added up per category and day), on a data
// file of 1,000,000 LendHistory over 24 months and 60 categories. Each figure
// is the minimum of interleaved rounds (ours, direct, ours, ...); each line
// ends in "ratio <ours / direct>".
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

// The figure sets of a period, rows of (category, day number, figures...);
// lends by lendDate (current and returned alike), returns by returnDate.
const char* figureSql[] = {
    "SELECT i.category, CAST(l.lendDate AS INTEGER), count(*), total(l.price), total(l.deposit), total(l.coupon) "
    "FROM (SELECT book, lendDate, price, deposit, coupon FROM Lend WHERE lendDate BETWEEN ?1 AND ?2 "
    "UNION ALL SELECT book, lendDate, price, deposit, coupon FROM LendHistory WHERE lendDate BETWEEN ?1 AND ?2) l "
    "JOIN Book b ON b.oid = l.book JOIN SubItem s ON s.oid = b.subItem JOIN Item i ON i.oid = s.item "
    "GROUP BY 1, 2",
    "SELECT i.category, CAST(h.returnDate AS INTEGER), count(*), total(h.punish), total(h.punishCoupon), "
    "total(h.deposit) FROM LendHistory h "
    "JOIN Book b ON b.oid = h.book JOIN SubItem s ON s.oid = b.subItem JOIN Item i ON i.oid = s.item "
    "WHERE h.returnDate BETWEEN ?1 AND ?2 GROUP BY 1, 2",
    "SELECT si.category, CAST(p.transDate AS INTEGER), sum(p.count), total(p.price * p.count) FROM Purchase p "
    "JOIN SaleSubItem ss ON ss.oid = p.saleSubItem JOIN SaleItem si ON si.oid = ss.saleItem "
    "WHERE p.transDate BETWEEN ?1 AND ?2 GROUP BY 1, 2",
    "SELECT si.category, CAST(x.transDate AS INTEGER), sum(x.count), total(x.price * x.count) FROM Sale x "
    "JOIN SaleSubItem ss ON ss.oid = x.saleSubItem JOIN SaleItem si ON si.oid = ss.saleItem "
    "WHERE x.transDate BETWEEN ?1 AND ?2 GROUP BY 1, 2"};

// The period's figures as a direct program gathers them: the categories,
// then each figure set added into its day and into the whole period.
class DirectFigures {
public:
    explicit DirectFigures(const std::string& file) : direct(file) {
        categories = direct.prepare("SELECT oid, name FROM Category");
        for (const char* sql : figureSql) sets.push_back(direct.prepare(sql));
        coupons = direct.prepare("SELECT total(price), total(coupon) FROM Coupon WHERE transDate BETWEEN ?1 AND ?2");
    }

    // The period's total rent, to check both sides agree.
    double run(double from, double till, int dayCount) {
        std::unordered_map<long long, std::size_t> position;
        std::vector<std::string> names;
        while (sqlite3_step(categories) == SQLITE_ROW) {
            position[sqlite3_column_int64(categories, 0)] = names.size();
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(categories, 1)));
        }
        sqlite3_reset(categories);
        const std::size_t n = names.size();
        // Twelve figures per category and day; day 0 is the whole period.
        std::vector<std::array<double, 12>> cells((static_cast<std::size_t>(dayCount) + 1) * n);
        const long long firstDay = static_cast<long long>(std::floor(from));
        int at = 0;  // the first of a set's figures among the twelve
        for (sqlite3_stmt* s : sets) {
            const int figures = sqlite3_column_count(s) - 2;
            sqlite3_bind_double(s, 1, from);
            sqlite3_bind_double(s, 2, till);
            while (sqlite3_step(s) == SQLITE_ROW) {
                auto k = position.find(sqlite3_column_int64(s, 0));
                const long long d = sqlite3_column_int64(s, 1) - firstDay + 1;
                if (k == position.end() || d < 1 || d > dayCount) continue;
                auto& day = cells[static_cast<std::size_t>(d) * n + k->second];
                auto& period = cells[k->second];
                for (int c = 0; c < figures; ++c) {
                    const double v = sqlite3_column_double(s, c + 2);
                    day[static_cast<std::size_t>(at + c)] += v;
                    period[static_cast<std::size_t>(at + c)] += v;
                }
            }
            sqlite3_reset(s);
            at += figures;
        }
        sqlite3_bind_double(coupons, 1, from);
        sqlite3_bind_double(coupons, 2, till);
        if (sqlite3_step(coupons) == SQLITE_ROW) couponMoney = sqlite3_column_double(coupons, 0);
        sqlite3_reset(coupons);
        double rent = 0;
        for (std::size_t k = 0; k < n; ++k) rent += cells[k][1];
        return rent;
    }

    double couponMoney = 0;

private:
    Direct direct;
    sqlite3_stmt* categories = nullptr;
    std::vector<sqlite3_stmt*> sets;
    sqlite3_stmt* coupons = nullptr;
};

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
    std::printf("%d interleaved rounds, minimum of each\n", benchRounds);

    // A whole month (October 2026) and one day of it.
    const kavorTDateTime day = makeDateTime(2026, 10, 15, 0, 0, 0);
    const double monthFrom = makeDateTime(2026, 10, 1, 0, 0, 0).stamp;
    const double monthTill = makeDateTime(2026, 10, 31, 23, 59, 59).stamp;
    const DayRange oneDay = dayRange(day);
    shopName = "書店";
    {
        PeriodFigures f = collectPeriodFigures(kavorTDateTime(monthFrom), kavorTDateTime(monthTill), 31);
        database.commit();
        double rent = 0;
        for (const auto& c : f.days[0]) rent += c.rent;
        const double rentDirect = direct.run(monthFrom, monthTill, 31);
        if (std::fabs(rent - rentDirect) > 0.5) std::printf("monthly mismatch: %.1f vs %.1f\n", rent, rentDirect);
        if (std::fabs(f.couponMoney - direct.couponMoney) > 0.5)
            std::printf("coupon mismatch: %.1f vs %.1f\n", f.couponMoney, direct.couponMoney);
        Figure figure = compare(
            [&](int) {
                monthlyReport(day, kavorTDateTime::now(), 0, shopName);
                database.commit();
            },
            [&](int) { direct.run(monthFrom, monthTill, 31); });
        report("monthly report (31 days, 60 categories)", figure, 1);
    }
    {
        const int times = 20;
        Figure figure = compare(
            [&](int) {
                for (int i = 0; i < times; ++i) {
                    businessStatusReport(day, 0);
                    database.commit();
                }
            },
            [&](int) {
                for (int i = 0; i < times; ++i) direct.run(oneDay.from.stamp, oneDay.till.stamp, 1);
            });
        report("business status of a day", figure, times);
    }
    database.close();
    return 0;
}
