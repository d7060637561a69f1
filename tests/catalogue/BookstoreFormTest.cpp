#include "BookstoreFixture.h"

#include "catalogue/HouseForm.h"
#include "catalogue/SearchBookForm.h"
#include "common/YesNoForm.h"
#include "common/Globals.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

using Catalogue = BookstoreTest;

TEST_F(Catalogue, ConstructorInsertsTheCaptionsRecordWithoutCommitting) {
    {
        dbCursor<BookStoreConfig> c(dbCursorForUpdate);
        c.select();
        c.removeAllSelected();
        database.commit();
    }
    {
        TBookstoreForm f(nullptr);
        EXPECT_EQ(f.publisherLabel->text(), "出版社:");
        EXPECT_TRUE(f.holdBarcode->isChecked());
        EXPECT_EQ(count<BookStoreConfig>(), 1);
    }
    database.rollback();
    EXPECT_EQ(count<BookStoreConfig>(), 0);
}

TEST_F(Catalogue, LoadCategoriesRefusesAShopWithoutCategories) {
    for (auto c : {comics, magazines}) {
        dbCursor<Category> cur(dbCursorForUpdate);
        cur.at(c);
        cur.remove();
    }
    TBookstoreForm f(nullptr);
    ModalScript script;
    script.expectMessage("請先到系統加入類別.");
    EXPECT_FALSE(f.loadCategories());
    script.verifyAllShown();
}

TEST_F(Catalogue, EmptyCatalogueOpensOnTheBatchHelpPage) {
    ModalScript script;
    script.expectShellOpen(addHelpPage("batch.htm"));
    auto f = openScreen();
    script.verifyAllShown();

    EXPECT_EQ(f->caption(), shopName + "- 貨庫");
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);  // ready for a scanned barcode
    EXPECT_TRUE(f->navPanel->isHidden());
    EXPECT_FALSE(f->updateAction->isEnabled());
    EXPECT_TRUE(f->insertAction->isEnabled());
    pressKey(f.get(), Qt::Key_F5);
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_TRUE(f->currentItem.isNull());
    EXPECT_FALSE(f->saveAction->isEnabled());
}

namespace {
// F6, the first category, and the Enter chain through the series fields.
void enterNewSeries(TBookstoreForm& f, const std::string& name) {
    pressKey(&f, Qt::Key_F6);
    chooseItem(f.category, 0);
    pressKey(f.category, Qt::Key_Return);
    typeInto(f.name, name);
    pressKey(f.name, Qt::Key_Return);
    typeInto(f.publisher, "jump");
    pressKey(f.publisher, Qt::Key_Return);
    typeInto(f.author, "尾田&榮一郎");
    pressKey(f.author, Qt::Key_Return);
}
}  // namespace

TEST_F(Catalogue, NewSeriesTakesTheChosenCategorysPricesAndTheFieldChain) {
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Inserting);
    ASSERT_EQ(count<Item>(), 1);
    EXPECT_EQ(f->category->itemIndex(), -1);  // nothing shown before: no prices either
    EXPECT_EQ(f->price->text(), "");

    chooseItem(f->category, 0);
    EXPECT_EQ(f->price->text(), "2.5");
    pressKey(f->category, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->name);
    typeInto(f->name, "海賊王");
    pressKey(f->name, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->publisher);
    typeInto(f->publisher, "jump");
    pressKey(f->publisher, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->author);
    pressKey(f->author, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->no);
    EXPECT_EQ(f->publisher->text(), "JUMP");
}

TEST_F(Catalogue, IssuesEnteredOutOfOrderAreShownHighestFirst) {
    auto f = openScreen();
    enterNewSeries(*f, "海賊王");
    f->holdBarcode->setChecked(false);
    enterCopy(*f, "3", "c3");
    EXPECT_EQ(f->no->text(), "");  // unticked: the number is typed again
    EXPECT_EQ(f->focusWidget(), f->no);
    enterCopy(*f, "10", "c10a");
    enterCopy(*f, "1", "c1");
    enterCopy(*f, "10", "c10b");
    EXPECT_EQ(gridRows(f->subItem, {"期", "共"}), (GridTexts{{"10", "2"}, {"3", "1"}, {"1", "1"}}));
    EXPECT_EQ(f->subItem->row(), 1);
    EXPECT_EQ(gridRows(f->book, {"本", "條碼", "位置", "入貨"}),
              (GridTexts{{"1", "C10A", "3", "2026/12/14"}, {"2", "C10B", "3", "2026/12/14"}}));  // the category's shelf
    EXPECT_EQ(count<Book>(), 4);
}

