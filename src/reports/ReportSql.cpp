#include "reports/ReportSql.h"

#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/db/Exception.h"
#include "platform/db/StoreReason.h"

#include <sqlite3.h>

#include <iostream>

ReportStatement::ReportStatement(const char* sql) {
    // A read through the layer first, so the aggregate sees the open
    // transaction (and begins it when none is open).
    {
        dbCursor<Config> settings;
        settings.select();
    }
    sqlite3* conn = database.connection();
    if (!conn) throw dbException(dbException::DatabaseOpenError, "no database is open");
    if (sqlite3_prepare_v2(conn, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(conn);
        std::cerr << "Report query failed: " << message << "\n";
        throw dbException(dbException::FileError, message, 0, storeReason(conn));
    }
}

ReportStatement::~ReportStatement() { sqlite3_finalize(stmt_); }

ReportStatement& ReportStatement::bind(int i, double value) {
    sqlite3_bind_double(stmt_, i, value);
    return *this;
}

ReportStatement& ReportStatement::bind(int i, long long value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
}

bool ReportStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string message = sqlite3_errmsg(sqlite3_db_handle(stmt_));
    std::cerr << "Report query failed: " << message << "\n";
    throw dbException(dbException::FileError, message, 0, storeReason(sqlite3_db_handle(stmt_)));
}

long long ReportStatement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }
double ReportStatement::real(int col) const { return sqlite3_column_double(stmt_, col); }
bool ReportStatement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
