#include "AppFixture.h"

#include "common/Devices.h"
#include "common/Globals.h"
#include "settings/BackupFile.h"

#include <sqlite3.h>

#include <filesystem>

void AppTest::SetUp() {
    ShopFolderTest::SetUp();
    // Each test is a fresh run of the program in its own folder.
    database.folder.clear();
    editionCode = 0;
    shopName.clear();
    startFolder.clear();
    drawerPrinterIndex = 0;
}

void AppTest::TearDown() {
    menu.reset();
    if (database.isOpen()) {
        try {
            database.rollback();
        } catch (...) {
        }
        database.close();
    }
    database.folder.clear();
    editionCode = 0;
    ShopFolderTest::TearDown();
}

int AppTest::start() {
    menu = std::make_unique<TKavBookstoreForm>();
    return menu->startUp();
}

void AppTest::openData() {
    database.setDropUndeclaredFields(true);
    ASSERT_TRUE(database.open("Kavor"));
}

void AppTest::closeData() {
    database.commit();
    database.close();
    database.folder.clear();
}

Config AppTest::settings() {
    Config c = defaultConfig();
    c.everyday = false;
    return c;
}

Config AppTest::storedSettings() {
    dbCursor<Config> c;
    if (c.select() == 0) {
        ADD_FAILURE() << "no settings record";
        return {};
    }
    return *c;
}

AppTest::ArchivedSettings AppTest::archivedSettings(const std::string& archive) {
    std::string into = path("restored");
    std::filesystem::remove_all(into);
    std::filesystem::create_directory(into);
    TBackupFile backup;
    EXPECT_TRUE(backup.Restore(archive, into)) << archive;
    ArchivedSettings result;
    // Read with SQLite itself, beside the program's open database.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((into + "/Kavor.kav").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "the archived data file does not open";
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT lastBackup, lastBackupDate FROM Config", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        result.lastBackup = sqlite3_column_int(s, 0);
        result.lastBackupDate = sqlite3_column_double(s, 1);
    } else {
        ADD_FAILURE() << "no settings record in the archive";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}
