// Statements and what goes through them: records inserted, updated, removed,
// fetched, selected, counted and stepped through in order.
#include "platform/db/Database.h"

#include "platform/db/Cursor.h"
#include "platform/db/DatabaseParts.h"
#include "platform/db/KeptRows.h"
#include "platform/db/QueryCompiler.h"
#include "platform/db/StoreReason.h"

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <unordered_set>

using namespace dbStoreParts;

namespace {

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

}  // namespace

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

sqlite3* dbDatabase::connection() {
    if (conn && inTransaction) writeAllPending();
    return conn;
}

void dbDatabase::attachCursor(dbAnyCursor* c) { cursors.push_back(c); }

void dbDatabase::detachCursor(dbAnyCursor* c) { cursors.erase(std::remove(cursors.begin(), cursors.end(), c), cursors.end()); }

void dbDatabase::resetCursors() {
    for (auto* c : cursors)
        if (c->database() == this) c->reset();
}
