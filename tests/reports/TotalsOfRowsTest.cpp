// The day's reports and the business status add up their rows as the rows
// show them, also over amounts stored with two decimals (as counters stored
// them before every amount was kept as shown): a total is the sum of its rows.
#include "reports/ReportForm.h"

#include "ReportShop.h"
#include "common/Money.h"
#include "platform/forms/StringGrid.h"
#include "platform/text/Convert.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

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

}  // namespace
