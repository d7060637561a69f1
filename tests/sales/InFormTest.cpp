// The stock-in screen driven by its keys.
#include "SalesFixture.h"

#include "common/Globals.h"
#include "printing/ListForm.h"
#include "sales/InForm.h"
#include "sales/SaleGoods.h"
#include "sales/SearchSaleForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<std::string> gridRow(StringGrid* g, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < g->colCount(); ++c) out.push_back(g->cell(c, row));
    return out;
}

}  // namespace

class StockIn : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        comics = addCategory("漫畫");
        novels = addCategory("小說");
        database.commit();
    }

    // The screen as the menu opens it: categories loaded, then shown.
    std::unique_ptr<TInForm> openScreen() {
        auto form = std::make_unique<TInForm>(nullptr);
        EXPECT_TRUE(form->loadCategories());
        form->show();
        return form;
    }

    // One stock-in line typed field by field.
    static void line(TInForm& f, const std::string& no, const std::string& count, const std::string& barcode) {
        enter(f.no, no);
        enter(f.count, count);
        enter(f.barcode, barcode);
    }

    std::vector<std::tuple<int, float>> purchasesOf(dbReference<SaleSubItem> issue) {
        std::vector<std::tuple<int, float>> out;
        dbCursor<Purchase> p;
        dbQuery q;
        q = "saleSubItem=", issue;
        if (p.select(q) > 0) {
            do out.emplace_back(p->count, p->price);
            while (p.next());
        }
        return out;
    }

    dbReference<Category> comics, novels;
};

TEST_F(StockIn, ANewTitleWithTwoIssuesTypedByKeys) {
    shopName = "卡沃書店";
    auto f = openScreen();
    EXPECT_EQ(f->caption(), "卡沃書店- 進貨");
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_FALSE(f->updateAction->isEnabled());

    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->mode(), TInForm::Mode::Editing);
    EXPECT_TRUE(f->noPanel->isVisibleTo(f.get()));
    EXPECT_FALSE(f->barcodePanel->isVisibleTo(f.get()));
    EXPECT_EQ(f->focusWidget(), f->category);
    EXPECT_EQ(count<SaleItem>(), 1);  // the empty title is written at once

    ModalScript script;
    script.expectMessage("請選擇類別.");
    pressKey(f->category, Qt::Key_Return);
    chooseItem(f->category, 1);
    pressKey(f->category, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->name);
    enter(f->name, "火影");
    enter(f->publisher, "集英社");
    enter(f->author, "岸本");
    script.expectMessage(negativePriceMessage);
    enter(f->purchasePrice, "-0.5");
    EXPECT_EQ(f->focusWidget(), f->purchasePrice);
    enter(f->purchasePrice, "8");
    enter(f->salePrice, "12");
    EXPECT_TRUE(f->no->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->no);

    for (const char* bad : {"0", "32768", "1A", ""}) {
        script.expectMessage("期數錯誤.");
        enter(f->no, bad);
    }
    EXPECT_FALSE(f->count->isEnabled());
    line(*f, "2", "5", "b2");
    EXPECT_EQ(f->count->text(), "0");
    EXPECT_EQ(f->focusWidget(), f->no);
    line(*f, "10", "3", "");
    script.verifyAllShown();
    EXPECT_EQ(gridRow(f->saleSubItem, 1), (std::vector<std::string>{"10", "", "8", "12", "3", "1"}));
    EXPECT_EQ(gridRow(f->saleSubItem, 2), (std::vector<std::string>{"2", "B2", "8", "12", "5", "0"}));

    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_TRUE(f->updateAction->isEnabled());
    EXPECT_EQ(gridRow(f->categoryCount, 2), (std::vector<std::string>{"小說", "8"}));

    database.rollback();  // the save committed
    dbCursor<SaleItem> t;
    ASSERT_EQ(t.select(), 1);
    EXPECT_EQ(t->name, "火影");
    EXPECT_EQ(t->publisher, "集英社");
    EXPECT_EQ(t->author, "岸本");
    EXPECT_EQ(t->category, novels);
    EXPECT_FLOAT_EQ(t->purchasePrice, 8);
    EXPECT_FLOAT_EQ(t->salePrice, 12);
    EXPECT_EQ(issuesOf(t.currentId()), (std::vector<std::tuple<int, int, std::string>>{{2, 5, "B2"}, {10, 3, ""}}));
    EXPECT_EQ(purchasesOf(t->saleSubItems[0]), (std::vector<std::tuple<int, float>>{{5, 8.f}}));
    EXPECT_EQ(purchasesOf(t->saleSubItems[1]), (std::vector<std::tuple<int, float>>{{3, 8.f}}));
}

