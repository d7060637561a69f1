#pragma once
// What the data benchmarks share: interleaved timing and the report line, a
// direct SQLite connection set up as the data layer sets up its own, the one
// statement a direct program appends to a reference array with, and the shop:
// 20,000 members, 100,000 copies (five per issue, four issues per series,
// one category), a number of series names and of LendHistory records spread
// over them at random, committed in one transaction into the open database.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/text/Cp950.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

constexpr int benchRounds = 5;

// The run's own folder under the temporary folder, the current folder while
// the run lasts, removed with what it holds at the end.
struct BenchFolder {
    const std::filesystem::path dir;
    explicit BenchFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
};

inline double seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Figure {
    double ours = 1e300, direct = 1e300;
};

// Runs both sides in turn (ours, direct, ours, ...), benchRounds times each,
// and keeps the minimum of each part. Each side times its own parts (the
// scans apart from the commits, say) and returns their seconds; the round
// number lets a side that changes the data take fresh records each time.
inline std::vector<Figure> compareParts(const std::function<std::vector<double>(int)>& ours,
                                        const std::function<std::vector<double>(int)>& direct) {
    std::vector<Figure> figures;
    auto keep = [&](const std::vector<double>& parts, double Figure::*side) {
        if (figures.size() < parts.size()) figures.resize(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) figures[i].*side = std::min(figures[i].*side, parts[i]);
    };
    for (int r = 0; r < benchRounds; ++r) {
        keep(ours(r), &Figure::ours);
        keep(direct(r), &Figure::direct);
    }
    return figures;
}

// The same for sides timed whole.
inline Figure compare(const std::function<void(int)>& ours, const std::function<void(int)>& direct) {
    auto timed = [](const std::function<void(int)>& side) {
        return [&side](int r) { return std::vector<double>{seconds([&] { side(r); })}; };
    };
    return compareParts(timed(ours), timed(direct)).front();
}

// `against` names the other side where it is not a direct program (a tool, say).
inline void report(const char* what, const Figure& f, long ops, const char* against = "direct") {
    std::printf("%-48s ours %10.3f us/op  %s %10.3f us/op  ratio %.2f\n", what, f.ours * 1e6 / ops, against,
                f.direct * 1e6 / ops, f.ours / f.direct);
    std::fflush(stdout);
}

// A figure timed once on each side (the totals of a run).
inline void report(const char* what, double ours, double direct, long ops) { report(what, Figure{ours, direct}, ops); }

inline int benchCollateCp950(void*, int n1, const void* a, int n2, const void* b) {
    return compareCp950(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(n1)),
                        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(n2)));
}

// A connection of a program written directly against SQLite, on a copy of
// the file; its statements are prepared once and kept for the run.
struct Direct {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> statements;
    explicit Direct(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        exec("PRAGMA locking_mode=EXCLUSIVE");
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA case_sensitive_like=ON");
        exec("PRAGMA cache_size=-65536");
        // Text order is the shop's Big5 order for a direct program too.
        sqlite3_create_collation(db, "KAVOR", SQLITE_UTF8, nullptr, benchCollateCp950);
    }
    ~Direct() {
        for (auto* s : statements) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
            std::exit(1);
        }
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::exit(1);
        }
        statements.push_back(s);
        return s;
    }
    // The statement that appends one id to an array column: one UPDATE.
    sqlite3_stmt* appendStatement(const std::string& table, const std::string& field) {
        return prepare("UPDATE " + table + " SET " + field + " = CAST(" + field + " || ?1 AS BLOB) WHERE oid=?2");
    }
};

// Appends an id to a stored reference array with a statement of appendStatement.
inline void appendDirect(sqlite3_stmt* append, long long owner, long long id) {
    std::string blob;
    dbColumn::encodeRefs({static_cast<oid_t>(id)}, blob);
    sqlite3_bind_blob(append, 1, blob.data(), 4, SQLITE_TRANSIENT);
    sqlite3_bind_int64(append, 2, owner);
    sqlite3_step(append);
    sqlite3_reset(append);
}

struct BenchShop {
    static constexpr int members = 20000;
    static constexpr int books = 100000;
    dbReference<Category> category;
    dbReference<MemberCategory> memberCategory;
    std::vector<dbReference<Member>> memberRefs;  // member number i + 1 at index i
    std::vector<dbReference<Item>> itemRefs;      // the series of the copies
    std::vector<dbReference<Book>> bookRefs;
    std::vector<std::string> barcodes;            // of bookRefs, same order
    std::vector<dbReference<LendHistory>> historyRefs;
};

// Names of series in Big5 characters, some sharing their first characters.
inline std::string benchSeriesName(std::mt19937& rng) {
    static const char* chars[] = {"山", "天", "大", "小", "火", "影", "忍", "者", "海", "賊", "王", "龍", "珠", "風",
                                  "雲", "三", "國", "水", "滸", "傳", "紅", "樓", "夢", "西", "遊", "記", "魔", "法",
                                  "少", "女", "劍", "俠", "金", "庸", "古", "龍", "武", "林", "外", "史", "一", "二"};
    std::string name;
    int length = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < length; ++i) name += chars[rng() % std::size(chars)];
    return name;
}

// The shop; seriesNames more series (with no issues) carry random Big5 names.
inline BenchShop buildBenchShop(long lendHistories, std::mt19937& rng, int seriesNames = 0) {
    BenchShop shop;
    Category cat;
    cat.name = "漫畫";
    shop.category = insert(cat);
    MemberCategory mc;
    mc.name = "普通";
    shop.memberCategory = insert(mc);
    for (int i = 1; i <= BenchShop::members; ++i) {
        Member m;
        m.id = i;
        m.name = "會員" + std::to_string(i);
        m.address = "台北市中山區" + std::to_string(i) + "號";
        m.mobile = "09" + std::to_string(10000000 + i);
        m.category = shop.memberCategory;
        shop.memberRefs.push_back(insert(m));
    }
    dbReference<Item> item;
    for (int s = 0; s < BenchShop::books / 5; ++s) {
        if (s % 4 == 0) {
            Item it;
            it.name = "系列" + std::to_string(s / 4);
            it.publisher = "東立";
            it.author = "作者" + std::to_string(s % 97);
            it.category = shop.category;
            item = insert(it);
            shop.itemRefs.push_back(item);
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
    for (int s = 0; s < seriesNames; ++s) {
        Item it;
        it.name = benchSeriesName(rng);
        it.category = shop.category;
        insert(it);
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

// A new data file "Kavor.kav" in the current folder, open, holding the shop;
// `took` is the seconds the building took. Ends the run when it cannot be opened.
inline BenchShop openBenchShop(long lendHistories, std::mt19937& rng, int seriesNames, double& took) {
    if (!database.open("Kavor")) {
        std::fprintf(stderr, "cannot open the data file\n");
        std::exit(1);
    }
    BenchShop shop;
    took = seconds([&] { shop = buildBenchShop(lendHistories, rng, seriesNames); });
    return shop;
}
