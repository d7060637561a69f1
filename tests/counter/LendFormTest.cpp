#include "LendFixture.h"

#include "common/Globals.h"
#include "common/YesNoForm.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

TEST_F(LendCounter, OpensEmptyWithItsGridsAndCommands) {
    Config c = defaultConfig();
    c.expireCoupon = 30;
    insert(c);
    TLendForm f;
    EXPECT_EQ(f.caption(), screenCaption("租借服務"));
    EXPECT_EQ(f.today->text(), "14/12/2026 星期一");
    EXPECT_EQ(f.todayBook->rowCount(), 1);
    EXPECT_EQ(f.todayBook->cell(2, 0), "名稱             (現租)");
    EXPECT_EQ(f.todayBook->colWidth(colIndex(TLendForm::LineCol::NewMark)), 0);
    EXPECT_EQ(f.history->cell(2, 0), "名稱             (已租)");
    EXPECT_EQ(f.history->colWidth(colIndex(TLendForm::LoanCol::NewNumber)), 0);
    EXPECT_TRUE(f.lendDate->isHidden());
    EXPECT_FALSE(f.couponExpireDate->isHidden());  // coupons expire after 30 days
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    EXPECT_FALSE(f.bookPanel->isEnabled());
    for (Action* a : {f.printAction, f.continueAction, f.deleteAction, f.changeBookAction, f.completeAction,
                      f.changeDateAction})
        EXPECT_FALSE(a->isEnabled()) << a->caption();
    for (Action* a : {f.giftAction, f.returnAction, f.cashAction, f.buyCouponAction, f.cancelAction})
        EXPECT_TRUE(a->isEnabled()) << a->caption();
    EXPECT_EQ(f.total->text(), "0");
    EXPECT_EQ(f.mark->text(), "0");
}

TEST_F(LendCounter, MemberLendsThreeCopiesOfTwoCategories) {
    TLendForm f;
    serve(f, "1");
    EXPECT_EQ(f.memberName->text(), "會員1");
    EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);
    EXPECT_TRUE(f.depositPanel->isHidden());
    scan(f, "a1");  // typed in lower case, upper-cased by the field
    scan(f, "N1");
    scan(f, "A2");

    EXPECT_EQ(f.totalAmount->text(), "3");
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "2", "17/12", "0", "10", "0"}));
    EXPECT_EQ(line(f, 2), (Strings{"小說", "三國", "1", "21/12", "0", "8", "0"}));
    EXPECT_EQ(line(f, 3), (Strings{"漫畫", "火影", "1", "17/12", "0", "10", "0"}));
    EXPECT_EQ(f.todayBook->cell(0, 1), std::to_string(a[1].getOid()));
    EXPECT_EQ(f.totalPrice->text(), "28");
    EXPECT_EQ(f.total->text(), "28");
    EXPECT_EQ(f.receive->text(), "28");
    EXPECT_EQ(f.bookName->text(), "火影");
    EXPECT_EQ(f.barcode->text(), "");
    ASSERT_EQ(f.lendDate->rowCount(), 3);
    EXPECT_FALSE(f.lendDate->isHidden());
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "17/12/2026", "四"}));
    EXPECT_EQ(dueRow(f, 2), (Strings{"小說", "21/12/2026", "一"}));
    EXPECT_EQ(f.mode(), TLendForm::Mode::Pending);
    for (Action* a : {f.completeAction, f.deleteAction, f.printAction, f.changeDateAction}) EXPECT_TRUE(a->isEnabled());

    EXPECT_EQ(count<Lend>(), 3);
    EXPECT_EQ(record(m1).lends.length(), 3);
    Lend second = record(record(a[1]).lend);
    EXPECT_EQ(second.member, m1);
    EXPECT_EQ(second.memberId, 1);
    EXPECT_FLOAT_EQ(second.price, 10);
    EXPECT_FLOAT_EQ(second.deposit, 0);
    EXPECT_DOUBLE_EQ(second.returnDate.stamp, daysFromToday(3).stamp);
    EXPECT_DOUBLE_EQ(second.lendDate.stamp, now().stamp);
    EXPECT_DOUBLE_EQ(dueOf(n1).stamp, daysFromToday(7).stamp);
    EXPECT_TRUE(record(a[2]).lend.isNull());
}

