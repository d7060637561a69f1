// The data file: what a file holds (probed without a byte changed), opening,
// converting its tables to the declared schema, checking and closing it.
#include "platform/db/Database.h"

#include "platform/db/Calendar.h"
#include "platform/db/Cursor.h"
#include "platform/db/DatabaseParts.h"
#include "platform/db/IdList.h"
#include "platform/db/StoreReason.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dbStoreParts;

namespace {

dbDatabase* currentDatabase = nullptr;

const char* columnType(dbFieldKind k) {
    switch (k) {
    case dbFieldKind::Real4:
    case dbFieldKind::Real8:
    case dbFieldKind::Date:
        return "REAL NOT NULL DEFAULT 0.0";
    case dbFieldKind::Text:
        return "TEXT NOT NULL DEFAULT ''";
    case dbFieldKind::RefArray:
    case dbFieldKind::ByteArray:
        return "BLOB NOT NULL DEFAULT x''";
    default:
        return "INTEGER NOT NULL DEFAULT 0";
    }
}

bool wantsIndex(const dbFieldDescriptor& f) {
    return (f.flags & (HASHED | INDEXED)) || f.kind == dbFieldKind::Date || f.kind == dbFieldKind::Reference;
}

int collateCp950(void*, int n1, const void* a, int n2, const void* b) {
    return compareCp950(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(n1)),
                        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(n2)));
}

// kv_datepart(stamp, part): the parts of a date stamp that queries may name.
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int part = sqlite3_value_int(argv[1]);
    std::int64_t days, msec;
    splitStamp(sqlite3_value_double(argv[0]), days, msec);
    int y, m, d;
    calendarDate(days, y, m, d);
    long long r = 0;
    switch (part) {
    case 0: r = y; break;
    case 1: r = m; break;
    case 2: r = d; break;
    case 3: r = calendarDayOfYear(days); break;
    case 4: r = calendarWeekday(days); break;
    case 5: r = msec / 3600000; break;
    case 6: r = msec / 60000 % 60; break;
    default: r = msec / 1000 % 60; break;
    }
    sqlite3_result_int64(ctx, r);
}

