#include "common/Money.h"

#include "platform/text/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

TEST(Money, ShownAmountIsWhatItsTextShows) {
    struct Case {
        double amount;
        double shown;
    } cases[] = {
        {7.25, 7.3},   {8.75, 8.8},   {9.95, 10},      {19.95, 20},   {12.25, 12.3}, {0.02, 0.1},
        {5.25, 5.3},   {30.5 * 0.9, 27.5}, {3.75, 3.8}, {7.3, 7.3},   {20, 20},      {0.005, 0},
        // As the return counter pays back: fines less deposits below 0.
        {-7.25, -7.3}, {-0.02, -0.1}, {2.25 - 20, -17.8}, {-0.005, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownAmount(c.amount), c.shown) << c.amount;
        EXPECT_EQ(amountText(shownAmount(c.amount)), amountText(c.amount)) << c.amount;
    }
    // Prices as their float fields hold them: 9.95f lies below 9.95.
    EXPECT_EQ(shownAmount(19.95f), 20);
    EXPECT_EQ(shownAmount(9.95f), 9.9);
    EXPECT_EQ(shownAmount(7.25f), 7.3);
    // Beyond the thousandths a double holds no fraction: kept as it is.
    EXPECT_EQ(shownAmount(1e20), 1e20);
}

// What the helper gives, kept in a float field and read back, shows and adds
// up as it did: every tenth up to 10,000 either way.
TEST(Money, AShownAmountKeptInAFloatStaysTheSame) {
    for (long long t = -100000; t <= 100000; ++t) {
        const double shown = shownAmount(static_cast<double>(t) / 10.0);
        const float kept = static_cast<float>(shown);
        ASSERT_EQ(shownAmount(kept), shown) << t;
        ASSERT_EQ(amountText(kept), amountText(shown)) << t;
    }
    // Lines read back from floats add up to what their texts add up to.
    double sum = 0;
    for (int i = 0; i < 1000; ++i) sum += static_cast<float>(shownAmount(7.25));
    EXPECT_EQ(amountText(sum), "7300");
}

TEST(Money, ASpreadLeavesLinesThatAddUpToTheTotal) {
    using Lines = std::vector<std::optional<double>>;
    const auto none = std::nullopt;
    struct Case {
        double total;
        Lines lines, spread;
    } cases[] = {
        {10.5, {10, 10}, {5.3, 5.2}},
        {20, {8, 8, 8}, {6.8, 6.6, 6.6}},
        {21, {5, 5, 5, 5}, {5.4, 5.2, 5.2, 5.2}},
        {10, {5, 5, 5}, {3.4, 3.3, 3.3}},
        // The lines' own sum: nothing moves.
        {33.5, {7.3, 8.8, 9.9, 7.5}, {7.3, 8.8, 9.9, 7.5}},
        {15, {5, 10, 0}, {5, 10, 0}},
        // Lines of rent 0 keep it; line 1 takes the rest whatever it held.
        {12, {5, 10, 0}, {4, 8, 0}},
        {8.5, {0, 10, 10}, {0.1, 4.2, 4.2}},
        {0.1, {5, 5, 5}, {0.1, 0, 0}},
        // The total as its field shows it.
        {10.04, {5, 5}, {5.1, 5}},
        // Empty cells take no share and stay empty; line 1 takes one all the same.
        {7, {none, 6, none, 6}, {0, 3.5, none, 3.5}},
        {7, {6, none, 6, 6}, {2.4, none, 2.3, 2.3}},
        // A line below 0 (a fine an older file's rate made) weighs nothing
        // and takes no share below 0: the lines still add up to the total.
        {10, {3, -1.5}, {10, 0}},
        {10, {-1.5, 3}, {0, 10}},
        {10.1, {-1.5, 3, 1}, {0.1, 7.5, 2.5}},
        {4, {-2, -1}, {4, 0}},
        // Nothing to spread in proportion to.
        {4, {0, 0}, {4, 0}},
        {0, {5, 5}, {0, 0}},
        {5, {}, {}},
    };
    for (const auto& c : cases) {
        const Lines got = spreadAmount(c.lines, c.total);
        ASSERT_EQ(got.size(), c.spread.size()) << c.total;
        double sum = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].has_value(), c.spread[i].has_value()) << c.total << " line " << i + 1;
            if (!got[i]) continue;
            EXPECT_EQ(amountText(*got[i]), amountText(*c.spread[i])) << c.total << " line " << i + 1;
            EXPECT_EQ(*got[i], shownAmount(*got[i])) << c.total << " line " << i + 1;
            sum += *got[i];
        }
        if (!got.empty()) {
            EXPECT_EQ(amountText(sum), amountText(c.total)) << c.total;
        }
    }
}

