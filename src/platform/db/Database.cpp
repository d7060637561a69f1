#include "platform/db/Database.h"

#include "platform/db/Calendar.h"
#include "platform/db/Cursor.h"
#include "platform/db/IdList.h"
#include "platform/db/KeptRows.h"
#include "platform/db/QueryCompiler.h"
#include "platform/db/StoreReason.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

dbDatabase* currentDatabase = nullptr;

// A name as an SQL identifier; a column another program named may hold quotes.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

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

int errorClass(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_NOMEM: return dbException::OutOfMemoryError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return dbException::Deadlock;
    case SQLITE_READONLY: return dbException::DatabaseReadOnly;
    default: return dbException::FileError;
    }
}

// Resets a cached statement when the use ends.
struct StmtUse {
    sqlite3_stmt* s;
    explicit StmtUse(sqlite3_stmt* st) : s(st) {}
    ~StmtUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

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

// Column names as SQLite compares them: ASCII letters in either case.
bool sameColumn(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool hasColumn(const std::vector<std::string>& columns, const std::string& name) {
    return std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return sameColumn(c, name); });
}

// The table's own columns: the id and a column for each field.
bool declaresColumn(const dbTableDescriptor* t, const std::string& name) {
    return sameColumn(name, "oid") ||
           std::any_of(t->fields.begin(), t->fields.end(), [&](const auto& f) { return sameColumn(f.name, name); });
}

// The value a new record gives a column of the file that no field declares
// and that takes neither a null nor a default: the zero of its declared type,
// by SQLite's rules of affinity.
const char* zeroOfType(std::string type) {
    for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT")) return "0";
    if (has("CHAR") || has("CLOB") || has("TEXT")) return "''";
    if (type.empty() || has("BLOB")) return "x''";
    return "0";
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

void dbDatabase::fail(const std::string& what) {
    int rc = sqlite3_errcode(conn);
    std::string reason = storeReason(conn);
    std::string msg = what + ": " + sqlite3_errmsg(conn);
    std::cerr << msg << "\n";
    noticeLoss();
    throw dbException(errorClass(rc), msg, rc, reason);
}

void dbDatabase::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(conn, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string what = std::string(sql) + ": " + (err ? err : "");
        int rc = sqlite3_errcode(conn);
        std::string reason = storeReason(conn);
        sqlite3_free(err);
        std::cerr << what << "\n";
        noticeLoss();
        throw dbException(errorClass(rc), what, rc, reason);
    }
}

sqlite3_stmt* dbDatabase::prepareKept(const std::string& sql) {
    auto it = keptStmts.find(&sql);
    if (it != keptStmts.end()) return it->second;
    sqlite3_stmt* s = prepare(sql);
    keptStmts.emplace(&sql, s);
    return s;
}

