#pragma once
// Why the store refused, in the staff's words: the common reasons in Chinese
// from SQLite's result code (and the system's error behind an I/O failure),
// any other as the engine gives it.
#include <string>

struct sqlite3;

std::string storeReason(int resultCode, int systemErrno, const std::string& engineText);

// The same for the connection's last failure.
std::string storeReason(sqlite3* conn);
