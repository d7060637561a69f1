// Tab and Shift+Tab at the counters keep to the fields a scan may meet, so a
// stray key before a scan never leaves the scan in a memo, a correction, a
// button or a list; nor does a command run on a list.
#include "CounterFixture.h"

#include "catalogue/SearchBookForm.h"
#include "common/NumPadForm.h"
#include "counter/LendForm.h"
#include "counter/ReserveForm.h"
#include "counter/ReturnForm.h"
#include "counter/ReturnRules.h"
#include "platform/text/Convert.h"
#include "sales/OutForm.h"
#include "support/FullDisk.h"
#include "platform/forms/GridColumns.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <memory>

namespace {

class CounterChain : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        auto comics = category("漫畫", {{1, 9, 3, 0}});
        fire = series("火影", comics);
        a1 = copy(fire, 1, "A1");
        a2 = copy(fire, 2, "A2");
        a3 = copy(fire, 3, "A3");
        reader = member(1);
        change(reader, [](Member& m) { m.message = "欠書一本"; });
        database.commit();
    }

    // The rental-item picker, answered with the series.
    void pickSeries(ModalScript& script) {
        script.expectForm<TSearchBookForm>([this](TSearchBookForm& p) {
            for (int r = 1; r < p.grid->rowCount(); ++r)
                if (p.cellText(5, r) == std::to_string(fire.getOid())) p.grid->setRow(r);
            pressKey(p.grid, Qt::Key_Return);
        });
    }

    // A counter shown with member 1 served, and a copy scanned when given.
    template <class F>
    void serveShown(F& f, const char* code = nullptr) {
        f.show();
        enter(f.memberId, "1");
        if (code) enter(f.barcode, code);
    }

    bool lentTo(dbReference<Book> copy, dbReference<Member> who) {
        const dbReference<Lend> loan = record(copy).lend;
        return !loan.isNull() && record(loan).member == who;
    }

    dbReference<Item> fire;
    dbReference<Book> a1, a2, a3;
    dbReference<Member> reader;
};

// The scanner types into whatever has the focus.
void scanAtFocus(QWidget* form, const std::string& code) { enterFromDevice(form, code); }

// A screen in one of its states and its chain.
struct ChainState {
    std::unique_ptr<Form> screen;
    std::vector<ChainField> chain;
};

template <class F>
std::unique_ptr<F> shown() {
    auto f = std::make_unique<F>();
    f->show();
    return f;
}

std::vector<ChainField> lendChain(TLendForm& f) {
    return {{f.memberId, "會員編號", true}, {f.barcode, "條碼", true}, {f.receive, "收取"}};
}

std::vector<ChainField> returnChain(TReturnForm& f) {
    return {{f.memberId, "會員編號", true}, {f.barcode, "條碼", true}, {f.receive, "收取"}};
}

std::vector<ChainField> holdsChain(TReserveForm& f) {
    return {{f.memberPage->mMemberId, "會員留貨 會員編號", true},
            {f.memberPage->subItemFrom, "期數由", true},
            {f.memberPage->subItemTo, "至", true},
            {f.memberPage->mBarcode, "會員留貨 條碼", true},
            {f.issuePage->subItem, "貨品留貨 期數", true},
            {f.issuePage->memberId, "貨品留貨 會員編號", true},
            {f.requestPage->aMemberId, "預留 會員編號", true}};
}

