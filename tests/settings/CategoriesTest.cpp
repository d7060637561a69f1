// Tab 租期: the rental categories with their Enter chain and day tables.
#include "SettingsFixture.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <functional>

namespace {

class Categories : public SettingsTest {
protected:
    // A category in use by a series or a sale title is kept, and the transaction rolled back.
    void expectDeleteRefused(const std::function<void(dbReference<Category>)>& use, const char* message) {
        dbReference<Category> used = addRentalCategory("USED");
        use(used);
        database.commit();
        auto f = openScreen();
        chooseTab(f->PageControl1, f->rental);
        ModalScript script;
        script.expectQuestion("刪除這個類別嗎?", true).expectMessage(message);
        pressKey(f.get(), Qt::Key_F7);
        script.verifyAllShown();
        database.rollback();
        EXPECT_EQ(count<Category>(), 1);
        EXPECT_EQ(count<RentDay>(), 1);
        EXPECT_EQ(f->rental->category->items(), std::vector<std::string>{"USED"});
    }
};

// Walks a new category through every field as the user does.
void typeNewCategory(TSystemForm& f, const std::string& name) {
    pressKey(&f, Qt::Key_F6);
    enter(f.rental->categoryEdit, name);
    enter(f.rental->position, "5");
    enter(f.rental->deposit, "20");
    enter(f.rental->price, "7.5");
    enter(f.rental->coupon, "1");
    enter(f.rental->punish, "2");
    enter(f.rental->punishCoupon, "0");
    enter(f.rental->newDay, "3");
}

TEST_F(Categories, EnterChainWithItsChecksAndPromptsBuildsTheDayTable) {
    auto f = openScreen();
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);  // no category yet
    EXPECT_FALSE(f->rental->category->isEnabled());
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_FALSE(f->updateAction->isEnabled());

