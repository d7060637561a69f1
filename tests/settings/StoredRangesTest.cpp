// Numbers typed into fields stored as small integers: the largest that fits
// is stored, the first that does not is refused with its message and
// nothing is written.
#include "SettingsFixture.h"

#include "common/MemberCategoryForm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using StoredRanges = SettingsTest;

struct CloseField {
    const char* name;
    std::function<Edit*(TSystemForm&)> edit;
    std::function<long long(const Config&)> stored;
    const char* largest;
    const char* firstRefused;
};

}  // namespace

TEST_F(StoredRanges, SettingsTheCloseWrites) {
    const CloseField fields[] = {
        {"lendMark", [](TSystemForm& f) { return f.prices->lendMark; }, [](const Config& c) { return c.lendMark; },
         "127", "128"},
        {"saleMark", [](TSystemForm& f) { return f.prices->saleMark; }, [](const Config& c) { return c.saleMark; },
         "-128", "-129"},
        {"discount", [](TSystemForm& f) { return f.prices->discount; }, [](const Config& c) { return c.discount; },
         "127", "150"},
        {"expireCoupon", [](TSystemForm& f) { return f.members->expireCoupon; },
         [](const Config& c) { return c.expireCoupon; }, "2147483647", "2147483648"},
    };
    for (const CloseField& field : fields) {
        const Config before = config();
        {
            auto f = openScreen();
            typeInto(field.edit(*f), field.firstRefused);
            ModalScript script;
            script.expectMessage("數值錯誤.");
            pressKey(f.get(), Qt::Key_F12);
            script.verifyAllShown();
            EXPECT_TRUE(f->isVisible()) << field.name;
            // The refusing field's tab comes up.
            EXPECT_TRUE(f->PageControl1->currentWidget()->isAncestorOf(field.edit(*f))) << field.name;
            database.rollback();
            EXPECT_EQ(config(), before) << field.name << ": nothing is written";
        }
        auto f = openScreen();
        typeInto(field.edit(*f), field.largest);
        pressKey(f.get(), Qt::Key_F12);
        EXPECT_FALSE(f->isVisible()) << field.name;
        database.rollback();
        EXPECT_EQ(std::to_string(field.stored(config())), field.largest) << field.name;
    }
}

TEST_F(StoredRanges, AValueStoredOutOfTheScreensRangeIsShownAsStored) {
    addRentalCategory("OLD");
    {
        dbCursor<Category> c(dbCursorForUpdate);
        c.select();
        c->position = 120;  // from an older file
        c.update();
    }
    database.commit();
    auto f = openScreen();
    EXPECT_EQ(f->rental->position->text(), "120");
}

TEST_F(StoredRanges, DayTableRowsAndCategoryCountsTypedAtTheirEnter) {
    auto f = openScreen();
    chooseTab(f->PageControl1, f->rental);
    pressKey(f.get(), Qt::Key_F6);
    enter(f->rental->categoryEdit, "COMIC");
    ModalScript script;
    script.expectMessage("位置必須在0至100.");
    enter(f->rental->position, "101");
    EXPECT_EQ(f->focusWidget(), f->rental->position);
    enter(f->rental->position, "100");
    EXPECT_EQ(f->focusWidget(), f->rental->deposit);
    for (Edit* e : {f->rental->deposit, f->rental->price, f->rental->coupon, f->rental->punish,
                    f->rental->punishCoupon})
        enter(e, "0");
    script.expectMessage("數值錯誤.");
    enter(f->rental->newDay, "128");
    EXPECT_EQ(f->focusWidget(), f->rental->newDay);
    enter(f->rental->newDay, "127");
    EXPECT_EQ(f->focusWidget(), f->rental->max);
    script.expectMessage("數值錯誤.");
    enter(f->rental->max, "128");
    enter(f->rental->max, "127");
    script.expectMessage("數值錯誤.");
    enter(f->rental->day, "128");
    enter(f->rental->discountP, "0");  // the row is refused: its keep days do not fit
    EXPECT_EQ(gridRowCount(f->rental->StringGrid1), 0);
    enter(f->rental->day, "127");
    script.expectMessage("數值錯誤.");
    enter(f->rental->discountP, "1e39");  // a discount no amount may be
    EXPECT_EQ(gridRowCount(f->rental->StringGrid1), 0);
    enter(f->rental->discountP, "0");
    script.verifyAllShown();
    EXPECT_EQ(gridRows(f->rental->StringGrid1, {"由", "至", "保留"}), (GridTexts{{"1", "127", "127"}}));
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    const Category saved = categoryNamed("COMIC");
    EXPECT_EQ(saved.position, 100);
    EXPECT_EQ(saved.newDay, 127);
    EXPECT_EQ(dayTable("COMIC"), std::vector<std::string>{"1-127/127/0.0"});
}

// The member category's figures: one that does not fit is refused in its
// field, ready to retype.
TEST_F(StoredRanges, MemberCategoryDaysAndFees) {
    using Box = TMemberCategoryForm;
    struct Case {
        const char* days;
        const char* fee;
        Edit* Box::*refused;  // none: accepted
    } cases[] = {{"32767", "0", nullptr},
                 {"32768", "0", &Box::expireDay},
                 {"-32768", "0", nullptr},
                 {"-32769", "0", &Box::expireDay},
                 {"0", "1048576", nullptr},
                 {"0", "1048576.2", &Box::continuePrice},
                 {"0", "12345678901234567", &Box::continuePrice}};
    for (const Case& c : cases) {
        const bool accepted = !c.refused;
        TMemberCategoryForm form;
        ModalScript script;
        script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& f) {
            typeInto(f.name, "學生");
            typeInto(f.expireDay, c.days);
            typeInto(f.continuePrice, c.fee);
            typeInto(f.name, "學生");
            if (!accepted) script.expectMessage("數值錯誤.");
            pressKey(&f, Qt::Key_F10);
            if (accepted) return;
            EXPECT_EQ(f.focusWidget(), f.*c.refused) << c.days << " " << c.fee;
            EXPECT_EQ((f.*c.refused)->selectedText().toStdString(), (f.*c.refused)->text()) << c.days << " " << c.fee;
            pressKey(&f, Qt::Key_F12);
        });
        EXPECT_EQ(form.ShowModal(), accepted ? mrOk : mrCancel) << c.days << " " << c.fee;
        script.verifyAllShown();
    }
}
