// Renewal, exchange, gift vouchers, coupon purchase and membership renewal.
#include "LendFixture.h"

#include "common/CouponForm.h"

#include <gtest/gtest.h>

namespace {

class LendExtras : public LendCounter {
protected:
    // Serves member 1 and selects the first outstanding loan.
    void serveAndPick(TLendForm& f, const std::string& number = "1") {
        serve(f, number);
        selectRow(f.history, 1);
    }
    // This morning's loan of A1, and A2 of the same rent lent now to member
    // 1, both selected: F8 is offered.
    void readyToExchange(TLendForm& f) {
        loan(a[0], m1, kavorTDateTime(today().stamp + 0.3), daysFromToday(3));
        serve(f, "1");
        scan(f, "A2");
        selectRow(f.history, 1);
        selectRow(f.todayBook, 1);
        ASSERT_TRUE(f.changeBookAction->isEnabled());
    }
};

TEST_F(LendExtras, RenewalChargesTheFineInMoneyAndLendsTheCopyAgain) {
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-3));
    TLendForm f;
    serveAndPick(f);
    EXPECT_EQ(f.overDue->text(), "1");
    EXPECT_TRUE(f.continueAction->isEnabled());
    EXPECT_FALSE(f.changeBookAction->isEnabled());
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    EXPECT_EQ(f.overDue->text(), "0");
    EXPECT_EQ(f.history->rowCount(), 1);
    EXPECT_FALSE(f.continueAction->isEnabled());
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "1", "17/12", "0", "10", "0"}));
    EXPECT_EQ(f.total->text(), "16");  // a fine of 3 days at 2, and the new rent
    LendHistory h = onlyRecord<LendHistory>();
    EXPECT_FLOAT_EQ(h.punish, 6);
    EXPECT_FLOAT_EQ(h.punishCoupon, 0);
    EXPECT_DOUBLE_EQ(h.lendDate.stamp, daysFromToday(-10).stamp);
    EXPECT_DOUBLE_EQ(h.returnDate.stamp, now().stamp);
    EXPECT_EQ(h.member, m1);
    Lend again = record(record(a[0]).lend);
    EXPECT_DOUBLE_EQ(again.lendDate.stamp, now().stamp);
    EXPECT_DOUBLE_EQ(again.returnDate.stamp, daysFromToday(3).stamp);
}

TEST_F(LendExtras, RenewalFineInCouponsWhenTheBalanceCoversIt) {
    change(fire, [](Item& i) { i.punishCoupon = 1; });
    change(m1, [](Member& m) { m.coupon = 5; });
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-3));
    TLendForm f;
    serveAndPick(f);
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    LendHistory h = onlyRecord<LendHistory>();
    EXPECT_FLOAT_EQ(h.punishCoupon, 3);
    EXPECT_FLOAT_EQ(h.punish, 0);
    // The new lending takes no coupons (the series has none), so only the fine did.
    EXPECT_EQ(f.coupon->text(), "2");
    EXPECT_EQ(f.payCoupon->text(), "3");
    EXPECT_EQ(f.total->text(), "10");
}

// The copy lent again is paid by coupons when the balance its fine leaves
// covers the rent as both show: 0.3 less 0.1 is a hair below 0.2 as kept.
TEST_F(LendExtras, RenewalRentInCouponsWhenTheBalanceLeftAfterTheFineCoversItAsItShows) {
    change(fire, [](Item& i) {
        i.coupon = 0.2f;
        i.punishCoupon = 0.1f;
    });
    change(m1, [](Member& m) { m.coupon = 0.3f; });
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-1));
    TLendForm f;
    serveAndPick(f);
    ASSERT_EQ(f.coupon->text(), "0.3");
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(onlyRecord<LendHistory>().punishCoupon, 0.1f);
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "1", "17/12", "0", "0", "0.2"}));
    EXPECT_FLOAT_EQ(record(record(a[0]).lend).coupon, 0.2f);
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.payCoupon->text(), "0.3");
    EXPECT_EQ(f.total->text(), "0");
}