    ModalScript script;
    script.expectMessage("位置必須在0至100.")
        .expectMessage("按金太少.")
        .expectMessage("新貨日期不能是負數.")
        .expectMessage("最大值不能少於最小值.");

    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->prompt(), "請輸入類別名稱, 然後按 [Enter] 鍵.");
    EXPECT_EQ(f->focusWidget(), f->rental->categoryEdit);
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    EXPECT_EQ(f->rental->min->text(), "1");
    EXPECT_EQ(f->rental->max->text(), "2");
    EXPECT_EQ(f->rental->day->text(), "1");

    enter(f->rental->categoryEdit, "comic");
    EXPECT_EQ(f->rental->categoryEdit->text(), "COMIC");
    EXPECT_EQ(f->prompt(), "請輸入位置, 可輸入1-100, 然後按 [Enter] 鍵.");
    enter(f->rental->position, "101");  // refused, the focus stays
    EXPECT_EQ(f->focusWidget(), f->rental->position);
    enter(f->rental->position, "100");
    EXPECT_EQ(f->prompt(), "請輸按金數值, 然後按 [Enter] 鍵.");
    EXPECT_EQ(f->focusWidget(), f->rental->deposit);
    enter(f->rental->deposit, "-1");  // refused as the series screen refuses it
    EXPECT_EQ(f->focusWidget(), f->rental->deposit);
    enter(f->rental->deposit, "20");
    EXPECT_EQ(f->prompt(), "請輸入租價數目, 然後按 [Enter] 鍵.");
    enter(f->rental->price, "7.5");
    EXPECT_EQ(f->prompt(), "請輸入套票數目, 0 為不使用套票, 然後按 [Enter] 鍵.");
    enter(f->rental->coupon, "1");
    EXPECT_EQ(f->prompt(), "請輸入罰款數目, 然後按 [Enter] 鍵.");
    enter(f->rental->punish, "2");
    EXPECT_EQ(f->prompt(), "請輸入罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵.");
    enter(f->rental->punishCoupon, "0.5");
    EXPECT_EQ(f->prompt(), "請輸入新貨日數, 然後按 [Enter] 鍵.");
    enter(f->rental->newDay, "-1");
    EXPECT_EQ(f->focusWidget(), f->rental->newDay);
    enter(f->rental->newDay, "3");
    EXPECT_EQ(f->prompt(), "請輸入'至'數, 然後按 [Enter] 鍵.");
    EXPECT_EQ(f->focusWidget(), f->rental->max);

    enter(f->rental->max, "0");
    EXPECT_EQ(f->rental->max->selectedText(), "0");
    enter(f->rental->max, "2");
    EXPECT_EQ(f->prompt(), "請輸入可保留日數, 然後按 [Enter] 鍵.");
    enter(f->rental->day, "1");
    EXPECT_EQ(f->prompt(), "請輸入折扣金額, 輸入0代表租借這數目範圍沒有折扣, 然後按 [Enter] 鍵.");
    enter(f->rental->discountP, "0");
    EXPECT_EQ(f->prompt(), "你可以再輸入'至'數設定另一個租期, 或按[儲存]鈕完成.");
    // The next row's defaults follow the row just added.
    EXPECT_EQ(f->rental->min->text(), "3");
    EXPECT_EQ(f->rental->max->text(), "4");
    EXPECT_EQ(f->rental->day->text(), "2");
    EXPECT_EQ(f->rental->discountP->text(), "0");
    // A changed upper bound carries on: 3 to 5, then 6 to 7.
    enter(f->rental->max, "5");
    enter(f->rental->day, "2");
    enter(f->rental->discountP, "0.5");
    EXPECT_EQ(f->rental->min->text(), "6");
    EXPECT_EQ(f->rental->max->text(), "7");
    EXPECT_EQ(f->rental->day->text(), "3");
    ASSERT_EQ(f->rental->StringGrid1->rowCount(), 3);
    EXPECT_EQ(f->rental->StringGrid1->cell(1, 2), "5");
    script.verifyAllShown();

    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->prompt(), "租期儲存完成.");
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_TRUE(f->deleteAction->isEnabled());
    EXPECT_TRUE(f->PageControl1->isTabVisible(1));
    EXPECT_EQ(f->rental->category->items(), std::vector<std::string>{"COMIC"});

    database.rollback();  // what is stored is what was committed
    Category c = categoryNamed("COMIC");
    EXPECT_EQ(c.position, 100);
    EXPECT_FLOAT_EQ(c.deposit, 20);
    EXPECT_FLOAT_EQ(c.price, 7.5f);
    EXPECT_FLOAT_EQ(c.coupon, 1);
    EXPECT_FLOAT_EQ(c.punish, 2);
    EXPECT_FLOAT_EQ(c.punishCoupon, 0.5f);
    EXPECT_EQ(c.newDay, 3);
    EXPECT_EQ(c.newRemainDay, 1);
    EXPECT_FALSE(c.useNewSetup);
    EXPECT_EQ(dayTable("COMIC"), (std::vector<std::string>{"1-2/1/0.0", "3-5/2/0.5"}));
    EXPECT_EQ(count<RentDay>(), 2);
}

TEST_F(Categories, SaveRefusals) {
    addRentalCategory("NOVEL");
    database.commit();
    const std::string lendDateHelp = addHelpPage("lendDate.htm");

    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    ModalScript script;
    script.expectMessage("未定義可保留日. 請看說明設定.")
        .expectShellOpen(lendDateHelp)
        .expectMessage("位置必須在0至100之間.")
        .expectMessage("類別名稱已存在.");

    typeNewCategory(*f, "novel");
    pressKey(f.get(), Qt::Key_F9);  // no day-table row yet
    EXPECT_EQ(f->focusWidget(), f->rental->max);
    enter(f->rental->max, "2");
    enter(f->rental->day, "1");
    enter(f->rental->discountP, "0");
    typeInto(f->rental->position, "-1");
    pressKey(f.get(), Qt::Key_F9);
    typeInto(f->rental->position, "0");
    pressKey(f.get(), Qt::Key_F9);  // NOVEL exists
    script.verifyAllShown();
    EXPECT_TRUE(f->saveAction->isEnabled());  // the edit goes on
    EXPECT_EQ(count<Category>(), 1);
}

TEST_F(Categories, NotANumberEndsTheKeyWithTheConversionMessage) {
    auto f = openScreen();
    ModalScript script;
    pressKey(f.get(), Qt::Key_F6);
    enter(f->rental->categoryEdit, "DVD");
    script.expectError("'x' 不是有效的整數.");
    enter(f->rental->position, "x");
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->rental->position);
}