TEST_F(StockIn, ALineRaisesTheIssueOfItsNumberAndTheRefusalsWriteNothing) {
    auto t = title("A", comics);
    auto two = issue(t, 2, 5, "OLD", 10, 15);
    for (int no = 3; no <= 30; ++no) issue(t, no, 1);
    auto full = issue(t, 1, 32760, "FULL");
    issue(title("B"), 1, 0, "THEIRS");
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->focusWidget(), f->no);
    enter(f->purchasePrice, "11");
    enter(f->salePrice, "16");

    line(*f, "2", "3", "new");
    EXPECT_EQ(record(two).count, 8);
    EXPECT_EQ(record(two).barcode, "NEW");
    EXPECT_EQ(purchasesOf(two), (std::vector<std::tuple<int, float>>{{3, 11.f}}));
    // The issue keeps its place; the grid shows it selected and in view.
    const int row = f->saleSubItem->rowCount() - 2;
    EXPECT_EQ(gridRow(f->saleSubItem, row), (std::vector<std::string>{"2", "NEW", "11", "16", "8", "0"}));
    EXPECT_EQ(f->saleSubItem->row(), row);
    EXPECT_LE(f->saleSubItem->topRow(), row);
    EXPECT_GT(f->saleSubItem->topRow() + f->saleSubItem->visibleRowCount(), row);
    EXPECT_EQ(f->no->text(), "");
    EXPECT_EQ(f->count->text(), "");

    line(*f, "2", "-3", "NEW");  // a correction takes stock out
    EXPECT_EQ(record(two).count, 5);

    ModalScript script;
    script.expectMessage("無法採購零.");
    line(*f, "2", "0", "NEW");
    script.expectMessage("已有其他的期數用這條碼.");
    line(*f, "2", "1", "THEIRS");
    EXPECT_EQ(f->barcode->selectedText().toStdString(), "THEIRS");
    script.expectMessage("數量錯誤.");
    enter(f->count, "32768");
    EXPECT_EQ(f->focusWidget(), f->count);
    script.expectMessage("數量錯誤.");  // the stock would leave its 16-bit field
    line(*f, "1", "8", "FULL");
    script.expectMessage("數值錯誤.");
    enter(f->purchasePrice, "1e39");
    EXPECT_EQ(f->focusWidget(), f->purchasePrice);
    script.verifyAllShown();
    EXPECT_EQ(record(full).count, 32760);
    EXPECT_EQ(count<Purchase>(), 2);

    // Closing while editing asks; the other button keeps the edit.
    script.expectQuestion("取消此單?", false);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->mode(), TInForm::Mode::Editing);
    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(record(two).count, 5);  // rolled back
    EXPECT_EQ(record(two).barcode, "OLD");
    EXPECT_EQ(count<Purchase>(), 0);
}