TEST_F(LendCounter, ThirdCopyOfACategoryRedatesTheOthersAndTakesTheDiscount) {
    TLendForm f;
    serve(f, "");
    for (const char* code : {"A1", "A2", "A3"}) scan(f, code);
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "3", "16/12", "20", "9", "0"}));
    EXPECT_EQ(line(f, 3)[3], "16/12");
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "16/12/2026", "三"}));
    EXPECT_EQ(f.totalPrice->text(), "29");
    for (auto copy : {a[0], a[1], a[2]}) EXPECT_DOUBLE_EQ(dueOf(copy).stamp, daysFromToday(2).stamp);
}

TEST_F(LendCounter, NonMemberPaysDepositsAndIsStoredWithoutMember) {
    TLendForm f;
    serve(f, "-");  // no digit: a non-member
    EXPECT_EQ(f.memberName->text(), "非會員");
    EXPECT_FALSE(f.depositPanel->isHidden());
    EXPECT_TRUE(f.currentMember.isNull());
    scan(f, "A1");
    scan(f, "N1");  // takes coupons, but a non-member has none
    EXPECT_EQ(line(f, 1), (Strings{"小說", "三國", "1", "21/12", "30", "8", "0"}));
    EXPECT_EQ(line(f, 2)[4], "20");
    EXPECT_EQ(f.totalDeposit->text(), "50");
    EXPECT_EQ(f.totalPrice->text(), "18");
    EXPECT_EQ(f.total->text(), "68");
    Lend l = record(record(a[0]).lend);
    EXPECT_TRUE(l.member.isNull());
    EXPECT_EQ(l.memberId, nonMemberId);
    EXPECT_FLOAT_EQ(l.deposit, 20);
}

TEST_F(LendCounter, MemberPaysByCouponsWhileTheBalanceLasts) {
    change(m1, [](Member& m) {
        m.coupon = 1;
        m.needDeposit = true;
    });
    TLendForm f;
    serve(f, "1");
    EXPECT_FALSE(f.depositPanel->isHidden());
    scan(f, "N1");
    EXPECT_EQ(line(f, 1), (Strings{"小說", "三國", "1", "21/12", "30", "0", "1"}));
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.payCoupon->text(), "1");
    EXPECT_EQ(f.totalPrice->text(), "0");
    EXPECT_EQ(f.total->text(), "30");
    EXPECT_FLOAT_EQ(record(record(n1).lend).coupon, 1);
}

TEST_F(LendCounter, MemberNumberRefusals) {
    addMember(5, "黑", memberCategory, true);
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {{"000", "會員編號錯誤."}, {"77", "找不到會員編號."}};
    TLendForm f;
    f.show();  // a refused field is made ready to retype where it shows
    for (const auto& c : cases) {
        ModalScript script;
        script.expectMessage(c.message);
        int beeps = beepCount();
        serve(f, c.typed);
        script.verifyAllShown();
        EXPECT_EQ(beepCount(), beeps + 1) << c.typed;
        EXPECT_EQ(f.memberId->selectedText().toStdString(), f.memberId->text()) << c.typed;
        EXPECT_EQ(f.mode(), TLendForm::Mode::Idle) << c.typed;
    }
    // Cleaned before the lookup: the last nine digits.
    serve(f, "A-0000000000001");
    EXPECT_EQ(f.memberId->text(), "000000001");
    EXPECT_EQ(f.memberName->text(), "會員1");
}

