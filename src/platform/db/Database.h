#pragma once
// The database: one SQLite file, one transaction at a time begun by the first
// access after a commit or rollback, a flock that keeps other processes out.
#include "platform/db/EventHooks.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class dbAnyCursor;
class dbKeptRows;
class dbQuery;

// One row read by dbDatabase::selectColumns; column c as the caller named it.
class dbColumnRow {
public:
    // A path that runs into a missing record reads null.
    bool isNull(int c) const;
    long long integer(int c) const;
    double real(int c) const;
    std::string text(int c) const;

private:
    friend class dbDatabase;
    explicit dbColumnRow(sqlite3_stmt* s) : stmt(s) {}
    sqlite3_stmt* stmt;
};

class dbDatabase : private dbEventParticipant {
public:
    enum dbAccessType { dbReadOnly = 0, dbAllAccess = 1 };
    static constexpr unsigned INFINITE = 0xFFFFFFFFu;

    explicit dbDatabase(dbAccessType type = dbAllAccess, std::size_t initSize = 1048576,
                        std::size_t extensionQuantum = 4194304, std::size_t initIndexSize = 65536,
                        int nThreads = 1);
    virtual ~dbDatabase();
    dbDatabase(const dbDatabase&) = delete;
    dbDatabase& operator=(const dbDatabase&) = delete;

    // Tables in the order they are created in a new file.
    void registerTable(dbTableDescriptor* table);
    const std::vector<dbTableDescriptor*>& tables() const { return tableList; }

    // Opens (creating or converting the file); false when it cannot be opened,
    // after writing the reason to stderr. Only a file of ours is opened: a file
    // that is not empty and lacks the store's own table is never changed. A
    // file or folder that cannot be written is refused before anything is done.
    bool open(const char* name, const char* fileName = nullptr, unsigned waitLockTimeout = INFINITE,
              int commitDelay = 0);
    // Whether the file may replace ours: it carries the store table with the
    // fingerprint of this schema or of one of the known earlier schemas (a
    // file an earlier build wrote, which open converts), it is intact, and
    // every registered table it holds reads through. The file is only read;
    // false after writing the reason to stderr. An empty or missing file is
    // no data file.
    bool checkFile(const std::string& file) const;
    // Why the last open failed, in the staff's words, when the system gave
    // the reason (a file or folder that cannot be written); empty otherwise.
    const std::string& openFailureReason() const { return openFailure; }
    // Commits what is pending and closes the file.
    void close();
    bool isOpen() const { return opened; }

    // Both end the open transaction. A commit is refused (dbException
    // TransactionCancelled) while the transaction is cancelled; a rollback
    // leaves the cancel in force: only the event guard ends it.
    void commit();
    void rollback();
    // Whether the engine cancelled the open transaction (a full disk, an I/O
    // error) while it held writes: what a screen still shows as pending is
    // not in the file. Every write and commit is refused until the event
    // guard ends the cancel, once the screen command it belongs to has ended
    // (EventGuard.h), so that nothing of it is half stored. The engine's own
    // state is asked before every write and commit, so a loss after any
    // statement is found (DatabaseTransactions.cpp).
    bool transactionCancelled() const override { return cancelled; }
    // Begins a transaction holding the file for this process alone.
    void lockExclusive();

    // Stored columns that the record types no longer declare are dropped at
    // open when they hold nothing but nulls and zero values (0, "", empty);
    // a column holding anything else stays, unused.
    void setDropUndeclaredFields(bool on) { dropUndeclared = on; }

    // The declared schema as one number (the tables, their fields and the
    // option above); each open that checks the tables writes it into the file.
    long long schemaFingerprint() const;
    // Records a new file starts with, written by open in the transaction that
    // makes the file's tables, so that the file is written by one commit. A
    // failure in it fails the open and leaves the file empty.
    void setNewFileRecords(std::function<void()> write) { newFileRecords = std::move(write); }

    // Fingerprints that earlier builds wrote: checkFile takes their files.
    void setKnownSchemas(std::vector<long long> fingerprints) { knownSchemas = std::move(fingerprints); }

    // Processes that have the file open: 1 for this one alone, more when
    // another process held it when this one opened.
    int getNumberOfUsers() const { return opened ? (sharedWithOthers ? 2 : 1) : 0; }

    const std::string& getFileName() const { return fileName; }