sqlite3_stmt* dbDatabase::prepare(const std::string& sql) {
    auto it = stmtCache.find(sql);
    if (it != stmtCache.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(conn, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
        fail("Cannot prepare " + sql);
    stmtCache.emplace(sql, s);
    return s;
}

void dbDatabase::beginIfNeeded() {
    checkOpen();
    if (inTransaction && !noticeLoss()) return;
    exec("BEGIN");
    inTransaction = true;
    writesBase = sqlite3_total_changes64(conn);
}

bool dbDatabase::noticeLoss() {
    if (!inTransaction || !conn || !sqlite3_get_autocommit(conn)) return false;
    transactionLost();
    return true;
}

void dbDatabase::beforeWrite() {
    beginIfNeeded();
    refuseIfCancelled();
    for (auto& f : frames) {
        if (f.savepoint) continue;
        // Links kept before the handler began are not its to undo.
        writeAllPending();
        exec(("SAVEPOINT kv_event" + std::to_string(f.depth)).c_str());
        f.savepoint = true;
        f.pendingBefore = pendingWrites();
    }
}

std::uint64_t dbDatabase::pendingWrites() const {
    if (!conn || !inTransaction) return 0;
    return static_cast<std::uint64_t>(sqlite3_total_changes64(conn) - writesBase);
}

bool dbDatabase::holdsEntries() const { return pendingWrites() > 0 || !pendingAppends.empty(); }

std::uint64_t dbDatabase::pendingBefore(int depth) const {
    for (const auto& f : frames)
        if (f.depth == depth && f.savepoint) return f.pendingBefore;
    return pendingWrites();
}

void dbDatabase::endTransaction() {
    inTransaction = false;
    pendingAppends.clear();
    for (auto& f : frames) f.savepoint = false;
    resetCursors();
}

void dbDatabase::transactionLost() {
    const std::uint64_t lost = pendingWrites();
    // Between commands every write pending is an earlier command's.
    const bool between = !dbScreenCommandRuns();
    const bool tookEarlier = between || pendingBefore(dbEventDepth()) > 0;
    const bool tookScreens = between || pendingBefore(dbScreenCommandDepth()) > 0;
    endTransaction();
    // Ids handed out in it stay used.
    oidDirty = true;
    if (firstCommit || lost == 0) return;
    std::cerr << "The store cancelled the open transaction: its " << lost << " writes are lost\n";
    cancelled = true;
    dbNoteCancel(tookEarlier, tookScreens);
}

void dbDatabase::refuseIfCancelled() const {
    if (cancelled)
        throw dbException(dbException::TransactionCancelled,
                          "The store cancelled the open transaction: nothing more of it is stored", 0,
                          dbLostEntriesReason);
}

void dbDatabase::commit() {
    checkOpen();
    noticeLoss();
    refuseIfCancelled();
    if (!inTransaction && !oidDirty) {
        resetCursors();
        return;
    }
    beginIfNeeded();
    writeAllPending();
    if (oidDirty) {
        sqlite3_stmt* s = prepare("UPDATE _kavor SET value=? WHERE key='nextOid'");
        StmtUse use(s);
        sqlite3_bind_int64(s, 1, nextOid);
        if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot store the object counter");
    }
    exec("COMMIT");
    oidDirty = false;
    endTransaction();
}

void dbDatabase::rollback() {
    checkOpen();
    // The command a cancel belongs to may still write (a dialog's cancel
    // rolls back under it): the cancel ends with the command.
    if (!dbScreenCommandRuns()) cancelled = false;
    // The engine may have ended it already.
    if (inTransaction && !sqlite3_get_autocommit(conn)) exec("ROLLBACK");
    // Ids handed out in the undone transaction stay used.
    if (inTransaction) oidDirty = true;
    endTransaction();
}

void dbDatabase::lockExclusive() {
    checkOpen();
    if (!inTransaction || noticeLoss()) {
        exec("BEGIN EXCLUSIVE");
        inTransaction = true;
        writesBase = sqlite3_total_changes64(conn);
    }
}

void dbDatabase::eventBegun(int depth) { frames.push_back({depth}); }

void dbDatabase::eventEnded(int depth, bool failed) {
    if (frames.empty() || frames.back().depth != depth) return;
    noticeLoss();
    // The frame stays while its savepoint ends: a loss meanwhile is the handler's.
    struct Pop {
        std::vector<EventFrame>& frames;
        ~Pop() { frames.pop_back(); }
    } pop{frames};
    const EventFrame& f = frames.back();
    if (!f.savepoint || !conn || !inTransaction) return;
    std::string name = "kv_event" + std::to_string(depth);
    if (failed) {
        oidDirty = true;
        ++undoneWrites;
        // Every link still kept was made after the savepoint began.
        pendingAppends.clear();
        if (sqlite3_exec(conn, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            int rc = sqlite3_errcode(conn);
            std::string reason = storeReason(conn);
            std::string msg = std::string("Cannot undo the writes of a failed handler: ") + sqlite3_errmsg(conn);
            std::cerr << msg << "\n";
            // They must not stay pending to be committed later: undo the whole transaction.
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            transactionLost();
            throw dbException(errorClass(rc), msg, rc, reason);
        }
        // Undone writes are no longer pending.
        writesBase += static_cast<std::int64_t>(pendingWrites() - f.pendingBefore);
    }
    if (sqlite3_exec(conn, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        int rc = sqlite3_errcode(conn);
        std::string reason = storeReason(conn);
        std::string msg = std::string("Cannot end a handler's savepoint: ") + sqlite3_errmsg(conn);
        std::cerr << msg << "\n";
        if (sqlite3_get_autocommit(conn)) transactionLost();
        throw dbException(errorClass(rc), msg, rc, reason);
    }
    if (failed) {
        // Cursors showed what the handler wrote; show the records as they are again.
        for (auto* c : cursors)
            if (c->database() == this && c->hasCurrent()) c->refetch();
    }
}

const dbDatabase::TableStatements& dbDatabase::statements(dbTableDescriptor* t) {
    auto it = tableSql.find(t);
    if (it != tableSql.end()) return it->second;
    TableStatements s;
    std::string cols, marks;
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
        cols += (i ? ", " : "") + quoted(t->fields[i].name);
        marks += ", ?";
    }
    std::string table = quoted(t->name);
    // A column of the file that no field declares stays unused, but one that
    // takes neither a null nor a default would refuse every insert.
    std::string fillCols, fillValues;
    {
        sqlite3_stmt* q = prepare("SELECT name, type FROM pragma_table_info(?) WHERE \"notnull\" AND "
                                  "dflt_value IS NULL AND pk = 0");
        StmtUse use(q);
        sqlite3_bind_text(q, 1, t->name.c_str(), -1, SQLITE_TRANSIENT);
        while (stepRow(q, "Cannot read the columns of " + t->name)) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            const unsigned char* type = sqlite3_column_text(q, 1);
            if (declaresColumn(t, name)) continue;
            fillCols += ", " + quoted(name);
            fillValues += std::string(", ") + zeroOfType(type ? reinterpret_cast<const char*>(type) : "");
        }
    }
    s.insertSql = "INSERT INTO " + table + "(oid" + (cols.empty() ? "" : ", " + cols) + fillCols + ") VALUES(?" +
                  marks + fillValues + ")";
    s.fetchSql = "SELECT " + (cols.empty() ? std::string("oid") : cols) + " FROM " + table + " WHERE oid=?";
    s.existsSql = "SELECT 1 FROM " + table + " WHERE oid=?";
    s.deleteSql = "DELETE FROM " + table + " WHERE oid=?";
    s.selectAllSql = "SELECT oid" + (cols.empty() ? "" : ", " + cols) + " FROM " + table + " ORDER BY oid";
    for (const auto& f : t->fields) {
        const std::string name = quoted(f.name);
        s.fieldReadSql.push_back("SELECT " + name + " FROM " + table + " WHERE oid=?");
        s.fieldWriteSql.push_back("UPDATE " + table + " SET " + name + "=? WHERE oid=?");
        s.fieldAppendSql.push_back("UPDATE " + table + " SET " + name + "=kv_append(" + name + ", ?) WHERE oid=?");
    }
    std::string links;
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
        const auto& f = t->fields[i];
        if (!f.isLink() || (!f.inverse() && !(f.flags & OWNER))) continue;
        links += (links.empty() ? "" : ", ") + quoted(f.name);
        s.linkFields.push_back(static_cast<int>(i));
    }
    if (!links.empty()) s.linkSql = "SELECT " + links + " FROM " + table + " WHERE oid=?";
    return tableSql.emplace(t, std::move(s)).first->second;
}

oid_t dbDatabase::insertRecord(dbTableDescriptor* t, const void* rec) {
    beforeWrite();
    oid_t oid = nextOid++;
    oidDirty = true;
    {
        sqlite3_stmt* s = prepareKept(statements(t).insertSql);
        StmtUse use(s);
        sqlite3_bind_int64(s, 1, oid);
        for (std::size_t i = 0; i < t->fields.size(); ++i)
            t->fields[i].access->bind(s, static_cast<int>(i) + 2, rec);
        if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot insert into " + t->name);
    }
    std::vector<oid_t> refs;
    for (const auto& f : t->fields) {
        if (!f.isLink() || !f.inverse()) continue;
        refs.clear();
        f.access->refs(rec, refs);
        for (oid_t r : refs)
            if (r) linkInverse(t, f, r, oid);
    }
    refetchTouched();
    return oid;
}

bool dbDatabase::readLinks(dbTableDescriptor* t, oid_t oid, std::vector<std::vector<oid_t>>& out) {
    writePending(t);
    const auto& st = statements(t);
    out.assign(t->fields.size(), {});
    sqlite3_stmt* s = prepareKept(st.linkSql);
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail("Cannot read " + t->name);
    for (std::size_t c = 0; c < st.linkFields.size(); ++c) {
        int i = st.linkFields[c];
        const auto& f = t->fields[static_cast<std::size_t>(i)];
        auto& v = out[static_cast<std::size_t>(i)];
        if (f.kind == dbFieldKind::Reference)
            v.push_back(static_cast<oid_t>(sqlite3_column_int64(s, static_cast<int>(c))));
        else
            dbColumn::decodeRefs(sqlite3_column_blob(s, static_cast<int>(c)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, static_cast<int>(c))), v);
    }
    return true;
}

