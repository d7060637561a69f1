#include "ReturnFixture.h"

#include "common/CouponForm.h"
#include "common/NumPadForm.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintPrinters.h"
#include "printing/ReceiptLayout.h"
#include "support/FullDisk.h"
#include "support/PrintJobs.h"
#include "support/PrintTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
class ReturnVisit : public ReturnTest {
protected:
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
        ReturnTest::TearDown();
    }

    void setPassword(int bits) {
        setConfig([&](Config& c) {
            c.password = "pw";
            c.passwordSet = static_cast<int1>(bits);
        });
    }

    // A copy of its own series, lent to `who` and `late` days overdue, fined `perDay`.
    dbReference<Book> lentCopy(const std::string& barcode, dbReference<Member> who, int late, float perDay = 2,
                               float couponsPerDay = 0) {
        auto s = finedSeries(barcode + "系列", couponsPerDay);
        change(s, [&](Item& i) { i.punish = perDay; });
        auto c = copy(s, 1, barcode);
        loan(c, who, daysFromToday(-10), daysFromToday(-late));
        return c;
    }

    LendHistory historyOf(dbReference<Book> c) { return record(record(c).lendHistorys[0]); }

    // Receipts go to a printer of this name; `printed` holds the texts of the
    // last one's page.
    void printTo(const std::string& printer) {
        setTestPrinters(TestPrinters{{printer}, 0});
        setPrintSpooler([this](const PrintDocument& d, const std::string&, const std::vector<int>&) {
            printed = pageTexts(d);
            return true;
        });
    }
    std::vector<std::string> printed;

    static bool has(const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};
}  // namespace

// ----- corrections ---------------------------------------------------------------------