    // The database the cursors and insert<T> use by default (the last opened).
    static dbDatabase* current();

    // ---- used by cursors and insert<T> ----
    oid_t insertRecord(dbTableDescriptor* table, const void* rec);
    void updateRecord(dbTableDescriptor* table, oid_t oid, const void* rec);
    void removeRecord(dbTableDescriptor* table, oid_t oid);
    // Fetches a record into rec; false when there is no such record.
    bool fetchRecord(dbTableDescriptor* table, oid_t oid, void* rec);
    bool recordExists(dbTableDescriptor* table, oid_t oid);
    // Selects object ids (every record for a null query); false (and a
    // message on stderr) when the condition does not compile. `kept`
    // receives the values of the rows as the select reads them, as many as
    // it keeps.
    bool selectIds(dbTableDescriptor* table, const dbQuery* query, std::vector<oid_t>& out, dbKeptRows& kept);
    // What this connection has written so far (links kept for later are
    // written first): the same mark means nothing was written or undone in
    // between, so that values read before still hold.
    std::uint64_t writeMark();
    // The number of records a query selects (all of them for null) in one
    // statement; -1 (and a message on stderr) when the condition does not compile.
    long long countRecords(dbTableDescriptor* table, const dbQuery* query);
    // The elements of a reference array summed over the records a query
    // selects, in one statement; -1 when the condition does not compile.
    long long sumOfLengths(dbTableDescriptor* table, const std::string& arrayField, const dbQuery& query);
    // Steps through a table in the order of a field ("order by field", texts
    // in the shop's order, ties in id order) without selecting or sorting it:
    // the record after (or before) `oid`, 0 past the ends or when `oid` is
    // gone. An indexed field is stepped by its index.
    oid_t besideInOrder(dbTableDescriptor* table, const std::string& field, oid_t oid, bool forward);
    // The first (or last) record in that order; 0 in an empty table.
    oid_t endOfOrder(dbTableDescriptor* table, const std::string& field, bool last);

    // Reads fields of the records a query selects, in its order, without
    // fetching the records: each column names a field or a path through
    // references ("subItem.item.name"). With countGroups, one row per distinct
    // combination of the columns' values, in that order, with the number of
    // its records after them: one aggregate. `each` must not use the
    // database. False (and a message on stderr) when it does not compile.
    bool selectColumns(dbTableDescriptor* table, const dbQuery& query, const std::vector<std::string>& columns,
                       bool countGroups, const std::function<void(const dbColumnRow&)>& each);

    void attachCursor(dbAnyCursor* c);
    void detachCursor(dbAnyCursor* c);

    // The open connection (tests and tools), with every link of the open
    // transaction written, so that statements of their own see it.
    sqlite3* connection();

private:
    struct TableStatements {
        std::string insertSql, fetchSql, existsSql, deleteSql;
        std::string selectAllSql;  // every record in table order, its id and fields
        // Per field: read it, write it, append ids to it (a reference array).
        std::vector<std::string> fieldReadSql, fieldWriteSql, fieldAppendSql;
        std::string linkSql;           // the link columns that inverses or ownership need
        std::vector<int> linkFields;   // their field indexes
    };
    // A running handler and its savepoint, taken at the first write made
    // while it runs.
    struct EventFrame {
        int depth;
        bool savepoint = false;
        // The writes pending when the savepoint was taken: those of handlers
        // that had ended before it.
        std::uint64_t pendingBefore = 0;
    };

    friend class dbAnyCursor;

    void eventBegun(int depth) override;
    void eventEnded(int depth, bool failed) override;
    void endCancelledTransaction() override;
    bool holdsEntries() const override;

