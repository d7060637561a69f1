#include "common/MemberNumber.h"

#include <gtest/gtest.h>

TEST(MemberNumber, Cleaned) {
    struct Case {
        const char* typed;
        const char* clean;
    } cases[] = {
        {"12-34", "1234"}, {"1234567890", "234567890"}, {"12a-3", "123"}, {"", ""},
        {"abc", ""},       {"000", "000"},              {"會員 57", "57"}, {"123456789", "123456789"},
        {"７", "7"},       {"１２－3４", "1234"},       {"１２３４５６７８９０", "234567890"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanMemberNumber(c.typed), c.clean) << c.typed;
}

TEST(MemberNumber, CardCodeHasAtLeastThreeDigits) {
    struct Case {
        const char* shown;
        const char* code;
    } cases[] = {
        {"7", "007"}, {"12", "012"}, {"123", "123"}, {"1234", "1234"}, {"123456789", "123456789"},
        {"0", "000"}, {"007", "007"},
        // Nothing to pad, or no number: encoded as it is.
        {"", ""}, {"abc", "abc"}, {"7a", "7a"}, {" 7", " 7"}, {"-7", "-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(memberCardCode(c.shown), c.code) << c.shown;
}