void dbDatabase::updateRecord(dbTableDescriptor* t, oid_t oid, const void* rec) {
    // An update that changes nothing writes nothing: no savepoint, no entry.
    beginIfNeeded();
    refuseIfCancelled();
    writePending(t);
    const auto& st = statements(t);
    std::size_t n = t->fields.size();
    if (n == 0) {
        if (!recordExists(t, oid)) throw dbException(dbException::AssertionFailed);
        return;
    }
    // Which fields differ from the stored record, and the stored links of
    // those that do: only they are written (and only their indexes touched).
    // The stored columns are compared where they lie, without copying them.
    std::string changed(n, '0');
    std::vector<std::vector<oid_t>> before(n);
    {
        sqlite3_stmt* s = prepareKept(st.fetchSql);
        StmtUse use(s);
        sqlite3_bind_int64(s, 1, oid);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) throw dbException(dbException::AssertionFailed);
        if (rc != SQLITE_ROW) fail("Cannot read " + t->name);
        for (std::size_t i = 0; i < n; ++i)
            changed[i] = t->fields[i].access->same(s, static_cast<int>(i), rec) ? '0' : '1';
        for (int fi : st.linkFields) {
            auto i = static_cast<std::size_t>(fi);
            if (changed[i] == '0') continue;
            if (t->fields[i].kind == dbFieldKind::Reference)
                before[i].push_back(static_cast<oid_t>(sqlite3_column_int64(s, fi)));
            else
                dbColumn::decodeRefs(sqlite3_column_blob(s, fi), static_cast<std::size_t>(sqlite3_column_bytes(s, fi)),
                                     before[i]);
        }
    }
    if (changed.find('1') == std::string::npos) return;
    beforeWrite();
    {
        std::string sql = "UPDATE " + quoted(t->name) + " SET ";
        bool first = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (changed[i] == '0') continue;
            sql += (first ? "" : ", ") + quoted(t->fields[i].name) + "=?";
            first = false;
        }
        sqlite3_stmt* s = prepare(sql + " WHERE oid=?");
        StmtUse use(s);
        int k = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (changed[i] == '1') t->fields[i].access->bind(s, ++k, rec);
        sqlite3_bind_int64(s, k + 1, oid);
        if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot update " + t->name);
    }
    // Inverses of the links that changed: linear in the arrays' lengths.
    std::vector<oid_t> after;
    for (int fi : st.linkFields) {
        auto i = static_cast<std::size_t>(fi);
        const auto& f = t->fields[i];
        if (changed[i] == '0' || !f.inverse()) continue;
        after.clear();
        f.access->refs(rec, after);
        std::unordered_set<oid_t> now(after.begin(), after.end()), old(before[i].begin(), before[i].end());
        for (oid_t id : before[i])
            if (id && !now.count(id)) unlinkInverse(f, id, oid);
        for (oid_t id : after)
            if (id && !old.count(id)) linkInverse(t, f, id, oid);
    }
    refetchTouched();
}

