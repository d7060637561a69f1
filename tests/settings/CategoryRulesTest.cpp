// The rental-category save as a rule: what it stores and what it refuses.
#include "settings/CategoryRules.h"

#include "platform/text/Convert.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
GridRow<DayCol> dayRow(const char* min, const char* max, const char* day, const char* discount) {
    GridRow<DayCol> r;
    r[DayCol::Min] = min;
    r[DayCol::Max] = max;
    r[DayCol::Day] = day;
    r[DayCol::Discount] = discount;
    return r;
}

CategoryInput typed() {
    CategoryInput in;
    in.name = "COMIC";
    in.position = "5";
    in.newDay = "3";
    in.newRemainDay = "1";
    in.deposit = "20";
    in.price = "7.25";  // kept as it shows
    in.coupon = "1";
    in.punish = "2";
    in.punishCoupon = "0";
    in.purchase = "0";
    in.sale = "0";
    in.newDeposit = "30";
    in.newPrice = "9";
    in.newCoupon = "2";
    in.newPunish = "3";
    in.newPunishCoupon = "1";
    in.useNewSetup = true;
    in.days = {dayRow("1", "2", "1", "0"), dayRow("3", "127", "2", "0.5")};
    return in;
}
}  // namespace

// The refused typed field is named, so the form refuses it in its box.
TEST(CategoryToSave, RefusesWithTheFirstFaultInReadingOrder) {
    using In = CategoryInput;
    struct Case {
        const char* name;
        std::function<void(CategoryInput&)> change;
        bool nameTaken;
        const char* message;
        CategoryText refused;
    };
    const Case cases[] = {
        {"accepted", [](CategoryInput&) {}, false, "", nullptr},
        {"position above 100", [](CategoryInput& in) { in.position = "101"; }, false, "位置必須在0至100之間.",
         &In::position},
        {"position below 0", [](CategoryInput& in) { in.position = "-1"; }, false, "位置必須在0至100之間.",
         &In::position},
        {"position far above its byte", [](CategoryInput& in) { in.position = "300"; }, false,
         "位置必須在0至100之間.", &In::position},
        {"new days past their byte", [](CategoryInput& in) { in.newDay = "128"; }, false, "數值錯誤.", &In::newDay},
        {"new remain days past their byte", [](CategoryInput& in) { in.newRemainDay = "-129"; }, false, "數值錯誤.",
         &In::newRemainDay},
        {"a day row's max past its byte", [](CategoryInput& in) { in.days[1][DayCol::Max] = "128"; }, false,
         "數值錯誤.", nullptr},
        {"a day row's keep days past their byte", [](CategoryInput& in) { in.days[0][DayCol::Day] = "150"; }, false,
         "數值錯誤.", nullptr},
        {"a rent a real4 cannot keep as it shows", [](CategoryInput& in) { in.price = "1048576.2"; }, false,
         "數值錯誤.", &In::price},
        {"a new fine beyond any amount", [](CategoryInput& in) { in.newPunish = "-1e20"; }, false, "數值錯誤.",
         &In::newPunish},
        {"a day row's discount beyond any amount", [](CategoryInput& in) { in.days[1][DayCol::Discount] = "1e39"; },
         false, "數值錯誤.", nullptr},
        {"the first amount refused before a day row's discount",
         [](CategoryInput& in) {
             in.days[1][DayCol::Discount] = "1e39";
             in.newCoupon = "1e39";
             in.sale = "1e39";
         },
         false, "數值錯誤.", &In::sale},
        {"no day rows", [](CategoryInput& in) { in.days.clear(); }, false, "未定義可保留日. 請看說明設定.", nullptr},
        {"name taken", [](CategoryInput&) {}, true, "類別名稱已存在.", nullptr},
        {"range before the name", [](CategoryInput& in) { in.newDay = "200"; }, true, "數值錯誤.", &In::newDay},
    };
    for (const Case& c : cases) {
        CategoryInput in = typed();
        c.change(in);
        const CategorySave save = categoryToSave(in, Category{}, c.nameTaken);
        EXPECT_EQ(save.message, c.message) << c.name;
        EXPECT_TRUE(save.refused == c.refused) << c.name;
        if (*c.message) {
            EXPECT_TRUE(save.days.empty()) << c.name;
        }
    }
    CategoryInput wrong = typed();
    wrong.days[0][DayCol::Day] = "一";
    EXPECT_THROW(categoryToSave(wrong, Category{}, false), EConvertError);
}

