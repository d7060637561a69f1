// Deleting, undeleting and moving on the catalogue screen, the batch insert
// and the lists behind its grids.
#include "BookstoreFixture.h"

#include "catalogue/BatchInsertForm.h"
#include "catalogue/CatalogueRules.h"
#include "catalogue/SearchBookForm.h"
#include "common/TimeForm.h"
#include "printing/ListForm.h"

#include <gtest/gtest.h>

class CatalogueEdit : public BookstoreTest {
protected:
    // The picker answered with the target series chosen.
    static void pickSeries(ModalScript& script, dbReference<Item> target) {
        script.expectForm<TSearchBookForm>([target](TSearchBookForm& p) {
            p.items.at(target);
            return mrOk;
        });
    }
    dbReference<Hold> hold(dbReference<SubItem> issue, dbReference<Member> member, int position) {
        Hold h;
        h.subItem = issue;
        h.member = member;
        h.position = static_cast<int2>(position);
        h.holdDate = kavorTDateTime::today();
        return insert(h);
    }
};

TEST_F(CatalogueEdit, MarkRemovedThenUndelete) {
    auto item = addItem("柯南", comics);
    auto issue = addSubItem(item, 7);
    addCopy(issue, "K71", 3);
    auto second = addCopy(issue, "K72", 3);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    clickCell(f->book, 0, 2);

    ModalScript script;
    script.expectQuestion("刪除第7期第2貨品嗎?  ", true);
    script.expectQuestion("永久刪除嗎?  ", false);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_TRUE(record(second).removed);
    EXPECT_EQ(gridCell(f->subItem, IssueCol::Copies, 1), "1");
    EXPECT_EQ(f->book->cellLook(1, 2).background, clRed);
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), (std::vector<std::string>{"2", "0"}));

    script.expectQuestion("取消刪除第7期第2貨品嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_FALSE(record(second).removed);
    EXPECT_EQ(gridCell(f->subItem, IssueCol::Copies, 1), "2");
    EXPECT_NE(f->book->cellLook(1, 2).background, clRed);
}

TEST_F(CatalogueEdit, DeleteForGoodTakesHoldsAndHistoryAndRefusesLentCopies) {
    auto item = addItem("海賊王", comics);
    auto member = addMember(12, "陳大文");
    auto four = addSubItem(item, 4);
    auto three = addSubItem(item, 3);
    addCopy(three, "S31", 3);
    hold(three, member, 1);
    auto withHistory = addCopy(four, "S41", 3);
    auto lent = addCopy(four, "S42", 3);
    addCopy(four, "S43", 3);
    returned(withHistory, member, kavorTDateTime::today() - 10);
    lend(lent, member, kavorTDateTime::today() - 1, kavorTDateTime::today() + 2);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ASSERT_EQ(gridColumn(f->subItem, IssueCol::No), (std::vector<std::string>{"4", "3"}));

    ModalScript script;
    clickCell(f->subItem, 0, 2);
    clickCell(f->book, 0, 1);
    script.expectQuestion("刪除第3期第1貨品嗎?  ", true);
    script.expectQuestion("永久刪除嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::No), std::vector<std::string>{"4"});
    EXPECT_EQ(count<Hold>(), 0);
    EXPECT_EQ(count<SubItem>(), 1);
    EXPECT_TRUE(f->saveAction->isEnabled());  // still changing the series
    EXPECT_FALSE(f->name->isReadOnly());

    EXPECT_EQ(gridCell(f->subItem, IssueCol::Lendings, 1), "1");
    clickCell(f->book, 0, 2);
    script.expectMessage("不能刪除.");
    pressKey(f.get(), Qt::Key_F7);
    clickCell(f->book, 0, 1);
    script.expectQuestion("刪除第4期第1貨品嗎?  ", true);
    script.expectQuestion("永久刪除嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(gridCell(f->subItem, IssueCol::Lendings, 1), "0");
    EXPECT_EQ(f->subItem->row(), 1);
    EXPECT_EQ(gridColumn(f->book, CopyCol::Barcode), (std::vector<std::string>{"S42", "S43"}));
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_EQ(count<Lend>(), 1);
}

TEST_F(CatalogueEdit, DeletingASeriesWithoutIssuesCommitsTheWholeEdit) {
    auto first = addItem("一", comics);
    auto empty = addItem("二", comics);
    auto moved = addBook(addSubItem(first, 1), "M1");
    auto other = addItem("三", comics);
    addBook(addSubItem(other, 1), "M2");
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F4);
    ASSERT_EQ(f->currentItem, empty);
    pressKey(f.get(), Qt::Key_F8);
    // Something else done during the edit goes with the series' commit.
    {
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(moved);
        b->barcode = "M1X";
        b.update();
    }
    ModalScript script;
    script.expectQuestion("刪除整個系列嗎?  ", false);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(count<Item>(), 3);
    script.expectQuestion("刪除整個系列嗎?  ", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<Item>(), 2);
    EXPECT_EQ(record(moved).barcode, "M1X");
    EXPECT_EQ(f->currentItem, first);
    EXPECT_FALSE(f->saveAction->isEnabled());
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_TRUE(f->noPanel->isHidden());
}

TEST_F(CatalogueEdit, MoveRefusesAnEmptySourceAndTheSameSeries) {
    auto empty = addItem("一", comics);
    auto full = addItem("二", comics);
    addCopy(addSubItem(full, 1), "F1", 3);
    addCopy(addSubItem(full, 2), "F2", 3);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ModalScript script;
    pickSeries(script, full);
    script.expectMessage("沒有資料.");
    f->moveAction->execute();
    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    pressKey(f.get(), Qt::Key_F4);
    ASSERT_EQ(f->currentItem, full);
    pressKey(f.get(), Qt::Key_F8);
    pickSeries(script, full);
    script.expectMessage("目標系列和移動系列不能相同.");
    f->moveAction->execute();
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        // The picker only chooses: its import, which would commit the edit, is not there.
        EXPECT_TRUE(p.actionPanel->isHidden());
        pressKey(&p, Qt::Key_F4);
        return mrCancel;
    });
    f->moveAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(record(full).subItems.length(), 2);
    EXPECT_EQ(record(empty).subItems.length(), 0);
}

