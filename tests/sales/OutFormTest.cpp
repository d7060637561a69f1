// The sales counter driven by its keys.
#include "SalesFixture.h"

#include "common/Globals.h"
#include "common/YesNoForm.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"
#include "platform/os/Pty.h"
#include "platform/print/PrintPrinters.h"
#include "printing/ReceiptLayout.h"
#include "sales/DeleteSaleForm.h"
#include "sales/OutForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"
#include "support/PrintJobs.h"
#include "support/PrintTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

std::vector<std::string> gridRow(StringGrid* g, int row) {
    std::vector<std::string> out;
    for (int c = 1; c < g->colCount(); ++c) out.push_back(g->cell(c, row));
    return out;
}

// The bytes a display line arrives as.
std::string displayBytes(const std::string& text) { return std::string("\x1Bs1\x1BQA ") + text + "\r"; }

}  // namespace

class SalesCounter : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        comics = addCategory("漫畫");
        a = issue(title("A", comics), 1, 5, "A1", 40, 100);
        b = issue(title("B", comics), 2, 2, "B1", 20, 50);
        c = issue(title("C"), 3, 1, "C1", 10, 30.5f);
        auto normal = addMemberCategory("普通", 365);
        Member m;
        m.id = 7;
        m.name = "陳大文";
        m.category = normal;
        m.discount = 90;
        m.mark = 12.34f;
        m.message = "記得還書";
        m.expireDate = kavorTDateTime::today() + 30;
        ann = insert(m);
        database.commit();
    }

    void setConfig(int saleMark, bool salePrint, int cashierPort = 0, int displayPort = 0) {
        dbCursor<Config> cur(dbCursorForUpdate);
        if (cur.select() == 0) insert(Config{});
        cur.select();
        cur->saleMark = static_cast<int1>(saleMark);
        cur->salePrint = salePrint;
        cur->cashier_port = static_cast<int1>(cashierPort);
        cur->display_port = static_cast<int1>(displayPort);
        cur->receiptType = 0;
        cur.update();
        database.commit();
    }

    std::unique_ptr<TOutForm> openCounter() {
        auto f = std::make_unique<TOutForm>(nullptr);
        f->show();
        return f;
    }

    static void scan(TOutForm& f, const std::string& barcode, const std::string& quantity = "1") {
        f.amount->setText(quantity);
        enter(f.barcode, barcode);
    }

    dbReference<Category> comics;
    dbReference<SaleSubItem> a, b, c;
    dbReference<Member> ann;
};

