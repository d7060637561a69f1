#include "data/DateTime.h"
#include "platform/os/Clock.h"
#include "platform/text/Convert.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

using DateTimeTest = ShopFolderTest;

TEST(DateTime, NoDateIsMinusOne) {
    kavorTDateTime d;
    EXPECT_EQ(d.stamp, -1.0);
    EXPECT_EQ(formatDate(d), "1899/12/29");
    EXPECT_EQ(formatDayMonth(d), "29/12");
}

TEST(DateTime, EncodesDaysSince1899) {
    EXPECT_EQ(encodeDays(1899, 12, 30), 0);
    EXPECT_EQ(encodeDays(1900, 1, 1), 2);
    EXPECT_EQ(encodeDays(2004, 3, 7), 38053);
    int y, m, d;
    decodeDays(38053, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20040307);
}

TEST(DateTime, MakeDateTimeAddsMillisecondsOnlyAtSecond59) {
    kavorTDateTime last = makeDateTime(2004, 2, 29, 23, 59, 59);
    EXPECT_DOUBLE_EQ(last.stamp, encodeDays(2004, 2, 29) + 86399999.0 / 86400000.0);
    EXPECT_LT(last.stamp, encodeDays(2004, 3, 1));
    kavorTDateTime before = makeDateTime(2004, 2, 29, 23, 59, 58);
    EXPECT_DOUBLE_EQ(before.stamp, encodeDays(2004, 2, 29) + 86398.0 / 86400.0);
    EXPECT_EQ(last.hour(), 23);
    EXPECT_EQ(last.minute(), 59);
    EXPECT_EQ(last.second(), 59);
    EXPECT_EQ(last.day(), 29);
    EXPECT_THROW(makeDateTime(2003, 2, 29, 0, 0, 0), EConvertError);
    EXPECT_THROW(makeDateTime(2004, 1, 1, 24, 0, 0), EConvertError);
}

TEST(DateTime, PartsAndTexts) {
    struct Case {
        int y, m, d;
        const char* date;
        const char* dayMonth;
        int dayOfWeek, dayOfYear;
    } cases[] = {
        {2004, 3, 7, "2004/03/07", "07/03", 1, 67},
        {2004, 11, 5, "2004/11/05", "05/11", 6, 310},
        {2004, 1, 31, "2004/01/31", "31/01", 7, 31},
        {2004, 12, 31, "2004/12/31", "31/12", 6, 366},
        {2026, 12, 14, "2026/12/14", "14/12", 2, 348},
    };
    for (const auto& c : cases) {
        kavorTDateTime d = makeDateTime(c.y, c.m, c.d, 18, 30, 0);  // after noon: still the same day
        EXPECT_EQ(formatDate(d), c.date);
        EXPECT_EQ(formatDayMonth(d), c.dayMonth);
        EXPECT_EQ(d.dayOfWeek(), c.dayOfWeek) << c.date;
        EXPECT_EQ(d.dayOfYear(), c.dayOfYear) << c.date;
        EXPECT_EQ(d.year(), c.y);
        EXPECT_EQ(d.month(), c.m);
        EXPECT_EQ(d.day(), c.d);
    }
}

TEST(DateTime, ArithmeticAndComparison) {
    kavorTDateTime a = makeDateTime(2004, 3, 7, 12, 0, 0);
    kavorTDateTime b = makeDateTime(2004, 3, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(a - b, 6.5);
    EXPECT_DOUBLE_EQ(a + 30, a.stamp + 30);
    EXPECT_DOUBLE_EQ(a - 30.0, a.stamp - 30);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a != b);
    kavorTDateTime c;
    c = a + 1;
    EXPECT_EQ(formatDate(c), "2004/03/08");
}

TEST_F(DateTimeTest, TodayIsMidnightOfTheClock) {
    setClock(2026, 12, 14, 0, 0, 30);
    kavorTDateTime early = kavorTDateTime::today();
    kavorTDateTime earlyNow = kavorTDateTime::now();
    setClock(2026, 12, 14, 23, 59, 59);
    EXPECT_EQ(kavorTDateTime::today(), early);
    EXPECT_NE(kavorTDateTime::now(), earlyNow);
    EXPECT_DOUBLE_EQ(early.stamp, encodeDays(2026, 12, 14));
    EXPECT_EQ(kavorTDateTime::now().hour(), 23);
}