TEST_F(LendExtras, DeclinedRenewalLeavesTheCopyReturnedWithItsFine) {
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-3));
    TLendForm f;
    serveAndPick(f);
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", false);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    EXPECT_TRUE(record(a[0]).lend.isNull());
    EXPECT_FLOAT_EQ(onlyRecord<LendHistory>().punish, 6);
    EXPECT_EQ(f.total->text(), "6");
    EXPECT_TRUE(f.completeAction->isEnabled());  // the fine can be confirmed
}

TEST_F(LendExtras, RenewalPaysBackTheOldDepositBeforeTakingItAgain) {
    change(m1, [](Member& m) { m.needDeposit = true; });
    auto l = loan(a[0], m1, daysFromToday(-2), daysFromToday(1));
    change(l, [](Lend& x) { x.deposit = 20; });
    TLendForm f;
    serveAndPick(f);
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    EXPECT_EQ(line(f, 1)[4], "20");     // the new loan takes its deposit
    EXPECT_EQ(f.totalDeposit->text(), "0");  // offset by the one paid back
    EXPECT_EQ(f.total->text(), "10");
    EXPECT_FLOAT_EQ(onlyRecord<LendHistory>().deposit, 20);
}

// A PC clock set back (a flat battery) reads earlier than the loan renewed:
// the new loan takes the old one's moment and is due by the day table from
// there, the copy counted once among that day's copies.
TEST_F(LendExtras, ARenewalWhileTheClockReadsBeforeTheLoanIsLentAgainAtTheLoansMoment) {
    const kavorTDateTime lent = makeDateTime(2026, 12, 14, 9, 0, 0);
    const kavorTDateTime due = daysFromToday(3);  // 2 copies of comics that day: 3 days
    loan(a[0], m1, lent, due);
    auto beside = loan(a[1], m1, lent, due);
    database.commit();
    for (const ClockSetBack& c : clockSetBack) {
        SCOPED_TRACE(c.what);
        setClock(c.year, c.month, c.day);
        {
            TLendForm f;
            serve(f, "1");
            for (int r = 1; r < f.history->rowCount(); ++r)
                if (loanRow(f, r)[2] == "1") selectRow(f.history, r);
            ModalScript script;
            script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
            pressKey(&f, Qt::Key_F6);
            script.verifyAllShown();
            EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "1", "17/12", "0", "10", "0"}));
            EXPECT_EQ(f.total->text(), "10");
            const Lend again = record(record(a[0]).lend);
            EXPECT_DOUBLE_EQ(again.lendDate.stamp, lent.stamp);
            EXPECT_DOUBLE_EQ(again.returnDate.stamp, due.stamp);
            EXPECT_DOUBLE_EQ(record(beside).returnDate.stamp, due.stamp);
            const LendHistory closed = onlyRecord<LendHistory>();
            EXPECT_DOUBLE_EQ(closed.returnDate.stamp, lent.stamp);
            EXPECT_FLOAT_EQ(closed.punish, 0);
        }
        database.rollback();
    }
}

