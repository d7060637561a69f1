#pragma once
// Cursors with a 0-based row position, feeding the virtual grids and combo
// boxes; and the pool that keeps texts alive until a write or select has run.
#include "data/Database.h"
#include "platform/db/Cursor.h"

#include <algorithm>
#include <memory>
#include <vector>

class kavorAnyCursor : public dbAnyCursor {
public:
    kavorAnyCursor(dbTableDescriptor* table, dbCursorType type, void* buffer);

    int select() {
        position = 0;
        return dbAnyCursor::select();
    }
    int select(const char* condition) {
        position = 0;
        return dbAnyCursor::select(condition);
    }
    int select(dbQuery& query) {
        position = 0;
        return dbAnyCursor::select(query);
    }

    // Makes the record at the row current, without fetching it.
    bool moveTo(int row);
    bool moveNext();
    bool movePrev();
    bool moveFirst();
    bool moveLast();
    int getPosition() const { return position; }

protected:
    int position = 0;
};

template <class T>
class kavorCursor : public kavorAnyCursor {
public:
    explicit kavorCursor(dbCursorType type = dbCursorViewOnly) : kavorAnyCursor(dbTableOf<T>(), type, &rec) {}
    explicit kavorCursor(int type) : kavorCursor(static_cast<dbCursorType>(type)) {}

    // The record at a row, fetched; nothing past the end.
    T* at(int row) { return moveTo(row) && fetchCurrent() ? &rec : nullptr; }
    // The referenced record, which becomes the whole selection; nothing for a
    // null reference or a removed record. The position is left as it was.
    T* at(const dbReference<T>& ref) {
        if (ref.isNull() || !selectOne(ref.getOid())) return nullptr;
        return &rec;
    }
    // Finds the record among the rows; the position is its row, or -1.
    T* locate(const dbReference<T>& ref) {
        if (!moveFirst()) return nullptr;
        do {
            if (currentOid() == ref.getOid()) return fetchCurrent() ? &rec : nullptr;
        } while (moveNext());
        position = -1;
        return nullptr;
    }
    dbReference<T> currentId() const { return dbReference<T>(currentOid()); }
    T* next() { return moveNext() && fetchCurrent() ? &rec : nullptr; }
    T* get() { return current ? &rec : nullptr; }
    T* operator->() {
        requireCurrent();
        return &rec;
    }
    T& operator*() { return *operator->(); }

    // Sorted ids of the rows, to find a record's slot with findOidPosition.
    bool buildOidIndex() {
        sortedIds.reset();
        sortedCount = 0;
        int n = getNumberOfRecords();
        if (n < 1) return false;
        sortedIds = std::make_unique<oid_t[]>(static_cast<std::size_t>(n));
        moveFirst();
        for (int i = 0; i < n; ++i) {
            sortedIds[static_cast<std::size_t>(i)] = currentOid();
            if (!moveNext()) break;
        }
        sortedCount = n;
        std::sort(sortedIds.get(), sortedIds.get() + n);
        moveFirst();
        fetchCurrent();
        return true;
    }
    int findOidPosition(oid_t oid) const {
        if (!sortedIds) return -1;
        int n = std::min(sortedCount, getNumberOfRecords());
        oid_t* b = sortedIds.get();
        oid_t* it = std::lower_bound(b, b + n, oid);
        return it != b + n && *it == oid ? static_cast<int>(it - b) : -1;
    }

protected:
    T rec;
    std::unique_ptr<oid_t[]> sortedIds;
    int sortedCount = 0;
};

// The record's row among all the records of its table in select order (the
// row a list of them shows it at); -1 for a null or missing record.
template <class T>
int rowOf(const dbReference<T>& ref) {
    if (ref.isNull()) return -1;
    kavorCursor<T> rows;
    rows.select();
    return rows.locate(ref) ? rows.getPosition() : -1;
}

// A pool of text copies that stay valid until reset or destruction.
class kavorBuffer {
public:
    kavorBuffer();
    ~kavorBuffer();
    kavorBuffer(const kavorBuffer&) = delete;
    kavorBuffer& operator=(const kavorBuffer&) = delete;

    const char* add(const char* text);
    const char* add(const std::string& text) { return add(text.c_str()); }
    void reset();

    struct KavBlock {
        char* data;
        int size;
        KavBlock* next;
    };
    int used = 0;
    KavBlock* first;
    KavBlock* current;
};
