// 安裝: the first-run wizard over the rental and member categories.
#include "SettingsFixture.h"

#include "common/Globals.h"
#include "common/MemberCategoryForm.h"

#include <gtest/gtest.h>

namespace {

using SetupWizard = SettingsTest;

const char* const welcome =
    "歡迎你試用卡沃的租借系統. 這裡會教你如何設定必須的資料, 你可以跟隨這說明安裝這系統.\n\n"
    "在左邊是[租期]的設定, 讓你設定租借貨品的類別, 例如漫畫, 小說, VCD, DVD 等. 現在你可以按 [加入] 鈕制加入一個類別.";

// A new category through the wizard's chain, with one day-table row.
void typeWizardCategory(TSetupForm& f, const std::string& name, const std::string& newDays = "7") {
    pressKey(&f, Qt::Key_F6);
    enter(f.rental->categoryEdit, name);
    enter(f.rental->position, "0");
    enter(f.rental->deposit, "30");
    enter(f.rental->price, "8");
    enter(f.rental->coupon, "1");
    enter(f.rental->punish, "3");
    enter(f.rental->punishCoupon, "0.5");
    enter(f.rental->newDay, newDays);
    enter(f.rental->max, "3");
    enter(f.rental->day, "2");
    enter(f.rental->discountP, "0");
}

TEST_F(SetupWizard, ANewShopIsLedThroughOneRentalAndOneMemberCategory) {
    shopName = "阿明書屋";
    setConfig([](Config& c) {
        c.cashier_port = 12;
        c.lendMark = 7;
        c.discount = 40;
    });
    auto f = openScreen<TSetupForm>();
    shopName.clear();
    EXPECT_EQ(f->caption(), "阿明書屋- 安裝");
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(f->helpText(), welcome);
    EXPECT_EQ(f->insertAction->caption(), "加入 (F6)");
    for (int i = 0; i < f->PageControl1->count(); ++i) EXPECT_EQ(f->PageControl1->isTabVisible(i), i < 2) << i;
    EXPECT_EQ(f->password->passwordCheckList->count(), 6);
    EXPECT_EQ(f->drawer->cashier_port->count(), 9);

    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->helpText(), "現在你可以輸入租借貨品的類別的名稱, 例如漫畫, 小說, VCD, DVD 等, 然後按 [Enter] 鍵.");
    EXPECT_TRUE(f->PageControl1->isTabVisible(1));
    enter(f->rental->categoryEdit, "comic");
    EXPECT_EQ(f->rental->categoryEdit->text(), "comic");
    EXPECT_EQ(f->helpText(), "位置是指這類別的貨品加入時會存放在那一個位置, 如果不適用, 可以輸入為0, 然後按 [Enter] 鍵. ");
    enter(f->rental->position, "0");
    EXPECT_EQ(f->helpText(), "輸入非會員要租借這類別貨品所需要支付的按金, 然後按 [Enter] 鍵. ");
    enter(f->rental->deposit, "30");
    enter(f->rental->price, "8");
    enter(f->rental->coupon, "1");
    enter(f->rental->punish, "3");
    enter(f->rental->punishCoupon, "0.5");
    EXPECT_TRUE(f->rental->dayPanel->isVisible());
    enter(f->rental->newDay, "-2");  // no check in the wizard
    EXPECT_EQ(f->focusWidget(), f->rental->max);
    EXPECT_EQ(f->helpText().substr(f->helpText().rfind('\n') + 1),
              "現在你可以輸入由1件至多少件的貨品, 然後按 [Enter] 鍵.");
    enter(f->rental->max, "3");
    EXPECT_EQ(f->helpText(), "輸入同一天租借 1至3件這類別貨品可保留日數, (例如1代表2日1夜), 然後按 [Enter] 鍵.");
    enter(f->rental->day, "2");
    enter(f->rental->discountP, "0");
    EXPECT_EQ(f->helpText(), "你可以再輸入'至'數設定另一個租期, 或按[儲存]鈕完成.");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->helpText(),
              "你已成功加入一個類別. 你可以再按 [加入] 加入另一個類別, 或按 [會員] 頁設定會員.");
    EXPECT_FALSE(f->deleteAction->isEnabled());

    chooseTab(f->PageControl1, f->members);
    EXPECT_EQ(f->helpText(), "這裡你可以設定會員類別. 現在你可以再按 [加入] 鈕.");
    ModalScript script;
    script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& d) {
        EXPECT_EQ(f->helpText().substr(f->helpText().rfind('\n') + 1), "輸入後按 [是] 鈕, 就會加入一個會員類別.");
        typeInto(d.name, "普通");
        return mrOk;
    });
    pressKey(f.get(), Qt::Key_F6);
    script.verifyAllShown();
    EXPECT_EQ(f->helpText().rfind("恭禧你, 你已成功加入會員", 0), 0u);

    pressKey(f.get(), Qt::Key_F12);
    EXPECT_FALSE(f->isVisible());
    database.rollback();
    Category c = categoryNamed("comic");
    EXPECT_FLOAT_EQ(c.purchase, 0);
    EXPECT_FLOAT_EQ(c.sale, 0);
    EXPECT_FLOAT_EQ(c.newDeposit, 30);
    EXPECT_FLOAT_EQ(c.newPrice, 8);
    EXPECT_FLOAT_EQ(c.newCoupon, 1);
    EXPECT_FLOAT_EQ(c.newPunish, 3);
    EXPECT_FLOAT_EQ(c.newPunishCoupon, 0.5f);
    EXPECT_EQ(c.newRemainDay, 2);
    EXPECT_EQ(c.newDay, -2);
    EXPECT_FALSE(c.useNewSetup);
    EXPECT_FALSE(c.allCount);
    EXPECT_EQ(dayTable("comic"), std::vector<std::string>{"1-3/2/0.0"});
    EXPECT_EQ(count<MemberCategory>(), 1);
    // The settings the wizard does not show stay as stored.
    Config cfg = config();
    EXPECT_EQ(cfg.cashier_port, 12);
    EXPECT_EQ(cfg.lendMark, 7);
    EXPECT_EQ(cfg.discount, 40);
}

