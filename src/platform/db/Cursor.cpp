#include "platform/db/Cursor.h"

#include "platform/db/IdList.h"
#include "platform/db/QueryCompiler.h"

#include <sqlite3.h>

#include <limits>
#include <string>

// A selection read row after row is read by stepping a statement instead of
// one lookup per row. While the connection has written nothing since the
// select and the rows go forward, that is a second run of the selecting
// statement reading every column when it scanned the table and selected
// much of it (a scan is cheaper than seeks), unless it orders texts in the
// shop's order (a second sort costs more than the lookups it saves). Otherwise one statement stepped over the snapshot of ids
// (kv_ids joined to the table), started again at the row wanted after a
// jump and after any write, so that it never steps across one.
struct dbAnyCursor::ReadAhead {
    sqlite3_stmt* rerun = nullptr;  // the selecting statement again, or null
    std::size_t rerunRow = 0;       // the row its next step gives
    sqlite3_int64 rerunChanges = 0; // the connection's count of written rows at the select
    sqlite3_stmt* stmt = nullptr;   // over the snapshot
    bool broken = false;            // it could not be made: lookups only
    bool stepping = false;          // it has been stepped since its start
    std::size_t row = 0;            // the row its next step gives
    sqlite3_int64 changes = 0;      // the count of written rows at its start
    std::size_t run = 0;            // rows fetched one after another so far
    std::size_t last = std::numeric_limits<std::size_t>::max();  // the row fetched last

    void dropRerun() {
        sqlite3_finalize(rerun);
        rerun = nullptr;
    }
    ~ReadAhead() {
        dropRerun();
        sqlite3_finalize(stmt);
    }
};

namespace {

// Shorter selections are read by lookups only; a statement is stepped once
// this many rows were fetched one after another.
constexpr std::size_t readAheadSelection = 256;
constexpr std::size_t readAheadRun = 32;
// A second run skips at most this many rows to reach the one wanted.
constexpr std::size_t rerunSkip = 1024;
// A second run is made only when the select scanned at most this many rows
// of the table for each row it selected.
constexpr long long rerunScanPerRow = 4;

// "SELECT t0.oid, t0.<each field>": a whole row, read by readRow.
std::string selectRow(const dbTableDescriptor* table) {
    std::string sql = "SELECT t0.oid";
    for (const auto& f : table->fields) sql += ", t0.\"" + f.name + "\"";
    return sql;
}

// Reads the record of the statement's row (the id in column 0) into buffer.
void readRow(dbTableDescriptor* table, sqlite3_stmt* s, void* buffer) {
    for (std::size_t i = 0; i < table->fields.size(); ++i)
        table->fields[i].access->read(s, static_cast<int>(i) + 1, buffer);
}

}  // namespace

void dbAnyCursor::dropReadAhead() { ahead.reset(); }

// A new snapshot keeps the statement over it but starts it again when needed.
void dbAnyCursor::restartReadAhead() {
    if (!ahead) return;
    ahead->dropRerun();
    if (ahead->stmt) sqlite3_reset(ahead->stmt);
    ahead->stepping = false;
    ahead->run = 0;
    ahead->last = std::numeric_limits<std::size_t>::max();
}