TEST_F(CounterChain, TabAndShiftTabKeepToTheFieldsAScanMayMeet) {
    ModalScript script;
    const std::vector<std::pair<std::string, std::function<ChainState()>>> states{
        {"租借, nobody served",  // 條碼 is closed
         [] {
             auto f = shown<TLendForm>();
             auto chain = lendChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"租借, a member shown",  // the member number is closed
         [] {
             auto f = shown<TLendForm>();
             enter(f->memberId, "1");
             enter(f->barcode, "A1");
             auto chain = lendChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"交還, nobody served",
         [] {
             auto f = shown<TReturnForm>();
             auto chain = returnChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"交還, a member shown",
         [] {
             auto f = shown<TReturnForm>();
             enter(f->memberId, "1");
             auto chain = returnChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"留貨, a member and a range",
         [&] {
             auto f = shown<TReserveForm>();
             enter(f->memberPage->mMemberId, "1");
             pickSeries(script);
             clickButton(f->memberPage->mSearchBookButton);
             pressKey(f->memberPage->subItemFrom, Qt::Key_Return);
             auto chain = holdsChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"留貨, an issue's queue",
         [&] {
             auto f = shown<TReserveForm>();
             chooseTab(f->PageControl1, f->issuePage);
             pickSeries(script);
             clickButton(f->issuePage->searchBookButton);
             pressKey(f->issuePage->subItem, Qt::Key_Return);
             auto chain = holdsChain(*f);
             return ChainState{std::move(f), chain};
         }},
        {"留貨, requests",
         [] {
             auto f = shown<TReserveForm>();
             chooseTab(f->PageControl1, f->requestPage);
             auto chain = holdsChain(*f);
             return ChainState{std::move(f), chain};
         }},
    };
    for (const auto& [name, open] : states) {
        ChainState s = open();
        expectTabKeepsToChain(s.screen.get(), s.chain, name);
    }
    script.verifyAllShown();
}

// With a member shown, 會員編號 is closed and Shift+Tab from 條碼 goes round
// to 收取. A scan that lands there is no amount: it says so, between visits
// as during one, with the text selected for the next entry.
template <class F>
void scanLandsInReceived(ModalScript& script, const std::string& code) {
    F f;
    f.show();
    enter(f.memberId, "1");
    pressKey(f.barcode, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.focusWidget(), f.receive);
    script.expectError("'0" + code + "' 不是有效的數值.");
    typeKeys(&f, code);
    pressKey(&f, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f.focusWidget(), f.receive);
    EXPECT_EQ(f.receive->selectedText().toStdString(), "0" + code);
}

TEST_F(CounterChain, AScanThatLandsInReceivedIsRefusedAndLendsOrTakesBackNothing) {
    loan(a2, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();
    ModalScript script;
    scanLandsInReceived<TLendForm>(script, "A1");
    scanLandsInReceived<TReturnForm>(script, "A2");
    EXPECT_TRUE(record(a1).lend.isNull());
    EXPECT_FALSE(record(a2).lend.isNull());
    EXPECT_EQ(count<Lend>(), 1);
    EXPECT_EQ(count<LendHistory>(), 0);
}

// ----- a scan after a total ------------------------------------------------------
// Once a total's Enter or Tab has spread it over the lines, the next scan is a
// copy's: the focus is back in 條碼, not in the total the code would follow.

struct TotalEntry {
    Edit* field;
    std::string how;
    int key;  // Enter or Tab
    std::string total;
    std::string first, next;  // the copy the total is typed after, the scan after it
};

// Scans each entry's first copy, types its total as the clerk does, then
// the scanner sends the next copy wherever the focus is: no box comes.
template <class F>
void totalsThenScans(F& f, const std::vector<TotalEntry>& entries) {
    ModalScript script;
    for (const TotalEntry& e : entries) {
        enter(f.barcode, e.first);
        typeInto(e.field, e.total);
        pressKey(e.field, e.key);
        EXPECT_EQ(e.field->text(), e.total) << e.how;
        scanAtFocus(&f, e.next);
        script.verifyAllShown();
        EXPECT_EQ(f.focusWidget(), f.barcode) << e.how;
    }
}

TEST_F(CounterChain, TheLendingCounterLendsTheScanAfterATotal) {
    change(reader, [](Member& m) { m.coupon = 10; });
    auto byCoupons = series("三國", category("小說", {{1, 9, 7, 0}}), 8, 0, 2);
    std::map<std::string, dbReference<Book>> copies{{"A2", a2}, {"A4", copy(fire, 4, "A4")}};
    for (int i = 1; i <= 4; ++i) copies["B" + std::to_string(i)] = copy(byCoupons, i, "B" + std::to_string(i));
    FullDisk menu;
    TLendForm f;
    f.show();
    enter(f.memberId, "1");
    totalsThenScans(f, {{f.totalPrice, "租金, Enter", Qt::Key_Return, "8", "A1", "A2"},
                        {f.totalPrice, "租金, Tab", Qt::Key_Tab, "15", "A3", "A4"},
                        {f.payCoupon, "套票, Enter", Qt::Key_Return, "1", "B1", "B2"},
                        {f.payCoupon, "套票, Tab", Qt::Key_Tab, "3", "B3", "B4"}});
    for (const auto& [code, lent] : copies) EXPECT_TRUE(lentTo(lent, reader)) << code;
    EXPECT_EQ(count<Lend>(), 8);
}

TEST_F(CounterChain, TheReturnCounterTakesBackTheScanAfterATotal) {
    change(reader, [](Member& m) { m.coupon = 10; });
    auto byCoupons = series("三國", category("小說", {{1, 9, 7, 0}}));
    change(byCoupons, [](Item& i) { i.punishCoupon = 1; });
    const std::vector<dbReference<Book>> late{a1, a3, copy(byCoupons, 1, "B1"), copy(byCoupons, 3, "B3")};
    const std::vector<dbReference<Book>> onTime{a2, copy(fire, 4, "A4"), copy(byCoupons, 2, "B2"),
                                                copy(byCoupons, 4, "B4")};
    for (const dbReference<Book>& b : late) loan(b, reader, daysFromToday(-10), daysFromToday(-3));
    for (const dbReference<Book>& b : onTime) loan(b, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();
    FullDisk menu;
    TReturnForm f;
    f.show();
    totalsThenScans(f, {{f.totalPrice, "總罰款, Enter", Qt::Key_Return, "5", "A1", "A2"},
                        {f.totalPrice, "總罰款, Tab", Qt::Key_Tab, "10", "A3", "A4"},
                        {f.totalPunishCoupon, "總罰票, Enter", Qt::Key_Return, "2", "B1", "B2"},
                        {f.totalPunishCoupon, "總罰票, Tab", Qt::Key_Tab, "5", "B3", "B4"}});
    EXPECT_EQ(f.totalPrice->text(), "10");
    EXPECT_EQ(f.totalPunishCoupon->text(), "5");
    for (const dbReference<Book>& b : onTime) EXPECT_TRUE(record(b).lend.isNull());
    EXPECT_EQ(count<LendHistory>(), 8);
}

// ----- a scan after a command run on a list -----------------------------------
// A click on a row, then the command's key: the next scan is taken, never
// lost. The command leaves the focus in the scan field, and keys typed into a
// list go there.

TEST_F(CounterChain, TheLendingCounterLendsTheScanAfterARenewal) {
    loan(a1, reader, daysFromToday(-1), daysFromToday(2));
    TLendForm f;
    f.show();
    enter(f.memberId, "1");
    clickCell(f.history, 1, 1);
    ModalScript script;
    script.expectQuestion("這會員己借過 [火影] 第1期, 租借此貨嗎?", true);
    pressKey(&f, Qt::Key_F6);
    script.verifyAllShown();
    scanAtFocus(&f, "A2");
    EXPECT_TRUE(lentTo(a1, reader));
    EXPECT_TRUE(lentTo(a2, reader));
    EXPECT_EQ(f.todayBook->rowCount(), 3);  // the heading and two lines
}

TEST_F(CounterChain, TheLendingCounterLendsTheScanAfterAnExchangeOrAClickOnALoan) {
    loan(a1, reader, kavorTDateTime(today().stamp + 0.3), daysFromToday(3));
    TLendForm f;
    f.show();
    enter(f.memberId, "1");
    enter(f.barcode, "A2");
    clickCell(f.todayBook, 1, 1);
    clickCell(f.history, 1, 1);
    ASSERT_TRUE(f.changeBookAction->isEnabled());
    pressKey(&f, Qt::Key_F8);
    EXPECT_TRUE(record(a1).lend.isNull());
    scanAtFocus(&f, "A3");
    EXPECT_TRUE(lentTo(a3, reader));

    // A scan right after a click on a row, no command between.
    f.resetForm();
    enter(f.memberId, "1");
    clickCell(f.history, 1, 1);
    ASSERT_EQ(f.focusWidget(), f.history);
    scanAtFocus(&f, "A1");
    EXPECT_TRUE(lentTo(a1, reader));
}

TEST_F(CounterChain, TheReturnCounterTakesBackTheScanAfterAReturnFromTheList) {
    loan(a1, reader, daysFromToday(-1), daysFromToday(2));
    loan(a2, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();
    TReturnForm f;
    f.show();
    enter(f.memberId, "1");
    clickCell(f.history, 1, 1);
    pressKey(&f, Qt::Key_F8);
    const bool firstBack = record(a1).lend.isNull();
    ASSERT_NE(firstBack, record(a2).lend.isNull());  // one of the two came back
    scanAtFocus(&f, firstBack ? "A2" : "A1");
    EXPECT_TRUE(record(a1).lend.isNull());
    EXPECT_TRUE(record(a2).lend.isNull());
    EXPECT_EQ(count<LendHistory>(), 2);
}

TEST_F(CounterChain, TheHoldsScreenHoldsTheScanAfterADeleteFromTheList) {
    TReserveForm f;
    f.show();
    enter(f.memberPage->mMemberId, "1");
    enter(f.memberPage->mBarcode, "A1");
    clickCell(f.memberPage->mHoldList, 1, 1);
    ModalScript script;
    script.expectQuestion("刪除單項?", true);
    pressKey(&f, Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(count<Hold>(), 0);
    scanAtFocus(&f, "A2");
    ASSERT_EQ(count<Hold>(), 1);
    EXPECT_EQ(onlyRecord<Hold>().subItem, record(a2).subItem);
    EXPECT_EQ(onlyRecord<Hold>().member, reader);
}

// The list tab has no field a scan could go to: the scan is refused with a box.
TEST_F(CounterChain, TheHoldsListTabRefusesAScanWithABox) {
    TReserveForm f;
    f.show();
    chooseTab(f.PageControl1, f.listPage);
    clickWidget(f.listPage->holdList);
    ModalScript script;
    script.expectPlainMessage("此處不能輸入.");
    scanAtFocus(&f, "A1");
    script.verifyAllShown();
    EXPECT_EQ(count<Hold>(), 0);
}

// ----- keys as the X server sends them ----------------------------------------
// A capital is Shift, then the letter in the same millisecond: on every
// scanner screen, wherever a click left the focus, every key of the scan
// reaches the scan field; where the page shown has none, the box says so once.

TEST_F(CounterChain, EveryKeyOfAScanReachesTheScanFieldWhereverTheFocusWas) {
    loan(a2, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();
    ModalScript script;
    {
        TLendForm f;
        serveShown(f, "A1");
        expectScansReach(&f, f.barcode,
                         {{"現租", f.todayBook}, {"已租", f.history}, {"nowhere", nullptr}},
                         "租借");
    }
    {
        TReturnForm f;
        serveShown(f);
        expectScansReach(&f, f.barcode, {{"已還", f.todayBook}, {"未交還", f.history}, {"nowhere", nullptr}}, "交還");
    }
    TReserveForm f;
    f.show();
    QWidget* tabBar = f.PageControl1->tabBar();
    enter(f.memberPage->mMemberId, "1");
    pickSeries(script);
    clickButton(f.memberPage->mSearchBookButton);
    pressKey(f.memberPage->subItemFrom, Qt::Key_Return);
    expectScansReach(&f, f.memberPage->mBarcode,
                     {{"留貨", f.memberPage->mHoldList}, {"貨", f.memberPage->mBookList}, {"tab", tabBar}}, "會員留貨");
    chooseTab(f.PageControl1, f.issuePage);
    pickSeries(script);
    clickButton(f.issuePage->searchBookButton);
    pressKey(f.issuePage->subItem, Qt::Key_Return);
    expectScansReach(&f, f.issuePage->memberId,
                     {{"留貨", f.issuePage->reserveList}, {"貨", f.issuePage->bookList}, {"tab", tabBar}}, "貨品留貨");
    chooseTab(f.PageControl1, f.requestPage);
    expectScansReach(&f, f.requestPage->aMemberId, {{"預留", f.requestPage->requestList}, {"tab", tabBar}}, "預留");
    chooseTab(f.PageControl1, f.listPage);
    expectScansReach(&f, nullptr, {{"list", f.listPage->holdList}, {"tab", tabBar}, {"nowhere", nullptr}}, "查詢");
    script.verifyAllShown();
    EXPECT_EQ(count<Hold>(), 0);
}

// ----- commands a click starts --------------------------------------------------
// A command a double click on a line starts (a dialog answered in it) ends
// with the focus in 條碼, as its key's would: Enter on the empty 條碼 goes on
// to 收取 and the amount typed next is taken there.

template <class F>
void expectEnterAndAmountReachReceived(F& f, const std::string& what) {
    EXPECT_EQ(f.focusWidget(), f.barcode) << what;
    f.barcode->clear();
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.receive) << what;
    typeFromDevice(&f, "10");
    EXPECT_EQ(f.receive->text(), "10") << what;
    EXPECT_EQ(f.barcode->text(), "") << what;
}

TEST_F(CounterChain, ACommandADoubleClickStartsLeavesEnterAndTheAmountTo收取) {
    loan(a2, reader, daysFromToday(-9), daysFromToday(-2));
    database.commit();
    ModalScript script;
    {
        TLendForm f;
        serveShown(f, "A1");
        script.expectTextInput("火影期的新交還日期:", formatDate(daysFromToday(5)));
        doubleClickCell(f.todayBook, colIndex(TLendForm::LineCol::Due), 1);
        script.verifyAllShown();
        expectEnterAndAmountReachReceived(f, "租借, the due date");
    }
    {
        TReturnForm f;
        serveShown(f, "A2");
        script.expectTextInput("火影 第2期的新罰款:", "1");
        doubleClickCell(f.todayBook, colIndex(ReturnedCol::Fine), 1);
        script.verifyAllShown();
        expectEnterAndAmountReachReceived(f, "交還, a fine");
    }
}


// A command a click on a label or a button starts while the memo holds the
// focus (the number pad opened from "收取:" and closed) leaves the next scan
// to 條碼, not to the memo; the memo keeps what was typed into it.
TEST_F(CounterChain, AScanAfterACommandClickedFromTheMemoReachesTheScanField) {
    loan(a2, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();
    ModalScript script;
    auto typeNote = [](QPlainTextEdit* memo) {
        memo->clear();
        memo->setFocus(Qt::MouseFocusReason);  // as the click gives it
        clickWidget(memo->viewport());
        typeFromDevice(memo->window(), "note");
        EXPECT_EQ(memo->toPlainText().toStdString(), "note");
    };
    auto padClosed = [&script](QWidget* label) {
        script.expectForm<TNumPadForm>([](TNumPadForm&) { return mrCancel; });
        clickWidget(label);
        script.verifyAllShown();
    };
    {
        TLendForm f;
        serveShown(f, "A1");
        typeNote(f.message);
        padClosed(f.Label16);
        enterFromDevice(&f, "A3");
        EXPECT_TRUE(lentTo(a3, reader)) << "租借";
        EXPECT_EQ(f.message->toPlainText().toStdString(), "note") << "租借";
    }
    TReturnForm f;
    serveShown(f);
    typeNote(f.message);
    padClosed(f.receiveText);
    enterFromDevice(&f, "A2");
    EXPECT_TRUE(record(a2).lend.isNull()) << "交還";
    EXPECT_EQ(f.message->toPlainText().toStdString(), "note") << "交還";
}

// A click on what takes no typing after text typed into the memo (a label,
// the background, a tick box; a command or not) leaves the next scan, sent as
// the X server sends it, to the scan field: the copy or the good is taken and
// the memo holds what was typed, at all three counters.
TEST_F(CounterChain, AScanAfterAClickOnWhatTakesNoTypingReachesTheScanFieldNotTheMemo) {
    for (int i = 1; i <= 3; ++i) {
        loan(copy(fire, 4 + i, "R" + std::to_string(i)), reader, daysFromToday(-1), daysFromToday(2));
        copy(fire, 7 + i, "L" + std::to_string(i));
    }
    saleGoods("畫集", "B1", 9, 30);
    database.commit();
    auto labelOf = [](QWidget* form, const char* caption) {
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(caption)) return static_cast<QWidget*>(l);
        ADD_FAILURE() << "no label " << caption;
        return static_cast<QWidget*>(form);
    };
    // Clicks on each place after a note, then a scan of each code.
    auto expectScansTaken = [](QWidget& f, QPlainTextEdit* memo, const std::vector<StrayFocus>& places,
                               const std::vector<std::string>& codes, const std::function<int()>& taken,
                               const std::string& counter) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::string where = counter + ", " + places[i].name;
            memo->clear();
            memo->setFocus(Qt::MouseFocusReason);  // as the click gives it
            clickWidget(memo->viewport());
            typeFromDevice(&f, "note");
            if (places[i].control)
                clickWidget(places[i].control);
            else
                clickBackground(&f);
            const int before = taken();
            enterFromDevice(&f, codes[i]);
            EXPECT_EQ(taken(), before + 1) << where;
            EXPECT_EQ(memo->toPlainText().toStdString(), "note") << where;
        }
    };
    ModalScript script;
    {
        TLendForm f;
        serveShown(f);
        expectScansTaken(f, f.message,
                         {{"姓名:", labelOf(&f, "姓名:")}, {"the background", nullptr}, {"只用現金", f.isCash}},
                         {"L1", "L2", "L3"}, [this] { return count<Lend>(); }, "租借");
    }
    {
        TReturnForm f;
        serveShown(f);
        expectScansTaken(f, f.message,
                         {{"今日:", labelOf(&f, "今日:")}, {"the background", nullptr}, {"現金", f.isCash}},
                         {"R1", "R2", "R3"}, [this] { return count<LendHistory>(); }, "交還");
    }
    TOutForm f;
    serveShown(f);
    expectScansTaken(f, f.message, {{"收取:", labelOf(&f, "收取:")}, {"the background", nullptr}}, {"B1", "B1"},
                     [&f] { return strToInt(f.totalAmount->text()); }, "銷貨");
    script.verifyAllShown();
}

}  // namespace
