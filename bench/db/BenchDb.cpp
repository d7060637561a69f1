// The data layer beside the same operations written directly against SQLite
// as a competent programmer would (one statement where one does), on a data
// file of 1,000,000 LendHistory, 100,000 Book, 20,000 Member and 100,000
// series names. Each figure is the minimum of interleaved rounds (ours, direct,
// ours, ...); each line ends in "ratio <ours / direct>".
//   bench_db [number of LendHistory records] [groups to run]
#include "BenchShop.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

int editionCode = 0;

namespace {

constexpr int rounds = benchRounds;

std::vector<oid_t> refsOf(sqlite3_stmt* s, int column) {
    std::vector<oid_t> ids;
    dbColumn::decodeRefs(sqlite3_column_blob(s, column), static_cast<std::size_t>(sqlite3_column_bytes(s, column)), ids);
    return ids;
}

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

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

// Takes an id out of a stored reference array: read, remove, write back.
void removeFromArray(sqlite3_stmt* read, sqlite3_stmt* write, long long owner, long long id) {
    sqlite3_bind_int64(read, 1, owner);
    std::vector<oid_t> ids;
    if (sqlite3_step(read) == SQLITE_ROW) ids = refsOf(read, 0);
    sqlite3_reset(read);
    ids.erase(std::remove(ids.begin(), ids.end(), static_cast<oid_t>(id)), ids.end());
    std::string blob;
    dbColumn::encodeRefs(ids, blob);
    sqlite3_bind_blob(write, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, owner);
    sqlite3_step(write);
    sqlite3_reset(write);
}

void step(sqlite3_stmt* s) {
    sqlite3_step(s);
    sqlite3_reset(s);
}

}  // namespace

