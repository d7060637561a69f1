#include "common/Money.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

TEST(Money, AmountText) {
    struct Case {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0"},           {0.005, "0"},      {0.01, "0.1"},     {0.02, "0.1"},       {0.25, "0.3"},
        {2.45, "2.5"},      {2.449, "2.4"},    {7.75, "7.8"},     {9.9375, "9.9"},     {9.96875, "10"},
        {3, "3"},           {100, "100"},      {1234567.5, "1234567.5"},
        {static_cast<float>(1.15), "1.1"},     {1.15, "1.2"},
        {-2.5, "-2.5"},     {-2.96, "-3"},     {-0.01, "-0.1"},   {-0.005, "0"},
        {123456789012.5, "123456789012.5"},
        // Beyond what the thousandths can count: one sign and the plain digits.
        {9223372036854776.0, "9223372036854776"}, {-9223372036854776.0, "-9223372036854776"},
        {9223372036854775808.0, "9223372036854775808"}, {-1e20, "-100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(amountText(c.amount), c.text) << c.amount;
    // The largest double still gives a number that reads back as itself.
    const std::string largest = amountText(-std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 310u);
    EXPECT_EQ(std::strtod(largest.c_str(), nullptr), -std::numeric_limits<double>::max());
}

TEST(Money, FormatMoneyAndGroups) {
    struct Case {
        const char* in;
        const char* out;
    } money[] = {{"1234567.5", "$ 1,234,567.5"}, {"1000", "$ 1,000"}, {"999", "$ 999"},
                 {"12.0", "$ 12"},               {"12.34", "$ 12.3"}, {"0.5", "$ 0.5"}};
    for (const auto& c : money) EXPECT_EQ(formatMoney(c.in), c.out) << c.in;
    EXPECT_EQ(formatMoney(amountText(1234567.5)), "$ 1,234,567.5");
    EXPECT_EQ(groupThousands("123456"), "$ 123,456");
    EXPECT_EQ(groupThousands("1"), "$ 1");
    EXPECT_EQ(groupThousands("1234567"), "$ 1,234,567");
}

TEST(Money, SameAmountAndIntText) {
    EXPECT_TRUE(sameAmount(1.0, 1.009));
    EXPECT_FALSE(sameAmount(1.0, 1.01));
    EXPECT_TRUE(sameAmount(5.0, 4.995));
    EXPECT_EQ(intToText(-12), "-12");
    EXPECT_EQ(intToText(0), "0");
}
