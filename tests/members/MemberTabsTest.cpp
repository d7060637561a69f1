#include "MemberFixture.h"

#include "common/Globals.h"
#include "common/PasswordGate.h"
#include "members/HistoryListForm.h"
#include "platform/print/PrintPreview.h"
#include "printing/ListForm.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <algorithm>

class MemberTabs : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        auto category = addMemberCategory("成人");
        chan = member(5, "陳大文", category);
        other = member(6, "李四", category);
        third = member(7, "王五", category);
        naruto = addItem("火影");
        issue = addSubItem(naruto, 12);
        auto b1 = addBook(issue, "B1");
        auto b2 = addBook(addSubItem(addItem("三國"), 3), "B2");
        returned(b2, chan, makeDateTime(2026, 11, 2, 10, 0, 0));
        returned(b1, chan, makeDateTime(2026, 12, 5, 10, 0, 0));
        // The member holds the issue at position 2 of 3.
        appendHold(other, issue);
        appendHold(chan, issue);
        appendHold(third, issue);
        request(chan, naruto);
        database.commit();
    }

    std::vector<int> positionsOf(dbReference<SubItem> s) {
        std::vector<int> out;
        for (const Hold& h : records<Hold>())
            if (h.subItem == s) out.push_back(h.position);
        return out;
    }

    dbReference<Member> chan, other, third;
    dbReference<Item> naruto;
    dbReference<SubItem> issue;
};

TEST_F(MemberTabs, EachTabListsTheNewestFirst) {
    auto f = openScreen();
    ASSERT_EQ(f->currentMember, chan);
    EXPECT_EQ(gridRows(f->history, {"貨名", "期", "租借"}), (GridTexts{{"火影", "12", "05/12"}, {"三國", "3", "02/11"}}));
    EXPECT_EQ(gridRows(f->holdList, {"貨名", "期", "位置"}), (GridTexts{{"火影", "12", "2"}}));
    EXPECT_EQ(gridRows(f->requestList, {"貨名"}), (GridTexts{{"火影"}}));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->historyPage);
    // A member with records cannot be deleted; browsing deletes no rows.
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_FALSE(f->deleteHistoryAction->isEnabled());
}

TEST_F(MemberTabs, DeletingAHoldClosesUpItsQueueAndTheSaveKeepsIt) {
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    chooseTab(f->PageControl1, f->holdPage);
    EXPECT_TRUE(f->deleteHistoryAction->isEnabled());
    f->holdList->setSelection({0, 1, 2, 1});
    ModalScript script;
    script.expectQuestion("刪除1個留貨記錄嗎?", true);
    clickButton(f->deleteHistoryButton);
    script.verifyAllShown();
    EXPECT_EQ(gridRowCount(f->holdList), 0);
    EXPECT_FALSE(f->deleteHistoryAction->isEnabled());
    EXPECT_EQ(positionsOf(issue), (std::vector<int>{1, 2}));
    for (const Hold& h : records<Hold>()) {
        if (h.member == third) {
            EXPECT_EQ(h.position, 2);
        }
    }

    pressKey(f.get(), Qt::Key_F9);
    database.rollback();  // the save committed the deletion
    EXPECT_EQ(count<Hold>(), 2);
}

TEST_F(MemberTabs, HistoryRowsAskForThePasswordAndACancelledEditBringsThemBack) {
    {
        Config config;
        config.password = "pw";
        config.passwordSet = passwordDelete;
        insert(config);
        database.commit();
    }
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    f->history->setSelection({0, 1, 2, 2});
    ModalScript script;
    script.expectPassword("wrong");
    script.expectMessage("密碼錯誤.");
    clickButton(f->deleteHistoryButton);
    script.expectPassword("pw");
    script.expectQuestion("刪除2個租借記錄嗎?", false);
    clickButton(f->deleteHistoryButton);
    EXPECT_EQ(count<LendHistory>(), 2);
    script.expectPassword("pw");
    script.expectQuestion("刪除2個租借記錄嗎?", true);
    clickButton(f->deleteHistoryButton);
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_EQ(gridRowCount(f->history), 0);

    script.expectQuestion("你是否要取消輸入資料嗎?", true);
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_EQ(count<LendHistory>(), 2);
    EXPECT_EQ(gridRowCount(f->history), 2);
}

