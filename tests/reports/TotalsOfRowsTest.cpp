// The day's reports, the business status and every other list add up their
// rows as the rows show them, also over amounts stored with two decimals (as
// counters stored them before every amount was kept as shown): a total is
// the sum of its rows.
#include "reports/ReportForm.h"

#include "ReportShop.h"
#include "catalogue/BookStoreConfig.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/CatalogueRules.h"
#include "common/Money.h"
#include "common/TimeForm.h"
#include "members/HistoryListForm.h"
#include "members/MemberForm.h"
#include "platform/forms/StringGrid.h"
#include "printing/ListForm.h"
#include "sales/InForm.h"
#include "sales/SaleGoods.h"
#include "sales/SearchSaleForm.h"
#include "platform/text/Convert.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The number a cell or a summary shows, "$ " and thousands separators left out.
double amountOf(std::string text) {
    std::erase(text, ',');
    if (text.starts_with("$ ")) text.erase(0, 2);
    return strToFloat(text);
}

// The amount after `label` in a report's summary.
double summaryAmount(const std::string& summary, const std::string& label) {
    const auto at = summary.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << label << " in " << summary;
        return 0;
    }
    const std::string rest = summary.substr(at + label.size());
    return amountOf(rest.substr(0, rest.find(' ')));
}

class TotalsOfRows : public ReportShop {
protected:
    // The 10th: one lending of each category at 7.25, one with a gift of
    // 2.25, one back the same day with a fine of 2.25; two sales at 27.45
    // and two stock-in lines at 12.25; coupons sold for 12.25.
    void SetUp() override {
        ReportShop::SetUp();
        lent(m3, copy(onePiece, 10, "D10"), at(10, 9), at(13), 7.25f, 7.25f);
        lent(m5, copy(threeKingdoms, 10, "E10"), at(10, 10), at(13), 7.25f, 0, 0, 2.25f);
        returned(m5, copy(onePiece, 11, "F10"), at(10, 11), at(10, 12), 5, 7.25f, 0, 0, 2.25f);
        const dbReference<SaleSubItem> goods = issue(title("畫集", comics), 1, 0, 12.25f);
        for (int i = 0; i < 2; ++i) {
            buy(goods, at(10, 8), 1, 12.25f);
            sell(goods, {}, at(10, 14), 1, 27.45f);
        }
        Coupon bought;
        bought.member = m3;
        bought.price = 12.25f;
        bought.coupon = 5;
        bought.transDate = at(10, 9);
        insert(bought);
        database.commit();
    }

    // The sum of a column's rows above grid row `end` (0: all of them).
    static double columnSum(const StringGrid* grid, const std::string& heading, int end = 0) {
        double sum = 0;
        const std::vector<std::string> cells = gridColumn(grid, heading);
        const std::size_t n = end > 0 ? static_cast<std::size_t>(end - 1) : cells.size();
        for (std::size_t r = 0; r < n; ++r) sum += amountOf(cells[r]);
        return sum;
    }
    // Each row's price times its "數量", added up.
    static double pricesTimesCounts(const StringGrid* grid, const std::string& price) {
        const std::vector<std::string> prices = gridColumn(grid, price), counts = gridColumn(grid, "數量");
        double sum = 0;
        for (std::size_t r = 0; r < prices.size(); ++r) sum += amountOf(prices[r]) * strToInt(counts[r]);
        return sum;
    }
};

TEST_F(TotalsOfRows, EachDayReportsTotalIsTheSumOfItsRows) {
    FullDisk menu;
    TReportForm form(nullptr);
    form.show();
    form.calendar->setStamp(at(10).stamp);
    ModalScript script;
    struct Case {
        const char* report;
        std::function<void()> run;
        std::vector<std::pair<const char*, std::function<double()>>> totals;  // summary label, the rows' sum
    } cases[] = {
        {"租借報表", [&] { pressKey(&form, Qt::Key_F3); },
         {{"總金額: ", [&] { return columnSum(form.grid, "租金"); }},
          {"總贈券: ", [&] { return columnSum(form.grid, "贈券"); }}}},
        {"進貨報表", [&] { clickButton(form.inButton); },
         {{"總額: ", [&] { return pricesTimesCounts(form.grid, "採購金額"); }}}},
        {"銷貨報表", [&] { clickButton(form.outButton); },
         {{"總額: ", [&] { return pricesTimesCounts(form.grid, "銷售金額"); }},
          {"總利潤: ", [&] { return columnSum(form.grid, "利潤"); }}}},
    };
    for (const auto& c : cases) {
        script.expectQuestion("要從那個資料排列?", true);
        c.run();
        script.verifyAllShown();
        const std::string summary = form.headerPanel->text();
        ASSERT_GT(form.grid->rowCount(), 2) << c.report;
        for (const auto& [label, rows] : c.totals)
            EXPECT_EQ(amountText(summaryAmount(summary, label)), amountText(rows())) << c.report << " " << label;
    }
    // The rows themselves: as the counters show these amounts.
    script.expectQuestion("要從那個資料排列?", true);
    pressKey(&form, Qt::Key_F3);
    script.verifyAllShown();
    EXPECT_EQ(form.headerPanel->text(), "10/12 租借報表 --- 總數: 3 總金額: 19.6 總贈券: 2.3");
}

