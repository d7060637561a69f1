// An exchange cancels this morning's loan, whose rent the drawer took then,
// for a copy of the same rent lent now. The line that takes its place keeps
// that rent whatever this visit does with 租金 (nothing typed, Enter, Tab, a
// total): a total typed is this visit's, spread on top of it. The day's lend
// report and business status then hold what the drawer took.
#include "LendFixture.h"

#include "reports/ReportForm.h"
#include "support/GridReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class ExchangedRent;

struct ExchangeCase {
    const char* name;
    std::function<void(ExchangedRent&, TLendForm&, ModalScript&)> steps;  // after the exchange
    const char* rent;                                                     // 租金 after the steps
    Strings lines;                                                        // their rents, newest first
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class ExchangedRent : public LendCounter, public testing::WithParamInterface<ExchangeCase> {
public:
    static std::vector<ExchangeCase> cases();

protected:
    // The amount after `label` in a report's summary line.
    static std::string summaryAmount(const TReportForm& form, const std::string& label) {
        const std::string summary = form.headerPanel->text();
        const auto at = summary.find(label);
        if (at == std::string::npos) return "no " + label + " in " + summary;
        const std::string rest = summary.substr(at + label.size());
        return rest.substr(0, rest.find(' '));
    }
};

std::vector<ExchangeCase> ExchangedRent::cases() {
    return {
    {"NothingTyped", [](ExchangedRent&, TLendForm&, ModalScript&) {}, "0", {"10"}},
    {"EnterOnTheTotal", [](ExchangedRent&, TLendForm& f, ModalScript&) { pressKey(f.totalPrice, Qt::Key_Return); },
     "0", {"10"}},
    {"TabThroughTheTotal", [](ExchangedRent&, TLendForm& f, ModalScript&) { pressKey(f.totalPrice, Qt::Key_Tab); },
     "0", {"10"}},
    {"ATotalOf3", [](ExchangedRent&, TLendForm& f, ModalScript&) { enter(f.totalPrice, "3"); }, "3", {"13"}},
    {"ATotalOverTwoLines",
     [](ExchangedRent& t, TLendForm& f, ModalScript&) {
         t.scan(f, "N1");  // 8
         enter(f.totalPrice, "11");
     },
     "11", {"11", "10"}},
    // The morning's rent goes back to the customer with the line; a total
    // typed then is what the visit charges on top of that.
    {"TheReplacementTakenOffThenATotal",
     [](ExchangedRent& t, TLendForm& f, ModalScript& script) {
         t.scan(f, "N1");
         selectRow(f.todayBook, 2);
         script.expectQuestion("刪除 火影 第2期 嗎?", true);
         pressKey(&f, Qt::Key_F7);
         EXPECT_EQ(f.totalPrice->text(), "-2");
         enter(f.totalPrice, "5");
     },
     "5", {"15"}},
    };
}

TEST_P(ExchangedRent, TheReplacementKeepsTheMorningsRentAndTheReportsHoldWhatTheDrawerTook) {
    const ExchangeCase& c = GetParam();
    const double morning = 10;  // taken by the visit that lent A1
    loan(a[0], m1, kavorTDateTime(today().stamp + 0.3), daysFromToday(3), static_cast<float>(morning));
    TLendForm f;
    serve(f, "1");
    scan(f, "A2");
    selectRow(f.history, 1);
    selectRow(f.todayBook, 1);
    ASSERT_TRUE(f.changeBookAction->isEnabled());
    pressKey(&f, Qt::Key_F8);
    ASSERT_EQ(f.totalPrice->text(), "0");

    ModalScript script;  // a box nobody expects fails the test
    c.steps(*this, f, script);
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), c.rent);
    EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Rent), c.lines);
    scan(f, "A3");  // lent at 10 with no "租金錯誤."
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), amountText(strToFloat(c.rent) + 10));
    const double drawer = morning + strToFloat(f.total->text());
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();

    TReportForm report;
    script.expectQuestion("要從那個資料排列?", true);
    pressKey(&report, Qt::Key_F3);
    script.verifyAllShown();
    EXPECT_EQ(summaryAmount(report, "總金額: "), amountText(drawer));
    pressKey(&report, Qt::Key_F2);
    script.verifyAllShown();
    EXPECT_EQ(summaryAmount(report, "現金收入: "), amountText(drawer));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangedRent, testing::ValuesIn(ExchangedRent::cases()),
                         [](const testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

// A gift taken off the replacement's line leaves it what it still shows:
// Enter on 租金 then moves nothing.
using ExchangeThenGift = LendCounter;

TEST_F(ExchangeThenGift, EnterOnTheTotalMovesNothing) {
    loan(a[0], m1, kavorTDateTime(today().stamp + 0.3), daysFromToday(3));
    TLendForm f;
    serve(f, "1");
    scan(f, "N1");
    scan(f, "A2");
    selectRow(f.history, 1);
    selectRow(f.todayBook, 1);
    pressKey(&f, Qt::Key_F8);
    ASSERT_EQ(f.totalPrice->text(), "8");
    ModalScript script;
    script.expectTextInput("請輸入總贈券:", "8");
    pressKey(&f, Qt::Key_F2);
    ASSERT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Rent), (Strings{"2", "8"}));
    pressKey(f.totalPrice, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Rent), (Strings{"2", "8"}));
    EXPECT_EQ(f.totalPrice->text(), "0");
}