void dbDatabase::removeRecord(dbTableDescriptor* t, oid_t oid) {
    beforeWrite();
    writeAllPending();
    bool outer = removing.empty();
    try {
        removeCascade(t, oid);
    } catch (...) {
        if (outer) removing.clear();
        throw;
    }
    if (outer) {
        removing.clear();
        refetchTouched();
    }
}

void dbDatabase::removeCascade(dbTableDescriptor* t, oid_t oid) {
    if (!oid || removing.count(oid)) return;
    std::vector<std::vector<oid_t>> links;
    if (!statements(t).linkSql.empty()) {
        if (!readLinks(t, oid, links)) return;
    } else if (!recordExists(t, oid)) {
        return;
    }
    removing.insert(oid);
    std::vector<oid_t> arr;
    for (std::size_t fi = 0; fi < links.size(); ++fi) {
        const auto& f = t->fields[fi];
        if (!f.isLink()) continue;
        const dbFieldDescriptor* inv = f.inverse();
        bool owner = (f.flags & OWNER) != 0;
        if (!owner && !inv) continue;
        dbTableDescriptor* target = f.target();
        for (oid_t v : links[fi]) {
            if (!v || removing.count(v)) continue;
            if (!owner) {
                unlinkInverse(f, v, oid);
                continue;
            }
            if (inv && inv->kind == dbFieldKind::RefArray) {
                // An owned record that others share goes only with its last owner.
                readArray(target, *inv, v, arr);
                arr.erase(std::remove(arr.begin(), arr.end(), oid), arr.end());
                if (arr.empty()) {
                    removeCascade(target, v);
                } else {
                    writeArray(target, *inv, v, arr);
                    touched(v);
                }
            } else {
                removeCascade(target, v);
            }
        }
    }
    sqlite3_stmt* s = prepareKept(statements(t).deleteSql);
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot remove from " + t->name);
}

