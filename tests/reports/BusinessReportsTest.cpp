#include "reports/BusinessReports.h"

#include "ReportShop.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

class BusinessReports : public ReportShop {
protected:
    void SetUp() override {
        ReportShop::SetUp();
        // A copy lent and returned on the 14th with a deposit; stock-in and
        // sales of comics goods; a coupon purchase.
        returned(m7, copy(threeKingdoms, 9, "I"), at(14, 9, 10), at(14, 9, 50), 8, 20);
        goods = issue(title("公仔", comics), 1, 5, 0);
        buy(goods, at(14, 9, 20), 3, 12.5f);
        sell(goods, {}, at(14, 9, 30), 3, 12.5f);
        Coupon c;
        c.member = m3;
        c.transDate = at(14, 9, 45);
        c.price = 100;
        c.coupon = 10;
        insert(c);
        database.commit();
    }
    dbReference<SaleSubItem> goods;
    int copies = 0;
};

TEST_F(BusinessReports, BusinessStatusOfADayPerCategoryWithTotals) {
    ReportTable t = businessStatusReport(at(14, 18), false);
    EXPECT_EQ(t.kind, ReportKind::BusinessStatus);
    EXPECT_EQ(t.leftCols, 0);
    ASSERT_EQ(t.columns.size(), 13u);
    EXPECT_EQ(std::string(t.columns[12].heading), "銷貨總額");
    ASSERT_EQ(t.rows.size(), 3u);
    // Lent and returned the same day: counted both ways, its deposit both ways.
    EXPECT_EQ(t.rows[0], (Rows{"漫畫", "5", "$ 39", "3", "$ 20", "3", "$ 0", "0", "$ 0", "3", "$ 37.5", "3",
                               "$ 37.5"}));
    EXPECT_EQ(t.rows[1], (Rows{"小說", "3", "$ 22", "0", "$ 70", "1", "$ 0", "0", "$ 20", "0", "$ 0", "0", "$ 0"}));
    EXPECT_EQ(t.rows[2], (Rows{"總數", "8", "$ 61", "3", "$ 90", "4", "$ 0", "0", "$ 20", "3", "$ 37.5", "3",
                               "$ 37.5"}));
    // 61 + 90 + 0 - 20 + 37.5 + 100 (coupons, in no column).
    EXPECT_EQ(t.summary, "14/12營業狀況 -- 現金收入: 268.5 套票金額: $ 100 套票數量: 10");
}

TEST_F(BusinessReports, ReturnsOfEarlierLendingsAndQuietDays) {
    // H was lent on the 12th and came back on the 13th with a fine.
    ReportTable t = businessStatusReport(at(13), false);
    EXPECT_EQ(t.rows[1], (Rows{"小說", "0", "$ 0", "0", "$ 0", "1", "$ 4", "1", "$ 30", "0", "$ 0", "0", "$ 0"}));
    EXPECT_EQ(t.summary, "13/12營業狀況 -- 現金收入: -26 套票金額: $ 0 套票數量: 0");
    EXPECT_EQ(businessStatusReport(at(12), false).rows[1][1], "1");  // a lend still counts on its day

    ReportTable quiet = businessStatusReport(at(1), false);
    ASSERT_EQ(quiet.rows.size(), 3u);
    EXPECT_EQ(quiet.rows[2], (Rows{"總數", "0", "$ 0", "0", "$ 0", "0", "$ 0", "0", "$ 0", "0", "$ 0", "0", "$ 0"}));
    EXPECT_EQ(quiet.summary, "1/12營業狀況 -- 現金收入: 0 套票金額: $ 0 套票數量: 0");

    // Lending only: the stock-in and sales columns go.
    ReportTable lendingOnly = businessStatusReport(at(14), true);
    ASSERT_EQ(lendingOnly.columns.size(), 9u);
    EXPECT_EQ(lendingOnly.columns[0].width, 50);
    for (int c = 1; c < 9; ++c) EXPECT_EQ(lendingOnly.columns[static_cast<std::size_t>(c)].width, 80);
    EXPECT_EQ(lendingOnly.rows[0].size(), 9u);
}