// A person's figure refused at its Enter gets one box; a scan typed into it
// next gives the field back what it showed before the refused entry and is
// refused with the figure's box, the settings having no scan field. Nothing
// is stored.
TEST_F(Categories, AScanAfterARefusedFigureGivesBackWhatItShowedBefore) {
    struct Case {
        const char* name;
        Edit* RentalPage::*field;
        const char* typed;
        std::function<void(ModalScript&)> refusal;
        const char* before;
        int end = Qt::Key_Return;  // F9: typed, then saved at once
    };
    const Case cases[] = {
        {"租金, no number", &RentalPage::price, "1..2",
         [](ModalScript& s) { s.expectError("'1..2' 不是有效的數值."); }, "10"},
        {"租金, more than it keeps", &RentalPage::price, "1048577",
         [](ModalScript& s) { s.expectMessage("數值錯誤."); }, "10"},
        {"至, below 由", &RentalPage::max, "0", [](ModalScript& s) { s.expectMessage("最大值不能少於最小值."); }, "2"},
        {"至, no number", &RentalPage::max, "1..2",
         [](ModalScript& s) { s.expectError("'1..2' 不是有效的整數."); }, "2"},
        {"租金, more than it keeps, saved", &RentalPage::price, "1048577",
         [](ModalScript& s) { s.expectMessage("數值錯誤."); }, "10", Qt::Key_F9},
    };
    addRentalCategory("COMIC");
    database.commit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = openScreen();
        QApplication::setActiveWindow(f.get());
        chooseTab(f->PageControl1, f->rental);
        pressKey(f.get(), Qt::Key_F8);
        pressKey(f.get(), Qt::Key_F5);  // the day table typed anew: 至 opens
        Edit* field = (*f->rental).*c.field;
        ModalScript script;
        c.refusal(script);
        typeInto(field, c.typed);
        pressKey(c.end == Qt::Key_Return ? static_cast<QWidget*>(field) : f.get(), c.end);
        script.verifyAllShown();
        EXPECT_EQ(f->focusWidget(), field);
        EXPECT_EQ(field->text(), c.typed);

        script.expectPlainMessage("數值錯誤.");
        enterFromDevice(f.get(), "A0012");
        script.verifyAllShown();
        EXPECT_EQ(field->text(), c.before);
        database.rollback();
        EXPECT_FLOAT_EQ(categoryNamed("COMIC").price, 10);
        EXPECT_EQ(dayTable("COMIC"), std::vector<std::string>{"1-2/1/0.0"});
    }
}

// The new-goods option refused for the days typed refuses that entry: a
// scan typed next into 新貨日數 gives back the days shown before it.
TEST_F(Categories, AScanAfterTheNewGoodsOptionIsRefusedGivesBackTheDaysShownBefore) {
    const dbReference<Category> ref = addRentalCategory("COMIC");
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.at(ref);
        c->newDay = 3;
        c.update();
    }
    database.commit();
    auto f = openScreen();
    QApplication::setActiveWindow(f.get());
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    enter(f->rental->newDay, "0");
    ModalScript script;
    script.expectMessage("要使用這個選項, 新貨日數必須大過零.");
    clickWidget(f->rental->useNewSetup);
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->rental->newDay);
    EXPECT_EQ(f->rental->newDay->selectedText().toStdString(), "0");

    script.expectPlainMessage("數值錯誤.");
    enterFromDevice(f.get(), "A0012");
    script.verifyAllShown();
    EXPECT_EQ(f->rental->newDay->text(), "3");
    EXPECT_FALSE(f->rental->useNewSetup->isChecked());
}

// A figure the save refuses is refused in its field, ready to retype.
TEST_F(Categories, ASaveRefusesAFigureInItsField) {
    addRentalCategory("COMIC");
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->rental->price, "1048577");
    typeInto(f->rental->categoryEdit, "MANGA");
    ModalScript script;
    script.expectMessage("數值錯誤.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->rental->price);
    EXPECT_EQ(f->rental->price->selectedText().toStdString(), "1048577");
    EXPECT_TRUE(f->saveAction->isEnabled());  // the edit goes on
    database.rollback();
    EXPECT_EQ(f->rental->category->items(), std::vector<std::string>{"COMIC"});
    EXPECT_FLOAT_EQ(categoryNamed("COMIC").price, 10);
}

