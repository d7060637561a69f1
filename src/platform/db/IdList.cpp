#include "platform/db/IdList.h"

#include <sqlite3.h>

#include <new>

namespace {

constexpr const char* pointerType = "kv_ids";

enum Column { ColumnId = 0, ColumnList = 1, ColumnStart = 2 };

struct IdCursor {
    sqlite3_vtab_cursor base;
    const std::vector<oid_t>* list = nullptr;
    sqlite3_int64 row = 0;
};

int idConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
    int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(id INTEGER, list HIDDEN, start HIDDEN)");
    if (rc != SQLITE_OK) return rc;
    auto* tab = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!tab) return SQLITE_NOMEM;
    *tab = sqlite3_vtab{};
    *out = tab;
    return SQLITE_OK;
}

int idDisconnect(sqlite3_vtab* tab) {
    sqlite3_free(tab);
    return SQLITE_OK;
}

// The list is required; the start is optional (0).
int idBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int list = -1, start = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (c.iColumn == ColumnList) {
            if (!c.usable) return SQLITE_CONSTRAINT;
            list = i;
        } else if (c.iColumn == ColumnStart && c.usable) {
            start = i;
        }
    }
    if (list < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[list].argvIndex = 1;
    info->aConstraintUsage[list].omit = 1;
    if (start >= 0) {
        info->aConstraintUsage[start].argvIndex = 2;
        info->aConstraintUsage[start].omit = 1;
    }
    info->idxNum = start >= 0 ? 1 : 0;
    info->estimatedCost = 1;
    info->estimatedRows = 1000;
    return SQLITE_OK;
}

int idOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new (std::nothrow) IdCursor();
    if (!c) return SQLITE_NOMEM;
    *out = &c->base;
    return SQLITE_OK;
}

int idClose(sqlite3_vtab_cursor* cur) {
    delete reinterpret_cast<IdCursor*>(cur);
    return SQLITE_OK;
}

int idFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<IdCursor*>(cur);
    c->list = argc > 0 ? static_cast<const std::vector<oid_t>*>(sqlite3_value_pointer(argv[0], pointerType)) : nullptr;
    c->row = idxNum == 1 && argc > 1 ? sqlite3_value_int64(argv[1]) : 0;
    if (c->row < 0) c->row = 0;
    return SQLITE_OK;
}

int idNext(sqlite3_vtab_cursor* cur) {
    ++reinterpret_cast<IdCursor*>(cur)->row;
    return SQLITE_OK;
}

// The list's length is read at every step: it may have shrunk since the start.
int idEof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<IdCursor*>(cur);
    return !c->list || c->row >= static_cast<sqlite3_int64>(c->list->size());
}

int idColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column) {
    auto* c = reinterpret_cast<IdCursor*>(cur);
    if (column == ColumnId) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>((*c->list)[c->row]));
    else if (column == ColumnStart) sqlite3_result_int64(ctx, c->row);
    else sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int idRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<IdCursor*>(cur)->row;
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module m{};
    // No xCreate: the function exists on every connection it is registered on.
    m.xConnect = idConnect;
    m.xBestIndex = idBestIndex;
    m.xDisconnect = idDisconnect;
    m.xOpen = idOpen;
    m.xClose = idClose;
    m.xFilter = idFilter;
    m.xNext = idNext;
    m.xEof = idEof;
    m.xColumn = idColumn;
    m.xRowid = idRowid;
    return m;
}

const sqlite3_module idModule = makeModule();

}  // namespace

void dbRegisterIdList(sqlite3* conn) { sqlite3_create_module(conn, "kv_ids", &idModule, nullptr); }

int dbBindIdList(sqlite3_stmt* stmt, int i, const std::vector<oid_t>* list) {
    return sqlite3_bind_pointer(stmt, i, const_cast<std::vector<oid_t>*>(list), pointerType, nullptr);
}