TEST_F(SalesCounter, AMembersOrderOfThreeLinesWithDiscountPointsDrawerAndDisplay) {
    shopName = "卡沃書店";
    Pty pole;
    std::filesystem::create_symlink(pole.slaveName, folder / "COM1");
    writeFile("lpt1", "");
    setConfig(100, false, 13, 1);
    auto f = openCounter();
    EXPECT_EQ(f->caption(), "卡沃書店- 銷貨");
    EXPECT_TRUE(f->barcode->isEnabled());  // open before any member number
    EXPECT_TRUE(f->deleteAction->isEnabled());
    EXPECT_FALSE(f->completeAction->isEnabled());

    enter(f->memberId, "card-000000007");
    EXPECT_EQ(f->memberName->text(), "陳大文");
    EXPECT_EQ(f->discount->text(), "90");
    EXPECT_EQ(f->mark->text(), "12.3");
    EXPECT_EQ(f->message->toPlainText().toStdString(), "記得還書");
    EXPECT_EQ(f->messageColor(), clRed);
    EXPECT_FALSE(f->memberId->isEnabled());
    EXPECT_FALSE(f->deleteAction->isEnabled());
    EXPECT_TRUE(f->completeAction->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->barcode);

    scan(*f, "A1", "2");
    EXPECT_EQ(pole.received(), displayBytes("PRICE: 180"));
    scan(*f, "b1");
    scan(*f, "C1");
    scan(*f, "A1");  // joins the row of A and is checked against the stock left
    EXPECT_EQ(pole.received(), displayBytes("PRICE: 45") + displayBytes("PRICE: 27.5") + displayBytes("PRICE: 270"));
    EXPECT_EQ(f->bookName->text(), "C");
    EXPECT_EQ(gridRow(f->grid, 1), (std::vector<std::string>{"", "C", "3", "27.5", "1", "27.5"}));
    EXPECT_EQ(gridRow(f->grid, 2), (std::vector<std::string>{"漫畫", "B", "2", "45", "1", "45"}));
    EXPECT_EQ(gridRow(f->grid, 3), (std::vector<std::string>{"漫畫", "A", "1", "90", "3", "270"}));
    EXPECT_EQ(f->totalAmount->text(), "5");
    EXPECT_EQ(f->total->text(), "342.5");
    EXPECT_EQ(f->receive->text(), "342.5");

    enter(f->barcode, "");  // the total to the customer, the focus to the money
    EXPECT_EQ(f->focusWidget(), f->receive);
    EXPECT_EQ(pole.received(), displayBytes("COUNT: 5            Total: 342.5"));
    enter(f->receive, "400");
    EXPECT_EQ(f->change->text(), "57.5");
    EXPECT_EQ(f->focusWidget(), f->saveButton);
    EXPECT_EQ(readFile("lpt1"), "\x1B\x70\x01\x64\x64");
    EXPECT_EQ(pole.received(), displayBytes("RECEIVE: 400        CHANGE: 57.5"));

    f->message->setPlainText("下次再來\r\n\r\n");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(pole.received(), displayBytes("0"));  // cleared for the next customer
    EXPECT_TRUE(f->memberId->isEnabled());
    EXPECT_FALSE(f->barcode->isEnabled());
    EXPECT_EQ(f->grid->rowCount(), 1);
    EXPECT_EQ(f->total->text(), "0");
    EXPECT_EQ(f->messageColor(), clSilver);

    database.rollback();  // completion committed
    EXPECT_EQ(record(a).count, 2);
    EXPECT_EQ(record(b).count, 1);
    EXPECT_EQ(record(c).count, 0);
    Member m = record(ann);
    EXPECT_FLOAT_EQ(m.mark, 354.8f);  // 100 % of 342.5 added to the 12.3 shown
    EXPECT_EQ(m.message, "下次再來");
    dbCursor<Sale> sales;
    ASSERT_EQ(sales.select(), 3);
    std::vector<std::tuple<oid_t, int, float, int>> lines;
    do lines.emplace_back(sales->saleSubItem.getOid(), sales->count, sales->price, sales->memberId);
    while (sales.next());
    EXPECT_EQ(lines, (std::vector<std::tuple<oid_t, int, float, int>>{
                         {a.getOid(), 3, 90.f, 7}, {b.getOid(), 1, 45.f, 7}, {c.getOid(), 1, 27.5f, 7}}));
}

