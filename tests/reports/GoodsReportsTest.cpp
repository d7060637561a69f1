#include "reports/GoodsReports.h"

#include "ReportShop.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

// Toys (comics) issues 1 and 2, models (novels) issue 1; the 14th's
// purchases and sales.
class GoodsReports : public ReportShop {
protected:
    void SetUp() override {
        ReportShop::SetUp();
        auto toys = title("公仔", comics);
        toys1 = issue(toys, 1, 5, 10);
        toys2 = issue(toys, 2, 0, 8);
        auto models = title("模型", novels);
        models1 = issue(models, 1, 2, 20);
        buy(toys1, at(14, 9), 3, 10);
        buy(models1, at(14, 9, 30), 1, 20);
        buy(toys1, at(14, 10), 2, 11);
        buy(toys2, at(13, 10), 4, 8);
        sell(toys1, m5, at(14, 9), 2, 15);
        sell(models1, {}, at(14, 9, 10), 1, 18);
        sell(toys2, m3, at(14, 9, 20), 1, 9);
        sell(toys1, m5, at(14, 9, 30), 1, 15);
        sell(models1, {}, at(14, 9, 40), 1, 25);
        database.commit();
    }
    dbReference<SaleSubItem> toys1, toys2, models1;
};

TEST_F(GoodsReports, StockInByTimeAndByIssue) {
    ReportTable byTime = stockInReport(at(14), true);
    EXPECT_EQ(byTime.kind, ReportKind::StockIn);
    EXPECT_EQ(byTime.leftCols, 2);
    ASSERT_EQ(byTime.rows.size(), 3u);
    // A title met again after another starts a new group.
    EXPECT_EQ(byTime.rows[0], (Rows{"漫畫", "公仔", "1", "$ 10", "3", "5", "1"}));
    EXPECT_EQ(byTime.rows[1], (Rows{"小說", "模型", "1", "$ 20", "1", "2", "0"}));
    EXPECT_EQ(byTime.rows[2], (Rows{"漫畫", "公仔", "1", "$ 11", "2", "5", "1"}));
    EXPECT_EQ(byTime.summary, "2026/12/14進貨報表 總額: 72 總數: 6");

    // By issue the two purchases of one issue stand together, the title once.
    ReportTable byIssue = stockInReport(at(14), false);
    EXPECT_EQ(column(byIssue, 3), (Rows{"$ 10", "$ 11", "$ 20"}));
    EXPECT_EQ(column(byIssue, 1), (Rows{"公仔", "", "模型"}));
    EXPECT_EQ(column(byIssue, 6), (Rows{"1", "1", "0"}));

    EXPECT_EQ(stockInReport(at(12), true).outcome, ReportOutcome::NoData);
}

TEST_F(GoodsReports, SalesByMemberAndByGoodsWithTheirProfit) {
    ReportTable byMember = salesReport(at(14), true);
    EXPECT_EQ(byMember.kind, ReportKind::Sales);
    EXPECT_EQ(byMember.leftCols, 4);
    ASSERT_EQ(byMember.rows.size(), 5u);
    EXPECT_EQ(byMember.rows[0], (Rows{"漫畫", "公仔", "2", "3", "陳大文", "$ 9", "1", "$ 1", "0", "1"}));
    // Non-members last, headed once; the title on every row.
    EXPECT_EQ(column(byMember, 3), (Rows{"3", "5", "", "---", ""}));
    EXPECT_EQ(column(byMember, 4), (Rows{"陳大文", "李小明", "", "非會員", ""}));
    EXPECT_EQ(column(byMember, 1), (Rows{"公仔", "公仔", "公仔", "模型", "模型"}));
    EXPECT_EQ(column(byMember, 9), (Rows{"1", "0", "0", "1", "1"}));
    // Profit with the issue's purchase price now; a loss is negative.
    EXPECT_EQ(column(byMember, 7), (Rows{"$ 1", "$ 10", "$ 5", "$ -2", "$ 5"}));
    EXPECT_EQ(byMember.summary, "2026/12/14銷貨報表 總額: 97 總數: 6 總利潤: 19");

    ReportTable byGoods = salesReport(at(14), false);
    EXPECT_EQ(column(byGoods, 1), (Rows{"公仔", "", "", "模型", ""}));
    EXPECT_EQ(column(byGoods, 3), (Rows{"5", "5", "3", "---", "---"}));
    EXPECT_EQ(column(byGoods, 9), (Rows{"1", "1", "1", "0", "0"}));
    EXPECT_EQ(column(byGoods, 8), (Rows{"5", "5", "0", "2", "2"}));  // the stock now
    EXPECT_EQ(byGoods.summary, byMember.summary);
}

}  // namespace
