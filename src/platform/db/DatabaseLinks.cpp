// Inverse links: a reference or an array kept pointing back at the record
// that points at it, appends to long arrays kept until they are read.
#include "platform/db/Database.h"

#include "platform/db/Cursor.h"
#include "platform/db/DatabaseParts.h"

#include <sqlite3.h>

#include <algorithm>

using namespace dbStoreParts;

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
