// The member screens as the staff see them: every control in its place.
#include "MemberFixture.h"

#include "members/HistoryListForm.h"
#include "members/SearchMemberForm.h"
#include "printing/ListForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <utility>

namespace {

class MemberLook : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        auto normal = addMemberCategory("普通", 365);
        ann = member(7, "陳大文", normal, "A123456(7)", "2345 6789", "9123 4567");
        auto bob = member(8, "李小明", normal, "B234567(8)", "2456 7890", "9234 5678");
        {
            // The member the screen shows has a stored text in every field.
            dbCursor<Member> c(dbCursorForUpdate);
            c.at(bob);
            c->officeTel = "2567 8901";
            c->pager = "7123 4567";
            c->email = "bob@example.com";
            c->school = "九龍中學";
            c->level = "中三";
            c->address = "九龍彌敦道100號3樓";
            c->message = "上次借的漫畫欠一本";
            c->remark = "喜歡少年漫畫";
            c->mark = 12;
            c->discount = 5;
            c->coupon = 3;
            c.update();
        }
        // The last member's purchases and coupons fill the screen's two lists.
        SaleItem goods;
        goods.name = "漫畫週刊";
        SaleSubItem issue;
        issue.saleItem = insert(goods);
        issue.no = 2601;
        auto bought = sale(bob, 3, 10, kavorTDateTime::today());
        {
            dbCursor<Sale> c(dbCursorForUpdate);
            c.at(bought);
            c->saleSubItem = insert(issue);
            c.update();
        }
        Coupon coupons;
        coupons.member = bob;
        coupons.coupon = 10;
        coupons.price = 100;
        coupons.transDate = kavorTDateTime::today();
        insert(coupons);
        auto book = copyOf("火影忍者", 12, "A12");
        lend(book, ann);
        returned(copyOf("三國演義", 3, "N3"), ann, kavorTDateTime(kavorTDateTime::today().stamp - 5));
        database.commit();
    }

    dbReference<Member> ann;

    template <class Look>
    void eachScreen(Look look) {
        {
            auto f = openScreen();
            f->lastActionExecute();
            for (int i = 0; i < f->PageControl1->count(); ++i) {
                if (!f->PageControl1->isTabVisible(i)) continue;
                if (i > 0) chooseTab(f->PageControl1, f->PageControl1->widget(i));
                look(*f, "member-" + std::to_string(i));
            }
            ModalScript script;
            for (auto [button, name] : {std::pair{f->saleButton, "purchases"}, std::pair{f->couponButton, "coupons"}}) {
                script.expectForm<TListForm>([&look, name = name](TListForm& list) {
                    look(list, name);
                    return mrCancel;
                });
                clickButton(button);
            }
            script.verifyAllShown();
        }
        {
            THistoryListForm history;
            history.member = ann;
            history.show();
            look(history, "history");
        }
        {
            TSearchMemberForm picker;
            picker.show();
            look(picker, "picker");
        }
        {
            TSearchMemberForm chooser(nullptr, TSearchMemberForm::Mode::ChooseOnly);
            chooser.show();
            look(chooser, "picker-choose");
        }
    }
};

TEST_F(MemberLook, EveryControlStandsWithinItsPanel) {
    eachScreen([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Maximised on the shop's screen under a window manager, the member screen,
// each tab of it, its lists and the picker still show every control whole.
TEST_F(MemberLook, TheScreensFitTheShopsScreenUnderAWindowManager) {
    eachScreen([](QWidget& screen, const std::string& name) { expectFitsUnderAWindowManager(screen, name); });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(MemberLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachScreen([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace
