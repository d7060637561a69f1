// Both counters charge, store and print an amount as its field or line
// shows it, whatever was typed or worked out: totals spread over the lines,
// lines corrected, taken off or given away. The lines then add up to their
// totals, so the next copy is lent or taken back without a box.
#include "LendFixture.h"
#include "ReturnFixture.h"

#include "common/CouponForm.h"

#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/PrintJobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// An amount as its text shows it, kept as a float field keeps it.
float asShown(float amount) { return static_cast<float>(strToFloat(amountText(amount))); }

// What a counter's column adds up to, as its cells show it.
double columnSum(const StringGrid* grid, int col) {
    double sum = 0;
    for (int r = 1; r < grid->rowCount(); ++r) sum += strToFloat(grid->cell(col, r));
    return sum;
}

// The clerk clicks into a field, to scan or type there.
void clickInto(Edit* field) {
    field->setFocus(Qt::MouseFocusReason);  // as the click gives it
    clickWidget(field);
}

// ----- the lending counter ------------------------------------------------------------------

class LendChargedAsShown;

struct LendCase {
    const char* name;
    const char* member;  // scanned into the member number; "" for a non-member
    std::function<void(LendChargedAsShown&, TLendForm&, ModalScript&)> steps;
    const char* rent;   // 租金 after the steps
    double paidBefore;  // rent the visit's loans carry that an earlier visit took
    double others = 0;  // coupons bought and membership renewed, as the visit charges them
};

// The lending counter printing a receipt for every visit.
class LendAmounts : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        Config c = defaultConfig();
        c.printReceipt = true;
        insert(c);
    }
};

void PrintTo(const LendCase& c, std::ostream* os) { *os << c.name; }

class LendChargedAsShown : public LendAmounts, public testing::WithParamInterface<LendCase> {
public:
    static std::vector<LendCase> cases();

protected:
    void SetUp() override {
        LendAmounts::SetUp();
        auto fives = series("短篇", novels, 5), tens = series("長篇", novels, 10, 20);
        for (int i = 1; i <= 4; ++i) {
            copy(fives, i, "F" + std::to_string(i));
            copy(tens, i, "T" + std::to_string(i));
        }
        // A catalogue price stored with two decimals.
        odd = series("單行", novels, 7.25f);
        o1 = copy(odd, 1, "O1");
        copy(odd, 2, "O2");
        // A deposit and a renewal fee an older file keeps with two decimals.
        auto deposits = series("按金", novels, 10, 7.25f);
        copy(deposits, 1, "D1");
        copy(deposits, 2, "D2");
        auto yearly = addMemberCategory("年費", 365);
        change(yearly, [](MemberCategory& c) { c.continuePrice = 50.25f; });
        change(addMember(3, "續", yearly), [&](Member& m) { m.expireDate = daysFromToday(10); });
    }

    static void scanCopy(TLendForm& f, const std::string& code) {
        clickInto(f.barcode);
        enterFromDevice(&f, code);
    }
    static void scanCopies(TLendForm& f, std::initializer_list<const char*> codes) {
        for (const char* code : codes) scanCopy(f, code);
    }
    // Coupons bought for a price typed with two decimals.
    static void buyCoupons(TLendForm& f, ModalScript& script, const std::string& price) {
        script.expectForm<TCouponForm>([=](TCouponForm& d) {
            typeInto(d.price, price);
            typeInto(d.coupon, "5");
            return mrOk;
        });
        pressKey(&f, Qt::Key_F10);
    }
    // A double click on a line's cell, answered with `typed`.
    static void correct(TLendForm& f, ModalScript& script, TLendForm::LineCol col, int row, const std::string& prompt,
                        const std::string& typed) {
        script.expectTextInput(prompt, typed);
        doubleClickCell(f.todayBook, colIndex(col), row);
    }

    dbReference<Item> odd;
    dbReference<Book> o1;
};

std::vector<LendCase> LendChargedAsShown::cases() {
    using Col = TLendForm::LineCol;
    return {
        {"RentOf21OverFourLinesOf5", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript&) {
             scanCopies(f, {"F1", "F2", "F3", "F4"});
             enter(f.totalPrice, "21");
             EXPECT_EQ(gridColumn(f.todayBook, Col::Rent), (Strings{"5.4", "5.2", "5.2", "5.2"}));
         },
         "21", 0},
        {"RentOf10OverThreeLinesOf5", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript&) {
             scanCopies(f, {"F1", "F2", "F3"});
             enter(f.totalPrice, "10");
         },
         "10", 0},
        {"FourLinesCorrectedToTwoDecimals", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             scanCopies(f, {"T1", "T2", "T3", "T4"});
             const char* typed[] = {"7.25", "8.75", "9.95", "7.5"};
             for (int row = 1; row <= 4; ++row) correct(f, script, Col::Rent, row, "長篇期的新租金:", typed[row - 1]);
             EXPECT_EQ(gridColumn(f.todayBook, Col::Rent), (Strings{"7.3", "8.8", "10", "7.5"}));
         },
         "33.6", 0},
        {"ThreeLinesEachCorrectedTo1_25", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             scanCopies(f, {"T1", "T2", "T3"});
             for (int row = 1; row <= 3; ++row) correct(f, script, Col::Rent, row, "長篇期的新租金:", "1.25");
         },
         "3.9", 0},
        {"TwoDepositsCorrectedTo7_25", "",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             scanCopies(f, {"T1", "T2"});
             for (int row = 1; row <= 2; ++row) correct(f, script, Col::Deposit, row, "長篇期的新按金:", "7.25");
             EXPECT_EQ(f.totalDeposit->text(), "14.6");
         },
         "20", 0},
        {"TwoDepositsOf7_25", "",
         [](LendChargedAsShown&, TLendForm& f, ModalScript&) {
             scanCopies(f, {"D1", "D2"});
             EXPECT_EQ(gridColumn(f.todayBook, Col::Deposit), (Strings{"7.3", "7.3"}));
             EXPECT_EQ(f.totalDeposit->text(), "14.6");
         },
         "20", 0},
        {"CouponsBoughtFor10_25", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             buyCoupons(f, script, "10.25");
             scanCopy(f, "F1");
         },
         "5", 0, 10.3},
        {"AMembershipRenewedForAFeeOf50_25", "3",
         [](LendChargedAsShown&, TLendForm& f, ModalScript&) {
             clickButton(f.Button1);
             scanCopy(f, "F1");
         },
         "5", 0, 50.3},
        {"ACorrectedLineTakenOff", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             scanCopies(f, {"T1", "T2"});
             correct(f, script, Col::Rent, 1, "長篇期的新租金:", "7.25");
             clickCell(f.todayBook, colIndex(Col::Name), 1);
             script.expectQuestion("刪除 長篇 第2期 嗎?", true);
             pressKey(&f, Qt::Key_F7);
         },
         "10", 0},
        {"AnExchangeAtARentOf7_25", "1",
         [](LendChargedAsShown& t, TLendForm& f, ModalScript&) {
             scanCopy(f, "O2");
             EXPECT_EQ(gridColumn(f.todayBook, Col::Rent), (Strings{"7.3"}));
             clickCell(f.history, colIndex(TLendForm::LoanCol::Name), 1);
             clickCell(f.todayBook, colIndex(Col::Name), 1);
             ASSERT_TRUE(f.changeBookAction->isEnabled());
             pressKey(&f, Qt::Key_F8);
             EXPECT_EQ(f.total->text(), "0");
             EXPECT_TRUE(t.record(t.o1).lend.isNull());
         },
         "0", 7.3},
        {"AGiftOf2_25OnARentOf20", "1",
         [](LendChargedAsShown&, TLendForm& f, ModalScript& script) {
             scanCopies(f, {"T1", "T2"});
             script.expectTextInput("請輸入總贈券:", "2.25");
             pressKey(&f, Qt::Key_F2);
             EXPECT_EQ(f.gift->text(), "2.3");
             EXPECT_EQ(gridColumn(f.todayBook, Col::Rent), (Strings{"7.7", "10"}));
         },
         "17.7", 0},
    };
}

TEST_P(LendChargedAsShown, TheTotalIsWhatIsStoredAndPrintedAndTheNextCopyIsLent) {
    const LendCase& c = GetParam();
    // Loaned this morning at the catalogue's price, before the counter rounded it.
    loan(o1, m1, kavorTDateTime(today().stamp + 0.3), daysFromToday(7), 7.25f);
    CountedPrintJobs receipts;
    FullDisk menu;
    TLendForm f;
    f.show();
    ModalScript script;  // a box nobody expects fails the test
    enterFromDevice(&f, c.member);
    c.steps(*this, f, script);
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), c.rent);
    // An exchange's rent was taken by the visit that lent the copy it replaced.
    EXPECT_EQ(amountText(columnSum(f.todayBook, colIndex(TLendForm::LineCol::Rent)) - c.paidBefore),
              f.totalPrice->text());
    EXPECT_EQ(amountText(columnSum(f.todayBook, colIndex(TLendForm::LineCol::Deposit))), f.totalDeposit->text());

    scanCopy(f, "N1");
    script.verifyAllShown();
    EXPECT_FALSE(record(n1).lend.isNull());
    const std::string due = f.total->text();
    EXPECT_EQ(due, amountText(strToFloat(f.totalPrice->text()) + strToFloat(f.totalDeposit->text()) + c.others));

    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(receipts.after("應收:"), due);
    database.rollback();  // what F9 committed stays
    double stored = 0;
    for (const Lend& l : records<Lend>()) {
        if (l.lendDate.stamp != now().stamp) continue;
        for (float amount : {l.price, l.deposit, l.coupon, l.gift})
            EXPECT_EQ(amount, asShown(amount)) << amount << " is stored as it shows";
        stored += l.price + l.deposit;
    }
    double others = 0;
    for (const Coupon& bought : records<Coupon>()) {
        EXPECT_EQ(bought.price, asShown(bought.price)) << bought.price << " is stored as it shows";
        others += bought.price;
    }
    EXPECT_EQ(amountText(others), amountText(c.others));
    EXPECT_EQ(amountText(stored + others - c.paidBefore), due);
}

INSTANTIATE_TEST_SUITE_P(Cases, LendChargedAsShown, testing::ValuesIn(LendChargedAsShown::cases()),
                         [](const testing::TestParamInfo<LendCase>& info) { return std::string(info.param.name); });

// ----- what is received, and the largest amounts ----------------------------------------------

// 收取 typed with two decimals is taken as it shows, so that 收取 less 應收
// is 找贖 on the screen and on the receipt.
TEST_F(LendAmounts, TheAmountReceivedIsTakenAsItShows) {
    CountedPrintJobs receipts;
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    ASSERT_EQ(f.total->text(), "10");
    enter(f.receive, "17.75");
    EXPECT_EQ(f.receive->text(), "17.8");
    EXPECT_EQ(f.change->text(), "7.8");
    pressKey(&f, Qt::Key_F9);
    EXPECT_EQ(receipts.after("應收:"), "10");
    EXPECT_EQ(receipts.after("收取:"), "17.8");
    EXPECT_EQ(receipts.after("找贖:"), "7.8");
}

