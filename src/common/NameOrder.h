#pragma once
// A table's records in the order of a field ("order by name" unless another
// is named), as the maintenance screens' first, previous, next and last
// commands step through them. Each step is one statement with a bound that
// finds the neighbour: no screen sorts or selects the whole table to step.
#include "data/Cursors.h"

// Whether a record is at the ends of the order.
struct OrderPlace {
    bool first = false;
    bool last = false;
    bool atFirst() const { return first; }
    bool atLast() const { return last; }
};

template <class T>
OrderPlace orderPlace(dbReference<T> ref, const char* field = "name") {
    return {dbBesideInOrder<T>(field, ref, false).isNull(), dbBesideInOrder<T>(field, ref, true).isNull()};
}

// The first or last record in the order; null when there is none.
template <class T>
dbReference<T> orderEnd(bool last, const char* field = "name") {
    return dbEndOfOrder<T>(field, last);
}

// The record before or after `ref` in the order: `ref` itself at the ends,
// null when it is gone.
template <class T>
dbReference<T> orderStep(dbReference<T> ref, bool forward, const char* field = "name") {
    dbReference<T> beside = dbBesideInOrder<T>(field, ref, forward);
    if (!beside.isNull() || ref.isNull()) return beside;
    return dbDatabase::current()->recordExists(dbTableOf<T>(), ref.getOid()) ? ref : dbReference<T>();
}