// An amount below 0 is refused as the series screen refuses it (a sale
// price as a sale price is), but for a new-goods amount's -1 (the series'
// own) and a new-goods fine's -2 (the series' rent or coupons); one an older
// file keeps stays while its box shows it.
TEST(CategoryToSave, AnAmountBelowZeroIsRefusedButTheSeriesOwn) {
    using In = CategoryInput;
    struct Case {
        CategoryText field;
        const char* text;
        const char* message;  // "": stored
    } cases[] = {
        {&In::deposit, "-1", "按金太少."},
        {&In::price, "-0.5", "租金太少."},
        {&In::coupon, "-1", "套票太少."},
        {&In::punish, "-2", "罰款太少."},
        {&In::punishCoupon, "-0.04", "罰款太少."},  // shows -0.1
        {&In::purchase, "-3", "金額不能少於零."},
        {&In::sale, "-3", "金額不能少於零."},
        {&In::newDeposit, "-1", ""},
        {&In::newDeposit, "-2", "按金太少."},
        {&In::newPrice, "-1", ""},
        {&In::newPrice, "-1.5", "租金太少."},
        {&In::newCoupon, "-2", "套票太少."},
        {&In::newPunish, "-2", ""},
        {&In::newPunish, "-3", "罰款太少."},
        {&In::newPunishCoupon, "-1", ""},
        {&In::newPunishCoupon, "-2", ""},
        {&In::newPunishCoupon, "-0.5", "罰款太少."},
        {&In::price, "0", ""},
    };
    for (const Case& c : cases) {
        CategoryInput in = typed();
        in.*c.field = c.text;
        const CategorySave save = categoryToSave(in, Category{}, false);
        EXPECT_EQ(save.message, c.message) << c.text;
        EXPECT_TRUE(save.refused == (*c.message ? c.field : nullptr)) << c.text;
        EXPECT_EQ(categoryAmount(c.field, c.text, std::nullopt).message, c.message) << c.text;
    }
    // An older file's -3 left alone is kept; typed again it is judged.
    Category older;
    older.newPunish = -3;
    older.deposit = -5;
    CategoryInput in = typed();
    in.updating = true;
    in.newPunish = "-3";
    in.deposit = "-5";
    const CategorySave save = categoryToSave(in, older, false);
    EXPECT_EQ(save.message, "");
    EXPECT_EQ(save.record.newPunish, -3);
    EXPECT_EQ(save.record.deposit, -5);
    in.deposit = "-4";
    EXPECT_EQ(categoryToSave(in, older, false).message, "按金太少.");
}

TEST(CategoryToSave, ANewCategoryTakesEveryFieldAndItsDayRows) {
    const CategorySave save = categoryToSave(typed(), Category{}, false);
    ASSERT_EQ(save.message, "");
    Category expected;
    expected.name = "COMIC";
    expected.position = 5;
    expected.newDay = 3;
    expected.newRemainDay = 1;
    expected.deposit = 20;
    expected.price = 7.3f;
    expected.coupon = 1;
    expected.punish = 2;
    expected.newDeposit = 30;
    expected.newPrice = 9;
    expected.newCoupon = 2;
    expected.newPunish = 3;
    expected.newPunishCoupon = 1;
    expected.useNewSetup = true;
    EXPECT_EQ(save.record, expected);
    ASSERT_EQ(save.days.size(), 2u);
    EXPECT_EQ(save.days[1].min, 3);
    EXPECT_EQ(save.days[1].max, 127);
    EXPECT_EQ(save.days[1].day, 2);
    EXPECT_FLOAT_EQ(save.days[1].discount, 0.5f);
}

TEST(CategoryToSave, TheWizardRentsNewGoodsLikeTheOthers) {
    CategoryInput in = typed();
    in.wizard = true;
    in.newRemainDay = "not read";
    const CategorySave save = categoryToSave(in, Category{}, false);
    ASSERT_EQ(save.message, "");
    EXPECT_FLOAT_EQ(save.record.newPrice, 7.3f);
    EXPECT_FLOAT_EQ(save.record.newDeposit, 20);
    EXPECT_FALSE(save.record.useNewSetup);
    EXPECT_EQ(save.record.newRemainDay, 2);  // the last row's keep days
}

TEST(CategoryToSave, AnUpdateKeepsItsDayTableUntilTheResetAndMayKeepItsName) {
    Category stored;
    stored.name = "COMIC";
    stored.purchase = 4;
    CategoryInput in = typed();
    in.updating = true;
    CategorySave save = categoryToSave(in, stored, true);  // its own name
    EXPECT_EQ(save.message, "");
    EXPECT_TRUE(save.days.empty());
    EXPECT_FLOAT_EQ(save.record.purchase, 0);  // the typed sale prices replace the stored ones

    in.name = "MANGA";
    EXPECT_EQ(categoryToSave(in, stored, true).message, "類別名稱已存在.");
    in.days.clear();
    EXPECT_EQ(categoryToSave(in, stored, false).message, "未定義可保留日.");

    in = typed();
    in.updating = true;
    in.dayTableCleared = true;
    EXPECT_EQ(categoryToSave(in, stored, false).days.size(), 2u);
}

// Amounts an older file keeps (two decimals, beyond what may be typed) are
// stored back as they are while their boxes show them; a changed one is
// judged.
TEST(CategoryToSave, AnOlderFilesAmountsLeftAloneAreKeptUnjudged) {
    Category older;
    older.price = 2000000;
    older.newPrice = 12.25f;
    CategoryInput in = typed();
    in.updating = true;
    in.price = "2000000";
    in.newPrice = "12.3";
    const CategorySave save = categoryToSave(in, older, false);
    EXPECT_EQ(save.message, "");
    EXPECT_EQ(save.record.price, 2000000);
    EXPECT_EQ(save.record.newPrice, 12.25f);
    in.price = "2000001";
    EXPECT_EQ(categoryToSave(in, older, false).message, "數值錯誤.");
}