TEST_F(LendExtras, ExchangeCancelsThisMorningsLoanOfTheSamePrice) {
    change(m1, [](Member& m) { m.needDeposit = true; });
    kavorTDateTime morning(today().stamp + 0.3);
    auto l = loan(a[0], m1, morning, daysFromToday(3));
    change(l, [](Lend& x) { x.deposit = 20; });
    TLendForm f;
    serve(f, "1");
    scan(f, "A2");  // the member's second comic today: same rent
    EXPECT_EQ(f.totalDeposit->text(), "20");
    selectRow(f.history, 1);
    selectRow(f.todayBook, 1);
    EXPECT_FALSE(f.continueAction->isEnabled());  // lent today: no renewal
    EXPECT_TRUE(f.changeBookAction->isEnabled());
    pressKey(&f, Qt::Key_F8);
    EXPECT_FALSE(f.changeBookAction->isEnabled());
    EXPECT_EQ(f.history->rowCount(), 1);
    EXPECT_EQ(f.totalPrice->text(), "0");
    EXPECT_EQ(f.totalDeposit->text(), "0");
    EXPECT_EQ(f.total->text(), "0");
    EXPECT_TRUE(record(a[0]).lend.isNull());
    EXPECT_EQ(count<LendHistory>(), 0);
    // The one comic left of today is due by a count of one.
    EXPECT_DOUBLE_EQ(dueOf(a[1]).stamp, daysFromToday(3).stamp);

    // The next copy is lent at its rent; the exchange stays paid for.
    scan(f, "N1");
    EXPECT_FALSE(record(n1).lend.isNull());
    EXPECT_EQ(f.totalPrice->text(), "8");

    // Not offered for a line of another price.
    auto other = loan(a[2], m1, morning, daysFromToday(3), 7);
    (void)other;
    f.resetForm();
    serve(f, "1");
    scan(f, "A4");
    selectRow(f.history, 1);
    selectRow(f.todayBook, 1);
    EXPECT_FALSE(f.changeBookAction->isEnabled());
}

