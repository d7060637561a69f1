#include "reports/ShopReports.h"

#include "ReportShop.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

class ShopReports : public ReportShop {
protected:
    void setBalance(dbReference<Member> m, float coupon, float mark) {
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(m);
        c->coupon = coupon;
        c->mark = mark;
        c->expireDate = makeDateTime(2027, 1, 31, 0, 0, 0);
        c.update();
    }
    void coupon(dbReference<Member> m, kavorTDateTime when, float price, float coupons) {
        Coupon c;
        c.member = m;
        c.transDate = when;
        c.price = price;
        c.coupon = coupons;
        insert(c);
    }
};

TEST_F(ShopReports, MembersRankedByCouponsOrPoints) {
    setBalance(m3, 2, 1);
    setBalance(m5, 7, 0);
    setBalance(m7, 2, 9);
    setBalance(m8, 0, 3);
    Hold h;
    h.member = m3;
    insert(h);
    Request r;
    r.member = m3;
    r.item = onePiece;
    insert(r);

    ReportTable byCoupon = memberReport(true);
    EXPECT_EQ(byCoupon.kind, ReportKind::Members);
    EXPECT_EQ(byCoupon.leftCols, 1);
    // Equal balances keep the table's order.
    EXPECT_EQ(column(byCoupon, 0), (Rows{"5", "3", "7", "8"}));
    EXPECT_EQ(byCoupon.rows[0], (Rows{"5", "李小明", "2", "2", "0", "0", "7", "0", "2027/01/31"}));
    EXPECT_EQ(byCoupon.rows[1], (Rows{"3", "陳大文", "1", "1", "1", "1", "2", "1", "2027/01/31"}));
    EXPECT_EQ(byCoupon.rows[2], (Rows{"7", "王五", "0", "0", "0", "0", "2", "9", "2027/01/31"}));
    EXPECT_EQ(byCoupon.summary, "會員報表 --- 總數: 4");
    EXPECT_EQ(column(memberReport(false), 0), (Rows{"7", "8", "3", "5"}));
}

TEST_F(ShopReports, SystemCountsAndTotalsByEdition) {
    setBalance(m3, 2.5, 0);
    setBalance(m5, 7, 0);
    ReportTable t = systemReport(false);
    EXPECT_EQ(t.kind, ReportKind::System);
    EXPECT_EQ(t.summary, "系統報表");
    const std::vector<Rows> expected = {
        {"會員數目", "4"},           {"套票餘額", "9.5"},        {"租還貨品項數", "2"},
        {"租還貨品總數", "8"},       {"銷售貨品項數", "0"},      {"銷售貨品數目", "0"},
        {"銷售貨品數量", "0"},       {"已銷售貨品記錄總數", "0"}, {"己租未還貨品總數", "4"},
        {"已收按金總額", "70"},      {"已租已還記錄總數", "4"},   {"套票記錄總數", "0"},
        {"留貨總數", "0"},           {"預留總數", "0"},
    };
    EXPECT_EQ(t.rows, expected);
    ReportTable lendingOnly = systemReport(true);
    ASSERT_EQ(lendingOnly.rows.size(), 10u);
    EXPECT_EQ(lendingOnly.rows[4][0], "己租未還貨品總數");
}

class EmptyData : public ShopDatabaseTest {};

TEST_F(EmptyData, SystemReportOfAnEmptyDataFileIsAllZero) {
    ReportTable t = systemReport(false);
    EXPECT_EQ(t.outcome, ReportOutcome::Rows);
    ASSERT_EQ(t.rows.size(), 14u);
    for (const auto& row : t.rows) EXPECT_EQ(row[1], "0") << row[0];
}

TEST_F(ShopReports, DueTodayGroupsEachMembersLoans) {
    // E and F are due on the 16th at 00:00; another of member 3's at 18:30.
    lent(m3, copy(threeKingdoms, 7, "K"), at(14, 9), at(16, 18, 30), 8);
    ReportTable t = dueTodayReport(at(16, 9));
    EXPECT_EQ(t.kind, ReportKind::DueToday);
    EXPECT_EQ(t.leftCols, 5);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0], (Rows{"3", "陳大文", "小說", "三國", "1", "16/12", "1"}));
    EXPECT_EQ(t.rows[1], (Rows{"", "", "小說", "三國", "7", "16/12", "1"}));
    EXPECT_EQ(t.rows[2], (Rows{"---", "非會員", "小說", "三國", "2", "16/12", "0"}));
    EXPECT_EQ(t.summary, "日期: 2026/12/16 應還報表 總數: 3");
    EXPECT_EQ(dueTodayReport(at(15)).outcome, ReportOutcome::NoData);
}

TEST_F(ShopReports, CouponSalesOfTheDay) {
    setBalance(m5, 7, 0);
    coupon(m3, at(14, 9, 45), 100, 10);
    coupon(m5, at(14, 8), 50, 0);  // a membership fee
    coupon(m7, at(14, 11), 0, -2);  // a correction
    coupon(m7, at(13, 11), 30, 3);
    ReportTable t = couponSalesReport(at(14));
    EXPECT_EQ(t.kind, ReportKind::CouponSales);
    EXPECT_EQ(t.leftCols, 1);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0], (Rows{"5", "李小明", "$ 50", "0", "7"}));
    EXPECT_EQ(column(t, 0), (Rows{"5", "3", "7"}));
    EXPECT_EQ(t.rows[2][3], "-2");
    EXPECT_EQ(t.summary, "14/12套票銷售報表 -- 總金額: $150 套票總數量: 8 銷售次數: 3");
    EXPECT_EQ(couponSalesReport(at(12)).outcome, ReportOutcome::NoData);
}

}  // namespace