int main(int argc, char** argv) {
    long lendHistories = argc > 1 ? std::atol(argv[1]) : 1000000;
    // A second argument runs only the figures whose group it names
    // (insert, fetch, barcode, path, selection, order, update, remove, commit, links).
    std::string only = argc > 2 ? argv[2] : "";
    auto wanted = [&](const char* group) { return only.empty() || only.find(group) != std::string::npos; };
    const int members = BenchShop::members, books = BenchShop::books, seriesNames = 100000;
    BenchFolder folder("kavor-bench-db");
    std::mt19937 rng(42);
    double build = 0;
    BenchShop shop = openBenchShop(lendHistories, rng, seriesNames, build);
    const auto& memberRefs = shop.memberRefs;
    const auto& bookRefs = shop.bookRefs;
    const auto& itemRefs = shop.itemRefs;
    const auto& barcodes = shop.barcodes;
    const auto& historyRefs = shop.historyRefs;
    const dbReference<MemberCategory> memberCategory = shop.memberCategory;
    std::printf("built %ld LendHistory, %d Book, %d Member, %d series names in %.1f s; %d interleaved rounds, "
                "minimum of each\n",
                lendHistories, books, members, seriesNames, build, rounds);
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Direct.kav");
    if (!database.open("Kavor")) return 1;
    Direct direct("Direct.kav");

    // Records each round takes out of the file, the same in both.
    std::vector<oid_t> shuffledHistories;
    for (auto& r : historyRefs) shuffledHistories.push_back(r.getOid());
    std::shuffle(shuffledHistories.begin(), shuffledHistories.end(), rng);
    std::size_t historiesTaken = 0;
    auto takeHistories = [&](std::size_t n) {
        std::vector<oid_t> out(shuffledHistories.begin() + static_cast<long>(historiesTaken),
                               shuffledHistories.begin() + static_cast<long>(historiesTaken + n));
        historiesTaken += n;
        return out;
    };

    // 1. Inserts in one transaction: a LendHistory linked to its copy and member.
    if (wanted("insert")) {
        const int n = 20000;
        std::mt19937 r1(7), r2(7);
        long long directOid = 100000000;
        sqlite3_stmt* ins = direct.prepare(
            "INSERT INTO LendHistory(oid, lendDate, returnDate, price, punish, book, member, deposit, memberId, "
            "coupon, punishCoupon, gift) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* appendBook = direct.appendStatement("Book", "lendHistorys");
        sqlite3_stmt* appendMember = direct.appendStatement("Member", "lendHistorys");
        Figure f = compare(
            [&](int) {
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
            },
            [&](int) {
                direct.exec("BEGIN");
                for (int i = 0; i < n; ++i) {
                    long long book = bookRefs[r2() % bookRefs.size()].getOid();
                    std::size_t m = r2() % memberRefs.size();
                    long long member = memberRefs[m].getOid();
                    long long oid = ++directOid;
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
                    step(ins);
                    appendDirect(appendBook, book, oid);
                    appendDirect(appendMember, member, oid);
                }
                direct.exec("COMMIT");
            });
        report("insert LendHistory (linked), one transaction", f, n);
    }

    // 2. Fetches by reference: a plain record, and records with texts and arrays.
    if (wanted("fetch")) {
        const int n = 100000;
        std::vector<oid_t> histories, copies, series;
        for (int i = 0; i < n; ++i) {
            histories.push_back(historyRefs[rng() % historyRefs.size()].getOid());
            copies.push_back(bookRefs[rng() % bookRefs.size()].getOid());
            series.push_back(itemRefs[rng() % itemRefs.size()].getOid());
        }
        double sum1 = 0, sum2 = 0;
        sqlite3_stmt* getHistory = direct.prepare(std::string("SELECT ") + rowColumns + " FROM LendHistory WHERE oid=?");
        Figure f = compare(
            [&](int) {
                dbCursor<LendHistory> c;
                for (oid_t id : histories) sum1 += c.at(dbReference<LendHistory>(id))->price;
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                Row r{};
                for (oid_t id : histories) {
                    sqlite3_bind_int64(getHistory, 1, id);
                    if (sqlite3_step(getHistory) == SQLITE_ROW) readRow(getHistory, r);
                    sum2 += r.price;
                    sqlite3_reset(getHistory);
                }
                direct.exec("COMMIT");
            });
        if (sum1 != sum2) std::printf("fetch mismatch\n");
        report("fetch LendHistory by reference", f, n);

        long links1 = 0, links2 = 0;
        sqlite3_stmt* getBook = direct.prepare(
            "SELECT barcode, no, lend, lendHistorys, subItem, enterDate, position, removed FROM Book WHERE oid=?");
        f = compare(
            [&](int) {
                dbCursor<Book> c;
                for (oid_t id : copies) {
                    Book* b = c.at(dbReference<Book>(id));
                    links1 += b->lendHistorys.length() + static_cast<long>(b->barcode.size());
                }
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                for (oid_t id : copies) {
                    sqlite3_bind_int64(getBook, 1, id);
                    if (sqlite3_step(getBook) == SQLITE_ROW) {
                        std::string barcode = text(getBook, 0);
                        std::vector<oid_t> histories = refsOf(getBook, 3);
                        links2 += static_cast<long>(histories.size() + barcode.size());
                    }
                    sqlite3_reset(getBook);
                }
                direct.exec("COMMIT");
            });
        if (links1 != links2) std::printf("book mismatch\n");
        report("fetch Book (texts, array) by reference", f, n);

        links1 = links2 = 0;
        sqlite3_stmt* getItem = direct.prepare(
            "SELECT category, name, publisher, author, price, deposit, punish, subItems, requests, coupon, punishCoupon "
            "FROM Item WHERE oid=?");
        f = compare(
            [&](int) {
                dbCursor<Item> c;
                for (oid_t id : series) {
                    Item* it = c.at(dbReference<Item>(id));
                    links1 += it->subItems.length() + static_cast<long>(it->name.size() + it->author.size());
                }
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                for (oid_t id : series) {
                    sqlite3_bind_int64(getItem, 1, id);
                    if (sqlite3_step(getItem) == SQLITE_ROW) {
                        std::string name = text(getItem, 1), publisher = text(getItem, 2), author = text(getItem, 3);
                        std::vector<oid_t> issues = refsOf(getItem, 7), requests = refsOf(getItem, 8);
                        links2 += static_cast<long>(issues.size() + name.size() + author.size());
                    }
                    sqlite3_reset(getItem);
                }
                direct.exec("COMMIT");
            });
        if (links1 != links2) std::printf("item mismatch\n");
        report("fetch Item (texts, arrays) by reference", f, n);
    }

    // 3. Select a copy by barcode.
    if (wanted("barcode")) {
        const int n = 50000;
        std::vector<std::string> picks;
        for (int i = 0; i < n; ++i) picks.push_back(barcodes[rng() % barcodes.size()]);
        long found1 = 0, found2 = 0;
        sqlite3_stmt* s = direct.prepare(
            "SELECT barcode, no, lend, lendHistorys, subItem, enterDate, position, removed FROM Book WHERE barcode=?");
        Figure f = compare(
            [&](int) {
                dbCursor<Book> c;
                for (const auto& code : picks) {
                    dbQuery q;
                    q = "barcode=", code;
                    if (c.select(q) == 1) found1 += c->no + 1;
                }
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                for (const auto& code : picks) {
                    sqlite3_bind_text(s, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
                    int rows = 0, no = 0;
                    while (sqlite3_step(s) == SQLITE_ROW) {
                        std::string bc = text(s, 0);
                        no = sqlite3_column_int(s, 1);
                        std::vector<oid_t> h = refsOf(s, 3);
                        ++rows;
                    }
                    if (rows == 1) found2 += no + 1;
                    sqlite3_reset(s);
                }
                direct.exec("COMMIT");
            });
        if (found1 != found2) std::printf("barcode mismatch\n");
        report("select Book by barcode", f, n);
    }

    // 4. A dotted-path select: the lendings of a copy found by its barcode.
    if (wanted("path")) {
        const int n = 10000;
        std::vector<std::string> picks;
        for (int i = 0; i < n; ++i) picks.push_back(barcodes[rng() % barcodes.size()]);
        long rows1 = 0, rows2 = 0;
        sqlite3_stmt* s = direct.prepare(
            "SELECT h.lendDate, h.returnDate, h.price, h.punish, h.book, h.member, h.deposit, h.memberId, "
            "h.coupon, h.punishCoupon, h.gift FROM LendHistory h JOIN Book b ON b.oid = h.book "
            "WHERE b.barcode=? ORDER BY h.oid");
        Figure f = compare(
            [&](int) {
                dbCursor<LendHistory> c;
                for (const auto& code : picks) {
                    dbQuery q;
                    q = "book.barcode=", code;
                    if (c.select(q) > 0) do rows1 += static_cast<long>(c->price);
                        while (c.next());
                }
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                Row r{};
                for (const auto& code : picks) {
                    sqlite3_bind_text(s, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
                    while (sqlite3_step(s) == SQLITE_ROW) {
                        readRow(s, r);
                        rows2 += static_cast<long>(r.price);
                    }
                    sqlite3_reset(s);
                }
                direct.exec("COMMIT");
            });
        if (rows1 != rows2) std::printf("path mismatch %ld %ld\n", rows1, rows2);
        report("select LendHistory by book.barcode", f, n);
    }

    // 5. A 100,000-row selection read through row positions, and by select() + next().
    if (wanted("selection")) {
        // The member number below which about 100,000 lendings lie.
        int limit = static_cast<int>(members * 100000.0 / static_cast<double>(lendHistories)) + 1;
        long rows1 = 0, rows2 = 0, rows3 = 0;
        sqlite3_stmt* sel =
            direct.prepare(std::string("SELECT ") + rowColumns + " FROM LendHistory WHERE memberId<? ORDER BY oid");
        long selected = 0;
        auto directWalk = [&](long& sum) {
            direct.exec("BEGIN");
            Row r{};
            sqlite3_bind_int(sel, 1, limit);
            selected = 0;
            while (sqlite3_step(sel) == SQLITE_ROW) {
                readRow(sel, r);
                sum += r.memberId;
                ++selected;
            }
            sqlite3_reset(sel);
            direct.exec("COMMIT");
        };
        Figure f = compare(
            [&](int) {
                kavorCursor<LendHistory> c;
                dbQuery q;
                q = "memberId<", limit;
                int n = c.select(q);
                for (int i = 0; i < n; ++i)
                    if (LendHistory* h = c.at(i)) rows1 += h->memberId;
                database.commit();
            },
            [&](int) { directWalk(rows2); });
        if (rows1 != rows2) std::printf("selection mismatch\n");
        report("100k-row selection read by row position", f, selected);

        rows2 = 0;
        f = compare(
            [&](int) {
                dbCursor<LendHistory> c;
                dbQuery q;
                q = "memberId<", limit;
                if (c.select(q) > 0) do rows3 += c->memberId;
                    while (c.next());
                database.commit();
            },
            [&](int) { directWalk(rows2); });
        if (rows3 != rows2) std::printf("walk mismatch\n");
        report("100k-row selection, select() + next()", f, selected);

        // Row positions cost the same in a large and a small selection.
        auto moveCost = [&](const char* cond, int probes) {
            kavorCursor<LendHistory> c;
            int n = c.select(cond);
            std::mt19937 r(3);
            std::vector<int> rowsToVisit;
            for (int i = 0; i < probes; ++i) rowsToVisit.push_back(static_cast<int>(r() % static_cast<unsigned>(n)));
            volatile int sink = 0;
            double t = 1e300;
            for (int round = 0; round < rounds; ++round)
                t = std::min(t, seconds([&] {
                    for (int row : rowsToVisit) sink = sink + (c.moveTo(row) ? 1 : 0);
                }));
            database.commit();
            return t / probes;
        };
        double big = moveCost("memberId>0", 2000000);
        double small = moveCost("memberId<=20 and lendDate.stamp<40020", 2000000);
        std::printf("%-48s 1M rows %.4f us  1k rows %.4f us  ratio %.2f\n", "moveTo cost, large vs small selection",
                    big * 1e6, small * 1e6, big / small);
    }

    // 6. Series in Big5 order, and a like search over their names.
    if (wanted("order")) {
        long chars1 = 0, chars2 = 0;
        long selected = 0;
        sqlite3_stmt* sorted = direct.prepare(
            "SELECT name, publisher, author, subItems FROM Item ORDER BY name COLLATE KAVOR, oid");
        Figure f = compare(
            [&](int) {
                dbCursor<Item> c;
                if (c.select("order by name") > 0) do chars1 += static_cast<long>(c->name.size());
                    while (c.next());
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                selected = 0;
                while (sqlite3_step(sorted) == SQLITE_ROW) {
                    std::string name = text(sorted, 0), publisher = text(sorted, 1), author = text(sorted, 2);
                    std::vector<oid_t> issues = refsOf(sorted, 3);
                    chars2 += static_cast<long>(name.size());
                    ++selected;
                }
                sqlite3_reset(sorted);
                direct.exec("COMMIT");
            });
        if (chars1 != chars2) std::printf("order mismatch\n");
        report("105k series in Big5 order by name, walked", f, selected);

        chars1 = chars2 = 0;
        std::string pattern = dbLikeContaining("山天");
        sqlite3_stmt* like = direct.prepare(
            "SELECT name, publisher, author, subItems FROM Item WHERE name LIKE ? ESCAPE '\\' ORDER BY oid");
        f = compare(
            [&](int) {
                dbCursor<Item> c;
                dbQuery q;
                q = "name like", pattern;
                if (c.select(q) > 0) do chars1 += static_cast<long>(c->name.size());
                    while (c.next());
                database.commit();
            },
            [&](int) {
                direct.exec("BEGIN");
                sqlite3_bind_text(like, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
                selected = 0;
                while (sqlite3_step(like) == SQLITE_ROW) {
                    std::string name = text(like, 0), publisher = text(like, 1), author = text(like, 2);
                    std::vector<oid_t> issues = refsOf(like, 3);
                    chars2 += static_cast<long>(name.size());
                    ++selected;
                }
                sqlite3_reset(like);
                direct.exec("COMMIT");
            });
        if (chars1 != chars2) std::printf("like mismatch\n");
        report("like search over 105k series names", f, 1);
    }

    // 7. Updates of a member's texts (read, changed, written; one transaction).
    if (wanted("update")) {
        const int n = 20000;
        // The screen shows the whole record: every column is read.
        sqlite3_stmt* get = direct.prepare("SELECT * FROM Member WHERE oid=?");
        sqlite3_stmt* put = direct.prepare("UPDATE Member SET name=?, address=?, mobile=? WHERE oid=?");
        Figure f = compare(
            [&](int round) {
                dbCursor<Member> c(dbCursorForUpdate);
                for (int i = 0; i < n; ++i) {
                    c.at(memberRefs[static_cast<std::size_t>(i)]);
                    c->name = "改名" + std::to_string(round);
                    c->address += "之一";
                    c.update();
                }
                database.commit();
            },
            [&](int round) {
                direct.exec("BEGIN");
                for (int i = 0; i < n; ++i) {
                    long long oid = memberRefs[static_cast<std::size_t>(i)].getOid();
                    sqlite3_bind_int64(get, 1, oid);
                    std::string address, mobile;
                    if (sqlite3_step(get) == SQLITE_ROW) {
                        std::vector<std::string> texts;
                        std::vector<std::vector<oid_t>> arrays;
                        std::vector<double> numbers;
                        for (int col = 0; col < sqlite3_column_count(get); ++col) {
                            switch (sqlite3_column_type(get, col)) {
                            case SQLITE_TEXT: texts.push_back(text(get, col)); break;
                            case SQLITE_BLOB: arrays.push_back(refsOf(get, col)); break;
                            default: numbers.push_back(sqlite3_column_double(get, col));
                            }
                        }
                        address = texts[2];
                        mobile = texts[6];
                    }
                    sqlite3_reset(get);
                    std::string name = "改名" + std::to_string(round);
                    address += "之一";
                    sqlite3_bind_text(put, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(put, 2, address.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(put, 3, mobile.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(put, 4, oid);
                    step(put);
                }
                direct.exec("COMMIT");
            });
        report("update Member texts (50 links each)", f, n);
    }

    // 8. Removals: a LendHistory (out of its copy's and member's arrays), and a
    //    copy with the lendings it owns (a cascade).
    if (wanted("remove")) {
        const int n = 5000;
        std::vector<std::vector<oid_t>> picks;
        for (int r = 0; r < rounds; ++r) picks.push_back(takeHistories(n));
        sqlite3_stmt* links = direct.prepare("SELECT book, member FROM LendHistory WHERE oid=?");
        sqlite3_stmt* del = direct.prepare("DELETE FROM LendHistory WHERE oid=?");
        sqlite3_stmt* readBook = direct.prepare("SELECT lendHistorys FROM Book WHERE oid=?");
        sqlite3_stmt* writeBook = direct.prepare("UPDATE Book SET lendHistorys=? WHERE oid=?");
        sqlite3_stmt* readMember = direct.prepare("SELECT lendHistorys FROM Member WHERE oid=?");
        sqlite3_stmt* writeMember = direct.prepare("UPDATE Member SET lendHistorys=? WHERE oid=?");
        Figure f = compare(
            [&](int round) {
                dbCursor<LendHistory> c(dbCursorForUpdate);
                for (oid_t id : picks[static_cast<std::size_t>(round)]) {
                    c.at(dbReference<LendHistory>(id));
                    c.remove();
                }
                database.commit();
            },
            [&](int round) {
                direct.exec("BEGIN");
                for (oid_t id : picks[static_cast<std::size_t>(round)]) {
                    sqlite3_bind_int64(links, 1, id);
                    long long book = 0, member = 0;
                    if (sqlite3_step(links) == SQLITE_ROW) {
                        book = sqlite3_column_int64(links, 0);
                        member = sqlite3_column_int64(links, 1);
                    }
                    sqlite3_reset(links);
                    if (book) removeFromArray(readBook, writeBook, book, id);
                    if (member) removeFromArray(readMember, writeMember, member, id);
                    sqlite3_bind_int64(del, 1, id);
                    step(del);
                }
                direct.exec("COMMIT");
            });
        report("remove LendHistory (out of two arrays)", f, n);

        const int copies = 1000;
        std::vector<std::vector<oid_t>> copyPicks(rounds);
        {
            std::vector<oid_t> all;
            for (auto& b : bookRefs) all.push_back(b.getOid());
            std::shuffle(all.begin(), all.end(), rng);
            for (int r = 0; r < rounds; ++r)
                copyPicks[static_cast<std::size_t>(r)].assign(all.begin() + r * copies, all.begin() + (r + 1) * copies);
        }
        sqlite3_stmt* owned = direct.prepare("SELECT oid, member FROM LendHistory WHERE book=?");
        sqlite3_stmt* delOwned = direct.prepare("DELETE FROM LendHistory WHERE book=?");
        sqlite3_stmt* copyIssue = direct.prepare("SELECT subItem FROM Book WHERE oid=?");
        sqlite3_stmt* readIssue = direct.prepare("SELECT books FROM SubItem WHERE oid=?");
        sqlite3_stmt* writeIssue = direct.prepare("UPDATE SubItem SET books=? WHERE oid=?");
        sqlite3_stmt* delCopy = direct.prepare("DELETE FROM Book WHERE oid=?");
        long lendings = 0;
        f = compare(
            [&](int round) {
                dbCursor<Book> c(dbCursorForUpdate);
                for (oid_t id : copyPicks[static_cast<std::size_t>(round)]) {
                    c.at(dbReference<Book>(id));
                    c.remove();
                }
                database.commit();
            },
            [&](int round) {
                direct.exec("BEGIN");
                lendings = 0;
                for (oid_t id : copyPicks[static_cast<std::size_t>(round)]) {
                    sqlite3_bind_int64(owned, 1, id);
                    std::vector<std::pair<long long, long long>> histories;
                    while (sqlite3_step(owned) == SQLITE_ROW)
                        histories.emplace_back(sqlite3_column_int64(owned, 0), sqlite3_column_int64(owned, 1));
                    sqlite3_reset(owned);
                    for (auto [h, member] : histories)
                        if (member) removeFromArray(readMember, writeMember, member, h);
                    lendings += static_cast<long>(histories.size());
                    sqlite3_bind_int64(delOwned, 1, id);
                    step(delOwned);
                    sqlite3_bind_int64(copyIssue, 1, id);
                    long long issue = sqlite3_step(copyIssue) == SQLITE_ROW ? sqlite3_column_int64(copyIssue, 0) : 0;
                    sqlite3_reset(copyIssue);
                    if (issue) removeFromArray(readIssue, writeIssue, issue, id);
                    sqlite3_bind_int64(delCopy, 1, id);
                    step(delCopy);
                }
                direct.exec("COMMIT");
            });
        char what[64];
        std::snprintf(what, sizeof what, "remove Book with its %.0f lendings (cascade)",
                      static_cast<double>(lendings) / copies);
        report(what, f, copies);
    }

    // 9. Commit latency of a one-record transaction.
    if (wanted("commit")) {
        const int n = 50;
        long long directOid = 200000000;
        sqlite3_stmt* s =
            direct.prepare("INSERT INTO Coupon(oid, transDate, member, price, coupon) VALUES(?, -1, 0, 1, 0)");
        sqlite3_stmt* meta = direct.prepare("UPDATE _kavor SET value=? WHERE key='nextOid'");
        Figure f = compare(
            [&](int) {
                for (int i = 0; i < n; ++i) {
                    Coupon c;
                    c.price = 1;
                    insert(c);
                    database.commit();
                }
            },
            [&](int) {
                for (int i = 0; i < n; ++i) {
                    direct.exec("BEGIN");
                    sqlite3_bind_int64(s, 1, ++directOid);
                    step(s);
                    sqlite3_bind_int64(meta, 1, directOid + 1);
                    step(meta);
                    direct.exec("COMMIT");
                }
            });
        report("commit of a one-record transaction", f, n);
    }

    // 10. A member with a long history: updating the member and adding one
    //     more link cost the same per link at 1k, 4k and 16k links.
    if (wanted("links")) {
        const int sizes[] = {1000, 4000, 16000};
        double perLink[3] = {}, append[3] = {};
        for (int k = 0; k < 3; ++k) {
            Member m;
            m.id = 900000 + k;
            m.name = "常客";
            m.category = memberCategory;
            dbReference<Member> ref = insert(m);
            for (int i = 0; i < sizes[k]; ++i) {
                LendHistory h;
                h.member = ref;
                h.book = bookRefs[rng() % bookRefs.size()];
                insert(h);
            }
            database.commit();
            const int updates = 20;
            double u = 1e300, a = 1e300;
            for (int round = 0; round < rounds; ++round) {
                u = std::min(u, seconds([&] {
                    dbCursor<Member> c(dbCursorForUpdate);
                    for (int i = 0; i < updates; ++i) {
                        c.at(ref);
                        c->name = "常客" + std::to_string(i);
                        c.update();
                    }
                }) / updates);
                a = std::min(a, seconds([&] {
                    for (int i = 0; i < updates; ++i) {
                        LendHistory h;
                        h.member = ref;
                        insert(h);
                    }
                }) / updates);
                database.rollback();
            }
            perLink[k] = u / sizes[k];
            append[k] = a;
        }
        std::printf("%-48s 1k %.3f us  4k %.3f us  16k %.3f us per link  ratio %.2f\n",
                    "update a member with 1k/4k/16k history links", perLink[0] * 1e6, perLink[1] * 1e6,
                    perLink[2] * 1e6, perLink[2] / perLink[0]);
        std::printf("%-48s 1k %.3f us  4k %.3f us  16k %.3f us per link  ratio %.2f\n",
                    "add a link to 1k/4k/16k history links", append[0] * 1e6 / sizes[0], append[1] * 1e6 / sizes[1],
                    append[2] * 1e6 / sizes[2], append[2] / sizes[2] / (append[0] / sizes[0]));
        std::printf("%-48s 1k %.3f us  4k %.3f us  16k %.3f us per append (the array is rewritten)\n", "",
                    append[0] * 1e6, append[1] * 1e6, append[2] * 1e6);
    }

    database.close();
    return 0;
}
