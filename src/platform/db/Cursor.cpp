#include "platform/db/Cursor.h"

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
    db->selectIds(table, nullptr, ids);
    return afterSelect();
}

int dbAnyCursor::select(const char* condition) {
    dbQuery q(condition);
    return select(q);
}

int dbAnyCursor::select(dbQuery& query) {
    allRecords = false;
    if (!db->selectIds(table, &query, ids)) ids.clear();
    return afterSelect();
}

void dbAnyCursor::reset() {
    ids.clear();
    index = 0;
    current = false;
}

void dbAnyCursor::refetch() {
    if (current) fetchCurrent();
}

bool dbAnyCursor::fetchCurrent() {
    if (!current) return false;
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
