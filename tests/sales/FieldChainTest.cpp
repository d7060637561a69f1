// Tab and Shift+Tab on the sales screens keep to the fields a scan may meet,
// so a stray key before a scan never sends the scan's Enter to a button; a
// command run on a list never leaves the next scan in the list.
#include "SalesFixture.h"

#include "members/SearchMemberForm.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace {

class SalesChain : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        auto comics = addCategory("漫畫");
        goods = title("A", comics);
        issue(goods, 1, 5, "A1", 40, 100);
        a2 = issue(goods, 2, 5, "A2", 40, 100);
        addMember(7, "陳大文", addMemberCategory("普通", 0));
        database.commit();
    }

    // The scanner types into whatever has the focus.
    static void scanAtFocus(QWidget* form, const std::string& code) { enterFromDevice(form, code); }

    dbReference<SaleItem> goods;
    dbReference<SaleSubItem> a2;
};

struct ChainState {
    std::unique_ptr<Form> screen;
    std::vector<ChainField> chain;
};

std::vector<ChainField> salesChain(TOutForm& f) {
    return {{f.memberId, "會員編號"}, {f.barcode, "條碼"}, {f.amount, "數量"}};
}

std::vector<ChainField> stockInChain(TInForm& f) {
    return {{f.category, "類別"},      {f.name, "名稱"},         {f.publisher, "出版社"},
            {f.author, "作者"},        {f.purchasePrice, "採購金額"}, {f.salePrice, "銷售金額"},
            {f.no, "期數"},            {f.count, "數量"},        {f.barcode, "條碼"},
            {f.barcodeSearch, "條碼找尋"}};
}

std::unique_ptr<TOutForm> salesCounter() {
    auto f = std::make_unique<TOutForm>(nullptr);
    f->show();
    return f;
}

std::unique_ptr<TInForm> stockIn() {
    auto f = std::make_unique<TInForm>(nullptr);
    EXPECT_TRUE(f->loadCategories());
    f->show();
    return f;
}

