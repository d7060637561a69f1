#pragma once
// Table and field descriptors. A record type T is a plain struct with
//   static constexpr const char* dbTableName = "Member";
//   static void describe(dbFields<Member>& f) { f.field("id", &Member::id, INDEXED); ... }
// Links name their inverse field on the target: f.field("category", &Member::category, "members").
#include "platform/db/KeptRows.h"
#include "platform/db/Types.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct sqlite3_stmt;
class dbTableDescriptor;

// Reads and writes one field of a record (type-erased).
struct dbFieldAccess {
    virtual ~dbFieldAccess() = default;
    virtual void bind(sqlite3_stmt* stmt, int index, const void* rec) const = 0;
    virtual void read(sqlite3_stmt* stmt, int column, void* rec) const = 0;
    // Reads the field from a row kept in memory, its next value.
    virtual void read(dbKeptRow& row, void* rec) const = 0;
    // True only when the stored column certainly holds the field's value, as
    // `column IS ?` with the field bound would find (false writes it again).
    virtual bool same(sqlite3_stmt* stmt, int column, const void* rec) const {
        (void)stmt, (void)column, (void)rec;
        return false;
    }
    // References held by the field (one for a reference, all for an array).
    virtual void refs(const void* rec, std::vector<oid_t>& out) const { (void)rec, (void)out; }
};

struct dbFieldDescriptor {
    std::string name;
    dbFieldKind kind = dbFieldKind::Int4;
    dbColumnRead reads = dbColumnRead::Integer;
    int flags = 0;
    std::string inverseName;                     // "" = no inverse
    dbTableDescriptor* (*targetOf)() = nullptr;  // table of a link's target
    std::shared_ptr<dbFieldAccess> access;

    bool isLink() const { return kind == dbFieldKind::Reference || kind == dbFieldKind::RefArray; }
    dbTableDescriptor* target() const { return targetOf ? targetOf() : nullptr; }
    // The inverse field on the target table, or null.
    const dbFieldDescriptor* inverse() const;
};

class dbTableDescriptor {
public:
    std::string name;
    std::vector<dbFieldDescriptor> fields;
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;

    const dbFieldDescriptor* findField(const std::string& fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
    int fieldIndex(const dbFieldDescriptor* f) const { return static_cast<int>(f - fields.data()); }
};

// SQLite column helpers used by the field accessors.
namespace dbColumn {
void bindInt(sqlite3_stmt* s, int i, long long v);
void bindReal(sqlite3_stmt* s, int i, double v);
void bindText(sqlite3_stmt* s, int i, const std::string& v);
void bindBlob(sqlite3_stmt* s, int i, const void* data, std::size_t n);
long long readInt(sqlite3_stmt* s, int c);
double readReal(sqlite3_stmt* s, int c);
std::string readText(sqlite3_stmt* s, int c);
void readTextInto(sqlite3_stmt* s, int c, std::string& out);
// The blob of column c (pointer valid until the next step).
const void* readBlob(sqlite3_stmt* s, int c, std::size_t& n);
void encodeRefs(const std::vector<oid_t>& ids, std::string& out);
void decodeRefs(const void* data, std::size_t n, std::vector<oid_t>& out);
// Whether column c certainly holds the value, without copying it.
bool sameInt(sqlite3_stmt* s, int c, long long v);
bool sameReal(sqlite3_stmt* s, int c, double v);
bool sameText(sqlite3_stmt* s, int c, const std::string& v);
bool sameBlob(sqlite3_stmt* s, int c, const void* data, std::size_t n);
// The stored reference array's bytes when column c holds a blob of `count` ids.
const unsigned char* refsOfLength(sqlite3_stmt* s, int c, std::size_t count);
inline oid_t storedRef(const unsigned char* p) {
    return static_cast<oid_t>(p[0]) | static_cast<oid_t>(p[1]) << 8 | static_cast<oid_t>(p[2]) << 16 |
           static_cast<oid_t>(p[3]) << 24;
}
}  // namespace dbColumn

// A statement's column as a field reads it (the other source is dbKeptRow).
struct dbStatementColumn {
    sqlite3_stmt* s;
    int c;
    long long integer() const { return dbColumn::readInt(s, c); }
    double real() const { return dbColumn::readReal(s, c); }
    void text(std::string& v) const { dbColumn::readTextInto(s, c, v); }
    const void* blob(std::size_t& n) const { return dbColumn::readBlob(s, c, n); }
};

template <class U>
struct dbIsReference : std::false_type {};
template <class U>
struct dbIsReference<dbReference<U>> : std::true_type {
    using target = U;
};
template <class U>
struct dbIsRefArray : std::false_type {};
template <class U>
struct dbIsRefArray<dbArray<dbReference<U>>> : std::true_type {
    using target = U;
};

template <class T>
dbTableDescriptor* dbTableOf();

template <class U>
constexpr dbColumnRead dbColumnReadOf() {
    if constexpr (std::is_integral_v<U> || dbIsReference<U>::value) return dbColumnRead::Integer;
    else if constexpr (std::is_same_v<U, std::string>) return dbColumnRead::Text;
    else if constexpr (dbIsRefArray<U>::value || std::is_same_v<U, dbArray<int1>>) return dbColumnRead::Blob;
    else return dbColumnRead::Real;  // float, double, and values stored as a real (a date)
}

template <class T, class U>
struct dbMemberAccess final : dbFieldAccess {
    U T::*mp;
    explicit dbMemberAccess(U T::*m) : mp(m) {}

