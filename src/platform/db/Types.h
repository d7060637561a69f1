#pragma once
// Object ids, references and arrays: the value types records are made of.
#include "platform/db/Exception.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Object ids are global across tables and never reused; 0 is null.
using oid_t = std::uint32_t;

class dbAnyReference {
public:
    dbAnyReference() = default;
    explicit dbAnyReference(oid_t id) : oid(id) {}
    oid_t getOid() const { return oid; }
    bool isNull() const { return oid == 0; }
    void setNull() { oid = 0; }
    // Where the id lives, for queries that read it when they run.
    const oid_t* oidAddress() const { return &oid; }

protected:
    oid_t oid = 0;
};

// A link to one record of T; null when 0.
template <class T>
class dbReference : public dbAnyReference {
public:
    dbReference() = default;
    explicit dbReference(oid_t id) : dbAnyReference(id) {}
    bool operator==(const dbReference& o) const { return oid == o.oid; }
    bool operator!=(const dbReference& o) const { return oid != o.oid; }
    bool operator<(const dbReference& o) const { return oid < o.oid; }
};

// An ordered list of references (or of bytes): the to-many links of records.
template <class E>
class dbArray {
public:
    dbArray() = default;
    dbArray(std::initializer_list<E> init) : items(init) {}
    explicit dbArray(std::vector<E> v) : items(std::move(v)) {}

    int length() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }

    // Element i; dbException (class 0) when i is not below the length.
    const E& operator[](int i) const {
        if (i < 0 || i >= length()) throw dbException(dbException::AssertionFailed);
        return items[static_cast<std::size_t>(i)];
    }
    E& operator[](int i) {
        if (i < 0 || i >= length()) throw dbException(dbException::AssertionFailed);
        return items[static_cast<std::size_t>(i)];
    }
    const E& get(int i) const { return (*this)[i]; }

    // Puts value at index (0 to length), moving later elements up.
    void insert(const E& value, int index) {
        if (index < 0 || index > length()) throw dbException(dbException::IndexOutOfRangeError);
        items.insert(items.begin() + index, value);
    }
    void append(const E& value) { items.push_back(value); }
    void remove(int index) {
        if (index < 0 || index >= length()) throw dbException(dbException::IndexOutOfRangeError);
        items.erase(items.begin() + index);
    }
    void clear() { items.clear(); }
    void resize(int n) { items.resize(static_cast<std::size_t>(n)); }

    typename std::vector<E>::const_iterator begin() const { return items.begin(); }
    typename std::vector<E>::const_iterator end() const { return items.end(); }
    const E* data() const { return items.data(); }
    E* data() { return items.data(); }
    const std::vector<E>& vector() const { return items; }
    std::vector<E>& vector() { return items; }

    bool operator==(const dbArray& o) const { return items == o.items; }

private:
    std::vector<E> items;
};

using int1 = std::int8_t;
using int2 = std::int16_t;
using int4 = std::int32_t;
using real4 = float;
using real8 = double;

// Field kinds as stored.
enum class dbFieldKind { Int1, Int2, Int4, Real4, Real8, Bool, Text, Date, Reference, RefArray, ByteArray };

// Field flags.
enum : int { HASHED = 1, INDEXED = 2, OWNER = 4 };

// Custom value types (a date) tell the store how they map to a column.
// A specialisation gives: static constexpr dbFieldKind kind; toReal/fromReal.
template <class U>
struct dbFieldTraits;
