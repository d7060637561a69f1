#pragma once
// What the files of dbDatabase share: names in SQL, a cached statement's use,
// the class of an engine's error, the columns a table declares. Only the
// store's own files include it.
#include "platform/db/Exception.h"
#include "platform/db/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace dbStoreParts {

// A name as an SQL identifier; a column another program named may hold quotes.
inline std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

inline int errorClass(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_NOMEM: return dbException::OutOfMemoryError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return dbException::Deadlock;
    case SQLITE_READONLY: return dbException::DatabaseReadOnly;
    default: return dbException::FileError;
    }
}

// Resets a cached statement when the use ends.
struct StmtUse {
    sqlite3_stmt* s;
    explicit StmtUse(sqlite3_stmt* st) : s(st) {}
    ~StmtUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Column names as SQLite compares them: ASCII letters in either case.
inline bool sameColumn(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The table's own columns: the id and a column for each field.
inline bool declaresColumn(const dbTableDescriptor* t, const std::string& name) {
    return sameColumn(name, "oid") ||
           std::any_of(t->fields.begin(), t->fields.end(), [&](const auto& f) { return sameColumn(f.name, name); });
}

}  // namespace dbStoreParts