TEST_F(LendCounter, FullWidthDigitsAndLettersAreReadAsAscii) {
    TLendForm f;
    serve(f, "１");  // an input method left in full-width mode
    EXPECT_EQ(f.memberName->text(), "會員1");
    scan(f, "ａ１");
    EXPECT_EQ(f.barcode->text(), "");
    EXPECT_EQ(record(record(a[0]).lend).member, m1);
}

TEST_F(LendCounter, ThePickedMemberIsEnteredAsIfTyped) {
    TLendForm f;
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) { doubleClickCell(p.grid, 0, 2); });
    clickButton(f.searchMemberButton);
    EXPECT_EQ(f.memberId->text(), "2");
    EXPECT_EQ(f.memberName->text(), "會員2");
    EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);
    EXPECT_FALSE(f.searchMemberButton->isEnabled());
    f.resetForm();
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrCancel; });
    clickButton(f.searchMemberButton);  // cancelled: nobody served
    script.verifyAllShown();
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
}

TEST_F(LendCounter, BlacklistedMemberIsShownInRedButNotServed) {
    auto bad = addMember(5, "黑名單", memberCategory, true);
    TLendForm f;
    ModalScript script;
    script.expectForm<TYesNoForm>([](TYesNoForm& w) {
        EXPECT_EQ(w.msg->text(), "黑名單會員不能借貨.");
        EXPECT_EQ(w.msg->fontColor(), noteRed);
        EXPECT_TRUE(w.NoButton->isHidden());
        EXPECT_EQ(w.YesButton->text().toStdString(), "確定");
        EXPECT_EQ(w.YesButton->x(), 158);
        return mrOk;
    });
    serve(f, "5");
    script.verifyAllShown();
    EXPECT_EQ(f.memberName->text(), "黑名單");
    EXPECT_TRUE(f.currentMember.isNull());
    EXPECT_FALSE(f.bookPanel->isEnabled());
    EXPECT_TRUE(f.memberId->isEnabled());
    (void)bad;
}

TEST_F(LendCounter, ExpiredMembershipIsAskedAbout) {
    auto yearly = addMemberCategory("年費", 365);
    auto late = addMember(9, "過期", yearly);
    change(late, [&](Member& m) { m.expireDate = kavorTDateTime(now().stamp - 0.1); });  // this morning
    auto permanent = addMember(8, "永久", memberCategory);
    change(permanent, [&](Member& m) { m.expireDate = daysFromToday(-100); });
    TLendForm f;
    ModalScript script;
    script.expectQuestion("這會員已過期, 繼續租借嗎?", false);
    serve(f, "9");
    EXPECT_EQ(f.mode(), TLendForm::Mode::Idle);
    script.expectQuestion("這會員已過期, 繼續租借嗎?", true);
    serve(f, "9");
    script.verifyAllShown();
    EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);
    EXPECT_FALSE(f.expirePanel->isHidden());
    f.resetForm();
    serve(f, "8");  // a permanent membership is never asked about
    EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);
    EXPECT_TRUE(f.expirePanel->isHidden());
}