TEST_F(ReturnVisit, CancellingALoanGivesBackItsCouponsRentAndDepositBehindThePassword) {
    auto reader = member(4, false, 5);
    auto s = finedSeries("鬼滅");
    auto paid = copy(s, 1, "P1");
    auto byCoupon = copy(s, 2, "P2");
    change(loan(paid, reader, daysFromToday(-1), daysFromToday(2), 10), [](Lend& l) { l.deposit = 20; });
    change(loan(byCoupon, reader, daysFromToday(-1), daysFromToday(2), 0), [](Lend& l) { l.coupon = 3; });
    auto stranger = copy(s, 3, "P3");
    change(loan(stranger, {}, daysFromToday(-1), daysFromToday(2), 10), [](Lend& l) { l.deposit = 30; });
    setPassword(0x40);

    auto f = open();
    ModalScript script;
    enter(f->memberId, "4");
    script.expectPassword("bad").expectMessage("密碼錯誤.");
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    clickCell(f->history, 1, 1);
    script.expectPassword("pw").expectQuestion("刪除 鬼滅 第1期 嗎?", false);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(count<Lend>(), 3);

    script.expectPassword("pw").expectQuestion("刪除 鬼滅 第1期 嗎?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_TRUE(record(paid).lend.isNull());
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_FALSE(f->depositPanel->isHidden());
    EXPECT_EQ(f->deposit->text(), "30");
    EXPECT_EQ(f->totalDeposit->text(), "30");
    EXPECT_EQ(f->total->text(), "30");
    EXPECT_EQ(f->totalText->text(), "應付");
    EXPECT_TRUE(f->completeAction->isEnabled());

    // A loan paid in coupons: they go back; no money moves.
    clickCell(f->history, 1, 1);
    script.expectPassword("pw").expectQuestion("刪除 鬼滅 第2期 嗎?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "8");
    EXPECT_EQ(f->totalDeposit->text(), "30");
    EXPECT_EQ(gridRowCount(f->history), 0);
    f.reset();
    database.rollback();

    // A non-member's loan goes without any amount changing.
    setPassword(0);
    f = open();
    pressKey(f->memberId, Qt::Key_Return);
    clickCell(f->history, 1, 1);
    script.expectQuestion("刪除 鬼滅 第3期 嗎?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_TRUE(record(stranger).lend.isNull());
    EXPECT_EQ(f->totalDeposit->text(), "0");
    EXPECT_EQ(f->total->text(), "0");
}

TEST_F(ReturnVisit, ATotalFineIsSpreadOverTheCopiesInProportion) {
    auto reader = member(2, false, 20);
    auto one = lentCopy("T1", reader, 1, 1);
    auto three = lentCopy("T3", reader, 1, 3);
    auto free = lentCopy("T0", reader, 0);
    setPassword(0x10);
    auto f = open();
    ModalScript script;

    // No fine yet: the total cannot be changed.
    enter(f->barcode, "T0");
    script.expectMessage("當總罰款是零, 總罰款不能更改.");
    enter(f->totalPrice, "5");
    script.verifyAllShown();
    EXPECT_EQ(f->totalPrice->text(), "0");

    enter(f->barcode, "T1");
    enter(f->barcode, "T3");
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Fine), (std::vector<std::string>{"3", "1", ""}));
    script.expectMessage("不能負數.");
    enter(f->totalPrice, "-1");
    EXPECT_EQ(f->totalPrice->text(), "4");
    script.expectPassword("no").expectMessage("密碼錯誤.");
    enter(f->totalPrice, "10");
    script.verifyAllShown();
    EXPECT_EQ(f->totalPrice->text(), "4");
    EXPECT_EQ(f->totalPrice->selectedText().toStdString(), "4");
    EXPECT_EQ(historyOf(three).punish, 3);

    script.expectPassword("pw");
    enter(f->totalPrice, "10");
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Fine), (std::vector<std::string>{"7.5", "2.5", ""}));
    EXPECT_EQ(historyOf(three).punish, 7.5f);
    EXPECT_EQ(historyOf(one).punish, 2.5f);
    EXPECT_EQ(historyOf(free).punish, 0);
    EXPECT_EQ(f->total->text(), "10");

    // One copy's fine by a double click on its row.
    clickCell(f->todayBook, 1, 2);
    script.expectTextInput("T1系列 第1期的新罰款:", "4").expectPassword("pw");
    doubleClickCell(f->todayBook, 7, 2);
    script.verifyAllShown();
    EXPECT_EQ(historyOf(one).punish, 4);
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Fine), (std::vector<std::string>{"7.5", "4", ""}));
    EXPECT_EQ(f->totalPrice->text(), "11.5");
    EXPECT_EQ(f->total->text(), "11.5");
    script.expectTextInput("T1系列 第1期的新罰款:", "-2").expectPassword("pw").expectMessage("罰款不能少過零.");
    doubleClickCell(f->todayBook, 7, 2);
    script.verifyAllShown();
    EXPECT_EQ(historyOf(one).punish, 4);
}

TEST_F(ReturnVisit, CouponFinesAreCorrectedWithinTheBalance) {
    auto reader = member(3, false, 10);
    auto first = lentCopy("C1", reader, 2, 2, 1);
    auto second = lentCopy("C2", reader, 3, 2, 1);
    setPassword(0x20);
    auto f = open();
    ModalScript script;
    enter(f->barcode, "C1");
    enter(f->barcode, "C2");
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::FineCoupon), (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(f->coupon->text(), "5");

    clickCell(f->todayBook, 1, 1);
    script.expectTextInput("C2系列 第1期的新罰票:", "9").expectPassword("pw").expectMessage("罰票不足.");
    doubleClickCell(f->todayBook, 8, 1);
    script.expectTextInput("C2系列 第1期的新罰票:", "1").expectPassword("pw");
    doubleClickCell(f->todayBook, 8, 1);
    script.verifyAllShown();
    EXPECT_EQ(historyOf(second).punishCoupon, 1);
    EXPECT_EQ(f->coupon->text(), "7");
    EXPECT_EQ(f->totalPunishCoupon->text(), "3");

    script.expectMessage("套票不足.");
    enter(f->totalPunishCoupon, "11");
    EXPECT_EQ(f->totalPunishCoupon->text(), "3");
    script.expectPassword("pw");
    enter(f->totalPunishCoupon, "0");
    script.verifyAllShown();
    // Every fine gone: later rows show 0, the first row nothing; the coupons come back.
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::FineCoupon), (std::vector<std::string>{"", "0"}));
    EXPECT_EQ(historyOf(first).punishCoupon, 0);
    EXPECT_EQ(historyOf(second).punishCoupon, 0);
    EXPECT_EQ(f->coupon->text(), "10");
    EXPECT_EQ(f->total->text(), "0");
}