TEST_F(Catalogue, CopyEntryRefusesABarcodeInUseAndABadIssueNumber) {
    auto f = openScreen();
    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "1", "c1");
    ModalScript script;
    script.expectMessage("條碼已存在.");
    enterCopy(*f, "3", "C1");
    script.expectMessage("編號錯誤.");
    typeInto(f->no, "32768");  // issue numbers are stored in two bytes
    pressKey(f->no, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->no);
    typeInto(f->no, "32767");
    pressKey(f->no, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->barcode);
    typeInto(f->no, "3a");  // only the digits are kept
    pressKey(f->no, Qt::Key_Return);
    EXPECT_EQ(f->no->text(), "3");
    EXPECT_EQ(f->focusWidget(), f->barcode);
    typeInto(f->no, "１２");  // full-width digits are digits
    pressKey(f->no, Qt::Key_Return);
    EXPECT_EQ(f->no->text(), "12");
    EXPECT_EQ(f->focusWidget(), f->barcode);
    script.expectMessage("請輸入期數.");
    typeInto(f->no, "");
    pressKey(f->no, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(count<Book>(), 1);
}

TEST_F(Catalogue, SaveStoresTheSeriesCommitsAndBrowsesIt) {
    auto f = openScreen();
    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "3", "c3");
    enterCopy(*f, "1", "c1");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_TRUE(f->noPanel->isHidden());
    EXPECT_TRUE(f->name->isReadOnly());
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);
    database.rollback();  // the save committed
    Item saved = record(f->currentItem);
    EXPECT_EQ(saved.name, "海賊王");
    EXPECT_EQ(saved.publisher, "JUMP");
    EXPECT_EQ(saved.author, "尾田&榮一郎");
    EXPECT_EQ(saved.category, comics);
    EXPECT_FLOAT_EQ(saved.price, 2.5f);
    EXPECT_FLOAT_EQ(saved.deposit, 20);
    EXPECT_EQ(saved.subItems.length(), 2);
    EXPECT_EQ(gridRows(f->categoryCount, {"總類", "數量"}), (GridTexts{{"漫畫", "2"}, {"雜誌", "0"}}));
}

TEST_F(Catalogue, RequestsOfTheSeriesBecomeHoldsOnItsNewIssue) {
    auto item = addItem("火影忍者", comics);
    auto a = addMember(21, "甲");
    auto b = addMember(22, "乙");
    request(a, item);
    request(b, item);
    database.commit();
    auto f = openScreen();
    EXPECT_EQ(f->requestNo->text(), "2");
    pressKey(f.get(), Qt::Key_F8);
    enterCopy(*f, "5", "N5A");
    typeInto(f->barcode, "N5B");  // ticked: the issue number stays
    pressKey(f->barcode, Qt::Key_Return);

    EXPECT_EQ(f->no->text(), "5");
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::Holds), std::vector<std::string>{"2"});
    EXPECT_EQ(f->subItem->cellLook(3, 1).background, clAqua);
    EXPECT_EQ(gridColumn(f->book, CopyCol::No), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(count<Hold>(), 2);
    SubItem issue = record(record(item).subItems[0]);
    Hold first = record(issue.holds[0]);
    Hold second = record(issue.holds[1]);
    EXPECT_EQ(first.member, a);
    EXPECT_EQ(first.position, 1);
    EXPECT_EQ(first.holdDate, kavorTDateTime::today());
    EXPECT_EQ(second.member, b);
    EXPECT_EQ(second.position, 2);
    EXPECT_EQ(count<Request>(), 2);
}

