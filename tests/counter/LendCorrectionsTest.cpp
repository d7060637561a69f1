// Corrections at the lending counter: a line's amounts and due date, the
// totals spread over the lines, an outstanding loan's due date.
#include "LendFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class LendCorrections : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        shorts = series("小品", novels, 5);
        s1 = copy(shorts, 1, "S1");
    }
    void guard(int bits) {
        Config c = defaultConfig();
        c.password = "pw";
        c.passwordSet = static_cast<int1>(bits);
        insert(c);
    }
    float priceOf(dbReference<Book> b) { return record(record(b).lend).price; }
    float couponsOf(dbReference<Book> b) { return record(record(b).lend).coupon; }
    void enter(TLendForm& f, Edit* field, const std::string& text) {
        typeInto(field, text);
        pressKey(field, Qt::Key_Return);
    }
    dbReference<Item> shorts;
    dbReference<Book> s1;
};

TEST_F(LendCorrections, TotalRentIsSpreadOverTheLinesAndTheNewestTakesTheRest) {
    change(m1, [](Member& m) { m.coupon = 1; });
    TLendForm f;
    serve(f, "1");
    scan(f, "N1");  // by coupons: rent 0
    scan(f, "A1");
    scan(f, "S1");  // lines: S1 5, A1 10, N1 0
    ModalScript script;
    enter(f, f.totalPrice, "15");  // the sum: nothing moves
    EXPECT_FLOAT_EQ(priceOf(s1), 5);
    EXPECT_FLOAT_EQ(priceOf(a[0]), 10);
    enter(f, f.totalPrice, "12");
    EXPECT_FLOAT_EQ(priceOf(a[0]), 8);
    EXPECT_FLOAT_EQ(priceOf(n1), 0);  // a coupon line keeps 0
    EXPECT_FLOAT_EQ(priceOf(s1), 4);
    EXPECT_EQ(line(f, 1)[5], "4");
    EXPECT_EQ(line(f, 2)[5], "8");
    EXPECT_EQ(f.totalPrice->text(), "12");
    EXPECT_EQ(f.total->text(), "12");
    EXPECT_EQ(f.receive->text(), "12");

    script.expectMessage("不能負數.");
    enter(f, f.totalPrice, "-1");
    EXPECT_EQ(f.totalPrice->text(), "12");
    script.verifyAllShown();
}

TEST_F(LendCorrections, TotalCouponsSpreadMovesTheBalance) {
    change(m1, [](Member& m) { m.coupon = 5; });
    change(fire, [](Item& i) { i.coupon = 2; });
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    scan(f, "N1");  // coupons 2 and 1, balance 2
    ModalScript script;
    enter(f, f.payCoupon, "4");
    EXPECT_FLOAT_EQ(couponsOf(a[0]), 2.6f);  // 2.67 rounded down to the tenth
    EXPECT_FLOAT_EQ(couponsOf(n1), 1.4f);    // the newest line takes the rest
    EXPECT_EQ(f.coupon->text(), "1");  // 2 + 3 - 4
    EXPECT_EQ(f.payCoupon->text(), "4");

    // More than the balance holds: refused.
    script.expectMessage("套票不足.");
    enter(f, f.payCoupon, "6");
    EXPECT_EQ(f.payCoupon->text(), "4");
    EXPECT_EQ(f.coupon->text(), "1");
    script.verifyAllShown();
}

TEST_F(LendCorrections, ZeroTotalsCannotBeSpread) {
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    ModalScript script;
    script.expectMessage("當總套票是零, 不能更改.");
    enter(f, f.payCoupon, "3");
    EXPECT_EQ(f.payCoupon->text(), "0");
    script.verifyAllShown();
}

TEST_F(LendCorrections, OneLineByDoubleClickWithItsPasswordBits) {
    guard(0x20);  // coupons guarded, rent not
    change(m1, [](Member& m) { m.coupon = 2; });
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "N1");  // 1 coupon, balance 1
    scan(f, "A1");  // rent 10, due 17/12
    ModalScript script;

    // Rent: no password.
    script.expectTextInput("火影期的新租金:", "7");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Rent), 1);
    EXPECT_FLOAT_EQ(priceOf(a[0]), 7);
    EXPECT_EQ(f.totalPrice->text(), "7");
    EXPECT_EQ(f.total->text(), "7");
    script.expectTextInput("火影期的新租金:", "-2").expectMessage("租金不能少過零.");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Rent), 1);
    EXPECT_FLOAT_EQ(priceOf(a[0]), 7);

    // Coupons: the password, wrong and then right.
    script.expectTextInput("三國的新套票:", "2").expectPassword("x").expectMessage("密碼錯誤.");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 2);
    EXPECT_FLOAT_EQ(couponsOf(n1), 1);
    script.expectTextInput("三國的新套票:", "2").expectPassword("pw");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 2);
    EXPECT_FLOAT_EQ(couponsOf(n1), 2);
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.payCoupon->text(), "2");
    // More coupons than the balance holds.
    script.expectTextInput("三國的新套票:", "3").expectMessage("套票不足.");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 2);
    EXPECT_FLOAT_EQ(couponsOf(n1), 2);

    // The deposit column is not offered to a member who pays none.
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Deposit), 1);

    // The due date: this loan only, the due-date list keeps its day.
    script.expectTextInput("火影期的新交還日期:", "2026/12/25");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Due), 1);
    script.verifyAllShown();
    EXPECT_EQ(line(f, 1)[3], "25/12");
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, 25, 0, 0, 0).stamp);
    EXPECT_EQ(dueRow(f, 1), (Strings{"小說", "21/12/2026", "一"}));
    EXPECT_EQ(dueRow(f, 2), (Strings{"漫畫", "17/12/2026", "四"}));
}