// A coupon fine raised to the whole balance is covered as the amounts show,
// at the line's 罰票 and at 總罰票 alike: the 0.7 fined and the 0.1 left add
// up to a hair below 0.8.
TEST_F(ReturnVisit, ACouponFineRaisedToTheWholeBalanceIsCoveredAsItShows) {
    const struct {
        const char* what;
        std::function<void(TReturnForm&, ModalScript&)> raise;
    } paths[] = {
        {"the line's 罰票",
         [](TReturnForm& f, ModalScript& script) {
             clickCell(f.todayBook, 1, 1);
             script.expectTextInput("F1系列 第1期的新罰票:", "0.8");
             doubleClickCell(f.todayBook, colIndex(ReturnedCol::FineCoupon), 1);
         }},
        {"總罰票", [](TReturnForm& f, ModalScript&) { enter(f.totalPunishCoupon, "0.8"); }},
    };
    int id = 0;
    for (const auto& p : paths) {
        SCOPED_TRACE(p.what);
        ++id;
        const std::string code = "F" + std::to_string(id);
        auto fined = lentCopy(code, member(id, false, 0.8f), 1, 2, 0.7f);
        auto f = open();
        ModalScript script;  // a refusal nobody expects fails the test
        enter(f->barcode, code);
        ASSERT_EQ(f->coupon->text(), "0.1");
        ASSERT_EQ(f->totalPunishCoupon->text(), "0.7");
        p.raise(*f, script);
        script.verifyAllShown();
        EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::FineCoupon), (std::vector<std::string>{"0.8"}));
        EXPECT_EQ(f->totalPunishCoupon->text(), "0.8");
        EXPECT_EQ(f->coupon->text(), "0");
        EXPECT_FLOAT_EQ(historyOf(fined).punishCoupon, 0.8f);
    }
}

TEST_F(ReturnVisit, AmountsBeyondTheLimitAreRefusedAndNothingMoves) {
    auto reader = member(3, false, 10);
    auto fined = lentCopy("C1", reader, 2, 2, 1);
    auto f = open();
    ModalScript script;
    enter(f->barcode, "C1");
    const auto shown = [&] {
        return std::vector<std::string>{f->totalPrice->text(), f->totalPunishCoupon->text(), f->coupon->text(),
                                        f->total->text(), f->change->text()};
    };
    const std::vector<std::string> before = shown();
    const LendHistory closed = historyOf(fined);
    struct Case {
        const char* prompt;  // the question, or nullptr for a field
        const char* typed;
        std::function<void(const char*)> act;
    } cases[] = {
        {"C1系列 第1期的新罰款:", "1e20", [&](const char*) { doubleClickCell(f->todayBook, 7, 1); }},
        {"C1系列 第1期的新罰票:", "100000000", [&](const char*) { doubleClickCell(f->todayBook, 8, 1); }},
        {nullptr, "100000000", [&](const char* t) { enter(f->totalPrice, t); }},
        {nullptr, "-1e20", [&](const char* t) { enter(f->totalPunishCoupon, t); }},
        {nullptr, "12345678901234567", [&](const char* t) { enter(f->receive, t); }},
    };
    clickCell(f->todayBook, 1, 1);
    for (const auto& c : cases) {
        if (c.prompt) script.expectTextInput(c.prompt, c.typed);
        script.expectMessage("數值錯誤.");
        c.act(c.typed);
        script.verifyAllShown();
        EXPECT_EQ(shown(), before) << c.typed;
        EXPECT_EQ(historyOf(fined).punish, closed.punish) << c.typed;
        EXPECT_EQ(historyOf(fined).punishCoupon, closed.punishCoupon) << c.typed;
    }
}