TEST_F(BusinessReports, LinesJoinedToTheirCategoriesOrMappedCountAlike) {
    // Lines that lead to no category count nowhere: a copy of no issue, a
    // copy of a series without a category, goods of a title without one.
    auto loose = addBook({}, "L1");
    auto uncategorised = copy(addItem("無類"), 1, "L2");
    lent(m3, loose, at(14, 14), at(16), 100, 100);
    returned(m3, uncategorised, at(14, 14), at(14, 15), 100, 100, 0, 0, 100);
    goods = issue(title("無類貨品", {}), 0, 0, 0);
    buy(goods, at(14, 15), 7, 100);
    sell(goods, {}, at(14, 15), 7, 100);
    database.commit();

    const Rows comicsRow{"漫畫", "5", "$ 39", "3", "$ 20", "3", "$ 0", "0", "$ 0", "3", "$ 37.5", "3", "$ 37.5"};
    const Rows novelsRow{"小說", "3", "$ 22", "0", "$ 70", "1", "$ 0", "0", "$ 20", "0", "$ 0", "0", "$ 0"};
    // The day has fifteen lines of copies and four of goods. Against few
    // copies and goods issues in the shop, the categories of all are read
    // before the lines; against more, the goods lines are joined to theirs;
    // against many, every line is.
    for (int spare : {0, 20, 200}) {
        auto spareSeries = series("備用", comics, 1, 0, 0);
        for (int i = 0; i < spare; ++i) {
            copy(spareSeries, i + 1, "S" + std::to_string(copies++));
            issue(title("無類貨品", {}), 0, 0, 0);
        }
        database.commit();
        ReportTable day = businessStatusReport(at(14), false);
        ASSERT_EQ(day.rows.size(), 3u);
        EXPECT_EQ(day.rows[0], comicsRow) << spare;
        EXPECT_EQ(day.rows[1], novelsRow) << spare;
        MonthlyReport month = monthlyReport(at(14), at(20), false, "");
        EXPECT_EQ(month.table.rows[4 * 14], (Rows{"14/12", "漫畫", "5", "$ 39", "3", "$ 20", "3", "$ 0", "0", "$ 0",
                                                  "3", "$ 37.5", "3", "$ 37.5"}))
            << spare;
        EXPECT_EQ(month.table.rows[4 * 13 + 1][6], "1") << spare;  // H back on the 13th
    }
}

class EmptyShop : public ShopDatabaseTest {};

TEST_F(EmptyShop, WithoutCategoriesOnlyTheHeadings) {
    ReportTable t = businessStatusReport(kavorTDateTime::now(), false);
    EXPECT_EQ(t.outcome, ReportOutcome::NoCategory);
    EXPECT_EQ(t.columns.size(), 13u);
    EXPECT_EQ(monthlyReport(kavorTDateTime::now(), kavorTDateTime::now(), false, "店").table.outcome,
              ReportOutcome::NoCategory);
}

TEST_F(BusinessReports, MonthStillRunningStopsAtNow) {
    // Now is the 14th at 10:00: the 14th counts D (09:00), A (10:00) and I,
    // not what came later.
    MonthlyReport m = monthlyReport(at(14, 18), at(14, 10), false, "書店");
    const ReportTable& t = m.table;
    EXPECT_EQ(t.kind, ReportKind::Monthly);
    EXPECT_EQ(t.leftCols, 2);
    ASSERT_EQ(t.columns.size(), 14u);
    // 2 categories, 14 days: (2 + 2) x 15 rows with the heading row.
    ASSERT_EQ(t.rows.size() + 1, 60u);
    auto row = [&](int gridRow) { return t.rows.at(static_cast<std::size_t>(gridRow - 1)); };
    EXPECT_EQ(row(1), (Rows{"12月", "漫畫", "2", "$ 19", "0", "$ 20", "1", "$ 0", "0", "$ 0", "3", "$ 37.5", "3",
                            "$ 37.5"}));
    EXPECT_EQ(row(2), (Rows{"", "小說", "2", "$ 1,008", "0", "$ 50", "2", "$ 4", "1", "$ 50", "0", "$ 0", "0", "$ 0"}));
    EXPECT_EQ(row(3)[1], "總數");
    EXPECT_EQ(row(3)[2], "4");
    EXPECT_EQ(row(4), Rows(14, ""));
    // Day 12 starts at grid row 4 x 12 + 1.
    EXPECT_EQ(row(49)[0], "12/12");
    EXPECT_EQ(row(50)[3], "$ 1,000");
    EXPECT_EQ(row(57)[0], "14/12");
    EXPECT_EQ(row(57)[2], "2");
    EXPECT_EQ(t.summary, "2026年度12月份營業報表-- 套票金額: $100 套票數量: 10");

    ASSERT_EQ(m.bars.size(), 14u);
    ASSERT_EQ(m.line.size(), 14u);
    EXPECT_EQ(m.bars[11].value, 1000);  // rent and money fines of the 12th
    EXPECT_EQ(m.bars[12].value, 4);
    EXPECT_EQ(m.bars[13].value, 27);
    EXPECT_EQ(m.line[12].value, 1);  // coupons and coupon fines of the 13th
    EXPECT_EQ(m.bars[0].label, "1");
    EXPECT_EQ(m.bars[0].color, clGreen);
    EXPECT_EQ(m.line[13].color, clAqua);
    EXPECT_EQ(m.chartTitle, (Rows{"書店", t.summary}));
}