// An amount a line's real4 field cannot keep as it shows is refused, and
// nothing is stored; the largest it keeps is taken, and the next copy is
// lent without a box. 收取, kept nowhere, only has to cover 應收.
TEST_F(LendAmounts, AnAmountTheFieldCannotKeepAsItShowsIsRefused) {
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    ModalScript script;  // a box nobody expects fails the test
    const int rent = colIndex(TLendForm::LineCol::Rent);
    for (const char* beyond : {"12345678.9", "16777217", "1048576.2", "-1048576.2"}) {
        script.expectTextInput("火影期的新租金:", beyond);
        script.expectMessage("數值錯誤.");
        doubleClickCell(f.todayBook, rent, 1);
        script.verifyAllShown();
        EXPECT_EQ(f.todayBook->cell(rent, 1), "10") << beyond;
        EXPECT_EQ(record(record(a[0]).lend).price, 10) << beyond;
    }
    script.expectTextInput("火影期的新租金:", "1048576");
    doubleClickCell(f.todayBook, rent, 1);
    EXPECT_EQ(record(record(a[0]).lend).price, 1048576);
    scan(f, "A2");
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), "1048586");
    enter(f.receive, "2000000");
    script.verifyAllShown();
    EXPECT_EQ(f.change->text(), "951414");
}

// Lines each as large as a field keeps add up to a total past it: Enter or
// Tab on a total still showing its lines' sum moves nothing and says
// nothing, and the next scan is a copy's.
const float largest[] = {1048576, 1048576, 1048575.9f};

TEST_F(LendAmounts, ATotalLeftShowingItsLinesMovesNothingHoweverLarge) {
    change(m1, [](Member& m) { m.coupon = 4000000; });
    for (int i = 0; i < 3; ++i) {
        copy(series("大" + std::to_string(i), novels, largest[i]), 1, "B" + std::to_string(i));
        copy(series("票" + std::to_string(i), novels, 10, 0, largest[i]), 1, "P" + std::to_string(i));
    }
    FullDisk menu;
    TLendForm f;
    f.show();
    ModalScript script;  // a box nobody expects fails the test
    serve(f, "1");
    for (const char* code : {"B0", "B1", "B2", "P0", "P1", "P2"}) scan(f, code);
    script.verifyAllShown();
    ASSERT_EQ(f.totalPrice->text(), "3145727.9");
    ASSERT_EQ(f.payCoupon->text(), "3145727.9");
    const Strings rents = gridColumn(f.todayBook, TLendForm::LineCol::Rent);
    const Strings coupons = gridColumn(f.todayBook, TLendForm::LineCol::Coupons);
    for (Edit* total : {f.totalPrice, f.payCoupon}) {
        for (int key : {Qt::Key_Return, Qt::Key_Tab}) {
            const std::string shown = total->text();
            pressKey(total, key);
            script.verifyAllShown();
            EXPECT_EQ(total->text(), shown);
            EXPECT_EQ(f.focusWidget(), f.barcode);
        }
    }
    EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Rent), rents);
    EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Coupons), coupons);
    EXPECT_EQ(f.coupon->text(), "854272.1");
    double rent = 0, paid = 0;
    for (const Lend& l : records<Lend>()) {
        rent += l.price;
        paid += l.coupon;
    }
    EXPECT_EQ(amountText(rent), "3145727.9");
    EXPECT_EQ(amountText(paid), "3145727.9");
}

// A deposit or a renewal fee below 0 that an older file keeps (or that
// 款項更改 stored before it refused one) is charged as 0, as a rent below 0
// is: no visit pays the customer for it.
TEST_F(LendAmounts, ADepositOrARenewalFeeBelowZeroIsChargedAsZero) {
    copy(series("負按金", novels, 10, -5), 1, "D1");
    auto yearly = addMemberCategory("年費", 365);
    change(yearly, [](MemberCategory& c) { c.continuePrice = -10; });
    auto renewing = addMember(3, "續", yearly);
    change(renewing, [&](Member& m) { m.expireDate = daysFromToday(10); });
    database.commit();
    CountedPrintJobs receipts;
    TLendForm f;
    f.show();
    ModalScript script;  // a box nobody expects fails the test
    serve(f, "-");       // a non-member pays deposits
    scan(f, "D1");
    EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Deposit), Strings{"0"});
    EXPECT_EQ(f.totalDeposit->text(), "0");
    EXPECT_EQ(f.total->text(), "10");
    pressKey(&f, Qt::Key_F9);

    serve(f, "3");
    clickButton(f.Button1);
    EXPECT_EQ(f.total->text(), "0");
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // what F9 committed stays
    EXPECT_EQ(onlyRecord<Lend>().deposit, 0);
    EXPECT_DOUBLE_EQ(record(renewing).expireDate.stamp, daysFromToday(375).stamp);
    EXPECT_EQ(onlyRecord<Coupon>().price, 0);
}