TEST_F(SalesCounter, ARentalCopyOnTheShelfIsSoldOnTheSpot) {
    {
        dbCursor<Category> cur(dbCursorForUpdate);
        cur.at(comics);
        cur->purchase = 3;
        cur->sale = 8;
        cur.update();
    }
    auto sub = addSubItem(addItem("火影", comics), 4);
    auto copy = addBook(sub, "R1");
    auto lent = addBook(sub, "R2");
    auto removed = addBook(sub, "R3");
    {
        Lend l;
        l.book = lent;
        insert(l);
        dbCursor<Book> cur(dbCursorForUpdate);
        cur.at(removed);
        cur->removed = true;
        cur.update();
    }
    database.commit();
    auto f = openCounter();
    enter(f->memberId, "");
    EXPECT_EQ(f->memberName->text(), "非會員");
    EXPECT_FALSE(f->completeAction->isEnabled());

    ModalScript script;
    const int beeps = beepCount();
    script.expectMessage("找不到貨品.");
    scan(*f, "NOPE");
    EXPECT_EQ(beepCount(), beeps + 1);
    script.expectMessage("在 '進貨' 沒有這條碼貨品, 貨庫內的貨品又己租出, 所以不能銷售.");
    scan(*f, "R2");
    script.expectMessage("在 '進貨' 沒有這條碼貨品, 貨庫內的貨品又己刪除, 所以不能銷售.");
    scan(*f, "R3");
    EXPECT_EQ(beepCount(), beeps + 1);
    script.expectQuestion("在 '進貨' 沒有這條碼貨品, 貨庫內的有這條碼貨品, 把它銷售嗎?", false);
    scan(*f, "R1");
    EXPECT_FALSE(record(copy).removed);

    // The copy becomes sale goods before the stock check: two of it are refused.
    script.expectQuestion("在 '進貨' 沒有這條碼貨品, 貨庫內的有這條碼貨品, 把它銷售嗎?", true);
    script.expectMessage("數量不足.");
    scan(*f, "R1", "2");
    EXPECT_TRUE(record(copy).removed);
    EXPECT_EQ(count<SaleItem>(), 4);
    EXPECT_EQ(f->grid->rowCount(), 1);
    scan(*f, "R1");  // now a sale issue
    script.verifyAllShown();
    EXPECT_EQ(gridRow(f->grid, 1), (std::vector<std::string>{"漫畫", "火影", "4", "8", "1", "8"}));

    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_TRUE(record(copy).removed);
    dbCursor<SaleSubItem> sold;
    dbQuery q;
    q = "barcode=", std::string("R1");
    ASSERT_EQ(sold.select(q), 1);
    EXPECT_EQ(sold->count, 0);
    EXPECT_EQ(count<Sale>(), 1);
}

// The next item's scan often comes while a box is up: it answers nothing and
// sells nothing, and the clerk answers and scans again.
TEST_F(SalesCounter, AScanIntoABoxAnswersNothing) {
    auto f = openCounter();
    enter(f->memberId, "");
    scan(*f, "A1");
    ModalScript script;
    script.expectKeys("找不到貨品.", [](QWidget& box) {
        expectScanRefused(box, "B1");
        pressKey(&box, Qt::Key_Return);
    });
    scan(*f, "NOPE");
    script.verifyAllShown();
    EXPECT_EQ(f->grid->rowCount(), 2);

    script.expectKeys("取消此單?", [](QWidget& box) {
        expectScanRefused(box, "B1");
        pressKey(&box, Qt::Key_F12);
    });
    pressKey(f.get(), Qt::Key_F12);
    script.verifyAllShown();
    EXPECT_EQ(f->grid->rowCount(), 2);
    EXPECT_EQ(record(a).count, 4);
    EXPECT_EQ(record(b).count, 2);
}

TEST_F(SalesCounter, CancellingRollsTheOrderBackAndKeepsTheCounterOpen) {
    auto f = openCounter();
    enter(f->memberId, "");
    scan(*f, "A1", "3");
    EXPECT_EQ(record(a).count, 2);
    EXPECT_TRUE(f->completeAction->isEnabled());

    ModalScript script;
    script.expectQuestion("取消此單?", false);
    pressKey(f.get(), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->grid->rowCount(), 2);
    script.expectQuestion("取消此單?", true);
    clickButton(f->BitBtn8);
    script.verifyAllShown();
    EXPECT_TRUE(f->isVisible());  // cleared for the next customer, still open
    EXPECT_EQ(f->grid->rowCount(), 1);
    EXPECT_EQ(record(a).count, 5);
    EXPECT_EQ(count<Sale>(), 0);
    EXPECT_TRUE(f->deleteAction->isEnabled());

    pressKey(f.get(), Qt::Key_F12);  // nothing open: it closes
    EXPECT_FALSE(f->isVisible());
}

