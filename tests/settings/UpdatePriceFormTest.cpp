// 款項更改: the filter, the bulk change and the grid of series.
#include "SettingsFixture.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "platform/text/Convert.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

namespace {

class UpdatePrice : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        comic = addCategory("COMIC");
        novel = addCategory("NOVEL");
        a = series("海賊王", comic, 2, 1, 20);
        b = series("火影", comic, 3, 1, 20);
        c = series("金庸", novel, 2, 2, 50);
        database.commit();
    }
    dbReference<Item> series(const std::string& name, dbReference<Category> cat, float price, float punish,
                             float deposit) {
        return addItem(name, cat, {.price = price, .deposit = deposit, .punish = punish});
    }
    float priceOf(dbReference<Item> ref) {
        dbCursor<Item> i;
        return i.at(ref)->price;
    }
    std::vector<std::string> listed(TUpdatePriceForm& f) {
        std::vector<std::string> names;
        for (int r = 1; r < f.grid->rowCount(); ++r) names.push_back(f.grid->cellText(1, r) + " " + f.grid->cellText(3, r));
        return names;
    }
    static std::vector<float> amountsOf(const Item& i) {
        return {i.price, i.punish, i.deposit, i.coupon, i.punishCoupon};
    }
    dbReference<Category> comic, novel;
    dbReference<Item> a, b, c;
};

TEST_F(UpdatePrice, FilterSelectsByCategoryAndAmounts) {
    struct Case {
        ItemFilter filter;
        int matches;
    } cases[] = {
        {{}, 3},
        {{"COMIC"}, 2},
        {{"", "2"}, 2},
        {{"COMIC", "2"}, 1},
        {{"", "-1"}, 3},  // a negative value adds no condition
        {{"", "  "}, 3},
        {{"", "", "", "50"}, 1},
        {{"", "2", "2"}, 1},
        {{"DVD"}, 0},
        {{"", "1e300"}, 0},  // beyond any amount: finds nothing, never everything
    };
    for (const auto& t : cases) {
        dbQuery q;
        dbCursor<Item> items;
        int n = buildItemFilterQuery(t.filter, q) ? items.select(q) : items.select();
        EXPECT_EQ(n, t.matches) << t.filter.categoryName << "/" << t.filter.price;
    }
    dbQuery q;
    EXPECT_THROW(buildItemFilterQuery({"", "二"}, q), EConvertError);
}

TEST_F(UpdatePrice, ScreenListsFiltersAndChangesTheListedSeries) {
    TUpdatePriceForm f;
    f.show();
    EXPECT_EQ(f.caption(), screenCaption("款項更改"));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共3資料.");
    EXPECT_EQ(f.category->items(), (std::vector<std::string>{"所有", "COMIC", "NOVEL"}));
    EXPECT_FALSE(f.saveAction->isEnabled());

    chooseItem(f.category, 1);
    typeInto(f.price, "2");
    pressKey(f.price, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.punish);
    EXPECT_EQ(listed(f), std::vector<std::string>{"海賊王 2"});
    EXPECT_EQ(f.StatusBar1->panelText(0), "共1資料.");

    typeInto(f.priceUpdate, "1");
    ModalScript script;
    script.expectMessage("更改成功.").expectMessage("更改成功.");
    clickButton(f.updatePunish);
    EXPECT_TRUE(f.saveAction->isEnabled());
    // The list is not selected again: the same series, now at 3.
    EXPECT_EQ(listed(f), std::vector<std::string>{"海賊王 3"});
    // Pressed again, the listed series is raised again.
    clickButton(f.updatePunish);
    script.verifyAllShown();
    EXPECT_EQ(listed(f), std::vector<std::string>{"海賊王 4"});
    EXPECT_FLOAT_EQ(priceOf(a), 4);
    EXPECT_FLOAT_EQ(priceOf(b), 3);
    EXPECT_FLOAT_EQ(priceOf(c), 2);
    EXPECT_EQ(f.modalResult(), mrNone);
}

