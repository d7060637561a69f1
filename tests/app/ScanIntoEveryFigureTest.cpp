// A scan typed into a figure of the shop's other windows, as the main menu
// runs them: the holds screen hands it to its 條碼, the shelf move to its
// 條碼, and every window without a scan field open refuses it with the
// figure's own box, the figure showing what it showed before and nothing of
// the code stored.
#include "counter/CounterFixture.h"

#include "catalogue/BookStoreConfig.h"
#include "catalogue/BookstoreForm.h"
#include "catalogue/HouseForm.h"
#include "catalogue/SearchBookForm.h"
#include "catalogue/UpdatePriceForm.h"
#include "common/InputForm.h"
#include "common/MemberCategoryForm.h"
#include "common/TimeForm.h"
#include "counter/CounterLookup.h"
#include "counter/ReserveForm.h"
#include "members/MemberForm.h"
#include "sales/InForm.h"
#include "platform/forms/GridColumns.h"
#include "platform/print/PrintPrinters.h"
#include "reports/ReportForm.h"
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <optional>
#include <ostream>

namespace {

class BackOfficeScans : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        database.folder = folder.string();
        Config c = defaultConfig();
        c.lendMark = 5;
        insert(c);
        ensureBookStoreConfig();
        setTestPrinters(TestPrinters{{"前台", "後台", "標籤"}, 1});
        comics = category("漫畫", {{1, 9, 3, 0}});
        change(comics, [](Category& k) { k.coupon = 1; k.punishCoupon = 0.5f; });
        fire = series("火影", comics, 10, 20, 1);
        change(fire, [](Item& i) { i.punishCoupon = 0.5f; });
        copy(fire, 1, "A1");
        reader = member(1);
        change(reader, [](Member& m) {
            m.mark = 35.5f;
            m.discount = 10;
        });
        change(memberCategory, [](MemberCategory& k) {
            k.expireDay = 90;
            k.enterPrice = 50;
            k.continuePrice = 30;
        });
        database.commit();
    }
    void TearDown() override {
        setTestPrinters(std::nullopt);
        CounterTest::TearDown();
    }

    struct Amounts {
        float price, deposit, coupon, punish, punishCoupon;
        bool operator==(const Amounts&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Amounts& a) {
            return out << a.price << "/" << a.deposit << "/" << a.coupon << "/" << a.punish << "/" << a.punishCoupon;
        }
    };
    Amounts amountsOf(dbReference<Item> i) {
        const Item r = record(i);
        return {r.price, r.deposit, r.coupon, r.punish, r.punishCoupon};
    }
    Amounts amountsOf(dbReference<Category> k) {
        const Category r = record(k);
        return {r.price, r.deposit, r.coupon, r.punish, r.punishCoupon};
    }
    std::vector<int> positionsOf(const std::vector<dbReference<Book>>& copies) {
        std::vector<int> out;
        for (const auto& c : copies) out.push_back(record(c).position);
        return out;
    }

    dbReference<Category> comics;
    dbReference<Item> fire;
    dbReference<Member> reader;
};

// A figure of a window and the box that refuses a scan into it.
struct Figure {
    std::string name;
    QWidget* field;
    std::string refusal = "數值錯誤.";
    bool clicked = true;  // false: the scan comes where the window left the focus
};

// A figure the window's own Enter chain leaves the focus in.
Figure entered(const std::string& name, QWidget* field) { return {name, field, "數值錯誤.", false}; }

// What a field shows, a date picker's date included.
std::string shown(QWidget* field) {
    if (auto* edit = qobject_cast<Edit*>(field)) return edit->text();
    if (auto* date = qobject_cast<DatePicker*>(field)) return std::to_string(date->stamp());
    return {};
}

// The clerk clicks into the figure.
void clickInto(QWidget* field) {
    field->setFocus(Qt::MouseFocusReason);  // as the click gives it
    clickWidget(field);
}

