#include "reports/OverdueReport.h"

#include "ReportShop.h"
#include "common/Money.h"
#include "counter/ReturnForm.h"
#include "counter/ReturnRules.h"
#include "reports/ReportForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <map>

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

// Rates kept with two decimals (an older file's) and a copy new when it was
// lent: each row is the fine the return counter charges for the copy today,
// and the total is the sum of the rows.
TEST_F(Overdue, EachFineIsTheReturnCountersAndTheTotalTheSumOfTheRows) {
    Category weekly;
    weekly.name = "週刊";
    weekly.useNewSetup = true;
    weekly.newDay = 7;
    weekly.newPunish = 1.25f;
    const auto magazine = series("雜誌", comics, 10, 0, 2.25f);
    const auto paper = series("報紙", insert(weekly), 10, 0, 0.35f);
    lent(m8, copy(magazine, 1, "R1"), at(1), at(11), 10);  // 3 days late
    lent(m8, copy(paper, 1, "R2"), at(1), at(4), 10);      // 10 days late
    const auto fresh = copy(paper, 2, "R3");
    {
        dbCursor<Book> b(dbCursorForUpdate);
        b.at(fresh);
        b->enterDate = at(1) - 2.0;
        b.update();
    }
    lent(m8, fresh, at(1), at(4), 10);
    database.commit();

    std::map<std::string, std::string> reported, charged;  // "<title> <issue>": the fine
    {
        FullDisk menu;
        TReportForm form(nullptr);
        form.show();
        form.calendar->setStamp(at(14).stamp);
        ModalScript script;
        script.expectTextInput("顯示過期日數大過:", "3");
        script.expectQuestion("要從那個資料排列?", true);
        pressKey(&form, Qt::Key_F5);
        script.verifyAllShown();
        const GridTexts rows = gridRows(form.grid, {"貨品名稱", "期", "罰款"});
        for (const auto& r : rows) reported[r[0] + " " + r[1]] = r[2];
        EXPECT_EQ(form.headerPanel->text(), "過期報表 總數: 3   過期總數: 3   總罰款: $ 22.9");
    }
    TReturnForm counter;
    counter.show();
    ModalScript script;
    for (const char* code : {"R1", "R2", "R3"}) enter(counter.barcode, code);
    script.verifyAllShown();
    const auto names = gridColumn(counter.todayBook, ReturnedCol::Name);
    const auto issues = gridColumn(counter.todayBook, ReturnedCol::No);
    const auto fines = gridColumn(counter.todayBook, ReturnedCol::Fine);
    for (std::size_t r = 0; r < names.size(); ++r) charged[names[r] + " " + issues[r]] = formatMoney(fines[r]);

    EXPECT_EQ(reported, charged);
    EXPECT_EQ(reported, (std::map<std::string, std::string>{{"雜誌 1", "$ 6.9"}, {"報紙 1", "$ 3"}, {"報紙 2", "$ 13"}}));
}

}  // namespace