TEST_F(UpdatePrice, ChangesAddInDoublePrecisionAndAZeroChangeWritesNothing) {
    const std::vector<dbReference<Item>> all{a, b, c};
    EXPECT_EQ(applyPriceChange(all, {}).changed, 0);
    PriceChange change;
    change.price = -0.5;
    change.deposit = 5;
    EXPECT_EQ(applyPriceChange(all, change).changed, 3);
    EXPECT_FLOAT_EQ(priceOf(a), 1.5f);
    dbCursor<Item> i;
    EXPECT_FLOAT_EQ(i.at(c)->deposit, 55);
    EXPECT_EQ(amountText(priceOf(a)), "1.5");

    TUpdatePriceForm f;
    typeInto(f.punishUpdate, "x");
    ModalScript script;
    script.expectError("'x' 不是有效的數值.");
    f.dispatch([&] { f.updatePunishClick(); });
    typeInto(f.punishUpdate, "1");
    typeInto(f.priceUpdate, "100000000");  // a change beyond any amount: nothing is written
    script.expectMessage("數值錯誤.");
    f.dispatch([&] { f.updatePunishClick(); });
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(priceOf(a), 1.5f);
    EXPECT_FLOAT_EQ(i.at(a)->punish, 1);

    // A change is made as it shows, and a changed amount is stored as it
    // shows; one left alone keeps what an older file stored.
    {
        dbCursor<Item> older(dbCursorForUpdate);
        older.at(a);
        older->price = 7.25f;
        older->deposit = 7.25f;
        older.update();
    }
    typeInto(f.priceUpdate, "1");
    typeInto(f.punishUpdate, "0.25");
    script.expectMessage("更改成功.");
    f.dispatch([&] { f.updatePunishClick(); });
    script.verifyAllShown();
    EXPECT_EQ(f.punishUpdate->text(), "0.3");
    EXPECT_EQ(priceOf(a), 8.3f);
    EXPECT_EQ(i.at(a)->punish, 1.3f);
    EXPECT_EQ(i.at(a)->deposit, 7.25f);
}

// An older file keeps amounts with two decimals; the grid shows one.
TEST_F(UpdatePrice, TheFilterFindsAnAmountAsTheGridShowsIt) {
    auto older = addCategory("舊檔");
    auto kept = [&](const std::string& name, float amount) {
        return addItem(name, older, {.price = amount, .deposit = amount, .punish = amount, .coupon = amount,
                                     .punishCoupon = amount});
    };
    kept("九點九", 9.95f);   // shows 9.9
    kept("十點一", 10.02f);  // shows 10.1
    kept("二點三", 2.3f);    // a hair below 2.3 in a float
    database.commit();
    // A typed amount is taken as it shows too: 9.95 typed shows 10, where
    // the float a hair below it shows 9.9.
    struct Case {
        const char* typed;
        std::vector<std::string> found;
    } cases[] = {
        {"9.9", {"九點九"}},   {"9.95", {}},          {"10", {}},   {"10.1", {"十點一"}},
        {"10.02", {"十點一"}}, {"2.3", {"二點三"}}, {"2.25", {"二點三"}}, {"2.2", {}},
    };
    for (const Case& c : cases) {
        for (std::string ItemFilter::*field : {&ItemFilter::price, &ItemFilter::punish, &ItemFilter::deposit,
                                               &ItemFilter::coupon, &ItemFilter::punishCoupon}) {
            ItemFilter filter{"舊檔"};
            filter.*field = c.typed;
            dbQuery q;
            ASSERT_TRUE(buildItemFilterQuery(filter, q));
            std::vector<std::string> found;
            dbCursor<Item> items;
            if (items.select(q) > 0) {
                do found.push_back(items->name);
                while (items.next());
            }
            EXPECT_EQ(found, c.found) << c.typed;
        }
    }
}

// 更改 adds the change to each amount as the grid shows it and stores the
// sum as it shows: an older series kept at 9.95 (shown 9.9) raised by 0.1 is
// 10, never 10.1. A series found by the amount it shows.
TEST_F(UpdatePrice, AChangeIsAddedToTheAmountAsTheGridShowsIt) {
    struct Case {
        float kept;          // every amount of the series, as the file keeps it
        const char* shown;   // as the grid shows it, typed into the filter
        const char* change;  // typed into all five change fields
        const char* after;   // every amount after 更改, as it shows
    } cases[] = {
        {9.95f, "9.9", "0.1", "10"},  {9.95f, "9.9", "1.1", "11"}, {10.02f, "10.1", "0.5", "10.6"},
        {0.35f, "0.3", "0.7", "1"},
        // One decimal, as a new file keeps them.
        {2, "2", "0.5", "2.5"},       {7.3f, "7.3", "0.1", "7.4"}, {7.3f, "7.3", "-0.5", "6.8"},
        {0.7f, "0.7", "2.3", "3"},
    };
    std::vector<dbReference<Item>> kept;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float a = cases[i].kept;
        const auto name = "舊" + std::to_string(i);
        kept.push_back(
            addItem(name, addCategory(name), {.price = a, .deposit = a, .punish = a, .coupon = a, .punishCoupon = a}));
    }
    database.commit();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::PrintToString(c.kept) + " + " + c.change);
        FullDisk menu;
        TUpdatePriceForm f;
        f.show();
        ModalScript script;  // a box nobody expects fails the test
        chooseItem(f.category, 3 + static_cast<int>(i));  // after 所有, COMIC and NOVEL
        typeInto(f.price, c.shown);
        pressKey(f.price, Qt::Key_Return);
        ASSERT_EQ(listed(f), std::vector<std::string>{"舊" + std::to_string(i) + " " + c.shown});
        for (Edit* e : {f.priceUpdate, f.punishUpdate, f.depositUpdate, f.couponUpdate, f.punishCouponUpdate})
            typeInto(e, c.change);
        script.expectMessage("更改成功.");
        clickButton(f.updatePunish);
        script.verifyAllShown();
        EXPECT_EQ(gridRows(f.grid, {"租金", "罰款", "按金", "套票", "罰票"}),
                  (GridTexts{{c.after, c.after, c.after, c.after, c.after}}));
        const Item changed = record(kept[i]);
        const float after = static_cast<float>(strToFloat(c.after));
        EXPECT_EQ((std::vector<float>{changed.price, changed.punish, changed.deposit, changed.coupon,
                                      changed.punishCoupon}),
                  std::vector<float>(5, after));
        pressKey(&f, Qt::Key_F12);
        database.rollback();  // as the settings screen does after F12
    }
}