TEST_F(CatalogueEdit, MovedCopyJoinsTheTargetIssueOfItsNumber) {
    auto source = addItem("一", comics);
    auto target = addItem("二", comics);
    auto alone = addCopy(addSubItem(source, 5), "S5", 3);
    addCopy(addSubItem(source, 6), "S6", 3);
    auto targetFive = addSubItem(target, 5);
    addCopy(targetFive, "T51", 3);
    addCopy(targetFive, "T52", 3);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    clickCell(f->subItem, 0, 2);
    ASSERT_EQ(gridCell(f->subItem, IssueCol::No, 2), "5");

    ModalScript script;
    pickSeries(script, target);
    script.expectQuestion("移動第5期第1貨品到 '二' 嗎?", true);
    f->moveAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::No), std::vector<std::string>{"6"});
    EXPECT_EQ(f->subItem->row(), 1);

    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    Book joined = record(alone);
    EXPECT_EQ(joined.subItem, targetFive);
    EXPECT_EQ(joined.no, 3);
    EXPECT_EQ(joined.barcode, "S5");
    EXPECT_EQ(record(source).subItems.length(), 1);
    EXPECT_EQ(record(targetFive).books.length(), 3);
}

TEST_F(CatalogueEdit, MovedIssueGoesWholeToATargetWithoutItsNumberAndCancelUndoesIt) {
    auto source = addItem("一", comics);
    auto target = addItem("二", comics);
    auto member = addMember(30, "甲");
    auto five = addSubItem(source, 5);
    auto c1 = addCopy(five, "A51", 3);
    auto c2 = addCopy(five, "A52", 3);
    auto h = hold(five, member, 1);
    addBook(addSubItem(source, 6), "A6");
    auto targetOne = addSubItem(target, 1);
    addBook(targetOne, "B1");
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    clickCell(f->subItem, 0, 2);
    clickCell(f->book, 0, 2);

    ModalScript script;
    pickSeries(script, target);
    script.expectQuestion("移動第5期第2貨品到 '二' 嗎?", true);
    f->moveAction->execute();
    EXPECT_EQ(gridColumn(f->subItem, IssueCol::No), std::vector<std::string>{"6"});
    EXPECT_EQ(record(five).item, target);
    EXPECT_EQ(oids(record(target).subItems), (std::vector<oid_t>{targetOne.getOid(), five.getOid()}));
    EXPECT_EQ(oids(record(five).books), (std::vector<oid_t>{c1.getOid(), c2.getOid()}));
    EXPECT_EQ(oids(record(five).holds), std::vector<oid_t>{h.getOid()});

    script.expectQuestion("取消此單?", true);
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_EQ(record(five).item, source);
    EXPECT_EQ(record(target).subItems.length(), 1);
}

