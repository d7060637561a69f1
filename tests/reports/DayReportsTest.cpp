#include "reports/DayReports.h"

#include "ReportShop.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Rows = std::vector<std::string>;

class DayReports : public ReportShop {
protected:
    // The fixture's copy of each row, by its series and issue.
    static std::string letters(const ReportTable& t) {
        static const std::map<std::string, char> copies = {
            {"海賊王1", 'D'}, {"海賊王2", 'A'}, {"三國1", 'E'}, {"海賊王3", 'B'},
            {"海賊王4", 'C'}, {"三國2", 'F'},   {"海賊王5", 'G'}, {"三國3", 'H'},
        };
        std::string out;
        for (const auto& row : t.rows) out += copies.at(row[3] + row[4]);
        return out;
    }
};

TEST_F(DayReports, LendReportMergesCurrentAndReturnedLendingsInEitherOrder) {
    ReportTable byTime = lendReport(at(14, 18), false);
    EXPECT_EQ(byTime.kind, ReportKind::Lend);
    EXPECT_EQ(byTime.leftCols, 4);
    ASSERT_EQ(byTime.columns.size(), 12u);
    EXPECT_EQ(std::string(byTime.columns[11].heading), "");
    EXPECT_EQ(byTime.columns[11].width, 0);
    EXPECT_EQ(letters(byTime), "DAEBCFG");
    EXPECT_EQ(column(byTime, 0), (Rows{"3", "5", "3", "5", "", "---", ""}));
    EXPECT_EQ(column(byTime, 1), (Rows{"陳大文", "李小明", "陳大文", "李小明", "", "非會員", ""}));
    EXPECT_EQ(column(byTime, 11), (Rows{"1", "0", "1", "0", "0", "1", "1"}));
    EXPECT_EQ(byTime.summary, "14/12 租借報表 --- 總數: 7 總金額: 53 總贈券: 2");

    // By member a member's returned lendings waiting when its current ones
    // are reached come first; non-members last.
    ReportTable byMember = lendReport(at(14), true);
    EXPECT_EQ(letters(byMember), "DEBACGF");
    EXPECT_EQ(column(byMember, 0), (Rows{"3", "", "5", "", "", "---", ""}));
    EXPECT_EQ(column(byMember, 11), (Rows{"1", "1", "0", "0", "0", "1", "1"}));
    EXPECT_EQ(byMember.summary, byTime.summary);

    // The cells of one current and one returned lending.
    const auto& a = byMember.rows[3];
    EXPECT_EQ(a, (Rows{"", "", "漫畫", "海賊王", "2", "$ 9", "0", "0", "$ 20", "17/12", "10:00", "0"}));
    const auto& b = byMember.rows[2];
    EXPECT_EQ(b[6], "2");
    EXPECT_EQ(b[9], "14/12");  // the day it came back
    EXPECT_EQ(b[10], "10:30");
}

TEST_F(DayReports, ByMemberAReturnedLendingWaitsForItsMembersNextCurrentOne) {
    auto D = copy(onePiece, 11, "D1"), A = copy(onePiece, 12, "A1"), B = copy(onePiece, 13, "B1"),
         C = copy(onePiece, 14, "C1");
    returned(m3, D, at(20, 9), at(20, 9, 30), 10);
    lent(m5, A, at(20, 10), at(22), 10);
    returned(m5, B, at(20, 10, 30), at(20, 11), 10);
    lent(m5, C, at(20, 11), at(22), 10);
    ReportTable t = lendReport(at(20), true);
    EXPECT_EQ(column(t, 4), (Rows{"11", "12", "13", "14"}));
    EXPECT_EQ(column(t, 0), (Rows{"3", "5", "", ""}));
    EXPECT_EQ(column(t, 11), (Rows{"1", "0", "0", "0"}));

    // A later returned lending of the member goes with B, before C.
    returned(m5, copy(onePiece, 15, "B2"), at(20, 11, 30), at(20, 12), 10);
    EXPECT_EQ(column(lendReport(at(20), true), 4), (Rows{"11", "12", "13", "15", "14"}));
}

TEST_F(DayReports, ATieOfDateAndMemberPutsTheReturnedLendingFirst) {
    auto X = copy(threeKingdoms, 21, "X"), Y = copy(threeKingdoms, 22, "Y");
    lent(m7, X, at(15, 9), at(17), 8);
    returned(m7, Y, at(15, 9), at(15, 9, 30), 8);
    for (bool byMember : {true, false}) EXPECT_EQ(column(lendReport(at(15), byMember), 4), (Rows{"22", "21"}));
}

TEST_F(DayReports, ReturnReportListsWhatCameBackThatDay) {
    ReportTable t = returnReport(at(13), false);
    EXPECT_EQ(t.kind, ReportKind::Return);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0],
              (Rows{"5", "李小明", "小說", "三國", "3", "$ 1,000", "0", "$ 30", "$ 4", "1", "12/12", "16:05", "1"}));
    EXPECT_EQ(t.summary, "13/12 交還報表 --- 總數: 1");

    ReportTable day14 = returnReport(at(14), true);
    EXPECT_EQ(letters(day14), "DBG");
    EXPECT_EQ(column(day14, 0), (Rows{"3", "5", "---"}));
    EXPECT_EQ(column(day14, 12), (Rows{"1", "0", "1"}));
}

