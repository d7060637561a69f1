// The sales counter and stock-in take an amount as it shows: a member's
// discounted price, a catalogue price with two decimals, a unit price or a
// cost typed with two decimals. A line is its unit price as shown times its
// quantity, the total the sum of the lines, and that is what is stored and
// printed.
#include "SalesFixture.h"

#include "common/Money.h"
#include "platform/text/Convert.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "sales/SaleGoods.h"
#include "sales/SalesCounter.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"
#include "support/PrintJobs.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// An amount as its text shows it, kept as a float field keeps it.
float asShown(float amount) { return static_cast<float>(strToFloat(amountText(amount))); }

struct SaleCase {
    const char* name;
    const char* member;  // typed into the member number; "" for a non-member
    const char* quantity;
    std::vector<const char*> codes;
    std::function<void(TOutForm&, ModalScript&)> then;  // after the scans
    const char* due;                                     // 應收 before the next scan
};

void PrintTo(const SaleCase& c, std::ostream* os) { *os << c.name; }

class SaleChargedAsShown : public SalesTest, public testing::WithParamInterface<SaleCase> {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        Config c = defaultConfig();
        c.salePrint = true;
        insert(c);
        const std::pair<const char*, float> goods[] = {{"A1", 30.5f}, {"B1", 30.5f}, {"C1", 25},    {"D1", 25},
                                                       {"E1", 15},    {"F1", 15},    {"G1", 19.95f}, {"H1", 9.95f},
                                                       {"I1", 20},    {"J1", 12.25f}, {"Z1", 4}};
        for (const auto& [code, price] : goods) issue(title(std::string("書") + code), 1, 10, code, 1, price);
        auto normal = addMemberCategory("普通", 365);
        for (const auto& [id, rate] : {std::pair{7, 90}, {8, 85}, {9, 95}}) {
            Member m;
            m.id = id;
            m.name = "會員" + std::to_string(id);
            m.category = normal;
            m.discount = static_cast<int1>(rate);
            m.expireDate = kavorTDateTime::today() + 30;
            insert(m);
        }
    }

    static void scanCode(TOutForm& f, const std::string& code) {
        f.barcode->setFocus(Qt::MouseFocusReason);  // as the click gives it
        clickWidget(f.barcode);
        enterFromDevice(&f, code);
    }
};

const SaleCase saleCases[] = {
    {"Rate90OfTwoTitlesOf30_5", "7", "1", {"A1", "B1"}, nullptr, "55"},
    {"Rate85OfTwoTitlesOf25", "8", "1", {"C1", "D1"}, nullptr, "42.6"},
    {"Rate95OfTwoTitlesOf15", "9", "1", {"E1", "F1"}, nullptr, "28.6"},
    {"ThreeOfATitlePriced19_95", "", "3", {"G1"}, nullptr, "60"},
    {"ThreeOfATitlePriced9_95", "", "3", {"H1"}, nullptr, "29.7"},
    // The rate of an older file's price as it shows: 85 % of 9.9, 95 % of 12.3.
    {"Rate85OfAPriceKeptAs9_95", "8", "1", {"H1"}, nullptr, "8.4"},
    {"Rate95OfAPriceKeptAs12_25", "9", "2", {"J1"}, nullptr, "23.4"},
    {"AUnitPriceRetypedAs12_25", "", "3", {"I1"},
     [](TOutForm& f, ModalScript& script) {
         script.expectTextInput("輸入新單價:", "12.25");
         doubleClickCell(f.grid, colIndex(OrderCol::Price), 1);
     },
     "36.9"},
};