TEST_F(Catalogue, BarcodeSearchFindsTheCopyInAnotherSeries) {
    auto one = addItem("一", comics);
    addBook(addSubItem(one, 1), "A1");
    auto two = addItem("二", magazines);
    addBook(addSubItem(two, 9), "B91");
    auto seven = addSubItem(two, 7);
    addBook(seven, "B71");
    addBook(seven, "B72");
    database.commit();
    auto f = openScreen();
    ASSERT_EQ(f->currentItem, one);

    ModalScript script;
    script.expectMessage("條碼錯誤.");
    typeInto(f->barcodeSearch, "  ");
    pressKey(f->barcodeSearch, Qt::Key_Return);
    script.expectMessage("條碼不存在.");
    typeInto(f->barcodeSearch, "zz");
    pressKey(f->barcodeSearch, Qt::Key_Tab);
    script.verifyAllShown();
    EXPECT_EQ(f->barcodeSearch->selectedText().toStdString(), "ZZ");

    typeInto(f->barcodeSearch, "b72");
    pressKey(f->barcodeSearch, Qt::Key_Return);
    EXPECT_EQ(f->currentItem, two);
    EXPECT_EQ(f->name->text(), "二");
    EXPECT_EQ(f->category->itemIndex(), 1);
    EXPECT_EQ(f->subItem->row(), 2);
    EXPECT_EQ(gridCell(f->subItem, IssueCol::No, 2), "7");
    EXPECT_EQ(f->book->row(), 2);
    EXPECT_EQ(gridCell(f->book, CopyCol::Barcode, 2), "B72");
    EXPECT_EQ(f->barcodeSearch->text(), "");
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);
}

// The engine cancelled a new series' transaction on a full disk at F9: the
// screen browses what the file holds, the series stored alone; entered again
// the series is stored whole.
TEST_F(Catalogue, ANewSeriesTheEngineCancelledLeavesTheStoredSeriesShown) {
    auto kept = addItem("保留", comics);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "1", "c1");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
    EXPECT_EQ(f->currentItem, kept);
    EXPECT_EQ(f->name->text(), "保留");
    EXPECT_EQ(count<Item>(), 1);
    EXPECT_EQ(count<Book>(), 0);
    // Ready for a scanned barcode, as after a good save.
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);

    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "1", "c1");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<Item>(), 2);
    EXPECT_EQ(count<Book>(), 1);
}

// A change the engine cancelled at F9 whose read back fails too: no series
// shows, 更改 is refused with a box, and nothing of the screen is stored;
// once a series is read again it is offered for changing.
TEST_F(Catalogue, ASeriesNotReadBackAfterACancelIsNeitherShownNorStored) {
    auto kept = addItem("保留", comics);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    f->name->setText("改名");
    enterCopy(*f, "1", "c1");
    disk.cancelUnreadByPressing(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
    EXPECT_TRUE(f->currentItem.isNull());
    EXPECT_EQ(f->name->text(), "");
    ModalScript script;
    script.expectError(unreadRecordMessage);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
    database.rollback();
    EXPECT_EQ(record(kept).name, "保留");
    EXPECT_EQ(count<Book>(), 0);

    pressKey(f.get(), Qt::Key_F2);
    EXPECT_EQ(f->name->text(), "保留");
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Updating);
}

// A save the engine cancelled leaves the categories' totals as the file holds
// them; saved again they count the new copies.
TEST_F(Catalogue, ASaveTheEngineCancelledLeavesTheCategoryTotalsAsStored) {
    auto kept = addItem("保留", comics);
    auto issue = addSubItem(kept, 1);
    addBook(issue, "k1");
    addBook(issue, "k2");
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    const std::vector<std::string> stored{"2", "0"};
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), stored);
    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "1", "c1");
    enterCopy(*f, "2", "c2");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), stored);

    enterNewSeries(*f, "海賊王");
    enterCopy(*f, "1", "c1");
    enterCopy(*f, "2", "c2");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), (std::vector<std::string>{"4", "0"}));
}