bool dbDatabase::fetchRecord(dbTableDescriptor* t, oid_t oid, void* rec) {
    beginIfNeeded();
    writePending(t);
    sqlite3_stmt* s = prepareKept(statements(t).fetchSql);
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail("Cannot read " + t->name);
    for (std::size_t i = 0; i < t->fields.size(); ++i) t->fields[i].access->read(s, static_cast<int>(i), rec);
    return true;
}

bool dbDatabase::recordExists(dbTableDescriptor* t, oid_t oid) {
    if (!oid) return false;
    beginIfNeeded();
    sqlite3_stmt* s = prepareKept(statements(t).existsSql);
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("Cannot read " + t->name);
    return rc == SQLITE_ROW;
}

namespace {

// Values are read in a second scan only where the select scanned at most
// this many rows of the table for each row it selected.
constexpr long long rescanPerRow = 4;

}  // namespace

bool dbDatabase::selectIds(dbTableDescriptor* t, const dbQuery* query, std::vector<oid_t>& out, dbKeptRows& kept) {
    beginIfNeeded();
    out.clear();
    kept.clear();
    // The values kept are those of every link made so far.
    writeAllPending();
    const dbCompiledQuery* compiled = nullptr;
    if (query) {
        compiled = dbCompileQuery(t, *query);
        if (!compiled) return false;
    }
    // A text order sorts the ids alone: carrying every field through the
    // sort costs more than a scan that reads them apart.
    const bool apart = compiled && compiled->ordersText;
    sqlite3_stmt* s = !compiled ? prepareKept(statements(t).selectAllSql)
                                : prepare(apart ? compiled->sql : compiled->rowSql);
    long long scanned = 0;
    {
        StmtUse use(s);
        if (compiled) dbBindQuery(s, *compiled, *query);
        sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        bool keeping = !apart;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            out.push_back(static_cast<oid_t>(sqlite3_column_int64(s, 0)));
            if (keeping) keeping = kept.keep(t, s);
        }
        if (rc != SQLITE_DONE) fail("Cannot select from " + t->name);
        scanned = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    }
    if (apart && !out.empty() && scanned <= rescanPerRow * static_cast<long long>(out.size())) {
        sqlite3_stmt* r = prepare(compiled->rowScanSql);
        StmtUse use(r);
        dbBindQuery(r, *compiled, *query);
        int rc;
        while ((rc = sqlite3_step(r)) == SQLITE_ROW && kept.keep(t, r)) {
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("Cannot select from " + t->name);
        kept.arrange(out);
    }
    return true;
}

