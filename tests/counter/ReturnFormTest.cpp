#include "ReturnFixture.h"

#include "catalogue/SearchBookForm.h"
#include "common/Globals.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using Return = ReturnTest;

// ----- the counter -------------------------------------------------------------------

TEST_F(Return, TheCounterOpensWithItsCaptionsTodayAndGridColumns) {
    auto f = open();
    EXPECT_EQ(f->caption(), shopName + "- 還貨服務");
    EXPECT_EQ(f->today->text(), "14/12 星期一");
    std::set<std::string> labels;
    for (const Label* l : f->findChildren<Label*>()) labels.insert(l->text());
    for (const char* caption : {"會員編號:", "姓名:", "套票餘額:", "積分:", "套票有效日期: ", "條碼:", "名稱:", "已租:",
                                "交回:", "過期:", "總罰款:", "總罰票:", "按金:", "總按金:", "應收:", "收取:", "找贖:",
                                "今日:"})
        EXPECT_TRUE(labels.count(caption)) << caption;
    const std::vector<std::pair<QPushButton*, std::string>> buttons{
        {f->lendButton, "租借F2"},      {f->printButton, "列印F4"},         {f->deleteButton, "刪除F7"},
        {f->returnButton, "交還F8"},    {f->saveButton, "確定此單F9"},      {f->buyCouponButton, "購買"},
        {f->cancelButton, "取消此單F12"}};
    for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text().toStdString(), caption);

    auto columns = [](const StringGrid* g) {
        std::vector<std::pair<std::string, int>> out;
        for (int c = 0; c < g->colCount(); ++c) out.emplace_back(g->cell(c, 0), g->colWidth(c));
        return out;
    };
    const std::string thirteen(13, ' ');
    EXPECT_EQ(columns(f->todayBook),
              (std::vector<std::pair<std::string, int>>{{"借號", 1}, {"類別", 50}, {"名稱" + thirteen + "(已交還)", 205},
                                                        {"期", 35}, {"租借", 50}, {"應交還", 60}, {"過期", 40},
                                                        {"罰款", 55}, {"罰票", 40}, {"留貨", 40}, {"新貨", 0}}));
    EXPECT_EQ(columns(f->history),
              (std::vector<std::pair<std::string, int>>{{"類別", 50}, {"名稱" + thirteen + "(未交還)", 290}, {"期", 35},
                                                        {"租借", 50}, {"應交還", 55}, {"過期", 45}, {"留貨", 50},
                                                        {"新貨", 0}}));
}

// ----- taking copies back ------------------------------------------------------------