// The engine cancelled the edit's transaction on a full disk at F9: the
// screen browses the title as stored; entered again, the line is stored whole.
TEST_F(StockIn, AnEditTheEngineCancelledGoesBackToTheStoredTitle) {
    auto t = title("A", comics);
    auto two = issue(t, 2, 5, "OLD", 10, 15);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    line(*f, "2", "3", "OLD");  // the stock raised in the open transaction
    EXPECT_EQ(gridRow(f->saleSubItem, 1)[4], "8");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_EQ(f->name->text(), "A");
    EXPECT_EQ(gridRow(f->saleSubItem, 1)[4], "5");
    EXPECT_EQ(record(two).count, 5);
    EXPECT_EQ(count<Purchase>(), 0);

    pressKey(f.get(), Qt::Key_F8);
    line(*f, "2", "3", "OLD");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(two).count, 8);
    EXPECT_EQ(purchasesOf(two), (std::vector<std::tuple<int, float>>{{3, 0.f}}));
}

// An edit the engine cancelled at F9 whose read back fails too: no title
// shows, 更改 is refused with a box, and nothing of the screen is stored;
// once a title is read again it is offered for changing.
TEST_F(StockIn, ATitleNotReadBackAfterACancelIsNeitherShownNorStored) {
    auto t = title("A", comics);
    auto two = issue(t, 2, 5, "OLD", 10, 15);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    f->name->setText("改名");
    line(*f, "2", "3", "OLD");
    disk.cancelUnreadByPressing(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_TRUE(f->currentSaleItem.isNull());
    EXPECT_EQ(f->name->text(), "");
    EXPECT_EQ(f->saleSubItem->rowCount(), 1);
    ModalScript script;
    script.expectError(unreadRecordMessage);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    database.rollback();
    EXPECT_EQ(record(t).name, "A");
    EXPECT_EQ(record(two).count, 5);

    pressKey(f.get(), Qt::Key_F2);
    EXPECT_EQ(f->name->text(), "A");
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->mode(), TInForm::Mode::Editing);
}

// F6 on a full disk leaves the screen on the title it showed, so no save can
// write the new title's fields over it; with room again F6 starts the new
// title, stored once.
TEST_F(StockIn, ANewTitleTheStoreRefusesAtF6LeavesTheShownTitle) {
    auto t = title("A", comics);
    issue(t, 1, 5);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    ASSERT_EQ(f->name->text(), "A");
    disk.refuseByPressing(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_EQ(f->currentSaleItem, t);
    EXPECT_EQ(f->name->text(), "A");

    pressKey(f.get(), Qt::Key_F6);
    chooseItem(f->category, 0);
    enter(f->name, "B");
    enter(f->purchasePrice, "0");
    enter(f->salePrice, "0");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<SaleItem>(), 2);
    EXPECT_EQ(record(t).name, "A");
}

TEST_F(StockIn, DeletingOneOfTwoIssuesWaitsForTheSaveButTheWholeTitleGoesAtOnce) {
    auto a = title("A", comics);
    auto one = issue(a, 1, 2);
    auto two = issue(a, 2, 3);
    purchase(one, 2, 5);
    purchase(two, 3, 5);
    sale(two, 1, 9);
    auto b = title("B", comics);
    auto only = issue(b, 1, 4);
    purchase(only, 4, 5);
    sale(only, 2, 9);
    database.commit();

    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F7);  // browsing: delete is off
    pressKey(f.get(), Qt::Key_F8);
    clickCell(f->saleSubItem, 0, 1);  // issue 2, the highest first
    ModalScript script;
    script.expectQuestion("刪除第2期嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_FALSE(exists(two));
    EXPECT_EQ(count<Purchase>(), 2);
    EXPECT_EQ(count<Sale>(), 1);
    EXPECT_EQ(f->saleSubItem->rowCount(), 2);
    EXPECT_FALSE(f->updateAction->isEnabled());
    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(exists(two));  // the close question's yes brought it back
    EXPECT_EQ(count<Sale>(), 2);

    f = openScreen();
    pressKey(f.get(), Qt::Key_F4);  // B
    pressKey(f.get(), Qt::Key_F8);
    script.expectQuestion("刪除整個系列嗎?  ", false);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_TRUE(exists(b));
    script.expectQuestion("刪除整個系列嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
    EXPECT_EQ(f->name->text(), "A");  // back on the first title
    database.rollback();  // committed at once
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(only));
    EXPECT_EQ(count<Purchase>(), 2);
    EXPECT_EQ(count<Sale>(), 1);
}

