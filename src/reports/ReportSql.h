#pragma once
// Aggregates of the reports, each one SQL statement over the stored tables of
// the open database, run inside its open transaction. Values are bound.
#include <string>

struct sqlite3_stmt;

class ReportStatement {
public:
    explicit ReportStatement(const char* sql);
    ~ReportStatement();
    ReportStatement(const ReportStatement&) = delete;
    ReportStatement& operator=(const ReportStatement&) = delete;

    // Binds parameter i (1-based).
    ReportStatement& bind(int i, double value);
    ReportStatement& bind(int i, long long value);
    // The next row; false after the last. Raises dbException on an engine error.
    bool step();

    long long integer(int col) const;
    double real(int col) const;
    bool isNull(int col) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};
