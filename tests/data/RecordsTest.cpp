#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using Records = ShopDatabaseTest;

TEST_F(Records, NewFileHasEveryTableEmpty) {
    const char* names[] = {"Config",      "RentDay",     "Category", "Item",          "SubItem",     "Book",
                           "MemberCategory", "Member",   "Lend",     "LendHistory",   "Hold",        "Request",
                           "SaleItem",    "SaleSubItem", "Sale",     "Purchase",      "Coupon",      "BarcodeSetup",
                           "ReceiptSetup", "POSReceiptSetup", "BookDB", "BookStoreConfig"};
    ASSERT_EQ(database.tables().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(database.tables()[i]->name, names[i]);
        sqlite3_stmt* s = nullptr;
        std::string sql = std::string("SELECT count(*) FROM \"") + names[i] + "\"";
        ASSERT_EQ(sqlite3_prepare_v2(database.connection(), sql.c_str(), -1, &s, nullptr), SQLITE_OK) << names[i];
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), 0);
        sqlite3_finalize(s);
    }
}

TEST_F(Records, DefaultConfig) {
    insert(defaultConfig());
    database.commit();
    dbCursor<Config> c;
    ASSERT_EQ(c.select(), 1);
    EXPECT_EQ(c->regName, "示範租借店");
    EXPECT_EQ(c->version, 30014);
    EXPECT_TRUE(c->everyday);
    EXPECT_EQ(c->totalBackup, 7);
    EXPECT_EQ(c->lastBackup, 0);
    EXPECT_EQ(c->lendMark, 100);
    EXPECT_EQ(c->discount, 50);
    EXPECT_EQ(c->lastBackupDate, kavorTDateTime::today());
}

TEST_F(Records, FieldsRoundTripWithTheirTypes) {
    Member m;
    m.id = 2147483647;
    m.name = "陳大文";
    m.coupon = 1.15f;
    m.mark = -0.1f;
    m.discount = -5;
    m.bad = true;
    m.expireDate = makeDateTime(2004, 2, 29, 23, 59, 59);
    auto ref = insert(m);
    ReceiptSetup r;
    r.chineseFont = dbArray<int1>(std::vector<int1>(60, -3));
    r.image = {1, 0, -1};
    auto rref = insert(r);
    database.commit();

    dbCursor<Member> c;
    Member* got = c.at(ref);
    EXPECT_EQ(got->id, 2147483647);
    EXPECT_EQ(got->name, "陳大文");
    // real4 fields hold a float exactly: 1.15f is a little below 1.15.
    EXPECT_EQ(got->coupon, 1.15f);
    EXPECT_LT(static_cast<double>(got->coupon), 1.15);
    EXPECT_EQ(got->mark, -0.1f);
    EXPECT_EQ(got->discount, -5);
    EXPECT_TRUE(got->bad);
    EXPECT_EQ(got->expireDate, makeDateTime(2004, 2, 29, 23, 59, 59));
    EXPECT_EQ(got->joinDate.stamp, -1.0);
    EXPECT_TRUE(got->category.isNull());

    dbCursor<ReceiptSetup> rc;
    ASSERT_NE(rc.at(rref), nullptr);
    EXPECT_EQ(rc->chineseFont.length(), 60);
    EXPECT_EQ(rc->chineseFont[59], -3);
    EXPECT_EQ(rc->image.vector(), (std::vector<int1>{1, 0, -1}));
    EXPECT_EQ(rc->englishFont.length(), 0);
}

TEST_F(Records, IdsAreNeverReused) {
    auto a = addCategory("A");
    auto b = addCategory("B");
    EXPECT_NE(a.getOid(), b.getOid());
    database.commit();
    dbCursor<Category> c(dbCursorForUpdate);
    c.at(b);
    c.remove();
    auto d = addCategory("D");
    EXPECT_GT(d.getOid(), b.getOid());
    database.rollback();
    // An id handed out in an undone transaction stays used too.
    auto e = addCategory("E");
    EXPECT_GT(e.getOid(), d.getOid());
    database.commit();
    database.close();
    ASSERT_TRUE(database.open("Kavor"));
    auto f = addCategory("F");
    EXPECT_GT(f.getOid(), e.getOid());
}

