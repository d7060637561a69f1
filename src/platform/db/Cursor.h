#pragma once
// Cursors over one table. A selection is a snapshot of object ids taken by
// select; a row's record is fetched when it is needed, from the values the
// select read while nothing has been written since, else from the file. A
// commit or rollback resets every cursor (no rows, no current record) until
// it is selected again.
#include "platform/db/Database.h"
#include "platform/db/KeptRows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <memory>
#include <vector>

enum dbCursorType { dbCursorViewOnly = 0, dbCursorForUpdate = 1 };

class dbAnyCursor {
public:
    dbAnyCursor(dbTableDescriptor* table, dbCursorType type, void* buffer, dbDatabase* db = nullptr);
    virtual ~dbAnyCursor();
    dbAnyCursor(const dbAnyCursor&) = delete;
    dbAnyCursor& operator=(const dbAnyCursor&) = delete;

    // Select every record of the table in table order; the first is current and fetched.
    int select();
    // Select by a condition text (compiled on each call); nothing when it does not compile.
    int select(const char* condition);
    int select(dbQuery& query);

    int getNumberOfRecords() const { return static_cast<int>(ids.size()); }
    bool isEmpty() const { return ids.empty(); }
    // True after a select without a condition.
    bool coversAllRecords() const { return allRecords; }
    bool hasCurrent() const { return current; }
    oid_t currentOid() const { return current ? ids[index] : 0; }

    // Writes the buffer back over the current record (update cursors only).
    void update();
    // Removes the current record; the cursor then stands on the following row
    // (or the one before at the end), fetched, or on none.
    void remove();
    // Removes every selected record.
    void removeAllSelected();

    // Called by the database at commit and rollback.
    void reset();
    // Fetches the current record again (another write changed it).
    void refetch();
    dbDatabase* database() const { return db; }

protected:
    // Steps without fetching; false at the ends (nothing changes then).
    bool stepNext();
    bool stepPrev();
    bool stepFirst();
    bool stepLast();
    // Makes row i of the snapshot current without fetching.
    bool setRow(std::size_t i);
    // Fetches the current record into the buffer; false when it is gone.
    bool fetchCurrent();
    void requireCurrent() const;
    // Makes the one record the whole selection; false (nothing changed) when it does not exist.
    bool selectOne(oid_t oid);
    int afterSelect();

    dbDatabase* db;
    dbTableDescriptor* table;
    dbCursorType type;
    void* buffer;
    std::vector<oid_t> ids;
    std::size_t index = 0;
    bool current = false;
    bool allRecords = false;

private:
    struct ReadAhead;
    // Reads the current row from the values the select kept; false when it
    // kept none for the row or something was written since.
    bool readKept();
    // Reads the current row by stepping one statement over the snapshot when
    // rows are fetched one after another; false when a lookup must.
    bool readAhead();
    // A new snapshot: the ids and the values kept as they were read.
    void takeSelection(const dbQuery* query);
    void restartReadAhead();
    // Finalizes the statement: at commit, rollback and close.
    void dropReadAhead();
    std::unique_ptr<ReadAhead> ahead;
    dbKeptRows kept;
    std::uint64_t keptMark = 0;  // the database's write mark when they were read
};

template <class T>
class dbCursor : public dbAnyCursor {
public:
    explicit dbCursor(dbCursorType type = dbCursorViewOnly, dbDatabase* db = nullptr)
        : dbAnyCursor(dbTableOf<T>(), type, &rec, db) {}
    explicit dbCursor(dbDatabase* db, dbCursorType type = dbCursorViewOnly) : dbCursor(type, db) {}

    // The current record; dbException (class 0) when there is none.
    T* operator->() {
        requireCurrent();
        return &rec;
    }
    const T* operator->() const {
        requireCurrent();
        return &rec;
    }
    T& operator*() { return *operator->(); }
    T* get() { return current ? &rec : nullptr; }

    // The following record, fetched; nothing past the last (the cursor stays there).
    T* next() {
        while (stepNext())
            if (fetchCurrent()) return &rec;
        return nullptr;
    }
    T* prev() {
        while (stepPrev())
            if (fetchCurrent()) return &rec;
        return nullptr;
    }
    T* first() { return stepFirst() && fetchCurrent() ? &rec : nullptr; }
    T* last() { return stepLast() && fetchCurrent() ? &rec : nullptr; }

    // Makes the referenced record current (the selection becomes that record);
    // dbException (class 0) for a null reference or a record that is gone.
    T* at(const dbReference<T>& ref) {
        if (ref.isNull() || !selectOne(ref.getOid())) throw dbException(dbException::AssertionFailed);
        return &rec;
    }

    dbReference<T> currentId() const { return dbReference<T>(currentOid()); }

protected:
    T rec;
};

// The database given, or else the current one; dbException when none is open.
inline dbDatabase* dbOrCurrent(dbDatabase* db) {
    if (!db) db = dbDatabase::current();
    if (!db) throw dbException(dbException::DatabaseOpenError, "no database is open");
    return db;
}

// Stores a new record in the open transaction and returns its reference.
template <class T>
dbReference<T> insert(const T& record, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return dbReference<T>(db->insertRecord(dbTableOf<T>(), &record));
}

// The number of records of T a query selects, counted in one statement
// without fetching them; -1 when the condition does not compile.
template <class T>
long long dbCount(const dbQuery& query, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return db->countRecords(dbTableOf<T>(), &query);
}

// The elements of a reference array of T summed over the records a query
// selects, in one statement; -1 when the condition does not compile.
template <class T>
long long dbSumOfLengths(const char* arrayField, const dbQuery& query, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return db->sumOfLengths(dbTableOf<T>(), arrayField, query);
}

// Stepping through T in the order of a field, as "order by field" lists
// it (ties in id order), one record at a time.
// The record after (or before) `ref`; null past the ends or when `ref` is gone.
template <class T>
dbReference<T> dbBesideInOrder(const char* field, dbReference<T> ref, bool forward, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return dbReference<T>(db->besideInOrder(dbTableOf<T>(), field, ref.getOid(), forward));
}
// The first (or last) record in that order; null when there is none.
template <class T>
dbReference<T> dbEndOfOrder(const char* field, bool last, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return dbReference<T>(db->endOfOrder(dbTableOf<T>(), field, last));
}

// Fields or paths of the T records a query selects, read without fetching
// the records (dbDatabase::selectColumns).
template <class T>
bool selectColumns(const dbQuery& query, const std::vector<std::string>& columns,
                   const std::function<void(const dbColumnRow&)>& each, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return db->selectColumns(dbTableOf<T>(), query, columns, false, each);
}

// The number of T records a query selects per distinct combination of the
// columns' values, in that order; the count is the column after them.
template <class T>
bool countGroups(const dbQuery& query, const std::vector<std::string>& columns,
                 const std::function<void(const dbColumnRow&)>& each, dbDatabase* db = nullptr) {
    db = dbOrCurrent(db);
    return db->selectColumns(dbTableOf<T>(), query, columns, true, each);
}
