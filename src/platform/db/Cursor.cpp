#include "platform/db/Cursor.h"

#include "platform/db/IdList.h"

#include <sqlite3.h>

#include <limits>
#include <string>

// A selection read row after row is read by one statement stepped over the
// snapshot of ids (kv_ids joined to the table), instead of one lookup per
// row: no second select and no second sort, whatever order selected it. The
// statement is started again at the row wanted after a jump, and after any
// write of the connection, so that it never steps across a write.
struct dbAnyCursor::ReadAhead {
    sqlite3_stmt* stmt = nullptr;
    bool broken = false;        // the statement could not be made: lookups only
    bool stepping = false;      // the statement has been stepped since its start
    std::size_t row = 0;        // the row its next step gives
    std::size_t run = 0;        // rows fetched one after another so far
    std::size_t last = std::numeric_limits<std::size_t>::max();  // the row fetched last
    sqlite3_int64 changes = 0;  // the connection's count of written rows at the start

    ~ReadAhead() { sqlite3_finalize(stmt); }
};

namespace {

// Shorter selections are read by lookups only; the statement is stepped
// once this many rows were fetched one after another.
constexpr std::size_t readAheadSelection = 256;
constexpr std::size_t readAheadRun = 32;

}  // namespace

void dbAnyCursor::dropReadAhead() { ahead.reset(); }

// A new snapshot keeps the statement but starts it again when needed.
void dbAnyCursor::restartReadAhead() {
    if (!ahead) return;
    if (ahead->stmt) sqlite3_reset(ahead->stmt);
    ahead->stepping = false;
    ahead->run = 0;
    ahead->last = std::numeric_limits<std::size_t>::max();
}

bool dbAnyCursor::readAhead() {
    if (ids.size() < readAheadSelection) return false;
    if (!ahead) ahead = std::make_unique<ReadAhead>();
    ReadAhead& r = *ahead;
    r.run = index == r.last + 1 ? r.run + 1 : 0;
    r.last = index;
    if (r.broken || r.run < readAheadRun) return false;
    // Links kept for later are written first: the count of written rows then tells.
    sqlite3* conn = db->connection();
    if (!conn) return false;
    if (!r.stmt) {
        std::string sql = "SELECT t.oid";
        for (const auto& f : table->fields) sql += ", t.\"" + f.name + "\"";
        sql += " FROM kv_ids(?1, ?2) AS s CROSS JOIN \"" + table->name + "\" AS t ON t.oid = s.id";
        if (sqlite3_prepare_v2(conn, sql.c_str(), static_cast<int>(sql.size()), &r.stmt, nullptr) != SQLITE_OK ||
            dbBindIdList(r.stmt, 1, &ids) != SQLITE_OK) {
            sqlite3_finalize(r.stmt);
            r.stmt = nullptr;
            r.broken = true;
            return false;
        }
    }
    const sqlite3_int64 changes = sqlite3_total_changes64(conn);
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
    for (std::size_t i = 0; i < table->fields.size(); ++i)
        table->fields[i].access->read(r.stmt, static_cast<int>(i) + 1, buffer);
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
    db->selectIds(table, nullptr, ids);
    return afterSelect();
}

int dbAnyCursor::select(const char* condition) {
    dbQuery q(condition);
    return select(q);
}

int dbAnyCursor::select(dbQuery& query) {
    allRecords = false;
    restartReadAhead();
    if (!db->selectIds(table, &query, ids)) ids.clear();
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
