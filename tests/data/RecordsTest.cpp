#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>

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