// Every window a clerk types a figure in outside the counters, the figure
// reached as a clerk reaches it, the scan ended by Enter or by Tab: the
// holds screen holds the scanned copy and the shelf move moves it; every
// other window refuses the scan with the figure's box, the figure showing
// what it showed before, and what the window stores afterwards holds nothing
// of the code.
TEST_F(BackOfficeScans, AScanIntoAnyFigureReachesTheScanFieldOrIsRefusedWithTheFiguresBox) {
    FullDisk menu;
    ModalScript script;
    int serial = 0;
    auto newCode = [&] { return "9000" + std::to_string(10 + serial++); };
    auto inFront = [](QWidget& f) {
        f.show();
        QApplication::setActiveWindow(&f);  // in front, as the menu shows it
    };

    for (const std::string end : {"\r", "\t"}) {
        SCOPED_TRACE(end == "\r" ? "Enter" : "Tab");
        auto scan = [&](QWidget* window, const std::string& code) {
            enterFromDevice(window, code, KeyTimes{2}, 1, end);
        };
        // The figure refuses the scan with its box and shows what it showed.
        auto refused = [&](QWidget* window, const Figure& figure) {
            SCOPED_TRACE(figure.name);
            if (figure.clicked)
                clickInto(figure.field);
            else
                EXPECT_EQ(window->focusWidget(), figure.field) << figure.name << " is not where the focus is";
            const std::string before = shown(figure.field);
            script.expectPlainMessage(figure.refusal);
            scan(window, newCode());
            script.verifyAllShown();
            EXPECT_EQ(shown(figure.field), before) << figure.name;
            EXPECT_EQ(window->focusWidget(), figure.field) << figure.name;
        };

        {  // The holds screen: 至 after a series' range, the scan held by the tab's 條碼.
            const std::string code = newCode();
            const dbReference<Book> scanned = copy(fire, 50 + serial, code);
            database.commit();
            TReserveForm f;
            inFront(f);
            ReserveMemberPage& page = *f.memberPage;
            enter(page.mMemberId, "1");
            script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
                for (int r = 1; r < p.grid->rowCount(); ++r)
                    if (p.cellText(5, r) == std::to_string(fire.getOid())) p.grid->setRow(r);
                pressKey(p.grid, Qt::Key_Return);
            });
            clickButton(page.mSearchBookButton);
            pressKey(page.subItemFrom, Qt::Key_Return);
            ASSERT_EQ(f.focusWidget(), page.subItemTo);
            const std::string to = page.subItemTo->text();
            scan(&f, code);
            script.verifyAllShown();
            dbCursor<Hold> held;
            dbQuery q;
            q = "subItem=", record(scanned).subItem, "and member=", reader;
            EXPECT_EQ(held.select(q), 1) << "至";
            EXPECT_EQ(count<Hold>(), 1) << "至: no range of issues is held";
            EXPECT_EQ(page.subItemTo->text(), to);
            EXPECT_EQ(page.mBarcode->text(), "");
            EXPECT_EQ(f.focusWidget(), page.mBarcode);
            EXPECT_EQ(QApplication::activeWindow(), &f);
            // Closed as its close box does: the hold is given up.
            script.expectQuestion("取消此單?", true);
            EXPECT_TRUE(f.closeForm());
            script.verifyAllShown();
            EXPECT_EQ(count<Hold>(), 0);
        }

        {  // The catalogue: a series changed, its copy entry and a copy's 入貨日期 box.
            const Amounts stored = amountsOf(fire);
            TBookstoreForm f;
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            ASSERT_EQ(f.name->text(), "火影");
            pressKey(&f, Qt::Key_F8);
            for (const Figure& figure : {Figure{"租金", f.price}, Figure{"按金", f.deposit}, Figure{"套票", f.coupon},
                                         Figure{"罰款", f.punish}, Figure{"罰票", f.punishCoupon}})
                refused(&f, figure);

            // With 停留條碼欄 off each copy leaves the focus in 期數.
            clickButton(f.holdBarcode);
            ASSERT_FALSE(f.holdBarcode->isChecked());
            enter(f.no, "7");
            const std::string entered = newCode();
            scan(&f, entered);
            ASSERT_FALSE(findCopyByBarcode(entered).isNull());
            ASSERT_EQ(f.focusWidget(), f.no);
            const int copies = count<Book>();
            refused(&f, {"期數", f.no, "編號錯誤.", false});
            EXPECT_EQ(count<Book>(), copies);

            // The box of the copy the list shows first.
            const dbReference<Book> dated = findCopyByBarcode(gridCell(f.book, CopyCol::Barcode, 1));
            ASSERT_FALSE(dated.isNull());
            const double enteredOn = record(dated).enterDate.stamp;
            script.expectForm<TInputForm>([&](TInputForm& box) {
                const std::string date = box.inputText->text();
                script.expectPlainMessage("數值錯誤.");
                scan(&box, newCode());
                EXPECT_TRUE(box.isShowingModal()) << "入貨日期";
                EXPECT_EQ(box.inputText->text(), date) << "入貨日期";
                return mrCancel;
            });
            doubleClickCell(f.book, colIndex(CopyCol::Entered), 1);
            script.verifyAllShown();
            EXPECT_EQ(record(dated).enterDate.stamp, enteredOn);

            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(amountsOf(fire), stored);
        }

        {  // The period box of the picker's 流行 list: 由, 至 and 列出數量.
            TBookstoreForm f;
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            script.expectForm<TSearchBookForm>([&](TSearchBookForm& picker) {
                script.expectForm<TTimeForm>([&](TTimeForm& box) {
                    for (const Figure& figure : {Figure{"由", box.from}, Figure{"至", box.to}, Figure{"列出數量", box.total}})
                        refused(&box, figure);
                    EXPECT_TRUE(box.isShowingModal());
                    return mrCancel;
                });
                pressKey(&picker, Qt::Key_F6);
                return mrCancel;
            });
            pressKey(&f, Qt::Key_F10);
            script.verifyAllShown();
        }

        {  // The member screen: 值分 and 折扣率 while the member is changed.
            TMemberForm f(nullptr);
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            pressKey(&f, Qt::Key_F8);
            for (const Figure& figure : {Figure{"值分", f.mark}, Figure{"折扣率", f.discount}}) refused(&f, figure);
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(record(reader).mark, 35.5f);
            EXPECT_EQ(record(reader).discount, 10);
        }

        {  // The settings screen.
            TSystemForm f;
            f.loadSettings();
            f.startFolder = folder.string();
            inFront(f);
            chooseTab(f.PageControl1, f.rental);
            RentalPage& rental = *f.rental;

            // A category's amounts while it is changed, each reached by Enter.
            const Amounts stored = amountsOf(comics);
            pressKey(&f, Qt::Key_F8);
            for (Edit* e : {rental.categoryEdit, rental.position, rental.deposit}) pressKey(e, Qt::Key_Return);
            for (const Figure& figure : {entered("租金", rental.price), entered("套票", rental.coupon),
                                         entered("罰款", rental.punish), entered("罰票", rental.punishCoupon)}) {
                refused(&f, figure);
                pressKey(figure.field, Qt::Key_Return);
            }
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(f.prompt(), "租期儲存完成.");
            EXPECT_EQ(amountsOf(comics), stored);

            // Its day table typed anew: the row the clerk enters is the one stored.
            pressKey(&f, Qt::Key_F8);
            pressKey(&f, Qt::Key_F5);
            for (const Figure& figure :
                 {entered("至", rental.max), entered("可保留", rental.day), entered("折扣額", rental.discountP)}) {
                refused(&f, figure);
                pressKey(figure.field, Qt::Key_Return);
            }
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(f.prompt(), "租期儲存完成.");
            std::vector<std::string> days;
            for (const auto& ref : record(comics).rentDays) {
                const RentDay d = record(ref);
                days.push_back(std::to_string(d.min) + "-" + std::to_string(d.max) + "/" + std::to_string(d.day) +
                               "/" + std::to_string(d.discount));
            }
            EXPECT_EQ(days, std::vector<std::string>{"1-2/1/0.000000"});

            // A member category's box.
            chooseTab(f.PageControl1, f.members);
            f.members->member->setCurrentRow(0);
            script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& box) {
                for (const Figure& figure : {Figure{"到期日數", box.expireDay}, Figure{"首次會費", box.enterPrice},
                                             Figure{"續期會費", box.continuePrice}})
                    refused(&box, figure);
                pressKey(&box, Qt::Key_F10);
            });
            pressKey(&f, Qt::Key_F8);
            script.verifyAllShown();
            const MemberCategory kept = record(memberCategory);
            EXPECT_EQ(kept.expireDay, 90);
            EXPECT_EQ(kept.enterPrice, 50);
            EXPECT_EQ(kept.continuePrice, 30);

            // 款項更改's five amounts to add and its five filters.
            chooseTab(f.PageControl1, f.prices);
            const Amounts series = amountsOf(fire);
            script.expectForm<TUpdatePriceForm>([&](TUpdatePriceForm& box) {
                for (const Figure& figure :
                     {Figure{"改租金", box.priceUpdate}, Figure{"改罰款", box.punishUpdate},
                      Figure{"改按金", box.depositUpdate}, Figure{"改套票", box.couponUpdate},
                      Figure{"改罰票", box.punishCouponUpdate}, Figure{"租金", box.price}, Figure{"罰款", box.punish},
                      Figure{"按金", box.deposit}, Figure{"套票", box.coupon}, Figure{"罰票", box.punishCoupon}})
                    refused(&box, figure);
                EXPECT_EQ(box.StatusBar1->panelText(0), "共1資料.");
                script.expectMessage("更改成功.");
                clickButton(box.updatePunish);
                pressKey(&box, Qt::Key_F9);
            });
            clickButton(f.prices->selectUpdate);
            script.verifyAllShown();
            EXPECT_EQ(amountsOf(fire), series);

            // 租貨積分, stored as the screen closes.
            refused(&f, {"租貨積分", f.prices->lendMark});
            pressKey(&f, Qt::Key_F12);
            EXPECT_FALSE(f.isVisible());
            dbCursor<Config> settings;
            ASSERT_EQ(settings.select(), 1);
            EXPECT_EQ(settings->lendMark, 5);
        }

        {  // The first-run wizard's member category box.
            TSetupForm f;
            f.loadSettings();
            f.startFolder = folder.string();
            inFront(f);
            chooseTab(f.PageControl1, f.members);
            const std::string name = end == "\r" ? "學生" : "長者";
            script.expectForm<TMemberCategoryForm>([&](TMemberCategoryForm& box) {
                typeInto(box.name, name);
                for (const Figure& figure : {Figure{"到期日數", box.expireDay}, Figure{"首次會費", box.enterPrice},
                                             Figure{"續期會費", box.continuePrice}})
                    refused(&box, figure);
                pressKey(&box, Qt::Key_F10);
            });
            pressKey(&f, Qt::Key_F6);
            script.verifyAllShown();
            const MemberCategory added = records<MemberCategory>().back();
            EXPECT_EQ(added.name, name);
            EXPECT_EQ(added.expireDay, 365);
            EXPECT_EQ(added.enterPrice, 0);
            EXPECT_EQ(added.continuePrice, 0);
        }

        {  // The reports screen's period box: 由, for the new goods, scanned into as it opens.
            TReportForm f(nullptr);
            inFront(f);
            script.expectForm<TTimeForm>([&](TTimeForm& box) {
                EXPECT_EQ(box.focusWidget(), box.from);
                refused(&box, entered("由", box.from));
                EXPECT_TRUE(box.isShowingModal());
                return mrCancel;
            });
            pressKey(&f, Qt::Key_F11);
            script.verifyAllShown();
        }

        {  // The shelf move: a scan into either position is 條碼's.
            std::vector<dbReference<Book>> copies;
            std::vector<std::string> codes;
            for (int i = 0; i < 2; ++i) {
                codes.push_back(newCode());
                copies.push_back(copy(fire, 60 + serial, codes.back()));
            }
            change(copies[0], [](Book& b) { b.position = 3; });
            database.commit();
            THouseForm f(nullptr);
            inFront(f);
            enter(f.from, "3");
            enter(f.to, "5");
            // The first copy stands at 由位置 and moves; the second does not, and 條碼 says so.
            clickInto(f.from);
            scan(&f, codes[0]);
            EXPECT_EQ(positionsOf(copies), (std::vector<int>{5, 0}));
            EXPECT_EQ(f.total->text(), "1");
            clickInto(f.to);
            script.expectMessage("這貨品原位置是在0");
            scan(&f, codes[1]);
            script.verifyAllShown();
            EXPECT_EQ(positionsOf(copies), (std::vector<int>{5, 0}));
            EXPECT_EQ(f.total->text(), "1");
            EXPECT_EQ(f.from->text(), "3");
            EXPECT_EQ(f.to->text(), "5");
            EXPECT_EQ(f.barcode->text(), codes[1]);
            EXPECT_EQ(f.focusWidget(), f.barcode);
            database.rollback();  // as the menu does when the move is cancelled
        }
    }
}