TEST_F(TotalsOfRows, TheBusinessStatusTotalsAndCashAreTheSumsOfItsRows) {
    FullDisk menu;
    TReportForm form(nullptr);
    form.show();
    form.calendar->setStamp(at(10).stamp);
    ModalScript script;
    pressKey(&form, Qt::Key_F2);
    script.verifyAllShown();
    const StringGrid* g = form.grid;
    const int totalRow = g->rowCount() - 1;
    ASSERT_EQ(g->cell(0, totalRow), "總數");
    auto total = [&](const char* heading) { return amountOf(g->cell(gridColumnIndex(g, heading), totalRow)); };
    for (const char* heading : {"租金", "套票", "按金", "罰款", "罰票", "交還按金", "進貨總額", "銷貨總額"})
        EXPECT_EQ(amountText(total(heading)), amountText(columnSum(g, heading, totalRow))) << heading;

    const std::string summary = form.headerPanel->text();
    const double cash = total("租金") + total("按金") + total("罰款") - total("交還按金") + total("銷貨總額") +
                        summaryAmount(summary, "套票金額: $ ");
    EXPECT_EQ(amountText(summaryAmount(summary, "現金收入: ")), amountText(cash));
    EXPECT_EQ(amountText(cash), "96.5");
}

// A total a list shows, and the sum of the rows it adds as they show.
struct ListTotal {
    std::string label;
    double shown, rows;
};

// The data row (from 1) whose cell under `heading` reads `text`.
int rowOf(const StringGrid* grid, const std::string& heading, const std::string& text) {
    const std::vector<std::string> cells = gridColumn(grid, heading);
    return static_cast<int>(std::find(cells.begin(), cells.end(), text) - cells.begin()) + 1;
}

