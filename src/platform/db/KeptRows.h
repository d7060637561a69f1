#pragma once
// The values of a selection's rows, kept in memory while the select reads
// them, so that walking the selection reads no row of the file twice. A
// selection keeps at most a limited number of bytes: the first rows; those
// after them are read from the file when they are needed.
#include "platform/db/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;
class dbTableDescriptor;

// How a field reads its column: the one SQLite conversion its accessor asks
// for. A kept value is that conversion's result, so that a field reads the
// same from memory as from the statement.
enum class dbColumnRead { Integer, Real, Text, Blob };

// One kept row, read value after value in the order of the table's fields.
class dbKeptRow {
public:
    explicit dbKeptRow(const unsigned char* at) : p(at) {}

    long long integer() {
        const std::uint64_t z = unsignedValue();
        return static_cast<long long>(z >> 1) ^ -static_cast<long long>(z & 1);
    }
    double real() {
        const std::uint64_t z = unsignedValue();
        if (z != 1) {
            // A whole number, kept as one.
            const std::uint64_t w = z >> 1;
            return static_cast<double>(static_cast<long long>(w >> 1) ^ -static_cast<long long>(w & 1));
        }
        double v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
    void text(std::string& v) {
        std::size_t n = 0;
        const void* b = blob(n);
        v.assign(static_cast<const char*>(b), n);
    }
    const void* blob(std::size_t& n) {
        n = static_cast<std::size_t>(unsignedValue());
        const unsigned char* b = p;
        p += n;
        return b;
    }
    std::uint64_t unsignedValue() {
        std::uint64_t v = *p & 0x7F;
        for (int shift = 7; *p++ & 0x80; shift += 7) v |= static_cast<std::uint64_t>(*p & 0x7F) << shift;
        return v;
    }

private:
    const unsigned char* p;
};

class dbKeptRows {
public:
    // Keeps the statement's row: the record's id in column 0, the table's
    // fields after it. False, keeping nothing more, once the limit is reached.
    bool keep(const dbTableDescriptor* table, sqlite3_stmt* s);
    // Puts rows kept in another order in the selection's: row i then holds
    // ids[i] when its record was kept; keeps no more.
    void arrange(const std::vector<oid_t>& ids);
    // Rows 0 to size() - 1 of the selection may be kept, none after.
    std::size_t size() const { return starts.size(); }
    // Reads kept row i into the record; false when it holds another record.
    bool read(const dbTableDescriptor* table, std::size_t i, oid_t oid, void* rec) const;
    // Forgets every row.
    void clear();

    // The most bytes one selection keeps (the same for every selection);
    // returns the former limit.
    static std::size_t setLimit(std::size_t bytes);

private:
    void reserve(std::size_t more);

    std::unique_ptr<unsigned char[]> bytes;
    std::size_t used = 0, capacity = 0;
    std::vector<std::uint32_t> starts;
    bool full = false;
};
