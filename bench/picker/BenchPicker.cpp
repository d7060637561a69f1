// The rental-item picker's lists beside the one SQL statement that gives the
// same rows, on the same file: bench_db's shop (1,000,000 LendHistory over
// about three years, 100,000 Book entered over the last 1,000 days). Each
// figure is the minimum of interleaved rounds; each line ends in
// "ratio <ours / direct>".
//   bench_picker [number of LendHistory records]
#include "BenchShop.h"
#include "catalogue/BookLists.h"
#include "common/Money.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

int editionCode = 0;

namespace {

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

// The rows of a list statement: series name, publisher, author, issue, the
// list's own column, series id.
BookListRows readRows(sqlite3_stmt* s) {
    BookListRows rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({text(s, 0), text(s, 1), text(s, 2), intToText(sqlite3_column_int(s, 3)),
                        intToText(sqlite3_column_int(s, 4)), std::to_string(sqlite3_column_int64(s, 5))});
    sqlite3_reset(s);
    return rows;
}

// The counts listed; among copies lent equally often the two may keep
// different ones at the end of the list.
std::vector<std::string> countsOf(const BookListRows& rows) {
    std::vector<std::string> counts;
    for (const auto& r : rows) counts.push_back(r[4]);
    std::sort(counts.begin(), counts.end());
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    long lendHistories = argc > 1 ? std::atol(argv[1]) : 1000000;
    BenchFolder folder("kavor-bench-picker");
    std::mt19937 rng(42);
    double build = 0;
    BenchShop shop = openBenchShop(lendHistories, rng, 0, build);
    const double today = kavorTDateTime::today().stamp;
    {
        // Copies entered over the last 1,000 days.
        std::string sql = "UPDATE Book SET enterDate = " + std::to_string(today) + " - (oid % 1000)";
        if (sqlite3_exec(database.connection(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
        database.commit();
    }
    std::printf("built %ld LendHistory, %d Book, %d Member in %.1f s; %d interleaved rounds, minimum of each\n",
                lendHistories, BenchShop::books, BenchShop::members, build, benchRounds);
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Direct.kav");
    if (!database.open("Kavor")) return 1;
    Direct direct("Direct.kav");

    // Popular copies: loans counted per copy, the most lent with their texts.
    const int top = 50;
    kavorTDateTime from(40000), to(41000);
    const double first = 40000, last = 41000 + 86399999.0 / 86400000.0;
    const std::string copyTexts =
        "SELECT i.name, i.publisher, i.author, s.no, c.n, i.oid FROM counts c JOIN Book b ON b.oid = c.book "
        "JOIN SubItem s ON s.oid = b.subItem JOIN Item i ON i.oid = s.item ORDER BY c.n DESC, c.book LIMIT ?3";
    sqlite3_stmt* popular = direct.prepare(
        "WITH counts AS (SELECT book, count(*) AS n FROM LendHistory WHERE lendDate BETWEEN ?1 AND ?2 "
        "AND book <> 0 GROUP BY book) " + copyTexts);
    sqlite3_stmt* popularOfCategory = direct.prepare(
        "WITH counts AS (SELECT h.book, count(*) AS n FROM LendHistory h JOIN Book b ON b.oid = h.book "
        "JOIN SubItem s ON s.oid = b.subItem JOIN Item i ON i.oid = s.item JOIN Category c ON c.oid = i.category "
        "WHERE h.lendDate BETWEEN ?1 AND ?2 AND c.name = ?4 GROUP BY h.book) " + copyTexts);
    for (bool ofCategory : {false, true}) {
        std::string category = ofCategory ? "漫畫" : "";
        sqlite3_stmt* s = ofCategory ? popularOfCategory : popular;
        BookListRows ours, theirs;
        Figure f = compare(
            [&](int) {
                ours = popularCopyRows(from, to, category, top);
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                sqlite3_bind_double(s, 1, first);
                sqlite3_bind_double(s, 2, last);
                sqlite3_bind_int(s, 3, top);
                if (ofCategory) sqlite3_bind_text(s, 4, category.c_str(), -1, SQLITE_TRANSIENT);
                theirs = readRows(s);
                direct.exec("COMMIT");
            });
        if (countsOf(ours) != countsOf(theirs) || ours.size() != static_cast<std::size_t>(top))
            std::printf("popular mismatch\n");
        report(ofCategory ? "popular copies of a category, 1M loans" : "popular copies, 1M loans", f, 1);
    }

    // New copies: the copies entered since a day, newest first, with their texts.
    sqlite3_stmt* fresh = direct.prepare(
        "SELECT i.name, i.publisher, i.author, s.no, b.no, i.oid FROM Book b JOIN SubItem s ON s.oid = b.subItem "
        "JOIN Item i ON i.oid = s.item WHERE b.enterDate >= ?1 ORDER BY b.enterDate DESC, b.oid");
    for (int days : {30, 365}) {
        BookListRows ours, theirs;
        Figure f = compare(
            [&](int) {
                ours = newCopyRows(days);
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                sqlite3_bind_double(fresh, 1, today - days);
                theirs = readRows(fresh);
                direct.exec("COMMIT");
            });
        if (ours != theirs) std::printf("new copies mismatch\n");
        char what[64];
        std::snprintf(what, sizeof what, "new copies of %d days (%zu copies)", days, ours.size());
        report(what, f, static_cast<long>(std::max<std::size_t>(ours.size(), 1)));
    }

    database.close();
    return 0;
}