// F6 on a full disk leaves the screen on the series it showed; with room
// again F6 starts the new series, stored once.
TEST_F(Catalogue, ANewSeriesTheStoreRefusesAtF6LeavesTheShownSeries) {
    auto kept = addItem("保留", comics);
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    ASSERT_EQ(f->name->text(), "保留");
    disk.refuseByPressing(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
    EXPECT_EQ(f->currentItem, kept);
    EXPECT_EQ(f->name->text(), "保留");

    enterNewSeries(*f, "海賊王");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(count<Item>(), 2);
    EXPECT_EQ(record(kept).name, "保留");
}

TEST_F(Catalogue, CloseQuestionRollsBackTheEditAndTheNextCloseStoresTheCaptions) {
    auto kept = addItem("保留", comics);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    enterCopy(*f, "1", "X1");
    ASSERT_EQ(count<Item>(), 2);

    ModalScript script;
    script.expectQuestion("取消此單?", false);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->saveAction->isEnabled());
    EXPECT_EQ(count<Item>(), 2);

    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(count<Item>(), 1);
    EXPECT_EQ(count<Book>(), 0);
    EXPECT_EQ(f->currentItem, kept);
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_TRUE(f->insertAction->isEnabled());
    EXPECT_TRUE(f->noPanel->isHidden());
    EXPECT_FALSE(f->category->isEnabled());

    script.expectTextInput("請輸入顯示字樣:", "雜誌社:");
    doubleClickWidget(f->publisherLabel);
    EXPECT_EQ(f->publisherLabel->text(), "雜誌社:");
    EXPECT_EQ(readBookStoreConfig().publisher, "出版社:");  // stored only at the close
    f->holdBarcode->setChecked(false);
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_FALSE(f->isVisible());
    database.rollback();
    BookStoreCaptions stored = readBookStoreConfig();
    EXPECT_EQ(stored.publisher, "雜誌社:");
    EXPECT_FALSE(stored.holdBarcode);
    TBookstoreForm next(nullptr);
    EXPECT_FALSE(next.holdBarcode->isChecked());
    EXPECT_EQ(next.publisherLabel->text(), "雜誌社:");
}

TEST_F(Catalogue, SaveNeedsNumbersAndACategory) {
    auto f = openScreen();
    ModalScript script;
    pressKey(f.get(), Qt::Key_F6);
    script.expectMessage("請選擇類別.");
    pressKey(f->category, Qt::Key_Return);
    script.expectMessage("請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值.");
    pressKey(f.get(), Qt::Key_F9);
    for (Edit* e : {f->deposit, f->price, f->coupon, f->punish, f->punishCoupon}) typeInto(e, "1");
    typeInto(f->name, "無類別");
    script.expectMessage("請選擇類別.");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->focusWidget(), f->category);
    EXPECT_TRUE(f->saveAction->isEnabled());
    EXPECT_EQ(record(f->currentItem).name, "");  // nothing written

    chooseItem(f->category, 1);
    typeInto(f->price, "4.5");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    Item saved = record(f->currentItem);
    EXPECT_EQ(saved.category, magazines);
    EXPECT_EQ(saved.name, "無類別");
    EXPECT_FLOAT_EQ(saved.price, 4.5f);
}

TEST_F(Catalogue, FieldChainChecksNamesAndAmounts) {
    addItem("海賊王", comics);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->category->itemIndex(), 0);  // the category of the series shown before
    EXPECT_EQ(f->price->text(), "2.5");

    ModalScript script;
    typeInto(f->name, "海賊王");
    script.expectQuestion("名稱已存在, 繼續嗎?", false);
    pressKey(f->name, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->name);
    chooseItem(f->category, 1);  // the same name in another category is new
    pressKey(f->name, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->publisher);
    pressKey(f->publisher, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->name);

    typeInto(f->deposit, "-1");
    script.expectMessage("按金太少.");
    pressKey(f->deposit, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->deposit);
    typeInto(f->deposit, "1e39");
    script.expectMessage("數值錯誤.");
    pressKey(f->deposit, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->deposit);
    typeInto(f->price, "x");
    script.expectError("'x' 不是有效的數值.");
    pressKey(f->price, Qt::Key_Return);
    // An amount is taken as it shows, and shows as it is taken.
    typeInto(f->price, "12.25");
    pressKey(f->price, Qt::Key_Return);
    EXPECT_EQ(f->price->text(), "12.3");
    EXPECT_EQ(f->focusWidget(), f->coupon);
    script.verifyAllShown();
}