TEST_F(SalesCounter, TheMemberPickerFillsTheNumberAndRunsItsStep) {
    auto f = openCounter();
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrCancel; });
    clickButton(f->searchMemberButton);
    EXPECT_TRUE(f->memberId->isEnabled());
    EXPECT_EQ(f->memberId->text(), "");
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) { doubleClickCell(p.grid, 0, 1); });
    clickButton(f->searchMemberButton);
    script.verifyAllShown();
    EXPECT_EQ(f->memberId->text(), "7");
    EXPECT_EQ(f->member, ann);
    EXPECT_EQ(f->memberName->text(), "陳大文");
    EXPECT_FALSE(f->searchMemberButton->isEnabled());
}

TEST_F(SalesCounter, MembersRefusedOrAskedAbout) {
    auto normal = addMemberCategory("短期", 30);
    auto bad = addMember(8, "黑名單", normal, true);
    {
        dbCursor<Member> m(dbCursorForUpdate);
        m.at(bad);
        m->discount = 50;
        m.update();
    }
    auto late = addMember(9, "過期", normal);  // its expiry date lies in the past
    database.commit();
    auto f = openCounter();
    ModalScript script;
    const int beeps = beepCount();
    script.expectMessage("會員編號錯誤.");
    enter(f->memberId, "0");
    script.expectMessage("找不到會員編號.");
    enter(f->memberId, "12");
    EXPECT_EQ(beepCount(), beeps + 2);
    script.expectForm<TYesNoForm>([](TYesNoForm& box) {
        EXPECT_EQ(box.msg->text(), "黑名單會員不能購貨.");
        EXPECT_EQ(box.msg->fontColor(), noteRed);
        EXPECT_TRUE(box.NoButton->isHidden());
        EXPECT_EQ(box.YesButton->text().toStdString(), "確定");
        EXPECT_EQ(box.YesButton->x(), 158);
        return mrOk;
    });
    enter(f->memberId, "8");
    EXPECT_TRUE(f->memberId->isEnabled());
    EXPECT_EQ(f->memberId->selectedText().toStdString(), "8");
    EXPECT_EQ(f->discount->text(), "0");  // a refused member's rate prices nothing
    script.expectQuestion("這會員已過期, 繼續租借嗎?", false);
    enter(f->memberId, "9");
    EXPECT_TRUE(f->memberId->isEnabled());
    script.expectQuestion("這會員已過期, 繼續租借嗎?", true);
    enter(f->memberId, "9");
    script.verifyAllShown();
    EXPECT_EQ(f->member, late);
    EXPECT_FALSE(f->memberId->isEnabled());
}

TEST_F(SalesCounter, QuantitiesOutsideTheirFieldAndPaymentsShortAreRefused) {
    auto f = openCounter();
    ModalScript script;
    script.expectMessage("數量錯誤.");
    enter(f->amount, "32768");
    EXPECT_EQ(f->focusWidget(), f->amount);
    script.expectMessage("數量錯誤.");
    enter(f->amount, "1.5");
    enter(f->amount, "2");
    EXPECT_EQ(f->focusWidget(), f->barcode);
    script.expectMessage("數量錯誤.");  // never wrapped to a negative count
    scan(*f, "A1", "65537");
    EXPECT_EQ(record(a).count, 5);
    EXPECT_EQ(count<Sale>(), 0);

    // Lines scanned before any member number: the sales list, whose void commits, closes.
    scan(*f, "A1");
    EXPECT_FALSE(f->deleteAction->isEnabled());
    pressKey(f.get(), Qt::Key_F5);
    script.verifyAllShown();

    script.expectMessage("收取不能少於應收.");
    enter(f->receive, "99.9");
    EXPECT_EQ(f->receive->text(), "100");
    enter(f->receive, "99.98");  // taken as it shows
    EXPECT_EQ(f->receive->text(), "100");
    EXPECT_EQ(f->change->text(), "0");
    script.verifyAllShown();
}