TEST_F(SalesChain, TabAndShiftTabKeepToTheFieldsAScanMayMeet) {
    const std::vector<std::pair<std::string, std::function<ChainState()>>> states{
        {"銷貨, opened",
         [] {
             auto f = salesCounter();
             auto chain = salesChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"銷貨, a member shown",  // the member number is closed
         [] {
             auto f = salesCounter();
             enter(f->memberId, "7");
             enter(f->barcode, "A1");
             auto chain = salesChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"進貨, browsing",  // only the barcode search takes typing
         [] {
             auto f = stockIn();
             auto chain = stockInChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"進貨, a stock-in line",
         [] {
             auto f = stockIn();
             pressKey(f.get(), Qt::Key_F6);
             chooseItem(f->category, 0);
             pressKey(f->category, Qt::Key_Return);
             enter(f->name, "B");
             enter(f->publisher, "");
             enter(f->author, "");
             enter(f->purchasePrice, "10");
             enter(f->salePrice, "20");
             enter(f->no, "1");
             enter(f->count, "3");
             auto chain = stockInChain(*f);
             return ChainState{std::move(f), chain};
         }},
    };
    for (const auto& [name, open] : states) {
        ChainState s = open();
        expectTabKeepsToChain(s.screen.get(), s.chain, name);
    }
}

}  // namespace

// A scan typed into 收取 (reached by a click) between orders is no amount: it
// says so, as during an order, and sells nothing.
TEST_F(SalesChain, AScanThatLandsInReceivedIsRefusedAndSellsNothing) {
    auto f = salesCounter();
    f->receive->setFocus(Qt::MouseFocusReason);  // as a click leaves it
    ASSERT_EQ(f->focusWidget(), f->receive);
    ModalScript script;
    script.expectError("'0A1' 不是有效的數值.");
    typeKeys(f.get(), "A1");
    pressKey(f.get(), Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f->receive->selectedText().toStdString(), "0A1");
    EXPECT_EQ(count<Sale>(), 0);
}

// Keys as the X server sends them (a capital is Shift, then the letter in the
// same millisecond): wherever a click left the focus, the whole scan reaches
// the scan field.
TEST_F(SalesChain, EveryKeyOfAScanReachesTheScanFieldWhereverTheFocusWas) {
    {
        auto f = salesCounter();
        enter(f->memberId, "7");
        enter(f->barcode, "A1");
        expectScansReach(f.get(), f->barcode, {{"the order", f->grid}, {"nowhere", nullptr}}, "銷貨");
    }
    auto f = stockIn();
    expectScansReach(f.get(), f->barcodeSearch, {{"the issues", f->saleSubItem}, {"nowhere", nullptr}},
                     "進貨, browsing");
    pressKey(f.get(), Qt::Key_F8);  // the title shown is changed
    enter(f->no, "3");
    enter(f->count, "2");
    expectScansReach(f.get(), f->barcode, {{"the issues", f->saleSubItem}, {"nowhere", nullptr}}, "進貨, a line");
}

// A new unit price by a double click on a line ends with the focus in 條碼,
// as a command's key leaves it: the next scan is sold, and Enter on the empty
// 條碼 goes on to 收取, where the amount typed next is taken.
TEST_F(SalesChain, ANewPriceByADoubleClickLeavesTheNextScanAndTheAmountToTheirFields) {
    TOutForm f(nullptr);
    f.show();
    enter(f.memberId, "7");
    enter(f.barcode, "A1");
    ModalScript script;
    script.expectTextInput("輸入新單價:", "80");
    doubleClickCell(f.grid, 2, 1);
    script.verifyAllShown();
    EXPECT_EQ(f.focusWidget(), f.barcode);
    scanAtFocus(&f, "A2");
    EXPECT_EQ(count<Sale>(), 2);
    EXPECT_EQ(record(a2).count, 4);

    script.expectTextInput("輸入新單價:", "70");
    doubleClickCell(f.grid, 2, 1);
    script.verifyAllShown();
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.receive);
    typeFromDevice(&f, "200");
    EXPECT_EQ(f.receive->text(), "200");
}

// A command a click on a button starts while the memo holds the focus (the
// member picker opened and closed) leaves the next scan to 條碼, not to the
// memo; the memo keeps what was typed into it.
TEST_F(SalesChain, AScanAfterACommandClickedFromTheMemoReachesTheScanField) {
    TOutForm f(nullptr);
    f.show();
    f.message->setFocus(Qt::MouseFocusReason);  // as the click gives it
    clickWidget(f.message->viewport());
    typeFromDevice(&f, "note");
    ASSERT_EQ(f.message->toPlainText().toStdString(), "note");
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrCancel; });
    clickButton(f.searchMemberButton);
    script.verifyAllShown();
    enterFromDevice(&f, "A2");
    EXPECT_EQ(count<Sale>(), 1);
    EXPECT_EQ(f.message->toPlainText().toStdString(), "note");
}

TEST_F(SalesChain, StockInStocksTheScanAfterAnIssueIsDeletedFromTheList) {
    TInForm f(nullptr);
    ASSERT_TRUE(f.loadCategories());
    f.show();
    pressKey(&f, Qt::Key_F8);  // the title shown is changed
    enter(f.no, "3");
    enter(f.count, "2");
    ASSERT_EQ(f.focusWidget(), f.barcode);
    clickCell(f.saleSubItem, 1, 1);
    ModalScript script;
    script.expectQuestion("刪除第2期嗎?  ", true);  // the last issue stands first
    pressKey(&f, Qt::Key_F7);
    script.verifyAllShown();
    scanAtFocus(&f, "A3");
    EXPECT_EQ(issuesOf(goods), (std::vector<std::tuple<int, int, std::string>>{{1, 5, "A1"}, {3, 2, "A3"}}));
}