TEST_F(TotalsOfRows, EachListsTotalIsTheSumOfItsRows) {
    // Member 5 lent a copy of issue 20 twice, at 7.25 with coupons of 1.25,
    // once fined 2.25; a loan out took a deposit of 7.25; members 7 and 8
    // hold 5.25 coupons; member 3 bought coupons of 5.25 and 5.3; an issue
    // of 月刊 was bought at 12.25 and sold at 27.45, and two are 3 in stock
    // at 12.25.
    const auto twice = copy(onePiece, 20, "L20");
    returned(m5, twice, at(5), at(6), 7.25f, 0, 1.25f);
    returned(m5, twice, at(6), at(9), 7.25f, 0, 1.25f, 0, 2.25f);
    lent(m7, copy(threeKingdoms, 20, "K20"), at(10, 15), at(20), 5, 7.25f);
    for (auto m : {m7, m8}) {
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(m);
        c->coupon = 5.25f;
        c.update();
    }
    for (float coupons : {5.25f, 5.3f}) {
        Coupon c;
        c.member = m3;
        c.coupon = coupons;
        c.transDate = at(5);
        insert(c);
    }
    const auto monthly = title("月刊", novels);
    const auto first = issue(monthly, 1, 3, 12.25f);
    issue(monthly, 2, 3, 12.25f);
    buy(first, at(5), 3, 12.25f);
    buy(first, at(6), 1, 12.25f);
    sell(first, {}, at(6), 1, 27.45f);
    sell(first, m3, at(7), 2, 27.45f);
    addMemberCategory("普通");
    ensureBookStoreConfig();
    database.commit();

    FullDisk menu;
    ModalScript script;
    std::vector<ListTotal> totals;
    // A list window's total in its title (or subtitle) against a sum of its rows.
    auto windowTotal = [&](const std::string& label, std::function<double(const TListForm&)> rows, bool sub = false) {
        return [&totals, label, rows, sub](TListForm& l) {
            totals.push_back({label, summaryAmount((sub ? l.subTitle : l.reportTitle)->text(), label), rows(l)});
            return mrCancel;
        };
    };
    auto sum = [](std::vector<const char*> headings) {
        return [headings](const TListForm& l) {
            double s = 0;
            for (const char* h : headings) s += columnSum(l.grid, h);
            return s;
        };
    };
    struct Case {
        const char* list;
        std::function<void()> open;
    } cases[] = {
        {"會員租借記錄",
         [&] {
             THistoryListForm list;
             list.member = m5;
             list.show();
             const std::string title = list.title->text();
             for (const char* column : {"租金", "套票"})
                 totals.push_back({column, summaryAmount(title, std::string("總") + column + ": "),
                                   columnSum(list.grid, column)});
         }},
        {"購套票記錄",
         [&] {
             TMemberForm f(nullptr);
             EXPECT_TRUE(f.loadCategories());
             f.show();
             ASSERT_EQ(f.currentMember, m3);  // the first by number
             script.expectForm<TListForm>([&](TListForm& l) {
                 windowTotal("總數量: ", sum({"數量"}))(l);
                 return windowTotal("總金額: ", sum({"金額"}))(l);
             });
             clickButton(f.couponButton);
         }},
        {"期租借記錄",
         [&] {
             TBookstoreForm f(nullptr);
             EXPECT_TRUE(f.loadCategories());
             f.show();
             f.showSeries(onePiece);
             script.expectForm<TTimeForm>([](TTimeForm&) { return mrOk; });
             script.expectForm<TListForm>([&](TListForm& l) {
                 windowTotal("總租金: ", sum({"租金", "罰款"}), true)(l);
                 return windowTotal("總套票: ", sum({"套票", "罰票"}), true)(l);
             });
             doubleClickCell(f.subItem, colIndex(IssueCol::Lendings), rowOf(f.subItem, "期", "20"));
         }},
        {"系統報表",
         [&] {
             TReportForm form(nullptr);
             form.show();
             pressKey(&form, Qt::Key_F9);
             auto value = [&](const std::string& item) {
                 return amountOf(form.grid->cell(1, rowOf(form.grid, "項目", item)));
             };
             const double balances = value("套票餘額"), deposits = value("已收按金總額");
             // Balances as the member report lists them, deposits as each loan shows its own.
             script.expectQuestion("根據那個資料排列?", true);
             pressKey(&form, Qt::Key_F7);
             totals.push_back({"套票餘額", balances, columnSum(form.grid, "套票")});
             double shown = 0;
             for (const Lend& l : records<Lend>()) shown += amountOf(amountText(l.deposit));
             totals.push_back({"已收按金總額", deposits, shown});
         }},
        {"採購記錄 銷售記錄",
         [&] {
             TInForm f(nullptr);
             EXPECT_TRUE(f.loadCategories());
             f.show();
             f.showSaleItem(monthly);
             const int row = rowOf(f.saleSubItem, "期", "1");
             script.expectForm<TListForm>([&](TListForm& l) {
                 windowTotal("總金額: ", sum({"金額"}))(l);
                 return windowTotal("總金額: ", [](const TListForm& p) { return pricesTimesCounts(p.grid, "單價"); })(l);
             });
             doubleClickCell(f.saleSubItem, colIndex(SaleIssueCol::PurchasePrice), row);
             script.expectForm<TListForm>(
                 windowTotal("總金額: ", [](const TListForm& p) { return pricesTimesCounts(p.grid, "金額"); }));
             doubleClickCell(f.saleSubItem, colIndex(SaleIssueCol::Stock), row);
         }},
        {"查貨",
         [&] {
             TSearchSaleForm f;
             script.expectTextInput("查詢幾多件數以下的貨品:", "10");
             f.checkAction->execute();
             const std::string status = f.StatusBar1->panelText(0);
             totals.push_back({"總成本 by 成本", summaryAmount(status, "總成本: "), columnSum(f.grid, "成本")});
             totals.push_back({"總成本 by 採購金額 x 數量", summaryAmount(status, "總成本: "), pricesTimesCounts(f.grid, "採購金額")});
         }},
    };
    for (const auto& c : cases) {
        totals.clear();
        c.open();
        script.verifyAllShown();
        ASSERT_FALSE(totals.empty()) << c.list;
        for (const ListTotal& t : totals) {
            EXPECT_NE(t.rows, 0) << c.list << " " << t.label;
            EXPECT_NEAR(t.shown, t.rows, 0.001) << c.list << " " << t.label;
        }
    }
}

}  // namespace
