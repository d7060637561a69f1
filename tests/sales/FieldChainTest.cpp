// Tab and Shift+Tab on the sales screens keep to the fields a scan may meet,
// so a stray key before a scan never sends the scan's Enter to a button; a
// command run on a list never leaves the next scan in the list.
#include "SalesFixture.h"

#include "common/InputForm.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/ScanFocus.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "sales/SearchSaleForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>

#include <algorithm>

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

// Stock-in in front, the title shown changed and a line's 期數 and 數量
// entered: the line's 條碼 open for its code.
std::unique_ptr<TInForm> stockInLine(const std::string& no, const std::string& count) {
    auto f = stockIn();
    QApplication::setActiveWindow(f.get());
    pressKey(f.get(), Qt::Key_F8);
    enter(f->no, no);
    enter(f->count, count);
    EXPECT_EQ(f->focusWidget(), f->barcode);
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

// A code typed by hand and Tab walks the chain on, as the screens' order has
// it: nothing is sold or stocked in before its Enter. A scanner's code ended
// by Tab is taken at once: a member card shows the member, a label sells.
TEST_F(SalesChain, ACodeTypedByHandThenTabWalksOnAndAScannersTabEndsIt) {
    const dbReference<SaleSubItem> a3 = issue(goods, 3, 5, "A03", 40, 100);
    database.commit();
    {
        auto f = salesCounter();
        QApplication::setActiveWindow(f.get());
        focusToRetype(f->memberId);
        enterFromDevice(f.get(), "007", KeyTimes{2}, 1, "\t");
        EXPECT_EQ(f->memberName->text(), "陳大文");
        ASSERT_EQ(f->focusWidget(), f->barcode);

        typeInto(f->barcode, "A03");
        pressKey(f->barcode, Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), f->amount);
        enter(f->amount, "2");
        EXPECT_EQ(count<Sale>(), 0);
        ASSERT_EQ(f->focusWidget(), f->barcode);
        pressKey(f->barcode, Qt::Key_Return);
        EXPECT_EQ(record(a3).count, 3);

        focusToRetype(f->barcode);
        enterFromDevice(f.get(), "A03", KeyTimes{2}, 1, "\t");
        EXPECT_EQ(record(a3).count, 1);  // sold again, with the quantity shown
    }
    auto f = stockInLine("3", "2");
    typeInto(f->barcode, "N0001");
    pressKey(f->barcode, Qt::Key_Tab);
    EXPECT_NE(f->focusWidget(), f->barcode);
    f->barcode->setFocus(Qt::MouseFocusReason);
    f->barcode->setText("");
    enterFromDevice(f.get(), "N0002", KeyTimes{2}, 1, "\t");
    pressKey(f.get(), Qt::Key_F9);
    std::vector<std::string> barcodes;
    for (const auto& [no, count, barcode] : issuesOf(goods)) barcodes.push_back(barcode);
    EXPECT_EQ(std::count(barcodes.begin(), barcodes.end(), "N0001"), 0);
    EXPECT_EQ(std::count(barcodes.begin(), barcodes.end(), "N0002"), 1);
}

// Browsing stock-in, a code typed by hand into 條碼找尋 and Tab searches
// nothing: Tab walks on, round to the search (the only field open), its code
// selected, so the scan typed next replaces it and finds its title. A
// scanner's Tab after its code searches at once.
TEST_F(SalesChain, StockInsSearchWalksOnAtAPersonsTabAndSearchesAtAScannersTab) {
    const dbReference<SaleItem> other = title("B", record(goods).category);
    issue(other, 3, 5, "B03", 40, 100);
    database.commit();
    auto f = stockIn();
    QApplication::setActiveWindow(f.get());
    ASSERT_EQ(f->focusWidget(), f->barcodeSearch);
    ModalScript script;
    enterFromDevice(f.get(), "B03", KeyTimes{150}, 150, "\t");
    EXPECT_EQ(f->name->text(), "A");
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);
    EXPECT_EQ(f->barcodeSearch->selectedText().toStdString(), "B03");

    enterFromDevice(f.get(), "B03", KeyTimes{2}, 1, "\t");
    script.verifyAllShown();
    EXPECT_EQ(f->name->text(), "B");
    EXPECT_EQ(f->barcodeSearch->text(), "");
    EXPECT_EQ(f->focusWidget(), f->barcodeSearch);
}

// A clerk faster than the scan bound typing a figure at stock-in gets the
// figure's box: the line's 條碼 would take the figure as a new issue's
// barcode without a word. Nothing is stocked in, the figure shows what it did.
TEST_F(SalesChain, AFastFigureAtStockInIsRefusedAndMakesNoIssue) {
    const struct {
        const char* figure;
        Edit* TInForm::*field;
        const char* typed;
        const char* refusal;
    } cases[] = {{"採購金額", &TInForm::purchasePrice, "13.5", "數值錯誤."},
                 {"數量", &TInForm::count, "100", "數量錯誤."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        auto f = stockInLine("120", "20");
        Edit* field = (*f).*c.field;
        const std::string shown = field->text();
        field->setFocus(Qt::MouseFocusReason);  // as the click gives it
        field->selectAll();
        ModalScript script;
        script.expectPlainMessage(c.refusal);
        enterFromDevice(f.get(), c.typed, KeyTimes{80}, 80);
        script.verifyAllShown();
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(f->barcode->text(), "");
        pressKey(f.get(), Qt::Key_F9);
        for (const auto& [no, count, barcode] : issuesOf(goods)) EXPECT_NE(no, 120) << barcode;
    }
}

// A code scanned into the picker's count box (尋找, then 查貨) closes the box
// and the picker and finds its title in 條碼找尋, which the keyboard types
// into afterwards: a window manager gives the focus back to no window when
// boxes close, so the screen makes itself the active window.
TEST_F(SalesChain, AScanHandedOnFromABoxLeavesItsScreenActiveWithTheScanFieldFocused) {
    issue(goods, 3, 5, "A03", 40, 100);
    database.commit();
    auto f = stockIn();
    QApplication::setActiveWindow(f.get());
    ModalScript script;
    script.expectForm<TSearchSaleForm>([&](TSearchSaleForm& picker) {
        script.expectForm<TInputForm>([](TInputForm& box) { enterFromDevice(&box, "A03"); });
        pressKey(&picker, Qt::Key_F7);
        QApplication::setActiveWindow(nullptr);  // as the window manager leaves it
    });
    pressKey(f.get(), Qt::Key_F10);
    script.verifyAllShown();
    // The window system answers the request to activate in its own time.
    QDeadlineTimer bound(5000);
    while (QApplication::activeWindow() != f.get() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(QApplication::activeWindow(), f.get());
    EXPECT_EQ(QApplication::focusWidget(), f->barcodeSearch);
    EXPECT_EQ(f->currentSaleItem, goods);
}