TEST_F(ReturnVisit, ADueDateMovedIsKeptOnlyWithTheVisit) {
    auto reader = member(6);
    auto c = lentCopy("D1", reader, -2);
    database.commit();
    ModalScript script;
    auto move = [&](TReturnForm& f, const std::string& typed) {
        enter(f.memberId, "6");
        clickCell(f.history, 1, 1);
        script.expectTextInput("D1系列 第1期的新租期:", typed);
        doubleClickCell(f.history, 1, 1);
    };

    script.expectForm<TReturnForm>([&](TReturnForm& f) {
        move(f, "2026/12/20 15:30");
        EXPECT_EQ(gridColumn(f.history, OutstandingCol::Due), (std::vector<std::string>{"20/12"}));
        EXPECT_TRUE(f.completeAction->isEnabled());
        script.expectQuestion("要確定取消此單?", true);
        pressKey(&f, Qt::Key_F12);
        pressKey(&f, Qt::Key_F12);
    });
    TReturnForm().ShowModal();
    EXPECT_EQ(record(record(c).lend).returnDate, daysFromToday(2));

    script.expectForm<TReturnForm>([&](TReturnForm& f) {
        move(f, "2026/12/20");
        pressKey(&f, Qt::Key_F9);
        pressKey(&f, Qt::Key_F12);
    });
    TReturnForm().ShowModal();
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(record(record(c).lend).returnDate, makeDateTime(2026, 12, 20, 0, 0, 0));
}

TEST_F(ReturnVisit, CouponsBoughtAreStoredAndPaidWithTheVisit) {
    auto reader = member(8, true, 2);
    auto c = copy(finedSeries("JOJO"), 1, "J1");
    change(loan(c, reader, daysFromToday(-1), daysFromToday(1)), [](Lend& l) { l.deposit = 50; });
    loan(copy(finedSeries("其他"), 1, "O1"), {}, daysFromToday(-1), daysFromToday(1));
    database.commit();
    ModalScript script;
    auto buy = [&](const std::string& price, const std::string& coupons) {
        script.expectForm<TCouponForm>([=](TCouponForm& form) {
            enter(form.price, price);
            enter(form.coupon, coupons);
        });
    };

    // Nobody or a non-member: F10 does nothing.
    auto f = open();
    pressKey(f.get(), Qt::Key_F10);
    pressKey(f->memberId, Qt::Key_Return);
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    f.reset();
    database.rollback();

    f = open();
    enter(f->barcode, "J1");
    EXPECT_EQ(f->total->text(), "50");
    EXPECT_EQ(f->totalText->text(), "應付");
    buy("-1", "10");
    script.expectMessage("金額錯誤.");
    pressKey(f.get(), Qt::Key_F10);
    buy("100", "0");
    script.expectMessage("套票錯誤.");
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_EQ(count<Coupon>(), 0);

    buy("100", "10");
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "12");
    EXPECT_EQ(f->total->text(), "50");
    EXPECT_EQ(f->totalText->text(), "應收");
    EXPECT_EQ(f->receiveText->text(), "收取");
    EXPECT_EQ(f->total->fontColor(), clBlue);
    const Coupon bought = onlyRecord<Coupon>();
    EXPECT_EQ(bought.member, reader);
    EXPECT_EQ(bought.price, 100);
    EXPECT_EQ(bought.coupon, 10);
    EXPECT_EQ(bought.transDate, kavorTDateTime::now());
    EXPECT_EQ(record(reader).coupon, 12);
    EXPECT_EQ(record(reader).couponDate, kavorTDateTime::now());
}

// ----- payment and completion -------------------------------------------------------------

