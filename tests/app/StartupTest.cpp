// Start-up from the program's entry to the menu: edition guard, old data
// file, opening, the settings record and the daily backup.
#include "AppFixture.h"

#include "app/Startup.h"
#include "common/Devices.h"
#include "common/Globals.h"
#include "platform/text/Cp950.h"
#include "settings/BackupIo.h"
#include "settings/SetupForm.h"
#include "support/ChildTest.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;


namespace {
kavorTDateTime day(int y, int m, int d) { return makeDateTime(y, m, d, 0, 0, 0); }

// Last written this long ago, as a run killed then leaves its files.
void writtenAgo(const fs::path& p, std::chrono::minutes ago) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - ago);
}

// A temporary as a backup or restore killed midway leaves it beside `target`.
fs::path killedTemp(const fs::path& target, std::chrono::minutes ago = std::chrono::hours(1)) {
    std::string temp;
    int fd = createTempBeside(target.string(), temp);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "half", 4), 4);
    ::close(fd);
    writtenAgo(temp, ago);
    return temp;
}

// A restore's private folder as a killed restore leaves it, with the half
// data file in it.
fs::path killedRestoreFolder(const fs::path& shop, std::chrono::minutes ago = std::chrono::hours(1)) {
    std::string name = (shop / ".kavor-restore-XXXXXX").string();
    EXPECT_NE(::mkdtemp(name.data()), nullptr);
    killedTemp(fs::path(name) / "Kavor.kav", ago);
    writtenAgo(name, ago);
    return name;
}

// Counts the commits on every SQLite connection opened while it lives.
struct CommitCounter {
    static inline int count = 0;
    static int counting(void*) {
        ++count;
        return 0;
    }
    static int install(sqlite3* c, const char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(c, counting, nullptr);
        return SQLITE_OK;
    }
    CommitCounter() {
        count = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(install));
    }
    ~CommitCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(install)); }
};
}  // namespace

using Startup = AppTest;

TEST_F(Startup, FirstStartMakesTheFilesAndDefaultSettingsAndAsksForSetup) {
    ModalScript script;
    CommitCounter commits;
    ASSERT_EQ(start(), 0);
    script.verifyAllShown();

    EXPECT_EQ(readFile("version.cfg"), "0\n");
    // The tables and the first records are written by one commit.
    EXPECT_EQ(commits.count, 1);
    EXPECT_EQ(startFolder, folder.string());
    EXPECT_EQ(menu->caption(), "租借銷售系統");

    // Everything start-up wrote is committed.
    database.rollback();
    dbCursor<Config> config;
    ASSERT_EQ(config.select(), 1);
    EXPECT_EQ(config->version, 30014);
    EXPECT_TRUE(config->everyday);
    EXPECT_EQ(config->totalBackup, 7);
    EXPECT_EQ(config->lastBackup, 0);
    EXPECT_EQ(config->regName, "示範租借店");
    EXPECT_EQ(config->lastBackupDate, day(2026, 12, 14));
    dbCursor<BookStoreConfig> captions;
    ASSERT_EQ(captions.select(), 1);
    EXPECT_EQ(captions->publisher, "出版社:");
    EXPECT_EQ(captions->author, "作者:");
    EXPECT_TRUE(captions->holdBarcode);

    EXPECT_EQ(shopName, "示範租借店");
    EXPECT_EQ(menu->registerName->text(), "示範租借店");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".kbf") << "no backup on the first day";

    // Without categories lending is off, which sends the first show to the setup wizard.
    EXPECT_FALSE(menu->lendBook->isEnabled());
    EXPECT_FALSE(menu->cashOnly);
    script.expectForm<TSetupForm>([&](TSetupForm& wizard) {
        EXPECT_EQ(wizard.startFolder, folder.string());
        pressKey(&wizard, Qt::Key_F12);
    });
    menu->show();
    script.verifyAllShown();
    EXPECT_FALSE(menu->lendBook->isEnabled());
}

struct GuardCase {
    const char* name;
    int edition;
    bool dataFile;
    const char* versionFile;  // nullptr: none
    const char* refusal;      // nullptr: start-up goes on
    const char* versionAfter;
};