TEST_F(SalesCounter, ANewUnitPriceChangesTheLineAndTheTotal) {
    auto f = openCounter();
    scan(*f, "A1", "2");
    scan(*f, "B1");
    ModalScript script;
    script.expectTextInput("輸入新單價:", "80.5");
    doubleClickCell(f->grid, 2, 2);
    script.verifyAllShown();
    EXPECT_EQ(gridRow(f->grid, 2), (std::vector<std::string>{"漫畫", "A", "1", "80.5", "2", "161"}));
    EXPECT_EQ(f->total->text(), "211");
    EXPECT_EQ(f->receive->text(), "211");
    dbCursor<Sale> s;
    dbQuery q;
    q = "saleSubItem=", a;
    ASSERT_EQ(s.select(q), 1);
    EXPECT_FLOAT_EQ(s->price, 80.5f);
    EXPECT_EQ(record(a).count, 3);  // the stock is as it was
}

// 找贖 is what 收取 and 應收 show: once a step sets 收取 back to 應收, no
// change is due until money is taken again.
TEST_F(SalesCounter, TheChangeShownAlwaysFollowsTheAmountsShown) {
    auto f = openCounter();
    ModalScript script;
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"a scan", [&] { scan(*f, "B1"); }},
        {"a new price",
         [&] {
             script.expectTextInput("輸入新單價:", "30");
             doubleClickCell(f->grid, 2, 1);
         }},
        {"an empty barcode", [&] { enter(f->barcode, ""); }},
        {"money short",
         [&] {
             script.expectMessage("收取不能少於應收.");
             enter(f->receive, "1");
         }},
    };
    scan(*f, "A1");
    for (const auto& [what, step] : steps) {
        enter(f->receive, "500");
        ASSERT_NE(f->change->text(), "0") << what;
        step();
        script.verifyAllShown();
        EXPECT_EQ(f->receive->text(), f->total->text()) << what;
        EXPECT_EQ(f->change->text(), "0") << what;
    }
}

TEST_F(SalesCounter, AUnitPriceOrPaymentBeyondAnyAmountIsRefused) {
    auto f = openCounter();
    scan(*f, "A1", "2");
    ModalScript script;
    script.expectTextInput("輸入新單價:", "1e39").expectMessage("數值錯誤.");
    doubleClickCell(f->grid, 2, 1);
    script.expectMessage("數值錯誤.");
    enter(f->receive, "12345678901234567");
    script.verifyAllShown();
    EXPECT_EQ(gridRow(f->grid, 1), (std::vector<std::string>{"漫畫", "A", "1", "100", "2", "200"}));
    EXPECT_EQ(f->total->text(), "200");
    EXPECT_EQ(f->change->text(), "0");
    dbCursor<Sale> s;
    ASSERT_EQ(s.select(), 1);
    EXPECT_FLOAT_EQ(s->price, 100);
}

TEST_F(SalesCounter, CompletionPrintsTheReceiptWhenTheSettingsAsk) {
    std::vector<PrintItem> printed;
    double pageHeight = 0;
    setTestPrinters(TestPrinters{{"Roll"}, 0});
    setPrintSpooler([&](const PrintDocument& doc, const std::string&, const std::vector<int>&) {
        printed = doc.items(1);
        pageHeight = doc.paperHeightMm();
        return true;
    });
    setConfig(0, true);
    auto f = openCounter();
    enter(f->memberId, "7");
    scan(*f, "A1", "2");
    enter(f->receive, "200");
    pressKey(f.get(), Qt::Key_F9);
    setPrintSpooler(nullptr);
    setTestPrinters(std::nullopt);

    auto at = [&](const std::string& text) -> const PrintItem* {
        for (const auto& it : printed)
            if (it.text == text) return &it;
        return nullptr;
    };
    for (const char* text : {"應收:", "收取:", "找贖:", "180", "200", "20", "會員: 7", "總數量: 2", "A"})
        EXPECT_NE(at(text), nullptr) << text;
    ASSERT_NE(at("應收:"), nullptr);
    ASSERT_NE(at("會員: 7"), nullptr);
    const double y = at("應收:")->y1;
    EXPECT_DOUBLE_EQ(at("收取:")->y1, y + 500);  // 5 mm apart, in canvas units
    EXPECT_DOUBLE_EQ(at("會員: 7")->y1, y);
    EXPECT_DOUBLE_EQ(at("總數量: 2")->y1, y + 500);
    EXPECT_GE(pageHeight, y / 100 + 25);  // the roll ends below the footer
    database.rollback();
    EXPECT_EQ(count<Sale>(), 1);  // printed and committed
    EXPECT_FLOAT_EQ(record(ann).mark, 12.34f);  // no points with the rate 0
}