TEST_F(Categories, UpdateKeepsOrReplacesTheDayTableAndChecksRenames) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    addRentalCategory("NOVEL");
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    EXPECT_EQ(f->rental->category->itemIndex(), 0);
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 3);
    EXPECT_FALSE(f->rental->position->isEnabled());

    // Unchanged name, no reset: the stored day table stays.
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_FALSE(f->rental->resetButton->isHidden());
    EXPECT_EQ(f->rental->categoryEdit->text(), "COMIC");
    typeInto(f->rental->price, "12");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(dayTable("COMIC"), (std::vector<std::string>{"1-2/1/0.0", "3-4/2/0.0"}));
    EXPECT_FLOAT_EQ(categoryNamed("COMIC").price, 12);
    EXPECT_TRUE(f->rental->resetButton->isHidden());

    // Renamed to another category's name: refused.
    ModalScript script;
    script.expectMessage("類別名稱已存在.");
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->rental->categoryEdit, "NOVEL");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();

    // Reset, a new table, a new name.
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_FALSE(f->rental->resetButton->isEnabled());
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 1);
    EXPECT_EQ(f->focusWidget(), f->rental->max);
    enter(f->rental->max, "3");
    enter(f->rental->day, "2");
    enter(f->rental->discountP, "1");
    typeInto(f->rental->categoryEdit, "MANGA");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->rental->category->items(), (std::vector<std::string>{"MANGA", "NOVEL"}));
    EXPECT_EQ(dayTable("MANGA"), std::vector<std::string>{"1-3/2/1.0"});
    EXPECT_EQ(count<RentDay>(), 2);  // the old rows are gone
}

TEST_F(Categories, AnUpdateOfACategoryWithoutDayRowsIsRefusedWithoutTheHelpPage) {
    addCategory("BARE", 10);
    database.commit();
    const std::string lendDateHelp = addHelpPage("lendDate.htm");
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    ModalScript script;
    script.expectMessage("未定義可保留日.");
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->rental->price, "12");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_TRUE(f->saveAction->isEnabled());  // the edit goes on
    database.rollback();
    EXPECT_FLOAT_EQ(categoryNamed("BARE").price, 10);
}

TEST_F(Categories, ResetDoesNothingOutsideAnUpdate) {
    addRentalCategory("COMIC");
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 2);
    pressKey(f.get(), Qt::Key_F6);
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_FALSE(f->rental->dayPanel->isHidden());
    EXPECT_EQ(count<RentDay>(), 1);
}

TEST_F(Categories, CancelRollsBackAReset) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    pressKey(f.get(), Qt::Key_F12);  // cancels the edit, the screen stays
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_TRUE(f->PageControl1->isTabVisible(4));
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 3);
    database.commit();
    EXPECT_EQ(dayTable("COMIC").size(), 2u);
}

// The engine cancelled the reset's transaction on a full disk at F9: the edit
// is dropped as by its cancel, and the stored day table is shown and kept.
TEST_F(Categories, AnEditTheEngineCancelledGoesBackToTheStoredCategories) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);  // the day rows removed in the open transaction
    enter(f->rental->max, "3");
    enter(f->rental->day, "2");
    enter(f->rental->discountP, "1");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 3);
    database.commit();
    EXPECT_EQ(dayTable("COMIC").size(), 2u);
}

// The same with the read back failing too: no category's fields show, 更改
// and 刪除 are refused with a box, and the stored table is kept; once a
// category is read again it is offered for changing.
TEST_F(Categories, ACategoryNotReadBackAfterACancelIsNeitherShownNorStored) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    enter(f->rental->price, "9");
    pressKey(f.get(), Qt::Key_F5);
    enter(f->rental->max, "3");
    enter(f->rental->day, "2");
    enter(f->rental->discountP, "1");
    disk.cancelUnreadByPressing(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->rental->mode(), RentalPage::Mode::Browsing);
    EXPECT_EQ(f->rental->price->text(), "");
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 1);
    EXPECT_FALSE(f->saveAction->isEnabled());
    ModalScript script;
    script.expectError(unreadRecordMessage);
    script.expectError(unreadRecordMessage);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->rental->mode(), RentalPage::Mode::Browsing);
    database.commit();
    EXPECT_EQ(dayTable("COMIC").size(), 2u);

    chooseItem(f->rental->category, 0);
    EXPECT_EQ(f->rental->StringGrid1->rowCount(), 3);
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->rental->mode(), RentalPage::Mode::Updating);
}

TEST_F(Categories, ClosingByTheCloseBoxDuringAnEditDropsIt) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    f->close();
    // A later commit by another screen cannot store the cleared table.
    database.commit();
    EXPECT_EQ(dayTable("COMIC").size(), 2u);
}