TEST_F(CatalogueEdit, OneCopySeriesMovesWholeAndIsRemoved) {
    auto source = addItem("一", comics);
    auto target = addItem("二", comics);
    auto member = addMember(30, "甲");
    request(member, source);
    auto copy = addCopy(addSubItem(source, 2), "W2", 3);
    auto targetTwo = addSubItem(target, 2);
    addCopy(targetTwo, "V2", 3);
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    ModalScript script;
    pickSeries(script, target);
    script.expectQuestion("移動整個系列到 '二' 嗎?", true);
    f->moveAction->execute();
    script.verifyAllShown();
    database.rollback();  // committed already
    EXPECT_EQ(count<Item>(), 1);
    EXPECT_EQ(count<Request>(), 0);
    EXPECT_EQ(count<SubItem>(), 1);
    EXPECT_EQ(record(copy).subItem, targetTwo);
    EXPECT_EQ(record(copy).no, 2);
    EXPECT_EQ(f->currentItem, target);
    EXPECT_FALSE(f->saveAction->isEnabled());
}

TEST_F(CatalogueEdit, BatchInsertSkipsExistingBarcodes) {
    auto f = openScreen();
    ModalScript script;
    auto answer = [](const char* from, const char* to, bool nameBox, bool publisherBox) {
        return [=](TBatchInsertForm& d) {
            EXPECT_EQ(d.category->items(), (std::vector<std::string>{"漫畫", "雜誌"}));
            d.category->setItemIndex(1);
            typeInto(d.from, from);
            typeInto(d.to, to);
            d.name->setChecked(nameBox);
            d.publisher->setChecked(publisherBox);
            pressKey(&d, Qt::Key_F10);
        };
    };
    script.expectForm<TBatchInsertForm>(answer("0001", "0003", true, false));
    script.expectMessage("已成功加入3貨品.");
    clickButton(f->batchInsertButton);
    database.rollback();  // committed already
    ASSERT_EQ(count<Item>(), 3);
    EXPECT_EQ(f->name->text(), "V0001");
    dbCursor<Book> b;
    dbQuery q;
    q = "barcode=", std::string("V0002");
    ASSERT_EQ(b.select(q), 1);
    EXPECT_EQ(b->position, 8);
    EXPECT_EQ(b->no, 1);
    SubItem issue = record(b->subItem);
    EXPECT_EQ(issue.no, 1);
    Item made = record(issue.item);
    EXPECT_EQ(made.name, "V0002");
    EXPECT_EQ(made.publisher, "");
    EXPECT_EQ(made.category, magazines);
    EXPECT_FLOAT_EQ(made.price, 5);
    EXPECT_EQ(gridColumn(f->categoryCount, CategoryCountCol::Copies), (std::vector<std::string>{"0", "3"}));

    script.expectForm<TBatchInsertForm>(answer("0001", "0003", true, false));
    script.expectMessage("已成功加入0貨品.");
    clickButton(f->batchInsertButton);
    script.expectForm<TBatchInsertForm>(answer("5", "5", true, false));  // nothing, no message
    clickButton(f->batchInsertButton);
    script.expectForm<TBatchInsertForm>([](TBatchInsertForm& d) { pressKey(&d, Qt::Key_F12); });
    clickButton(f->batchInsertButton);
    script.expectForm<TBatchInsertForm>(answer("8", "10", false, true));
    script.expectMessage("已成功加入3貨品.");
    clickButton(f->batchInsertButton);
    script.verifyAllShown();
    EXPECT_EQ(count<Item>(), 6);
    q = "barcode=", std::string("V10");
    ASSERT_EQ(b.select(q), 1);
    Item publisherOnly = record(record(b->subItem).item);
    EXPECT_EQ(publisherOnly.name, "");
    EXPECT_EQ(publisherOnly.publisher, "V10");
}

