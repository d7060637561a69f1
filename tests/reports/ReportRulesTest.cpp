#include "reports/ReportRules.h"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::pair<int, int>>;

TEST(ReportRules, RowShadingByKind) {
    struct Case {
        int kind, row, categories;
        std::string group;
        std::optional<TColor> fill;
    };
    const std::vector<Case> cases = {
        {ReportKind::Monthly, 5, 3, "", clSilver},
        {ReportKind::Monthly, 10, 3, "", clSilver},
        {ReportKind::Monthly, 4, 3, "", std::nullopt},
        {ReportKind::BusinessStatus, 7, 5, "", clSilver},
        {ReportKind::Lend, 1, 0, "1", std::nullopt},
        {ReportKind::Lend, 2, 0, "0", groupShade},
        {ReportKind::Return, 3, 0, "0", groupShade},
        {ReportKind::Overdue, 3, 0, "0", groupShade},
        {ReportKind::StockIn, 3, 0, "0", groupShade},
        {ReportKind::Sales, 3, 0, "0", groupShade},
        {ReportKind::DueToday, 3, 0, "0", groupShade},
        {ReportKind::DueToday, 3, 0, "", std::nullopt},
        {ReportKind::Members, 1, 0, "", std::nullopt},
        {ReportKind::Members, 2, 0, "", groupShade},
        {ReportKind::System, 2, 0, "0", std::nullopt},
        {ReportKind::CouponSales, 2, 0, "0", std::nullopt},
        {ReportKind::NewGoods, 2, 0, "0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowShade(c.kind, c.row, c.categories, c.group), c.fill) << c.kind << " row " << c.row;
    EXPECT_EQ(groupShade, rgbColor(223, 221, 221));
}

TEST(ReportRules, GroupToggleFlipsAtEachNewKey) {
    GroupToggle g;
    std::string flags;
    std::string shown;
    for (oid_t key : {7u, 7u, 0u, 0u, 7u, 9u}) {
        shown += g.next(key) ? "y" : "n";
        flags += g.text();
    }
    EXPECT_EQ(shown, "ynynyy");
    EXPECT_EQ(flags, "110010");
}

TEST(ReportRules, MonthlyGridIsPrintedInWholeBlocks) {
    // 5 categories: blocks of 7, so 49 rows a page; rows 49 and 98 (the
    // separators ending a page) are not printed.
    EXPECT_EQ(monthlyPrintParts(119, 7), (Parts{{1, 48}, {50, 97}, {99, 118}}));
    // A grid under 50 rows is one part.
    EXPECT_EQ(monthlyPrintParts(49, 7), (Parts{{1, 48}}));
    // 3 categories: blocks of 5, 45 rows a page.
    EXPECT_EQ(monthlyPrintParts(60, 5), (Parts{{1, 44}, {46, 59}}));
    // 48 categories: a block is longer than 49 rows; each part is one block
    // and the paging ends.
    EXPECT_EQ(monthlyPrintParts(50 * 3, 50), (Parts{{1, 49}, {51, 99}, {101, 149}}));
    // 60 categories over 31 days.
    auto parts = monthlyPrintParts(62 * 32, 62);
    ASSERT_EQ(parts.size(), 32u);
    EXPECT_EQ(parts.back(), (std::pair<int, int>{62 * 31 + 1, 62 * 32 - 1}));
}

TEST(ReportRules, DayTexts) {
    EXPECT_EQ(dayMonthText(makeDateTime(2003, 3, 5, 10, 0, 0)), "5/3");
    EXPECT_EQ(dayMonthText(makeDateTime(2003, 12, 25, 0, 0, 0)), "25/12");
    EXPECT_EQ(formatHourMinute(makeDateTime(2003, 3, 5, 9, 5, 0)), "09:05");
    EXPECT_EQ(formatHourMinute(makeDateTime(2003, 3, 5, 23, 59, 59)), "23:59");
    DayRange day = dayRange(makeDateTime(2003, 3, 5, 10, 30, 0));
    EXPECT_EQ(day.from.stamp, makeDateTime(2003, 3, 5, 0, 0, 0).stamp);
    EXPECT_EQ(day.till.stamp, makeDateTime(2003, 3, 5, 23, 59, 59).stamp);
    EXPECT_EQ(formatDate(sameMonthLastYear(makeDateTime(2024, 2, 29, 10, 0, 0))), "2023/02/01");
}

TEST(ReportRules, SetTimeOfDayTakesOnlyHoursAndMinutes) {
    const kavorTDateTime due = makeDateTime(2003, 3, 5, 17, 45, 0);
    struct Case {
        const char* text;
        bool taken;
        int hour, minute;
    };
    for (const Case& c : {Case{"00:00", true, 0, 0}, Case{"09:30", true, 9, 30}, Case{"9:30", false, 17, 45},
                          Case{"0a:00", false, 17, 45}, Case{"", false, 17, 45}}) {
        kavorTDateTime d = due;
        EXPECT_EQ(setTimeOfDay(d, c.text), c.taken) << c.text;
        EXPECT_EQ(d.day(), 5);
        EXPECT_EQ(d.hour(), c.hour) << c.text;
        EXPECT_EQ(d.minute(), c.minute) << c.text;
    }
}

}  // namespace