TEST_F(SalesCounter, AReceiptThatCannotBeBuiltNeverKeepsTheSaleFromBeingStored) {
    // A damaged logo in the stored A4 layout: the receipt cannot be built.
    ReceiptSetup damaged;
    damaged.image = dbArray<int1>({1, 2, 3});
    insert(damaged);
    setConfig(0, true);
    {
        dbCursor<Config> cur(dbCursorForUpdate);
        cur.select();
        cur->receiptType = 1;
        cur.update();
    }
    database.commit();
    const std::string why = jpegErrorOf(std::string("\x01\x02\x03", 3));
    // In Chinese, with libjpeg's reason on the second line.
    ASSERT_EQ(why.rfind("不是有效的 JPEG 圖片.\n", 0), 0u) << why;

    auto f = openCounter();
    enter(f->memberId, "7");
    scan(*f, "A1", "2");
    enter(f->receive, "200");
    ModalScript script;
    // The next customer's scan meets the error: it stays until the clerk answers.
    script.expectKeys(why, [](QWidget& box) {
        expectScanRefused(box, "A1");
        pressKey(&box, Qt::Key_Return);
    });
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<Sale>(), 1);  // stored once, and the counter is ready for the next customer
    EXPECT_EQ(f->grid->rowCount(), 1);
}

// The receipt is printed once the sale is stored: a commit that fails shows
// its own box alone and prints nothing.
TEST_F(SalesCounter, ASaleThatIsNotStoredPrintsNoReceipt) {
    setConfig(0, true);
    saveRollLayout(rollLayoutDesign());
    database.commit();
    CountedPrintJobs printer;
    FullDisk disk;
    auto f = openCounter();
    enter(f->memberId, "7");
    scan(*f, "A1", "2");
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(printer.jobs, 0);
    EXPECT_EQ(f->grid->rowCount(), 1);
    database.rollback();
    EXPECT_EQ(count<Sale>(), 0);
    EXPECT_EQ(record(a).count, 5);
}

TEST_F(SalesCounter, CompletingAMembersEmptyOrderStoresTheMessageAndThePointsShown) {
    setConfig(100, true);
    auto f = openCounter();
    enter(f->memberId, "7");
    f->message->setPlainText("改了");
    ModalScript script;
    script.expectMessage("請先輸入銷售貨品.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    Member m = record(ann);
    EXPECT_EQ(m.message, "改了");
    EXPECT_FLOAT_EQ(m.mark, 12.3f);  // the points as shown, nothing added
    EXPECT_FALSE(f->completeAction->isEnabled());
}

TEST_F(SalesCounter, TheSalesListOpensBetweenOrders) {
    auto f = openCounter();
    ModalScript script;
    script.expectForm<TDeleteSaleForm>([](TDeleteSaleForm& list) {
        EXPECT_EQ(list.caption(), "銷貨列表");
        return mrCancel;
    });
    pressKey(f.get(), Qt::Key_F5);
    script.verifyAllShown();
}
