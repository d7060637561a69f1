// A restored data file replaces the live one only when the program can open
// it as it opens its own: every other file leaves the live one byte for byte.
#include "SettingsFixture.h"

#include "settings/BackupWriter.h"
#include "settings/ShopBackup.h"
#include "support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

using RestoreCheck = SettingsTest;

TEST_F(RestoreCheck, OnlyAFileTheProgramOpensReplacesTheLiveOne) {
    addRentalCategory("LIVE");
    database.commit();
    database.close();
    const std::string live = readFile("Kavor.kav");
    struct Case {
        const char* what;
        bool fromLive;  // a copy of the live file, changed by sql
        const char* sql;
        bool restored;
    } cases[] = {
        {"a store table of one column", true, "DROP TABLE _kavor; CREATE TABLE _kavor(key TEXT);", false},
        {"tables of our names without the store table", false,
         "CREATE TABLE Config(regName TEXT); CREATE TABLE _other(x); INSERT INTO Config VALUES('theirs');", false},
        {"a table of ours without object ids", true, "DROP TABLE Member; CREATE TABLE Member(id INTEGER, name TEXT);",
         false},
        {"an empty file", false, nullptr, false},
        {"an older file of ours, converted when opened", true,
         "ALTER TABLE Config DROP COLUMN regName; DROP TABLE Coupon; UPDATE Category SET name='OLDER';", true},
    };
    int i = 0;
    for (const auto& c : cases) {
        fs::path source = folder / ("source" + std::to_string(i));
        fs::create_directories(source);
        std::string file = (source / "Kavor.kav").string();
        if (c.fromLive) fs::copy_file(path("Kavor.kav"), file, fs::copy_options::overwrite_existing);
        if (c.sql) runSqlite(file, c.sql);
        else if (!c.fromLive) writeFile(fs::relative(file, folder).string(), "");
        std::string archive = path("case" + std::to_string(i++) + ".kbf");
        ASSERT_TRUE(writeBackup(source.string(), archive)) << c.what;

        TBackupFile restorer;
        testing::internal::CaptureStderr();
        EXPECT_EQ(restoreShopDataFile(restorer, archive, folder.string()), c.restored) << c.what;
        testing::internal::GetCapturedStderr();
        if (!c.restored) {
            EXPECT_EQ(readFile("Kavor.kav"), live) << c.what;
            continue;
        }
        ASSERT_TRUE(database.open("Kavor", path("Kavor.kav").c_str())) << c.what;
        dbCursor<Category> categories;
        ASSERT_EQ(categories.select(), 1);
        EXPECT_EQ(categories->name, "OLDER");
        dbCursor<Config> config;
        ASSERT_EQ(config.select(), 1);
        EXPECT_EQ(config->regName, "");
    }
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".kavor-restore", 0), std::string::npos) << e.path();
}
