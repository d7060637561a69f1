// The member screen keeps every amount typed as it shows: the coupon balance
// and the record of its change, a new member's points, the membership fee it
// asks for, a coupon purchase taken off. Amounts an older file stored with
// two decimals stay as they are while a save leaves them alone, and its
// lists show them, and add them up, as they are taken.
#include "MemberFixture.h"

#include "printing/ListForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <tuple>

class MemberAmounts : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        adult = addMemberCategory("成人", 365);
        // As an older file stored it, typed with two decimals.
        change(adult, [](MemberCategory& c) { c.enterPrice = 100.25f; });
        database.commit();
    }

    dbReference<Member> stored(float coupons, float points) {
        auto ref = member(5, "陳大文", adult);
        change(ref, [&](Member& m) {
            m.coupon = coupons;
            m.mark = points;
        });
        database.commit();
        return ref;
    }

    dbReference<MemberCategory> adult;
};

TEST_F(MemberAmounts, TheCouponBalanceIsStoredAndRecordedAsItShows) {
    auto chan = stored(5, 0);
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ModalScript script;
    script.expectTextInput("請輸入最新的套票值:", "10.25");
    clickButton(f->updateCouponButton);
    // Beyond what the balance's field keeps as it shows.
    script.expectTextInput("請輸入最新的套票值:", "1048576.2");
    script.expectMessage("數值錯誤.");
    clickButton(f->updateCouponButton);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "10.3");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();  // the save committed
    EXPECT_EQ(record(chan).coupon, 10.3f);
    EXPECT_EQ(onlyRecord<Coupon>().coupon, 5.3f);
}

TEST_F(MemberAmounts, ANewMembersPointsAndFeeAreStoredAsTheyShow) {
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    typeInto(f->name, "陳大文");
    typeInto(f->mark, "12.25");
    ModalScript script;
    script.expectQuestion("收費會費100.3嗎?", true);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // the save committed
    EXPECT_EQ(memberNumbered(1).mark, 12.3f);
    EXPECT_EQ(onlyRecord<Coupon>().price, 100.3f);
    EXPECT_EQ(f->mark->text(), "12.3");
}

TEST_F(MemberAmounts, AnOlderFilesTwoDecimalAmountsStayWhileTheSaveLeavesThemAlone) {
    auto chan = stored(10.25f, 12.25f);
    auto f = openScreen();
    EXPECT_EQ(f->coupon->text(), "10.3");
    EXPECT_EQ(f->mark->text(), "12.3");
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->name, "陳小文");
    ModalScript script;
    // The balance answered as it shows is no change either.
    script.expectTextInput("請輸入最新的套票值:", "10.3");
    clickButton(f->updateCouponButton);
    script.verifyAllShown();
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();  // the save committed
    EXPECT_EQ(record(chan).name, "陳小文");
    EXPECT_EQ(record(chan).coupon, 10.25f);
    EXPECT_EQ(record(chan).mark, 12.25f);
    EXPECT_EQ(onlyRecord<Coupon>().coupon, 0);

    // Points typed anew are stored as they show.
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->mark, "12.35");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(chan).mark, 12.4f);
    EXPECT_EQ(record(chan).coupon, 10.25f);
}

// Points and a balance an older file stores beyond what a typed amount may
// be: a save that leaves them alone stores the member without a box and
// keeps them, and so does the balance answered as it shows; points changed
// beyond it are refused.
TEST_F(MemberAmounts, AmountsBeyondTheLimitLeftAloneDoNotBlockASave) {
    auto chan = stored(2000000, 2000000);
    auto f = openScreen();
    EXPECT_EQ(f->mark->text(), "2000000");
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->name, "陳小文");
    ModalScript script;  // a box nobody expects fails the test
    script.expectTextInput("請輸入最新的套票值:", "2000000");
    clickButton(f->updateCouponButton);
    script.verifyAllShown();
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // the save committed
    EXPECT_EQ(record(chan).name, "陳小文");
    EXPECT_EQ(record(chan).mark, 2000000);
    EXPECT_EQ(record(chan).coupon, 2000000);
    EXPECT_EQ(onlyRecord<Coupon>().coupon, 0);

    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->mark, "2000001");
    script.expectMessage("數值錯誤.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(record(chan).mark, 2000000);
}