TEST_F(LendCounter, TheExpiryShowsOnlyWhileItsMemberIsOnTheCounter) {
    auto yearly = addMemberCategory("年費", 365);
    auto member = addMember(9, "年費會員", yearly);
    change(member, [&](Member& m) { m.expireDate = daysFromToday(30); });
    TLendForm f;
    ModalScript script;
    script.expectForm<TLendForm>([&](TLendForm& c) {
        serve(c, "9");
        EXPECT_FALSE(c.expirePanel->isHidden());
        EXPECT_EQ(c.expireDate->text(), formatDate(daysFromToday(30)));
        pressKey(&c, Qt::Key_F12);  // nobody pending: the counter clears
        EXPECT_EQ(c.mode(), TLendForm::Mode::Idle);
        EXPECT_TRUE(c.expirePanel->isHidden());
        serve(c, "");  // the next customer is no member
        EXPECT_EQ(c.memberName->text(), "非會員");
        EXPECT_TRUE(c.expirePanel->isHidden());
        EXPECT_EQ(c.expireDate->text(), "");
        pressKey(&c, Qt::Key_F12);
        pressKey(&c, Qt::Key_F12);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(LendCounter, CopyRefusalsLendNothing) {
    loan(a[2], m2, daysFromToday(-1), daysFromToday(2));
    change(a[3], [](Book& b) { b.removed = true; });
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"ZZ9", "找不到貨品."},
        {"A3", "貨品 [火影] 第3期早已租借出, 不能再租借."},
        {"A4", "貨品 [火影] 第4期早已被刪除, 不能再租借."},
    };
    for (const auto& c : cases) {
        ModalScript script;
        script.expectMessage(c.message);
        int beeps = beepCount();
        scan(f, c.code);
        script.verifyAllShown();
        EXPECT_EQ(beepCount(), beeps + 1) << c.code;
        EXPECT_EQ(f.totalAmount->text(), "1") << c.code;
        EXPECT_EQ(f.totalPrice->text(), "10") << c.code;
    }
    EXPECT_EQ(count<Lend>(), 2);

    // A total typed over without Enter is put right before anything is lent.
    typeInto(f.totalPrice, "8");
    ModalScript script;
    script.expectMessage("租金錯誤.");
    scan(f, "A2");
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), "10");
    EXPECT_TRUE(record(a[1]).lend.isNull());
}

TEST_F(LendCounter, AnIssueBorrowedBeforeIsAskedAboutAndTheBorrowersHoldTaken) {
    returned(a[0], m1, daysFromToday(-7));
    // Three holds on issue 1: member 1 at the head.
    auto issue1 = record(a[0]).subItem;
    auto m3 = member(3);
    for (auto who : {m1, m2, m3}) {
        Hold h;
        h.member = who;
        h.subItem = issue1;
        h.position = static_cast<int2>(record(issue1).holds.length() + 1);
        insert(h);
    }
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", false);
    scan(f, "A1");
    EXPECT_TRUE(record(a[0]).lend.isNull());
    EXPECT_EQ(count<Hold>(), 3);  // declined: the hold stays
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    scan(f, "A1");
    script.verifyAllShown();
    EXPECT_FALSE(record(a[0]).lend.isNull());
    std::vector<std::pair<dbReference<Member>, int>> queue;
    for (const auto& ref : record(issue1).holds) queue.emplace_back(record(ref).member, record(ref).position);
    EXPECT_EQ(queue, (std::vector<std::pair<dbReference<Member>, int>>{{m2, 1}, {m3, 2}}));
}