TEST_F(Startup, EditionGuard) {
    const GuardCase cases[] = {
        {"data file without version.cfg", 0, true, nullptr, "無法升級這版本, 請聯絡 www.kavor.example 查詢", nullptr},
        {"later edition", 0, false, "1\n", "系統已使用過版本 1, 無法改為舊版本 0", "1\n"},
        {"much later edition", 1, false, "7", "系統已使用過版本 7, 無法改為舊版本 1", "7"},
        {"earlier edition", 1, false, "0\n", nullptr, "0\n"},
        {"same edition", 1, true, "1\n", nullptr, "1\n"},
        {"empty file", 0, false, "", nullptr, ""},
        {"no number", 0, true, "abc\n", nullptr, "abc\n"},
        {"no file", 1, false, nullptr, nullptr, "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("Kavor.kav"));
        fs::remove(path("version.cfg"));
        if (c.dataFile) makeDataFile([] { insert(settings()); });
        fs::remove(path("version.cfg"));
        if (c.versionFile) writeFile("version.cfg", c.versionFile);
        std::string dataBefore = c.dataFile ? readFile("Kavor.kav") : "";
        editionCode = c.edition;

        ModalScript script;
        if (c.refusal) script.expectMessage(c.refusal);
        int code = start();
        script.verifyAllShown();
        EXPECT_EQ(code, c.refusal ? 1 : 0);
        EXPECT_EQ(database.isOpen(), !c.refusal);
        if (c.versionAfter)
            EXPECT_EQ(readFile("version.cfg"), c.versionAfter);
        else
            EXPECT_FALSE(fs::exists(path("version.cfg")));
        if (c.refusal && c.dataFile) {
            EXPECT_EQ(readFile("Kavor.kav"), dataBefore);
        }
        menu.reset();
        if (database.isOpen()) database.close();
        database.folder.clear();
    }
}

TEST_F(Startup, AnEditionsOldDataFileIsAdoptedOnlyWithoutKavorKav) {
    struct Case {
        int edition;
        const char* oldName;
        bool kavorToo;
        const char* shop;  // the name the menu shows
    } cases[] = {
        {0, "KavLendSale.kav", false, "舊租售店"},
        {1, "KavBookstore.kav", false, "舊租售店"},
        {0, "KavLendSale.kav", true, "新店"},
        {0, "KavBookstore.kav", false, "示範租借店"},  // the other edition's file stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldName);
        for (const char* f : {"Kavor.kav", "KavLendSale.kav", "KavBookstore.kav", "version.cfg"}) fs::remove(path(f));
        makeDataFile([] {
            Config old = settings();
            old.regName = "舊租售店";
            insert(old);
        });
        fs::rename(path("Kavor.kav"), path(c.oldName));
        if (c.kavorToo)
            makeDataFile([] {
                Config current = settings();
                current.regName = "新店";
                insert(current);
            });
        writeFile("version.cfg", std::to_string(c.edition) + "\n");
        editionCode = c.edition;

        ModalScript script;
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(shopName, c.shop);
        EXPECT_TRUE(fs::exists(path("Kavor.kav")));
        bool adopted = std::string(c.shop) == "舊租售店";
        EXPECT_EQ(fs::exists(path(c.oldName)), !adopted);
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Startup, AFileThatIsNoDatabaseIsRefusedAndKept) {
    writeFile("Kavor.kav", "not a data file at all, but the shop's own bytes");
    writeFile("version.cfg", "0\n");
    ModalScript script;
    script.expectMessage("資料庫開啟錯誤.\n不是資料檔或檔案已損壞");
    EXPECT_EQ(start(), 1);
    script.verifyAllShown();
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(readFile("Kavor.kav"), "not a data file at all, but the shop's own bytes");
}

TEST_F(Startup, ASecondCopyOfTheProgramIsRefused) {
    ModalScript script;
    ASSERT_EQ(start(), 0);
    // Only the copy that holds the folder clears it.
    const fs::path leftover = killedTemp(path("Kavor2.kbf"));
    pid_t pid = spawnChildTest("StartupChild.DISABLED_StartWhileAnotherRuns", folder.string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(childExitCode(pid), 42) << "the second copy must show its message and end with code 1";
    // The first copy goes on with its file.
    EXPECT_EQ(storedSettings().regName, "示範租借店");
    EXPECT_TRUE(fs::exists(leftover));
}

// Run by the test above in a process of its own.
TEST(StartupChild, DISABLED_StartWhileAnotherRuns) {
    if (!enterChildFolder()) GTEST_SKIP();
    ModalScript script;
    script.expectMessage("資料庫不能同時開啟.");
    TKavBookstoreForm menu;
    int code = menu.startUp();
    bool told = script.shownTexts() == std::vector<std::string>{"資料庫不能同時開啟."};
    std::_Exit(code == 1 && told && !database.isOpen() ? 42 : 3);
}

TEST_F(Startup, AFolderThatCannotBeWrittenIsRefusedWithTheSystemsReason) {
    // As a shop left it, then made read-only: the data file and its lock stay writable.
    makeDataFile([] { insert(AppTest::settings()); });
    for (const char* name : {"Kavor.kav", "Kavor.kav.lock", "version.cfg"})
        giveToUnprivilegedChild(path(name));
    giveToUnprivilegedChild(folder.string());
    std::string bytes = readFile("Kavor.kav");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    pid_t pid = spawnChildTest("StartupChild.DISABLED_StartInAReadOnlyFolder", folder.string());
    ASSERT_GT(pid, 0);
    int code = childExitCode(pid);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_NE(code, 2) << "the child could not become an unprivileged user";
    EXPECT_EQ(code, 42) << "the message with the system's reason, and exit code 1, before any screen";
    EXPECT_EQ(readFile("Kavor.kav"), bytes);
}

// Run by the test above in a process of its own.
TEST(StartupChild, DISABLED_StartInAReadOnlyFolder) {
    if (!enterChildFolder()) GTEST_SKIP();
    if (!becomeUnprivilegedChild()) std::_Exit(2);
    std::string expected = "資料庫開啟錯誤.\n沒有權限";
    ModalScript script;
    script.expectMessage(expected);
    TKavBookstoreForm menu;
    int code = menu.startUp();
    bool told = script.shownTexts() == std::vector<std::string>{expected};
    std::_Exit(code == 1 && told && !database.isOpen() ? 42 : 3);
}

TEST_F(Startup, WhatKilledBackupsAndRestoresLeftGoesAndNothingElse) {
    using std::chrono::minutes;
    makeDataFile([] { insert(settings()); });
    writeFile("Kavor0.kbf", "an archive");
    const fs::path gone[] = {
        killedTemp(path("Kavor0.kbf")),
        killedTemp(path("Kavor0.kbf")),
        killedTemp(path("Kavor12.kbf")),
        killedTemp(path("Kavor.kav")),
        killedRestoreFolder(folder),
    };
    const fs::path kept[] = {
        // Being written now, by another program backing up to this folder.
        killedTemp(path("Kavor1.kbf"), minutes(1)),
        // A restore still under way writes inside its folder.
        [&] {
            fs::path f = killedRestoreFolder(folder);
            killedTemp(f / "Kavor.kav", minutes(0));
            writtenAgo(f, minutes(60));
            return f;
        }(),
    };
    // Names of any other form, however old.
    const char* others[] = {"Kavor0.kbf.bak",        ".Kavor0.kbf.keep",     ".Kavor0.kbf.ABC123",
                            ".Kavor0.kbf.a1b2c",     ".Kavor0.kbf.a1b2c3d",  ".Kavor07.kbf.a1b2c3",
                            ".KavorA.kbf.a1b2c3",    ".Shop.kbf.a1b2c3",     ".KavLendSale.kav.a1b2c3",
                            ".kavor-restore-abc12",  ".kavor-restore-ab_123"};
    for (const char* name : others) {
        if (std::string(name).find("restore") != std::string::npos)
            fs::create_directory(path(name));
        else
            writeFile(name, "kept");
        writtenAgo(path(name), minutes(60));
    }

    ModalScript script;
    ASSERT_EQ(start(), 0);
    script.verifyAllShown();
    for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_FALSE(fs::is_empty(kept[1]));
    for (const char* name : others) EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_EQ(readFile("Kavor0.kbf"), "an archive");
}

TEST_F(Startup, SettingsGiveTheShopNameCutAtACharacterAndTheDrawerPrinter) {
    std::string longName = "A";
    for (int i = 0; i < 50; ++i) longName += "書";
    makeDataFile([&] {
        Config c = settings();
        c.regName = longName;
        c.cashPrinter = 3;
        insert(c);
    });
    ModalScript script;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(big5Length(shopName), 87u);
    EXPECT_EQ(shopName, cutBig5(longName, 87));
    EXPECT_EQ(shopName.substr(0, 4), "A書");
    EXPECT_EQ(menu->registerName->text(), shopName);
    EXPECT_EQ(drawerPrinterIndex, 3);
    EXPECT_EQ(storedSettings().regName, longName) << "the stored name is not cut";
}

TEST_F(Startup, DailyBackupWritesTheNextSlotOncePerDay) {
    struct Case {
        int lastBackup, totalBackup;
        int slotWritten, lastBackupAfter;
    } cases[] = {{6, 7, 6, 0}, {6, 3, 6, 1}, {2, 0, 2, 2}, {0, 7, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lastBackup " << c.lastBackup << " of " << c.totalBackup);
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        makeDataFile([&] {
            Config s = defaultConfig();
            s.lastBackupDate = day(2026, 12, 13);
            s.lastBackup = static_cast<int1>(c.lastBackup);
            s.totalBackup = static_cast<int1>(c.totalBackup);
            insert(s);
        });
        std::string archive = automaticBackupName(folder.string(), c.slotWritten);
        {
            ModalScript script;
            ASSERT_EQ(start(), 0);
            script.verifyAllShown();
        }
        ASSERT_TRUE(fs::exists(archive)) << archive;
        Config after = storedSettings();
        EXPECT_EQ(after.lastBackup, c.lastBackupAfter);
        EXPECT_EQ(after.lastBackupDate, day(2026, 12, 14));
        // The settings were committed before the file was archived.
        auto archived = archivedSettings(archive);
        EXPECT_EQ(archived.lastBackup, c.lastBackupAfter);
        EXPECT_EQ(archived.lastBackupDate, day(2026, 12, 14).stamp);
        menu.reset();
        database.close();
        database.folder.clear();

        // A second start on the same day makes none.
        fs::remove(archive);
        {
            ModalScript script;
            ASSERT_EQ(start(), 0);
        }
        EXPECT_FALSE(fs::exists(archive));
        EXPECT_EQ(storedSettings().lastBackup, c.lastBackupAfter);
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Startup, TheCatalogueCaptionsRecordIsAddedWhenMissingAndAnExistingOneKept) {
    struct Case {
        const char* name;
        bool stored;
        const char* publisher;
        const char* author;
        bool holdBarcode;
    };
    const Case cases[] = {
        {"missing: the designed values", false, "出版社:", "作者:", true},
        {"stored: kept as it is", true, "發行商:", "作家:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("Kavor.kav"));
        makeDataFile([&] {
            insert(settings());
            if (c.stored) {
                BookStoreConfig rec;
                rec.publisher = c.publisher;
                rec.author = c.author;
                rec.holdBarcode = c.holdBarcode;
                insert(rec);
            }
        });
        ModalScript script;
        ASSERT_EQ(start(), 0);
        database.rollback();  // only what start-up committed
        dbCursor<BookStoreConfig> captions;
        ASSERT_EQ(captions.select(), 1);
        EXPECT_EQ(captions->publisher, c.publisher);
        EXPECT_EQ(captions->author, c.author);
        EXPECT_EQ(captions->holdBarcode, c.holdBarcode);
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Startup, NoDailyBackupWhenItIsOff) {
    makeDataFile([] {
        Config s = settings();
        s.lastBackupDate = day(2026, 1, 1);
        insert(s);
    });
    ModalScript script;
    ASSERT_EQ(start(), 0);
    EXPECT_FALSE(fs::exists(path("Kavor0.kbf")));
    EXPECT_EQ(storedSettings().lastBackupDate, day(2026, 1, 1));
}

TEST_F(Startup, AFailedDailyBackupIsReportedAndStartUpGoesOn) {
    makeDataFile([] {
        Config s = defaultConfig();
        s.lastBackupDate = day(2026, 12, 1);
        s.lastBackup = 4;
        insert(s);
    });
    // Something that is not a file stands where the archive goes.
    fs::create_directories(path("Kavor4.kbf/keep"));
    ModalScript script;
    script.expectPlainMessage("Cannot write to archive").expectMessage("備份失敗.");
    ASSERT_EQ(start(), 0);
    script.verifyAllShown();
    EXPECT_TRUE(database.isOpen());
    EXPECT_TRUE(fs::is_directory(path("Kavor4.kbf")));
    EXPECT_EQ(storedSettings().lastBackup, 5);
}