TEST_F(Return, AMemberBringsBackTwoOfThreeLoansFinedInMoneyAndInCoupons) {
    auto inMoney = finedSeries("海賊王");
    auto inCoupons = finedSeries("火影", 1);
    auto kept = finedSeries("龍珠");
    auto reader = member(5, false, 10);
    change(reader, [](Member& m) {
        m.message = "欠書一本";
        m.mark = 12;
    });
    auto a = copy(inMoney, 1, "A1");
    auto b = copy(inCoupons, 2, "B2");
    auto c = copy(kept, 3, "C3");
    loan(a, reader, daysFromToday(-10), daysFromToday(-3));
    loan(b, reader, daysFromToday(-10), daysFromToday(-2) + 0.9);
    loan(c, reader, daysFromToday(-1), daysFromToday(2));
    Hold h;
    h.subItem = record(c).subItem;
    h.member = member(9);
    h.position = 1;
    insert(h);
    database.commit();

    auto f = open();
    ModalScript script;
    // The first copy names the customer, shown in full.
    enter(f->barcode, "a1");
    EXPECT_EQ(f->memberId->text(), "5");
    EXPECT_FALSE(f->memberId->isEnabled());
    EXPECT_EQ(f->memberName->text(), "會員5");
    EXPECT_EQ(f->message->toPlainText().toStdString(), "欠書一本");
    EXPECT_EQ(f->mark->text(), "12");
    EXPECT_EQ(f->barcode->text(), "");
    enter(f->barcode, "B2");
    script.verifyAllShown();

    EXPECT_EQ(gridRows(f->todayBook, {"類別", "名稱             (已交還)", "期", "租借", "應交還", "過期", "罰款", "罰票"}),
              (GridTexts{{"漫畫", "火影", "2", "04/12", "12/12", "2", "", "2"},
                         {"漫畫", "海賊王", "1", "04/12", "11/12", "3", "6", ""}}));
    EXPECT_EQ(f->totalPrice->text(), "6");
    EXPECT_EQ(f->totalPunishCoupon->text(), "2");
    EXPECT_EQ(f->coupon->text(), "8");
    EXPECT_EQ(f->totalAmount->text(), "2");
    EXPECT_EQ(f->total->text(), "6");
    EXPECT_EQ(f->totalText->text(), "應收:");
    EXPECT_TRUE(f->depositPanel->isHidden());
    EXPECT_EQ(f->bookName->text(), "火影");
    // The loan left, with the member at the head of its queue.
    EXPECT_EQ(gridRows(f->history, {"名稱             (未交還)", "應交還", "過期", "留貨"}),
              (GridTexts{{"龍珠", "16/12", "", "9"}}));
    EXPECT_EQ(f->lendTotal->text(), "1");
    EXPECT_EQ(f->overDue->text(), "0");
    EXPECT_TRUE(f->completeAction->isEnabled());
    EXPECT_TRUE(f->printAction->isEnabled());

    const double now = kavorTDateTime::now().stamp;
    const double lent = daysFromToday(-10).stamp;
    EXPECT_EQ(closed(), (std::vector<Closed>{{a.getOid(), 5, lent, now, 6, 0, 0}, {b.getOid(), 5, lent, now, 0, 2, 0}}));
    EXPECT_EQ(gridColumn(f->todayBook, ReturnedCol::Id),
              (std::vector<std::string>{std::to_string(record(b).lendHistorys[0].getOid()),
                                        std::to_string(record(a).lendHistorys[0].getOid())}));
    EXPECT_EQ(count<Lend>(), 1);

    // Enter on an empty barcode: the amount received is preset to the total.
    pressKey(f->barcode, Qt::Key_Return);
    EXPECT_EQ(f->receive->text(), "6");
    EXPECT_EQ(f->focusWidget(), f->receive);
    EXPECT_EQ(display.received(), shown("PRICE: 6") + shown("COUPON: 2") + shown("COUNT: 2            Total: 6"));
}

TEST_F(Return, DepositsArePaidBackToNonMembersAndForEveryLoanThatTookOne) {
    auto s = finedSeries("柯南");
    auto paid = copy(s, 1, "N1");
    copy(s, 1, "N2");
    auto other = copy(s, 2, "N3");
    change(loan(paid, {}, daysFromToday(-1), daysFromToday(1)), [](Lend& l) { l.deposit = 50; });
    loan(other, {}, daysFromToday(-5), daysFromToday(-1));
    // A member who paid a deposit then, and no longer has to.
    auto former = member(7);
    auto his = copy(s, 3, "M1");
    change(loan(his, former, daysFromToday(-1), daysFromToday(1)), [](Lend& l) { l.deposit = 20; });
    database.commit();

    auto f = open();
    ModalScript script;
    pressKey(f->memberId, Qt::Key_Return);
    EXPECT_EQ(f->memberId->text(), "---");
    EXPECT_EQ(f->memberName->text(), "非會員");
    EXPECT_FALSE(f->depositPanel->isHidden());
    EXPECT_EQ(f->lendTotal->text(), "2");
    EXPECT_EQ(f->overDue->text(), "1");
    EXPECT_EQ(f->focusWidget(), f->barcode);

    enter(f->barcode, "N1");
    EXPECT_EQ(f->deposit->text(), "50");
    EXPECT_EQ(f->totalDeposit->text(), "50");
    EXPECT_EQ(f->total->text(), "50");
    EXPECT_EQ(f->totalText->text(), "應付");
    EXPECT_EQ(f->receiveText->text(), "支付");
    EXPECT_EQ(f->total->fontColor(), noteRed);
    EXPECT_EQ(onlyRecord<LendHistory>().memberId, nonMemberId);
    EXPECT_EQ(onlyRecord<LendHistory>().deposit, 50);

    // The member's copy is not the non-member's to bring back.
    const int beeps = beepCount();
    script.expectMessage("不能同時處理多個會員.");
    enter(f->barcode, "M1");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps + 1);
    f.reset();
    database.rollback();

    f = open();
    enter(f->barcode, "M1");
    EXPECT_FALSE(f->depositPanel->isHidden());
    EXPECT_EQ(f->totalDeposit->text(), "20");
    EXPECT_EQ(f->total->text(), "20");
    EXPECT_EQ(f->totalText->text(), "應付");
}