// A typed or imported amount is taken as it shows, and refused beyond what
// its field keeps.
TEST(Money, TypedAmountsAreTakenAsTheyShowWithinTheirField) {
    struct Case {
        const char* text;
        double limit;
        std::optional<double> value;  // nothing: refused with "數值錯誤."
    } cases[] = {
        {"12.25", real4AmountLimit, 12.3},     {" 12.5 ", real4AmountLimit, 12.5},
        {"１２．２５", real4AmountLimit, 12.3}, {"0.02", real4AmountLimit, 0.1},
        {"-7.25", real4AmountLimit, -7.3},     {"0", real4AmountLimit, 0},
        {"1048576", real4AmountLimit, 1048576}, {"-1048576", real4AmountLimit, -1048576},
        {"1048576.04", real4AmountLimit, std::nullopt},  // shows as 1048576.1
        {"1048576.0005", real4AmountLimit, 1048576},     // beyond it as typed, shows as 1048576
        {"12345678.9", real4AmountLimit, std::nullopt},  {"99999999", real4AmountLimit, std::nullopt},
        {"1e308", real4AmountLimit, std::nullopt},       {"-1e39", real4AmountLimit, std::nullopt},
        // Kept in a double.
        {"12345678.95", amountLimit, 12345679},          {"99999999", amountLimit, 99999999},
        {"-99999999", amountLimit, -99999999},           {"99999999.5", amountLimit, std::nullopt},
        {"12345678901234567", amountLimit, std::nullopt},
    };
    for (const auto& c : cases) {
        const TypedAmount a = checkTypedAmount(c.text, c.limit);
        EXPECT_EQ(a.message, c.value ? "" : "數值錯誤.") << c.text;
        if (c.value) {
            EXPECT_EQ(a.value, *c.value) << c.text;
        }
        if (c.limit == real4AmountLimit) {
            EXPECT_EQ(amountIn(c.text), c.value) << c.text;
        }
    }
    // A text that is no number: the conversion error, or nothing without one.
    for (const char* bad : {"", "abc", "1e400", "inf", "nan"}) {
        EXPECT_THROW(checkTypedAmount(bad), EConvertError) << bad;
        EXPECT_FALSE(amountIn(bad)) << bad;
    }
    for (double v : {std::numeric_limits<double>::infinity(), std::nan("")}) EXPECT_FALSE(amountInRange(v, amountLimit));
}

// A real4 field keeps every tenth as it shows up to the limit the typed
// amounts are held to, and no further: the first tenth it cannot keep lies
// just past it.
TEST(Money, AFloatKeepsEveryTenthAsItShowsUpToTheLimit) {
    const auto tenths = static_cast<long long>(real4AmountLimit * 10);
    for (long long t = 0; t <= tenths; ++t) {
        const double shown = static_cast<double>(t) / 10.0;
        if (shownAmount(static_cast<float>(shown)) != shown) FAIL() << shown << " is not kept";
        if (shownAmount(static_cast<float>(-shown)) != -shown) FAIL() << -shown << " is not kept";
    }
    const double past = real4AmountLimit + 0.2;
    EXPECT_NE(shownAmount(static_cast<float>(past)), past);
    EXPECT_NE(amountText(static_cast<float>(-past)), amountText(-past));
}

