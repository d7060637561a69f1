// The member import and the member picker's telephone search, each beside
// the same work done by SQLite alone. Each line ends in "ratio <ours / reference>".
//
// import: 100,000 members from a CP950 comma-separated file into a data file
//   that holds 20,000, beside the sqlite3 program's own .import of the same file
//   into a copy of that data file (a staging table, then one INSERT ... SELECT
//   into the same Member table with its indexes).
// search: a telephone fragment over 120,000 members, the selection and the
//   rows of one screen of the grid, beside the bare SQL select and fetch.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "members/MemberFile.h"
#include "members/MemberSearch.h"
#include "platform/text/Cp950.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

void report(const char* what, double ours, double reference, long ops) {
    std::printf("%-44s ours %9.3f us/op  reference %9.3f us/op  ratio %.2f\n", what, ours * 1e6 / ops,
                reference * 1e6 / ops, ours / reference);
    std::fflush(stdout);
}

std::string telephone(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d %04d", (i * 37) % 10000, (i * 7919) % 10000);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    const int stored = 20000;
    const int imported = argc > 1 ? std::atoi(argv[1]) : 100000;
    auto dir = std::filesystem::temp_directory_path() / ("kavor-bench-members-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    if (!database.open("Kavor")) return 1;
    {
        MemberCategory adult;
        adult.name = "成人";
        adult.expireDay = 365;
        auto category = insert(adult);
        MemberCategory child;
        child.name = "兒童";
        insert(child);
        for (int i = 1; i <= stored; ++i) {
            Member m;
            m.id = i;
            m.name = "會員" + std::to_string(i);
            m.category = category;
            m.homeTel = telephone(i);
            insert(m);
        }
        database.commit();
    }
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Reference.kav");

    {
        std::string text;
        for (int i = stored + 1; i <= stored + imported; ++i) {
            MemberListRecord r;
            r.number = std::to_string(i);
            r.name = "陳大文" + std::to_string(i);
            r.hkid = "A" + std::to_string(100000 + i);
            r.category = i % 3 ? "成人" : "兒童";
            r.homeTel = telephone(i);
            r.mobile = telephone(i + 1);
            r.address = "九龍彌敦道" + std::to_string(i % 500) + "號";
            r.school = "中華中學";
            r.level = "3A";
            text += toCp950(commaSeparatedLine({r.number, r.name, r.hkid, r.category, r.homeTel, r.officeTel,
                                                r.pager, r.mobile, r.address, r.school, r.level, r.remark, r.message}));
        }
        std::ofstream("members.csv", std::ios::binary) << text;
    }

    // ----- import ---------------------------------------------------------------------------
    if (!database.open("Kavor")) return 1;
    int added = 0;
    double ours = seconds([&] {
        MemberListReading reading;
        std::string error;
        if (!readMemberListFile("members.csv", reading, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        MemberImporter importer(kavorTDateTime::now());
        for (const auto& r : reading.records)
            if (importer.add(r) == MemberImporter::Imported) ++added;
        database.commit();
    });
    if (added != imported) {
        std::fprintf(stderr, "imported %d of %d\n", added, imported);
        return 1;
    }

    {
        std::ofstream script("import.sql");
        script << "PRAGMA journal_mode=DELETE;\nPRAGMA synchronous=FULL;\n"
                  "CREATE TEMP TABLE stage(number, name, hkid, category, homeTel, officeTel, pager, mobile, address, "
                  "school, level, remark, message);\n"
                  ".mode csv\n.import members.csv stage\n"
                  "INSERT INTO Member(id, name, hkid, category, homeTel, officeTel, pager, mobile, address, school, "
                  "level, remark, message, joinDate, couponDate, expireDate) SELECT CAST(number AS INTEGER), name, "
                  "hkid, coalesce((SELECT oid FROM MemberCategory c WHERE c.name = s.category), "
                  "(SELECT min(oid) FROM MemberCategory)), homeTel, officeTel, pager, mobile, address, school, level, "
                  "remark, message, 46000.5, 46000.5, 46365.5 FROM stage s;\n";
    }
    double reference = seconds([] {
        if (std::system("sqlite3 Reference.kav < import.sql > /dev/null") != 0) {
            std::fprintf(stderr, "sqlite3 failed\n");
            std::exit(1);
        }
    });
    report("import 100,000 members into 20,000", ours, reference, imported);

    // ----- search ---------------------------------------------------------------------------
    const int rounds = 20;
    const int screenRows = 30;
    MemberFilter filter;
    filter.tel = "123";
    long found = 0;
    ours = seconds([&] {
        for (int k = 0; k < rounds; ++k) {
            kavorCursor<Member> members;
            bool any = false;
            dbQuery q = memberFilterQuery(filter, any);
            int rows = members.select(q);
            found = rows;
            for (int r = 0; r < std::min(rows, screenRows); ++r)
                if (Member* m = members.at(r))
                    for (int c = 0; c < static_cast<int>(MemberCol::Count); ++c)
                        if (memberCellText(*m, static_cast<MemberCol>(c)).size() > 1000) std::abort();
        }
    });
    database.close();

    sqlite3* db = nullptr;
    sqlite3_open("Reference.kav", &db);
    sqlite3_exec(db, "PRAGMA case_sensitive_like=ON; PRAGMA cache_size=-65536; PRAGMA locking_mode=EXCLUSIVE", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT oid FROM Member WHERE (homeTel LIKE ?1 ESCAPE '\\' OR mobile LIKE ?1 ESCAPE '\\')",
                       -1, &select, nullptr);
    sqlite3_stmt* fetch = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Member WHERE oid=?", -1, &fetch, nullptr);
    const std::string pattern = dbLikeContaining(filter.tel);
    long referenceFound = 0;
    reference = seconds([&] {
        for (int k = 0; k < rounds; ++k) {
            std::vector<long long> ids;
            sqlite3_bind_text(select, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(select) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(select, 0));
            sqlite3_reset(select);
            referenceFound = static_cast<long>(ids.size());
            for (std::size_t r = 0; r < std::min<std::size_t>(ids.size(), screenRows); ++r) {
                sqlite3_bind_int64(fetch, 1, ids[r]);
                if (sqlite3_step(fetch) == SQLITE_ROW) {
                    int n = sqlite3_column_count(fetch);
                    for (int c = 0; c < n; ++c) sqlite3_column_text(fetch, c);
                }
                sqlite3_reset(fetch);
            }
        }
    });
    sqlite3_finalize(select);
    sqlite3_finalize(fetch);
    sqlite3_close(db);
    if (found != referenceFound) {
        std::fprintf(stderr, "search found %ld, reference %ld\n", found, referenceFound);
        return 1;
    }
    std::printf("(the telephone fragment lists %ld of %d members)\n", found, stored + imported);
    report("search 120,000 members by telephone", ours, reference, rounds);

    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
