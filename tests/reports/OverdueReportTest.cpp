#include "reports/OverdueReport.h"

#include "ReportShop.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

// Besides the fixture's loans out (E and F due on the 16th, A and C on the
// 17th): member 7's X due the 13th at 18:30 and Y due the 14th at noon,
// non-members' N1 and N2 due the 15th, member 3's K due the 17th at 18:00.
class Overdue : public ReportShop {
protected:
    void SetUp() override {
        ReportShop::SetUp();
        lent(m7, copy(threeKingdoms, 11, "X"), at(10), at(13, 18, 30), 8);
        lent(m7, copy(threeKingdoms, 12, "Y"), at(10), at(14, 12), 8);
        lent({}, copy(onePiece, 13, "N1"), at(10), at(15), 10);
        lent({}, copy(onePiece, 14, "N2"), at(10), at(15), 10);
        lent(m3, copy(onePiece, 15, "K"), at(10), at(17, 18), 10);
        database.commit();
    }
};

TEST_F(Overdue, ByMemberCountsWholeDaysToALaterReportDay) {
    // Report day the 19th, at least 3 days: due before the 17th.
    ReportTable t = overdueReport(at(19, 9), kavorTDateTime::now(), 3, false);
    EXPECT_EQ(t.kind, ReportKind::Overdue);
    EXPECT_EQ(t.leftCols, 4);
    ASSERT_EQ(t.columns.size(), 9u);
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.rows[0], (Rows{"3", "陳大文", "小說", "三國", "1", "16/12", "3", "$ 7.5", "1"}));
    // Three non-member loans in a row: one group, headed once.
    EXPECT_EQ(column(t, 0), (Rows{"3", "7", "", "---", "", ""}));
    EXPECT_EQ(column(t, 6), (Rows{"3", "6", "5", "4", "4", "3"}));
    EXPECT_EQ(column(t, 7), (Rows{"$ 7.5", "$ 15", "$ 12.5", "$ 8", "$ 8", "$ 7.5"}));
    EXPECT_EQ(column(t, 8), (Rows{"1", "0", "0", "1", "1", "1"}));
    EXPECT_EQ(t.summary, "過期報表 總數: 6   過期總數: 6   總罰款: $ 58.5");
}

TEST_F(Overdue, ByDaysAMemberSeparatedByOthersIsHeadedAgain) {
    ReportTable t = overdueReport(at(19), kavorTDateTime::now(), 1, true);
    EXPECT_EQ(column(t, 0), (Rows{"7", "", "---", "", "3", "---", "5", "", "3"}));
    EXPECT_EQ(column(t, 8), (Rows{"1", "1", "0", "0", "1", "0", "1", "1", "0"}));
    EXPECT_EQ(t.rows.back()[6], "2");  // due the 17th at 18:00: whole days from its day
}

TEST_F(Overdue, TodayADueDateOfYesterdayIsOneDayAndOfTodayNone) {
    // An earlier report day still counts to today.
    for (kavorTDateTime day : {at(14, 18), at(10)}) {
        ReportTable t = overdueReport(day, kavorTDateTime::now(), 1, true);
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.rows[0], (Rows{"7", "王五", "小說", "三國", "11", "13/12", "1", "$ 2.5", "1"}));
    }
    EXPECT_EQ(overdueReport(at(14), kavorTDateTime::now(), 2, true).outcome, ReportOutcome::NoData);
}

}  // namespace