TEST_F(Return, AHeldIssueIsAnnouncedAndItsQueueLeftAsItWas) {
    auto s = finedSeries("進擊");
    auto back = copy(s, 4, "Q4");
    auto reader = member(1);
    loan(back, reader, daysFromToday(-1), daysFromToday(0) + 0.5);
    auto issue = record(back).subItem;
    for (auto [who, position] : {std::pair{8, 2}, std::pair{6, 1}, std::pair{7, 1}}) {
        Hold h;
        h.subItem = issue;
        h.member = member(who);
        h.position = static_cast<int2>(position);
        insert(h);
    }
    database.commit();

    auto f = open();
    const int beeps = beepCount();
    enter(f->barcode, "Q4");
    // Due today: no fine; the first of the two holds at the head is named.
    EXPECT_EQ(gridRows(f->todayBook, {"過期", "罰款", "罰票", "留貨"}), (GridTexts{{"", "", "", "6"}}));
    EXPECT_EQ(beepCount(), beeps + 1);
    // The copy's row stays selected, and its hold mark shows through the selection.
    const int held = gridColumnIndex(f->todayBook, "留貨");
    EXPECT_TRUE(f->todayBook->selection().contains(held, 1));
    EXPECT_EQ(f->todayBook->cellLook(held, 1).background, clAqua);
    EXPECT_EQ(f->todayBook->cellLook(held - 1, 1).background, clHighlight);
    EXPECT_EQ(count<Hold>(), 3);
    EXPECT_EQ(record(issue).holds.length(), 3);
}

// A PC clock set back (a flat battery) reads earlier than loans made before.
TEST_F(Return, AReturnWhileTheClockReadsBeforeTheLoanIsDatedAtTheLoanAndNeverLate) {
    auto s = finedSeries("棋魂");
    auto reader = member(4);
    auto ahead = copy(s, 1, "K1");
    auto movedBack = copy(s, 2, "K2");
    const kavorTDateTime lent = makeDateTime(2026, 12, 15, 10, 0, 0);
    loan(ahead, reader, lent, daysFromToday(4));
    // Its due day lies before the clock: late by the calendar alone.
    loan(movedBack, reader, lent, daysFromToday(-2));
    database.commit();

    auto f = open();
    ModalScript script;
    const int beeps = beepCount();
    enter(f->barcode, "K1");
    enter(f->barcode, "K2");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps);
    EXPECT_EQ(gridRows(f->todayBook, {"租借", "過期", "罰款", "罰票"}),
              (GridTexts{{"15/12", "", "", ""}, {"15/12", "", "", ""}}));
    EXPECT_EQ(f->totalPrice->text(), "0");
    EXPECT_EQ(f->total->text(), "0");
    EXPECT_EQ(closed(), (std::vector<Closed>{{ahead.getOid(), 4, lent.stamp, lent.stamp, 0, 0, 0},
                                             {movedBack.getOid(), 4, lent.stamp, lent.stamp, 0, 0, 0}}));
}

