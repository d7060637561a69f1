// Transactions, the savepoints of event handlers, and a transaction the
// engine cancelled: noticed and reported here, ended by the event guard
// (EventGuard.cpp).
#include "platform/db/Database.h"

#include "platform/db/Cursor.h"
#include "platform/db/DatabaseParts.h"
#include "platform/db/StoreReason.h"

#include <sqlite3.h>

#include <iostream>

using namespace dbStoreParts;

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
    const bool tookEarlier = pendingBefore(dbEventDepth()) > 0;
    const bool tookScreens = pendingBefore(dbScreenCommandDepth()) > 0;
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

void dbDatabase::endCancelledTransaction() {
    cancelled = false;
    rollback();
}

void dbDatabase::rollback() {
    checkOpen();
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
