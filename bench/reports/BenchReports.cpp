// The monthly report and the business status of a day, beside the same
// aggregates written as one SQL statement each, on a data file of 1,000,000
// LendHistory over 24 months and 60 categories. Each line ends in
// "ratio <ours / direct>".
#include "common/Globals.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/os/Clock.h"
#include "reports/BusinessReports.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

int editionCode = 0;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The best of a few runs, per run.
double best(int runs, const std::function<void()>& f) {
    double b = 1e9;
    for (int i = 0; i < runs; ++i) b = std::min(b, seconds(f));
    return b;
}

void report(const char* what, double ours, double direct) {
    std::printf("%-40s ours %9.3f ms  direct %9.3f ms  ratio %.2f\n", what, ours * 1e3, direct * 1e3, ours / direct);
    std::fflush(stdout);
}

// Every figure of the period, per category and day, and the coupon sums (as
// category 0), in one statement.
const char* directSql =
    "SELECT cat, day, sum(lc), total(rent), total(dep), total(cpn), sum(rc), total(pun), total(pc), total(rdep), "
    "sum(pcnt), total(ptot), sum(scnt), total(stot) FROM ("
    " SELECT i.category cat, CAST(l.lendDate AS INTEGER) day, 1 lc, l.price rent, l.deposit dep, l.coupon cpn,"
    "  0 rc, 0 pun, 0 pc, 0 rdep, 0 pcnt, 0 ptot, 0 scnt, 0 stot"
    "  FROM (SELECT book, lendDate, price, deposit, coupon FROM Lend WHERE lendDate BETWEEN ?1 AND ?2"
    "   UNION ALL SELECT book, lendDate, price, deposit, coupon FROM LendHistory WHERE lendDate BETWEEN ?1 AND ?2) l"
    "  JOIN Book b ON b.oid = l.book JOIN SubItem s ON s.oid = b.subItem JOIN Item i ON i.oid = s.item"
    " UNION ALL SELECT i.category, CAST(h.returnDate AS INTEGER), 0, 0, 0, 0, 1, h.punish, h.punishCoupon, h.deposit,"
    "  0, 0, 0, 0 FROM LendHistory h JOIN Book b ON b.oid = h.book JOIN SubItem s ON s.oid = b.subItem"
    "  JOIN Item i ON i.oid = s.item WHERE h.returnDate BETWEEN ?1 AND ?2"
    " UNION ALL SELECT si.category, CAST(p.transDate AS INTEGER), 0, 0, 0, 0, 0, 0, 0, 0, p.count, p.price * p.count,"
    "  0, 0 FROM Purchase p JOIN SaleSubItem ss ON ss.oid = p.saleSubItem JOIN SaleItem si ON si.oid = ss.saleItem"
    "  WHERE p.transDate BETWEEN ?1 AND ?2"
    " UNION ALL SELECT si.category, CAST(x.transDate AS INTEGER), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x.count,"
    "  x.price * x.count FROM Sale x JOIN SaleSubItem ss ON ss.oid = x.saleSubItem"
    "  JOIN SaleItem si ON si.oid = ss.saleItem WHERE x.transDate BETWEEN ?1 AND ?2"
    " UNION ALL SELECT 0, 0, 0, price, 0, coupon, 0, 0, 0, 0, 0, 0, 0, 0 FROM Coupon WHERE transDate BETWEEN ?1 AND ?2"
    ") GROUP BY cat, day";

// The direct aggregate; its total rent, to check both agree.
double runDirect(sqlite3* db, double from, double till) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, directSql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_double(s, 1, from);
    sqlite3_bind_double(s, 2, till);
    double rent = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        if (sqlite3_column_int64(s, 0) != 0) rent += sqlite3_column_double(s, 3);
    sqlite3_finalize(s);
    return rent;
}

double rentOf(const CategoryTotals& t) { return t.rent; }

}  // namespace

int main(int argc, char** argv) {
    const long histories = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int categories = 60, members = 20000, series = 3000, issuesPerSeries = 6, copiesPerIssue = 5;
    auto dir = std::filesystem::temp_directory_path() / ("kavor-bench-reports-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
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
    sqlite3* direct = nullptr;
    sqlite3_open("Direct.kav", &direct);
    sqlite3_exec(direct, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    // A whole month (October 2026) and one day of it.
    const kavorTDateTime day = makeDateTime(2026, 10, 15, 0, 0, 0);
    const double monthFrom = makeDateTime(2026, 10, 1, 0, 0, 0).stamp;
    const double monthTill = makeDateTime(2026, 10, 31, 23, 59, 59).stamp;
    const DayRange oneDay = dayRange(day);
    shopName = "書店";
    {
        double rentOurs = 0;
        MonthlyReport m;
        auto ours = [&] {
            m = monthlyReport(day, kavorTDateTime::now(), 0, shopName);
            database.commit();
        };
        auto ref = [&] { rentOurs = runDirect(direct, monthFrom, monthTill); };
        ours();
        ref();
        double t1 = best(5, ours), t2 = best(5, ref);
        PeriodFigures f = collectPeriodFigures(kavorTDateTime(monthFrom), kavorTDateTime(monthTill), 31);
        double rent = 0;
        for (const auto& c : f.days[0]) rent += rentOf(c);
        database.commit();
        if (std::fabs(rent - rentOurs) > 0.5) std::printf("monthly mismatch: %.1f vs %.1f\n", rent, rentOurs);
        report("monthly report (31 days, 60 categories)", t1, t2);
    }
    {
        auto ours = [&] {
            businessStatusReport(day, 0);
            database.commit();
        };
        auto ref = [&] { runDirect(direct, oneDay.from.stamp, oneDay.till.stamp); };
        ours();
        ref();
        auto many = [](const std::function<void()>& f) {
            return [f] {
                for (int i = 0; i < 20; ++i) f();
            };
        };
        double t1 = best(5, many(ours)) / 20, t2 = best(5, many(ref)) / 20;
        report("business status of a day", t1, t2);
    }

    sqlite3_close(direct);
    database.close();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
