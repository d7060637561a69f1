#pragma once
// kv_ids(list, start): a table-valued function over a list of ids held in
// memory (a cursor's snapshot), from row `start` on, in the list's order.
// Joined to a table by oid it lets one statement read a snapshot's records
// in the snapshot's order, whatever order selected them, without selecting
// or sorting again.
#include "platform/db/Types.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Registers kv_ids on a connection.
void dbRegisterIdList(sqlite3* conn);
// Binds a list to parameter i of a statement using kv_ids; the list must
// outlive every step of the statement until it is reset.
int dbBindIdList(sqlite3_stmt* stmt, int i, const std::vector<oid_t>* list);