// The same for coupons: the exchange gives the morning's coupons back to the
// balance, and the line that takes the loan's place keeps them; 套票 is what
// this visit takes from the balance (nothing typed, Enter, Tab, a total).
TEST_F(LendCounter, AReplacementKeepsTheMorningsCoupons) {
    change(fire, [](Item& i) { i.coupon = 2; });
    struct Case {
        std::string how;
        bool secondLine;  // a copy of 1 coupon lent after the replacement, before the exchange
        std::function<void(TLendForm&)> steps;
        std::string payCoupon, balance;  // after the steps
        Strings lines;                   // the lines' coupons, the replacement's last
    };
    const std::vector<Case> cases{
        {"nothing typed", false, [](TLendForm&) {}, "0", "8", {"2"}},
        {"Enter on 套票", false, [](TLendForm& f) { pressKey(f.payCoupon, Qt::Key_Return); }, "0", "8", {"2"}},
        {"Tab through 套票", false, [](TLendForm& f) { pressKey(f.payCoupon, Qt::Key_Tab); }, "0", "8", {"2"}},
        {"a total of 1", false, [](TLendForm& f) { enter(f.payCoupon, "1"); }, "1", "7", {"3"}},
        // Over two lines the replacement's keeps the morning's 2 on top of its share.
        {"two lines, Enter on 套票", true, [](TLendForm& f) { pressKey(f.payCoupon, Qt::Key_Return); }, "1", "7",
         {"1", "2"}},
        {"two lines, a total of 3", true, [](TLendForm& f) { enter(f.payCoupon, "3"); }, "3", "5", {"3", "2"}},
    };
    int n = 10;
    for (const Case& c : cases) {
        ++n;
        const dbReference<Member> reader = member(n, false, 8);  // 10 before the morning's 2
        const dbReference<Lend> morning =
            loan(copy(fire, n, "M" + std::to_string(n)), reader, kavorTDateTime(today().stamp + 0.3), daysFromToday(3), 0);
        change(morning, [](Lend& l) { l.coupon = 2; });
        const dbReference<Book> replacement = copy(fire, 100 + n, "R" + std::to_string(n));
        copy(three, 100 + n, "X" + std::to_string(n));
        TLendForm f;
        serve(f, std::to_string(n));
        scan(f, "R" + std::to_string(n));
        if (c.secondLine) scan(f, "X" + std::to_string(n));
        selectRow(f.history, 1);
        selectRow(f.todayBook, c.secondLine ? 2 : 1);
        ASSERT_TRUE(f.changeBookAction->isEnabled()) << c.how;
        pressKey(&f, Qt::Key_F8);
        ModalScript script;
        c.steps(f);
        script.verifyAllShown();
        EXPECT_EQ(f.payCoupon->text(), c.payCoupon) << c.how;
        EXPECT_EQ(f.coupon->text(), c.balance) << c.how;
        EXPECT_EQ(gridColumn(f.todayBook, TLendForm::LineCol::Coupons), c.lines) << c.how;
        pressKey(&f, Qt::Key_F9);
        script.verifyAllShown();
        EXPECT_EQ(amountText(record(reader).coupon), c.balance) << c.how;
        EXPECT_EQ(amountText(record(record(replacement).lend).coupon), c.lines.back()) << c.how;
    }
}

}  // namespace