TEST_F(CatalogueEdit, CopyAndIssueListsInTheListWindow) {
    auto item = addItem("龍珠", comics);
    auto issue = addSubItem(item, 4);
    auto c1 = addBook(issue, "L1");
    auto c2 = addBook(issue, "L2");
    auto member = addMember(12, "陳大文");
    auto other = addMember(13, "李小明");
    returned(c1, member, makeDateTime(2026, 3, 2, 10, 0, 0), 3, 0, 1, 0);
    returned(c2, {}, makeDateTime(2026, 3, 9, 11, 0, 0), 2.5f, 1, 0, 0.5f);
    returned(c1, other, makeDateTime(2026, 3, 5, 12, 0, 0), 4, 0, 0, 0);
    hold(issue, member, 1);
    hold(issue, other, 2);
    addBook(addSubItem(item, 1), "N1");  // no holds, no lendings
    database.commit();
    auto f = openScreen();

    ModalScript script;
    script.expectForm<TListForm>([](TListForm& l) {
        EXPECT_TRUE(l.deleteButton->isHidden());
        EXPECT_EQ(l.reportTitle->text(), "龍珠第4期條碼 'L1' 的租借記錄 (2)");
        EXPECT_EQ(gridRows(l.grid, {"會員編號", "會員名稱", "租日"}),
                  (GridTexts{{"12", "陳大文", "2026/03/02"}, {"13", "李小明", "2026/03/05"}}));
        EXPECT_EQ(l.grid->colWidth(1), 400);
        return mrCancel;
    });
    doubleClickCell(f->book, 1, 1);

    script.expectForm<TListForm>([](TListForm& l) {
        EXPECT_EQ(l.reportTitle->text(), "龍珠第4期留貨記錄 (2)");
        EXPECT_EQ(gridRows(l.grid, {"會員編號", "會員名稱", "位置", "日期"}),
                  (GridTexts{{"12", "陳大文", "1", "2026/12/14"}, {"13", "李小明", "2", "2026/12/14"}}));
        return mrCancel;
    });
    doubleClickCell(f->subItem, 3, 1);
    doubleClickCell(f->subItem, 3, 2);  // "0": nothing
    doubleClickCell(f->subItem, 4, 2);

    script.expectForm<TTimeForm>([](TTimeForm& t) {
        EXPECT_EQ(t.msg->text(), "請輸入查詢時段:");
        EXPECT_TRUE(t.total->isHidden());
        EXPECT_TRUE(t.category->isHidden());
        EXPECT_EQ(t.from->stamp(), makeDateTime(2026, 3, 2, 10, 0, 0).stamp);
        EXPECT_EQ(t.to->stamp(), makeDateTime(2026, 3, 9, 11, 0, 0).stamp);
        return mrOk;
    });
    script.expectForm<TListForm>([](TListForm& l) {
        EXPECT_EQ(l.reportTitle->text(), "龍珠第4期租借記錄 (3)");
        EXPECT_EQ(l.subTitle->text(), "總租金: 10.5      總套票: 1.5");
        EXPECT_EQ(gridRows(l.grid, {"會員編號", "會員名稱", "租日", "租金", "套票", "罰款", "罰票"}),
                  (GridTexts{{"-", "非會員", "2026/03/09", "2.5", "1", "0", "0.5"},
                             {"13", "李小明", "2026/03/05", "4", "0", "0", "0"},
                             {"12", "陳大文", "2026/03/02", "3", "0", "1", "0"}}));
        return mrCancel;
    });
    doubleClickCell(f->subItem, 4, 1);

    // A period without lendings shows nothing.
    script.expectForm<TTimeForm>([](TTimeForm& t) {
        t.from->setStamp(makeDateTime(2026, 3, 6, 0, 0, 0).stamp);
        t.to->setStamp(makeDateTime(2026, 3, 8, 0, 0, 0).stamp);
        return mrOk;
    });
    doubleClickCell(f->subItem, 4, 1);
    script.verifyAllShown();
}
