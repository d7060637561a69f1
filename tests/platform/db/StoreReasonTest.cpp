#include "platform/db/StoreReason.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>

TEST(StoreReason, TheCommonFailuresReadInChineseAndAnyOtherAsTheEngineSaysIt) {
    struct Case {
        int code;
        int systemErrno;
        const char* reason;
    } cases[] = {
        {SQLITE_FULL, 0, "磁碟已滿"},
        {SQLITE_IOERR_WRITE, ENOSPC, "磁碟已滿"},
        {SQLITE_PERM, 0, "沒有權限"},
        {SQLITE_CANTOPEN, EACCES, "沒有權限"},
        {SQLITE_CANTOPEN, ENOENT, "找不到檔案或資料夾"},
        {SQLITE_CANTOPEN, 0, "無法開啟檔案"},
        {SQLITE_READONLY, EROFS, "唯讀的檔案系統"},
        {SQLITE_READONLY, 0, "檔案是唯讀的"},
        {SQLITE_IOERR, 0, "輸入/輸出錯誤"},
        {SQLITE_IOERR_FSYNC, EIO, "輸入/輸出錯誤"},
        {SQLITE_IOERR_READ, EINVAL, "輸入/輸出錯誤"},
        {SQLITE_BUSY, 0, "檔案正在使用中或已被鎖定"},
        {SQLITE_LOCKED, 0, "檔案正在使用中或已被鎖定"},
        {SQLITE_IOERR_LOCK, EWOULDBLOCK, "檔案正在使用中或已被鎖定"},
        {SQLITE_NOTADB, 0, "不是資料檔或檔案已損壞"},
        {SQLITE_CORRUPT, 0, "不是資料檔或檔案已損壞"},
        {SQLITE_NOMEM, 0, "記憶體不足"},
        {SQLITE_CONSTRAINT, 0, "the engine's text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storeReason(c.code, c.systemErrno, "the engine's text"), c.reason) << c.code << " " << c.systemErrno;
}

TEST(StoreReason, AConnectionsLastFailureIsTold) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open_v2("/nonexistent-folder/x.kav", &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_CANTOPEN);
    EXPECT_EQ(storeReason(c), "找不到檔案或資料夾");
    sqlite3_close(c);
}