TEST_F(Records, ReadYourWritesInsideTheTransaction) {
    auto cat = addCategory("漫畫");
    dbCursor<Category> c(dbCursorForUpdate);
    ASSERT_EQ(c.select("name='漫畫'"), 1);
    c->price = 12;
    c.update();
    dbCursor<Category> other;
    other.at(cat);
    EXPECT_EQ(other->price, 12.0f);
    database.rollback();
    EXPECT_EQ(count<Category>(), 0);
}

namespace {
void execOn(sqlite3* conn, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// The columns updates set since the last call, as the triggers logged them.
std::vector<std::string> columnsSet(sqlite3* conn) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(conn, "SELECT col FROM temp.setLog ORDER BY rowid", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    execOn(conn, "DELETE FROM temp.setLog");
    return out;
}
}  // namespace

// An update sets exactly the columns whose values changed, of every kind of
// field, and none when nothing did; a stored value of another type than the
// field's counts as changed.
TEST_F(Records, AnUpdateSetsOnlyTheColumnsThatChanged) {
    auto adults = addMemberCategory("成人");
    auto children = addMemberCategory("兒童");
    auto who = addMember(1, "M1", adults);
    std::vector<dbReference<LendHistory>> loans;
    for (int i = 0; i < 2; ++i) {
        LendHistory h;
        h.member = who;
        loans.push_back(insert(h));
    }
    sqlite3* conn = database.connection();
    execOn(conn, "CREATE TEMP TABLE setLog(col TEXT)");
    for (const auto& f : dbTableOf<Member>()->fields)
        execOn(conn, "CREATE TEMP TRIGGER \"set_" + f.name + "\" AFTER UPDATE OF \"" + f.name +
                         "\" ON main.Member BEGIN INSERT INTO setLog VALUES('" + f.name + "'); END");

    struct Case {
        const char* column;
        std::function<void(Member&)> change;
    };
    const std::vector<Case> cases = {
        {"id", [](Member& m) { m.id = 99; }},
        {"name", [](Member& m) { m.name = "新名"; }},
        {"joinDate", [](Member& m) { m.joinDate.stamp += 1; }},
        {"category", [&](Member& m) { m.category = children; }},
        {"bad", [](Member& m) { m.bad = true; }},
        {"coupon", [](Member& m) { m.coupon = 1.5f; }},
        {"discount", [](Member& m) { m.discount = 5; }},
        {"lendHistorys", [](Member& m) { std::swap(m.lendHistorys.vector()[0], m.lendHistorys.vector()[1]); }},
        {"lendHistorys", [](Member& m) { m.lendHistorys.remove(1); }},
    };
    for (const Case& k : cases) {
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(who);
        k.change(*c);
        c.update();
        EXPECT_EQ(columnsSet(conn), std::vector<std::string>{k.column}) << k.column;
    }
    {
        const sqlite3_int64 before = sqlite3_total_changes64(conn);
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(who);
        c.update();
        EXPECT_TRUE(columnsSet(conn).empty());
        EXPECT_EQ(sqlite3_total_changes64(conn), before);
    }
    // The same bytes stored as a blob, and a fraction in a whole number's
    // column, are written again as the field's own value.
    execOn(conn, "UPDATE main.Member SET name = CAST(name AS BLOB), discount = 5.5");
    columnsSet(conn);
    dbCursor<Member> c(dbCursorForUpdate);
    c.at(who);
    c.update();
    EXPECT_EQ(columnsSet(conn), (std::vector<std::string>{"name", "discount"}));
    EXPECT_EQ(record(who).lendHistorys.length(), 1);
    EXPECT_EQ(record(who).name, "新名");
}

// Backups carry the fingerprint of the schema that wrote them; a restore takes
// only the fingerprints the program knows, so the records' own must be listed.
TEST_F(Records, TheRecordsSchemaIsAmongTheWrittenOnes) {
    EXPECT_EQ(writtenSchemas().back(), database.schemaFingerprint())
        << "the records' fields changed: append " << database.schemaFingerprint() << "LL to writtenSchemas()";
}
