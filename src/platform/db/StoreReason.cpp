#include "platform/db/StoreReason.h"

#include "platform/text/SystemReason.h"

#include <sqlite3.h>

std::string storeReason(int resultCode, int systemErrno, const std::string& engineText) {
    // What the system said is the most precise reason where the engine
    // failed at the file.
    const std::string system = commonSystemReason(systemErrno);
    switch (resultCode & 0xff) {
        case SQLITE_FULL:
            return "磁碟已滿";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "沒有權限";
        case SQLITE_READONLY:
            return system.empty() ? "檔案是唯讀的" : system;
        case SQLITE_IOERR:
            return system.empty() ? "輸入/輸出錯誤" : system;
        case SQLITE_CANTOPEN:
            return system.empty() ? "無法開啟檔案" : system;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "檔案正在使用中或已被鎖定";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "不是資料檔或檔案已損壞";
        case SQLITE_NOMEM:
            return "記憶體不足";
        default:
            return engineText;
    }
}

std::string storeReason(sqlite3* conn) {
    if (!conn) return "記憶體不足";
    return storeReason(sqlite3_extended_errcode(conn), sqlite3_system_errno(conn), sqlite3_errmsg(conn));
}