TEST_F(MemberTabs, TheCouponBalanceIsChangedWithARecordOfTheDifference) {
    {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(chan);
        m->coupon = 5;
        m.update();
        database.commit();
    }
    auto f = openScreen();
    EXPECT_EQ(f->coupon->text(), "5");
    ModalScript script;
    clickButton(f->updateCouponButton);  // browsing: the edit panel is off
    pressKey(f.get(), Qt::Key_F8);
    script.expectTextInput("請輸入最新的套票值:", "-1");
    script.expectMessage("套票錯誤.");
    clickButton(f->updateCouponButton);
    for (const char* beyond : {"100000000", "12345678901234567"}) {
        script.expectTextInput("請輸入最新的套票值:", beyond);
        script.expectMessage("數值錯誤.");
        clickButton(f->updateCouponButton);
    }
    script.expectTextInput("請輸入最新的套票值:", "abc");
    script.expectError("'abc' 不是有效的數值.");
    clickButton(f->updateCouponButton);
    EXPECT_EQ(count<Coupon>(), 0);
    script.expectTextInput("請輸入最新的套票值:", "12");
    clickButton(f->updateCouponButton);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "12");
    EXPECT_EQ(record(chan).coupon, 12);
    Coupon c = onlyRecord<Coupon>();
    EXPECT_EQ(c.price, 0);
    EXPECT_EQ(c.coupon, 7);
    EXPECT_EQ(c.member, chan);

    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(chan).coupon, 12);
    EXPECT_EQ(count<Coupon>(), 1);
}

TEST_F(MemberTabs, TheCouponListGuardsTheBalanceAndKeepsADeletionMadeWhileBrowsing) {
    auto purchase = [&](float coupons, float price, int day) {
        Coupon c;
        c.member = chan;
        c.coupon = coupons;
        c.price = price;
        c.transDate = makeDateTime(2026, 12, day, 10, 0, 0);
        return insert(c);
    };
    purchase(10, 100, 2);
    purchase(2.5f, 30, 1);
    {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(chan);
        m->coupon = 8;
        m.update();
    }
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        EXPECT_EQ(list.reportTitle->text(), "會員 '陳大文' 的2個購套票記錄 -- 總數量: 12.5 總金額: 130");
        EXPECT_EQ(gridRows(list.grid, {"購物日期", "數量", "金額"}),
                  (GridTexts{{"2026/12/01", "2.5", "30"}, {"2026/12/02", "10", "100"}}));
        EXPECT_EQ(list.grid->colWidth(0), 1);
        list.grid->setSelection({0, 2, 3, 2});
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        script.expectMessage("刪除這個記錄會導致會員總套票負數, 不能刪除.");
        pressKey(&list, Qt::Key_F7);
        return mrCancel;
    });
    clickButton(f->couponButton);
    EXPECT_EQ(count<Coupon>(), 2);

    {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(chan);
        m->coupon = 10;
        m.update();
        database.commit();
    }
    script.expectForm<TListForm>([&](TListForm& list) {
        list.grid->setSelection({0, 2, 3, 2});
        script.expectQuestion("刪除以上選擇的套票購買記錄嗎?", true);
        pressKey(&list, Qt::Key_F7);
        return mrCancel;
    });
    clickButton(f->couponButton);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "0");
    database.rollback();  // kept although the screen was only browsing
    EXPECT_EQ(record(chan).coupon, 0);
    EXPECT_EQ(count<Coupon>(), 1);
    EXPECT_EQ(records<Coupon>()[0].coupon, 2.5f);
}

TEST_F(MemberTabs, ThePurchasesListAddsEachSaleAtItsCount) {
    SaleItem goods;
    goods.name = "漫畫週刊";
    auto g = insert(goods);
    SaleSubItem no;
    no.saleItem = g;
    no.no = 9;
    auto n = insert(no);
    auto s1 = sale(chan, 3, 10, makeDateTime(2026, 12, 1, 10, 0, 0));
    auto s2 = sale(chan, 1, 2.5f, makeDateTime(2026, 12, 3, 10, 0, 0));
    for (auto s : {s1, s2}) {
        dbCursor<Sale> c(dbCursorForUpdate);
        c.at(s);
        c->saleSubItem = n;
        c.update();
    }
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        EXPECT_EQ(list.reportTitle->text(), "會員5 2個購貨記錄 -- 總數量: 4 總金額: 32.5");
        EXPECT_EQ(gridRows(list.grid, {"購物日期", "貨品名稱", "期數", "數量", "金額"}),
                  (GridTexts{{"2026/12/03", "漫畫週刊", "9", "1", "2.5"}, {"2026/12/01", "漫畫週刊", "9", "3", "10"}}));
        EXPECT_TRUE(list.deleteButton->isHidden());
        return mrCancel;
    });
    clickButton(f->saleButton);
    // A member without sales.
    pressKey(f.get(), Qt::Key_F4);
    script.expectMessage("沒有資料.");
    clickButton(f->saleButton);
    script.expectMessage("沒有資料.");
    clickButton(f->couponButton);
    script.verifyAllShown();

    editionCode = 1;  // lending only: no purchases
    EXPECT_TRUE(TMemberForm().saleButton->isHidden());
    editionCode = 0;
}