std::uint64_t dbDatabase::writeMark() {
    if (!conn) return undoneWrites;
    if (inTransaction) writeAllPending();
    return static_cast<std::uint64_t>(sqlite3_total_changes64(conn)) + undoneWrites;
}

long long dbDatabase::countRecords(dbTableDescriptor* t, const dbQuery* query) {
    beginIfNeeded();
    const dbCompiledQuery* compiled = nullptr;
    sqlite3_stmt* s = nullptr;
    if (!query) {
        s = prepare("SELECT count(*) FROM " + quoted(t->name));
    } else {
        compiled = dbCompileQuery(t, *query);
        if (!compiled) return -1;
        for (auto* read : compiled->tables) writePending(read);
        s = prepare(compiled->countSql);
    }
    StmtUse use(s);
    if (compiled) dbBindQuery(s, *compiled, *query);
    if (sqlite3_step(s) != SQLITE_ROW) fail("Cannot count in " + t->name);
    return sqlite3_column_int64(s, 0);
}

long long dbDatabase::sumOfLengths(dbTableDescriptor* t, const std::string& arrayField, const dbQuery& query) {
    const dbFieldDescriptor* f = t->findField(arrayField);
    if (!f || f->kind != dbFieldKind::RefArray)
        throw dbException(dbException::AssertionFailed, "no reference array " + arrayField + " in " + t->name);
    beginIfNeeded();
    const dbCompiledQuery* compiled = dbCompileQuery(t, query);
    if (!compiled) return -1;
    for (auto* read : compiled->tables) writePending(read);
    // A stored reference array is four bytes per element.
    sqlite3_stmt* s = prepare("SELECT CAST(total(length(t0." + quoted(arrayField) + ")) AS INTEGER) / 4" +
                              compiled->from);
    StmtUse use(s);
    dbBindQuery(s, *compiled, query);
    if (sqlite3_step(s) != SQLITE_ROW) fail("Cannot count in " + t->name);
    return sqlite3_column_int64(s, 0);
}

namespace {

// A field's ordering key, as "order by field" sorts it.
std::string orderKey(dbTableDescriptor* t, const std::string& field) {
    const dbFieldDescriptor* f = t->findField(field);
    if (!f) throw dbException(dbException::AssertionFailed, "no field " + field + " in " + t->name);
    return quoted(field) + (f->kind == dbFieldKind::Text ? " COLLATE KAVOR" : "");
}

}  // namespace

bool dbDatabase::stepRow(sqlite3_stmt* s, const std::string& failure) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(failure);
    return false;
}

oid_t dbDatabase::stepOid(sqlite3_stmt* s, const char* failure, const dbTableDescriptor* t) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return static_cast<oid_t>(sqlite3_column_int64(s, 0));
    if (rc != SQLITE_DONE) fail(failure + t->name);
    return 0;
}

oid_t dbDatabase::besideInOrder(dbTableDescriptor* t, const std::string& field, oid_t oid, bool forward) {
    const std::string key = orderKey(t, field);
    beginIfNeeded();
    const std::string table = quoted(t->name);
    // The least record past the bound, without sorting the table; ties are
    // passed over by id.
    const char* from = forward ? ">=" : "<=";
    const char* beyond = forward ? ">" : "<";
    const char* way = forward ? "" : " DESC";
    const std::string value = "(SELECT " + quoted(field) + " FROM " + table + " WHERE oid=?1)";
    sqlite3_stmt* s = prepare("SELECT oid FROM " + table + " WHERE " + key + from + value + " AND (" + key + beyond +
                              value + " OR oid" + beyond + "?1) ORDER BY " + key + way + ", oid" + way + " LIMIT 1");
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    return stepOid(s, "Cannot select from ", t);
}