TEST_F(Return, CopiesThatCannotComeBackAreRefused) {
    auto s = finedSeries("銀魂");
    copy(s, 1, "F1");
    auto out = copy(s, 2, "F2");
    auto theirs = copy(s, 3, "F3");
    auto reader = member(1);
    loan(out, reader, daysFromToday(-1), daysFromToday(1));
    loan(theirs, member(2), daysFromToday(-1), daysFromToday(1));
    database.commit();

    auto f = open();
    ModalScript script;
    const int beeps = beepCount();
    script.expectMessage("找不到貨品.");
    enter(f->barcode, "X9");
    script.verifyAllShown();
    EXPECT_EQ(f->barcode->selectedText().toStdString(), "X9");
    script.expectMessage("這貨品未租借.");
    enter(f->barcode, "F1");
    enter(f->barcode, "F2");
    script.expectMessage("不能同時處理多個會員.");
    enter(f->barcode, "F3");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps + 3);
    EXPECT_EQ(count<LendHistory>(), 1);
    EXPECT_EQ(count<Lend>(), 1);

    // A total typed over without Enter: the copy waits until it agrees again.
    f.reset();
    database.rollback();
    f = open();
    typeInto(f->totalPrice, "5");
    script.expectMessage("總罰款錯誤.");
    enter(f->barcode, "F2");
    script.verifyAllShown();
    EXPECT_EQ(f->totalPrice->text(), "0");
    EXPECT_EQ(count<LendHistory>(), 0);
    enter(f->barcode, "F2");
    EXPECT_EQ(count<LendHistory>(), 1);
}

// The next copy's scan often comes while a box is up: it answers nothing and
// takes nothing back, and the clerk answers and scans again.
TEST_F(Return, AScanIntoABoxAnswersNothing) {
    auto s = finedSeries("銀魂");
    auto reader = member(1);
    auto first = copy(s, 1, "F1");
    auto second = copy(s, 2, "F2");
    loan(first, reader, daysFromToday(-3), daysFromToday(1));
    loan(second, reader, daysFromToday(-3), daysFromToday(1));
    database.commit();

    ModalScript script;
    script.expectForm<TReturnForm>([&](TReturnForm& f) {
        enter(f.barcode, "F1");
        script.expectKeys("找不到貨品.", [&](QWidget& box) {
            expectScanRefused(box, "F2");
            pressKey(&box, Qt::Key_Return);
        });
        enter(f.barcode, "X9");
        EXPECT_FALSE(record(second).lend.isNull());
        EXPECT_EQ(count<LendHistory>(), 1);

        script.expectKeys("要確定取消此單?", [&](QWidget& box) {
            expectScanRefused(box, "F2");
            pressKey(&box, Qt::Key_F12);
        });
        pressKey(&f, Qt::Key_F12);
        EXPECT_EQ(gridRowCount(f.todayBook), 1);
        EXPECT_EQ(count<LendHistory>(), 1);
        script.expectQuestion("要確定取消此單?", true);
        pressKey(&f, Qt::Key_F12);
        pressKey(&f, Qt::Key_F12);
    });
    EXPECT_EQ(TReturnForm().ShowModal(), mrCancel);
    script.verifyAllShown();
}