    void bind(sqlite3_stmt* s, int i, const void* rec) const override {
        const U& v = static_cast<const T*>(rec)->*mp;
        if constexpr (std::is_same_v<U, bool>) {
            dbColumn::bindInt(s, i, v ? 1 : 0);
        } else if constexpr (std::is_integral_v<U>) {
            dbColumn::bindInt(s, i, v);
        } else if constexpr (std::is_same_v<U, float>) {
            dbColumn::bindReal(s, i, static_cast<double>(v));
        } else if constexpr (std::is_same_v<U, double>) {
            dbColumn::bindReal(s, i, v);
        } else if constexpr (std::is_same_v<U, std::string>) {
            dbColumn::bindText(s, i, v);
        } else if constexpr (dbIsReference<U>::value) {
            dbColumn::bindInt(s, i, v.getOid());
        } else if constexpr (dbIsRefArray<U>::value) {
            std::vector<oid_t> ids;
            ids.reserve(static_cast<std::size_t>(v.length()));
            for (const auto& r : v) ids.push_back(r.getOid());
            std::string bytes;
            dbColumn::encodeRefs(ids, bytes);
            dbColumn::bindBlob(s, i, bytes.data(), bytes.size());
        } else if constexpr (std::is_same_v<U, dbArray<int1>>) {
            dbColumn::bindBlob(s, i, v.data(), static_cast<std::size_t>(v.length()));
        } else {
            dbColumn::bindReal(s, i, dbFieldTraits<U>::toReal(v));
        }
    }

    void read(sqlite3_stmt* s, int c, void* rec) const override { readFrom(dbStatementColumn{s, c}, rec); }
    void read(dbKeptRow& row, void* rec) const override { readFrom(row, rec); }

    template <class Source>
    void readFrom(Source&& src, void* rec) const {
        U& v = static_cast<T*>(rec)->*mp;
        constexpr dbColumnRead reads = dbColumnReadOf<U>();
        if constexpr (reads == dbColumnRead::Integer) {
            const long long x = src.integer();
            if constexpr (std::is_same_v<U, bool>) v = x != 0;
            else if constexpr (dbIsReference<U>::value) v = U(static_cast<oid_t>(x));
            else v = static_cast<U>(x);
        } else if constexpr (reads == dbColumnRead::Real) {
            const double x = src.real();
            if constexpr (std::is_floating_point_v<U>) v = static_cast<U>(x);
            else dbFieldTraits<U>::fromReal(v, x);
        } else if constexpr (reads == dbColumnRead::Text) {
            src.text(v);
        } else if constexpr (dbIsRefArray<U>::value) {
            std::size_t n = 0;
            const auto* p = static_cast<const unsigned char*>(src.blob(n));
            auto& items = v.vector();
            items.clear();
            if (!p) return;
            items.reserve(n / 4);
            for (std::size_t i = 0; i + 4 <= n; i += 4) items.emplace_back(dbColumn::storedRef(p + i));
        } else {
            std::size_t n = 0;
            const void* p = src.blob(n);
            auto& items = v.vector();
            items.resize(n);
            if (n) std::memcpy(items.data(), p, n);
        }
    }