TEST_F(SetupWizard, NamesDifferingOnlyInCaseAreTwoCategories) {
    auto f = openScreen<TSetupForm>();
    typeWizardCategory(*f, "comic");
    pressKey(f.get(), Qt::Key_F9);
    typeWizardCategory(*f, "COMIC");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->rental->category->items(), (std::vector<std::string>{"comic", "COMIC"}));
}

TEST_F(SetupWizard, ANewCategoryWithoutDayTableIsRefusedWithoutTheHelpPage) {
    auto f = openScreen<TSetupForm>();
    pressKey(f.get(), Qt::Key_F6);
    typeInto(f->rental->categoryEdit, "DVD");
    ModalScript script;
    script.expectMessage("未定義可保留日. 請看說明設定.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->rental->max);
}

TEST_F(SetupWizard, MemberCommandsStayOffDuringARentalEditAndDeleteWaitsForTheMemberTab) {
    addMemberCategory("普通");
    database.commit();
    auto f = openScreen<TSetupForm>();
    typeWizardCategory(*f, "DVD");
    chooseTab(f->PageControl1, f->members);  // reachable, but its commands would commit the edit
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_FALSE(f->updateAction->isEnabled());
    ModalScript script;
    pressKey(f.get(), Qt::Key_F7);
    pressKey(f.get(), Qt::Key_F8);
    script.verifyAllShown();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F9);
    pressKey(f.get(), Qt::Key_F7);  // still off on tab 0
    script.verifyAllShown();
    chooseTab(f->PageControl1, f->members);
    EXPECT_TRUE(f->deleteAction->isEnabled());
    chooseTab(f->PageControl1, f->rental);
    script.expectQuestion("刪除這個類別嗎?", false);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
}

TEST_F(SetupWizard, CancelRollsBackWithoutEnablingDelete) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    auto f = openScreen<TSetupForm>();
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_TRUE(f->insertAction->isEnabled());
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(dayTable("COMIC").size(), 2u);
}

TEST_F(SetupWizard, UpdateKeepsTheKeepDaysUnlessTheDayTableIsEnteredAgain) {
    dbReference<Category> ref = addRentalCategory("COMIC", {{1, 2, 1}});
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.at(ref);
        c->newRemainDay = 9;
        c->purchase = 4;
        c->useNewSetup = true;
        c.update();
    }
    database.commit();
    auto f = openScreen<TSetupForm>();
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->rental->price, "11");
    pressKey(f.get(), Qt::Key_F9);
    Category c = categoryNamed("COMIC");
    EXPECT_EQ(c.newRemainDay, 9);
    EXPECT_FLOAT_EQ(c.newPrice, 11);
    EXPECT_FLOAT_EQ(c.purchase, 4);
    EXPECT_TRUE(c.useNewSetup);

    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    enter(f->rental->max, "5");
    enter(f->rental->day, "3");
    enter(f->rental->discountP, "0");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(categoryNamed("COMIC").newRemainDay, 3);
}

TEST_F(SetupWizard, AnUpdateWithoutResetOffersNoDayRowsItWouldNotStore) {
    addRentalCategory("COMIC", {{1, 2, 1}, {3, 4, 2}});
    database.commit();
    auto f = openScreen<TSetupForm>();
    pressKey(f.get(), Qt::Key_F8);
    enter(f->rental->categoryEdit, "COMIC");
    enter(f->rental->position, "0");
    enter(f->rental->deposit, "30");
    enter(f->rental->price, "8");
    enter(f->rental->coupon, "1");
    enter(f->rental->punish, "3");
    enter(f->rental->punishCoupon, "0");
    enter(f->rental->newDay, "5");
    EXPECT_TRUE(f->rental->dayPanel->isHidden()) << "rows typed now would be dropped by the save";
    EXPECT_NE(f->focusWidget(), f->rental->max);
    pressKey(f.get(), Qt::Key_F9);

    // What the grid shows is what is stored.
    std::vector<std::string> shown;
    for (int row = 1; row < f->rental->StringGrid1->rowCount(); ++row)
        shown.push_back(f->rental->StringGrid1->cell(0, row) + "-" + f->rental->StringGrid1->cell(1, row) + "/" +
                        f->rental->StringGrid1->cell(2, row));
    EXPECT_EQ(shown, (std::vector<std::string>{"1-2/1", "3-4/2"}));
    EXPECT_EQ(dayTable("COMIC"), (std::vector<std::string>{"1-2/1/0.0", "3-4/2/0.0"}));
    EXPECT_EQ(categoryNamed("COMIC").newDay, 5);

    // After the reset the day table is entered again from the newDay field on.
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F5);
    enter(f->rental->newDay, "5");
    EXPECT_FALSE(f->rental->dayPanel->isHidden());
    EXPECT_EQ(f->focusWidget(), f->rental->max);
}

}  // namespace
