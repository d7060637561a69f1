#include "counter/FineRules.h"

#include "CounterFixture.h"

#include <gtest/gtest.h>

namespace {

kavorTDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return makeDateTime(y, mo, d, h, mi, 0); }

TEST(FineRules, OverdueDaysCountCalendarDaysWhateverTheHours) {
    struct Case {
        kavorTDateTime due, now;
        int days;
    } cases[] = {
        {at(2026, 12, 14, 23, 0), at(2026, 12, 14, 8, 0), 0},   // due today, back in the morning
        {at(2026, 12, 14), at(2026, 12, 14, 23, 59), 0},
        {at(2026, 12, 13, 23, 59), at(2026, 12, 14, 0, 1), 1},  // due yesterday, back after midnight
        {at(2026, 12, 13, 0, 0), at(2026, 12, 14, 23, 0), 1},
        {at(2026, 11, 30, 15, 0), at(2026, 12, 14, 9, 0), 14},
        {at(2026, 12, 31), at(2027, 1, 1), 1},
        {at(2026, 12, 16), at(2026, 12, 14), -2},
    };
    for (const auto& c : cases) EXPECT_EQ(overdueDays(c.due, c.now), c.days) << formatDate(c.due);
}

TEST(FineRules, NewCopyByWholeDaysOfAgeBelowTheWindow) {
    kavorTDateTime ref = at(2026, 12, 14);
    struct Case {
        kavorTDateTime entered;
        int newDay;
        bool isNew;
    } cases[] = {
        {at(2026, 12, 11), 7, true},
        {at(2026, 12, 7), 7, false},        // seven days old: no longer below 7
        {at(2026, 12, 7, 12), 7, true},     // 6.5 days: the fraction is dropped
        {at(2026, 12, 11), 0, false},       // a window of 0: never new
        {at(2026, 12, 11), -3, false},
        {at(2026, 12, 14, 15), 7, true},    // entered later today
        {at(2026, 12, 15), 7, false},       // entered on a later day
    };
    for (const auto& c : cases) EXPECT_EQ(isNewCopy(c.entered, ref, c.newDay), c.isNew) << formatDate(c.entered);
}

TEST(FineRules, DailyRatesOfNewCopiesReplaceMinusOneAndMinusTwo) {
    Item series;
    series.punish = 2;
    series.punishCoupon = 1;
    series.price = 8;
    series.coupon = 3;
    struct Case {
        float newPunish, newPunishCoupon;
        bool useNewSetup, isNew;
        float money, coupons;
    } cases[] = {
        {5, 4, true, false, 2, 1},         // not new: the series' rates
        {5, 4, false, true, 2, 1},         // new without the setup: the series' rates
        {5, 4, true, true, 5, 4},
        {-1, -1, true, true, 2, 1},        // -1: the series' fines
        {-2, -2, true, true, 8, 3},        // -2: the series' rent and coupon price
        {-1.004f, -2.009f, true, true, 2, 3},  // within 0.01 of -1 and -2
        {-1.5f, 0, true, true, -1.5f, 0},
    };
    for (const auto& c : cases) {
        Category cat;
        cat.newPunish = c.newPunish;
        cat.newPunishCoupon = c.newPunishCoupon;
        cat.useNewSetup = c.useNewSetup;
        FineRates r = dailyFineRates(series, cat, c.isNew);
        EXPECT_FLOAT_EQ(r.money, c.money) << c.newPunish;
        EXPECT_FLOAT_EQ(r.coupons, c.coupons) << c.newPunishCoupon;
    }
}

TEST(FineRules, FineTakenInCouponsOnlyWhenTheBalanceCoversItAll) {
    struct Case {
        const char* what;
        int days;
        float money, coupons;  // rates
        bool isCash, member;
        double balance;
        float fineMoney, fineCoupons;
    } cases[] = {
        {"not late", 0, 2, 1, false, true, 10, 0, 0},
        {"coupons", 3, 2, 1, false, true, 10, 0, 3},
        {"balance exactly the fine", 3, 2, 1, false, true, 3, 0, 3},
        {"balance covers one day only", 3, 2, 1, false, true, 2, 6, 0},
        {"cash only", 3, 2, 1, true, true, 10, 6, 0},
        {"non-member", 3, 2, 1, false, false, 10, 6, 0},
        {"no coupon rate", 3, 2, 0, false, true, 10, 6, 0},
        {"a negative coupon rate gives nothing back", 3, 2, -1, false, true, 10, 6, 0},
        {"fractions", 4, 1.5f, 0.5f, true, true, 0, 6, 0},
        // The balance as it shows: a 4-byte 2.3 is a hair below 2.3, an older 2.25 shows 2.3.
        {"a balance kept as 2.2999999 covers 2.3", 1, 2, 2.3f, false, true, 2.3f, 0, 2.3f},
        {"an older balance of 2.25 covers 2.3", 1, 2, 2.3f, false, true, 2.25f, 0, 2.3f},
        {"an older balance of 2.95 covers 3", 1, 2, 3, false, true, 2.95f, 0, 3},
        {"an older balance of 2.24 shows 2.2", 1, 2, 2.3f, false, true, 2.24f, 2, 0},
        // A rate below 0 an older file keeps (or a new copy's -1.5) never pays the customer.
        {"a money rate below 0 is charged as 0", 3, -0.5f, 0, false, true, 0, 0, 0},
        {"a money rate below 0, coupons short", 3, -1.5f, 1, false, true, 2, 0, 0},
    };
    for (const auto& c : cases) {
        Fine f = chooseFinePayment(c.days, {c.money, c.coupons}, {c.isCash, c.member, c.balance});
        EXPECT_FLOAT_EQ(f.money, c.fineMoney) << c.what;
        EXPECT_FLOAT_EQ(f.coupons, c.fineCoupons) << c.what;
        EXPECT_EQ(f.inCoupons, c.fineCoupons > 0) << c.what;
    }
}

using FineOfLoan = CounterTest;

TEST_F(FineOfLoan, ReturnJudgesTheCopyAsLentAndRenewalAsToday) {
    auto cat = category("新書");
    change(cat, [](Category& c) {
        c.newDay = 7;
        c.useNewSetup = true;
        c.newPunish = 5;
    });
    auto s = series("海賊", cat);
    // Entered 10 days ago, lent 5 days ago while new, due 2 days ago.
    auto b = copy(s, 1, "B1", 10);
    auto who = member(1);
    auto l = loan(b, who, daysFromToday(-5), daysFromToday(-2));
    FinePayer payer{false, true, 0};
    OverdueFine back = overdueFine(l, FineFor::Return, payer, now());
    EXPECT_EQ(back.days, 2);
    EXPECT_TRUE(back.newCopy);
    EXPECT_FLOAT_EQ(back.fine.money, 10);  // 5 a day, the new-copy rate
    OverdueFine renewed = overdueFine(l, FineFor::Renewal, payer, now());
    EXPECT_FALSE(renewed.newCopy);
    EXPECT_FLOAT_EQ(renewed.fine.money, 4);  // 2 a day, the series' rate

    change(l, [&](Lend& x) { x.returnDate = now(); });
    OverdueFine onTime = overdueFine(l, FineFor::Return, payer, now());
    EXPECT_EQ(onTime.days, 0);
    EXPECT_FLOAT_EQ(onTime.fine.money, 0);
}

}  // namespace