// A series' amounts an older file keeps (two decimals, beyond what may be
// typed) move on unjudged while their boxes still show them, and the save
// stores them back as they are; an amount changed is judged.
TEST_F(Catalogue, AnOlderSeriesAmountsLeftAloneMoveOnAndAreKept) {
    auto older = addItem("舊", comics);
    change(older, [](Item& i) {
        i.deposit = 2000000;
        i.price = 9.95f;
    });
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ModalScript script;  // a box nobody expects fails the test
    pressKey(f->deposit, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->price);
    pressKey(f->price, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->coupon);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // the save committed
    EXPECT_EQ(record(older).deposit, 2000000);
    EXPECT_EQ(record(older).price, 9.95f);

    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->deposit, "2000001");
    script.expectMessage("數值錯誤.");
    pressKey(f->deposit, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->deposit);
}

TEST_F(Catalogue, CopyGridShowsLendingsOverdueAndRemovedCopies) {
    auto item = addItem("龍珠", comics);
    auto issue = addSubItem(item, 1);
    auto k1 = addBook(issue, "K1");
    auto k2 = addBook(issue, "K2");
    auto k3 = addBook(issue, "K3");
    auto member = addMember(12, "陳大文");
    const auto today = kavorTDateTime::today();
    lend(k1, member, today - 5, today - 1);
    lend(k2, {}, today - 2, today);
    {
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(k3);
        b->removed = true;
        b.update();
    }
    database.commit();
    auto f = openScreen();
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::Copies), std::vector<std::string>{"2"});
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::Lent), std::vector<std::string>{"2"});
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), (std::vector<std::string>{"3", "0"}));
    EXPECT_EQ(gridColumn(f->book, CopyCol::MemberId), (std::vector<std::string>{"12", "0", ""}));
    EXPECT_EQ(gridColumn(f->book, CopyCol::MemberName), (std::vector<std::string>{"陳大文", "非會員", ""}));
    EXPECT_EQ(gridColumn(f->book, CopyCol::Return), (std::vector<std::string>{"13/12", "14/12", ""}));
    EXPECT_EQ(f->book->cellLook(3, 1).background, clAqua);  // due yesterday
    EXPECT_NE(f->book->cellLook(3, 2).background, clAqua);  // due today
    for (int col : {0, 1, 7}) {
        CellLook look = f->book->cellLook(col, 3);
        EXPECT_EQ(look.background, clRed);
        EXPECT_EQ(look.textColor, clWhite);
    }
}

TEST_F(Catalogue, BrowsingInNameOrderEnablesTheEnds) {
    auto s1 = addItem("一", comics);
    auto s2 = addItem("二", comics);
    auto s3 = addItem("三", comics);
    database.commit();
    auto f = openScreen();
    auto states = [&] {
        return std::vector<bool>{f->firstAction->isEnabled(), f->prevAction->isEnabled(), f->nextAction->isEnabled(),
                                 f->lastAction->isEnabled()};
    };
    EXPECT_EQ(f->currentItem, s1);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    pressKey(f.get(), Qt::Key_F4);
    EXPECT_EQ(f->currentItem, s2);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(f->currentItem, s3);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
    pressKey(f.get(), Qt::Key_F3);
    EXPECT_EQ(f->currentItem, s2);
    pressKey(f.get(), Qt::Key_F8);  // editing: navigation keys do nothing
    pressKey(f.get(), Qt::Key_F2);
    EXPECT_EQ(f->currentItem, s2);
}

