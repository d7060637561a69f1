#include "counter/CounterDisplay.h"
#include "counter/CounterLookup.h"

#include "CounterFixture.h"
#include "platform/text/Convert.h"

#include <gtest/gtest.h>

namespace {

using Lookup = CounterTest;

TEST_F(Lookup, MemberNumberIsCleanedThenFound) {
    auto m12345 = member(12345);
    auto m567890123 = member(567890123);
    struct Case {
        const char* typed;
        MemberEntry entry;
        std::string number;
        dbReference<Member> found;
    } cases[] = {
        {"A12-345", MemberEntry::Found, "12345", m12345},
        {"1234567890123", MemberEntry::Found, "567890123", m567890123},
        {"", MemberEntry::NonMember, "", {}},
        {"abc", MemberEntry::NonMember, "", {}},
        {"000", MemberEntry::Invalid, "000", {}},
        {"77", MemberEntry::NotFound, "77", {}},
    };
    for (const auto& c : cases) {
        MemberLookup r = lookupMemberNumber(c.typed);
        EXPECT_EQ(r.entry, c.entry) << c.typed;
        EXPECT_EQ(r.number, c.number) << c.typed;
        EXPECT_EQ(r.member, c.found) << c.typed;
    }
}

TEST_F(Lookup, CopyOfAPickedSeriesAsksOnlyWhenThereIsAChoice) {
    auto cat = category("漫畫");
    auto one = series("單行", cat);
    auto single = copy(one, 1, "S1");
    auto many = series("多期", cat);
    copy(many, 3, "M3a");
    auto m5a = copy(many, 5, "M5a");
    auto m5b = copy(many, 5, "M5b");
    change(m5b, [](Book& b) { b.no = 2; });
    auto empty = series("空", cat);

    std::vector<std::string> prompts, told;
    std::vector<std::string> answers;
    auto ask = [&](const std::string& prompt, std::string& text) {
        prompts.push_back(prompt + "[" + text + "]");
        if (answers.empty()) return false;
        text = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    auto tell = [&](const std::string& m) { told.push_back(m); };

    EXPECT_EQ(copyOfSeries(one, ask, tell), single);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(copyOfSeries(empty, ask, tell).isNull());

    answers = {"5", "2"};
    EXPECT_EQ(copyOfSeries(many, ask, tell), m5b);
    EXPECT_EQ(prompts, (std::vector<std::string>{"請輸入期數: [3]", "請輸入貨數: [1]"}));
    (void)m5a;

    answers = {"4"};
    EXPECT_TRUE(copyOfSeries(many, ask, tell).isNull());
    answers = {"5", "9"};
    EXPECT_TRUE(copyOfSeries(many, ask, tell).isNull());
    EXPECT_EQ(told, (std::vector<std::string>{"找不到期數.", "找不到貨數."}));

    answers = {};  // cancelled
    EXPECT_TRUE(copyOfSeries(many, ask, tell).isNull());
    answers = {"x"};
    EXPECT_THROW(copyOfSeries(many, ask, tell), EConvertError);
}

TEST_F(Lookup, CouponsLapseTheDayAfterTheirValidityEnds) {
    Member m;
    m.coupon = 5;
    m.couponDate = kavorTDateTime(today().stamp - 30 + 15.0 / 24);  // 30 days ago at 15:00
    EXPECT_FALSE(couponsLapsed(m, 30, now()));
    EXPECT_TRUE(couponsLapsed(m, 30, kavorTDateTime(now().stamp + 1)));
    EXPECT_FALSE(couponsLapsed(m, 0, kavorTDateTime(now().stamp + 100)));  // no limit
    m.coupon = 0;
    EXPECT_FALSE(couponsLapsed(m, 30, kavorTDateTime(now().stamp + 1)));
    EXPECT_EQ(couponLapseText(m), "套票購買日是 2026/11/14, 現己過期.");
    EXPECT_DOUBLE_EQ(couponExpiry(m, 30).stamp, m.couponDate.stamp + 30);
}

TEST_F(Lookup, LoanTextsOfAnOutstandingLoan) {
    auto cat = category("漫畫");
    change(cat, [](Category& c) { c.newDay = 7; });
    auto s = series("火影", cat);
    auto old = copy(s, 12, "A1");
    auto young = copy(s, 13, "A2", 2);
    auto m = member(1);
    LoanTexts late = describeLoan(loan(old, m, daysFromToday(-5), daysFromToday(-1)), now());
    EXPECT_EQ(late.category, "漫畫");
    EXPECT_EQ(late.name, "火影");
    EXPECT_EQ(late.issue, "12");
    EXPECT_EQ(late.lent, "09/12");
    EXPECT_EQ(late.due, "13/12");
    EXPECT_EQ(late.overdueText, "1");
    EXPECT_EQ(late.newNumber, "0");
    EXPECT_FALSE(late.lentToday);
    EXPECT_EQ(late.book, old.getOid());
    LoanTexts fresh = describeLoan(loan(young, m, now(), today()), now());
    EXPECT_EQ(fresh.overdueText, "");  // due today: not late
    EXPECT_EQ(fresh.newNumber, "7");
    EXPECT_TRUE(fresh.lentToday);
}

TEST(CounterDisplay, Lines) {
    EXPECT_EQ(displayCountLine("3", "15"), "COUNT: 3            Total: 15");
    EXPECT_EQ(displayPriceLine("8.5"), "PRICE: 8.5");
    EXPECT_EQ(displayCouponLine("1"), "COUPON: 1");
}

}  // namespace