TEST_F(StockIn, ATitleWithoutCategoryIsNotSaved) {
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    enter(f->name, "無類");
    enter(f->purchasePrice, "0");
    enter(f->salePrice, "0");
    ModalScript script;
    script.expectMessage("請選擇類別.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TInForm::Mode::Editing);
    EXPECT_EQ(f->focusWidget(), f->category);
    chooseItem(f->category, 0);
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    dbCursor<SaleItem> t;
    ASSERT_EQ(t.select(), 1);
    EXPECT_EQ(t->category, comics);
}

TEST_F(StockIn, NavigationInNameOrder) {
    {
        auto empty = openScreen();
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) pressKey(empty.get(), key);
        EXPECT_EQ(empty->name->text(), "");
        EXPECT_FALSE(empty->updateAction->isEnabled());
        EXPECT_FALSE(empty->deleteAction->isEnabled());
        EXPECT_FALSE(empty->navPanel->isVisibleTo(empty.get()));
        ModalScript script;  // closing while browsing asks nothing
        pressKey(empty.get(), Qt::Key_F12);
        EXPECT_FALSE(empty->isVisible());
    }
    title("C", novels);
    title("A", comics);
    title("B");
    database.commit();
    auto f = openScreen();
    auto state = [&] {
        return std::make_tuple(f->name->text(), f->category->text(), f->firstAction->isEnabled(),
                               f->prevAction->isEnabled(), f->nextAction->isEnabled(), f->lastAction->isEnabled());
    };
    using S = std::tuple<std::string, std::string, bool, bool, bool, bool>;
    EXPECT_EQ(state(), (S{"A", "漫畫", false, false, true, true}));
    pressKey(f.get(), Qt::Key_F4);
    EXPECT_EQ(state(), (S{"B", "", true, true, true, true}));
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(state(), (S{"C", "小說", true, true, false, false}));
    pressKey(f.get(), Qt::Key_F3);
    EXPECT_EQ(f->name->text(), "B");
    pressKey(f.get(), Qt::Key_F2);
    EXPECT_EQ(f->name->text(), "A");
    pressKey(f.get(), Qt::Key_F8);
    for (int key : {Qt::Key_F4, Qt::Key_F5}) pressKey(f.get(), key);  // no moves while editing
    EXPECT_EQ(f->name->text(), "A");
    EXPECT_FALSE(f->navPanel->isVisibleTo(f.get()));
}

TEST_F(StockIn, PurchaseAndSalesListsOfAnIssue) {
    auto t = title("火影", comics);
    auto s = issue(t, 5, 0, "", 20, 30);
    purchase(s, 3, 20, 46000);
    sale(s, 3, 20, {}, 46000);
    issue(t, 1);
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TListForm>([](TListForm& list) {
        EXPECT_EQ(gridRow(list.grid, 0), (std::vector<std::string>{"採購日期", "單價", "數量", "金額"}));
        EXPECT_EQ(gridRow(list.grid, 1), (std::vector<std::string>{"2025/12/09", "20", "3", "60"}));
        EXPECT_EQ(list.reportTitle->text(), "火影第5期1個採購記錄 -- 總數量: 3 總金額: 60");
        EXPECT_TRUE(list.deleteButton->isHidden());
        return mrCancel;
    });
    doubleClickCell(f->saleSubItem, 2, 1);
    script.expectForm<TListForm>([](TListForm& list) {
        EXPECT_EQ(gridRow(list.grid, 1), (std::vector<std::string>{"2025/12/09", "---", "非會員", "5", "3", "20"}));
        EXPECT_EQ(list.reportTitle->text(), "火影第5期1個銷售記錄 -- 總數量: 3 總金額: 60");
        return mrCancel;
    });
    doubleClickCell(f->saleSubItem, 4, 1);
    doubleClickCell(f->saleSubItem, 2, 0);  // the heading row: nothing
    script.expectMessage("沒有資料.");
    doubleClickCell(f->saleSubItem, 0, 2);  // issue 1 has no sale
    script.verifyAllShown();
}