TEST_F(Catalogue, QuickInsertNamesTheSeriesAfterItsFirstBarcode) {
    addItem("雜誌一", magazines);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F11);
    EXPECT_EQ(f->no->text(), "1");
    EXPECT_EQ(f->focusWidget(), f->barcode);
    EXPECT_EQ(f->price->text(), "5");
    for (const char* code : {"q1", "q2", "q3"}) {
        typeInto(f->barcode, code);
        pressKey(f->barcode, Qt::Key_Return);
    }
    EXPECT_EQ(f->name->text(), "Q1");
    EXPECT_EQ(gridColumn(f->book, CopyCol::No), (std::vector<std::string>{"1", "2", "3"}));
    pressKey(f.get(), Qt::Key_F9);
    Item saved = record(f->currentItem);
    EXPECT_EQ(saved.name, "Q1");
    EXPECT_EQ(saved.category, magazines);
    ASSERT_EQ(saved.subItems.length(), 1);
    EXPECT_EQ(gridColumn(f->book, CopyCol::Position), (std::vector<std::string>{"8", "8", "8"}));
}

TEST_F(Catalogue, CopyEditsWhileChangingAndTheirCancel) {
    auto item = addItem("柯南", comics);
    auto issue = addSubItem(item, 1);
    auto c1 = addBook(issue, "E1");
    addBook(issue, "E2");
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);

    ModalScript script;
    script.expectTextInput("輸入入貨日期:", "2026/1/5");
    doubleClickCell(f->book, 7, 1);
    EXPECT_EQ(record(c1).enterDate, makeDateTime(2026, 1, 5, 0, 0, 0));
    EXPECT_EQ(gridCell(f->book, CopyCol::Entered, 1), "2026/01/05");
    script.expectTextInput("輸入條碼:", "e2");
    script.expectMessage("條碼已存在.");
    doubleClickCell(f->book, 1, 1);
    script.expectTextInput("輸入條碼:", " ｅ９　");  // full-width forms, the wide blank too
    doubleClickCell(f->book, 1, 1);
    EXPECT_EQ(record(c1).barcode, "E9");
    enterCopy(*f, "2", "E20");
    EXPECT_EQ(count<Book>(), 3);

    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_EQ(count<Book>(), 2);
    EXPECT_EQ(record(c1).barcode, "E1");
    EXPECT_EQ(record(c1).enterDate, kavorTDateTime::today());
}

TEST_F(Catalogue, SearchShowsTheChosenSeries) {
    addItem("一", comics);
    auto two = addItem("二", comics);
    database.commit();
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
        p.items.at(two);
        return mrOk;
    });
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_EQ(f->currentItem, two);
    EXPECT_EQ(f->name->text(), "二");
}

TEST_F(Catalogue, BlankBarcodeIsAskedForAndMayRepeat) {
    addItem("空白", comics);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ModalScript script;
    script.expectQuestion("條碼是空白的, 是否加入嗎?", false);
    enterCopy(*f, "1", "   ");
    EXPECT_EQ(count<Book>(), 0);
    script.expectQuestion("條碼是空白的, 是否加入嗎?", true);
    enterCopy(*f, "1", "   ");
    script.expectQuestion("條碼是空白的, 是否加入嗎?", true);
    typeInto(f->barcode, "   ");
    pressKey(f->barcode, Qt::Key_Tab);
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(f->book, CopyCol::Barcode), (std::vector<std::string>{"   ", "   "}));
    EXPECT_EQ(gridColumn(f->book, CopyCol::No), (std::vector<std::string>{"1", "2"}));
}

// Not a check: pictures of the screen, empty and with a series, and of the
// shelf-moving dialog under a message, for a person to look at:
//   KAVOR_SCREENSHOT=/tmp/catalogue QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 800x600x24' build/<you>/tests/catalogue/test_catalogue --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Screenshot'
TEST_F(Catalogue, DISABLED_Screenshot) {
    const char* base = std::getenv("KAVOR_SCREENSHOT");
    if (!base) GTEST_SKIP();
    auto save = [&](QWidget& w, const char* name) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(base) + "-" + name + ".png")));
    };
    {
        auto f = openScreen();
        save(*f, "empty");
    }
    auto item = addItem("海賊王", comics);
    addBook(addSubItem(item, 1), "A1");
    addBook(addSubItem(item, 2), "A2");
    database.commit();
    auto f = openScreen();
    save(*f, "series");

    THouseForm house(f.get());
    house.show();
    TYesNoForm box(&house);
    box.msg->setText("由位置必須在0至100之間.");
    box.NoButton->hide();
    box.show();
    save(house, "house");
    save(box, "house-message");
}
