#include "platform/db/Cursor.h"

#include "platform/db/QueryCompiler.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

// A long selection read row after row is read by a second run of the
// statement that selected it, stepped beside the snapshot of ids, instead of
// one lookup per row. It is used only while the connection has written
// nothing since the select, and each row's id must be the snapshot's.
struct ReadAhead {
    sqlite3_stmt* stmt = nullptr;
    std::size_t row = 0;   // the row its next step gives
    std::size_t run = 0;   // rows fetched one after another so far
    std::size_t last = std::numeric_limits<std::size_t>::max();  // the row fetched last
    sqlite3_int64 changes = 0;  // the connection's count of written rows at the select
};

// Kept beside the cursors, by cursor.
std::unordered_map<const dbAnyCursor*, ReadAhead>& readAheads() {
    static std::unordered_map<const dbAnyCursor*, ReadAhead> all;
    return all;
}

// Selections shorter than this are read by lookups only; the statement is
// stepped once this many rows were fetched one after another.
constexpr std::size_t readAheadSelection = 512;
constexpr std::size_t readAheadRun = 64;

void dropReadAhead(const dbAnyCursor* c) {
    auto it = readAheads().find(c);
    if (it == readAheads().end()) return;
    sqlite3_finalize(it->second.stmt);
    readAheads().erase(it);
}

// Sets up the read-ahead of a cursor's new selection of `rows` rows.
void prepareReadAhead(const dbAnyCursor* c, dbDatabase* db, dbTableDescriptor* table, std::size_t rows,
                      const dbQuery* query) {
    dropReadAhead(c);
    if (rows < readAheadSelection) return;
    const dbCompiledQuery* compiled = query ? dbCompileQuery(table, *query) : nullptr;
    if (query && !compiled) return;
    std::string columns = "SELECT t0.oid";
    for (const auto& f : table->fields) columns += ", t0.\"" + f.name + "\"";
    const char* head = "SELECT t0.oid";
    std::string sql = compiled ? compiled->sql : "SELECT t0.oid FROM \"" + table->name + "\" t0 ORDER BY t0.oid";
    // A second sort of texts in the shop's order costs more than the lookups it saves.
    if (sql.compare(0, std::strlen(head), head) != 0 || sql.find("COLLATE KAVOR") != std::string::npos) return;
    sql = columns + sql.substr(std::strlen(head));
    sqlite3* conn = db->connection();
    sqlite3_stmt* s = nullptr;
    if (!conn || sqlite3_prepare_v2(conn, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;
    }
    if (compiled) dbBindQuery(s, *compiled, *query);
    ReadAhead r;
    r.stmt = s;
    r.changes = sqlite3_total_changes64(conn);
    readAheads()[c] = r;
}

// Reads row `index` of the cursor's selection (id `id`) into buffer when the
// read-ahead can give it.
bool readAhead(const dbAnyCursor* c, dbDatabase* db, dbTableDescriptor* table, std::size_t index, oid_t id,
               void* buffer) {
    auto it = readAheads().find(c);
    if (it == readAheads().end()) return false;
    ReadAhead& r = it->second;
    r.run = index == r.last + 1 ? r.run + 1 : 0;
    r.last = index;
    if (r.run < readAheadRun || index < r.row) return false;
    // Links kept for later are written first: the count of written rows then tells.
    sqlite3* conn = db->connection();
    bool ok = conn && sqlite3_total_changes64(conn) == r.changes;
    while (ok && r.row < index) {
        ok = sqlite3_step(r.stmt) == SQLITE_ROW;
        ++r.row;
    }
    ok = ok && sqlite3_step(r.stmt) == SQLITE_ROW && static_cast<oid_t>(sqlite3_column_int64(r.stmt, 0)) == id;
    if (!ok) {
        dropReadAhead(c);
        return false;
    }
    ++r.row;
    for (std::size_t i = 0; i < table->fields.size(); ++i)
        table->fields[i].access->read(r.stmt, static_cast<int>(i) + 1, buffer);
    return true;
}

}  // namespace

dbAnyCursor::dbAnyCursor(dbTableDescriptor* t, dbCursorType ty, void* buf, dbDatabase* d)
    : db(d ? d : dbDatabase::current()), table(t), type(ty), buffer(buf) {
    if (!db) throw dbException(dbException::DatabaseOpenError, "no database");
    db->attachCursor(this);
}

dbAnyCursor::~dbAnyCursor() {
    dropReadAhead(this);
    db->detachCursor(this);
}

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
    db->selectIds(table, nullptr, ids);
    prepareReadAhead(this, db, table, ids.size(), nullptr);
    return afterSelect();
}

int dbAnyCursor::select(const char* condition) {
    dbQuery q(condition);
    return select(q);
}

int dbAnyCursor::select(dbQuery& query) {
    allRecords = false;
    if (!db->selectIds(table, &query, ids)) ids.clear();
    prepareReadAhead(this, db, table, ids.size(), &query);
    return afterSelect();
}

void dbAnyCursor::reset() {
    dropReadAhead(this);
    ids.clear();
    index = 0;
    current = false;
}

void dbAnyCursor::refetch() {
    if (current) fetchCurrent();
}

bool dbAnyCursor::fetchCurrent() {
    if (!current) return false;
    if (readAhead(this, db, table, index, ids[index], buffer)) return true;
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
    dropReadAhead(this);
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
