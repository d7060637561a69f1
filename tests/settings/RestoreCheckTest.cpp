// A restored data file replaces the live one only when it is a file of ours:
// every other file leaves the live one byte for byte, and the screen says the
// restore failed.
#include "SettingsFixture.h"

#include "settings/BackupWriter.h"
#include "support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

using RestoreCheck = SettingsTest;

TEST_F(RestoreCheck, OnlyAFileOfOursReplacesTheLiveOne) {
    addRentalCategory("LIVE");
    database.commit();
    database.close();
    const std::string live = readFile("Kavor.kav");
    fs::copy_file(path("Kavor.kav"), path("ours.kav"));
    // A store table of our shape, as another program or a hand could make it.
    const std::string unmarked =
        "CREATE TABLE _kavor(key TEXT PRIMARY KEY, value INTEGER NOT NULL); INSERT INTO _kavor VALUES('nextOid', 9);";
    struct Case {
        const char* what;
        bool fromLive;  // a copy of the live file, changed by sql
        std::string sql;
        // For a restored file: a statement run after the next open, and the text it reads.
        const char* query = nullptr;
        const char* reads = nullptr;
    } cases[] = {
        {"a store table of one column", true, "DROP TABLE _kavor; CREATE TABLE _kavor(key TEXT);"},
        {"tables of our names without the store table", false,
         "CREATE TABLE Config(regName TEXT); CREATE TABLE _other(x); INSERT INTO Config VALUES('theirs');"},
        {"a table of ours without object ids", true, "DROP TABLE Member; CREATE TABLE Member(id INTEGER, name TEXT);"},
        {"an empty file", false, ""},
        {"a store table without a schema, settings of another shape", false,
         unmarked + "CREATE TABLE Config(oid INTEGER PRIMARY KEY, secret TEXT); INSERT INTO Config VALUES(1, 'pin');"},
        {"a store table without a schema, members of another shape", false,
         unmarked + "CREATE TABLE Member(oid INTEGER PRIMARY KEY, id TEXT, name BLOB);"
                    "INSERT INTO Member VALUES(2, 'A7', x'00ff');"},
        {"our file with a schema that is not ours", true, "UPDATE _kavor SET value=value+1 WHERE key='schema';"},
        {"an older file of ours, converted when opened", true,
         "ALTER TABLE Config DROP COLUMN regName; DROP TABLE Coupon; UPDATE Category SET name='OLDER';",
         "SELECT (SELECT group_concat(name) FROM Category) || '/' || (SELECT regName FROM Config)", "OLDER/"},
        {"a file of ours with columns of its own", true,
         "ALTER TABLE Config ADD COLUMN secret TEXT; UPDATE Config SET secret='pin';"
         "ALTER TABLE Category ADD COLUMN shelf INTEGER; UPDATE Category SET shelf=12;",
         "SELECT (SELECT secret FROM Config) || '/' || (SELECT shelf FROM Category)", "pin/12"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path source = folder / ("source" + std::to_string(i));
        fs::create_directories(source);
        std::string file = (source / "Kavor.kav").string();
        if (c.fromLive) fs::copy_file(path("ours.kav"), file, fs::copy_options::overwrite_existing);
        if (!c.sql.empty()) runSqlite(file, c.sql);
        else if (!c.fromLive) writeFile(fs::relative(file, folder).string(), "");
        std::string archive = path("case" + std::to_string(i++) + ".kbf");
        ASSERT_TRUE(writeBackup(source.string(), archive));

        ASSERT_TRUE(database.open("Kavor", path("Kavor.kav").c_str()));
        auto f = openScreen();
        ModalScript script;
        script.expectOpenFile(archive);
        script.expectQuestion("修復會取代現有的資料庫, 確定嗎?", true);
        script.expectMessage(c.query ? "修復完成. 請從新執行程式." : "修復失敗. 請從新執行程式.");
        testing::internal::CaptureStderr();
        clickButton(f->backups->restore);
        testing::internal::GetCapturedStderr();
        script.verifyAllShown();
        EXPECT_FALSE(database.isOpen());
        f.reset();
        if (!c.query) {
            EXPECT_TRUE(readFile("Kavor.kav") == live) << "the live file changed";
            continue;
        }
        ASSERT_TRUE(database.open("Kavor", path("Kavor.kav").c_str()));
        EXPECT_EQ(queryText(database.connection(), c.query), c.reads);
        database.close();
        writeFile("Kavor.kav", live);
    }
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".kavor-restore", 0), std::string::npos) << e.path();
}