// kv_append(blob, ids): a reference array with the encoded ids (a blob) at its end.
void appendRef(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const void* p = sqlite3_value_blob(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    const void* tail = sqlite3_value_blob(argv[1]);
    int m = sqlite3_value_bytes(argv[1]);
    std::string out(static_cast<std::size_t>(n) + static_cast<std::size_t>(m), '\0');
    if (n > 0) std::memcpy(out.data(), p, static_cast<std::size_t>(n));
    if (m > 0) std::memcpy(out.data() + n, tail, static_cast<std::size_t>(m));
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// The column names of a stored table (none when there is no such table);
// false when the file cannot be read.
bool storedColumns(sqlite3* c, const std::string& table, std::vector<std::string>& out, int& rc) {
    out.clear();
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(c,
                            "SELECT p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                            "WHERE m.type='table' AND m.name=? ORDER BY p.cid",
                            -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(c);
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
}

enum class FileKind {
    New,            // no file, or zero bytes: a new shop
    Ours,
    Foreign,        // a file of another program: never touched
    NeedsRecovery,  // a journal beside it must be played back before it can be read
};

// Ours has the store's own table in its own shape.
FileKind shapeOf(sqlite3* c, std::string& why) {
    std::vector<std::string> columns;
    int rc = SQLITE_OK;
    if (!storedColumns(c, "_kavor", columns, rc)) {
        if (rc == SQLITE_READONLY_ROLLBACK) return FileKind::NeedsRecovery;
        why = sqlite3_errmsg(c);
        return FileKind::Foreign;
    }
    if (columns.empty()) {
        why = "it has no _kavor table";
        return FileKind::Foreign;
    }
    if (columns != std::vector<std::string>{"key", "value"}) {
        why = "its _kavor table is not ours";
        return FileKind::Foreign;
    }
    return FileKind::Ours;
}

// Why the store would not open or take a file, in the staff's words: the
// reason the error carries, else the connection's last failure, else
// `otherwise`.
std::string refusalReason(sqlite3* c, const std::exception* error = nullptr, std::string otherwise = {}) {
    const auto* stored = dynamic_cast<const dbException*>(error);
    if (stored && !stored->getReason().empty()) return stored->getReason();
    if (c && sqlite3_errcode(c) != SQLITE_OK) return storeReason(c);
    return otherwise;
}

// That a file holds no data of ours, in the staff's words.
std::string noDataOfOurs() { return storeReason(SQLITE_NOTADB, 0, {}); }

// What a file holds, found without changing a byte of it; for a file that is
// not taken, why (for the log) and the reason the staff read.
struct Probe {
    FileKind kind = FileKind::Foreign;
    std::string why;
    std::string reason;
};

Probe probeFile(const std::string& path) {
    auto foreign = [](std::string why, std::string reason) {
        return Probe{FileKind::Foreign, std::move(why), std::move(reason)};
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) return {FileKind::New, {}, {}};
        return foreign(std::strerror(error), systemReason(error));
    }
    if (!S_ISREG(st.st_mode)) return foreign("it is not a file", noDataOfOurs());
    if (st.st_size == 0) return {FileKind::New, {}, {}};
    // Beside a journal the file's own first page may not be written yet; the
    // read below tells whether the journal must be played back.
    struct stat journal {};
    if (::stat((path + "-journal").c_str(), &journal) != 0) {
        char header[100] = {};
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = fd >= 0 ? ::read(fd, header, sizeof header) : -1;
        if (fd >= 0) ::close(fd);
        if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
            return foreign("it is not a database", noDataOfOurs());
        // Ours always keep a rollback journal; a write-ahead log would be
        // folded into the file by merely opening it for writing.
        if (header[18] != 1 || header[19] != 1) return foreign("it keeps a write-ahead log", noDataOfOurs());
    }
    sqlite3* c = nullptr;
    Probe probe;
    if (sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        probe.kind = shapeOf(c, probe.why);
    else
        probe.why = c ? sqlite3_errmsg(c) : "out of memory";
    if (probe.kind == FileKind::Foreign) probe.reason = refusalReason(c, nullptr, noDataOfOurs());
    sqlite3_close(c);
    return probe;
}

// The declared schema as one number (64-bit FNV-1a over names, kinds and
// flags), stored with SQLite's schema counter: while both match, the file's
// tables were made by this schema and nobody changed them since.
long long fingerprintOf(const std::vector<dbTableDescriptor*>& tables, bool dropUndeclared) {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const std::string& text) {
        for (unsigned char c : text + '\n') {
            h ^= c;
            h *= 1099511628211ULL;
        }
    };
    mix(dropUndeclared ? "drop" : "keep");
    for (const auto* t : tables) {
        mix(t->name);
        for (const auto& f : t->fields)
            mix(f.name + ' ' + std::to_string(static_cast<int>(f.kind)) + ' ' + (wantsIndex(f) ? "i" : "-"));
    }
    return static_cast<long long>(h);
}

bool hasColumn(const std::vector<std::string>& columns, const std::string& name) {
    return std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return sameColumn(c, name); });
}

// The folder of a file name ("." for a bare name).
std::string folderOf(const std::string& file) {
    auto slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

dbDatabase::dbDatabase(dbAccessType, std::size_t, std::size_t, std::size_t, int) {
    if (!currentDatabase) currentDatabase = this;
}

dbDatabase::~dbDatabase() {
    try {
        close();
    } catch (...) {
    }
    for (auto* c : cursors) c->reset();
    if (currentDatabase == this) currentDatabase = nullptr;
}

dbDatabase* dbDatabase::current() { return currentDatabase; }

void dbDatabase::registerTable(dbTableDescriptor* table) {
    if (std::find(tableList.begin(), tableList.end(), table) == tableList.end()) tableList.push_back(table);
}

bool dbDatabase::refuseUnwritable(const std::string& path, int mode) {
    if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 || errno == ENOENT) return false;
    const int error = errno;
    openFailure = systemReason(error);
    std::cerr << "Cannot write " << path << ": " << std::strerror(error) << "\n";
    return true;
}