TEST_F(ReturnVisit, TheAmountReceivedMayNotFallShortOfTheTotal) {
    auto reader = member(1);
    lentCopy("R1", reader, 1, 30);
    auto f = open();
    ModalScript script;
    // Nothing pending: Enter does nothing.
    enter(f->receive, "5");
    EXPECT_EQ(f->change->text(), "0");
    // The pad with nothing pending: 找贖 follows 收取 as it does on every path.
    script.expectForm<TNumPadForm>([](TNumPadForm& pad) {
        pad.num->setText("8");
        return mrOk;
    });
    clickWidget(f->receiveText);
    script.verifyAllShown();
    EXPECT_EQ(f->receive->text(), "8");
    EXPECT_EQ(f->change->text(), changeFor(f->receive, f->total));

    enter(f->barcode, "R1");
    display.received();
    script.expectMessage("收取:不能少於應收:.");
    enter(f->receive, "29");
    script.verifyAllShown();
    EXPECT_EQ(f->receive->text(), "30");
    EXPECT_EQ(f->receive->selectedText().toStdString(), "30");
    EXPECT_EQ(drawer.received(), "");

    enter(f->receive, "29.995");  // taken as it shows
    EXPECT_EQ(f->receive->text(), "30");
    EXPECT_EQ(f->change->text(), "0");
    EXPECT_EQ(f->focusWidget(), f->saveButton);
    EXPECT_EQ(drawer.received(), "\x07");
    EXPECT_EQ(display.received(), shown("RECEIVE: 30         CHANGE: 0"));

    script.expectForm<TNumPadForm>([](TNumPadForm& pad) {
        clickButton(pad.key("5"));
        clickButton(pad.key("0"));
        return mrOk;
    });
    clickWidget(f->receiveText);
    script.verifyAllShown();
    EXPECT_EQ(f->receive->text(), "50");
    EXPECT_EQ(f->change->text(), "20");

    // 收取 set back to 應收: no change is due.
    script.expectMessage("收取:不能少於應收:.");
    enter(f->receive, "1");
    script.verifyAllShown();
    EXPECT_EQ(f->change->text(), "0");
    enter(f->receive, "50");
    enter(f->barcode, "");
    EXPECT_EQ(f->receive->text(), "30");
    EXPECT_EQ(f->change->text(), "0");
}

// 找贖 is what 收取 and 應收 show after every step that changes 應收 (收取
// kept as typed), and F4 prints the figures the screen shows.
TEST_F(ReturnVisit, TheChangeShownAndPrintedAlwaysFollowsTheAmountsShown) {
    auto reader = member(3, false, 10);
    lentCopy("R1", reader, 3);     // fined 6
    lentCopy("R2", reader, 3, 3);  // fined 9
    loan(copy(finedSeries("留"), 1, "K1"), reader, daysFromToday(-1), daysFromToday(2));  // cancelled
    database.commit();
    printTo("Roll");
    auto f = open();
    // 應收, 收取 and 找贖 as F4 prints them.
    auto printedFigures = [&] {
        printed.clear();
        pressKey(f.get(), Qt::Key_F4);
        std::vector<std::string> figures;
        for (const char* label : {"應收:", "收取:", "找贖:"}) {
            const auto at = std::find(printed.begin(), printed.end(), label);
            figures.push_back(at != printed.end() && at + 1 != printed.end() ? *(at + 1) : "(none)");
        }
        return figures;
    };
    ModalScript script;
    enter(f->barcode, "R1");
    struct Step {
        std::string what;
        std::function<void()> run;
        bool movesTotal = true;  // else it sets 收取 back to 應收
    };
    const std::vector<Step> steps{
        {"another return", [&] { enter(f->barcode, "R2"); }},
        {"a fine corrected",
         [&] {
             clickCell(f->todayBook, 1, 2);
             script.expectTextInput("R1系列 第1期的新罰款:", "4");
             doubleClickCell(f->todayBook, colIndex(ReturnedCol::Fine), 2);
         }},
        {"the total fine spread", [&] { enter(f->totalPrice, "26"); }},
        {"a loan cancelled",
         [&] {
             clickCell(f->history, 1, 1);
             script.expectQuestion("刪除 留 第1期 嗎?", true);
             pressKey(f.get(), Qt::Key_F7);
         }},
        {"a coupon purchase",
         [&] {
             script.expectForm<TCouponForm>([](TCouponForm& form) {
                 enter(form.price, "30");
                 enter(form.coupon, "5");
             });
             pressKey(f.get(), Qt::Key_F10);
         }},
        {"an empty barcode", [&] { enter(f->barcode, ""); }, false},
        {"money short",
         [&] {
             script.expectMessage(f->receiveText->text() + "不能少於" + f->totalText->text() + ".");
             enter(f->receive, "1");
         },
         false},
    };
    for (const Step& step : steps) {
        enter(f->receive, "100");
        ASSERT_NE(f->change->text(), "0") << step.what;
        const std::string due = f->total->text();
        step.run();
        script.verifyAllShown();
        EXPECT_EQ(f->total->text() != due, step.movesTotal) << step.what << ": 應收 moved";
        EXPECT_EQ(f->change->text(), changeFor(f->receive, f->total)) << step.what;
        EXPECT_EQ(printedFigures(), (std::vector<std::string>{f->total->text(), f->receive->text(), f->change->text()}))
            << step.what;
    }
}