// A box that still shows its stored amount keeps it, unjudged, even beyond
// the limit an older file may have gone past or below 0; a changed one
// stores what it shows, judged (below 0 refused where the box says so);
// with nothing stored (a new record) it is judged. Every box that shows a
// stored amount takes it so: a price, a fee, a balance, a series' amounts.
TEST(Money, ABoxKeepsItsStoredAmountUntilItShowsAnother) {
    const char* const belowZero = "金額不能少於零.";
    struct Case {
        const char* text;
        std::optional<double> stored;
        const char* refusal;          // for a changed amount below 0
        std::optional<double> kept;   // nothing: refused
        const char* message = "數值錯誤.";
    } cases[] = {
        {"10.3", 10.25f, nullptr, 10.25f},
        {"10.25", 10.25f, nullptr, 10.25f},  // shows 10.3 all the same
        {"10.2", 10.25f, nullptr, 10.2},
        {"0", 10.25f, nullptr, 0},
        {"7.25", 5, nullptr, 7.3},
        {"2000000", 2000000, nullptr, 2000000},
        {"-2000000", -2000000, nullptr, -2000000},
        {"2000001", 2000000, nullptr, std::nullopt},
        {"1048576.2", 1048576, nullptr, std::nullopt},
        {"-1", 5, belowZero, std::nullopt, belowZero},
        {"-5", -5, belowZero, -5},   // stored so, left alone
        {"-5.3", -5.25f, belowZero, -5.25f},
        {"7.25", std::nullopt, belowZero, 7.3},
        {"0", std::nullopt, belowZero, 0},
        {"-1", std::nullopt, belowZero, std::nullopt, belowZero},
        {"2000000", std::nullopt, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.text) + (c.stored ? " for " + std::to_string(*c.stored) : " new");
        const TypedAmount a = keptAmount(c.text, c.stored, c.refusal);
        EXPECT_EQ(a.message, c.kept ? "" : c.message) << what;
        if (c.kept) {
            EXPECT_EQ(a.value, *c.kept) << what;
        }
        // A box with a refusal of its own takes the same, never below 0 aside.
        if (c.stored && !c.refusal) {
            EXPECT_EQ(keptAmountIn(c.text, *c.stored), c.kept) << what;
        }
    }
    EXPECT_EQ(keptAmount(amountText(12.25f), 12.25f).value, 12.25f);
    EXPECT_THROW(keptAmount("x", 5), EConvertError);
    EXPECT_EQ(keptAmountIn("x", 5), std::nullopt);
    EXPECT_EQ(keptAmountIn("", 0), std::nullopt);
    EXPECT_FALSE(showsAmount("x", 5));
    EXPECT_FALSE(showsAmount("", 0));
}