oid_t dbDatabase::endOfOrder(dbTableDescriptor* t, const std::string& field, bool last) {
    const std::string key = orderKey(t, field);
    beginIfNeeded();
    const char* way = last ? " DESC" : "";
    sqlite3_stmt* s = prepare("SELECT oid FROM " + quoted(t->name) + " ORDER BY " + key + way + ", oid" + way +
                              " LIMIT 1");
    StmtUse use(s);
    return stepOid(s, "Cannot select from ", t);
}

bool dbColumnRow::isNull(int c) const { return sqlite3_column_type(stmt, c) == SQLITE_NULL; }
long long dbColumnRow::integer(int c) const { return sqlite3_column_int64(stmt, c); }
double dbColumnRow::real(int c) const { return sqlite3_column_double(stmt, c); }
std::string dbColumnRow::text(int c) const { return dbColumn::readText(stmt, c); }

bool dbDatabase::selectColumns(dbTableDescriptor* t, const dbQuery& query, const std::vector<std::string>& columns,
                               bool countGroups, const std::function<void(const dbColumnRow&)>& each) {
    beginIfNeeded();
    dbCompiledQuery compiled;
    std::string error;
    if (!dbCompileColumnsInto(t, query, columns, countGroups, compiled, error)) {
        std::cerr << "Query error: " << error << " in \"" << query.shape() << "\" on " << t->name << "\n";
        return false;
    }
    for (auto* read : compiled.tables) writePending(read);
    sqlite3_stmt* s = prepare(compiled.sql);
    StmtUse use(s);
    dbBindQuery(s, compiled, query);
    dbColumnRow row(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) each(row);
    if (rc != SQLITE_DONE) fail("Cannot select from " + t->name);
    return true;
}

const std::string& dbDatabase::fieldSql(dbTableDescriptor* t, const dbFieldDescriptor& f,
                                        std::vector<std::string> TableStatements::*which) {
    const auto i = static_cast<std::size_t>(t->fieldIndex(&f));
    if (i >= t->fields.size() || &t->fields[i] != &f)
        throw dbException(dbException::AssertionFailed, "no field " + f.name + " in " + t->name);
    return (statements(t).*which)[i];
}

oid_t dbDatabase::readRef(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid) {
    sqlite3_stmt* s = prepareKept(fieldSql(t, f, &TableStatements::fieldReadSql));
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    return stepOid(s, "Cannot read ", t);
}

void dbDatabase::writeRef(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, oid_t value) {
    sqlite3_stmt* s = prepareKept(fieldSql(t, f, &TableStatements::fieldWriteSql));
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, value);
    sqlite3_bind_int64(s, 2, oid);
    if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot update " + t->name);
}

void dbDatabase::readArray(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, std::vector<oid_t>& out) {
    writePending(t);
    sqlite3_stmt* s = prepareKept(fieldSql(t, f, &TableStatements::fieldReadSql));
    StmtUse use(s);
    sqlite3_bind_int64(s, 1, oid);
    out.clear();
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        dbColumn::decodeRefs(sqlite3_column_blob(s, 0), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)), out);
    } else if (rc != SQLITE_DONE) {
        fail("Cannot read " + t->name);
    }
}

void dbDatabase::writeArray(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid,
                            const std::vector<oid_t>& ids) {
    writePending(t);
    std::string bytes;
    dbColumn::encodeRefs(ids, bytes);
    sqlite3_stmt* s = prepareKept(fieldSql(t, f, &TableStatements::fieldWriteSql));
    StmtUse use(s);
    dbColumn::bindBlob(s, 1, bytes.data(), bytes.size());
    sqlite3_bind_int64(s, 2, oid);
    if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot update " + t->name);
}

