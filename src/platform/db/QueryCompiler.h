#pragma once
// Compiles condition texts to SQL over the stored tables. Values only ever
// reach SQL as bound parameters.
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <string>
#include <vector>

struct sqlite3_stmt;

struct dbCompiledQuery {
    std::string sql;       // SELECT t0.oid FROM ... WHERE ... ORDER BY ...
    std::string rowSql;    // the same selecting t0.oid and each field of t0 after it
    std::string rowScanSql;  // rowSql without its order
    bool ordersText = false;  // it sorts by a text in the shop's order
    std::string countSql;  // SELECT count(*) FROM ... WHERE ... (same parameters)
    std::string from;      // FROM ... WHERE ... (same parameters), for other aggregates
    struct Param {
        int element = -1;          // index of the query element, or -1 for a literal
        dbQueryElement::Kind kind = dbQueryElement::Int;
        std::string literal;       // a string literal of the condition text
    };
    std::vector<Param> params;
    std::vector<dbTableDescriptor*> tables;  // the base table and the ones joined
};

// The compiled form of a query over a table (cached); null after writing the
// error and its position to stderr when it does not compile.
const dbCompiledQuery* dbCompileQuery(dbTableDescriptor* table, const dbQuery& query);
// Compiles without caching; error receives the message.
bool dbCompileQueryInto(dbTableDescriptor* table, const dbQuery& query, dbCompiledQuery& out, std::string& error);
// The same selection reading the given fields or paths through references
// ("subItem.item.name") instead of the object id; with countGroups, one row
// per distinct combination of their values, in that order, with the number
// of records as a last column.
bool dbCompileColumnsInto(dbTableDescriptor* table, const dbQuery& query, const std::vector<std::string>& columns,
                          bool countGroups, dbCompiledQuery& out, std::string& error);
void dbBindQuery(sqlite3_stmt* stmt, const dbCompiledQuery& compiled, const dbQuery& query);
// "SELECT t0.oid, t0.<each field>": a whole row of the table named t0, its id
// in column 0 and its fields after it in their order.
std::string dbSelectRow(const dbTableDescriptor* table);