// A stray Shift+Tab from 條碼 stays on the counter's field chain: the next
// scan never lands in the member's message, which F9 would store.
TEST_F(Return, AScanAfterShiftTabLeavesTheMembersMessageAsItWas) {
    auto s = finedSeries("銀魂");
    auto reader = member(1001);
    change(reader, [](Member& m) { m.message = "欠款二十元"; });
    auto c301 = copy(s, 1, "C301");
    loan(c301, reader, daysFromToday(-3), daysFromToday(1));
    database.commit();

    auto f = open();
    enter(f->memberId, "1001");
    pressKey(f->barcode, Qt::Key_Tab, Qt::ShiftModifier);
    ModalScript script;
    script.expectError("'0C301' 不是有效的數值.");  // it went round to 收取
    typeKeys(f.get(), "C301");  // the scanner types where the focus is
    pressKey(f.get(), Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f->message->toPlainText().toStdString(), "欠款二十元");

    pressKey(f.get(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f->focusWidget(), f->barcode);
    typeKeys(f.get(), "C301");
    pressKey(f.get(), Qt::Key_Return);
    EXPECT_TRUE(record(c301).lend.isNull());
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(record(reader).message, "欠款二十元");
    EXPECT_TRUE(f->message->focusPolicy() & Qt::ClickFocus);  // a click still reaches the memo
}

TEST_F(Return, LoansAreTakenBackFromTheListAndThroughThePicker) {
    auto s = finedSeries("三國");
    auto one = copy(s, 1, "S1");
    auto twoA = copy(s, 2, "S2A");
    auto twoB = copy(s, 2, "S2B");
    auto reader = member(3);
    for (auto c : {one, twoA, twoB}) loan(c, reader, daysFromToday(-1), daysFromToday(1));
    database.commit();

    auto f = open();
    ModalScript script;
    enter(f->memberId, "3");
    clickCell(f->history, 1, 2);
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(record(twoA).lend.isNull(), true);
    EXPECT_EQ(f->lendTotal->text(), "2");

    script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
        EXPECT_TRUE(p.actionPanel->isHidden());
        for (int r = 1; r < p.grid->rowCount(); ++r)
            if (p.cellText(5, r) == std::to_string(s.getOid())) p.grid->setRow(r);
        pressKey(p.grid, Qt::Key_Return);
    });
    script.expectTextInput("請輸入期數: ", "2");
    script.expectTextInput("請輸入貨數: ", "2");
    clickButton(f->searchBookButton);
    script.verifyAllShown();
    EXPECT_TRUE(record(twoB).lend.isNull());
    EXPECT_EQ(gridColumn(f->history, OutstandingCol::No), (std::vector<std::string>{"1"}));
    EXPECT_EQ(f->focusWidget(), f->barcode);
}

// ----- the customer ---------------------------------------------------------------------

TEST_F(Return, MemberNumbersAreCleanedAndOnlyWarnedAbout) {
    auto lapsed = member(123, false, 5);
    change(lapsed, [&](Member& m) { m.couponDate = daysFromToday(-40); });
    auto bad = member(66);
    change(bad, [](Member& m) { m.bad = true; });
    auto s = finedSeries("水滸");
    loan(copy(s, 1, "W1"), lapsed, daysFromToday(-1), daysFromToday(1));
    setConfig([](Config& c) { c.expireCoupon = 30; });

    auto f = open();
    ModalScript script;
    EXPECT_FALSE(f->couponExpireDate->isHidden());
    const int beeps = beepCount();
    for (auto [typed, text] : {std::pair{"000", "會員編號錯誤."}, std::pair{"99", "找不到會員編號."}}) {
        script.expectMessage(text);
        enter(f->memberId, typed);
        EXPECT_EQ(f->memberId->selectedText().toStdString(), f->memberId->text());
    }
    EXPECT_EQ(f->mode(), TReturnForm::Mode::Waiting);

    script.expectMessage("套票購買日是 2026/11/04, 現己過期.");
    enter(f->memberId, "12a-3");
    script.verifyAllShown();
    EXPECT_EQ(f->memberId->text(), "123");
    EXPECT_EQ(f->coupon->text(), "0");
    EXPECT_EQ(f->couponExpireDate->text(), "2026/12/04");
    // Refreshing the list after a return does not tell it again.
    enter(f->barcode, "W1");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps + 2);

    f.reset();
    database.rollback();
    setConfig([](Config& c) { c.expireCoupon = 0; });
    f = open();
    EXPECT_TRUE(f->couponExpireDate->isHidden());
    EXPECT_TRUE(f->couponExpireDateLabel->isHidden());
    script.expectMessage("這是黑名單的會員.");
    enter(f->memberId, "66");
    script.verifyAllShown();
    EXPECT_EQ(f->memberName->text(), "會員66");
    EXPECT_EQ(f->lendTotal->text(), "0");
    EXPECT_EQ(gridRowCount(f->history), 0);
}

