#include "data/Cursors.h"

#include <cstring>

kavorAnyCursor::kavorAnyCursor(dbTableDescriptor* table, dbCursorType type, void* buffer)
    : dbAnyCursor(table, type, buffer, &::database) {}

bool kavorAnyCursor::moveTo(int row) {
    if (!allRecords) {
        if (static_cast<unsigned>(row) >= ids.size()) return false;
        setRow(static_cast<std::size_t>(row));
        position = row;
        return true;
    }
    // Over all records the cursor steps from where it stands; positions
    // compare unsigned, so -1 is past every row.
    unsigned pos = static_cast<unsigned>(position);
    unsigned target = static_cast<unsigned>(row);
    if (pos < target) {
        if (!current) return false;
        std::size_t avail = ids.size() - 1 - index;
        std::size_t steps = target - pos;
        if (steps <= avail) {
            index += steps;
            position = row;
            return true;
        }
        index += avail;
        position += static_cast<int>(avail);
        return false;
    }
    if (pos > target) {
        if (!current) return false;
        std::size_t avail = index;
        std::size_t steps = pos - target;
        if (steps <= avail) {
            index -= steps;
            position = row;
            return true;
        }
        index = 0;
        position -= static_cast<int>(avail);
        return false;
    }
    return current;
}

bool kavorAnyCursor::moveNext() {
    if (!stepNext()) return false;
    ++position;
    return true;
}

bool kavorAnyCursor::movePrev() {
    if (!stepPrev()) return false;
    --position;
    return true;
}

bool kavorAnyCursor::moveFirst() {
    position = 0;
    return stepFirst();
}

bool kavorAnyCursor::moveLast() {
    position = getNumberOfRecords() - 1;
    return stepLast();
}

kavorBuffer::kavorBuffer() {
    first = new KavBlock{new char[512], 512, nullptr};
    current = first;
}

kavorBuffer::~kavorBuffer() {
    for (KavBlock* b = first; b;) {
        KavBlock* n = b->next;
        delete[] b->data;
        delete b;
        b = n;
    }
}

const char* kavorBuffer::add(const char* text) {
    static const char empty[] = "";
    if (!text || !*text) return empty;
    int len = static_cast<int>(std::strlen(text));
    // A block never fills to its last byte; a block too small is passed over.
    while (used + len + 1 >= current->size) {
        if (!current->next) current->next = new KavBlock{new char[static_cast<std::size_t>(len) + 1026], len + 1026, nullptr};
        current = current->next;
        used = 0;
    }
    char* p = current->data + used;
    std::memcpy(p, text, static_cast<std::size_t>(len) + 1);
    used += len + 1;
    return p;
}

void kavorBuffer::reset() {
    current = first;
    used = 0;
}
