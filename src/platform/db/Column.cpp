#include "platform/db/Table.h"

#include <sqlite3.h>

#include <cstring>

namespace dbColumn {

void bindInt(sqlite3_stmt* s, int i, long long v) { sqlite3_bind_int64(s, i, v); }
void bindReal(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    // Not copied: a record's texts are bound only while it is written, and the
    // statement's bindings are cleared before the write returns.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}
void bindBlob(sqlite3_stmt* s, int i, const void* data, std::size_t n) {
    // An empty array is an empty blob, not NULL.
    static const char empty = 0;
    if (n == 0) sqlite3_bind_blob(s, i, &empty, 0, SQLITE_STATIC);
    else sqlite3_bind_blob(s, i, data, static_cast<int>(n), SQLITE_TRANSIENT);
}
long long readInt(sqlite3_stmt* s, int c) { return sqlite3_column_int64(s, c); }
double readReal(sqlite3_stmt* s, int c) { return sqlite3_column_double(s, c); }
std::string readText(sqlite3_stmt* s, int c) {
    const unsigned char* p = sqlite3_column_text(s, c);
    int n = sqlite3_column_bytes(s, c);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}
void readTextInto(sqlite3_stmt* s, int c, std::string& out) {
    const unsigned char* p = sqlite3_column_text(s, c);
    if (p) out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
    else out.clear();
}
const void* readBlob(sqlite3_stmt* s, int c, std::size_t& n) {
    const void* p = sqlite3_column_blob(s, c);
    n = static_cast<std::size_t>(sqlite3_column_bytes(s, c));
    return p;
}

// Reference arrays are stored as little-endian 32-bit ids, in order.
void encodeRefs(const std::vector<oid_t>& ids, std::string& out) {
    out.resize(ids.size() * 4);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        oid_t v = ids[i];
        out[i * 4] = static_cast<char>(v & 0xFF);
        out[i * 4 + 1] = static_cast<char>(v >> 8 & 0xFF);
        out[i * 4 + 2] = static_cast<char>(v >> 16 & 0xFF);
        out[i * 4 + 3] = static_cast<char>(v >> 24 & 0xFF);
    }
}

void decodeRefs(const void* data, std::size_t n, std::vector<oid_t>& out) {
    out.clear();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    if (!p) return;
    out.reserve(n / 4);
    for (std::size_t i = 0; i + 4 <= n; i += 4) out.push_back(storedRef(p + i));
}

bool sameInt(sqlite3_stmt* s, int c, long long v) {
    return sqlite3_column_type(s, c) == SQLITE_INTEGER && sqlite3_column_int64(s, c) == v;
}

bool sameReal(sqlite3_stmt* s, int c, double v) {
    const int type = sqlite3_column_type(s, c);
    return (type == SQLITE_FLOAT || type == SQLITE_INTEGER) && sqlite3_column_double(s, c) == v;
}

bool sameText(sqlite3_stmt* s, int c, const std::string& v) {
    if (sqlite3_column_type(s, c) != SQLITE_TEXT) return false;
    const unsigned char* p = sqlite3_column_text(s, c);
    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, c));
    return p && n == v.size() && (n == 0 || std::memcmp(p, v.data(), n) == 0);
}

bool sameBlob(sqlite3_stmt* s, int c, const void* data, std::size_t n) {
    if (sqlite3_column_type(s, c) != SQLITE_BLOB) return false;
    const void* p = sqlite3_column_blob(s, c);
    if (static_cast<std::size_t>(sqlite3_column_bytes(s, c)) != n) return false;
    return n == 0 || (p && std::memcmp(p, data, n) == 0);
}

const unsigned char* refsOfLength(sqlite3_stmt* s, int c, std::size_t count) {
    static const unsigned char none = 0;
    if (sqlite3_column_type(s, c) != SQLITE_BLOB) return nullptr;
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
    if (static_cast<std::size_t>(sqlite3_column_bytes(s, c)) != count * 4) return nullptr;
    return p ? p : &none;
}

}  // namespace dbColumn

const dbFieldDescriptor* dbFieldDescriptor::inverse() const {
    if (inverseName.empty()) return nullptr;
    dbTableDescriptor* t = target();
    return t ? t->findField(inverseName) : nullptr;
}