// A scan into a drop-down or the holds screen's issue, ended by Enter or by
// Tab, chooses nothing. The member screen's 類別 where 值分's Enter leaves the
// focus, the catalogue's series 類別 and stock-in's new title's 類別 refuse it
// with "此處不能輸入." (stock-in's 條碼 would take the code without a word),
// the choice and what follows from it (a member's 到期日) as before and stored
// so; a member card of two characters scanned into 值分 is refused as every
// scan is. The holds screen's 期數 refuses a copy's label or a member card
// with "期數錯誤." while its 會員編號 is closed, the issue shown as before, and
// hands a card to 會員編號 once it is open.
TEST_F(BackOfficeScans, AScanIntoADropDownOrTheHoldsIssueChoosesNothing) {
    category("7日", {{1, 7, 3, 0}});
    const dbReference<MemberCategory> weekly = addMemberCategory("7日會員", 7);
    copy(fire, 72, "0015");
    copy(fire, 15, "X15");
    const dbReference<Member> second = member(2);
    database.commit();
    FullDisk menu;
    ModalScript script;
    auto inFront = [](QWidget& f) {
        f.show();
        QApplication::setActiveWindow(&f);
    };

    for (const std::string end : {"\r", "\t"}) {
        SCOPED_TRACE(end == "\r" ? "Enter" : "Tab");
        auto refusedScan = [&](QWidget* window, const std::string& code, const std::string& refusal) {
            script.expectPlainMessage(refusal);
            enterFromDevice(window, code, KeyTimes{2}, 1, end);
            script.verifyAllShown();
        };

        {  // The member screen.
            const Member stored = record(reader);
            TMemberForm f(nullptr);
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            pressKey(&f, Qt::Key_F8);
            f.mark->setFocus(Qt::MouseFocusReason);
            refusedScan(&f, "12", "數值錯誤.");
            EXPECT_EQ(f.mark->text(), "35.5");
            enter(f.mark, "35.5");
            ASSERT_EQ(f.focusWidget(), f.category);
            const std::string expires = f.expireDate->text().toStdString();
            refusedScan(&f, "7001", noScanFieldText);
            EXPECT_EQ(f.category->text(), "普通");
            EXPECT_EQ(f.expireDate->text().toStdString(), expires);
            EXPECT_EQ(f.focusWidget(), f.category);
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(record(reader).category, stored.category);
            EXPECT_EQ(record(reader).expireDate.stamp, stored.expireDate.stamp);
            EXPECT_EQ(record(reader).mark, 35.5f);
            EXPECT_NE(record(reader).category, weekly);
        }

        {  // The catalogue's series.
            TBookstoreForm f;
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            ASSERT_EQ(f.name->text(), "火影");
            pressKey(&f, Qt::Key_F8);
            f.category->setFocus(Qt::MouseFocusReason);
            refusedScan(&f, "7001", noScanFieldText);
            EXPECT_EQ(f.category->text(), "漫畫");
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(record(fire).category, comics);
        }

        {  // Stock-in's new title.
            TInForm f(nullptr);
            ASSERT_TRUE(f.loadCategories());
            inFront(f);
            pressKey(&f, Qt::Key_F6);
            ASSERT_EQ(f.focusWidget(), f.category);
            refusedScan(&f, "7001", noScanFieldText);
            EXPECT_EQ(f.category->itemIndex(), -1);
            EXPECT_EQ(f.barcode->text(), "");
            database.rollback();  // as the menu does when stock-in closes unsaved
        }

        {  // The holds screen's issue tab.
            TReserveForm f;
            inFront(f);
            chooseTab(f.PageControl1, f.issuePage);
            ReserveIssuePage& page = *f.issuePage;
            script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
                for (int r = 1; r < p.grid->rowCount(); ++r)
                    if (p.cellText(5, r) == std::to_string(fire.getOid())) p.grid->setRow(r);
                pressKey(p.grid, Qt::Key_Return);
            });
            clickButton(page.searchBookButton);
            script.verifyAllShown();
            ASSERT_EQ(f.focusWidget(), page.subItem);
            ASSERT_EQ(page.subItem->text(), "72");
            for (const char* code : {"0015", "000001"}) {
                SCOPED_TRACE(code);
                refusedScan(&f, code, "期數錯誤.");
                EXPECT_EQ(page.subItem->text(), "72");
                EXPECT_EQ(f.focusWidget(), page.subItem);
                EXPECT_TRUE(f.currentSubItem.isNull());
            }
            pressKey(page.subItem, Qt::Key_Return);
            ASSERT_EQ(f.focusWidget(), page.memberId);
            const dbReference<Member> holder = end == "\r" ? reader : second;
            page.subItem->setFocus(Qt::MouseFocusReason);
            enterFromDevice(&f, "00000" + std::to_string(record(holder).id), KeyTimes{2}, 1, end);
            EXPECT_EQ(page.subItem->text(), "72");
            EXPECT_EQ(page.memberName->text(), record(holder).name);
            pressKey(&f, Qt::Key_F9);
            const std::vector<Hold> holds = records<Hold>();
            ASSERT_EQ(holds.size(), end == "\r" ? 1u : 2u);
            EXPECT_EQ(record(holds.back().subItem).no, 72);
            EXPECT_EQ(holds.back().member, holder);
        }
    }
}

}  // namespace