TEST_F(StockIn, FindingByBarcodeAndThroughThePicker) {
    title("A", comics);
    auto b = title("B", comics);
    issue(b, 3, 1, "B3");
    auto c = title("C", novels);
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectMessage("條碼錯誤.");
    enter(f->barcodeSearch, "  ");
    script.expectMessage("條碼不存在.");
    enter(f->barcodeSearch, "X9");
    enter(f->barcodeSearch, "b3");
    EXPECT_EQ(f->currentSaleItem, b);
    EXPECT_EQ(f->name->text(), "B");
    EXPECT_EQ(f->barcodeSearch->text(), "");

    script.expectForm<TSearchSaleForm>([c](TSearchSaleForm& p) {
        p.saleItems.at(c);
        return mrOk;
    });
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_EQ(f->name->text(), "C");
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm&) { return mrCancel; });
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_EQ(f->name->text(), "C");
    // A picker that imported a file closes the screen as well.
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm&) { return mrYes; });
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_FALSE(f->isVisible());
}

// Browsing, a scan finds its title wherever the screen has just been: the
// focus waits in 條碼找尋 at opening, after a save, after a cancelled search
// and after a title deleted, and a stray Tab never leaves it for a field that
// takes no typing.
TEST_F(StockIn, BrowsingEveryScanGoesToTheBarcodeSearch) {
    issue(title("A", comics), 1, 2, "A1");
    issue(title("B", comics), 1, 4, "B1");
    issue(title("C", comics), 1, 1, "C1");
    database.commit();
    auto f = openScreen();
    ModalScript script;
    auto scanFinds = [&](const std::string& code, const std::string& name, const std::string& after) {
        EXPECT_EQ(f->focusWidget(), f->barcodeSearch) << after;
        pressKey(f.get(), Qt::Key_Tab);
        typeKeys(f.get(), code);
        pressKey(f.get(), Qt::Key_Return);
        EXPECT_EQ(f->name->text(), name) << after;
    };
    scanFinds("B1", "B", "opening");
    pressKey(f.get(), Qt::Key_F8);
    line(*f, "1", "2", "B1");
    pressKey(f.get(), Qt::Key_F9);
    scanFinds("A1", "A", "a save");
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm&) { return mrCancel; });
    pressKey(f.get(), Qt::Key_F10);
    scanFinds("B1", "B", "a cancelled search");
    pressKey(f.get(), Qt::Key_F8);
    script.expectQuestion("刪除整個系列嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(f->name->text(), "A");
    scanFinds("C1", "C", "a deletion");
}

TEST_F(StockIn, OpeningShowsTheCaptionsAndTotalsOrRefusesWithoutCategories) {
    BookStoreConfig config;
    config.publisher = "雜誌社:";
    config.author = "編者:";
    insert(config);
    issue(title("A", comics), 1, 7);
    TInForm f;
    EXPECT_EQ(f.publisherLabel->text(), "雜誌社:");
    EXPECT_EQ(f.authorLabel->text(), "編者:");
    EXPECT_EQ(gridRow(f.categoryCount, 0), (std::vector<std::string>{"總類", "數量"}));
    EXPECT_EQ(gridRow(f.categoryCount, 1), (std::vector<std::string>{"漫畫", "7"}));
    EXPECT_EQ(f.categoryCount->fixedRows(), 1);

    database.rollback();
    dbCursor<Category> all(dbCursorForUpdate);
    all.select();
    all.removeAllSelected();
    TInForm none;
    ModalScript script;
    script.expectMessage("請先到系統加入類別.");
    EXPECT_FALSE(none.loadCategories());
    script.verifyAllShown();
}