// The next copy's scan often comes while a box is up: it answers nothing and
// lends nothing, and the clerk answers and scans again.
TEST_F(LendCounter, AScanIntoABoxAnswersNothing) {
    returned(a[0], m1, daysFromToday(-7));
    TLendForm f;
    ModalScript script;
    script.expectForm<TLendForm>([&](TLendForm& c) {
        serve(c, "1");
        script.expectKeys("這會員己借過 [火影] 第1期, 租借此貨嗎?", [&](QWidget& box) {
            expectScanRefused(box, "A2");
            EXPECT_TRUE(record(a[0]).lend.isNull());
            pressKey(&box, Qt::Key_Return);  // the clerk's 是
        });
        scan(c, "A1");
        script.expectKeys("找不到貨品.", [&](QWidget& box) {
            expectScanRefused(box, "A2");
            pressKey(&box, Qt::Key_Return);
        });
        scan(c, "ZZ9");
        EXPECT_FALSE(record(a[0]).lend.isNull());
        EXPECT_TRUE(record(a[1]).lend.isNull());
        scan(c, "A2");

        // F12's question: a scan does not throw the visit away, and F12 keeps it.
        script.expectKeys("你是否要取消此單嗎?", [&](QWidget& box) {
            expectScanRefused(box, "A3");
            pressKey(&box, Qt::Key_F12);
        });
        pressKey(&c, Qt::Key_F12);
        EXPECT_EQ(c.mode(), TLendForm::Mode::Pending);
        EXPECT_EQ(c.totalAmount->text(), "2");
        EXPECT_EQ(count<Lend>(), 2);
        script.expectQuestion("你是否要取消此單嗎?", true);
        pressKey(&c, Qt::Key_F12);
        pressKey(&c, Qt::Key_F12);
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(LendCounter, ACopyHeldForAnotherMemberIsLentAndTheQueueStays) {
    Hold h;
    h.member = m1;
    h.subItem = record(a[1]).subItem;
    h.position = 1;
    auto held = insert(h);
    TLendForm f;
    serve(f, "2");
    scan(f, "A2");
    EXPECT_FALSE(record(a[1]).lend.isNull());
    EXPECT_EQ(record(held).position, 1);
}

TEST_F(LendCounter, DeletingALineRedatesTheRestOfItsCategory) {
    TLendForm f;
    serve(f, "");
    for (const char* code : {"A1", "A2", "A3"}) scan(f, code);
    selectRow(f.todayBook, 2);  // A2
    ModalScript script;
    script.expectQuestion("刪除 火影 第2期 嗎?", false);
    pressKey(&f, Qt::Key_F7);
    EXPECT_EQ(f.totalAmount->text(), "3");
    script.expectQuestion("刪除 火影 第2期 嗎?", true);
    pressKey(&f, Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f.totalAmount->text(), "2");
    EXPECT_EQ(line(f, 1), (Strings{"漫畫", "火影", "3", "17/12", "20", "9", "0"}));
    EXPECT_EQ(line(f, 2), (Strings{"漫畫", "火影", "1", "17/12", "20", "10", "0"}));
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "17/12/2026", "四"}));
    EXPECT_EQ(f.totalPrice->text(), "19");
    EXPECT_EQ(f.totalDeposit->text(), "40");
    EXPECT_EQ(f.total->text(), "59");
    EXPECT_EQ(f.receive->text(), "59");
    EXPECT_TRUE(record(a[1]).lend.isNull());
    EXPECT_EQ(count<Lend>(), 2);
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, daysFromToday(3).stamp);

    // The last lines: the grid empties, F7 and F4 go off, F9 stays on.
    for (int i = 0; i < 2; ++i) {
        selectRow(f.todayBook, 1);
        script.expectQuestion(i == 0 ? "刪除 火影 第3期 嗎?" : "刪除 火影 第1期 嗎?", true);
        pressKey(&f, Qt::Key_F7);
    }
    script.verifyAllShown();
    EXPECT_EQ(f.todayBook->rowCount(), 1);
    EXPECT_FALSE(f.deleteAction->isEnabled());
    EXPECT_FALSE(f.printAction->isEnabled());
    EXPECT_TRUE(f.completeAction->isEnabled());
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "14/12/2026", "一"}));
    EXPECT_EQ(f.total->text(), "0");
    EXPECT_EQ(count<Lend>(), 0);
}

TEST_F(LendCounter, AnEmptyBarcodeMovesToTheAmountReceived) {
    TLendForm f;
    serve(f, "1");
    scan(f, "A1");
    scan(f, "");
    EXPECT_EQ(f.focusWidget(), f.receive);
    EXPECT_EQ(f.receive->text(), "10");
    EXPECT_EQ(f.receive->selectedText().toStdString(), "10");
}

TEST_F(LendCounter, PickingASeriesNamesTheIssueAndTheCopy) {
    copy(fire, 2, "A2b");
    TLendForm f;
    serve(f, "1");
    ModalScript script;
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        EXPECT_TRUE(p.actionPanel->isHidden());
        pressKey(p.grid, Qt::Key_Return);  // the first series: 火影
    });
    script.expectTextInput("請輸入期數: ", "2").expectTextInput("請輸入貨數: ", "2");
    clickButton(f.searchBookButton);
    script.verifyAllShown();
    EXPECT_EQ(line(f, 1)[1], "火影");
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_TRUE(record(a[1]).lend.isNull());  // copy 1 of issue 2 stays

    // One issue and one copy: no questions.
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        pressKey(p.grid, Qt::Key_Down);
        pressKey(p.grid, Qt::Key_Return);  // 三國
    });
    clickButton(f.searchBookButton);
    script.verifyAllShown();
    EXPECT_FALSE(record(n1).lend.isNull());
}