TEST_F(BusinessReports, APastMonthCoversItsDaysToTheirLastInstant) {
    auto X = copy(onePiece, 40, "X");
    returned(m3, X, makeDateTime(2026, 10, 31, 12, 0, 0), at(1, 0, 0), 1);
    returned(m3, X, makeDateTime(2026, 11, 1, 0, 0, 0), makeDateTime(2026, 11, 30, 23, 59, 59), 2);
    returned(m3, X, makeDateTime(2026, 11, 30, 23, 59, 59), at(1, 0, 0), 4);
    MonthlyReport m = monthlyReport(makeDateTime(2026, 11, 3, 0, 0, 0), kavorTDateTime::now(), false, "");
    ASSERT_EQ(m.table.rows.size() + 1, 4u * 31);
    EXPECT_EQ(m.table.rows[0][3], "$ 6");
    EXPECT_EQ(m.table.rows[0][6], "1");  // back on the 30th at its last instant
    EXPECT_EQ(m.bars.front().value, 2);
    EXPECT_EQ(m.bars.back().value, 4);
    EXPECT_EQ(m.bars[14].color, clBlack);
    // The 1st of December at 00:00 is December's day 1.
    MonthlyReport december = monthlyReport(at(5), kavorTDateTime::now(), false, "");
    EXPECT_EQ(december.table.rows[4][6], "2");
}

TEST_F(BusinessReports, DecemberOfAPastYearAndAMonthToCome) {
    MonthlyReport past = monthlyReport(makeDateTime(2025, 12, 9, 0, 0, 0), kavorTDateTime::now(), false, "");
    EXPECT_EQ(past.bars.size(), 31u);
    EXPECT_EQ(past.bars[15].color, clRed);
    // A month after this one: nothing yet, as many days as today's date.
    MonthlyReport next = monthlyReport(makeDateTime(2027, 1, 20, 0, 0, 0), kavorTDateTime::now(), false, "");
    EXPECT_EQ(next.bars.size(), 14u);
    EXPECT_EQ(next.table.rows[2][2], "0");
    EXPECT_EQ(next.table.rows[0][0], "1月");
    EXPECT_EQ(next.table.summary, "2027年度1月份營業報表-- 套票金額: $0 套票數量: 0");
    // Lending only: ten columns.
    MonthlyReport lendingOnly = monthlyReport(at(14), kavorTDateTime::now(), true, "");
    ASSERT_EQ(lendingOnly.table.columns.size(), 10u);
    EXPECT_EQ(lendingOnly.table.columns[1].width, 50);
    EXPECT_EQ(lendingOnly.table.columns[9].width, 70);
}

TEST_F(BusinessReports, ChartColoursOfTheDays) {
    const std::vector<std::pair<int, TColor>> days = {{1, clGreen}, {2, clYellow}, {8, clNavy}, {15, clBlack},
                                                      {16, clRed},  {17, clGreen}, {31, clBlack}};
    for (auto [day, colour] : days) EXPECT_EQ(chartDayColor(day), colour) << day;
}

}  // namespace