TEST_F(LendExtras, DeletingTheExchangedLineTakesTheExchangeAway) {
    TLendForm f;
    readyToExchange(f);
    ModalScript script;
    script.expectQuestion("刪除 火影 第2期 嗎?", true);
    pressKey(&f, Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_FALSE(f.changeBookAction->isEnabled());
    pressKey(&f, Qt::Key_F8);  // nothing takes the morning's loan's place
    EXPECT_FALSE(record(a[0]).lend.isNull());
    EXPECT_EQ(f.totalPrice->text(), "0");
    EXPECT_EQ(f.total->text(), "0");
}

// A total rent typed after an exchange is the visit's rent: spread over the
// lines on top of the rent the exchanged loan had paid, and the next copy is
// lent on top of it.
TEST_F(LendExtras, ATotalRentSpreadAfterAnExchangeIsTheVisitsRent) {
    TLendForm f;
    readyToExchange(f);
    pressKey(&f, Qt::Key_F8);
    ASSERT_EQ(f.totalPrice->text(), "0");
    typeInto(f.totalPrice, "4");
    pressKey(f.totalPrice, Qt::Key_Return);
    EXPECT_EQ(line(f, 1)[5], "14");
    scan(f, "N1");  // no "租金錯誤."
    EXPECT_FALSE(record(n1).lend.isNull());
    EXPECT_EQ(f.totalPrice->text(), "12");
}

TEST_F(LendExtras, GiftVouchersComeOffTheLinesFromTheTop) {
    auto shorts = series("小品", novels, 5);
    copy(shorts, 1, "S1");
    copy(shorts, 2, "S2");
    TLendForm f;
    serve(f, "1");
    for (const char* code : {"S2", "S1", "A1"}) scan(f, code);
    EXPECT_EQ(f.totalPrice->text(), "20");
    ModalScript script;
    script.expectTextInput("請輸入總贈券:", "0").expectMessage("贈券不能少過零.");
    script.expectTextInput("請輸入總贈券:", "21").expectMessage("贈券不能多過總租金.");
    pressKey(&f, Qt::Key_F2);
    pressKey(&f, Qt::Key_F2);
    script.expectTextInput("請輸入總贈券:", "12");
    pressKey(&f, Qt::Key_F2);
    script.verifyAllShown();
    EXPECT_EQ(f.gift->text(), "12");
    EXPECT_EQ(f.totalPrice->text(), "8");
    EXPECT_EQ(f.total->text(), "8");
    EXPECT_EQ(f.receive->text(), "8");
    std::vector<std::pair<float, float>> lines;  // price, gift, top to bottom
    for (int r = 1; r <= 3; ++r) {
        Lend l = record(record(TLendForm::copyOfRow(f.todayBook, r)).lend);
        lines.emplace_back(l.price, l.gift);
        EXPECT_EQ(f.todayBook->cell(colIndex(TLendForm::LineCol::Rent), r), r == 1 ? "0" : r == 2 ? "3" : "5");
    }
    EXPECT_EQ(lines, (std::vector<std::pair<float, float>>{{0, 10}, {3, 2}, {5, 0}}));
    EXPECT_FALSE(f.giftAction->isEnabled());
    pressKey(&f, Qt::Key_F2);  // one gift per visit
    script.verifyAllShown();

    // The next customer may be given one again.
    pressKey(&f, Qt::Key_F9);
    EXPECT_TRUE(f.giftAction->isEnabled());
}

TEST_F(LendExtras, CouponPurchaseAddsToTheBalanceAndTheTotal) {
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    auto buy = [&](const char* price, const char* coupons, const char* refused = nullptr) {
        script.expectForm<TCouponForm>([=](TCouponForm& d) {
            typeInto(d.price, price);
            typeInto(d.coupon, coupons);
            return mrOk;
        });
        if (refused) script.expectMessage(refused);
        pressKey(&f, Qt::Key_F10);
    };
    buy("-1", "10", "金額錯誤.");
    buy("100", "0", "套票錯誤.");
    buy("abc", "1", "金額錯誤.");
    EXPECT_EQ(count<Coupon>(), 0);
    EXPECT_FALSE(f.completeAction->isEnabled());
    buy("100", "10");
    script.verifyAllShown();
    EXPECT_EQ(f.coupon->text(), "10");
    EXPECT_EQ(f.total->text(), "100");
    EXPECT_EQ(f.receive->text(), "100");
    EXPECT_TRUE(f.completeAction->isEnabled());
    EXPECT_TRUE(f.printAction->isEnabled());
    dbCursor<Coupon> c;
    ASSERT_EQ(c.select(), 1);
    EXPECT_FLOAT_EQ(c->price, 100);
    EXPECT_FLOAT_EQ(c->coupon, 10);
    EXPECT_EQ(c->member, m1);
    EXPECT_FLOAT_EQ(record(m1).coupon, 10);
    EXPECT_DOUBLE_EQ(record(m1).couponDate.stamp, now().stamp);
    // Bought coupons pay the next rent.
    scan(f, "N1");
    EXPECT_EQ(line(f, 1)[6], "1");

    // Without any line, cancelling asks and undoes the purchase.
    f.resetForm();
    database.commit();
    serve(f, "1");
    buy("50", "5");
    EXPECT_FLOAT_EQ(record(m1).coupon, 15);
    script.expectForm<TLendForm>([&](TLendForm& c) {
        script.expectQuestion("你是否要取消此單嗎?", true);
        pressKey(&c, Qt::Key_F12);  // rolled back and cleared
        pressKey(&c, Qt::Key_F12);  // closed
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(record(m1).coupon, 10);
}

// Coupons bought add to the balance as it shows, and the sum is stored as it
// shows: a balance an older file keeps as 2.25 (shown 2.3) and 10 bought
// keep 12.3, as the counter and its receipt show.
TEST_F(LendExtras, CouponPurchaseIsAddedToTheBalanceAsItShows) {
    change(m1, [](Member& m) { m.coupon = 2.25f; });
    database.commit();
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    script.expectForm<TCouponForm>([](TCouponForm& d) {
        typeInto(d.price, "100");
        typeInto(d.coupon, "10");
        return mrOk;
    });
    pressKey(&f, Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_EQ(f.coupon->text(), "12.3");
    EXPECT_FLOAT_EQ(record(m1).coupon, 12.3f);
}

TEST_F(LendExtras, CouponPurchaseBeyondAnyAmountIsRefusedAndTheMemberStillBorrows) {
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    struct Case {
        const char *price, *coupons, *refused;
    } cases[] = {{"100", "12345678901234567", "套票錯誤."},
                 {"100", "9223372036854776", "套票錯誤."},
                 {"100", "100000000", "套票錯誤."},
                 {"1e308", "10", "金額錯誤."}};
    for (const auto& c : cases) {
        script.expectForm<TCouponForm>([&](TCouponForm& d) {
            typeInto(d.price, c.price);
            typeInto(d.coupon, c.coupons);
            return mrOk;
        });
        script.expectMessage(c.refused);
        pressKey(&f, Qt::Key_F10);
    }
    script.verifyAllShown();
    EXPECT_EQ(count<Coupon>(), 0);
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.total->text(), "0");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F9);
    database.rollback();  // what F9 committed stays
    EXPECT_FLOAT_EQ(record(m1).coupon, 0);
    EXPECT_EQ(record(record(a[0]).lend).member, m1);
}

TEST_F(LendExtras, AHugeStoredBalanceShowsWithOneSignAndTheMemberStillBorrows) {
    // What an unchecked purchase once stored.
    change(m1, [](Member& m) { m.coupon = -9.2233720e15f; });
    TLendForm f;
    serve(f, "1");
    EXPECT_EQ(f.coupon->text(), "-9223372474941440");
    scan(f, "A1");
    EXPECT_EQ(f.todayBook->rowCount(), 2);
    pressKey(&f, Qt::Key_F9);
    database.rollback();
    EXPECT_FLOAT_EQ(record(m1).coupon, -9.2233720e15f);
    EXPECT_EQ(record(record(a[0]).lend).member, m1);
}

// A PC clock set back reads earlier than the coupons bought last: the coupon
// date stays, so they do not lapse early.
TEST_F(LendExtras, CouponsBoughtWhileTheClockReadsEarlierKeepTheLaterCouponDate) {
    Config settings = defaultConfig();
    settings.expireCoupon = 30;
    insert(settings);
    const kavorTDateTime bought = now();
    change(m1, [&](Member& m) {
        m.coupon = 10;
        m.couponDate = bought;
    });
    database.commit();
    for (const ClockSetBack& c : clockSetBack) {
        SCOPED_TRACE(c.what);
        setClock(c.year, c.month, c.day);
        ModalScript script;
        {
            TLendForm f;
            serve(f, "1");
            script.expectForm<TCouponForm>([](TCouponForm& d) {
                typeInto(d.price, "50");
                typeInto(d.coupon, "5");
                return mrOk;
            });
            pressKey(&f, Qt::Key_F10);
            pressKey(&f, Qt::Key_F9);
        }
        EXPECT_DOUBLE_EQ(record(m1).couponDate.stamp, bought.stamp);
        // The next day by the right clock every coupon is still there.
        setClock(2026, 12, 15);
        {
            TLendForm f;
            serve(f, "1");
            EXPECT_EQ(f.coupon->text(), "15");
            f.resetForm();
        }
        script.verifyAllShown();
        change(m1, [](Member& m) { m.coupon = 10; });
        database.commit();
    }
}

TEST_F(LendExtras, MembershipRenewalAddsAPeriodAndItsFeeEachTime) {
    auto yearly = addMemberCategory("年費", 365);
    change(yearly, [](MemberCategory& c) { c.continuePrice = 50; });
    auto m = addMember(7, "續", yearly);
    change(m, [&](Member& x) { x.expireDate = daysFromToday(10); });
    TLendForm f;
    serve(f, "7");
    EXPECT_FALSE(f.expirePanel->isHidden());
    clickButton(f.Button1);
    clickButton(f.Button1);
    EXPECT_DOUBLE_EQ(record(m).expireDate.stamp, daysFromToday(10 + 730).stamp);
    EXPECT_EQ(f.expireDate->text(), formatDate(daysFromToday(740)));
    EXPECT_EQ(f.total->text(), "100");
    EXPECT_TRUE(f.completeAction->isEnabled());
    dbCursor<Coupon> c;
    ASSERT_EQ(c.select(), 2);
    EXPECT_FLOAT_EQ(c->price, 50);
    EXPECT_FLOAT_EQ(c->coupon, 0);
}

}  // namespace
