// 款項更改: the filter, the bulk change and the grid of series.
#include "SettingsFixture.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "platform/text/Convert.h"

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
    dbReference<Category> comic, novel;
    dbReference<Item> a, b, c;
};

TEST_F(UpdatePrice, FilterSelectsByCategoryAndExactAmounts) {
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
    // Pressed again, the filter finds series at 2 afresh: none left in COMIC.
    clickButton(f.updatePunish);
    script.verifyAllShown();
    EXPECT_FLOAT_EQ(priceOf(a), 3);
    EXPECT_FLOAT_EQ(priceOf(b), 3);
    EXPECT_FLOAT_EQ(priceOf(c), 2);
    EXPECT_EQ(f.modalResult(), mrNone);
}

TEST_F(UpdatePrice, ChangesAddInDoublePrecisionAndAZeroChangeWritesNothing) {
    ItemFilter all;
    EXPECT_EQ(applyPriceChange(all, {}), 0);
    PriceChange change;
    change.price = -0.5;
    change.deposit = 5;
    EXPECT_EQ(applyPriceChange(all, change), 3);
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

TEST_F(UpdatePrice, IssueRangeIsTheLowestAndHighestIssue) {
    for (int no : {3, 1, 12}) addSubItem(a, no);
    for (int no = 1000; no <= 1005; ++no) addSubItem(b, no);
    dbCursor<Item> i;
    EXPECT_EQ(issueRange(*i.at(a)), "1-12");
    EXPECT_EQ(issueRange(*i.at(b)), "1000-1005");
    EXPECT_EQ(issueRange(*i.at(c)), "");
}

}  // namespace