    bool same(sqlite3_stmt* s, int c, const void* rec) const override {
        const U& v = static_cast<const T*>(rec)->*mp;
        if constexpr (std::is_same_v<U, bool>) {
            return dbColumn::sameInt(s, c, v ? 1 : 0);
        } else if constexpr (std::is_integral_v<U>) {
            return dbColumn::sameInt(s, c, v);
        } else if constexpr (std::is_same_v<U, float>) {
            return dbColumn::sameReal(s, c, static_cast<double>(v));
        } else if constexpr (std::is_same_v<U, double>) {
            return dbColumn::sameReal(s, c, v);
        } else if constexpr (std::is_same_v<U, std::string>) {
            return dbColumn::sameText(s, c, v);
        } else if constexpr (dbIsReference<U>::value) {
            return dbColumn::sameInt(s, c, v.getOid());
        } else if constexpr (dbIsRefArray<U>::value) {
            const unsigned char* p = dbColumn::refsOfLength(s, c, static_cast<std::size_t>(v.length()));
            if (!p) return false;
            for (const auto& r : v) {
                if (dbColumn::storedRef(p) != r.getOid()) return false;
                p += 4;
            }
            return true;
        } else if constexpr (std::is_same_v<U, dbArray<int1>>) {
            return dbColumn::sameBlob(s, c, v.data(), static_cast<std::size_t>(v.length()));
        } else {
            return dbColumn::sameReal(s, c, dbFieldTraits<U>::toReal(v));
        }
    }

    void refs(const void* rec, std::vector<oid_t>& out) const override {
        const U& v = static_cast<const T*>(rec)->*mp;
        if constexpr (dbIsReference<U>::value) {
            out.push_back(v.getOid());
        } else if constexpr (dbIsRefArray<U>::value) {
            for (const auto& r : v) out.push_back(r.getOid());
        }
    }
};

// Collects the fields of T in stored order.
template <class T>
class dbFields {
public:
    explicit dbFields(dbTableDescriptor& t) : table(t) {}

    template <class U>
    void field(const char* name, U T::*mp, int flags = 0) {
        add<U>(name, mp, flags, "");
    }
    // A link with an inverse field on its target.
    template <class U>
    void field(const char* name, U T::*mp, const char* inverse, int flags = 0) {
        add<U>(name, mp, flags, inverse);
    }

private:
    template <class U>
    void add(const char* name, U T::*mp, int flags, const char* inverse) {
        dbFieldDescriptor f;
        f.name = name;
        f.flags = flags;
        f.inverseName = inverse ? inverse : "";
        f.access = std::make_shared<dbMemberAccess<T, U>>(mp);
        f.reads = dbColumnReadOf<U>();
        if constexpr (std::is_same_v<U, bool>) {
            f.kind = dbFieldKind::Bool;
        } else if constexpr (std::is_same_v<U, int1>) {
            f.kind = dbFieldKind::Int1;
        } else if constexpr (std::is_same_v<U, int2>) {
            f.kind = dbFieldKind::Int2;
        } else if constexpr (std::is_same_v<U, int4>) {
            f.kind = dbFieldKind::Int4;
        } else if constexpr (std::is_same_v<U, float>) {
            f.kind = dbFieldKind::Real4;
        } else if constexpr (std::is_same_v<U, double>) {
            f.kind = dbFieldKind::Real8;
        } else if constexpr (std::is_same_v<U, std::string>) {
            f.kind = dbFieldKind::Text;
        } else if constexpr (dbIsReference<U>::value) {
            f.kind = dbFieldKind::Reference;
            f.targetOf = &dbTableOf<typename dbIsReference<U>::target>;
        } else if constexpr (dbIsRefArray<U>::value) {
            f.kind = dbFieldKind::RefArray;
            f.targetOf = &dbTableOf<typename dbIsRefArray<U>::target>;
        } else if constexpr (std::is_same_v<U, dbArray<int1>>) {
            f.kind = dbFieldKind::ByteArray;
        } else {
            f.kind = dbFieldTraits<U>::kind;
        }
        table.fields.push_back(std::move(f));
    }

    dbTableDescriptor& table;
};

// The one descriptor of a record type, built on first use.
template <class T>
dbTableDescriptor* dbTableOf() {
    static dbTableDescriptor* table = [] {
        auto* t = new dbTableDescriptor;
        t->name = T::dbTableName;
        t->create = [] { return static_cast<void*>(new T()); };
        t->destroy = [](void* p) { delete static_cast<T*>(p); };
        dbFields<T> f(*t);
        T::describe(f);
        return t;
    }();
    return table;
}
