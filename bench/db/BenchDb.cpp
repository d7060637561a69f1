// The data layer beside the same operations written directly against SQLite,
// on a data file of 1,000,000 LendHistory, 100,000 Book and 20,000 Member.
// Each line ends in "ratio <ours / direct>".
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/os/Clock.h"
#include "BenchShop.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

int editionCode = 0;

namespace {

// What a direct program reads of a LendHistory row.
struct Row {
    double lendDate, returnDate;
    float price, punish, deposit, coupon, punishCoupon, gift;
    long long book, member;
    int memberId;
};

const char* rowColumns =
    "lendDate, returnDate, price, punish, book, member, deposit, memberId, coupon, punishCoupon, gift";

void readRow(sqlite3_stmt* s, Row& r, int c = 0) {
    r.lendDate = sqlite3_column_double(s, c + 0);
    r.returnDate = sqlite3_column_double(s, c + 1);
    r.price = static_cast<float>(sqlite3_column_double(s, c + 2));
    r.punish = static_cast<float>(sqlite3_column_double(s, c + 3));
    r.book = sqlite3_column_int64(s, c + 4);
    r.member = sqlite3_column_int64(s, c + 5);
    r.deposit = static_cast<float>(sqlite3_column_double(s, c + 6));
    r.memberId = sqlite3_column_int(s, c + 7);
    r.coupon = static_cast<float>(sqlite3_column_double(s, c + 8));
    r.punishCoupon = static_cast<float>(sqlite3_column_double(s, c + 9));
    r.gift = static_cast<float>(sqlite3_column_double(s, c + 10));
}

}  // namespace