TEST_F(LendCounter, DueDateListMovesTheCategoryAndAsksBeforeMovingEarlier) {
    TLendForm f;
    f.show();  // a cell is typed into in its editor, which needs the cell in view
    serve(f, "1");
    scan(f, "A1");
    scan(f, "A2");  // both due 17/12
    pressKey(&f, Qt::Key_F11);
    EXPECT_EQ(f.focusWidget(), f.lendDate);
    f.lendDate->moveTo(1, 1);
    typeInto(f.lendDate, "20122026");  // into the cell's editor, through its mask
    pressKey(f.lendDate, Qt::Key_Return);
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "20/12/2026", "日"}));
    EXPECT_EQ(line(f, 1)[3], "20/12");
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, 20, 0, 0, 0).stamp);

    ModalScript script;
    script.expectQuestion("更改還書日期在應還書日期之前, 更改嗎?", false);
    typeInto(f.lendDate, "1512");  // no year: this year; earlier, and declined
    pressKey(f.lendDate, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(dueRow(f, 1)[1], "20/12/2026");

    script.expectMessage("錯誤日期.");
    f.lendDate->setCell(1, 1, "1512");
    pressKey(f.lendDate, Qt::Key_Down);
    script.verifyAllShown();
}

// A typed day that is no date changes nothing: the box answered, the cell
// shows the date in force again, still being edited, and the date typed
// next applies at once.
TEST_F(LendCounter, ADueDateThatIsNoDateLeavesTheListReadyForTheNextDate) {
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    pressKey(&f, Qt::Key_F11);
    ModalScript script;
    script.expectKeys("'32/13/2026' 不是有效的日期.", [](QWidget& box) { pressKey(&box, Qt::Key_Return); });
    typeKeys(&f, "32132026");
    pressKey(&f, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "17/12/2026", "四"}));
    EXPECT_TRUE(f.lendDate->isEditing());
    EXPECT_EQ(f.focusWidget(), f.lendDate->editor());
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, daysFromToday(3).stamp);

    typeKeys(&f, "20122026");
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "20/12/2026", "日"}));
    EXPECT_EQ(line(f, 1)[3], "20/12");
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, makeDateTime(2026, 12, 20, 0, 0, 0).stamp);
}

// An entry given up moves nothing: Esc gives the cell back the date in force,
// so the keys that apply a date apply that one. What was typed, a key the
// mask refused included, ends with its entry (Esc, a click on another row):
// the list's keys work as before, Enter starts an edit.
TEST_F(LendCounter, ADueDateEntryGivenUpMovesNothingAndLeavesTheListsKeysWorking) {
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    scan(f, "N1");
    ASSERT_EQ(f.lendDate->rowCount(), 3);
    const Strings first = dueRow(f, 1), second = dueRow(f, 2);
    const double dueA = dueOf(a[0]).stamp, dueN = dueOf(n1).stamp;
    auto nothingMoved = [&](const std::string& how) {
        EXPECT_EQ(dueRow(f, 1), first) << how;
        EXPECT_EQ(dueRow(f, 2), second) << how;
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, dueA) << how;
        EXPECT_DOUBLE_EQ(dueOf(n1).stamp, dueN) << how;
    };
    ModalScript script;  // no box may come

    // The day and month of a date ten days on, then Esc.
    pressKey(&f, Qt::Key_F11);
    f.lendDate->moveTo(1, 1);
    typeKeys(&f, "2412");
    pressKey(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.lendDate->isEditing());
    nothingMoved("Esc");
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Tab}) pressKey(f.lendDate, key);
    nothingMoved("Esc, then the keys");

    const std::vector<std::pair<std::string, std::function<void()>>> ends{
        {"Esc", [&f] { pressKey(&f, Qt::Key_Escape); }},
        {"a click on another row", [&f] { clickCell(f.lendDate, 1, 2); }},
    };
    for (const auto& [end, endEntry] : ends) {
        pressKey(&f, Qt::Key_F11);
        f.lendDate->moveTo(1, 1);
        typeKeys(&f, "1x");
        endEntry();
        EXPECT_FALSE(f.lendDate->isEditing()) << end;
        pressKey(f.lendDate, Qt::Key_Return);
        EXPECT_TRUE(f.lendDate->isEditing()) << end;
        pressKey(f.lendDate, Qt::Key_Escape);
        pressKey(f.lendDate, Qt::Key_Tab);
        EXPECT_NE(f.focusWidget(), f.lendDate) << end;
        script.verifyAllShown();
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, dueA) << end;
        EXPECT_DOUBLE_EQ(dueOf(n1).stamp, dueN) << end;
    }
}

