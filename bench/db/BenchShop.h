#pragma once
// What the data benchmarks share: the timing and the report line, a direct
// SQLite connection set up as the data layer sets up its own, and the shop:
// 20,000 members, 100,000 copies (five per issue, four issues per series,
// one category) and a number of LendHistory records spread over them at
// random, committed in one transaction into the open database.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

inline double seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void report(const char* what, double ours, double direct, long ops) {
    std::printf("%-44s ours %9.3f us/op  direct %9.3f us/op  ratio %.2f\n", what, ours * 1e6 / ops,
                direct * 1e6 / ops, ours / direct);
    std::fflush(stdout);
}

struct Direct {
    sqlite3* db = nullptr;
    explicit Direct(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        exec("PRAGMA locking_mode=EXCLUSIVE");
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA cache_size=-65536");
    }
    ~Direct() { sqlite3_close(db); }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
        return s;
    }
};

struct BenchShop {
    static constexpr int members = 20000;
    static constexpr int books = 100000;
    dbReference<Category> category;
    std::vector<dbReference<Member>> memberRefs;  // member number i + 1 at index i
    std::vector<dbReference<Book>> bookRefs;
    std::vector<std::string> barcodes;            // of bookRefs, same order
    std::vector<dbReference<LendHistory>> historyRefs;
};

// Appends an id to a stored reference array the direct way.
inline void appendDirect(sqlite3_stmt* read, sqlite3_stmt* write, long long owner, long long id) {
    sqlite3_bind_int64(read, 1, owner);
    std::string blob;
    if (sqlite3_step(read) == SQLITE_ROW)
        blob.assign(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
    sqlite3_reset(read);
    for (int i = 0; i < 4; ++i) blob += static_cast<char>(id >> (8 * i) & 0xFF);
    sqlite3_bind_blob(write, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, owner);
    sqlite3_step(write);
    sqlite3_reset(write);
}


inline BenchShop buildBenchShop(long lendHistories, std::mt19937& rng) {
    BenchShop shop;
    Category cat;
    cat.name = "漫畫";
    shop.category = insert(cat);
    MemberCategory mc;
    mc.name = "普通";
    auto mcRef = insert(mc);
    for (int i = 1; i <= BenchShop::members; ++i) {
        Member m;
        m.id = i;
        m.name = "會員" + std::to_string(i);
        m.category = mcRef;
        shop.memberRefs.push_back(insert(m));
    }
    dbReference<Item> item;
    for (int s = 0; s < BenchShop::books / 5; ++s) {
        if (s % 4 == 0) {
            Item it;
            it.name = "系列" + std::to_string(s / 4);
            it.category = shop.category;
            item = insert(it);
        }
        SubItem sub;
        sub.no = static_cast<int2>(s % 4 + 1);
        sub.item = item;
        auto subRef = insert(sub);
        for (int b = 0; b < 5; ++b) {
            Book bk;
            char code[16];
            std::snprintf(code, sizeof code, "%08d", s * 5 + b);
            bk.barcode = code;
            bk.subItem = subRef;
            shop.barcodes.push_back(code);
            shop.bookRefs.push_back(insert(bk));
        }
    }
    for (long i = 0; i < lendHistories; ++i) {
        LendHistory h;
        h.book = shop.bookRefs[rng() % shop.bookRefs.size()];
        std::size_t m = rng() % shop.memberRefs.size();
        h.member = shop.memberRefs[m];
        h.memberId = static_cast<int4>(m + 1);
        h.lendDate = 40000.0 + static_cast<double>(i) / 1000.0;
        h.returnDate = h.lendDate + 3;
        h.price = 10;
        shop.historyRefs.push_back(insert(h));
    }
    database.commit();
    return shop;
}