bool dbDatabase::open(const char* name, const char* file, unsigned, int) {
    if (opened) close();
    openFailure.clear();
    cancelled = false;
    dbName = name ? name : "";
    fileName = file && *file ? file : dbName + ".kav";
    std::replace(fileName.begin(), fileName.end(), '\\', '/');

    // The journal and the lock live beside the file: the folder must take
    // new files, and the file itself writes.
    std::string lockName = fileName + ".lock";
    if (refuseUnwritable(folderOf(fileName), W_OK | X_OK) || refuseUnwritable(fileName, R_OK | W_OK) ||
        refuseUnwritable(lockName, R_OK | W_OK))
        return false;
    lockFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        const int error = errno;
        openFailure = systemReason(error);
        std::cerr << "Cannot open " << lockName << ": " << std::strerror(error) << "\n";
        return false;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (const int error = errno; error != EWOULDBLOCK) {
            openFailure = systemReason(error);
            std::cerr << "Cannot lock " << lockName << ": " << std::strerror(error) << "\n";
            ::close(lockFd);
            lockFd = -1;
            return false;
        }
        // Another process works on the file: leave it untouched.
        sharedWithOthers = true;
        opened = true;
        currentDatabase = this;
        return true;
    }
    sharedWithOthers = false;

    // Only a file of ours is opened for writing: another program's file
    // would be converted, and a table of the same name lose its columns.
    Probe probe = probeFile(fileName);
    FileKind kind = probe.kind;
    std::string& why = probe.why;
    if (kind == FileKind::Foreign) {
        openFailure = probe.reason;
        std::cerr << "Cannot open database " << fileName << ": " << why << "\n";
        ::close(lockFd);
        lockFd = -1;
        return false;
    }

    int rc = sqlite3_open_v2(fileName.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::cerr << "Cannot open database " << fileName << ": " << (conn ? sqlite3_errmsg(conn) : "out of memory")
                  << "\n";
        openFailure = storeReason(conn);
        if (conn) sqlite3_close(conn);
        conn = nullptr;
        ::close(lockFd);
        lockFd = -1;
        return false;
    }
    sqlite3_extended_result_codes(conn, 0);
    sqlite3_create_collation(conn, "KAVOR", SQLITE_UTF8, nullptr, collateCp950);
    dbRegisterIdList(conn);
    sqlite3_create_function(conn, "kv_append", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, appendRef, nullptr,
                            nullptr);
    sqlite3_create_function(conn, "kv_datepart", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, datePart, nullptr,
                            nullptr);
    bool ok = false;
    try {
        exec("PRAGMA locking_mode=EXCLUSIVE");
        if (kind == FileKind::NeedsRecovery) {
            // Reading plays the journal of an interrupted commit back first;
            // the interrupted first commit of a new file leaves it empty again.
            kind = shapeOf(conn, why);
            struct stat st {};
            if (kind != FileKind::Ours && ::stat(fileName.c_str(), &st) == 0 && st.st_size == 0) kind = FileKind::New;
            if (kind == FileKind::Foreign)
                throw dbException(dbException::DatabaseOpenError, why, 0, refusalReason(conn, nullptr, noDataOfOurs()));
        }
        exec("PRAGMA journal_mode=DELETE");
        // The commit that makes a new file holds nothing of the shop's yet: a
        // power cut before it reaches the disk leaves the file empty again, a
        // new shop. It spares the journal's first sync; every later commit
        // syncs in full.
        exec(kind == FileKind::New ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        exec("PRAGMA case_sensitive_like=ON");
        exec("PRAGMA cache_size=-65536");
        ok = createSchema(kind == FileKind::New && newFileRecords);
        if (ok && !inTransaction && kind == FileKind::New) exec("PRAGMA synchronous=FULL");
    } catch (const dbException& e) {
        if (e.getErrCode() == dbException::DatabaseOpenError)
            std::cerr << "Cannot open database " << fileName << ": " << e.what() << "\n";
        // A journal that cannot be played back, a file in use, a full disk
        // while converting: the staff read why.
        openFailure = refusalReason(conn, &e);
        ok = false;
    }
    if (ok && inTransaction) {
        // A new file's first records join the transaction that made its
        // tables: the file is written by one commit.
        dbDatabase* before = currentDatabase;
        opened = true;
        currentDatabase = this;
        dbRegisterEventParticipant(this);
        firstCommit = true;
        try {
            newFileRecords();
            commit();
            exec("PRAGMA synchronous=FULL");
            firstCommit = false;
        } catch (const std::exception& e) {
            firstCommit = false;
            std::cerr << "Cannot write the first records of " << fileName << ": " << e.what() << "\n";
            openFailure = refusalReason(conn, &e);
            if (!sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            endTransaction();
            oidDirty = false;
            dbUnregisterEventParticipant(this);
            opened = false;
            currentDatabase = before;
            ok = false;
        }
        if (ok) return true;
    }
    if (!ok) {
        for (auto& [sql, s] : stmtCache) sqlite3_finalize(s);
        stmtCache.clear();
        keptStmts.clear();
        tableSql.clear();
        sqlite3_close(conn);
        conn = nullptr;
        inTransaction = false;
        ::close(lockFd);
        lockFd = -1;
        return false;
    }
    opened = true;
    currentDatabase = this;
    dbRegisterEventParticipant(this);
    return true;
}

bool dbDatabase::checkFile(const std::string& file) const {
    Probe probe = probeFile(file);
    const FileKind kind = probe.kind;
    std::string& why = probe.why;
    if (kind != FileKind::Ours) {
        std::cerr << file << " is no data file: " << (kind == FileKind::New ? "it is empty" : why) << "\n";
        return false;
    }
    sqlite3* c = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (!ok) why = c ? sqlite3_errmsg(c) : "out of memory";
    auto run = [&](const std::string& sql, std::string* first) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                if (first && first->empty()) *first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(c);
        return rc == SQLITE_DONE;
    };
    // The fingerprint every open of ours writes: a file that merely has a
    // store table of our shape (another program's, or one made by hand) would
    // have its tables converted under our names.
    if (ok) {
        std::string stored;
        ok = run("SELECT value FROM _kavor WHERE key='schema' AND typeof(value)='integer'", &stored);
        const long long ours[] = {fingerprintOf(tableList, true), fingerprintOf(tableList, false)};
        auto known = [&](long long v) {
            return std::find(std::begin(ours), std::end(ours), v) != std::end(ours) ||
                   std::find(knownSchemas.begin(), knownSchemas.end(), v) != knownSchemas.end();
        };
        if (ok && (stored.empty() || !known(std::stoll(stored)))) {
            why = stored.empty() ? "it carries no schema of ours" : "its schema " + stored + " is not one of ours";
            ok = false;
        }
    }
    std::string check;
    if (ok && !(run("PRAGMA quick_check", &check) && check == "ok")) {
        if (why.empty()) why = check;
        ok = false;
    }
    for (auto* t : tableList) {
        if (!ok) break;
        std::vector<std::string> stored;
        int rc = SQLITE_OK;
        if (!storedColumns(c, t->name, stored, rc)) {
            why = sqlite3_errmsg(c);
            ok = false;
        } else if (stored.empty()) {
            continue;  // open creates it
        } else if (std::find(stored.begin(), stored.end(), "oid") == stored.end()) {
            why = "table " + t->name + " is not ours";
            ok = false;
        } else {
            // Read every row of the columns open keeps; the others it adds.
            std::string cols = "oid";
            for (const auto& f : t->fields)
                if (std::find(stored.begin(), stored.end(), f.name) != stored.end()) cols += ", " + quoted(f.name);
            ok = run("SELECT " + cols + " FROM " + quoted(t->name), nullptr);
        }
    }
    sqlite3_close(c);
    if (!ok) std::cerr << file << " is no data file: " << why << "\n";
    return ok;
}