// A scan never moves a due date. After a click on the list or F11, a code
// sent at a scanner's pace (digits that read as a later date, with its year
// or without) reaches 條碼 when its Enter comes, at once or 50 ms later: the
// copy is lent and the dates stay. The same digits typed at a person's pace
// move the category, and F9 stores the dates shown; after a typed entry the
// mask refused, the next scan still reaches 條碼.
TEST_F(LendCounter, AScanIntoTheDueDateListIsLentAndOnlyATypedDateMovesADueDate) {
    auto digits = [](kavorTDateTime d, bool year) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d%04d", d.day(), d.month(), d.year());
        return std::string(text).substr(0, year ? 8 : 4);
    };
    TLendForm f;
    f.show();
    serve(f, "1");
    scan(f, "A1");
    scan(f, "A2");
    const Strings shown = dueRow(f, 1);  // the comics
    const double due = dueOf(a[0]).stamp;
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"a click", [&f] { clickCell(f.lendDate, 1, 1); }},
        {"F11", [&f] { pressKey(&f, Qt::Key_F11); }},
    };
    ModalScript script;  // no box may come
    int issue = 10;
    auto expectLent = [&](const std::string& code, int enterAfterMs, const std::string& how) {
        // A novel of its own issue: lending it moves no comic's date.
        const dbReference<Book> scanned = copy(three, ++issue, code);
        enterFromDevice(&f, code, KeyPace::Scanner, enterAfterMs);
        EXPECT_FALSE(record(scanned).lend.isNull()) << how;
        EXPECT_EQ(f.focusWidget(), f.barcode) << how;
        EXPECT_EQ(dueRow(f, 1), shown) << how;
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, due) << how;
        EXPECT_DOUBLE_EQ(dueOf(a[1]).stamp, due) << how;
    };
    for (const auto& [way, reach] : ways)
        for (int enterAfterMs : {1, 50})
            for (bool year : {false, true}) {
                const std::string code = digits(daysFromToday(issue - 2), year);
                reach();
                expectLent(code, enterAfterMs,
                           way + ", " + code + ", Enter after " + std::to_string(enterAfterMs) + " ms");
            }
    script.verifyAllShown();

    // A typed entry that is no date: told, and the next scan is lent.
    pressKey(&f, Qt::Key_F11);
    script.expectError("'1//' 不是有效的日期.");  // the x refused alone
    typeKeys(&f, "1x");
    pressKey(&f, Qt::Key_Return);
    script.verifyAllShown();
    expectLent("3112", 1, "after a refused entry");

    for (const auto& [way, reach] : ways) {
        // Typed with its slashes or without.
        const bool slashes = way == "F11";
        const kavorTDateTime day = daysFromToday(slashes ? 12 : 10);
        const std::string d = digits(day, true);
        const std::string shownDay = d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4);
        reach();
        enterFromDevice(&f, slashes ? shownDay : d.substr(0, 4), KeyPace::Person, 150);
        EXPECT_EQ(dueRow(f, 1)[1], shownDay) << way;
        EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, day.stamp) << way;
    }
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // what F9 committed stays
    EXPECT_DOUBLE_EQ(dueOf(a[0]).stamp, daysFromToday(12).stamp);
    EXPECT_DOUBLE_EQ(dueOf(a[1]).stamp, daysFromToday(12).stamp);
}

