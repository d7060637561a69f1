#include "platform/db/KeptRows.h"

#include "platform/db/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>

// A kept row: the record's id, then each field's value as its accessor reads
// it. Integers are zigzag varints; a real is a varint too when it is a whole
// number (prices, counts), else the marker 1 and its eight bytes; texts and
// blobs are their length and bytes.

namespace {

std::size_t limitBytes = std::size_t{16} << 20;

// A row of the selection that was not kept, after arrange.
constexpr std::uint32_t notKept = 0xFFFFFFFF;

// The most one value's fixed part takes: a varint, or the marker and a double.
constexpr std::size_t valueBytes = 10;

unsigned char* putUnsigned(unsigned char* p, std::uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    return p;
}

std::uint64_t zigzag(long long v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

unsigned char* putReal(unsigned char* p, double v) {
    // Whole numbers well inside a double's exact range; never -0.0.
    if (std::fabs(v) < 4503599627370496.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v)))
        return putUnsigned(p, zigzag(static_cast<long long>(v)) << 1);
    *p++ = 1;
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}

}  // namespace

std::size_t dbKeptRows::setLimit(std::size_t bytes) {
    std::swap(limitBytes, bytes);
    return bytes;
}

void dbKeptRows::reserve(std::size_t more) {
    if (capacity - used >= more) return;
    // Grown by doubling, but no further than the limit needs.
    std::size_t grown = std::max({used + more, capacity * 2, std::size_t{4096}});
    grown = std::max(used + more, std::min(grown, limitBytes));
    auto fresh = std::make_unique<unsigned char[]>(grown);
    if (used) std::memcpy(fresh.get(), bytes.get(), used);
    bytes = std::move(fresh);
    capacity = grown;
}

bool dbKeptRows::keep(const dbTableDescriptor* table, sqlite3_stmt* s) {
    if (full) return false;
    const auto& fields = table->fields;
    const std::size_t start = used;
    reserve(valueBytes * (fields.size() + 1));
    unsigned char* p = putUnsigned(bytes.get() + used, static_cast<std::uint64_t>(sqlite3_column_int64(s, 0)));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int c = static_cast<int>(i) + 1;
        switch (fields[i].reads) {
        case dbColumnRead::Integer:
            p = putUnsigned(p, zigzag(sqlite3_column_int64(s, c)));
            break;
        case dbColumnRead::Real:
            p = putReal(p, sqlite3_column_double(s, c));
            break;
        case dbColumnRead::Text:
        case dbColumnRead::Blob: {
            const void* v = fields[i].reads == dbColumnRead::Text ? static_cast<const void*>(sqlite3_column_text(s, c))
                                                                  : sqlite3_column_blob(s, c);
            const auto n = v ? static_cast<std::size_t>(sqlite3_column_bytes(s, c)) : 0;
            if (n) {
                // Room for this value and the fixed parts of those after it.
                used = static_cast<std::size_t>(p - bytes.get());
                reserve(n + valueBytes * (fields.size() - i + 1));
                p = bytes.get() + used;
            }
            p = putUnsigned(p, n);
            if (n) std::memcpy(p, v, n);
            p += n;
            break;
        }
        }
    }
    used = static_cast<std::size_t>(p - bytes.get());
    if (used + sizeof(std::uint32_t) * (starts.size() + 1) > limitBytes) {
        used = start;
        full = true;
        return false;
    }
    starts.push_back(static_cast<std::uint32_t>(start));
    return true;
}

void dbKeptRows::arrange(const std::vector<oid_t>& ids) {
    // Where each kept record's row starts, by its id: an open-addressed
    // table (ids are never 0), one probe or two a lookup.
    std::size_t slots = 16;
    while (slots < starts.size() * 2) slots *= 2;
    const int shift = 64 - std::countr_zero(slots);
    auto slotOf = [shift](oid_t id) { return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ULL) >> shift); };
    std::vector<std::pair<oid_t, std::uint32_t>> table(slots);
    for (std::uint32_t start : starts) {
        const auto id = static_cast<oid_t>(dbKeptRow(bytes.get() + start).unsignedValue());
        std::size_t i = slotOf(id);
        while (table[i].first) i = (i + 1) & (slots - 1);
        table[i] = {id, start};
    }
    std::vector<std::uint32_t> arranged;
    arranged.reserve(ids.size());
    for (oid_t id : ids) {
        std::size_t i = slotOf(id);
        while (table[i].first && table[i].first != id) i = (i + 1) & (slots - 1);
        arranged.push_back(table[i].first == id ? table[i].second : notKept);
    }
    while (!arranged.empty() && arranged.back() == notKept) arranged.pop_back();
    starts.swap(arranged);
    full = true;
}

bool dbKeptRows::read(const dbTableDescriptor* table, std::size_t i, oid_t oid, void* rec) const {
    if (i >= starts.size() || starts[i] == notKept) return false;
    dbKeptRow row(bytes.get() + starts[i]);
    if (row.unsignedValue() != oid) return false;
    for (const auto& f : table->fields) f.access->read(row, rec);
    return true;
}

void dbKeptRows::clear() {
    // A large store is given back; a small one serves the next selection.
    if (capacity > (std::size_t{64} << 10)) {
        bytes.reset();
        capacity = 0;
        std::vector<std::uint32_t>().swap(starts);
    }
    starts.clear();
    used = 0;
    full = false;
}
