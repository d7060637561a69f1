// Tab 清除: old records up to a day, removed copies, and the hidden clear-all.
#include "SettingsFixture.h"

#include "settings/Clearing.h"

#include <gtest/gtest.h>

namespace {

class Clearing : public SettingsTest {
protected:
    void lendHistoryAt(kavorTDateTime when) {
        LendHistory h;
        h.lendDate = when;
        insert(h);
    }
    void couponAt(kavorTDateTime when) {
        Coupon c;
        c.transDate = when;
        insert(c);
    }
    void saleAt(kavorTDateTime when) {
        Sale s;
        s.transDate = when;
        insert(s);
    }
    void purchaseAt(kavorTDateTime when) {
        Purchase p;
        p.transDate = when;
        insert(p);
    }
    dbReference<Book> removedCopy(dbReference<SubItem> issue, const std::string& barcode) {
        dbReference<Book> b = addBook(issue, barcode);
        dbCursor<Book> u(dbCursorForUpdate);
        u.at(b);
        u->removed = true;
        u.update();
        return b;
    }
    static void pickDay(SettingsScreen& f, int y, int m, int d) { f.clearing->historyDate->setDate(QDate(y, m, d)); }
};

TEST_F(Clearing, TheDayEndsAt235959) {
    lendHistoryAt(makeDateTime(2025, 6, 30, 23, 59, 59));
    lendHistoryAt(makeDateTime(2025, 7, 1, 0, 0, 0));
    lendHistoryAt(makeDateTime(2024, 1, 1, 12, 0, 0));
    saleAt(makeDateTime(2025, 6, 1, 9, 0, 0));
    purchaseAt(makeDateTime(2025, 6, 30, 10, 0, 0));
    purchaseAt(makeDateTime(2025, 8, 1, 10, 0, 0));
    couponAt(makeDateTime(2026, 1, 1, 10, 0, 0));
    database.commit();

    auto f = openScreen();
    chooseTab(f->PageControl1, f->clearing);
    pickDay(*f, 2025, 6, 30);
    EXPECT_EQ(f->clearing->removeTotal->text(), "2");
    EXPECT_EQ(f->clearing->remainTotal->text(), "1");
    EXPECT_EQ(f->clearing->removeSale->text(), "2");
    EXPECT_EQ(f->clearing->remainSale->text(), "1");
    EXPECT_EQ(f->clearing->removeCouponTotal->text(), "0");
    EXPECT_EQ(f->clearing->remainCouponTotal->text(), "1");
    EXPECT_TRUE(f->clearing->removeHistoryButton->isEnabled());

    ModalScript script;
    script.expectQuestion("刪除2個租還記錄和2個入銷記錄嗎?", false).expectQuestion("刪除2個租還記錄和2個入銷記錄嗎?", true);
    clickButton(f->clearing->removeHistoryButton);
    EXPECT_EQ(count<LendHistory>(), 3);
    clickButton(f->clearing->removeHistoryButton);
    script.verifyAllShown();
    EXPECT_EQ(f->clearing->removeTotal->text(), "0");
    EXPECT_EQ(f->clearing->remainTotal->text(), "1");
    EXPECT_FALSE(f->clearing->removeHistoryButton->isEnabled());
    database.rollback();
    EXPECT_EQ(count<LendHistory>(), 1);
    EXPECT_EQ(count<Sale>(), 0);
    EXPECT_EQ(count<Purchase>(), 1);
    EXPECT_EQ(count<Coupon>(), 1);
}

TEST_F(Clearing, CouponsAloneEnableTheClearingThoughTheQuestionNamesNone) {
    couponAt(makeDateTime(2025, 1, 1, 10, 0, 0));
    database.commit();
    auto f = openScreen();  // the picker starts a year back: 2025-12-14
    EXPECT_EQ(f->clearing->removeCouponTotal->text(), "1");
    EXPECT_TRUE(f->clearing->removeHistoryButton->isEnabled());
    ModalScript script;
    script.expectQuestion("刪除0個租還記錄和0個入銷記錄嗎?", true);
    clickButton(f->clearing->removeHistoryButton);
    script.verifyAllShown();
    EXPECT_EQ(count<Coupon>(), 0);
}

TEST_F(Clearing, LoadingTakesTheSameDayAYearBackAnd29FebruaryBecomes28) {
    setClock(2028, 2, 29);
    auto f = openScreen();
    EXPECT_EQ(f->clearing->historyDate->date(), QDate(2027, 2, 28));
}

TEST_F(Clearing, RemovedCopiesGoWithIssuesLeftWithoutCopies) {
    dbReference<Item> series = addItem("海賊王", addRentalCategory("COMIC"));
    dbReference<SubItem> keep = addSubItem(series, 1);
    dbReference<SubItem> gone = addSubItem(series, 2);
    addBook(keep, "A1");
    removedCopy(keep, "A2");
    dbReference<Book> b3 = removedCopy(gone, "B1");
    {
        LendHistory h;
        h.book = b3;
        h.lendDate = makeDateTime(2026, 12, 1, 10, 0, 0);
        insert(h);
        Hold hold;
        hold.subItem = gone;
        insert(hold);
    }
    database.commit();

    auto f = openScreen();
    EXPECT_EQ(f->clearing->totalRemove->text(), "2");
    ModalScript script;
    script.expectQuestion("清除2個已刪除的貨品嗎?", false);
    clickButton(f->clearing->clearRemove);
    EXPECT_EQ(f->clearing->totalRemove->text(), "2");
    EXPECT_EQ(count<Book>(), 3);

    script.expectQuestion("清除2個已刪除的貨品嗎?", true).expectMessage("所有已刪除的貨品已被清除.");
    clickButton(f->clearing->clearRemove);
    script.verifyAllShown();
    EXPECT_EQ(f->clearing->totalRemove->text(), "0");
    EXPECT_EQ(f->clearing->remainTotal->text(), "0");
    database.rollback();
    EXPECT_EQ(count<Book>(), 1);
    EXPECT_EQ(count<SubItem>(), 1);
    EXPECT_EQ(count<Hold>(), 0);
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_EQ(count<Item>(), 1);

    script.expectMessage("沒有已刪除的貨品.");
    clickButton(f->clearing->clearRemove);
    script.verifyAllShown();
}

TEST_F(Clearing, ClearAllKeepsTheCatalogueAndTheSettings) {
    dbReference<Item> series = addItem("海賊王", addRentalCategory("COMIC"));
    dbReference<SubItem> issue = addSubItem(series, 1);
    addBook(issue, "A1");
    removedCopy(issue, "A2");
    dbReference<MemberCategory> mc = addMemberCategory("普通");
    dbReference<Member> m = addMember(1, "陳大文", mc);
    {
        Hold h;
        h.member = m;
        h.subItem = issue;
        insert(h);
        SaleItem s;
        s.name = "雜誌";
        insert(s);
    }
    lendHistoryAt(kavorTDateTime::today());
    couponAt(kavorTDateTime::today());
    saleAt(kavorTDateTime::today());
    purchaseAt(kavorTDateTime::today());
    database.commit();

    auto f = openScreen();
    ModalScript script;
    script.expectQuestion("這個功能會保留貨庫資料, 刪除所有其實資料, 確定嗎?", false);
    pressKey(f.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(count<Member>(), 1);
    script.expectQuestion("這個功能會保留貨庫資料, 刪除所有其實資料, 確定嗎?", true);
    pressKey(f.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<Member>(), 0);
    EXPECT_EQ(count<Hold>(), 0);
    EXPECT_EQ(count<SaleItem>(), 0);
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_EQ(count<Coupon>(), 0);
    EXPECT_EQ(count<Sale>(), 0);
    EXPECT_EQ(count<Purchase>(), 0);
    EXPECT_EQ(count<Book>(), 2);
    EXPECT_EQ(count<SubItem>(), 1);
    EXPECT_EQ(count<Item>(), 1);
    EXPECT_EQ(count<Category>(), 1);
    EXPECT_EQ(count<MemberCategory>(), 1);
    EXPECT_EQ(count<Config>(), 1);
}

TEST_F(Clearing, ClearAllDoesNothingDuringARentalCategoryEdit) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    addMember(1, "陳大文");
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    ModalScript script;  // no question
    pressKey(f.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    script.verifyAllShown();
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_EQ(count<Member>(), 1);
    EXPECT_EQ(dayTable("COMIC").size(), 2u);
}

}  // namespace
