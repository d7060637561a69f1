#include "platform/excel/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberFormat, GeneralShowsNoNeedlessDecimals) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},          {12.0, "12"},   {-3, "-3"},          {0, "0"},
        {-0.0, "0"},         {12.5, "12.5"}, {0.1 + 0.2, "0.3"},  {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e20, "1E+20"},  {0.000012, "1.2E-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(generalNumberText(c.value), c.text) << c.value;
}

TEST(NumberFormat, FourByteRealsShowTheDigitsTheyHold) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {9.9f, "9.9"},          {12.5f, "12.5"},       {-0.1f, "-0.1"},         {0.0f, "0"},
        {3 * static_cast<double>(9.9f), "29.7"},  // a sum of stored prices
        {1234567.5f, "1234568"},                  // seven digits is all a 4-byte real holds
        {16777216.0f, "16777216"},                // a whole number keeps its digits
        {0.00001f, "1E-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(generalFloatText(c.value), c.text) << c.value;
}

TEST(NumberFormat, CodesShowTheNumberAsExcelDoes) {
    struct Case {
        double value;
        const char* code;
        const char* text;
    } cases[] = {
        {12.5, "0.00", "12.50"},
        {12.345, "0.00", "12.35"},
        {-12.5, "0.00", "-12.50"},
        {0.5, "#.00", ".50"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.5, "#,##0", "1,000"},
        {0, "#,##0", "0"},
        {123, "00000", "00123"},
        {0.125, "0.0%", "12.5%"},
        {0.5, "0%", "50%"},
        {1234567, "#,##0,", "1,235"},
        {12.5, "0.##", "12.5"},
        {12, "0.##", "12."},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012, "0.00E+00", "1.20E-04"},
        {12345, "##0.0E+0", "12.3E+3"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {5, "0.00;(0.00)", "5.00"},
        {0, "0.00;(0.00);\"zero\"", "zero"},
        {0, "0;-0;", ""},
        {1234, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " 1,234 "},  // fill characters are not repeated
        {0, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " - "},
        {1500, "[$NT$-404]#,##0", "NT$1,500"},
        {1500, "\"NT$\"#,##0.00", "NT$1,500.00"},
        {-1500, "#,##0;[Red]-#,##0", "-1,500"},
        {912345678, "0000-000000", "0912-345678"},
        {12.5, "General", "12.5"},
        {12.5, "0.00\\ \"元\"", "12.50 元"},
        {46370, "yyyy/mm/dd", "46370"},  // dates arrive as texts; a stray one shows plain
        {0.75, "# ?/?", "0.75"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.code), c.text) << c.code << " " << c.value;
}

TEST(NumberFormat, NumbersBeyondWhatACodeCanShowGiveTheGeneralText) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* code;
        const char* text;
    } cases[] = {
        {nan, "General", ""},
        {nan, "0.00%", ""},
        {inf, "0.00", "#NUM!"},
        {-inf, "0.00E+00", "#NUM!"},
        {1e300, "0%%%%%%", "1E+300"},           // percent signs take it past a double
        {-1e300, "0.00E+00%%%%%%", "-1E+300"},
        {1e300, "0.00E+00%%%%", "1.00E+308%%%%"},  // still a double: shown by the code
        {1e-300, "0.00E+00", "1.00E-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.code), c.text) << c.code << " " << c.value;
    EXPECT_EQ(generalNumberText(nan), "");
}

TEST(NumberFormat, BuiltInCodes) {
    EXPECT_EQ(builtinNumberFormat(2), "0.00");
    EXPECT_EQ(builtinNumberFormat(4), "#,##0.00");
    EXPECT_EQ(builtinNumberFormat(49), "@");
    EXPECT_EQ(builtinNumberFormat(164), "");
    EXPECT_EQ(formatNumber(1234.5, builtinNumberFormat(4)), "1,234.50");
}