// ----- the return counter -------------------------------------------------------------------

class ReturnChargedAsShown;

struct ReturnCase {
    const char* name;
    int copies;  // each fined 2 a day
    int late;    // days
    std::function<void(TReturnForm&, ModalScript&)> steps;
    const char* fines;       // 總罰款 after the steps
    float deposit = 0;       // each fined copy's, as an older file may keep it
    const char* paidBack = "0";  // 總按金
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class ReturnChargedAsShown : public ReturnTest, public testing::WithParamInterface<ReturnCase> {
protected:
    static void scanCopy(TReturnForm& f, const std::string& code) {
        clickInto(f.barcode);
        enterFromDevice(&f, code);
    }
};

const ReturnCase returnCases[] = {
    {"TotalFineOf10OverThreeFinesOf6", 3, 3,
     [](TReturnForm& f, ModalScript&) {
         enter(f.totalPrice, "10");
         EXPECT_EQ(gridColumnAt(f.todayBook, colIndex(ReturnedCol::Fine)), (std::vector<std::string>{"3.4", "3.3", "3.3"}));
     },
     "10"},
    {"TwoFinesOf2CorrectedTo2_25", 2, 1,
     [](TReturnForm& f, ModalScript& script) {
         for (int row = 1; row <= 2; ++row) {
             clickCell(f.todayBook, colIndex(ReturnedCol::Name), row);
             script.expectTextInput("罰系列 第" + std::to_string(3 - row) + "期的新罰款:", "2.25");
             doubleClickCell(f.todayBook, colIndex(ReturnedCol::Fine), row);
         }
         EXPECT_EQ(gridColumnAt(f.todayBook, colIndex(ReturnedCol::Fine)), (std::vector<std::string>{"2.3", "2.3"}));
     },
     "4.6"},
    // Paid back as each shows: 5.01 shows 5.1.
    {"TwoDepositsOf5_01PaidBack", 2, 1, [](TReturnForm&, ModalScript&) {}, "4", 5.01f, "10.2"},
};

TEST_P(ReturnChargedAsShown, TheTotalIsWhatIsStoredAndPrintedAndTheNextCopyIsTakenBack) {
    const ReturnCase& c = GetParam();
    setConfig([](Config& s) { s.returnPrint = true; });
    auto reader = member(2);
    auto fined = finedSeries("罰系列");
    for (int i = 1; i <= c.copies; ++i) {
        auto lent = loan(copy(fined, i, "R" + std::to_string(i)), reader, daysFromToday(-10), daysFromToday(-c.late));
        change(lent, [&](Lend& l) { l.deposit = c.deposit; });
    }
    loan(copy(finedSeries("準時"), 1, "ON"), reader, daysFromToday(-1), daysFromToday(1));
    CountedPrintJobs receipts;
    FullDisk menu;
    auto f = open();
    ModalScript script;  // a box nobody expects fails the test
    for (int i = 1; i <= c.copies; ++i) scanCopy(*f, "R" + std::to_string(i));
    c.steps(*f, script);
    script.verifyAllShown();
    EXPECT_EQ(f->totalPrice->text(), c.fines);
    EXPECT_EQ(amountText(columnSum(f->todayBook, colIndex(ReturnedCol::Fine))), f->totalPrice->text());

    scanCopy(*f, "ON");  // on time: no fine
    script.verifyAllShown();
    ASSERT_EQ(f->todayBook->rowCount(), c.copies + 2);
    EXPECT_EQ(f->totalDeposit->text(), c.paidBack);
    // Fines less what is paid back: 應付 when the customer is paid.
    const double owed = strToFloat(c.fines) - strToFloat(c.paidBack);
    EXPECT_EQ(f->totalText->text() == "應付", owed < 0);
    const std::string due = f->total->text();
    EXPECT_EQ(due, amountText(std::abs(owed)));

    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(receipts.after("應收:"), due);
    database.rollback();  // what F9 committed stays
    double stored = 0;
    for (const LendHistory& h : records<LendHistory>()) {
        EXPECT_EQ(h.punish, asShown(h.punish)) << h.punish << " is stored as it shows";
        // A deposit is paid back as its line showed it.
        stored += h.punish - shownAmount(h.deposit);
    }
    EXPECT_EQ(amountText(std::abs(stored)), due);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnChargedAsShown, testing::ValuesIn(returnCases),
                         [](const testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

// The same at the return counter: 總罰款 and 總罰票 still showing fines
// past what one field keeps move nothing and say nothing.
using ReturnAmounts = ReturnTest;

TEST_F(ReturnAmounts, ATotalLeftShowingItsFinesMovesNothingHoweverLarge) {
    auto reader = member(2, false, 4000000);
    for (int i = 0; i < 3; ++i) {
        auto money = finedSeries("罰" + std::to_string(i));
        change(money, [&](Item& s) { s.punish = largest[i]; });
        loan(copy(money, 1, "R" + std::to_string(i)), reader, daysFromToday(-8), daysFromToday(-1));
        auto coupons = finedSeries("票" + std::to_string(i), largest[i]);
        loan(copy(coupons, 1, "Q" + std::to_string(i)), reader, daysFromToday(-8), daysFromToday(-1));
    }
    database.commit();
    FullDisk menu;
    auto f = open();
    ModalScript script;  // a box nobody expects fails the test
    for (const char* code : {"R0", "R1", "R2", "Q0", "Q1", "Q2"}) enter(f->barcode, code);
    script.verifyAllShown();
    ASSERT_EQ(f->totalPrice->text(), "3145727.9");
    ASSERT_EQ(f->totalPunishCoupon->text(), "3145727.9");
    const auto fines = gridColumn(f->todayBook, ReturnedCol::Fine);
    const auto fineCoupons = gridColumn(f->todayBook, ReturnedCol::FineCoupon);
    const std::string balance = f->coupon->text();
    for (Edit* total : {f->totalPrice, f->totalPunishCoupon}) {
        for (int key : {Qt::Key_Return, Qt::Key_Tab}) {
            const std::string shown = total->text();
            pressKey(total, key);
            script.verifyAllShown();
            EXPECT_EQ(total->text(), shown);
            EXPECT_EQ(f->focusWidget(), f->barcode);
        }
    }
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Fine), fines);
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::FineCoupon), fineCoupons);
    EXPECT_EQ(f->coupon->text(), balance);
}