long long dbDatabase::schemaFingerprint() const { return fingerprintOf(tableList, dropUndeclared); }

bool dbDatabase::createSchema(bool leaveOpen) {
    exec("BEGIN");
    inTransaction = true;
    writesBase = sqlite3_total_changes64(conn);
    try {
        exec("CREATE TABLE IF NOT EXISTS _kavor(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        exec("INSERT OR IGNORE INTO _kavor VALUES('nextOid', 1)");
        auto scalar = [this](const std::string& sql, long long otherwise) {
            sqlite3_stmt* s = nullptr;
            long long v = otherwise;
            if (sqlite3_prepare_v2(conn, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
                sqlite3_finalize(s);
                fail("Cannot prepare " + sql);
            }
            int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) v = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("Cannot read the schema");
            return v;
        };
        const long long fingerprint = schemaFingerprint();
        const bool unchanged = scalar("SELECT value FROM _kavor WHERE key='schema'", 0) == fingerprint &&
                               scalar("SELECT value FROM _kavor WHERE key='schemaVersion'", -1) ==
                                   scalar("PRAGMA schema_version", -2);
        for (auto* t : unchanged ? std::vector<dbTableDescriptor*>{} : tableList) {
            bool exists = false;
            {
                sqlite3_stmt* s = prepare("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
                StmtUse use(s);
                sqlite3_bind_text(s, 1, t->name.c_str(), -1, SQLITE_TRANSIENT);
                exists = stepRow(s, "Cannot read the schema") && sqlite3_column_int(s, 0) > 0;
            }
            if (!exists) {
                std::string sql = "CREATE TABLE " + quoted(t->name) + " (oid INTEGER PRIMARY KEY";
                for (const auto& f : t->fields) sql += ", " + quoted(f.name) + " " + columnType(f.kind);
                sql += ")";
                exec(sql.c_str());
            } else if (!convertTable(t)) {
                exec("ROLLBACK");
                inTransaction = false;
                return false;
            }
            for (const auto& f : t->fields) {
                if (!wantsIndex(f)) continue;
                std::string sql = "CREATE INDEX IF NOT EXISTS " + quoted(t->name + "_" + f.name) + " ON " +
                                  quoted(t->name) + "(" + quoted(f.name) + ")";
                exec(sql.c_str());
            }
        }
        if (!unchanged) {
            const long long version = scalar("PRAGMA schema_version", -2);
            sqlite3_stmt* s = prepare("INSERT OR REPLACE INTO _kavor VALUES(?, ?)");
            for (const auto& [key, value] : {std::pair<const char*, long long>{"schema", fingerprint},
                                             std::pair<const char*, long long>{"schemaVersion", version}}) {
                StmtUse use(s);
                sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 2, value);
                if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot store the schema");
            }
        }
        nextOid = static_cast<oid_t>(scalar("SELECT value FROM _kavor WHERE key='nextOid'", 0));
        // Never below an id already stored (a file written without the counter).
        if (!tableList.empty()) {
            std::string top;
            for (auto* t : tableList)
                top += std::string(top.empty() ? "" : " UNION ALL ") + "SELECT max(oid) AS m FROM " + quoted(t->name);
            const auto highest = static_cast<oid_t>(scalar("SELECT max(m) FROM (" + top + ")", 0));
            if (highest >= nextOid) nextOid = highest + 1;
        }
        if (nextOid == 0) nextOid = 1;
        if (leaveOpen) return true;
        exec("COMMIT");
        inTransaction = false;
        return true;
    } catch (...) {
        if (inTransaction) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction = false;
        throw;
    }
}

bool dbDatabase::convertTable(dbTableDescriptor* t) {
    std::vector<std::string> stored;
    {
        sqlite3_stmt* s = prepare("PRAGMA table_info(" + quoted(t->name) + ")");
        StmtUse use(s);
        while (stepRow(s, "Cannot read the columns of " + t->name))
            stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    if (!hasColumn(stored, "oid")) {
        std::cerr << "Table " << t->name << " of " << fileName << " is not ours\n";
        return false;
    }
    for (const auto& f : t->fields) {
        if (hasColumn(stored, f.name)) continue;
        // New fields read as zero: 0, false, "", null, empty, and a date 0.0.
        std::string sql =
            "ALTER TABLE " + quoted(t->name) + " ADD COLUMN " + quoted(f.name) + " " + columnType(f.kind);
        exec(sql.c_str());
    }
    if (!dropUndeclared) return true;
    for (const auto& col : stored) {
        if (declaresColumn(t, col)) continue;
        // Only a column that holds nothing goes: a value in it may be all
        // that is left of something, and nothing of ours would show it.
        const std::string table = quoted(t->name), column = quoted(col);
        bool holdsData = true;
        {
            sqlite3_stmt* s = prepare("SELECT EXISTS(SELECT 1 FROM " + table + " WHERE NOT (" + column +
                                      " IS NULL OR (typeof(" + column + ") IN ('integer', 'real') AND " + column +
                                      " + 0 = 0) OR (typeof(" + column + ") IN ('text', 'blob') AND length(" +
                                      column + ") = 0)))");
            StmtUse use(s);
            if (sqlite3_step(s) != SQLITE_ROW) fail("Cannot read " + t->name);
            holdsData = sqlite3_column_int(s, 0) != 0;
        }
        if (holdsData) continue;
        // An indexed column cannot be dropped before its indexes. A drop that
        // SQLite refuses (the column is in a constraint, a view or a trigger)
        // leaves the column and its indexes as they were.
        std::vector<std::string> indexes;
        {
            sqlite3_stmt* s = prepare("SELECT il.name FROM pragma_index_list(" + quoted(t->name) +
                                      ") il, pragma_index_info(il.name) ii WHERE ii.name = ? COLLATE NOCASE");
            StmtUse use(s);
            sqlite3_bind_text(s, 1, col.c_str(), -1, SQLITE_TRANSIENT);
            while (stepRow(s, "Cannot read the indexes of " + t->name))
                indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        std::string sql = "SAVEPOINT kv_drop;";
        for (const auto& ix : indexes) sql += " DROP INDEX " + quoted(ix) + ";";
        sql += " ALTER TABLE " + table + " DROP COLUMN " + column + "; RELEASE kv_drop;";
        char* err = nullptr;
        if (sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::cerr << "Column " << col << " of " << t->name << " is kept: " << (err ? err : "") << "\n";
            sqlite3_free(err);
            exec("ROLLBACK TO kv_drop; RELEASE kv_drop");
        }
    }
    return true;
}

void dbDatabase::close() {
    if (!opened) return;
    if (!sharedWithOthers && conn) {
        try {
            if (inTransaction || oidDirty) commit();
        } catch (...) {
            // Close anyway; what was not committed is lost as after a crash.
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            inTransaction = false;
            pendingAppends.clear();
        }
        // Cursors let go of their statements before the connection closes.
        resetCursors();
        for (auto& [sql, s] : stmtCache) sqlite3_finalize(s);
        stmtCache.clear();
        keptStmts.clear();
        tableSql.clear();
        sqlite3_close(conn);
        conn = nullptr;
        dbUnregisterEventParticipant(this);
    }
    resetCursors();
    frames.clear();
    inTransaction = false;
    writesBase = 0;
    cancelled = false;
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        ::close(lockFd);
        lockFd = -1;
    }
    opened = false;
    sharedWithOthers = false;
}

void dbDatabase::checkOpen() {
    if (!opened || !conn) {
        const char* msg = sharedWithOthers ? "Database is in use by another process" : "Database is not open";
        std::cerr << msg << "\n";
        throw dbException(dbException::DatabaseOpenError, msg, 0,
                          sharedWithOthers ? "資料檔正被另一個程式使用" : "資料庫沒有開啟");
    }
}