// A purchase taken off the coupon list lowers the balance as it shows by the
// purchase as it shows, and only while the balance as it shows covers it: an
// older balance of 10 less a purchase kept as 2.25 (shown 2.3) is 7.7.
TEST_F(MemberAmounts, APurchaseTakenOffTheCouponListIsTakenAsItShows) {
    struct Case {
        float balance, purchase;  // as the file keeps them
        bool taken;
        const char* shown;  // the balance after, as the screen shows it
        float stored;
    } cases[] = {
        {10, 2.25f, true, "7.7", 7.7f},
        {10.25f, 2.25f, true, "8", 8},  // 10.3 less 2.3
        {2.25f, 2.3f, true, "0", 0},    // 2.3 covers 2.3
        {2.3f, 2.25f, true, "0", 0},
        {5, -2.25f, true, "7.3", 7.3f},  // a correction taken off gives coupons back
        {2.2f, 2.25f, false, "2.2", 2.2f},
        // One decimal, as a new file keeps them.
        {10, 2.5f, true, "7.5", 7.5f},
        {2.5f, 2.5f, true, "0", 0},
        {2, 2.5f, false, "2", 2},
    };
    auto chan = stored(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.balance) + " less " + testing::PrintToString(c.purchase));
        change(chan, [&](Member& m) { m.coupon = c.balance; });
        {
            dbCursor<Coupon> left(dbCursorForUpdate);  // the last case's, when it was refused
            if (left.select() > 0) left.removeAllSelected();
        }
        Coupon purchase;
        purchase.member = chan;
        purchase.coupon = c.purchase;
        purchase.transDate = kavorTDateTime::now();
        insert(purchase);
        database.commit();

        FullDisk menu;
        auto f = openScreen();
        ModalScript script;  // a box nobody expects fails the test
        script.expectForm<TListForm>([&](TListForm& list) {
            list.grid->setSelection({0, 1, 3, 1});
            script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
            if (!c.taken) script.expectMessage("刪除這個記錄會導致會員總套票負數, 不能刪除.");
            pressKey(&list, Qt::Key_F7);
            return mrCancel;
        });
        clickButton(f->couponButton);
        script.verifyAllShown();
        EXPECT_EQ(f->coupon->text(), c.shown);
        database.rollback();  // kept although the screen was only browsing
        EXPECT_EQ(record(chan).coupon, c.stored);
        EXPECT_EQ(count<Coupon>(), c.taken ? 0 : 1);
    }
}

// Purchases an older file kept with two decimals show as a take-off takes
// them, the totals are the sums of the rows as they show, and a take-off
// reads the title again.
TEST_F(MemberAmounts, TheCouponListShowsAndAddsEachPurchaseAsATakeOffTakesIt) {
    auto chan = stored(10, 0);
    for (auto [coupons, price, day] : {std::tuple{2.25f, 20.25f, 1}, std::tuple{2.34f, 9.95f, 2}}) {
        Coupon c;
        c.member = chan;
        c.coupon = coupons;
        c.price = price;
        c.transDate = makeDateTime(2026, 12, day, 10, 0, 0);
        insert(c);
    }
    database.commit();
    FullDisk menu;
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        EXPECT_EQ(gridRows(list.grid, {"數量", "金額"}), (GridTexts{{"2.3", "20.3"}, {"2.3", "9.9"}}));
        EXPECT_EQ(list.reportTitle->text(), "會員 '陳大文' 的2個購套票記錄 -- 總數量: 4.6 總金額: 30.2");
        list.grid->setSelection({0, 2, 3, 2});
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        pressKey(&list, Qt::Key_F7);
        EXPECT_EQ(gridRows(list.grid, {"數量", "金額"}), (GridTexts{{"2.3", "20.3"}}));
        EXPECT_EQ(list.reportTitle->text(), "會員 '陳大文' 的1個購套票記錄 -- 總數量: 2.3 總金額: 20.3");
        return mrCancel;
    });
    clickButton(f->couponButton);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "7.7");  // 10 less the 2.3 the row showed
    database.rollback();
    EXPECT_EQ(record(chan).coupon, 7.7f);
}

// Sale prices an older file kept with two decimals: each line is its count at
// its price as shown, as the sales report and the cash drawer took it.
TEST_F(MemberAmounts, ThePurchasesListAddsEachLineAsItShows) {
    auto chan = stored(0, 0);
    sale(chan, 2, 27.45f, makeDateTime(2026, 12, 1, 10, 0, 0));
    sale(chan, 1, 19.95f, makeDateTime(2026, 12, 2, 10, 0, 0));
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        EXPECT_EQ(gridRows(list.grid, {"數量", "金額"}), (GridTexts{{"1", "20"}, {"2", "27.5"}}));
        EXPECT_EQ(list.reportTitle->text(), "會員5 2個購貨記錄 -- 總數量: 3 總金額: 75");
        return mrCancel;
    });
    clickButton(f->saleButton);
    script.verifyAllShown();
}