// A fine rate below 0 that an older file keeps (款項更改 stored one before it
// refused them: fines of 0.5 and 2 less 1) is charged as 0: the drawer
// never pays the member for a late copy.
TEST_F(ReturnAmounts, AFineRateBelowZeroIsChargedAsZero) {
    auto reader = member(2);
    auto below = finedSeries("負罰");
    change(below, [](Item& s) { s.punish = -0.5f; });
    auto fined = finedSeries("罰");  // 2 a day
    loan(copy(below, 1, "B1"), reader, daysFromToday(-10), daysFromToday(-3));
    loan(copy(fined, 1, "F1"), reader, daysFromToday(-10), daysFromToday(-1));
    database.commit();
    auto f = open();
    ModalScript script;  // a box nobody expects fails the test
    enter(f->barcode, "B1");
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Fine), Strings{"0"});
    EXPECT_EQ(f->totalPrice->text(), "0");
    EXPECT_EQ(f->totalText->text(), "應收:");
    EXPECT_EQ(f->total->text(), "0");
    enter(f->barcode, "F1");
    EXPECT_EQ(f->totalPrice->text(), "2");
    EXPECT_EQ(f->total->text(), "2");
    EXPECT_EQ(f->change->text(), "0");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // what F9 committed stays
    std::vector<float> fines;
    for (const LendHistory& h : records<LendHistory>()) fines.push_back(h.punish);
    EXPECT_EQ(fines, (std::vector<float>{0, 2}));
}

