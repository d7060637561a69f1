// The store under the records: schema conversion, the event guard, the
// single-process lock, and durability when the process is killed.
#include "platform/db/Cursor.h"
#include "platform/db/EventGuard.h"
#include "platform/db/EventHooks.h"
#include "platform/db/KeptRows.h"
#include "StampField.h"
#include "support/ChildTest.h"
#include "support/FullDisk.h"
#include "support/ShopFolder.h"
#include "support/SqliteFile.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>


namespace {

struct ThingV1 {
    static constexpr const char* dbTableName = "Thing";
    int4 a = 0;
    std::string gone;
    real4 keep = 0;
    int4 spare = 0;
    static void describe(dbFields<ThingV1>& f) {
        f.field("a", &ThingV1::a, INDEXED);
        f.field("gone", &ThingV1::gone, HASHED);
        f.field("keep", &ThingV1::keep);
        f.field("spare", &ThingV1::spare, INDEXED);
    }
};

struct ThingV2 {
    static constexpr const char* dbTableName = "Thing";
    int4 a = 0;
    real4 keep = 0;
    int2 added = 7;
    std::string addedText = "x";
    Stamp addedDate;
    bool addedFlag = true;
    static void describe(dbFields<ThingV2>& f) {
        f.field("a", &ThingV2::a, INDEXED);
        f.field("keep", &ThingV2::keep);
        f.field("added", &ThingV2::added);
        f.field("addedText", &ThingV2::addedText);
        f.field("addedDate", &ThingV2::addedDate);
        f.field("addedFlag", &ThingV2::addedFlag);
    }
};

struct Pair {
    static constexpr const char* dbTableName = "Pair";
    int4 n = 0;
    int4 half = 0;
    static void describe(dbFields<Pair>& f) {
        f.field("n", &Pair::n);
        f.field("half", &Pair::half);
    }
};

// A store of Pair records, open in the current folder.
struct PairStore {
    PairStore() {
        db.registerTable(dbTableOf<Pair>());
        EXPECT_TRUE(db.open("Kavor"));
    }
    void add(int n) {
        Pair p;
        p.n = n;
        insert(p, &db);
    }
    int count() {
        dbCursor<Pair> c(&db);
        return c.select();
    }
    dbDatabase db;
};

std::vector<std::string> columns(sqlite3* conn, const char* table) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(conn, (std::string("PRAGMA table_info(") + table + ")").c_str(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    return out;
}

}  // namespace

using Store = ShopFolderTest;

// An undeclared column goes only when it holds nothing: a value in it is kept.
TEST_F(Store, SchemaConversionAddsZeroFieldsAndDropsOnlyEmptyUndeclaredOnes) {
    {
        dbDatabase db;
        db.registerTable(dbTableOf<ThingV1>());
        ASSERT_TRUE(db.open("Kavor"));
        ThingV1 t;
        t.a = 5;
        t.gone = "old";
        t.keep = 2.5f;
        insert(t, &db);
        t.gone = "";
        insert(t, &db);
        db.commit();
        db.close();
    }
    {
        dbDatabase db;
        db.registerTable(dbTableOf<ThingV2>());
        ASSERT_TRUE(db.open("Kavor"));  // without the option the old columns stay
        EXPECT_EQ(columns(db.connection(), "Thing").size(), 9u);
        db.close();
    }
    dbDatabase db;
    db.registerTable(dbTableOf<ThingV2>());
    db.setDropUndeclaredFields(true);
    ASSERT_TRUE(db.open("Kavor"));
    EXPECT_EQ(columns(db.connection(), "Thing"),
              (std::vector<std::string>{"oid", "a", "gone", "keep", "added", "addedText", "addedDate", "addedFlag"}));
    dbCursor<ThingV2> c(&db);
    ASSERT_EQ(c.select(), 2);
    EXPECT_EQ(c->a, 5);
    EXPECT_EQ(c->keep, 2.5f);
    EXPECT_EQ(c->added, 0);
    EXPECT_EQ(c->addedText, "");
    EXPECT_EQ(c->addedDate.stamp, 0.0);  // a new date reads 0.0, not "no date"
    EXPECT_FALSE(c->addedFlag);
    insert(ThingV2{}, &db);
    db.commit();
    EXPECT_EQ(queryText(db.connection(), "SELECT group_concat(gone, '/') FROM (SELECT gone FROM Thing ORDER BY oid)"), "old//");
}

// Columns another program put into a table of ours stay as they were and do
// not stop new records: one that takes no null gets its type's zero, and one
// SQLite cannot drop is kept.
TEST_F(Store, ForeignColumnsStayAndNewRecordsFillThem) {
    {
        dbDatabase db;
        db.registerTable(dbTableOf<ThingV2>());
        ASSERT_TRUE(db.open("Kavor"));
        db.close();
    }
    runSqlite("Kavor.kav",
              "DROP TABLE Thing; CREATE TABLE Thing(oid INTEGER PRIMARY KEY, a INTEGER, keep REAL, "
              "tag VARCHAR(8) NOT NULL, n BIGINT NOT NULL, bits NOT NULL, ratio REAL NOT NULL, "
              "note TEXT, \"odd\"\"name\" TEXT, CHECK(length(note) < 10));"
              "INSERT INTO Thing VALUES(1, 4, 0, 'theirs', 3, x'01', 0.5, NULL, '');");
    dbDatabase db;
    db.registerTable(dbTableOf<ThingV2>());
    db.setDropUndeclaredFields(true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(db.open("Kavor"));
    testing::internal::GetCapturedStderr();
    ThingV2 t;
    t.a = 9;
    insert(t, &db);
    db.commit();
    EXPECT_EQ(queryText(db.connection(),
                           "SELECT group_concat(a || ':' || tag || ':' || n || ':' || hex(bits) || ':' || ratio || ':' "
                           "|| ifnull(note, '-'), '/') FROM (SELECT * FROM Thing ORDER BY oid)"),
              "4:theirs:3:01:0.5:-/9::0::0.0:-");
}

// The tables are checked at open only when the declared schema or the file's
// schema changed since the last check; a change made outside the program is
// mended at the next open, and ids never restart below a stored one.
TEST_F(Store, ASchemaChangedOutsideTheProgramIsMendedAtOpen) {
    auto openThings = [](dbDatabase& db) {
        db.registerTable(dbTableOf<ThingV2>());
        return db.open("Kavor");
    };
    auto indexes = [](sqlite3* conn) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(conn, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='Thing' ORDER BY name",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    std::vector<std::string> declaredColumns, declaredIndexes;
    {
        dbDatabase db;
        ASSERT_TRUE(openThings(db));
        declaredColumns = columns(db.connection(), "Thing");
        declaredIndexes = indexes(db.connection());
        ASSERT_FALSE(declaredIndexes.empty());
        db.close();
    }
    for (const char* change : {"DROP INDEX \"Thing_a\"", "ALTER TABLE Thing DROP COLUMN addedText",
                               "INSERT INTO Thing(oid, a) VALUES(500, 1)"}) {
        SCOPED_TRACE(change);
        {
            dbDatabase db;
            ASSERT_TRUE(openThings(db));
            ASSERT_EQ(sqlite3_exec(db.connection(), change, nullptr, nullptr, nullptr), SQLITE_OK);
            db.commit();
            db.close();
        }
        dbDatabase db;
        ASSERT_TRUE(openThings(db));
        std::vector<std::string> now = columns(db.connection(), "Thing");
        EXPECT_TRUE(std::is_permutation(now.begin(), now.end(), declaredColumns.begin(), declaredColumns.end()));
        EXPECT_EQ(indexes(db.connection()), declaredIndexes);
        ThingV2 t;
        EXPECT_GT(insert(t, &db).getOid(), 500u * (std::string(change).find("500") != std::string::npos));
        db.rollback();
        db.close();
    }
}

TEST_F(Store, AFileThatIsNotOursDoesNotOpen) {
    writeFile("Kavor.kav", std::string(4096, 'z'));
    dbDatabase db;
    db.registerTable(dbTableOf<Pair>());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.open("Kavor"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(readFile("Kavor.kav"), std::string(4096, 'z'));
}

TEST_F(Store, EventGuardUndoesOnlyTheFailedHandler) {
    PairStore pairs;
    dbDatabase& db = pairs.db;
    {
        dbEventScope first;  // an earlier handler's write stays pending
        pairs.add(1);
        first.succeeded();
    }
    try {
        dbEventScope failing;
        pairs.add(2);
        {
            dbEventScope nested;  // a dialog's handler inside it
            pairs.add(3);
            nested.succeeded();
        }
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pairs.count(), 1);
    {
        dbEventScope outer;
        pairs.add(4);
        try {
            dbEventScope inner;
            pairs.add(5);
            throw std::runtime_error("inner failed");
        } catch (const std::runtime_error&) {
        }
        outer.succeeded();
    }
    EXPECT_EQ(pairs.count(), 2);
    {
        // A handler that commits and then fails keeps what it committed.
        dbEventScope committing;
        pairs.add(6);
        db.commit();
        pairs.add(7);
    }
    EXPECT_EQ(pairs.count(), 3);
    db.rollback();
    EXPECT_EQ(pairs.count(), 3);
}

TEST_F(Store, AnUndoOrReleaseOfAHandlersWritesThatFailsIsRaised) {
    PairStore pairs;
    dbDatabase& db = pairs.db;
    // The handler's savepoint is taken away behind the store's back.
    auto loseSavepoint = [&] {
        ASSERT_EQ(sqlite3_exec(db.connection(), "RELEASE kv_event1", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    pairs.add(1);
    db.commit();
    testing::internal::CaptureStderr();

    // A failed handler whose writes cannot be undone: the whole transaction
    // is, and the earlier write it held is not stored later.
    pairs.add(2);
    EXPECT_THROW(
        {
            dbEventScope failing;
            pairs.add(3);
            loseSavepoint();
        },
        dbException);
    EXPECT_EQ(pairs.count(), 1);
    EXPECT_FALSE(db.transactionCancelled()) << "the command it cancelled has ended";

    // A handler that succeeded and whose savepoint cannot be released: its writes stay pending.
    EXPECT_THROW(
        {
            dbEventScope ok;
            pairs.add(4);
            loseSavepoint();
            ok.succeeded();
        },
        dbException);
    EXPECT_EQ(pairs.count(), 2);
    db.commit();

    // An exception already on its way is the one that arrives.
    try {
        dbEventScope failing;
        pairs.add(5);
        loseSavepoint();
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler failed");
    }
    EXPECT_EQ(pairs.count(), 2);
    EXPECT_EQ(dbEventDepth(), 0);
    testing::internal::GetCapturedStderr();
}

// The engine cancels the whole transaction on a full disk, and nothing more
// of it is stored until the command it belongs to ends. Only writes still
// pending count as entries it took from before: not those a failed handler's
// undo took back, not an update that changed nothing.
TEST_F(Store, OnlyWritesStillPendingAreEntriesACancelTook) {
    PairStore pairs;
    dbDatabase& db = pairs.db;
    auto pageLimit = [&](const std::string& limit) {
        ASSERT_EQ(sqlite3_exec(db.connection(), ("PRAGMA max_page_count=" + limit).c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    pairs.add(1);
    db.commit();
    int stored = 1;
    testing::internal::CaptureStderr();

    struct Case {
        const char* name;
        std::function<void()> earlier;  // a command that ran before the failing one
        bool tookEntries;
    } cases[] = {
        {"nothing before", [] {}, false},
        {"a command that wrote and left it pending",
         [&] {
             dbEventScope earlier;
             pairs.add(2);
             earlier.succeeded();
         },
         true},
        {"a command that failed, its writes undone",
         [&] {
             try {
                 dbEventScope failed;
                 pairs.add(2);
                 throw std::runtime_error("handler failed");
             } catch (const std::runtime_error&) {
             }
         },
         false},
        {"an update that changed nothing",
         [&] {
             dbEventScope same;
             dbCursor<Pair> c(dbCursorForUpdate, &db);
             ASSERT_GT(c.select(), 0);
             c.update();
             same.succeeded();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dbEventScope host;
        dbHostScreens();
        c.earlier();
        const std::uint64_t cancelsBefore = dbLatestCancel().number;
        {
            dbEventScope command;
            pairs.count();
            sqlite3_stmt* pages = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db.connection(), "PRAGMA page_count", -1, &pages, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(pages), SQLITE_ROW);
            const std::string full = std::to_string(sqlite3_column_int(pages, 0));
            sqlite3_finalize(pages);
            pageLimit(full);
            try {
                // Writes into new pages until the file may grow no more.
                for (int n = 100; n < 100000; ++n) pairs.add(n);
                ADD_FAILURE() << "the disk never filled";
            } catch (const dbException& e) {
                EXPECT_EQ(e.getReason(), "磁碟已滿");
            }
            // The engine really ended the transaction, not just the statement.
            ASSERT_TRUE(sqlite3_get_autocommit(db.connection()));
            pageLimit("1073741823");
            EXPECT_TRUE(db.transactionCancelled());
            try {
                pairs.add(3);
                ADD_FAILURE() << "a write of the cancelled transaction was taken";
            } catch (const dbException& e) {
                EXPECT_EQ(e.getErrCode(), dbException::TransactionCancelled);
                EXPECT_EQ(e.getReason(), "未儲存的資料已經取消, 請重新輸入");
            }
            EXPECT_THROW(db.commit(), dbException);
            command.succeeded();
        }
        EXPECT_FALSE(db.transactionCancelled());
        EXPECT_EQ(dbLatestCancel().number, cancelsBefore + 1);
        EXPECT_EQ(dbLatestCancel().tookEarlierEntries, c.tookEntries);
        EXPECT_EQ(dbLatestCancel().tookScreensEntries, c.tookEntries);
        EXPECT_EQ(pairs.count(), stored);
        // Space again: the program works on.
        pairs.add(4);
        db.commit();
        EXPECT_EQ(pairs.count(), ++stored);
        host.succeeded();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dbEventDepth(), 0);
}

// A store of many pairs opened afresh through a file layer whose reads can
// fail, with a small cache and no rows kept, so that a read goes to the disk;
// the engine's messages are kept out of the output.
struct ColdPairStore {
    ColdPairStore() : keptBefore(dbKeptRows::setLimit(0)) {
        testing::internal::CaptureStderr();
        {
            PairStore filled;
            for (int n = 0; n < 5000; ++n) filled.add(n);
            filled.db.commit();
        }
        pairs.emplace();
        EXPECT_EQ(sqlite3_exec(pairs->db.connection(), "PRAGMA cache_size=10", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ColdPairStore() {
        pairs->db.close();
        pairs.reset();
        std::filesystem::remove("Kavor.kav");
        testing::internal::GetCapturedStderr();
        dbKeptRows::setLimit(keptBefore);
    }
    // Reads every pair through the store with the next disk read failing.
    void failingRead() {
        dbCursor<Pair> c(&pairs->db);
        ASSERT_GT(c.select(), 300);
        disk.failReads(1);
        EXPECT_THROW(
            while (c.next()) {}, dbException);
        disk.mend();
    }
    FullDiskLayer disk;
    std::size_t keptBefore;
    std::optional<PairStore> pairs;
};

// A read that fails on the disk ends the whole transaction in the engine.
// Whether the store read it itself (a selection read row after row) or a
// statement of its own read it and its caller went on, the next write is
// refused while earlier entries are gone, never stored alone.
TEST_F(Store, ATransactionLostOnAFailingReadIsFoundBeforeTheNextWrite) {
    struct Case {
        const char* name;
        // Makes the next read of the disk fail inside it.
        std::function<void(dbDatabase&, FullDiskLayer&)> read;
    } cases[] = {
        {"a selection read row after row",
         [](dbDatabase& db, FullDiskLayer& disk) {
             dbCursor<Pair> c(&db);
             ASSERT_GT(c.select(), 300);
             disk.failReads(1);
             try {
                 while (c.next()) {
                 }
                 ADD_FAILURE() << "the failing read was taken for the end of the rows";
             } catch (const dbException& e) {
                 EXPECT_FALSE(e.getReason().empty());
             }
         }},
        {"a statement of its own",
         [](dbDatabase& db, FullDiskLayer& disk) {
             disk.failReads(1);
             EXPECT_EQ(sqlite3_exec(db.connection(), "SELECT sum(n) FROM Pair", nullptr, nullptr, nullptr),
                       SQLITE_IOERR);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColdPairStore cold;
        PairStore& pairs = *cold.pairs;
        dbDatabase& db = pairs.db;
        FullDiskLayer& disk = cold.disk;
        const int stored = pairs.count();
        {
            dbEventScope earlier;
            pairs.add(-1);
            earlier.succeeded();
        }
        {
            dbEventScope reading;
            c.read(db, disk);
            disk.mend();
            ASSERT_TRUE(sqlite3_get_autocommit(db.connection())) << "the engine kept the transaction";
            try {
                pairs.add(-2);
                db.commit();
                ADD_FAILURE() << "a write of the lost transaction was taken";
            } catch (const dbException& e) {
                EXPECT_EQ(e.getErrCode(), dbException::TransactionCancelled);
            }
            reading.succeeded();
        }
        db.rollback();
        EXPECT_EQ(pairs.count(), stored);
        pairs.add(-3);
        db.commit();
        EXPECT_EQ(pairs.count(), stored + 1);
    }
    EXPECT_EQ(dbEventDepth(), 0);
}

// A transaction the engine cancelled belongs to the screen command running
// when it is met, whatever handler of it meets it: nothing more is written or
// committed until that command has ended (a dialog's rollback ends nothing),
// then it is rolled back. Met between commands, at the host's depth, it ends
// with the next command. What it took says what the clerk is told (entries
// of handlers that had ended before the one that met it) and whether the
// screen shows the file again (entries from before the command). A host's
// handler run inside another of the host's (the menu's close query under
// its F12) leaves the outer one hosting.
TEST_F(Store, ACancelBelongsToTheRunningScreenCommand) {
    enum class Where { Host, Command, Dialog, LaterDialogHandler, AfterTheDialog, NestedDialog, AfterANestedHost };
    struct Expected {
        bool cancelled, told, shown;
    };
    struct Case {
        const char* name;
        Where where;
        Expected none, some;  // entries pending from before the command: none, some
    } cases[] = {
        {"a paint at the host's depth", Where::Host, {false, false, false}, {true, true, true}},
        {"the screen command itself", Where::Command, {true, false, false}, {true, true, true}},
        {"a dialog's handler", Where::Dialog, {true, false, false}, {true, true, true}},
        {"a later handler of the same dialog", Where::LaterDialogHandler, {true, true, false}, {true, true, true}},
        {"the command after its dialog closed", Where::AfterTheDialog, {true, false, false}, {true, true, true}},
        {"a nested dialog", Where::NestedDialog, {true, true, false}, {true, true, true}},
        {"a command after a host's nested handler", Where::AfterANestedHost, {true, false, false}, {true, true, true}},
    };
    for (const Case& c : cases) {
        for (const bool some : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (some ? ", entries pending" : ", nothing pending"));
            const Expected& expected = some ? c.some : c.none;
            ColdPairStore cold;
            PairStore& pairs = *cold.pairs;
            dbDatabase& db = pairs.db;
            const int stored = pairs.count();
            const std::uint64_t cancelsBefore = dbLatestCancel().number;
            auto refused = [&](const char* where) {
                SCOPED_TRACE(where);
                EXPECT_TRUE(db.transactionCancelled());
                EXPECT_THROW(pairs.add(-9), dbException);
                EXPECT_THROW(db.commit(), dbException);
            };
            // A dialog's cancel rolls back under the command.
            auto dialogCancels = [&] {
                db.rollback();
                refused("after the dialog's rollback");
            };
            {
                dbEventScope host;
                dbHostScreens();
                if (some) {
                    dbEventScope scan;
                    pairs.add(-1);
                    scan.succeeded();
                }
                if (c.where == Where::Host) {
                    cold.failingRead();
                    if (expected.cancelled) {
                        // The next command meets it, and it ends with that command.
                        dbEventScope scan;
                        refused("in the next command");
                    }
                } else {
                    if (c.where == Where::AfterANestedHost) {
                        dbEventScope closeQuery;
                        dbHostScreens();
                        closeQuery.succeeded();
                    }
                    dbEventScope command;
                    switch (c.where) {
                        case Where::Command:
                        case Where::AfterANestedHost:
                            pairs.add(-2);
                            cold.failingRead();
                            break;
                        case Where::Dialog: {
                            dbEventScope dialog;
                            pairs.add(-2);
                            cold.failingRead();
                            dialogCancels();
                            dialog.succeeded();
                        } break;
                        case Where::LaterDialogHandler: {
                            {
                                dbEventScope dialog;
                                pairs.add(-2);
                                dialog.succeeded();
                            }
                            dbEventScope dialog;
                            cold.failingRead();
                            dialogCancels();
                            dialog.succeeded();
                        } break;
                        case Where::AfterTheDialog: {
                            {
                                dbEventScope dialog;
                                pairs.add(-2);
                                dialog.succeeded();
                            }
                            cold.failingRead();
                        } break;
                        case Where::NestedDialog: {
                            dbEventScope dialog;
                            {
                                dbEventScope nested;
                                pairs.add(-2);
                                nested.succeeded();
                            }
                            {
                                dbEventScope nested;
                                cold.failingRead();
                                dialogCancels();
                                nested.succeeded();
                            }
                            refused("after the nested dialog");
                            dialog.succeeded();
                        } break;
                        case Where::Host:
                            break;
                    }
                    refused("at the command's end");
                    command.succeeded();
                }
                EXPECT_FALSE(db.transactionCancelled()) << "not rolled back once the command ended";
                const dbCancel& cancel = dbLatestCancel();
                EXPECT_EQ(cancel.number, cancelsBefore + (expected.cancelled ? 1 : 0));
                if (expected.cancelled) {
                    EXPECT_EQ(cancel.tookEarlierEntries, expected.told);
                    EXPECT_EQ(cancel.tookScreensEntries, expected.shown);
                }
                EXPECT_EQ(pairs.count(), stored);
                {
                    dbEventScope again;
                    pairs.add(-3);
                    db.commit();
                    again.succeeded();
                }
                host.succeeded();
            }
            EXPECT_EQ(pairs.count(), stored + 1);
        }
    }
    EXPECT_EQ(dbEventDepth(), 0);
}

TEST_F(Store, ASecondProcessIsToldTheFileIsInUse) {
    dbDatabase db;
    db.registerTable(dbTableOf<Pair>());
    ASSERT_TRUE(db.open("Kavor"));
    EXPECT_EQ(db.getNumberOfUsers(), 1);
    // A separate process opens the same file: it sees two users at once and
    // does not touch the file.
    pid_t pid = spawnChildTest("StoreChild.DISABLED_OpenAndReportUsers", folder.string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(childExitCode(pid), 42);
    db.close();
}

TEST(StoreChild, DISABLED_OpenAndReportUsers) {
    if (!enterChildFolder()) GTEST_SKIP();
    dbDatabase db;
    db.registerTable(dbTableOf<Pair>());
    bool opened = db.open("Kavor");
    std::_Exit(opened && db.getNumberOfUsers() > 1 ? 42 : 1);
}

// A writer that commits numbered pairs until it is killed.
TEST(StoreChild, DISABLED_WriteUntilKilled) {
    if (!enterChildFolder()) GTEST_SKIP();
    dbDatabase db;
    db.registerTable(dbTableOf<Pair>());
    if (!db.open("Kavor")) std::_Exit(2);
    int n = 0;
    {
        dbCursor<Pair> c(&db);
        n = c.select() / 2;
    }
    for (;;) {
        ++n;
        Pair a;
        a.n = n;
        a.half = 0;
        insert(a, &db);
        Pair b;
        b.n = n;
        b.half = 1;
        insert(b, &db);
        db.commit();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

TEST_F(Store, KilledWriterLeavesExactlyTheCommittedTransactions) {
    std::mt19937 rng(20261214);
    int lastReported = 0;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = spawnChildTest("StoreChild.DISABLED_WriteUntilKilled", folder.string(), fds[1]);
        ASSERT_GT(pid, 0);
        close(fds[1]);
        // Let the writer get going (a loaded machine starts it slowly), then
        // kill it at a random moment of its loop.
        std::string out;
        char buf[4096];
        ssize_t r;
        pollfd pfd{fds[0], POLLIN, 0};
        auto reportedCommit = [&out] {
            for (std::size_t p = 0, e; (e = out.find('\n', p)) != std::string::npos; p = e + 1)
                if (e > p && out[p] >= '1' && out[p] <= '9') return true;
            return false;
        };
        while (!reportedCommit() && poll(&pfd, 1, 60000) > 0 && (r = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 250));
        kill(pid, SIGKILL);
        childExitCode(pid);
        // The last number the writer reported after its commit returned.
        while ((r = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(r));
        close(fds[0]);
        for (std::size_t p = 0; p < out.size();) {
            std::size_t e = out.find('\n', p);
            if (e == std::string::npos) break;
            if (e > p && out.compare(p, 1, "[") != 0) {
                int v = std::atoi(out.substr(p, e - p).c_str());
                if (v > 0) lastReported = v;
            }
            p = e + 1;
        }

        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open(path("Kavor.kav").c_str(), &conn), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(conn, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") << "round " << round;
        sqlite3_finalize(s);
        ASSERT_EQ(sqlite3_prepare_v2(conn, "SELECT count(*), max(n), count(DISTINCT n) FROM Pair", -1, &s, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        int rows = sqlite3_column_int(s, 0), maxN = sqlite3_column_int(s, 1), distinct = sqlite3_column_int(s, 2);
        sqlite3_finalize(s);
        sqlite3_close(conn);
        // Whole transactions only: every number has both halves, and every
        // number reported as committed is there (one more may have committed
        // before the kill without being reported).
        EXPECT_EQ(rows, 2 * distinct) << "round " << round;
        EXPECT_EQ(distinct, maxN) << "round " << round;
        EXPECT_TRUE(maxN == lastReported || maxN == lastReported + 1)
            << "round " << round << ": stored " << maxN << ", reported " << lastReported;
        lastReported = maxN;
    }
}
