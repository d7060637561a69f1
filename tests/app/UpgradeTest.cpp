// Start-up brings the data of older versions up to date.
#include "AppFixture.h"

#include "app/Upgrade.h"
#include "support/ModalScript.h"

#include <sqlite3.h>

#include <vector>

namespace {
// Data as version `version` left it: the fields later versions added still
// hold what the engine gives a new field (0, false, "", date 0.0).
void writeOldShop(int version) {
    Config c = AppTest::settings();
    c.version = static_cast<int2>(version);
    c.expireCoupon = 30;
    insert(c);

    Category cat;
    cat.name = "漫畫";
    cat.price = 8;
    cat.deposit = 20;
    cat.punish = 2;
    cat.coupon = 1;
    cat.punishCoupon = 0.5f;
    cat.useNewSetup = true;
    auto catRef = insert(cat);
    Category novel;
    novel.name = "小說";
    novel.price = 5;
    novel.deposit = 15;
    novel.punish = 1;
    novel.coupon = 2;
    novel.punishCoupon = 1;
    novel.useNewSetup = true;
    insert(novel);

    Member withCoupons;
    withCoupons.id = 1;
    withCoupons.name = "陳大文";
    withCoupons.hkid = "a123456(7)";
    withCoupons.needDeposit = true;
    withCoupons.discount = 10;
    withCoupons.couponDate = 0.0;
    auto m1 = insert(withCoupons);
    Member without;
    without.id = 2;
    without.name = "李小明";
    without.hkid = "z765432(1)陳";
    without.needDeposit = true;
    without.discount = 5;
    without.couponDate = 0.0;
    auto m2 = insert(without);

    for (auto when : {makeDateTime(2025, 3, 1, 9, 0, 0), makeDateTime(2026, 6, 30, 18, 30, 0),
                      makeDateTime(2024, 1, 2, 12, 0, 0)}) {
        Coupon cp;
        cp.member = m1;
        cp.transDate = when;
        cp.coupon = 10;
        insert(cp);
    }
    for (auto member : {m2, m1}) {
        Lend lend;
        lend.member = member;
        lend.gift = 3;
        insert(lend);
        LendHistory history;
        history.member = member;
        history.gift = 2;
        insert(history);
    }
    (void)catRef;
}

template <class T>
std::vector<T> all() {
    std::vector<T> records;
    dbCursor<T> c;
    if (c.select() > 0) {
        do records.push_back(*c);
        while (c.next());
    }
    return records;
}

template <class T>
T first(const char* condition = nullptr) {
    dbCursor<T> c;
    if ((condition ? c.select(condition) : c.select()) == 0) {
        ADD_FAILURE() << "no record";
        return {};
    }
    return *c;
}
}  // namespace

using Upgrade = AppTest;

TEST_F(Upgrade, From30005EveryStepRuns) {
    makeDataFile([] { writeOldShop(30005); });
    ModalScript script;
    ASSERT_EQ(start(), 0);
    database.rollback();  // what follows was committed

    Config c = storedSettings();
    EXPECT_EQ(c.version, 30014);
    EXPECT_EQ(c.expireCoupon, 0);

    // Every record of each table walked, not only the first.
    std::vector<Category> cats = all<Category>();
    ASSERT_EQ(cats.size(), 2u);
    for (const Category& cat : cats) {
        SCOPED_TRACE(cat.name);
        EXPECT_EQ(cat.newPrice, cat.price);
        EXPECT_EQ(cat.newDeposit, cat.deposit);
        EXPECT_EQ(cat.newPunish, cat.punish);
        EXPECT_EQ(cat.newCoupon, cat.coupon);
        EXPECT_EQ(cat.newPunishCoupon, cat.punishCoupon);
        EXPECT_EQ(cat.newRemainDay, 1);
        EXPECT_FALSE(cat.useNewSetup);
    }
    EXPECT_EQ(cats[0].newPrice, 8);
    EXPECT_EQ(cats[1].newPrice, 5);

    Member m1 = first<Member>("id=1");
    EXPECT_EQ(m1.hkid, "A123456(7)");
    EXPECT_FALSE(m1.needDeposit);
    EXPECT_EQ(m1.discount, 0);
    EXPECT_EQ(m1.couponDate, makeDateTime(2026, 6, 30, 18, 30, 0)) << "the newest coupon purchase";
    Member m2 = first<Member>("id=2");
    EXPECT_EQ(m2.hkid, "Z765432(1)陳");
    EXPECT_FALSE(m2.needDeposit);
    EXPECT_EQ(m2.couponDate, makeDateTime(2026, 12, 14, 10, 0, 0)) << "the time of the upgrade, not midnight";
    EXPECT_EQ(m2.discount, 0);

    std::vector<Lend> lends = all<Lend>();
    ASSERT_EQ(lends.size(), 2u);
    for (const Lend& l : lends) EXPECT_EQ(l.gift, 0);
    std::vector<LendHistory> history = all<LendHistory>();
    ASSERT_EQ(history.size(), 2u);
    for (const LendHistory& h : history) EXPECT_EQ(h.gift, 0);
}