// A late copy whose coupon fine the balance covers as the counter shows
// them is fined in coupons, whether it is the visit's first copy (the
// balance read from the member's record) or a later one (the balance the
// visit shows): a 4-byte 2.3 and an older file's 2.25 both cover 2.3.
TEST_F(ReturnAmounts, ACouponFineIsTakenWhenTheBalanceCoversItAsItShows) {
    struct Case {
        float balance;       // as the file keeps it
        float couponsPerDay;
        int late;            // days
        const char* fine;    // 罰款 of the line ("" when taken in coupons)
        const char* coupons;  // 罰票 of the line
        const char* left;    // 套票餘額 after it
        float stored;        // the balance F9 stores
    } cases[] = {
        {2.3f, 2.3f, 1, "", "2.3", "0", 0},
        {0.7f, 0.7f, 1, "", "0.7", "0", 0},
        {4.6f, 2.3f, 2, "", "4.6", "0", 0},
        {2.95f, 3, 1, "", "3", "0", 0},      // shows 3
        {2.25f, 2.3f, 1, "", "2.3", "0", 0},  // shows 2.3
        {7.65f, 7.7f, 1, "", "7.7", "0", 0},  // shows 7.7
        {3, 1.5f, 2, "", "3", "0", 0},
        {5, 2.3f, 1, "", "2.3", "2.7", 2.7f},
        // Short of it as they show: fined 2 a day in money, the balance kept.
        {2.2f, 2.3f, 1, "2", "", "2.2", 2.2f},
        {2.24f, 2.3f, 1, "2", "", "2.2", 2.24f},  // shows 2.2
    };
    int id = 0;
    for (const Case& c : cases) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(amountText(c.balance) + " (kept " + testing::PrintToString(c.balance) + ") against " +
                         std::to_string(c.late) + " x " + amountText(c.couponsPerDay) +
                         (first ? ", the first copy" : ", after a copy on time"));
            ++id;
            auto reader = member(id, false, c.balance);
            const std::string late = "L" + std::to_string(id), onTime = "O" + std::to_string(id);
            auto copyLate = copy(finedSeries(late, c.couponsPerDay), 1, late);
            loan(copyLate, reader, daysFromToday(-10), daysFromToday(-c.late));
            loan(copy(finedSeries(onTime), 1, onTime), reader, daysFromToday(-1), daysFromToday(1));
            database.commit();
            FullDisk menu;
            auto f = open();
            ModalScript script;  // a box nobody expects fails the test
            for (const std::string& code : first ? std::vector{late} : std::vector{onTime, late}) {
                clickInto(f->barcode);
                enterFromDevice(f.get(), code);
            }
            script.verifyAllShown();
            // The copy taken back last stands on top.
            const GridTexts lines = gridRows(f->todayBook, {"罰款", "罰票"});
            EXPECT_EQ(lines.front(), (std::vector<std::string>{c.fine, c.coupons}));
            EXPECT_EQ(f->coupon->text(), c.left);
            EXPECT_EQ(f->totalPunishCoupon->text(), *c.coupons ? c.coupons : "0");
            EXPECT_EQ(f->totalPrice->text(), *c.fine ? c.fine : "0");
            pressKey(f.get(), Qt::Key_F9);
            script.verifyAllShown();
            database.rollback();  // what F9 committed stays
            EXPECT_EQ(record(reader).coupon, c.stored);
            const LendHistory closed = record(record(copyLate).lendHistorys[0]);
            EXPECT_EQ(amountText(closed.punishCoupon), *c.coupons ? c.coupons : "0");
            EXPECT_EQ(amountText(closed.punish), *c.fine ? c.fine : "0");
        }
    }
}

}  // namespace
