// A member card's symbol carries the member number with leading zeros
// ("007" for member 7). Scanned into the member number of every screen that
// takes one, each opened as the main menu opens it, it takes member 7, and
// not member 70.
#include "AppFixture.h"

#include "catalogue/SearchBookForm.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "members/MemberForm.h"
#include "platform/forms/ScanFocus.h"
#include "sales/DeleteSaleForm.h"
#include "sales/OutForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>

namespace {

const char* const seven = "陳小七";

class MemberCardScans : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        makeDataFile([this] {
            insert(settings());
            Category comics;
            comics.name = "漫畫";
            const dbReference<Category> comicsRef = insert(comics);
            MemberCategory plain;
            plain.name = "普通";
            const dbReference<MemberCategory> plainRef = insert(plain);
            for (const auto& [id, name] : {std::pair{7, seven}, std::pair{70, "李七十"}}) {
                Member m;
                m.id = id;
                m.name = name;
                m.category = plainRef;
                members.push_back(insert(m));
            }
            Item i;
            i.name = "火影";
            i.category = comicsRef;
            series = insert(i);
            SubItem issue;
            issue.no = 1;
            issue.item = series;
            Book b;
            b.subItem = insert(issue);
            b.barcode = "A1";
            insert(b);
            // One sale to each member, for the sales list.
            SaleItem title;
            title.name = "三國";
            SaleSubItem goods;
            goods.no = 1;
            goods.count = 5;
            goods.barcode = "B1";
            goods.saleItem = insert(title);
            const dbReference<SaleSubItem> goodsRef = insert(goods);
            for (const auto& ref : members) {
                Sale s;
                s.price = 10;
                s.count = 1;
                s.transDate = kavorTDateTime::now();
                s.saleSubItem = goodsRef;
                s.member = ref;
                s.memberId = ref == members[0] ? 7 : 70;
                insert(s);
            }
        });
        ModalScript script;
        ASSERT_EQ(start(), 0);
        script.verifyAllShown();
    }

    std::vector<dbReference<Member>> members;  // 7, then 70
    dbReference<Item> series;
};

// F12 as the clerk presses it: the first ends the visit, the next closes.
void closeCounter(Form& counter) {
    pressKey(&counter, Qt::Key_F12);
    pressKey(&counter, Qt::Key_F12);
}

// The card scanned into the field as a clerk does: the field's text selected,
// the code at a scanner's pace, Enter at its end.
void scanCard(Form& window, Edit* field) {
    QApplication::setActiveWindow(&window);
    focusToRetype(field);
    enterFromDevice(&window, "007", KeyTimes{3});
}

}  // namespace

