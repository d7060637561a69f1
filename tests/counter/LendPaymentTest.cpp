// The end of a visit: the amount received, the drawer and the display, and
// the confirming command.
#include "LendFixture.h"

#include "common/CouponForm.h"
#include "common/NumPadForm.h"
#include "platform/os/Pty.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class LendPayment : public LendCounter {
protected:
    void SetUp() override {
        LendCounter::SetUp();
        auto shorts = series("小品", novels, 5);
        copy(shorts, 1, "S1");
        settings = defaultConfig();
    }
    // The settings record with the drawer on COM1 and the display on COM2.
    void withDevices() {
        ASSERT_FALSE(drawer.slaveName.empty());
        ASSERT_FALSE(pole.slaveName.empty());
        std::filesystem::create_symlink(drawer.slaveName, folder / "COM1");
        std::filesystem::create_symlink(pole.slaveName, folder / "COM2");
        settings.cashier_port = 1;
        settings.display_port = 2;
    }
    void pay(TLendForm& f, const std::string& amount) {
        typeInto(f.receive, amount);
        pressKey(f.receive, Qt::Key_Return);
    }
    Config settings;
    Pty drawer, pole;
};

TEST_F(LendPayment, ChangeOpensTheDrawerAndShowsOnTheDisplay) {
    withDevices();
    insert(settings);
    TLendForm f;
    f.show();  // a refused field is made ready to retype where it shows
    serve(f, "1");
    scan(f, "A1");
    scan(f, "S1");
    EXPECT_EQ(f.total->text(), "15");
    pole.received();  // the prices
    ModalScript script;
    pay(f, "20");
    EXPECT_EQ(f.change->text(), "5");
    EXPECT_EQ(f.focusWidget(), f.saveButton);
    EXPECT_EQ(drawer.received(), "\x07");
    EXPECT_EQ(pole.received(), "\x1Bs4\x1BQA 5\r");
    pay(f, "14.995");
    EXPECT_EQ(f.change->text(), "0");
    drawer.received();
    script.expectMessage("收取不能少於應收.");
    pay(f, "14.9");
    script.verifyAllShown();
    EXPECT_EQ(f.receive->text(), "15");
    EXPECT_EQ(f.receive->selectedText().toStdString(), "15");
    EXPECT_EQ(drawer.received(std::chrono::milliseconds(50)), "");
}

// 找贖 is what 收取 and 應收 show after every step that changes 應收: 收取
// less 應收, or 0 once a step sets 收取 back to 應收. A copy lent by coupons
// keeps 收取 and charges its deposit: the change follows all the same.
TEST_F(LendPayment, TheChangeShownAlwaysFollowsTheAmountsShown) {
    change(m1, [](Member& m) {
        m.needDeposit = true;
        m.coupon = 5;
    });
    loan(a[2], m1, daysFromToday(-10), daysFromToday(-3));                 // late: renewed
    loan(a[3], m1, kavorTDateTime(today().stamp + 0.3), daysFromToday(3));  // this morning: exchanged
    TLendForm f;
    f.show();  // a cell is double-clicked
    serve(f, "1");
    scan(f, "S1");
    ModalScript script;
    struct Step {
        std::string what;
        std::function<void()> run;
        bool movesTotal = true;  // else it sets 收取 back to 應收
    };
    const std::vector<Step> steps{
        {"a scan", [&] { scan(f, "A1"); }},
        {"an exchange",
         [&] {
             selectRow(f.history, 1);
             selectRow(f.todayBook, 1);
             pressKey(&f, Qt::Key_F8);
         }},
        {"a copy lent by coupons, its deposit charged", [&] { scan(f, "N1"); }},
        {"a renewal",
         [&] {
             selectRow(f.history, 1);
             script.expectQuestion("這會員己借過 [火影] 第3期, 租借此貨嗎?", true);
             pressKey(&f, Qt::Key_F6);
         }},
        {"a rent corrected",
         [&] {
             script.expectTextInput("火影期的新租金:", "7");
             doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Rent), 3);
         }},
        {"a gift",
         [&] {
             script.expectTextInput("請輸入總贈券:", "2");
             pressKey(&f, Qt::Key_F2);
         }},
        {"the total rent spread", [&] { enter(f.totalPrice, "16"); }},
        {"a coupon purchase",
         [&] {
             script.expectForm<TCouponForm>([](TCouponForm& d) {
                 typeInto(d.price, "20");
                 typeInto(d.coupon, "4");
                 return mrOk;
             });
             pressKey(&f, Qt::Key_F10);
         }},
        {"a deleted line",
         [&] {
             selectRow(f.todayBook, 1);
             script.expectQuestion("刪除 火影 第3期 嗎?", true);
             pressKey(&f, Qt::Key_F7);
         }},
        {"an empty barcode", [&] { scan(f, ""); }, false},
        {"money short",
         [&] {
             script.expectMessage("收取不能少於應收.");
             pay(f, "1");
         },
         false},
    };
    for (const Step& step : steps) {
        pay(f, "200");
        ASSERT_NE(f.change->text(), "0") << step.what;
        const std::string due = f.total->text();
        step.run();
        script.verifyAllShown();
        EXPECT_EQ(f.total->text() != due, step.movesTotal) << step.what << ": 應收 moved";
        EXPECT_EQ(f.change->text(), changeFor(f.receive, f.total)) << step.what;
    }
}

