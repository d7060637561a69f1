#pragma once
// A table's records in name order ("order by name"), as the maintenance
// screens' first, previous, next and last commands step through them. Each
// step is one statement with a bound that finds the neighbour: no screen
// sorts or selects the whole table to step once.
#include "data/Cursors.h"

// Whether a record is at the ends of the name order.
struct NamePlace {
    bool first = false;
    bool last = false;
    bool atFirst() const { return first; }
    bool atLast() const { return last; }
};

template <class T>
NamePlace namePlace(dbReference<T> ref) {
    return {dbBesideInTextOrder<T>("name", ref, false).isNull(), dbBesideInTextOrder<T>("name", ref, true).isNull()};
}

// The first or last record in name order; null when there is none.
template <class T>
dbReference<T> endByName(bool last) {
    return dbEndOfTextOrder<T>("name", last);
}

// The record before or after `ref` in name order: `ref` itself at the ends,
// null when it is gone.
template <class T>
dbReference<T> besideByName(dbReference<T> ref, bool forward) {
    dbReference<T> beside = dbBesideInTextOrder<T>("name", ref, forward);
    if (!beside.isNull() || ref.isNull()) return beside;
    return dbDatabase::current()->recordExists(dbTableOf<T>(), ref.getOid()) ? ref : dbReference<T>();
}