TEST_F(LendCounter, ShowsAMembersLoansMessageAndLapsedCoupons) {
    Config c = defaultConfig();
    c.expireCoupon = 30;
    insert(c);
    change(m1, [&](Member& m) {
        m.message = "欠款\n請提醒";
        m.coupon = 5;
        m.mark = 12.5f;
        m.couponDate = daysFromToday(-31);
    });
    change(comics, [](Category& cat) { cat.newDay = 7; });
    auto fresh = copy(fire, 9, "NEW", 2);
    kavorTDateTime morning(today().stamp + 0.3);
    loan(a[0], m1, daysFromToday(-10), daysFromToday(-1));      // one day late
    loan(a[1], m1, morning, daysFromToday(3));                   // this morning
    loan(fresh, m1, morning, daysFromToday(2));                  // this morning, same category
    TLendForm f;
    ModalScript script;
    script.expectMessage("套票購買日是 2026/11/13, 現己過期.");
    serve(f, "1");
    script.verifyAllShown();
    EXPECT_EQ(f.coupon->text(), "0");
    EXPECT_EQ(f.mark->text(), "12.5");
    EXPECT_TRUE(f.mark->isEnabled());
    // Newest first.
    ASSERT_EQ(f.history->rowCount(), 4);
    EXPECT_EQ(loanRow(f, 1), (Strings{"漫畫", "火影", "9", "16/12", "", "7"}));
    EXPECT_EQ(loanRow(f, 2), (Strings{"漫畫", "火影", "2", "17/12", "", "0"}));
    EXPECT_EQ(loanRow(f, 3), (Strings{"漫畫", "火影", "1", "13/12", "1", "0"}));
    EXPECT_EQ(f.overDue->text(), "1");
    // One row for the category, with the first listed loan's date.
    ASSERT_EQ(f.lendDate->rowCount(), 2);
    EXPECT_EQ(dueRow(f, 1), (Strings{"漫畫", "16/12/2026", "三"}));
    EXPECT_EQ(f.message->toPlainText().toStdString(), "欠款\n請提醒");
    EXPECT_EQ(f.messageColor(), clRed);
    EXPECT_FALSE(f.message->isReadOnly());

    // A message of blanks only: nothing shown, not red.
    change(m2, [](Member& m) { m.message = "   "; });
    f.resetForm();
    serve(f, "2");
    EXPECT_EQ(f.message->toPlainText().toStdString(), "");
    EXPECT_EQ(f.messageColor(), clSilver);
    EXPECT_EQ(f.history->rowCount(), 1);
    EXPECT_EQ(f.overDue->text(), "0");
}

}  // namespace

// The first write of the visit fails: nothing entered before is lost, so the
// member stays on the counter and, once there is room, the visit goes on.
TEST_F(LendCounter, AFullDiskIsToldInChineseAndLendsNothing) {
    FullDisk disk;
    TLendForm f;
    serve(f, "1");
    disk.fill();
    ModalScript script;
    script.expectError("資料庫錯誤.\n磁碟已滿.");
    testing::internal::CaptureStderr();  // the engine's own message goes to the log
    scan(f, "A1");
    const std::string log = testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    EXPECT_NE(log.find("database or disk is full"), std::string::npos) << log;
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_TRUE(record(a[0]).lend.isNull());
    EXPECT_EQ(f.mode(), TLendForm::Mode::Serving);

    disk.makeRoom();
    scan(f, "A1");
    pressKey(&f, Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_EQ(record(record(a[0]).lend).member, m1);
}