// 更改 changes the series the grid lists, whatever the filter boxes were
// given since (a figure typed without Enter, a box cleared), and the grid
// then shows what was stored.
TEST_F(UpdatePrice, AChangeTouchesExactlyTheListedSeries) {
    struct Case {
        Edit* TUpdatePriceForm::*filter;
        const char* typed;  // after listing, without Enter
    } cases[] = {
        {&TUpdatePriceForm::price, "3"},   // the series at 3 are not listed
        {&TUpdatePriceForm::price, ""},    // nor every series
        {&TUpdatePriceForm::punish, "2"},  // nor those of the listed at a fine of 2
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.typed);
        TUpdatePriceForm f;
        f.show();
        ModalScript script;
        enter(f.price, "2");
        ASSERT_EQ(listed(f), (std::vector<std::string>{"海賊王 2", "金庸 2"}));
        typeInto(f.*t.filter, t.typed);
        typeInto(f.priceUpdate, "1");
        script.expectMessage("更改成功.");
        clickButton(f.updatePunish);
        script.verifyAllShown();
        EXPECT_EQ((std::vector<float>{priceOf(a), priceOf(b), priceOf(c)}), (std::vector<float>{3, 3, 3}));
        EXPECT_EQ(listed(f), (std::vector<std::string>{"海賊王 3", "金庸 3"}));
        EXPECT_EQ(f.StatusBar1->panelText(0), "共2資料.");
        pressKey(&f, Qt::Key_F12);
        database.rollback();  // as the settings screen does after F12
    }
}

// A sum that a real4 cannot keep as it shows (beyond ±real4AmountLimit) is
// refused as a typed amount is, in the change that makes it, and nothing is
// written: not even the listed series before it. An amount the change leaves
// alone is not judged.
TEST_F(UpdatePrice, AChangeWhoseSumPassesTheLimitIsRefusedWhole) {
    constexpr float beyond = 1'100'000.5f;
    struct Case {
        Edit* TUpdatePriceForm::*change;
        float Item::*amount;  // the amount it changes
        float kept;
        const char* step;
        float after;  // 0: refused
        const char* refusal = "數值錯誤.";
    } cases[] = {
        {&TUpdatePriceForm::priceUpdate, &Item::price, beyond, "1", 0},
        {&TUpdatePriceForm::priceUpdate, &Item::price, beyond, "-100000", 1'000'000.5f},
        {&TUpdatePriceForm::punishUpdate, &Item::punish, 1'048'575, "1", 1'048'576},
        {&TUpdatePriceForm::punishUpdate, &Item::punish, 1'048'575, "1.1", 0},
        {&TUpdatePriceForm::depositUpdate, &Item::deposit, 1'048'575.875f, "0.1", 1'048'576},  // shows ...575.9
        {&TUpdatePriceForm::depositUpdate, &Item::deposit, 1'048'575.875f, "0.2", 0},
        {&TUpdatePriceForm::couponUpdate, &Item::coupon, 1'000'000, "48576.1", 0},
        // An older file's amount far below 0: past the limit is judged first.
        {&TUpdatePriceForm::punishCouponUpdate, &Item::punishCoupon, -1'048'575, "-1", 0, "罰款太少."},
        {&TUpdatePriceForm::punishCouponUpdate, &Item::punishCoupon, -1'048'575, "-1.5", 0},
    };
    std::vector<std::pair<dbReference<Item>, dbReference<Item>>> kept;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto cat = addCategory("大" + std::to_string(i));
        Item large{.price = beyond, .deposit = beyond, .punish = beyond, .coupon = beyond, .punishCoupon = beyond};
        large.*cases[i].amount = cases[i].kept;
        // Large enough that no step takes it below 0.
        const float small = 100'000;
        kept.emplace_back(
            addItem("小", cat,
                    {.price = small, .deposit = small, .punish = small, .coupon = small, .punishCoupon = small}),
            addItem("大", cat, large));
    }
    database.commit();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(amountText(c.kept) + " + " + c.step);
        const auto [small, large] = kept[i];
        const std::vector<float> smallBefore = amountsOf(record(small)), largeBefore = amountsOf(record(large));
        TUpdatePriceForm f;
        f.show();
        ModalScript script;
        chooseItem(f.category, 3 + static_cast<int>(i));  // after 所有, COMIC and NOVEL
        typeInto(f.*c.change, c.step);
        script.expectMessage(c.after == 0 ? c.refusal : "更改成功.");
        clickButton(f.updatePunish);
        script.verifyAllShown();
        if (c.after == 0) {
            EXPECT_EQ(amountsOf(record(small)), smallBefore);
            EXPECT_EQ(amountsOf(record(large)), largeBefore);
            EXPECT_EQ(f.focusWidget(), f.*c.change);
            EXPECT_FALSE(f.saveAction->isEnabled());
        } else {
            EXPECT_EQ(record(small).*c.amount, static_cast<float>(100'000 + strToFloat(c.step)));
            EXPECT_EQ(record(large).*c.amount, c.after);
            EXPECT_TRUE(f.saveAction->isEnabled());
        }
        pressKey(&f, Qt::Key_F12);
        database.rollback();
    }
}