// A balance covers an amount when it shows as much or more, kept as a float
// (2.3 is a hair below) or with two decimals by an older file.
TEST(Money, ABalanceCoversAnAmountAsTheyShow) {
    struct Case {
        double balance, amount;
        bool covers;
    } cases[] = {
        {2.3f, 2.3, true},    {0.7f, 0.7, true},   {4.6f, 4.6, true},    {2.95f, 3, true},
        {2.25f, 2.3, true},   {7.65f, 7.7, true},  {10, 2.25f, true},    {2.3, 2.25f, true},
        {2.2f, 2.3, false},   {2.24f, 2.3, false}, {2.2, 2.25f, false},  {0, 0.01, false},
        {0, 0, true},         {-0.5, -0.5, true},  {1048576, 1048575.9f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(coversAsShown(c.balance, c.amount), c.covers) << c.balance << " " << c.amount;
}

// The amounts that show as one does are one span, found whole: every float
// around it shows as it does exactly when it lies in the span.
TEST(Money, TheAmountsShownAsOneAreOneSpan) {
    struct Case {
        double amount, low, high;
    } cases[] = {
        {9.9, 9.85, 9.95}, {9.95f, 9.85, 9.95}, {10, 9.95, 10.001}, {10.1, 10.001, 10.15}, {0, -0.01, 0.01},
        {2.3, 2.25, 2.35}, {-2.3, -2.35, -2.25},
    };
    for (const auto& c : cases) {
        const ShownRange r = amountsShownAs(c.amount);
        // Within the rounding of a thousandth.
        EXPECT_NEAR(r.low, c.low, 1e-12) << c.amount;
        EXPECT_NEAR(r.high, c.high, 1e-12) << c.amount;
        for (double x = c.low - 0.02; x < c.high + 0.02; x += 1e-5) {
            const double kept = static_cast<float>(x);
            ASSERT_EQ(r.low <= kept && kept < r.high, shownAmount(kept) == shownAmount(c.amount)) << c.amount << ": " << kept;
        }
    }
    // Its ends exactly: the first amount that shows as it does, the first above that does not.
    for (double a : {9.9, 10.0, 10.1, 0.0, -2.3, 1048575.9, 99999999.0, 0.05, 1.15}) {
        const ShownRange r = amountsShownAs(a);
        EXPECT_EQ(amountText(r.low), amountText(a)) << a;
        const double down = -std::numeric_limits<double>::infinity();
        EXPECT_EQ(amountText(std::nextafter(r.high, down)), amountText(a)) << a;
        EXPECT_NE(amountText(std::nextafter(r.low, down)), amountText(a)) << a;
        EXPECT_NE(amountText(r.high), amountText(a)) << a;
    }
}

// A rate of an amount as it shows, worked out exactly: .x5 of thousandths
// is never lost to a double a hair below it.
TEST(Money, APercentOfAnAmountIsOfItsShownAmountAsThatShows) {
    struct Case {
        double amount;
        int percent;
        double result;
    } cases[] = {
        {9.95f, 85, 8.4},  {12.25f, 95, 11.7}, {9.9, 90, 8.9},  {30.5, 90, 27.5}, {25, 85, 21.3},
        {1.1, 50, 0.6},    {0.3, 50, 0.2},     {2, 1, 0.1},     {100, 100, 100},  {-7.25, 50, -3.7},
        {1048576, 100, 1048576},
    };
    for (const auto& c : cases) EXPECT_EQ(percentOfShown(c.amount, c.percent), c.result) << c.amount << " " << c.percent;
}

// A visit's points: its share to the nearest tenth, added to the points as
// they show; the sum, kept in a float, shows as itself.
TEST(Money, PointsAfterAVisitAddTheShareToTheNearestTenth) {
    struct Case {
        double points;
        int rate;
        double amount;
        double after;
    } cases[] = {
        {20, 5, 15, 20.8},       {0, 5, 7.3, 0.4},       {0.4, 5, 6.3, 0.7},       {0, 1, 2, 0},
        {0, 1, 4.9, 0},          {0, 1, 5, 0.1},         {0.02, 1, 2, 0.1},        // the 0.1 the points show
        {12.34f, 100, 100, 112.3}, {0, 50, 30, 15},      {20, 5, -15, 19.2},       // a payable visit takes it off
        {0.1, 1, -2, 0.1},       {20, 0, 15, 20},        {20, -5, 15, 20},         {7.25f, 10, 1.15, 7.4},
        {1048575.9, 100, 0.1, 1048576},
    };
    for (const auto& c : cases) {
        const double after = pointsAfterVisit(c.points, c.rate, c.amount);
        EXPECT_EQ(after, c.after) << c.points << " " << c.rate << " " << c.amount;
        EXPECT_EQ(shownAmount(static_cast<float>(after)), after) << c.points << " " << c.rate << " " << c.amount;
    }
    // Four visits at 5 %: 7.3, 7.3, 6.3, 6.3 earn 0.4, 0.4, 0.3, 0.3.
    double points = 0;
    for (double visit : {7.3, 7.3, 6.3, 6.3}) points = static_cast<float>(pointsAfterVisit(points, 5, visit));
    EXPECT_EQ(amountText(points), "1.4");
    EXPECT_EQ(points, 1.4f);
}
