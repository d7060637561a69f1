// The sales screens as the staff see them: every control in its place.
#include "SalesFixture.h"

#include "common/YesNoForm.h"
#include "sales/DeleteSaleForm.h"
#include "sales/InForm.h"
#include "sales/OutForm.h"
#include "sales/SearchSaleForm.h"
#include "printing/ListForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class SalesLook : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        auto comics = addCategory("漫畫");
        Member m;
        m.id = 7;
        m.name = "陳大文";
        m.category = addMemberCategory("普通", 365);
        m.expireDate = kavorTDateTime(kavorTDateTime::today() + 30);
        m.message = "上次買的漫畫欠一本";
        auto ann = insert(m);
        m.id = 8;
        m.name = "黑名單";
        m.bad = true;
        insert(m);
        // Issues numbered as a monthly's are: the picker shows the range "2601-2602".
        auto fire = title("火影忍者", comics, "天下", "岸本");
        auto a = issue(fire, 2601, 10, "A1", 40, 100);
        issue(fire, 2602, 4, "A2", 40, 100);
        auto b = issue(title("三國演義", comics), 2, 4, "B1", 20, 9.9f);
        sale(a, 3, 90, ann);
        purchase(a, 10, 40);
        // Stock-in opens on the first title by name: its issue has lists to show.
        sale(b, 1, 9.9f, ann);
        purchase(b, 5, 9.9f);
        database.commit();
    }

    template <class Look>
    void eachScreen(Look look) {
        {
            TOutForm counter;
            counter.show();
            enter(counter.memberId, "7");
            counter.amount->setText("2");
            enter(counter.barcode, "A1");
            look(counter, "counter");
        }
        {
            TOutForm counter;
            counter.show();
            ModalScript script;
            script.expectForm<TYesNoForm>([&look](TYesNoForm& warning) {
                look(warning, "counter-blacklisted");
                return mrOk;
            });
            enter(counter.memberId, "8");
            script.verifyAllShown();
        }
        {
            TDeleteSaleForm list;
            list.show();
            look(list, "list");
        }
        {
            TInForm stockIn;
            EXPECT_TRUE(stockIn.loadCategories());
            stockIn.show();
            look(stockIn, "stock-in");
            ModalScript script;
            for (auto [col, name] : {std::pair{2, "purchase-list"}, std::pair{4, "sales-list"}}) {
                script.expectForm<TListForm>([&look, name = name](TListForm& list) {
                    look(list, name);
                    return mrCancel;
                });
                doubleClickCell(stockIn.saleSubItem, col, 1);
            }
            script.verifyAllShown();
        }
        TSearchSaleForm picker;
        picker.show();
        look(picker, "picker");
    }
};

TEST_F(SalesLook, EveryControlStandsWithinItsPanel) {
    eachScreen([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Maximised on the shop's screen under a window manager, the sales screens
// still show every control whole.
TEST_F(SalesLook, TheScreensFitTheShopsScreenUnderAWindowManager) {
    eachScreen([](QWidget& screen, const std::string& name) {
        // The warning box opens at its own size.
        if (!qobject_cast<TYesNoForm*>(&screen)) expectFitsUnderAWindowManager(screen, name);
    });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(SalesLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachScreen([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