TEST_F(ReturnVisit, CompletionStoresTheMemberAndPointsAndCommitsOnce) {
    setConfig([](Config& c) {
        c.lendMark = 100;
        c.expireCoupon = 30;
    });
    auto reader = member(5, false, 6);
    change(reader, [&](Member& m) {
        m.mark = 100;
        m.couponDate = daysFromToday(-40);
    });
    lentCopy("E1", reader, 10);
    auto dutiful = member(7, true);
    change(dutiful, [](Member& m) { m.mark = 100; });
    auto deposited = lentCopy("E2", dutiful, 10);
    change(record(deposited).lend, [](Lend& l) { l.deposit = 40; });
    database.commit();
    ModalScript script;

    auto f = open();
    script.expectMessage("套票購買日是 2026/11/04, 現己過期.");
    enter(f->barcode, "E1");
    script.verifyAllShown();
    f->message->setPlainText("請還書\r\n\r\n");
    EXPECT_EQ(f->total->text(), "20");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->memberId->text(), "");
    EXPECT_TRUE(f->memberId->isEnabled());
    EXPECT_FALSE(f->printAction->isEnabled());
    database.rollback();  // only what was committed stays
    Member stored = record(reader);
    EXPECT_EQ(stored.message, "請還書");
    EXPECT_EQ(stored.coupon, 0);  // lapsed coupons are stored as none
    EXPECT_EQ(stored.mark, 120);
    EXPECT_EQ(count<LendHistory>(), 1);

    // A payable visit takes the points off.
    enter(f->barcode, "E2");
    EXPECT_EQ(f->totalText->text(), "應付");
    EXPECT_EQ(f->total->text(), "20");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(dutiful).mark, 80);
    EXPECT_EQ(f->totalText->text(), "應收:");
    EXPECT_EQ(f->receiveText->text(), "收取:");
}