TEST_P(SaleChargedAsShown, EachLineIsItsShownUnitTimesItsQuantityAndTheTotalIsWhatIsStoredAndPrinted) {
    const SaleCase& c = GetParam();
    database.commit();
    CountedPrintJobs receipts;
    FullDisk menu;
    TOutForm f;
    f.show();
    ModalScript script;  // a box nobody expects fails the test
    enterFromDevice(&f, c.member);
    pressKey(f.barcode, Qt::Key_Down);
    enter(f.amount, c.quantity);
    for (const char* code : c.codes) scanCode(f, code);
    if (c.then) c.then(f, script);
    script.verifyAllShown();
    EXPECT_EQ(f.total->text(), c.due);

    scanCode(f, "Z1");  // the next good is sold
    script.verifyAllShown();
    ASSERT_EQ(f.grid->rowCount(), static_cast<int>(c.codes.size()) + 2);
    double lines = 0;
    for (int row = 1; row < f.grid->rowCount(); ++row) {
        const double unit = strToFloat(gridCell(f.grid, OrderCol::Price, row));
        const int quantity = strToInt(gridCell(f.grid, OrderCol::Quantity, row));
        EXPECT_EQ(gridCell(f.grid, OrderCol::Amount, row), amountText(unit * quantity)) << "row " << row;
        lines += strToFloat(gridCell(f.grid, OrderCol::Amount, row));
    }
    const std::string due = f.total->text();
    EXPECT_EQ(due, amountText(lines));

    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(receipts.after("應收:"), due);
    database.rollback();  // what F9 committed stays
    double stored = 0;
    for (const Sale& s : records<Sale>()) {
        EXPECT_EQ(s.price, asShown(s.price)) << s.price << " is stored as it shows";
        stored += s.count * static_cast<double>(s.price);
    }
    EXPECT_EQ(amountText(stored), due);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleChargedAsShown, testing::ValuesIn(saleCases),
                         [](const testing::TestParamInfo<SaleCase>& info) { return std::string(info.param.name); });

// A cost typed with two decimals at stock-in is stored as the issue list shows it.
using StockInCost = SalesTest;

TEST_F(StockInCost, TypedWithTwoDecimalsIsStoredAsItShows) {
    auto t = title("火影", addCategory("漫畫"));
    auto one = issue(t, 1, 0, "", 10, 16);
    database.commit();
    FullDisk menu;
    TInForm f(nullptr);
    ASSERT_TRUE(f.loadCategories());
    f.show();
    ModalScript script;
    pressKey(&f, Qt::Key_F8);
    enter(f.purchasePrice, "12.25");
    enter(f.salePrice, "16.25");
    EXPECT_EQ(f.salePrice->text(), "16.3");
    for (const char* no : {"1", "2"}) {
        enter(f.no, no);
        enter(f.count, "1");
        enter(f.barcode, "");
    }
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(gridColumnAt(f.saleSubItem, colIndex(SaleIssueCol::PurchasePrice)),
              (std::vector<std::string>{"12.3", "12.3"}));
    database.rollback();  // what F9 committed stays
    std::vector<float> costs;
    for (const Purchase& p : records<Purchase>()) costs.push_back(p.price);
    EXPECT_EQ(costs, (std::vector<float>{12.3f, 12.3f}));
    EXPECT_EQ(record(one).purchasePrice, 12.3f);
    EXPECT_EQ(record(t).purchasePrice, 12.3f);
    EXPECT_EQ(record(one).salePrice, 16.3f);
    EXPECT_EQ(record(t).salePrice, 16.3f);
}

// A title's prices an older file keeps (two decimals, beyond what a typed
// price may be) are stored back as they are while their boxes still show
// them: Enter through them, a line and F9 give no box, and the line is made
// from them as they show. Only a price the clerk changed is judged.
TEST_F(StockInCost, AnOlderFilesPricesLeftAloneAreKeptUnjudged) {
    auto t = title("火影", addCategory("漫畫"));
    change(t, [](SaleItem& s) {
        s.purchasePrice = 9.95f;
        s.salePrice = 2000000;
    });
    database.commit();
    FullDisk menu;
    TInForm f(nullptr);
    ASSERT_TRUE(f.loadCategories());
    f.show();
    ModalScript script;  // a box nobody expects fails the test
    pressKey(&f, Qt::Key_F8);
    EXPECT_EQ(f.salePrice->text(), "2000000");
    pressKey(f.purchasePrice, Qt::Key_Return);
    pressKey(f.salePrice, Qt::Key_Return);
    enter(f.no, "1");
    enter(f.count, "1");
    enter(f.barcode, "");
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();  // what F9 committed stays
    EXPECT_EQ(record(t).purchasePrice, 9.95f);
    EXPECT_EQ(record(t).salePrice, 2000000);
    const SaleSubItem one = onlyRecord<SaleSubItem>();
    EXPECT_EQ(one.purchasePrice, 9.9f);
    EXPECT_EQ(one.salePrice, 2000000);
    EXPECT_EQ(onlyRecord<Purchase>().price, 9.9f);

    pressKey(&f, Qt::Key_F8);
    script.expectMessage("數值錯誤.");
    enter(f.salePrice, "2000001");
    script.verifyAllShown();
    script.expectMessage("數值錯誤.");
    pressKey(&f, Qt::Key_F9);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(record(t).salePrice, 2000000);
}

}  // namespace