TEST_F(LendPayment, NumberPadAndNothingWhileNothingIsPending) {
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    pay(f, "20");  // nothing to pay for yet
    EXPECT_EQ(f.change->text(), "0");
    auto padPays = [&](const std::string& amount) {
        script.expectForm<TNumPadForm>([amount](TNumPadForm& pad) {
            pad.num->setText(QString::fromStdString(amount));
            return mrOk;
        });
        clickWidget(f.Label16);
        script.verifyAllShown();
        EXPECT_EQ(f.receive->text(), amount);
    };
    // With nothing pending too, 找贖 follows 收取 as it does on every path.
    padPays("30");
    EXPECT_EQ(f.change->text(), changeFor(f.receive, f.total));
    scan(f, "S1");
    padPays("20");
    EXPECT_EQ(f.change->text(), "15");
}

TEST_F(LendPayment, CompletionStoresTheMemberAndCommitsTheVisit) {
    settings.lendMark = 100;
    settings.expireCoupon = 30;
    insert(settings);
    change(m1, [&](Member& m) {
        m.mark = 20;
        m.coupon = 4;
        m.couponDate = daysFromToday(-40);  // lapsed
    });
    TLendForm f;
    ModalScript script;
    script.expectMessage("套票購買日是 2026/11/04, 現己過期.");
    serve(f, "1");
    scan(f, "A1");
    scan(f, "S1");
    f.message->setPlainText("記得還書\n\n");
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    EXPECT_EQ(f.totalAmount->text(), "0");
    database.rollback();  // what F9 committed stays
    Member m = record(m1);
    EXPECT_FLOAT_EQ(m.mark, 35);
    EXPECT_FLOAT_EQ(m.coupon, 0);
    EXPECT_EQ(m.message, "記得還書");
    EXPECT_EQ(count<Lend>(), 2);
}

TEST_F(LendPayment, WithoutPointsTheClerksEditIsNotStored) {
    settings.lendMark = 0;
    insert(settings);
    change(m1, [&](Member& m) {
        m.mark = 20;
        m.message = "舊";
    });
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    typeInto(f.mark, "99");
    f.message->setPlainText("\n\n");  // nothing but line breaks: stored as it is
    pressKey(&f, Qt::Key_F9);
    database.rollback();
    EXPECT_FLOAT_EQ(record(m1).mark, 20);
    EXPECT_EQ(record(m1).message, "\n\n");
}

TEST_F(LendPayment, ANonMembersVisitIsCommittedWithoutAMember) {
    insert(settings);
    TLendForm f;
    serve(f, "");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_EQ(f.memberName->text(), "");
}

}  // namespace