TEST_F(MemberTabs, TheLoanHistoryListShowsEveryLoanWithItsTotals) {
    shopName = "卡沃書店";
    auto b3 = addBook(addSubItem(addItem("It's 漫畫"), 1), "B3");
    returned(b3, chan, makeDateTime(2026, 12, 10, 10, 0, 0), 0, 2);
    {
        dbCursor<LendHistory> h(dbCursorForUpdate);
        h.select();
        do {
            if (h->lendDate.month() == 11) h->price = 10;
            if (h->lendDate.day() == 5) h->price = 12.5f;
            h.update();
        } while (h.next());
    }
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<THistoryListForm>([&](THistoryListForm& list) {
        EXPECT_EQ(list.caption(), "會員 '陳大文' 租借記錄列表");
        // Maximised on a small desktop the window is lower than its design:
        // the grid gives way and the bottom row stays whole.
        list.resize(800, 540);
        EXPECT_EQ(list.grid->width(), 800);
        EXPECT_LE(list.close->mapTo(&list, QPoint(0, list.close->height())).y(), 540);
        EXPECT_LE(list.title->mapTo(&list, QPoint(0, list.title->height())).y(), 540);
        EXPECT_EQ(gridRows(list.grid, {"貨名", "期", "租出日期", "交還日期", "租金", "套票"}),
                  (GridTexts{{"It's 漫畫", "1", "2026/12/10", "2026/12/13", "0", "2"},
                             {"火影", "12", "2026/12/05", "2026/12/08", "12.5", "0"},
                             {"三國", "3", "2026/11/02", "2026/11/05", "10", "0"}}));
        EXPECT_EQ(list.title->text(), "總租出數量: 3   總租金: 22.5   總套票: 2");

        typeInto(list.name, "'s");  // a quote is text
        pressKey(list.name, Qt::Key_Return);
        EXPECT_EQ(gridColumn(list.grid, "貨名"), (std::vector<std::string>{"It's 漫畫"}));
        typeInto(list.name, "沒有");
        pressKey(list.name, Qt::Key_Return);
        EXPECT_EQ(gridRowCount(list.grid), 0);
        EXPECT_EQ(list.title->text(), "總租出數量: 0   總租金: 0   總套票: 0");
        typeInto(list.name, "");
        pressKey(list.name, Qt::Key_Return);
        EXPECT_EQ(gridRowCount(list.grid), 3);

        script.expectForm<TPrintPreviewForm>([](TPrintPreviewForm& p) {
            std::vector<std::string> texts;
            for (const PrintItem& it : p.GmPreview1->document().items(1)) texts.push_back(it.text);
            for (const char* t : {"卡沃書店", "會員 '陳大文' 租借記錄列表", "總租出數量: 3   總租金: 22.5   總套票: 2"})
                EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
            return mrCancel;
        });
        pressKey(&list, Qt::Key_F10);
        return mrCancel;
    });
    clickButton(f->hsitoryButton);
    script.verifyAllShown();
}

// A read fails while the coupon list deletes a second purchase, the first
// deletion still waiting for the list to close: one box, the list closes,
// and nothing of the command is stored, the balance least of all; the same
// command done again stores the deletion and the balance together.
TEST_F(MemberTabs, ACouponListWhoseReadFailsStoresNothingOfTheCommand) {
    for (auto [coupons, day] : {std::pair{10.0f, 2}, std::pair{2.5f, 1}}) {
        Coupon c;
        c.member = chan;
        c.coupon = coupons;
        c.transDate = makeDateTime(2026, 12, day, 10, 0, 0);
        insert(c);
    }
    {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(chan);
        m->coupon = 12.5f;
        m.update();
    }
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    // Its first read after the question fails when `failing`.
    auto deleteRow = [&](TListForm& list, ModalScript& script, int row, bool failing = false) {
        list.grid->setSelection({0, row, 3, row});
        script.expectKeys("刪除以上選擇的套票購買記錄嗎?", [&, failing](QWidget& box) {
            if (failing) disk.failNextRead();
            pressKey(&box, Qt::Key_F10);
        });
        if (failing) script.expectError("資料庫錯誤.\n輸入/輸出錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        pressKey(&list, Qt::Key_F7);
    };
    ModalScript script;
    script.expectForm<TListForm>([&](TListForm& list) {
        deleteRow(list, script, 1);  // the 2.5 purchase: gone from the list, kept until it closes
        testing::internal::CaptureStderr();  // the engine's messages
        deleteRow(list, script, 1, true);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(disk.readFailed());
        EXPECT_FALSE(list.isShowingModal());
    });
    clickButton(f->couponButton);
    script.verifyAllShown();
    disk.mend();
    database.rollback();
    EXPECT_EQ(count<Coupon>(), 2);
    EXPECT_EQ(record(chan).coupon, 12.5f);

    script.expectForm<TListForm>([&](TListForm& list) {
        deleteRow(list, script, 1);
        return mrCancel;
    });
    clickButton(f->couponButton);
    script.verifyAllShown();
    EXPECT_EQ(f->coupon->text(), "10");
    database.rollback();
    EXPECT_EQ(count<Coupon>(), 1);
    EXPECT_EQ(record(chan).coupon, 10);
}