// A change refused for any listed series writes nothing, whichever series
// is listed first: one past the limit, or one that would take an amount
// below 0 (the counters would pay the customer), refused with the text the
// series screen gives that amount.
TEST_F(UpdatePrice, AChangeRefusedForOneSeriesChangesNone) {
    struct Case {
        Edit* TUpdatePriceForm::*change;
        float Item::*amount;
        float first, second;  // the two series' amounts, in the order listed
        const char* step;
        const char* refusal;
    } cases[] = {
        {&TUpdatePriceForm::priceUpdate, &Item::price, 2, 1'048'575, "1.5", "數值錯誤."},
        {&TUpdatePriceForm::priceUpdate, &Item::price, 1'048'575, 2, "1.5", "數值錯誤."},
        {&TUpdatePriceForm::punishUpdate, &Item::punish, 2, 0.5f, "-1", "罰款太少."},
        {&TUpdatePriceForm::punishUpdate, &Item::punish, 0.5f, 2, "-1", "罰款太少."},
        {&TUpdatePriceForm::depositUpdate, &Item::deposit, 20, 20, "-25", "按金太少."},
        {&TUpdatePriceForm::priceUpdate, &Item::price, 3, 2, "-2.5", "租金太少."},
        {&TUpdatePriceForm::couponUpdate, &Item::coupon, 1, 0, "-0.5", "套票太少."},
        {&TUpdatePriceForm::punishCouponUpdate, &Item::punishCoupon, 0, 1, "-0.1", "罰款太少."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(amountText(c.first) + " and " + amountText(c.second) + " + " + c.step);
        const auto cat = addCategory("兩" + std::to_string(i));
        Item first{.price = 2, .deposit = 2, .punish = 2, .coupon = 2, .punishCoupon = 2}, second = first;
        first.*c.amount = c.first;
        second.*c.amount = c.second;
        const auto one = addItem("一", cat, first), two = addItem("二", cat, second);
        database.commit();
        TUpdatePriceForm f;
        f.show();
        ModalScript script;
        chooseItem(f.category, 3 + static_cast<int>(i));  // after 所有, COMIC and NOVEL
        ASSERT_EQ(listed(f), (std::vector<std::string>{"一 " + amountText(first.price), "二 " + amountText(second.price)}));
        typeInto(f.*c.change, c.step);
        script.expectMessage(c.refusal);
        clickButton(f.updatePunish);
        script.verifyAllShown();
        EXPECT_EQ(amountsOf(record(one)), amountsOf(first));
        EXPECT_EQ(amountsOf(record(two)), amountsOf(second));
        EXPECT_EQ(f.focusWidget(), f.*c.change);
        EXPECT_FALSE(f.saveAction->isEnabled());
        pressKey(&f, Qt::Key_F12);
        database.rollback();
    }
}

TEST_F(UpdatePrice, IssueRangeIsTheLowestAndHighestIssue) {
    for (int no : {3, 1, 12}) addSubItem(a, no);
    for (int no = 1000; no <= 1005; ++no) addSubItem(b, no);
    dbCursor<Item> i;
    EXPECT_EQ(issueRange(*i.at(a)), "1-12");
    EXPECT_EQ(issueRange(*i.at(b)), "1000-1005");
    EXPECT_EQ(issueRange(*i.at(c)), "");
}

}  // namespace
