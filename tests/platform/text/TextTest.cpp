#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(Cp950, RoundTripsChineseAndAscii) {
    const std::string texts[] = {"", "abc 123", "租借銷售系統", "密碼錯誤.", "大山天 mixed 文字", "\xe2\x80\xa6"};
    for (const auto& t : texts) EXPECT_EQ(fromCp950(toCp950(t)), t) << t;
    // 租 is AF B2 in Big5.
    EXPECT_EQ(toCp950("租"), std::string("\xaf\xb2"));
}

TEST(Cp950, UnmappableBecomesQuestionMarkAndCountsOneByte) {
    std::string emoji = "a\xf0\x9f\x98\x80" "b";  // a😀b
    EXPECT_EQ(toCp950(emoji), "a?b");
    EXPECT_EQ(big5Length(emoji), 3u);
    EXPECT_EQ(big5Length("租借abc"), 7u);
}

TEST(Cp950, CutNeverSplitsACharacter) {
    struct Case {
        const char* text;
        std::size_t limit;
        const char* expected;
    } cases[] = {
        {"租借銷售", 5, "租借"},
        {"租借銷售", 4, "租借"},
        {"租借銷售", 8, "租借銷售"},
        {"a租", 2, "a"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cutBig5(c.text, c.limit), c.expected) << c.text << " " << c.limit;
}

TEST(Cp950, TextOrderIsCp950ByteOrder) {
    // 大 (A46A) < 山 (A473) < 天 (A4D1) in CP950; in code points 大 (5927) < 天 (5929) < 山 (5C71).
    EXPECT_LT(compareCp950("大", "山"), 0);
    EXPECT_LT(compareCp950("山", "天"), 0);
    EXPECT_GT(compareCp950("天", "大"), 0);
    EXPECT_EQ(compareCp950("天山", "天山"), 0);
    EXPECT_LT(compareCp950("天", "天山"), 0);
    EXPECT_LT(compareCp950("Z", "大"), 0);  // single bytes before double
    EXPECT_LT(compareCp950("A", "a"), 0);
}

TEST(Text, UpperCasesOnlyAsciiLetters) {
    EXPECT_EQ(upperAscii("abc-xyz 租é"), "ABC-XYZ 租é");
    EXPECT_EQ(trimText("  a b \t"), "a b");
}

TEST(Text, FullWidthFormsReadAsAscii) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"０１２３４５６７８９", "0123456789"},
        {"ＡＺａｚ", "AZaz"},
        {"！／：＠［＿｀｛～", "!/:@[_`{~"},  // both ends of the two runs of the block
        {"－１２．５　", "-12.5 "},
        {"租７號", "租7號"},
        {"｟｠、。", "｟｠、。"},  // beyond the block, and other CJK signs, stay
        {std::string("\xEF\xBC"), std::string("\xEF\xBC")},  // a cut character stays as its bytes
        {std::string("a\xEF\xBC\x91"), "a1"},
    };
    for (const auto& c : cases) EXPECT_EQ(asciiForms(c.in), c.out) << c.in;
    EXPECT_EQ(strToInt("７"), 7);
    EXPECT_DOUBLE_EQ(strToFloat("－１．５"), -1.5);
}

TEST(Convert, StrictNumbers) {
    EXPECT_EQ(strToInt(" 42 "), 42);
    EXPECT_EQ(strToInt("-7"), -7);
    EXPECT_EQ(strToInt("2147483647"), 2147483647);
    EXPECT_DOUBLE_EQ(strToFloat("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(strToFloat("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(strToFloat("1e3"), 1000.0);
    for (const char* bad : {"", " ", "12a", "1.5", "2147483648", "--1", "+"})
        EXPECT_THROW(strToInt(bad), EConvertError) << bad;
    for (const char* bad : {"", ".", "1.2.3", "abc", "1e", "1,5"})
        EXPECT_THROW(strToFloat(bad), EConvertError) << bad;
    try {
        strToInt("abc");
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' 不是有效的整數");
    }
}

TEST(SystemReason, TheCommonReasonsReadInChineseAndAnyOtherAsTheSystemSaysIt) {
    struct Case {
        int code;
        std::string reason;
    } cases[] = {
        {ENOSPC, "磁碟已滿"},
        {EDQUOT, "磁碟已滿"},
        {EACCES, "沒有權限"},
        {EPERM, "沒有權限"},
        {ENOENT, "找不到檔案或資料夾"},
        {EROFS, "唯讀的檔案系統"},
        {EIO, "輸入/輸出錯誤"},
        {EBUSY, "檔案正在使用中或已被鎖定"},
        {ETXTBSY, "檔案正在使用中或已被鎖定"},
        {EWOULDBLOCK, "檔案正在使用中或已被鎖定"},
        {ENOMEM, "記憶體不足"},
        {ENAMETOOLONG, std::strerror(ENAMETOOLONG)},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(systemReason(c.code), c.reason) << c.code;
}
