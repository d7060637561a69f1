#include "platform/db/Cursor.h"

#include "platform/db/IdList.h"
#include "platform/db/QueryCompiler.h"

#include <sqlite3.h>

#include <limits>
#include <string>

// A selection's rows are read from the values the select kept while the
// connection has written nothing since. Past them, or after a write, a
// selection read row after row is read by stepping one statement over the
// snapshot of ids (kv_ids joined to the table) instead of one lookup per
// row, started again at the row wanted after a jump and after any write, so
// that it never steps across one.
struct dbAnyCursor::ReadAhead {
    sqlite3_stmt* stmt = nullptr;   // over the snapshot
    bool broken = false;            // it could not be made: lookups only
    bool stepping = false;          // it has been stepped since its start
    std::size_t row = 0;            // the row its next step gives
    std::uint64_t changes = 0;      // the database's write mark at its start
    std::size_t run = 0;            // rows fetched one after another so far
    std::size_t last = std::numeric_limits<std::size_t>::max();  // the row fetched last

    ~ReadAhead() { sqlite3_finalize(stmt); }
};

namespace {

// Shorter selections are read by lookups only; a statement is stepped once
// this many rows were fetched one after another.
constexpr std::size_t readAheadSelection = 256;
constexpr std::size_t readAheadRun = 32;

// Reads the record of a row dbSelectRow selects into buffer.
void readRow(dbTableDescriptor* table, sqlite3_stmt* s, void* buffer) {
    for (std::size_t i = 0; i < table->fields.size(); ++i)
        table->fields[i].access->read(s, static_cast<int>(i) + 1, buffer);
}

}  // namespace

void dbAnyCursor::dropReadAhead() { ahead.reset(); }

// A new snapshot keeps the statement over it but starts it again when needed.
void dbAnyCursor::restartReadAhead() {
    if (!ahead) return;
    if (ahead->stmt) sqlite3_reset(ahead->stmt);
    ahead->stepping = false;
    ahead->run = 0;
    ahead->last = std::numeric_limits<std::size_t>::max();
}

void dbAnyCursor::takeSelection(const dbQuery* query) {
    restartReadAhead();
    try {
        if (!db->selectIds(table, query, ids, kept)) {
            ids.clear();
            kept.clear();
        }
    } catch (...) {
        // A select that failed half way selects nothing.
        ids.clear();
        kept.clear();
        current = false;
        index = 0;
        throw;
    }
    keptMark = db->writeMark();
}

bool dbAnyCursor::readKept() {
    if (index >= kept.size()) return false;
    if (db->writeMark() != keptMark) {
        kept.clear();
        return false;
    }
    return kept.read(table, index, ids[index], buffer);
}

bool dbAnyCursor::readAhead() {
    if (ids.size() < readAheadSelection) return false;
    if (!ahead) ahead = std::make_unique<ReadAhead>();
    ReadAhead& r = *ahead;
    r.run = index == r.last + 1 ? r.run + 1 : 0;
    r.last = index;
    if (r.run < readAheadRun) return false;
    // Links kept for later are written first: the write mark then tells.
    const std::uint64_t changes = db->writeMark();
    sqlite3* conn = db->connection();
    if (!conn) return false;

    if (r.broken) return false;
    if (!r.stmt) {
        const std::string sql = dbSelectRow(table) + " FROM kv_ids(?1, ?2) AS s CROSS JOIN \"" + table->name +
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
    const int rc = sqlite3_step(r.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // A read that failed is no end of the rows.
        r.stepping = false;
        db->fail("Cannot read " + table->name);
    }
    // A record gone since the select gives no row, and the next one's id differs.
    if (rc != SQLITE_ROW || static_cast<oid_t>(sqlite3_column_int64(r.stmt, 0)) != ids[index]) {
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
    takeSelection(nullptr);
    return afterSelect();
}

int dbAnyCursor::select(const char* condition) {
    dbQuery q(condition);
    return select(q);
}

int dbAnyCursor::select(dbQuery& query) {
    allRecords = false;
    takeSelection(&query);
    return afterSelect();
}

void dbAnyCursor::reset() {
    dropReadAhead();
    kept.clear();
    ids.clear();
    index = 0;
    current = false;
}

void dbAnyCursor::refetch() {
    if (current) fetchCurrent();
}

bool dbAnyCursor::fetchCurrent() {
    if (!current) return false;
    if (readKept() || readAhead()) return true;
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
    kept.clear();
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
    // The rows after it move up: the kept ones would no longer line up.
    kept.clear();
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
    kept.clear();
    current = false;
    index = 0;
    for (oid_t oid : all)
        if (db->recordExists(table, oid)) db->removeRecord(table, oid);
}