    // True (with openFailure set) when path exists and does not allow mode.
    bool refuseUnwritable(const std::string& path, int mode);
    void checkOpen();
    // Begins a transaction unless one is open; one the engine ended on its
    // own is taken as lost first.
    void beginIfNeeded();
    // Refuses a write of a cancelled or lost transaction, begins one, and
    // takes the savepoints of the running handlers.
    void beforeWrite();
    // Whether the engine ended the open transaction on its own (a failure
    // that a caller caught, a read that failed); it is then handled as lost.
    bool noticeLoss();
    void exec(const char* sql);
    sqlite3_stmt* prepare(const std::string& sql);
    // The same for a text kept in tableSql, found by its address: hashing a
    // long statement text at every record read costs more than reading it.
    sqlite3_stmt* prepareKept(const std::string& sql);
    [[noreturn]] void fail(const std::string& what);
    // Steps s once: true at a row, false past the last; a failure (a read the
    // disk refused, no memory) is raised as `failure`, never taken for the end.
    bool stepRow(sqlite3_stmt* s, const std::string& failure);
    // Steps s once: the id in its first column, 0 when there is no row; a
    // failure is raised as `failure` and the table's name.
    oid_t stepOid(sqlite3_stmt* s, const char* failure, const dbTableDescriptor* t);
    void endTransaction();
    // The engine ended the open transaction on its own (a failed statement,
    // a failed undo): when it held writes, it is cancelled and reported to
    // the event guard with what it took (EventHooks.h).
    void transactionLost();
    // The rows the open transaction has changed and not undone.
    std::uint64_t pendingWrites() const;
    // The writes pending from before the handler at `depth` began writing:
    // all of them when it has written nothing.
    std::uint64_t pendingBefore(int depth) const;
    void refuseIfCancelled() const;
    // Leaves the transaction open when asked (the first records of a new file join it).
    bool createSchema(bool leaveOpen);
    bool convertTable(dbTableDescriptor* t);
    const TableStatements& statements(dbTableDescriptor* t);
    // One of a field's statements (which: fieldReadSql, ...).
    const std::string& fieldSql(dbTableDescriptor* t, const dbFieldDescriptor& f,
                                std::vector<std::string> TableStatements::*which);

    // Reads the link columns of a record; false when it does not exist.
    bool readLinks(dbTableDescriptor* t, oid_t oid, std::vector<std::vector<oid_t>>& out);
    oid_t readRef(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid);
    void writeRef(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, oid_t value);
    void readArray(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, std::vector<oid_t>& out);
    void writeArray(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, const std::vector<oid_t>& ids);
    // Makes target's inverse of field f (held by a record `self`) point at self.
    void linkInverse(dbTableDescriptor* selfTable, const dbFieldDescriptor& f, oid_t target, oid_t self);
    // Takes self out of target's inverse of field f.
    void unlinkInverse(const dbFieldDescriptor& f, oid_t target, oid_t self);
    void removeCascade(dbTableDescriptor* table, oid_t oid);
    // Appending a link to a reference array is kept until the array is read
    // or the transaction ends: rewriting a long array for each new link
    // would make adding n links to one record cost n squared.
    void appendLater(dbTableDescriptor* t, const dbFieldDescriptor& f, oid_t oid, oid_t id);
    void writePending(dbTableDescriptor* t);
    void writeAllPending();
    void touched(oid_t oid);
    void refetchTouched();
    void resetCursors();

    std::vector<dbTableDescriptor*> tableList;
    sqlite3* conn = nullptr;
    int lockFd = -1;
    bool opened = false;
    bool sharedWithOthers = false;
    bool inTransaction = false;
    // The connection's count of changed rows that the open transaction's
    // pending writes start from (raised by what a savepoint's undo took back).
    std::int64_t writesBase = 0;
    bool cancelled = false;
    // A new file's first commit: its failure fails the open, nothing more.
    bool firstCommit = false;
    bool dropUndeclared = false;
    std::string dbName;
    std::string fileName;
    std::string openFailure;
    std::vector<long long> knownSchemas;
    std::function<void()> newFileRecords;
    oid_t nextOid = 1;
    bool oidDirty = false;
    std::unordered_map<std::string, sqlite3_stmt*> stmtCache;
    // By the address of a text in tableSql; cleared with it.
    std::unordered_map<const std::string*, sqlite3_stmt*> keptStmts;
    std::unordered_map<dbTableDescriptor*, TableStatements> tableSql;
    std::vector<dbAnyCursor*> cursors;
    std::vector<EventFrame> frames;
    std::unordered_set<oid_t> removing;  // records being removed by the current cascade
    std::vector<oid_t> touchedIds;
    // Per table: (field index, record) -> ids to append, in order.
    std::unordered_map<dbTableDescriptor*, std::map<std::pair<int, oid_t>, std::vector<oid_t>>> pendingAppends;
    // Writes undone by a rollback to a savepoint: they change what was read
    // without adding to SQLite's count of changes.
    std::uint64_t undoneWrites = 0;
};