TEST_F(ReturnVisit, TheReceiptListsTheCopiesAndTheVisitIsCommittedEvenWhenNoPrinterTakesItOrItCannotBeBuilt) {
    setConfig([](Config& c) {
        c.returnPrint = true;
        c.receiptType = 1;
    });
    auto reader = member(9, false, 4);
    lentCopy("G1", reader, 2);
    lentCopy("G2", reader, 3);
    database.commit();
    printTo("A4");

    auto f = open();
    ModalScript script;
    enter(f->barcode, "G1");
    enter(f->barcode, "G2");
    enter(f->receive, "10");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    for (const char* text : {"G2系列", "G1系列", "12/12", "11/12", "3", "6", "4", "應收:", "收取:", "找贖:", "10",
                             "0", "會員: 9", "總罰款: 10", "總罰票: 0", "套票餘額: 4"})
        EXPECT_TRUE(has(printed, text)) << text;
    database.rollback();
    EXPECT_EQ(count<LendHistory>(), 2);

    // No printer: said so, and the visit is still committed, once.
    setPrintSpooler(nullptr);
    setTestPrinters(TestPrinters{{}, -1});
    lentCopy("G3", reader, 1);
    database.commit();
    enter(f->barcode, "G3");
    // The next customer's scan meets the box: it stays until the clerk answers.
    script.expectKeys("列印失敗.", [](QWidget& box) {
        expectScanRefused(box, "G4");
        pressKey(&box, Qt::Key_Return);
    });
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<LendHistory>(), 3);
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_EQ(f->memberId->text(), "");

    // A damaged logo in the stored layout: the receipt cannot be built, the
    // error is shown and the visit is still committed, once.
    {
        dbCursor<ReceiptSetup> layout(dbCursorForUpdate);
        ASSERT_EQ(layout.select(), 1);  // stored by the first receipt
        layout->image = dbArray<int1>({1, 2, 3});
        layout.update();
    }
    lentCopy("G4", reader, 1);
    database.commit();
    const std::string why = jpegErrorOf(std::string("\x01\x02\x03", 3));
    ASSERT_FALSE(why.empty());
    enter(f->barcode, "G4");
    script.expectError(why);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<LendHistory>(), 4);
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_EQ(f->memberId->text(), "");
}

TEST_F(ReturnVisit, F4PrintsTheAmountsAloneWhenOnlyCouponsWereBoughtAndTheExpiryOnlyForAMember) {
    setConfig([](Config& c) { c.expireCoupon = 365; });
    auto reader = member(4);
    change(reader, [&](Member& m) { m.couponDate = today(); });
    lentCopy("N1", {}, 0);
    database.commit();
    printTo("Roll");
    auto f = open();
    ModalScript script;
    enter(f->memberId, "4");
    pressKey(f.get(), Qt::Key_F4);  // nothing taken back or bought: disabled
    EXPECT_TRUE(printed.empty());
    script.expectForm<TCouponForm>([](TCouponForm& form) {
        enter(form.price, "30");
        enter(form.coupon, "5");
    });
    pressKey(f.get(), Qt::Key_F10);
    pressKey(f.get(), Qt::Key_F4);
    script.verifyAllShown();
    EXPECT_FALSE(has(printed, "名稱"));
    for (const char* text : {"應收:", "30", "會員: 4", "總罰款: 0", "套票餘額: 5", "套票有效日期: 2027/12/14"})
        EXPECT_TRUE(has(printed, text)) << text;
    // Printing leaves the visit open.
    EXPECT_TRUE(f->completeAction->isEnabled());

    // The next customer brings a copy lent without a member: the expiry date
    // still on the screen is the last member's, not theirs.
    pressKey(f.get(), Qt::Key_F9);
    enter(f->barcode, "N1");
    printed.clear();
    pressKey(f.get(), Qt::Key_F4);
    EXPECT_TRUE(has(printed, "會員: ---"));
    EXPECT_TRUE(std::none_of(printed.begin(), printed.end(),
                             [](const std::string& t) { return t.rfind("套票有效日期", 0) == 0; }));
}

// The receipt is printed once the return is stored: a commit that fails shows
// its own box alone and prints nothing.
TEST_F(ReturnVisit, AReturnThatIsNotStoredPrintsNoReceipt) {
    setConfig([](Config& c) { c.returnPrint = true; });
    lentCopy("G1", {}, 2);
    saveRollLayout(rollLayoutDesign());
    database.commit();
    CountedPrintJobs printer;
    FullDisk disk;
    auto f = open();
    enter(f->barcode, "G1");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(printer.jobs, 0);
    EXPECT_EQ(f->todayBook->rowCount(), 1);
    database.rollback();
    EXPECT_EQ(count<LendHistory>(), 0);
}