int main(int argc, char** argv) {
    long lendHistories = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int members = BenchShop::members, books = BenchShop::books;
    auto dir = std::filesystem::temp_directory_path() / ("kavor-bench-db-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::mt19937 rng(42);

    if (!database.open("Kavor")) return 1;
    BenchShop shop;
    double build = seconds([&] { shop = buildBenchShop(lendHistories, rng); });
    const std::vector<dbReference<Member>>& memberRefs = shop.memberRefs;
    const std::vector<dbReference<Book>>& bookRefs = shop.bookRefs;
    const std::vector<std::string>& barcodes = shop.barcodes;
    const std::vector<dbReference<LendHistory>>& historyRefs = shop.historyRefs;
    std::printf("built %ld LendHistory, %d Book, %d Member in %.1f s\n", lendHistories, books, members, build);
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Direct.kav");
    if (!database.open("Kavor")) return 1;
    Direct direct("Direct.kav");

    // 1. Insert rate in one transaction (a LendHistory linked to its copy and member).
    {
        const int n = 100000;
        std::mt19937 r1(7), r2(7);
        double ours = seconds([&] {
            for (int i = 0; i < n; ++i) {
                LendHistory h;
                h.book = bookRefs[r1() % bookRefs.size()];
                std::size_t m = r1() % memberRefs.size();
                h.member = memberRefs[m];
                h.memberId = static_cast<int4>(m + 1);
                h.lendDate = 50000.0 + i;
                insert(h);
            }
            database.commit();
        });
        double dir2 = seconds([&] {
            direct.exec("BEGIN");
            sqlite3_stmt* ins = direct.prepare(
                "INSERT INTO LendHistory(oid, lendDate, returnDate, price, punish, book, member, deposit, memberId, "
                "coupon, punishCoupon, gift) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
            sqlite3_stmt* rb = direct.prepare("SELECT lendHistorys FROM Book WHERE oid=?");
            sqlite3_stmt* wb = direct.prepare("UPDATE Book SET lendHistorys=? WHERE oid=?");
            sqlite3_stmt* rm = direct.prepare("SELECT lendHistorys FROM Member WHERE oid=?");
            sqlite3_stmt* wm = direct.prepare("UPDATE Member SET lendHistorys=? WHERE oid=?");
            long long oid = 100000000;
            for (int i = 0; i < n; ++i) {
                long long book = bookRefs[r2() % bookRefs.size()].getOid();
                std::size_t m = r2() % memberRefs.size();
                long long member = memberRefs[m].getOid();
                ++oid;
                sqlite3_bind_int64(ins, 1, oid);
                sqlite3_bind_double(ins, 2, 50000.0 + i);
                sqlite3_bind_double(ins, 3, -1.0);
                sqlite3_bind_double(ins, 4, 0);
                sqlite3_bind_double(ins, 5, 0);
                sqlite3_bind_int64(ins, 6, book);
                sqlite3_bind_int64(ins, 7, member);
                sqlite3_bind_double(ins, 8, 0);
                sqlite3_bind_int64(ins, 9, static_cast<long long>(m + 1));
                sqlite3_bind_double(ins, 10, 0);
                sqlite3_bind_double(ins, 11, 0);
                sqlite3_bind_double(ins, 12, 0);
                sqlite3_step(ins);
                sqlite3_reset(ins);
                appendDirect(rb, wb, book, oid);
                appendDirect(rm, wm, member, oid);
            }
            direct.exec("COMMIT");
            for (auto* s : {ins, rb, wb, rm, wm}) sqlite3_finalize(s);
        });
        report("insert LendHistory (linked), one transaction", ours, dir2, n);
    }

    // 2. Fetch by reference.
    {
        const int n = 200000;
        std::vector<oid_t> picks;
        for (int i = 0; i < n; ++i) picks.push_back(historyRefs[rng() % historyRefs.size()].getOid());
        double sum1 = 0, sum2 = 0;
        double ours = seconds([&] {
            dbCursor<LendHistory> c;
            for (oid_t id : picks) sum1 += c.at(dbReference<LendHistory>(id))->price;
        });
        double dir2 = seconds([&] {
            direct.exec("BEGIN");
            sqlite3_stmt* s =
                direct.prepare((std::string("SELECT ") + rowColumns + " FROM LendHistory WHERE oid=?").c_str());
            Row r{};
            for (oid_t id : picks) {
                sqlite3_bind_int64(s, 1, id);
                if (sqlite3_step(s) == SQLITE_ROW) readRow(s, r);
                sum2 += r.price;
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            direct.exec("COMMIT");
        });
        if (sum1 != sum2) std::printf("fetch mismatch\n");
        report("fetch LendHistory by reference", ours, dir2, n);
    }

    // 3. Select a copy by barcode.
    {
        const int n = 100000;
        std::vector<std::string> picks;
        for (int i = 0; i < n; ++i) picks.push_back(barcodes[rng() % barcodes.size()]);
        long found1 = 0, found2 = 0;
        double ours = seconds([&] {
            dbCursor<Book> c;
            for (const auto& code : picks) {
                dbQuery q;
                q = "barcode=", code;
                if (c.select(q) == 1) found1 += c->no + 1;
            }
        });
        double dir2 = seconds([&] {
            direct.exec("BEGIN");
            sqlite3_stmt* s = direct.prepare(
                "SELECT barcode, no, lend, lendHistorys, subItem, enterDate, position, removed FROM Book WHERE barcode=?");
            for (const auto& code : picks) {
                sqlite3_bind_text(s, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
                int rows = 0;
                std::string bc;
                int no = 0;
                while (sqlite3_step(s) == SQLITE_ROW) {
                    bc = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                    no = sqlite3_column_int(s, 1);
                    std::vector<oid_t> h;
                    dbColumn::decodeRefs(sqlite3_column_blob(s, 3), static_cast<std::size_t>(sqlite3_column_bytes(s, 3)), h);
                    ++rows;
                }
                if (rows == 1) found2 += no + 1;
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            direct.exec("COMMIT");
        });
        if (found1 != found2) std::printf("barcode mismatch\n");
        report("select Book by barcode", ours, dir2, n);
    }

    // 4. A dotted-path select: the lendings of a copy found by its barcode.
    {
        const int n = 20000;
        std::vector<std::string> picks;
        for (int i = 0; i < n; ++i) picks.push_back(barcodes[rng() % barcodes.size()]);
        long rows1 = 0, rows2 = 0;
        double ours = seconds([&] {
            dbCursor<LendHistory> c;
            for (const auto& code : picks) {
                dbQuery q;
                q = "book.barcode=", code;
                if (c.select(q) > 0) do rows1 += static_cast<long>(c->price);
                    while (c.next());
            }
        });
        double dir2 = seconds([&] {
            direct.exec("BEGIN");
            sqlite3_stmt* s = direct.prepare(
                "SELECT h.lendDate, h.returnDate, h.price, h.punish, h.book, h.member, h.deposit, h.memberId, "
                "h.coupon, h.punishCoupon, h.gift FROM LendHistory h LEFT JOIN Book b ON b.oid = h.book "
                "WHERE b.barcode=? ORDER BY h.oid");
            Row r{};
            for (const auto& code : picks) {
                sqlite3_bind_text(s, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(s) == SQLITE_ROW) {
                    readRow(s, r);
                    rows2 += static_cast<long>(r.price);
                }
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            direct.exec("COMMIT");
        });
        if (rows1 != rows2) std::printf("path mismatch %ld %ld\n", rows1, rows2);
        report("select LendHistory by book.barcode", ours, dir2, n);
    }

    // 5. A 100,000-row selection read row by row through moveTo.
    {
        int limit = 0;
        {
            // The member number below which about 100,000 lendings lie.
            limit = static_cast<int>(members * 100000.0 / static_cast<double>(lendHistories)) + 1;
        }
        long rows1 = 0, rows2 = 0;
        double ours = seconds([&] {
            kavorCursor<LendHistory> c;
            dbQuery q;
            q = "memberId<", limit;
            int n = c.select(q);
            for (int i = 0; i < n; ++i)
                if (LendHistory* h = c.at(i)) rows1 += h->memberId;
        });
        double dir2 = seconds([&] {
            direct.exec("BEGIN");
            sqlite3_stmt* sel = direct.prepare("SELECT oid FROM LendHistory WHERE memberId<? ORDER BY oid");
            sqlite3_stmt* get =
                direct.prepare((std::string("SELECT ") + rowColumns + " FROM LendHistory WHERE oid=?").c_str());
            std::vector<long long> ids;
            sqlite3_bind_int(sel, 1, limit);
            while (sqlite3_step(sel) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(sel, 0));
            Row r{};
            for (long long id : ids) {
                sqlite3_bind_int64(get, 1, id);
                if (sqlite3_step(get) == SQLITE_ROW) readRow(get, r);
                rows2 += r.memberId;
                sqlite3_reset(get);
            }
            sqlite3_finalize(sel);
            sqlite3_finalize(get);
            direct.exec("COMMIT");
        });
        if (rows1 != rows2) std::printf("selection mismatch\n");
        report("100k-row selection, moveTo and fetch each row", ours, dir2, 100000);

        // moveTo alone: flat in the selection's size.
        auto moveCost = [&](const char* cond, int probes) {
            kavorCursor<LendHistory> c;
            int n = c.select(cond);
            std::mt19937 r(3);
            std::vector<int> rowsToVisit;
            for (int i = 0; i < probes; ++i) rowsToVisit.push_back(static_cast<int>(r() % static_cast<unsigned>(n)));
            volatile int sink = 0;
            double t = seconds([&] {
                for (int row : rowsToVisit) sink = sink + (c.moveTo(row) ? 1 : 0);
            });
            return t / probes;
        };
        double big = moveCost("memberId>0", 2000000);
        double small = moveCost("memberId<=20 and lendDate.stamp<40020", 2000000);
        std::printf("%-44s 1M rows %.4f us  1k rows %.4f us  ratio %.2f\n", "moveTo cost, large vs small selection",
                    big * 1e6, small * 1e6, big / small);
    }

    // 6. Commit latency of a one-record transaction.
    {
        const int n = 200;
        double ours = seconds([&] {
            for (int i = 0; i < n; ++i) {
                Coupon c;
                c.price = 1;
                insert(c);
                database.commit();
            }
        });
        double dir2 = seconds([&] {
            sqlite3_stmt* s = direct.prepare(
                "INSERT INTO Coupon(oid, transDate, member, price, coupon) VALUES(?, -1, 0, 1, 0)");
            sqlite3_stmt* meta = direct.prepare("UPDATE _kavor SET value=? WHERE key='nextOid'");
            for (int i = 0; i < n; ++i) {
                direct.exec("BEGIN");
                sqlite3_bind_int64(s, 1, 200000000 + i);
                sqlite3_step(s);
                sqlite3_reset(s);
                sqlite3_bind_int64(meta, 1, 200000001 + i);
                sqlite3_step(meta);
                sqlite3_reset(meta);
                direct.exec("COMMIT");
            }
            sqlite3_finalize(s);
            sqlite3_finalize(meta);
        });
        report("commit of a one-record transaction", ours, dir2, n);
    }

    database.close();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
