#pragma once
// Statements run on a file through SQLite alone, as another program would:
// for files the store did not write.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

inline void runSqlite(const std::string& file, const std::string& sql) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &c), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(c);
}