// A balance that covers a line's new coupons exactly is enough: 0.3 left
// after a coupon of 1, the line corrected to 1.3.
TEST_F(LendCorrections, CouponsTheBalanceCoversExactlyAreCharged) {
    change(m1, [](Member& m) { m.coupon = 1.3f; });
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "N1");
    ASSERT_EQ(f.coupon->text(), "0.3");
    ModalScript script;
    script.expectTextInput("三國的新套票:", "1.3");
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 1);
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(couponsOf(n1), 1.3f);
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.payCoupon->text(), "1.3");
}

TEST_F(LendCorrections, AmountsBeyondTheLimitAreRefusedAndNothingMoves) {
    change(m1, [](Member& m) { m.coupon = 5; });
    change(fire, [](Item& i) { i.coupon = 2; });
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");  // 2 coupons
    scan(f, "S1");  // rent 5: row 1
    ModalScript script;
    const auto shown = [&] {
        return Strings{f.totalPrice->text(), f.payCoupon->text(), f.coupon->text(), f.total->text(),
                       f.gift->text(),       f.change->text()};
    };
    const Strings before = shown();
    // Each typed amount in turn, in a question's answer or in its field.
    struct Case {
        const char* prompt;  // the question, or nullptr for a field
        const char* typed;
        std::function<void(const char*)> act;
    } cases[] = {
        {"小品期的新租金:", "1e20",
         [&](const char*) { doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Rent), 1); }},
        {"火影的新套票:", "100000000",
         [&](const char*) { doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 2); }},
        {"請輸入總贈券:", "9223372036854776", [&](const char*) { pressKey(&f, Qt::Key_F2); }},
        {nullptr, "100000000", [&](const char* t) { enter(f, f.totalPrice, t); }},
        {nullptr, "-1e20", [&](const char* t) { enter(f, f.payCoupon, t); }},
        {nullptr, "12345678901234567", [&](const char* t) { enter(f, f.receive, t); }},
    };
    for (const auto& c : cases) {
        if (c.prompt) script.expectTextInput(c.prompt, c.typed);
        script.expectMessage("數值錯誤.");
        c.act(c.typed);
        script.verifyAllShown();
        EXPECT_EQ(shown(), before) << c.typed;
        EXPECT_FLOAT_EQ(priceOf(s1), 5) << c.typed;
        EXPECT_FLOAT_EQ(couponsOf(a[0]), 2) << c.typed;
    }
}

TEST_F(LendCorrections, TheTotalCouponsAskForTheRentBitOnly) {
    guard(0x10);
    change(m1, [](Member& m) { m.coupon = 5; });
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "N1");
    ModalScript script;
    script.expectPassword(std::nullopt);  // cancelled: nothing changes
    enter(f, f.payCoupon, "0.5");
    EXPECT_EQ(f.payCoupon->text(), "1");
    EXPECT_FLOAT_EQ(couponsOf(n1), 1);
    script.expectTextInput("三國的新套票:", "2");  // a line's coupons: bit 0x20, not set
    doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Coupons), 1);
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(couponsOf(n1), 2);
}

TEST_F(LendCorrections, AnOutstandingLoansDueDateNeedsNoPassword) {
    guard(0x30);
    loan(a[0], m1, daysFromToday(-3), daysFromToday(2));
    TLendForm f;
    f.show();
    serve(f, "1");
    EXPECT_FALSE(f.completeAction->isEnabled());
    ModalScript script;
    script.expectTextInput("火影 第1期的新租期:", "2026/12/20 15:30");
    doubleClickCell(f.history, colIndex(TLendForm::LoanCol::Due), 1);
    script.verifyAllShown();
    EXPECT_EQ(f.history->cell(colIndex(TLendForm::LoanCol::Due), 1), "20/12");
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, 20, 0, 0, 0).stamp);
    EXPECT_TRUE(f.completeAction->isEnabled());
}

TEST_F(LendCorrections, ADueDateThatIsNoDateIsShownAsTypedAndChangesNothing) {
    guard(0x30);
    loan(a[0], m1, daysFromToday(-3), daysFromToday(2));
    TLendForm f;
    f.show();
    serve(f, "1");
    ModalScript script;
    for (const char* typed : {"14/12/2026", "2026/13/01"}) {
        script.expectTextInput("火影 第1期的新租期:", typed);
        script.expectError("'" + std::string(typed) + "' 不是有效的日期.");
        doubleClickCell(f.history, colIndex(TLendForm::LoanCol::Due), 1);
    }
    script.verifyAllShown();
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, daysFromToday(2).stamp);
    EXPECT_FALSE(f.completeAction->isEnabled());
}

}  // namespace