TEST_F(MemberCardScans, EveryMemberFieldTakesTheCardsNumberAsTheMember) {
    const dbReference<Member> member7 = members[0];
    const dbReference<Item> fire = series;
    struct Screen {
        const char* name;
        int menuKey;
        std::function<void(ModalScript&)> expect;  // the screen's answer: scan and check
    } screens[] = {
        {"會員資料", Qt::Key_F7,
         [&](ModalScript& script) {
             script.expectForm<TMemberForm>([&](TMemberForm& f) {
                 scanCard(f, f.id);
                 EXPECT_EQ(f.currentMember, member7);
                 EXPECT_EQ(f.name->text(), seven);
                 return mrCancel;
             });
         }},
        {"租借", Qt::Key_F2,
         [&](ModalScript& script) {
             script.expectForm<TLendForm>([&](TLendForm& f) {
                 scanCard(f, f.memberId);
                 EXPECT_EQ(f.currentMember, member7);
                 EXPECT_EQ(f.memberName->text(), seven);
                 closeCounter(f);
             });
         }},
        {"交還", Qt::Key_F3,
         [&](ModalScript& script) {
             script.expectForm<TReturnForm>([&](TReturnForm& f) {
                 scanCard(f, f.memberId);
                 EXPECT_EQ(f.currentMember, member7);
                 EXPECT_EQ(f.memberName->text(), seven);
                 closeCounter(f);
             });
         }},
        {"留貨: 會員留貨", Qt::Key_F4,
         [&](ModalScript& script) {
             script.expectForm<TReserveForm>([&](TReserveForm& f) {
                 scanCard(f, f.memberPage->mMemberId);
                 EXPECT_EQ(f.currentMember, member7);
                 EXPECT_EQ(f.memberPage->mMemberName->text(), seven);
                 return mrCancel;
             });
         }},
        {"留貨: 貨品留貨", Qt::Key_F4,
         [&](ModalScript& script) {
             script.expectForm<TReserveForm>([&](TReserveForm& f) {
                 chooseTab(f.PageControl1, f.issuePage);
                 ReserveIssuePage& page = *f.issuePage;
                 script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
                     for (int r = 1; r < p.grid->rowCount(); ++r)
                         if (p.cellText(5, r) == std::to_string(fire.getOid())) p.grid->setRow(r);
                     pressKey(p.grid, Qt::Key_Return);
                 });
                 clickButton(page.searchBookButton);
                 pressKey(page.subItem, Qt::Key_Return);
                 scanCard(f, page.memberId);
                 EXPECT_EQ(page.memberName->text(), seven);
                 // Queued for the issue at once.
                 dbCursor<Hold> queued;
                 dbQuery q;
                 q = "member=", member7;
                 EXPECT_EQ(queued.select(q), 1);
                 EXPECT_EQ(count<Hold>(), 1);
                 script.expectQuestion("取消此單?", true);
                 pressKey(&f, Qt::Key_F12);
             });
         }},
        {"留貨: 預留", Qt::Key_F4,
         [&](ModalScript& script) {
             script.expectForm<TReserveForm>([&](TReserveForm& f) {
                 chooseTab(f.PageControl1, f.requestPage);
                 scanCard(f, f.requestPage->aMemberId);
                 EXPECT_EQ(f.currentMember, member7);
                 EXPECT_EQ(f.requestPage->aMemberName->text(), seven);
                 return mrCancel;
             });
         }},
        {"銷售", Qt::Key_F11,
         [&](ModalScript& script) {
             script.expectForm<TOutForm>([&](TOutForm& f) {
                 scanCard(f, f.memberId);
                 EXPECT_EQ(f.memberName->text(), seven);
                 script.expectQuestion("取消此單?", true);
                 closeCounter(f);
             });
         }},
        {"銷售: 取消往單", Qt::Key_F11,
         [&](ModalScript& script) {
             script.expectForm<TOutForm>([&](TOutForm& f) {
                 script.expectForm<TDeleteSaleForm>([&](TDeleteSaleForm& list) {
                     scanCard(list, list.memberId);
                     EXPECT_EQ(list.StatusBar1->panelText(0), "共1資料.");
                     EXPECT_EQ(list.saleCellText(1, 1), "7");
                     return mrCancel;
                 });
                 pressKey(&f, Qt::Key_F5);
                 return mrCancel;
             });
         }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        ModalScript script;
        s.expect(script);
        pressKey(menu.get(), s.menuKey);
        script.verifyAllShown();
    }
}

// The member screen names no scan field: a card scanned while the focus is
// on a tick box or a button the clerk clicked is refused with one box and
// ticks, presses and stores nothing (黑名單 clicked twice, then a scan and
// F9, keeps the member off the blacklist).
TEST_F(MemberCardScans, ACardScannedAtAFocusedBoxOrButtonOfTheMemberScreenChangesNothing) {
    const dbReference<Member> member7 = members[0];
    ModalScript script;
    script.expectForm<TMemberForm>([&](TMemberForm& f) {
        scanCard(f, f.id);
        EXPECT_EQ(f.currentMember, member7);
        pressKey(&f, Qt::Key_F8);
        EXPECT_TRUE(f.editing());
        for (QAbstractButton* box : {static_cast<QAbstractButton*>(f.bad), static_cast<QAbstractButton*>(f.needDeposit)}) {
            clickButton(box);
            clickButton(box);
            EXPECT_FALSE(box->isChecked());
        }
        for (QAbstractButton* control :
             {static_cast<QAbstractButton*>(f.bad), static_cast<QAbstractButton*>(f.needDeposit),
              static_cast<QAbstractButton*>(f.printBarcode), static_cast<QAbstractButton*>(f.saleButton)})
            for (const char* end : {"\r", "\t"}) {
                SCOPED_TRACE(control->text().toStdString() + (end[0] == '\r' ? " Enter" : " Tab"));
                control->setFocus(Qt::MouseFocusReason);
                ModalScript refused;
                refused.expectPlainMessage(noScanFieldText);
                enterFromDevice(&f, "M 0012", KeyTimes{2}, 1, end);
                refused.verifyAllShown();
                EXPECT_FALSE(f.bad->isChecked());
                EXPECT_FALSE(f.needDeposit->isChecked());
            }
        pressKey(&f, Qt::Key_F9);
        EXPECT_FALSE(f.editing());
        dbCursor<Member> stored;
        const Member* m = stored.at(member7);
        EXPECT_NE(m, nullptr);
        EXPECT_FALSE(m && m->bad);
        EXPECT_FALSE(m && m->needDeposit);
        return mrCancel;
    });
    pressKey(menu.get(), Qt::Key_F7);
    script.verifyAllShown();
}