TEST_F(DayReports, ADayWithoutLendingsHasNoData) {
    for (const ReportTable& t : {lendReport(at(11), true), returnReport(at(12), false), giftReport(at(13)),
                                 discountReport(at(13))}) {
        EXPECT_EQ(t.outcome, ReportOutcome::NoData);
        EXPECT_TRUE(t.rows.empty());
        EXPECT_FALSE(t.columns.empty());
    }
    // Only returned lendings, or only current ones, still list.
    EXPECT_EQ(lendReport(at(12), false).rows.size(), 1u);
}

TEST_F(DayReports, GiftReportListsOnlyLendingsWithAGift) {
    ReportTable t = giftReport(at(14));
    EXPECT_EQ(letters(t), "B");
    EXPECT_EQ(t.rows[0][0], "5");
    EXPECT_EQ(t.rows[0][11], "1");
    EXPECT_EQ(t.rows[0][10], "10:30");
    EXPECT_EQ(t.summary, "14/12 贈券報表 --- 總數: 1   總贈券: 2");
}

TEST_F(DayReports, DiscountReportLeavesOutWhatAGiftOrTheSeriesCouponsExplain) {
    // D, E and A... at the series' rent; B less its gift; C paid in the
    // series' coupons; A 9 of 10, F 6 of 8, G 12 of 10.
    ReportTable t = discountReport(at(14));
    EXPECT_EQ(std::string(t.columns[10].heading), "折扣");
    EXPECT_EQ(letters(t), "AGF");
    // A is member 5's first listed row, though B came before it.
    EXPECT_EQ(column(t, 0), (Rows{"5", "---", ""}));
    EXPECT_EQ(column(t, 10), (Rows{"1", "-2", "2"}));
    EXPECT_EQ(column(t, 11), (Rows{"1", "0", "0"}));
    EXPECT_EQ(t.summary, "14/12 折扣報表 --- 總數: 3 總折扣金額: 1");
}

TEST_F(DayReports, DiscountComparesWithTheSeriesAsItIsNow) {
    database.rollback();
    auto X = copy(threeKingdoms, 30, "X");
    lent(m7, X, at(15, 9), at(17), 0, 0, 0);  // no coupon price: 0 coupons excuse nothing
    ReportTable t = discountReport(at(15));
    EXPECT_EQ(column(t, 10), (Rows{"8"}));

    // Every lending explained: rows none, yet a result with its summary.
    database.rollback();
    auto Y = copy(onePiece, 31, "Y");
    lent(m7, Y, at(16, 9), at(17), 10);
    ReportTable none = discountReport(at(16));
    EXPECT_EQ(none.outcome, ReportOutcome::Rows);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.summary, "16/12 折扣報表 --- 總數: 0 總折扣金額: 0");
    // A rent raised after the lending lists it.
    dbCursor<Item> series(dbCursorForUpdate);
    series.at(onePiece)->price = 11;
    series.update();
    EXPECT_EQ(column(discountReport(at(16)), 10), (Rows{"1"}));
}

// A series' rent of 7.25 is lent at 7.3, as the counter shows it: no discount.
// Lent at 7 it gave 0.3, as the rows show them.
TEST_F(DayReports, DiscountComparesTheRentsAsTheCounterShowsThem) {
    database.rollback();
    dbCursor<Item> series(dbCursorForUpdate);
    series.at(onePiece)->price = 7.25f;
    series.update();
    lent(m7, copy(onePiece, 30, "X"), at(15, 9), at(17), 7.3f);
    lent(m7, copy(onePiece, 31, "Y"), at(15, 10), at(17), 7);
    ReportTable t = discountReport(at(15));
    EXPECT_EQ(column(t, 10), (Rows{"0.3"}));
    EXPECT_EQ(t.summary, "15/12 折扣報表 --- 總數: 1 總折扣金額: 0.3");
}

TEST_F(DayReports, CouponExpiryListsHoldersOfCouponsBoughtBeforeTheCutOff) {
    dbCursor<Member> members(dbCursorForUpdate);
    auto set = [&](dbReference<Member> m, float coupon, double bought) {
        members.at(m);
        members->coupon = coupon;
        members->couponDate = bought;
        members.update();
    };
    // Cut-off: 14 Nov 00:00 (today less 30 days).
    set(m3, 5, makeDateTime(2026, 11, 13, 23, 0, 0).stamp);
    set(m5, 4, makeDateTime(2026, 11, 14, 10, 0, 0).stamp);
    set(m7, 0, makeDateTime(2026, 1, 1, 0, 0, 0).stamp);
    set(m8, 2, -1.0);  // no date: earlier than any cut-off
    ReportTable t = couponExpiryReport(kavorTDateTime::now(), 30);
    EXPECT_EQ(t.kind, ReportKind::Members);
    EXPECT_EQ(t.leftCols, 2);
    EXPECT_EQ(column(t, 0), (Rows{"8", "3"}));
    EXPECT_EQ(t.rows[1], (Rows{"3", "陳大文", "5", "2026/12/13", "0"}));
    EXPECT_EQ(t.rows[0][4], "1");
    EXPECT_EQ(t.summary, "套票到期報表 --- 總數: 2");
}

}  // namespace