TEST_F(Return, TheMemberPickerShowsTheChosenMember) {
    auto reader = member(12);
    loan(copy(finedSeries("水滸"), 1, "W1"), reader, daysFromToday(-1), daysFromToday(1));
    database.commit();
    auto f = open();
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrCancel; });
    clickButton(f->searchMemberButton);
    EXPECT_EQ(f->mode(), TReturnForm::Mode::Waiting);
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) { doubleClickCell(p.grid, 0, 1); });
    clickButton(f->searchMemberButton);
    script.verifyAllShown();
    EXPECT_EQ(f->memberId->text(), "12");
    EXPECT_EQ(f->lendTotal->text(), "1");
    EXPECT_FALSE(f->searchMemberButton->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->barcode);
}

// ----- closing and the hand-over -----------------------------------------------------------

TEST_F(Return, OnlyAnEmptyCounterClosesAndAPendingVisitIsUndoneAfterAsking) {
    auto s = finedSeries("柯南");
    auto c = copy(s, 1, "K1");
    member(2);
    loan(c, member(1), daysFromToday(-5), daysFromToday(-1));
    database.commit();
    ModalScript script;

    script.expectForm<TReturnForm>([&](TReturnForm& f) {
        // A member shown, nothing written: cleared without a question.
        enter(f.memberId, "2");
        pressKey(&f, Qt::Key_F12);
        EXPECT_TRUE(f.isShowingModal());
        EXPECT_EQ(f.memberId->text(), "");
        EXPECT_TRUE(f.memberId->isEnabled());
        pressKey(&f, Qt::Key_F6);  // nothing

        enter(f.barcode, "K1");
        script.expectQuestion("要確定取消此單?", false);
        pressKey(&f, Qt::Key_F12);
        EXPECT_EQ(f.totalPrice->text(), "2");
        EXPECT_EQ(gridRowCount(f.todayBook), 1);

        script.expectQuestion("要確定取消此單?", true);
        pressKey(&f, Qt::Key_F12);
        EXPECT_TRUE(f.isShowingModal());
        EXPECT_EQ(gridRowCount(f.todayBook), 0);
        EXPECT_EQ(f.totalPrice->text(), "0");
        EXPECT_EQ(f.totalText->text(), "應收:");
        EXPECT_EQ(count<LendHistory>(), 0);
        EXPECT_FALSE(record(c).lend.isNull());
        pressKey(&f, Qt::Key_F12);
    });
    EXPECT_EQ(TReturnForm().ShowModal(), mrCancel);
    script.verifyAllShown();
    EXPECT_EQ(display.received(), shown("0") + shown("PRICE: 2") + shown("0"));
}

TEST_F(Return, F2HandsOverToTheLendingCounterAfterUndoingAPendingVisit) {
    auto s = finedSeries("柯南");
    auto c = copy(s, 1, "K1");
    loan(c, member(1), daysFromToday(-5), daysFromToday(-1));
    database.commit();
    ModalScript script;

    script.expectForm<TReturnForm>([](TReturnForm& f) { pressKey(&f, Qt::Key_F2); });
    EXPECT_EQ(TReturnForm().ShowModal(), mrOk);

    script.expectForm<TReturnForm>([&](TReturnForm& f) {
        enter(f.barcode, "K1");
        script.expectQuestion("要確定取消此單?", false);
        pressKey(&f, Qt::Key_F2);
        EXPECT_TRUE(f.isShowingModal());
        script.expectQuestion("要確定取消此單?", true);
        pressKey(&f, Qt::Key_F2);
    });
    EXPECT_EQ(TReturnForm().ShowModal(), mrOk);
    script.verifyAllShown();
    EXPECT_EQ(count<LendHistory>(), 0);
}