void dbAnyCursor::prepareRerun(const dbQuery* query, long long scanned) {
    // A second scan pays for itself only when most of what it reads is
    // selected: seeking the selected rows is cheaper otherwise, and after
    // an index found them.
    if (ids.size() < readAheadSelection || scanned <= 0 ||
        scanned > rerunScanPerRow * static_cast<long long>(ids.size()))
        return;
    const dbCompiledQuery* compiled = query ? dbCompileQuery(table, *query) : nullptr;
    if (query && !compiled) return;
    const std::string head = "SELECT t0.oid";
    std::string sql = compiled ? compiled->sql : "SELECT t0.oid FROM \"" + table->name + "\" t0 ORDER BY t0.oid";
    if (sql.compare(0, head.size(), head) != 0 || sql.find("COLLATE KAVOR") != std::string::npos) return;
    sql = selectRow(table) + sql.substr(head.size());
    sqlite3* conn = db->connection();
    sqlite3_stmt* s = nullptr;
    if (!conn || sqlite3_prepare_v2(conn, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;
    }
    if (compiled) dbBindQuery(s, *compiled, *query);
    if (!ahead) ahead = std::make_unique<ReadAhead>();
    ahead->rerun = s;
    ahead->rerunRow = 0;
    ahead->rerunChanges = sqlite3_total_changes64(conn);
}

bool dbAnyCursor::readAhead() {
    if (ids.size() < readAheadSelection) return false;
    if (!ahead) ahead = std::make_unique<ReadAhead>();
    ReadAhead& r = *ahead;
    r.run = index == r.last + 1 ? r.run + 1 : 0;
    r.last = index;
    if (r.run < readAheadRun) return false;
    // Links kept for later are written first: the count of written rows then tells.
    sqlite3* conn = db->connection();
    if (!conn) return false;
    const sqlite3_int64 changes = sqlite3_total_changes64(conn);

    if (r.rerun) {
        bool ok = changes == r.rerunChanges && index >= r.rerunRow && index - r.rerunRow <= rerunSkip;
        while (ok && r.rerunRow < index) {
            ok = sqlite3_step(r.rerun) == SQLITE_ROW;
            ++r.rerunRow;
        }
        if (ok && sqlite3_step(r.rerun) == SQLITE_ROW &&
            static_cast<oid_t>(sqlite3_column_int64(r.rerun, 0)) == ids[index]) {
            ++r.rerunRow;
            readRow(table, r.rerun, buffer);
            return true;
        }
        r.dropRerun();
    }

    if (r.broken) return false;
    if (!r.stmt) {
        const std::string sql = selectRow(table) + " FROM kv_ids(?1, ?2) AS s CROSS JOIN \"" + table->name +
                                "\" AS t0 ON t0.oid = s.id";
        if (sqlite3_prepare_v2(conn, sql.c_str(), static_cast<int>(sql.size()), &r.stmt, nullptr) != SQLITE_OK ||
            dbBindIdList(r.stmt, 1, &ids) != SQLITE_OK) {
            sqlite3_finalize(r.stmt);
            r.stmt = nullptr;
            r.broken = true;
            return false;
        }
    }
    if (!r.stepping || r.row != index || r.changes != changes) {
        sqlite3_reset(r.stmt);
        sqlite3_bind_int64(r.stmt, 2, static_cast<sqlite3_int64>(index));
        r.row = index;
        r.changes = changes;
        r.stepping = true;
    }
    // A record gone since the select gives no row, and the next one's id differs.
    if (sqlite3_step(r.stmt) != SQLITE_ROW || static_cast<oid_t>(sqlite3_column_int64(r.stmt, 0)) != ids[index]) {
        sqlite3_reset(r.stmt);
        r.stepping = false;
        return false;
    }
    ++r.row;
    readRow(table, r.stmt, buffer);
    return true;
}

dbAnyCursor::dbAnyCursor(dbTableDescriptor* t, dbCursorType ty, void* buf, dbDatabase* d)
    : db(d ? d : dbDatabase::current()), table(t), type(ty), buffer(buf) {
    if (!db) throw dbException(dbException::DatabaseOpenError, "no database");
    db->attachCursor(this);
}

dbAnyCursor::~dbAnyCursor() { db->detachCursor(this); }

int dbAnyCursor::afterSelect() {
    index = 0;
    current = false;
    if (!ids.empty()) {
        current = true;
        if (!fetchCurrent()) current = false;
    }
    return static_cast<int>(ids.size());
}

int dbAnyCursor::select() {
    allRecords = true;
    restartReadAhead();
    long long scanned = 0;
    db->selectIds(table, nullptr, ids, &scanned);
    prepareRerun(nullptr, scanned);
    return afterSelect();
}

int dbAnyCursor::select(const char* condition) {
    dbQuery q(condition);
    return select(q);
}

int dbAnyCursor::select(dbQuery& query) {
    allRecords = false;
    restartReadAhead();
    long long scanned = 0;
    if (!db->selectIds(table, &query, ids, &scanned)) ids.clear();
    prepareRerun(&query, scanned);
    return afterSelect();
}

void dbAnyCursor::reset() {
    dropReadAhead();
    ids.clear();
    index = 0;
    current = false;
}

void dbAnyCursor::refetch() {
    if (current) fetchCurrent();
}

bool dbAnyCursor::fetchCurrent() {
    if (!current) return false;
    if (readAhead()) return true;
    return db->fetchRecord(table, ids[index], buffer);
}

void dbAnyCursor::requireCurrent() const {
    if (!current) throw dbException(dbException::AssertionFailed);
}

bool dbAnyCursor::stepNext() {
    if (!current || index + 1 >= ids.size()) return false;
    ++index;
    return true;
}

bool dbAnyCursor::stepPrev() {
    if (!current || index == 0) return false;
    --index;
    return true;
}

bool dbAnyCursor::stepFirst() {
    if (ids.empty()) return false;
    index = 0;
    current = true;
    return true;
}

bool dbAnyCursor::stepLast() {
    if (ids.empty()) return false;
    index = ids.size() - 1;
    current = true;
    return true;
}

bool dbAnyCursor::setRow(std::size_t i) {
    if (i >= ids.size()) return false;
    index = i;
    current = true;
    return true;
}

bool dbAnyCursor::selectOne(oid_t oid) {
    if (!db->fetchRecord(table, oid, buffer)) return false;
    dropReadAhead();
    allRecords = false;
    ids.assign(1, oid);
    index = 0;
    current = true;
    return true;
}

void dbAnyCursor::update() {
    if (type != dbCursorForUpdate || !current) throw dbException(dbException::AssertionFailed);
    db->updateRecord(table, ids[index], buffer);
}

void dbAnyCursor::remove() {
    if (type != dbCursorForUpdate || !current) throw dbException(dbException::AssertionFailed);
    oid_t oid = ids[index];
    db->removeRecord(table, oid);
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
    // Stand on the following row (the one before at the end); rows the
    // cascade took with it are skipped.
    while (!ids.empty()) {
        if (index >= ids.size()) index = ids.size() - 1;
        if (fetchCurrent()) return;
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
    }
    current = false;
    index = 0;
}

void dbAnyCursor::removeAllSelected() {
    if (type != dbCursorForUpdate) throw dbException(dbException::AssertionFailed);
    std::vector<oid_t> all;
    all.swap(ids);
    current = false;
    index = 0;
    for (oid_t oid : all)
        if (db->recordExists(table, oid)) db->removeRecord(table, oid);
}