void dbDatabase::linkInverse(dbTableDescriptor* selfTable, const dbFieldDescriptor& f, oid_t target, oid_t self) {
    const dbFieldDescriptor* inv = f.inverse();
    dbTableDescriptor* u = f.target();
    if (!inv || !u || removing.count(target)) return;
    if (inv->kind == dbFieldKind::RefArray) {
        appendLater(u, *inv, target, self);
        touched(target);
        return;
    }
    oid_t old = readRef(u, *inv, target);
    if (old == self || !recordExists(u, target)) return;
    writeRef(u, *inv, target, self);
    touched(target);
    if (old && !removing.count(old)) {
        // The target's former partner no longer links to it.
        if (f.kind == dbFieldKind::Reference) {
            if (readRef(selfTable, f, old) == target) {
                writeRef(selfTable, f, old, 0);
                touched(old);
            }
        } else {
            std::vector<oid_t> arr;
            readArray(selfTable, f, old, arr);
            auto end = std::remove(arr.begin(), arr.end(), target);
            if (end != arr.end()) {
                arr.erase(end, arr.end());
                writeArray(selfTable, f, old, arr);
                touched(old);
            }
        }
    }
}

void dbDatabase::unlinkInverse(const dbFieldDescriptor& f, oid_t target, oid_t self) {
    const dbFieldDescriptor* inv = f.inverse();
    dbTableDescriptor* u = f.target();
    if (!inv || !u || removing.count(target)) return;
    if (inv->kind == dbFieldKind::RefArray) {
        std::vector<oid_t> arr;
        readArray(u, *inv, target, arr);
        auto end = std::remove(arr.begin(), arr.end(), self);
        if (end == arr.end()) return;
        arr.erase(end, arr.end());
        writeArray(u, *inv, target, arr);
    } else {
        if (readRef(u, *inv, target) != self) return;
        writeRef(u, *inv, target, 0);
    }
    touched(target);
}

void dbDatabase::appendLater(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, oid_t id) {
    pendingAppends[t][{t->fieldIndex(&f), oid}].push_back(id);
}

void dbDatabase::writePending(dbTableDescriptor* t) {
    auto it = pendingAppends.find(t);
    if (it == pendingAppends.end()) return;
    auto& appends = it->second;
    try {
        std::string bytes;
        while (!appends.empty()) {
            auto first = appends.begin();
            const auto& f = t->fields[static_cast<std::size_t>(first->first.first)];
            sqlite3_stmt* s = prepareKept(fieldSql(t, f, &TableStatements::fieldAppendSql));
            StmtUse use(s);
            dbColumn::encodeRefs(first->second, bytes);
            dbColumn::bindBlob(s, 1, bytes.data(), bytes.size());
            sqlite3_bind_int64(s, 2, first->first.second);
            if (sqlite3_step(s) != SQLITE_DONE) fail("Cannot update " + t->name);
            appends.erase(first);
        }
    } catch (...) {
        // Committing the transaction without its links would store records
        // that do not point back at each other: undo it whole.
        if (inTransaction) {
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            transactionLost();
        }
        throw;
    }
    pendingAppends.erase(t);
}

void dbDatabase::writeAllPending() {
    while (!pendingAppends.empty()) writePending(pendingAppends.begin()->first);
}

sqlite3* dbDatabase::connection() {
    if (conn && inTransaction) writeAllPending();
    return conn;
}

void dbDatabase::touched(oid_t oid) { touchedIds.push_back(oid); }

void dbDatabase::refetchTouched() {
    if (touchedIds.empty()) return;
    std::vector<oid_t> ids;
    ids.swap(touchedIds);
    for (auto* c : cursors) {
        if (c->database() != this || !c->hasCurrent()) continue;
        if (std::find(ids.begin(), ids.end(), c->currentOid()) != ids.end()) c->refetch();
    }
}

void dbDatabase::attachCursor(dbAnyCursor* c) { cursors.push_back(c); }

void dbDatabase::detachCursor(dbAnyCursor* c) { cursors.erase(std::remove(cursors.begin(), cursors.end(), c), cursors.end()); }

void dbDatabase::resetCursors() {
    for (auto* c : cursors)
        if (c->database() == this) c->reset();
}
