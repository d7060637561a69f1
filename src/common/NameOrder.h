#pragma once
// A table's records in name order ("order by name"), as the maintenance
// screens' first, previous, next and last commands step through them.
#include "data/Cursors.h"

// A record's row in name order and the number of records.
struct NamePlace {
    int row = -1;  // -1: not among them
    int count = 0;
    bool atFirst() const { return row == 0; }
    bool atLast() const { return row == count - 1; }
};

template <class T>
NamePlace namePlace(dbReference<T> ref) {
    kavorCursor<T> order;
    NamePlace place;
    place.count = order.select("order by name");
    if (order.locate(ref)) place.row = order.getPosition();
    return place;
}

// The first or last record in name order; null when there is none.
template <class T>
dbReference<T> endByName(bool last) {
    kavorCursor<T> order;
    if (order.select("order by name") == 0) return {};
    if (last) order.moveLast();
    return order.currentId();
}

// The record before or after `ref` in name order: `ref` itself at the ends,
// null when it is gone.
template <class T>
dbReference<T> besideByName(dbReference<T> ref, bool forward) {
    kavorCursor<T> order;
    order.select("order by name");
    if (!order.locate(ref)) return {};
    if (forward)
        order.moveNext();
    else
        order.movePrev();
    return order.currentId();
}
