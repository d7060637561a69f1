// The member import and the member picker's telephone search, each beside
// the same work done by SQLite alone. Each figure is the minimum of
// interleaved rounds (ours, reference, ours, ...); each line ends in
// "ratio <ours / reference>".
//
// import: 100,000 members from a CP950 comma-separated file into a data file
//   that holds 20,000, beside the same import written directly against SQLite
//   and iconv (the same work: each line decoded from Big5 and split, the
//   number checked and looked up, the category found by name, the member
//   inserted with its dates and object id, the categories' member arrays
//   appended to, one transaction), and beside the sqlite3 program's own
//   .import of the same file into a copy of that data file (a staging table,
//   then one INSERT ... SELECT into the same Member table with its indexes,
//   which checks nothing and links nothing); each round on fresh copies.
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

#include <iconv.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

int editionCode = 0;

namespace {

std::string telephone(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d %04d", (i * 37) % 10000, (i * 7919) % 10000);
    return buf;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// The member import as a program of its own would write it against SQLite
// and iconv: the file read whole; each line decoded from Big5 and split into
// its thirteen fields; the number a whole number a member may have and not
// taken; the category by name from a list read once (else the first); the
// member inserted with the object id the file's counter gives and its dates;
// each category's new members appended to its array once at the end; one
// transaction. Returns the members imported, -1 at a taken number.
long directImport(Direct& d, const char* csv, double joined) {
    std::string bytes;
    {
        std::FILE* f = std::fopen(csv, "rb");
        if (!f || std::fseek(f, 0, SEEK_END) != 0) return -1;
        bytes.resize(std::size_t(std::ftell(f)));
        std::rewind(f);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    bytes.resize(std::min(bytes.size(), bytes.find('\x1A')));
    iconv_t big5 = iconv_open("UTF-8", "CP950");

    struct Category {
        long long oid;
        std::string name;
        int days;
        std::vector<oid_t> added;
    };
    std::vector<Category> categories;
    d.exec("BEGIN");
    sqlite3_stmt* s = d.prepare("SELECT oid, name, expireDay FROM MemberCategory ORDER BY oid");
    while (sqlite3_step(s) == SQLITE_ROW)
        categories.push_back({sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                              sqlite3_column_int(s, 2), {}});
    sqlite3_reset(s);
    s = d.prepare("SELECT value FROM _kavor WHERE key='nextOid'");
    sqlite3_step(s);
    long long nextOid = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    sqlite3_stmt* taken = d.prepare("SELECT 1 FROM Member WHERE id=?1");
    sqlite3_stmt* add = d.prepare(
        "INSERT INTO Member(oid, id, name, hkid, category, homeTel, officeTel, pager, mobile, address, school, level, "
        "remark, message, joinDate, couponDate, expireDate) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "?13, ?14, ?15, ?15, ?16)");

    long imported = 0;
    std::string line;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::size_t length = end - at;
        if (length > 0 && bytes[end - 1] == '\r') --length;
        // Big5 to UTF-8; a byte that is no Big5 character becomes U+FFFD.
        line.resize(length * 3 + 3);
        char* in = bytes.data() + at;
        char* out = line.data();
        std::size_t inLeft = length, outLeft = line.size();
        while (inLeft > 0 && iconv(big5, &in, &inLeft, &out, &outLeft) == std::size_t(-1)) {
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3, outLeft -= 3;
            ++in, --inLeft;
        }
        line.resize(line.size() - outLeft);
        at = end + 1;

        std::string_view fields[13];
        std::string_view rest = line;
        int n = 0;
        for (; n < 12; ++n) {
            std::size_t comma = rest.find(',');
            if (comma == std::string_view::npos) break;
            fields[n] = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
        if (n < 12) break;  // an unreadable line ends the file
        fields[12] = rest.substr(0, rest.find(','));

        std::string_view digits = trimmed(fields[0]);
        long long number = 0;
        auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc() || stop != digits.data() + digits.size() || number < 1 || number > 2147483646) break;
        sqlite3_bind_int64(taken, 1, number);
        bool exists = sqlite3_step(taken) == SQLITE_ROW;
        sqlite3_reset(taken);
        if (exists) {
            d.exec("ROLLBACK");
            iconv_close(big5);
            return -1;
        }
        Category* category = &categories.front();
        for (auto& c : categories)
            if (c.name == fields[3]) {
                category = &c;
                break;
            }
        long long oid = nextOid++;
        sqlite3_bind_int64(add, 1, oid);
        sqlite3_bind_int64(add, 2, number);
        // The texts in file order: field f is parameter f + 2 (the category, field 3, goes by its object id).
        for (int f = 1; f < 13; ++f)
            if (f != 3) sqlite3_bind_text(add, f + 2, fields[f].data(), int(fields[f].size()), SQLITE_STATIC);
        sqlite3_bind_int64(add, 5, category->oid);
        sqlite3_bind_double(add, 15, joined);
        sqlite3_bind_double(add, 16, joined + category->days);
        if (sqlite3_step(add) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(d.db));
            std::exit(1);
        }
        sqlite3_reset(add);
        category->added.push_back(oid_t(oid));
        ++imported;
    }
    sqlite3_stmt* append = d.appendStatement("MemberCategory", "members");
    for (const auto& c : categories) {
        if (c.added.empty()) continue;
        std::string blob;
        dbColumn::encodeRefs(c.added, blob);
        sqlite3_bind_blob(append, 1, blob.data(), int(blob.size()), SQLITE_STATIC);
        sqlite3_bind_int64(append, 2, c.oid);
        sqlite3_step(append);
        sqlite3_reset(append);
    }
    s = d.prepare("UPDATE _kavor SET value=?1 WHERE key='nextOid'");
    sqlite3_bind_int64(s, 1, nextOid);
    sqlite3_step(s);
    sqlite3_reset(s);
    d.exec("COMMIT");
    iconv_close(big5);
    return imported;
}

// The members and the categories' member arrays as text, to check that two
// imports stored the same (the join moment apart).
std::string importedRows(const char* file) {
    Direct d(file);
    std::string out;
    for (const char* sql :
         {"SELECT oid, id, name, hkid, category, homeTel, officeTel, pager, mobile, address, school, level, remark, "
          "message, email, bad, lends, coupon, mark, round((expireDate - joinDate) * 1000), couponDate = joinDate "
          "FROM Member ORDER BY oid",
          "SELECT oid, name, hex(members) FROM MemberCategory ORDER BY oid",
          "SELECT value FROM _kavor WHERE key='nextOid'"}) {
        sqlite3_stmt* s = d.prepare(sql);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* v = sqlite3_column_text(s, c);
                out += v ? reinterpret_cast<const char*>(v) : "";
                out += c + 1 < sqlite3_column_count(s) ? '|' : '\n';
            }
    }
    return out;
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
    // Each side imports into a fresh copy of the 20,000; the copy and the
    // opening of the data file are not timed.
    auto fresh = [](const char* file) {
        std::filesystem::copy_file("Stored.kav", file, std::filesystem::copy_options::overwrite_existing);
    };
    auto ours = [&] {
        fresh("Kavor.kav");
        if (!database.open("Kavor")) std::exit(1);
        int added = 0;
        double took = seconds([&] {
            MemberListReader reader;
            std::string error;
            if (!reader.open("members.csv", error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
            MemberImporter importer(kavorTDateTime::now());
            MemberListRecord record;
            while (reader.next(record))
                if (importer.add(record) == MemberImporter::Imported) ++added;
            database.commit();
        });
        database.close();
        if (added != imported) {
            std::fprintf(stderr, "imported %d of %d\n", added, imported);
            std::exit(1);
        }
        return took;
    };
    auto direct = [&] {
        fresh("Direct.kav");
        Direct d("Direct.kav");
        long added = 0;
        double took = seconds([&] { added = directImport(d, "members.csv", kavorTDateTime::now().stamp); });
        if (added != imported) {
            std::fprintf(stderr, "direct import: %ld of %d\n", added, imported);
            std::exit(1);
        }
        return took;
    };
    auto tool = [&] {
        fresh("Reference.kav");
        return seconds([] {
            if (std::system("sqlite3 Reference.kav < import.sql > /dev/null") != 0) {
                std::fprintf(stderr, "sqlite3 failed\n");
                std::exit(1);
            }
        });
    };
    std::printf("%d interleaved rounds, minimum of each\n", benchRounds);
    Figure againstDirect, againstTool;
    for (int r = 0; r < benchRounds; ++r) {
        // Ours first in one round, the direct import first in the next, so
        // that neither always follows the other's writes.
        double d = r % 2 ? direct() : 1e300;
        double o = ours();
        if (r % 2 == 0) d = direct();
        againstDirect.ours = againstTool.ours = std::min(againstDirect.ours, o);
        againstDirect.direct = std::min(againstDirect.direct, d);
        againstTool.direct = std::min(againstTool.direct, tool());
        if (r == 0 && importedRows("Kavor.kav") != importedRows("Direct.kav")) {
            std::fprintf(stderr, "the direct import stored other rows than ours\n");
            return 1;
        }
    }
    report("import 100,000 members into 20,000", againstDirect, imported, "direct");
    report("import 100,000 members into 20,000", againstTool, imported, "sqlite3");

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