TEST_F(Categories, DeleteIsRefusedWhileASeriesUsesIt) {
    expectDeleteRefused([this](dbReference<Category> c) { addItem("海賊王", c); },
                        "有租借貨品使用這類別, 不能刪除.");
}

TEST_F(Categories, DeleteIsRefusedWhileASaleTitleUsesIt) {
    expectDeleteRefused(
                        [](dbReference<Category> c) {
                            SaleItem s;
                            s.category = c;
                            s.name = "雜誌";
                            insert(s);
                        },
                        "有銷售貨品使用這類別, 不能刪除.");
}

TEST_F(Categories, DeleteTakesTheDayTableWithIt) {
    addRentalCategory("FREE", {{1, 2, 1}, {3, 4, 2}});
    addRentalCategory("OTHER");
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    ModalScript script;
    script.expectQuestion("刪除這個類別嗎?", false).expectQuestion("刪除這個類別嗎?", true);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(count<Category>(), 2);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->rental->category->items(), std::vector<std::string>{"OTHER"});
    EXPECT_EQ(f->rental->category->itemIndex(), 0);
    database.rollback();
    EXPECT_EQ(count<Category>(), 1);
    EXPECT_EQ(count<RentDay>(), 1);
}

TEST_F(Categories, NewGoodsOption) {
    addRentalCategory("COMIC");
    setConfig([](Config&) {});
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.select();
        c->newDay = 0;
        c->useNewSetup = true;  // stored with no new-goods days: shown cleared
        c->newPrice = -1;
        c.update();
        database.commit();
    }
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    EXPECT_FALSE(f->rental->useNewSetup->isChecked());
    EXPECT_TRUE(f->rental->newSetup->isHidden());
    EXPECT_EQ(f->rental->newPrice->text(), "-1");

    ModalScript script;
    script.expectMessage("要使用這個選項, 新貨日數必須大過零.");
    pressKey(f.get(), Qt::Key_F8);
    f->rental->useNewSetup->click();
    script.verifyAllShown();
    EXPECT_FALSE(f->rental->useNewSetup->isChecked());
    EXPECT_EQ(f->focusWidget(), f->rental->newDay);

    typeInto(f->rental->newDay, "5");
    f->rental->useNewSetup->click();
    EXPECT_FALSE(f->rental->newSetup->isHidden());
    EXPECT_EQ(f->focusWidget(), f->rental->newDeposit);
    EXPECT_EQ(f->prompt(), "請輸入新貨按金, 然後按 [Enter] 鍵.");
    // Below 0 only the series' own (-1, and for a fine -2) moves on.
    script.expectMessage("按金太少.");
    enter(f->rental->newDeposit, "-2");
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->rental->newDeposit);
    enter(f->rental->newDeposit, "30");
    EXPECT_EQ(f->focusWidget(), f->rental->newPrice);
    EXPECT_EQ(f->prompt(), "請輸入新貨租價數目, 然後按 [Enter] 鍵.");
    enter(f->rental->newPrice, "-1");
    enter(f->rental->newCoupon, "0");
    enter(f->rental->newPunish, "-2");
    EXPECT_EQ(f->focusWidget(), f->rental->newPunishCoupon);
    typeInto(f->rental->newRemainDay, "4");
    pressKey(f.get(), Qt::Key_F9);
    Category c = categoryNamed("COMIC");
    EXPECT_TRUE(c.useNewSetup);
    EXPECT_FLOAT_EQ(c.newDeposit, 30);
    EXPECT_FLOAT_EQ(c.newPrice, -1);
    EXPECT_FLOAT_EQ(c.newPunish, -2);
    EXPECT_EQ(c.newRemainDay, 4);
    EXPECT_EQ(c.newDay, 5);
}

TEST_F(Categories, ANewCategoryKeepsThePurchaseAndSalePricesShown) {
    dbReference<Category> ref = addRentalCategory("COMIC");
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.at(ref);
        c->purchase = 12;
        c->sale = 18;
        c.update();
    }
    database.commit();
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    typeNewCategory(*f, "DVD");
    enter(f->rental->max, "2");
    enter(f->rental->day, "1");
    enter(f->rental->discountP, "0");
    pressKey(f.get(), Qt::Key_F9);
    Category c = categoryNamed("DVD");
    EXPECT_FLOAT_EQ(c.purchase, 12);
    EXPECT_FLOAT_EQ(c.sale, 18);
}

}  // namespace
