#include "support/FullDisk.h"

#include "data/Database.h"
#include "platform/db/EventGuard.h"
#include "platform/db/KeptRows.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <string>

namespace {

bool full = false;
int readsFailing = 0;  // the next reads that fail; every one when negative
int readsPassing = 0;  // the reads that work before them
int failedReads = 0;  // since failReads
sqlite3_vfs* realVfs = nullptr;

// A file of the system's layer, behind ours.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    if (readsFailing != 0 && readsPassing > 0) {
        --readsPassing;
    } else if (readsFailing != 0) {
        if (readsFailing > 0) --readsFailing;
        ++failedReads;
        errno = EIO;
        return SQLITE_IOERR_READ;
    }
    return realOf(f)->pMethods->xRead(realOf(f), p, n, at);
}
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (full) {
        errno = ENOSPC;
        return SQLITE_FULL;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int shimSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1 methods: the store keeps a rollback journal and maps nothing.
const sqlite3_io_methods shimMethods = {
    1,          shimClose,    shimRead,          shimWrite,           shimTruncate,          shimSync,
    shimFileSize, shimLock,   shimUnlock,        shimCheckReservedLock, shimFileControl,     shimSectorSize,
    shimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // the methods of later versions
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->base.pMethods = nullptr;
    int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (shim->real->pMethods) shim->base.pMethods = &shimMethods;
    return rc;
}

sqlite3_vfs shimVfs;

void reopen() {
    database.close();
    ASSERT_TRUE(database.open("Kavor"));
}

}  // namespace

FullDiskLayer::FullDiskLayer() {
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        shimVfs = *realVfs;
        shimVfs.iVersion = 1;
        shimVfs.zName = "kavor-test-full-disk";
        shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
        shimVfs.xOpen = shimOpen;
        shimVfs.pNext = nullptr;
    }
    mend();
    sqlite3_vfs_register(&shimVfs, 1);
}

FullDiskLayer::~FullDiskLayer() {
    mend();
    sqlite3_vfs_register(realVfs, 1);
}

void FullDiskLayer::fill() { full = true; }

void FullDiskLayer::failReads(int count, int passing) {
    readsFailing = count;
    readsPassing = passing;
    failedReads = 0;
}

int FullDiskLayer::readsFailed() const { return failedReads; }

void FullDiskLayer::mend() {
    full = false;
    readsFailing = 0;
    readsPassing = 0;
}

FullDisk::FullDisk() {
    layer_.emplace();
    reopen();
    dbBeginEvent();
    dbHostScreens();
}

FullDisk::~FullDisk() {
    try {
        dbEndEvent(false);
    } catch (...) {
    }
    layer_.reset();
    if (keptRowsBefore_) dbKeptRows::setLimit(*keptRowsBefore_);
    // The connection may be left in any state by the failures; a fresh one
    // through the system's layer serves the rest of the test.
    try {
        database.rollback();
    } catch (...) {
    }
    reopen();
}

void FullDisk::fill() { layer_->fill(); }

void FullDisk::makeRoom() { full = false; }

void FullDisk::failNextRead(int passing) {
    if (!keptRowsBefore_) keptRowsBefore_ = dbKeptRows::setLimit(0);
    sqlite3_db_release_memory(database.connection());
    layer_->failReads(1, passing);
}

bool FullDisk::readFailed() const { return layer_->readsFailed() > 0; }

void FullDisk::mend() { layer_->mend(); }

int FullDisk::failEachRead(const std::function<void()>& arrange, const FailingCommand& command,
                           const std::function<void()>& unchanged) {
    for (int passing = 0;; ++passing) {
        SCOPED_TRACE("read " + std::to_string(passing + 1) + " failing");
        arrange();
        ModalScript script;
        bool set = false;
        command(script, [&] {
            script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
            failNextRead(passing);
            testing::internal::CaptureStderr();  // the engine's messages
            set = true;
        });
        if (set) testing::internal::GetCapturedStderr();
        if (!readFailed()) {
            mend();
            script.withdrawUnshown();
            return passing;
        }
        script.verifyAllShown();
        unchanged();
        if (testing::Test::HasFailure()) return passing + 1;
    }
}

void FullDisk::failReadsOf(const std::function<void()>& command, int count) {
    ModalScript script;
    script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
    failReads(count);
    testing::internal::CaptureStderr();  // the engine's messages
    command();
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    mend();
}

void FullDisk::failEachReadOfDelete(const std::function<QWidget*()>& screen, const std::string& question,
                                    const std::function<void()>& arrange, const std::function<bool()>& isGone,
                                    const std::function<void()>& kept, const std::function<void()>& gone) {
    int failedOnceGone = 0;
    const int failed = failEachRead(
        arrange,
        [&](ModalScript& script, const std::function<void()>& failRead) {
            script.expectKeys(question, [&failRead](QWidget& box) {
                failRead();
                pressKey(&box, Qt::Key_F10);
            });
            pressKey(screen(), Qt::Key_F7);
        },
        [&] {
            if (!isGone()) {
                kept();
                return;
            }
            ++failedOnceGone;
            gone();
        });
    EXPECT_GT(failedOnceGone, 0);
    EXPECT_GT(failed, failedOnceGone);
    EXPECT_TRUE(isGone());
}

void FullDisk::failReads(int count, int passing) {
    if (!keptRowsBefore_) keptRowsBefore_ = dbKeptRows::setLimit(0);
    sqlite3_db_release_memory(database.connection());
    layer_->failReads(count, passing);
}

bool FullDisk::cancelByPressing(QWidget* target, int key) {
    fill();
    bool engineEnded = false;
    ModalScript script;
    script.expectKeys("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.", [&engineEnded](QWidget& box) {
        engineEnded = sqlite3_get_autocommit(database.connection()) != 0;
        pressKey(&box, Qt::Key_Return);
    });
    testing::internal::CaptureStderr();  // the engine's messages
    pressKey(target, key);
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    makeRoom();
    return engineEnded;
}

void FullDisk::cancelUnreadByPressing(QWidget* target, int key) {
    fill();
    ModalScript script;
    script.expectKeys("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.", [this](QWidget& box) {
        failReads(-1);
        pressKey(&box, Qt::Key_Return);
    });
    script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
    testing::internal::CaptureStderr();  // the engine's messages
    pressKey(target, key);
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    mend();
}

void FullDisk::refuseByPressing(QWidget* target, int key, ModalScript& script) {
    fill();
    script.expectError("資料庫錯誤.\n磁碟已滿.");
    testing::internal::CaptureStderr();  // the engine's messages
    pressKey(target, key);
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    makeRoom();
}

void FullDisk::refuseByPressing(QWidget* target, int key) {
    ModalScript script;
    refuseByPressing(target, key, script);
}
