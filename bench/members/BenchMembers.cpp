// The member import and the member picker's telephone search, each beside
// the same work done by SQLite alone. Each figure is the minimum of
// interleaved rounds (ours, reference, ours, ...); each line ends in
// "ratio <ours / reference>".
//
// import: 100,000 members from a CP950 comma-separated file into a data file
//   that holds 20,000, beside the sqlite3 program's own .import of the same file
//   into a copy of that data file (a staging table, then one INSERT ... SELECT
//   into the same Member table with its indexes); each round on fresh copies.
// search: a telephone fragment over 120,000 members, the count of the rows
//   found and the rows of one screen of the grid, beside one SQL select that
//   counts the rows and reads the screen's rows as it finds them.
//   bench_members [members imported]
#include "BenchShop.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "members/MemberFile.h"
#include "members/MemberSearch.h"
#include "platform/text/Cp950.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int editionCode = 0;

namespace {

std::string telephone(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d %04d", (i * 37) % 10000, (i * 7919) % 10000);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    const int stored = 20000;
    const int imported = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchFolder folder("kavor-bench-members");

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
    std::filesystem::rename("Kavor.kav", "Stored.kav");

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
    // Each side imports into a fresh copy of the 20,000; the copy is not timed.
    auto fresh = [](const char* file) {
        std::filesystem::copy_file("Stored.kav", file, std::filesystem::copy_options::overwrite_existing);
    };
    std::printf("%d interleaved rounds, minimum of each\n", benchRounds);
    std::vector<Figure> import = compareParts(
        [&](int) {
            fresh("Kavor.kav");
            if (!database.open("Kavor")) std::exit(1);
            int added = 0;
            double took = seconds([&] {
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
            database.close();
            if (added != imported) {
                std::fprintf(stderr, "imported %d of %d\n", added, imported);
                std::exit(1);
            }
            return std::vector<double>{took};
        },
        [&](int) {
            fresh("Reference.kav");
            return std::vector<double>{seconds([] {
                if (std::system("sqlite3 Reference.kav < import.sql > /dev/null") != 0) {
                    std::fprintf(stderr, "sqlite3 failed\n");
                    std::exit(1);
                }
            })};
        });
    report("import 100,000 members into 20,000", import.front(), imported, "sqlite3");

    // ----- search ---------------------------------------------------------------------------
    const int times = 20;
    const int screenRows = 30;
    MemberFilter filter;
    filter.tel = "123";
    if (!database.open("Kavor")) return 1;
    long found = 0;
    long referenceFound = 0;
    {
        Direct reference("Reference.kav");
        sqlite3_stmt* select = reference.prepare(
            "SELECT * FROM Member WHERE (homeTel LIKE ?1 ESCAPE '\\' OR mobile LIKE ?1 ESCAPE '\\')");
        const std::string pattern = dbLikeContaining(filter.tel);
        Figure search = compare(
            [&](int) {
                for (int k = 0; k < times; ++k) {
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
            },
            [&](int) {
                for (int k = 0; k < times; ++k) {
                    sqlite3_bind_text(select, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
                    long rows = 0;
                    for (; sqlite3_step(select) == SQLITE_ROW; ++rows)
                        if (rows < screenRows)
                            for (int c = 0, n = sqlite3_column_count(select); c < n; ++c)
                                sqlite3_column_text(select, c);
                    sqlite3_reset(select);
                    referenceFound = rows;
                }
            });
        if (found != referenceFound) {
            std::fprintf(stderr, "search found %ld, reference %ld\n", found, referenceFound);
            return 1;
        }
        std::printf("(the telephone fragment lists %ld of %d members)\n", found, stored + imported);
        report("search 120,000 members by telephone", search, times, "bare select");
    }
    database.close();
    return 0;
}