TEST_F(Upgrade, From30010OnlyTheLastThreeStepsRun) {
    makeDataFile([] { writeOldShop(30010); });
    ModalScript script;
    ASSERT_EQ(start(), 0);
    database.rollback();

    Config c = storedSettings();
    EXPECT_EQ(c.version, 30014);
    EXPECT_EQ(c.expireCoupon, 0);
    Member m1 = first<Member>("id=1");
    EXPECT_EQ(m1.couponDate, makeDateTime(2026, 6, 30, 18, 30, 0));
    EXPECT_EQ(m1.discount, 0);
    // Steps 30006 to 30010 are not run again.
    EXPECT_EQ(m1.hkid, "a123456(7)");
    EXPECT_TRUE(m1.needDeposit);
    Category cat = first<Category>();
    EXPECT_EQ(cat.newPrice, 0);
    EXPECT_TRUE(cat.useNewSetup);
    EXPECT_EQ(first<Lend>().gift, 3);
}

TEST_F(Upgrade, CurrentAndLaterVersionsAreNotTouched) {
    for (int version : {30014, 30020}) {
        SCOPED_TRACE(version);
        std::filesystem::remove(path("Kavor.kav"));
        makeDataFile([&] { writeOldShop(version); });
        ModalScript script;
        ASSERT_EQ(start(), 0);
        Config c = storedSettings();
        EXPECT_EQ(c.version, version);
        EXPECT_EQ(c.expireCoupon, 30);
        Member m2 = first<Member>("id=2");
        EXPECT_EQ(m2.discount, 5);
        EXPECT_EQ(m2.couponDate, 0.0);
        EXPECT_EQ(first<Lend>().gift, 3);
        menu.reset();
        database.close();
        database.folder.clear();
    }
}

TEST_F(Upgrade, AStepThatFailsPartwayKeepsNothingAndEndsStartUp) {
    makeDataFile([] { writeOldShop(30005); });
    // The file refuses to change the second member, after the chain has
    // rewritten the categories and the first member.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("Kavor.kav").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON Member WHEN OLD.id = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'member 2 is damaged'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    ModalScript script;
    script.expectError("資料庫錯誤.\nmember 2 is damaged.");
    EXPECT_EQ(start(), 1);
    script.verifyAllShown();
    EXPECT_FALSE(database.isOpen());

    // The file is as the old version left it, so the chain runs again next time.
    ASSERT_TRUE(database.open("Kavor"));
    Config c = storedSettings();
    EXPECT_EQ(c.version, 30005);
    EXPECT_EQ(c.expireCoupon, 30);
    for (const Category& cat : all<Category>()) {
        EXPECT_EQ(cat.newPrice, 0) << cat.name;
        EXPECT_TRUE(cat.useNewSetup) << cat.name;
    }
    for (const Member& m : all<Member>()) EXPECT_TRUE(m.needDeposit) << m.id;
}
