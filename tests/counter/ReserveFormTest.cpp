#include "CounterFixture.h"

#include "catalogue/SearchBookForm.h"
#include "counter/ReserveForm.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {
using Queue = std::vector<std::pair<int, int>>;  // (member number, position)

class Reserve : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        comics = category("漫畫");
        database.commit();
    }

    std::unique_ptr<TReserveForm> open() {
        auto f = std::make_unique<TReserveForm>();
        f->show();
        return f;
    }

    // The picker, answered by choosing the series' row with Enter.
    static void pickSeries(ModalScript& script, dbReference<Item> target) {
        script.expectForm<TSearchBookForm>([target](TSearchBookForm& p) {
            // Only a choice: no import that would commit the holds pending.
            EXPECT_TRUE(p.actionPanel->isHidden());
            for (int r = 1; r < p.grid->rowCount(); ++r)
                if (p.cellText(5, r) == std::to_string(target.getOid())) p.grid->setRow(r);
            pressKey(p.grid, Qt::Key_Return);
        });
    }

    dbReference<SubItem> issue(dbReference<Item> item, int no) {
        for (const auto& ref : record(item).subItems)
            if (record(ref).no == no) return ref;
        return addSubItem(item, no);
    }

    dbReference<Hold> hold(dbReference<SubItem> s, dbReference<Member> m, int position) {
        Hold h;
        h.subItem = s;
        h.member = m;
        h.position = static_cast<int2>(position);
        h.holdDate = daysFromToday(-position);
        return insert(h);
    }

    // The stored queue of an issue, head first.
    Queue queueOf(dbReference<SubItem> s) {
        Queue q;
        dbCursor<Hold> h;
        dbQuery query;
        query = "subItem=", s, "order by position";
        if (h.select(query) > 0) do
                q.emplace_back(record(h->member).id, h->position);
            while (h.next());
        return q;
    }

    dbReference<Category> comics;
};
}  // namespace

// ----- the member tab ------------------------------------------------------------------

TEST_F(Reserve, MemberTabHoldsARangeAskingForBorrowedIssuesAndTellingHeldOnes) {
    auto series = this->series("海賊王", comics);
    std::vector<dbReference<SubItem>> issues;
    for (int no = 1; no <= 5; ++no) issues.push_back(issue(series, no));
    auto reader = member(7);
    auto other = member(8);
    hold(issues[0], other, 1);
    hold(issues[2], reader, 1);
    returned(copy(series, 4, "B4"), reader, daysFromToday(-30));
    database.commit();

    auto f = open();
    ModalScript script;
    enter(f->memberPage->mMemberId, "7");
    EXPECT_EQ(f->memberPage->mMemberName->text(), "會員7");
    EXPECT_EQ(gridRowCount(f->memberPage->mHoldList), 1);
    EXPECT_EQ(f->focusWidget(), f->memberPage->mBarcode);  // ready for a scanned copy

    pickSeries(script, series);
    clickButton(f->memberPage->mSearchBookButton);
    EXPECT_EQ(f->memberPage->mItemName->text(), "海賊王");
    EXPECT_EQ(f->memberPage->mCategory->text(), "漫畫");
    EXPECT_EQ(f->memberPage->subItemFrom->text(), "1");
    EXPECT_EQ(f->memberPage->subItemTo->text(), "5");
    EXPECT_FALSE(f->memberPage->subItemTo->isEnabled());
    pressKey(f->memberPage->subItemFrom, Qt::Key_Return);
    ASSERT_TRUE(f->memberPage->subItemTo->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->memberPage->subItemTo);

    script.expectMessage("這會員已留了海賊王第3期.");
    script.expectQuestion("這會員已借過海賊王第4期, 留這期嗎?", false);
    pressKey(f->memberPage->subItemTo, Qt::Key_Return);
    script.verifyAllShown();

    EXPECT_EQ(queueOf(issues[0]), (Queue{{8, 1}, {7, 2}}));
    EXPECT_EQ(queueOf(issues[1]), (Queue{{7, 1}}));
    EXPECT_EQ(queueOf(issues[3]), Queue{});
    EXPECT_EQ(queueOf(issues[4]), (Queue{{7, 1}}));
    // The hold made last stands first; 總留 counts the issue's whole queue.
    EXPECT_EQ(gridRows(f->memberPage->mHoldList, {"類別", "名稱", "期數", "總留", "位置", "日期"}),
              (GridTexts{{"漫畫", "海賊王", "5", "1", "1", "14/12"},
                         {"漫畫", "海賊王", "2", "1", "1", "14/12"},
                         {"漫畫", "海賊王", "1", "2", "2", "14/12"},
                         {"漫畫", "海賊王", "3", "1", "1", "13/12"}}));
    EXPECT_FALSE(f->memberPage->subItemFrom->isEnabled());
    EXPECT_FALSE(f->memberPage->subItemTo->isEnabled());
    EXPECT_TRUE(f->completeAction->isEnabled());

    // A range backwards adds nothing and still refills the list.
    pickSeries(script, series);
    clickButton(f->memberPage->mSearchBookButton);
    typeInto(f->memberPage->subItemFrom, "4");
    pressKey(f->memberPage->subItemFrom, Qt::Key_Tab);
    typeInto(f->memberPage->subItemTo, "2");
    pressKey(f->memberPage->subItemTo, Qt::Key_Tab);
    script.verifyAllShown();
    EXPECT_EQ(count<Hold>(), 5);
    EXPECT_EQ(gridRowCount(f->memberPage->mHoldList), 4);
}

TEST_F(Reserve, MemberTabSelectingAHoldShowsItsCopiesAndDeletingItMovesTheLaterHoldsUp) {
    auto series = this->series("火影", comics);
    auto out = copy(series, 2, "H2A");
    copy(series, 2, "H2B");
    auto anon = copy(series, 2, "H2C");
    auto s1 = issue(series, 1);
    auto s2 = issue(series, 2);
    auto a = member(1), b = member(2), c = member(3);
    loan(out, c, daysFromToday(-3), daysFromToday(4));
    loan(anon, {}, daysFromToday(-3), daysFromToday(5));
    hold(s2, a, 1);
    hold(s2, b, 2);
    hold(s2, c, 3);
    hold(s1, b, 1);
    database.commit();

    auto f = open();
    ModalScript script;
    enter(f->memberPage->mMemberId, "2");
    // b's holds: the issue-1 hold was added last, so it stands first and is selected.
    EXPECT_EQ(gridColumn(f->memberPage->mHoldList, ReserveHoldCol::No), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(gridRowCount(f->memberPage->mBookList), 0);
    clickCell(f->memberPage->mHoldList, 2, 2);
    EXPECT_EQ(gridRows(f->memberPage->mBookList, {"貨", "會號", "會員", "交還"}),
              (GridTexts{{"1", "3", "會員3", "18/12"}, {"2", "0", "未租出", ""}, {"3", "0", "非會員", "19/12"}}));

    script.expectQuestion("刪除單項?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(queueOf(s2), (Queue{{1, 1}, {3, 2}}));
    EXPECT_EQ(gridColumn(f->memberPage->mHoldList, ReserveHoldCol::No), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(f->completeAction->isEnabled());
    // The copies shown stay until another hold is selected.
    EXPECT_EQ(gridRowCount(f->memberPage->mBookList), 3);
}

TEST_F(Reserve, MemberTabHoldsTheIssueOfAScannedCopyForTheMemberOfEitherTab) {
    auto series = this->series("龍珠", comics);
    copy(series, 3, "D3");
    auto lent = copy(series, 4, "D4");
    auto reader = member(5);
    loan(lent, reader, daysFromToday(-1), daysFromToday(2));
    database.commit();

    auto f = open();
    ModalScript script;
    script.expectMessage("請先輸入會員編號.");
    enter(f->memberPage->mBarcode, "D3");
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->memberPage->mMemberId);

    // A member loaded on the request tab is the member tab's too.
    chooseTab(f->PageControl1, f->requestPage);
    enter(f->requestPage->aMemberId, "5");
    chooseTab(f->PageControl1, f->memberPage);

    const int beeps = beepCount();
    script.expectMessage("找不到貨品.");
    enter(f->memberPage->mBarcode, "d9");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(f->memberPage->mBarcode->selectedText().toStdString(), "D9");

    enter(f->memberPage->mBarcode, "d3");
    EXPECT_EQ(f->memberPage->mBarcode->text(), "");
    EXPECT_EQ(queueOf(issue(series, 3)), (Queue{{5, 1}}));

    script.expectMessage("這會員已留了龍珠第3期.");
    enter(f->memberPage->mBarcode, "D3");
    script.verifyAllShown();
    EXPECT_EQ(f->memberPage->mBarcode->text(), "D3");

    // The copy the member has out now counts as borrowed before.
    script.expectQuestion("這會員已借過龍珠第4期, 留這期嗎?", true);
    enter(f->memberPage->mBarcode, "D4");
    script.verifyAllShown();
    EXPECT_EQ(queueOf(issue(series, 4)), (Queue{{5, 1}}));
    EXPECT_EQ(gridColumn(f->memberPage->mHoldList, ReserveHoldCol::No), (std::vector<std::string>{"4", "3"}));
}

TEST_F(Reserve, MemberNumbersAreCleanedAndRefusedAsOnEveryTab) {
    member(1234);
    member(234567890);
    auto bad = member(66);
    change(bad, [](Member& m) { m.bad = true; });
    database.commit();
    auto f = open();
    ModalScript script;
    Edit* id = f->memberPage->mMemberId;

    enter(id, "12-34");
    EXPECT_EQ(id->text(), "1234");
    EXPECT_EQ(f->memberPage->mMemberName->text(), "會員1234");
    enter(id, "1234567890");
    EXPECT_EQ(id->text(), "234567890");
    EXPECT_EQ(f->memberPage->mMemberName->text(), "會員234567890");

    struct Case {
        std::string typed, message;
    } refused[] = {{"000", "會員編號錯誤."}, {"99", "找不到會員編號."}, {"66", "黑名單會員不能留貨."}};
    for (const auto& c : refused) {
        script.expectMessage(c.message);
        enter(id, c.typed);
        script.verifyAllShown();
        EXPECT_EQ(id->selectedText().toStdString(), id->text()) << c.typed;
        // The member loaded before stays the one served.
        EXPECT_EQ(record(f->currentMember).id, 234567890) << c.typed;
    }

    // No digit at all: the number conversion ends the command.
    script.expectError("'' 不是有效的整數.");
    enter(id, "abc");
    script.verifyAllShown();

    // On the issue tab an empty number only moves on to the queue.
    chooseTab(f->PageControl1, f->issuePage);
    f->issuePage->memberId->setEnabled(true);
    enter(f->issuePage->memberId, "--");
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->issuePage->reserveList);
}

TEST_F(Reserve, TheMemberPickerEntersTheChosenMemberOnEachTab) {
    member(4);
    member(8);
    database.commit();
    auto f = open();
    ModalScript script;
    auto choose = [&](int row) {
        script.expectForm<TSearchMemberForm>([row](TSearchMemberForm& p) { doubleClickCell(p.grid, 0, row); });
    };

    // Ctrl+Tab is not Tab: it turns the page and opens no picker.
    pressKey(f->memberPage->mMemberId, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->issuePage);
    chooseTab(f->PageControl1, f->memberPage);

    // A blank number opens the picker; cancelling it leaves everything as it was.
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrCancel; });
    enter(f->memberPage->mMemberId, " ");
    choose(2);
    enter(f->memberPage->mMemberId, "");
    EXPECT_EQ(f->memberPage->mMemberId->text(), "8");
    EXPECT_EQ(f->memberPage->mMemberName->text(), "會員8");

    chooseTab(f->PageControl1, f->requestPage);
    choose(1);
    clickButton(f->requestPage->aSearchMemberButton);
    EXPECT_EQ(f->requestPage->aMemberName->text(), "會員4");
    EXPECT_EQ(record(f->currentMember).id, 4);

    // On the issue tab the member is for a hold: first an issue.
    chooseTab(f->PageControl1, f->issuePage);
    choose(1);
    script.expectMessage("請選擇期數先, 然後按[Enter].");
    clickButton(f->issuePage->searchMemberButton);
    script.verifyAllShown();
    EXPECT_EQ(f->issuePage->memberId->text(), "4");
    EXPECT_EQ(f->focusWidget(), f->issuePage->subItem);
}

// ----- the issue tab --------------------------------------------------------------------

TEST_F(Reserve, IssueTabListsIssueNumbersByValueAndRefusesUnknownOnes) {
    auto series = this->series("進擊", comics);
    for (int no : {10, 1, 2}) issue(series, no);
    auto empty = this->series("空白", comics);
    member(3);
    database.commit();
    auto f = open();
    chooseTab(f->PageControl1, f->issuePage);
    ModalScript script;

    // A member before any issue: the issue comes first.
    f->issuePage->memberId->setEnabled(true);
    script.expectMessage("請選擇期數先, 然後按[Enter].");
    enter(f->issuePage->memberId, "3");
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->issuePage->subItem);

    pickSeries(script, series);
    clickButton(f->issuePage->searchBookButton);
    EXPECT_EQ(f->issuePage->subItem->items(), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(f->issuePage->subItem->text(), "10");
    EXPECT_EQ(f->issuePage->bookName->text(), "進擊");

    script.expectMessage("期數錯誤.");
    enter(f->issuePage->subItem, "7");
    script.verifyAllShown();

    pickSeries(script, empty);
    script.expectMessage("找不到已租借的期數.");
    clickButton(f->issuePage->searchBookButton);
    script.verifyAllShown();
    EXPECT_TRUE(f->issuePage->subItem->items().empty());
    EXPECT_EQ(count<Hold>(), 0);
}

// 期數 refused is the clerk's to retype: a member card scanned into it next
// is refused with its box while 會員編號 is closed, and goes to 會員編號 once
// open, holding the issue taken before; 期數 shows that issue again either way.
TEST_F(Reserve, IssueTabAScanAfterARefusedIssueGivesBackTheIssueShownBefore) {
    auto series = this->series("進擊", comics);
    for (int no = 1; no <= 5; ++no) issue(series, no);
    member(123);
    database.commit();
    auto f = open();
    QApplication::setActiveWindow(f.get());  // in front, as the menu shows it
    chooseTab(f->PageControl1, f->issuePage);
    ModalScript script;
    pickSeries(script, series);
    clickButton(f->issuePage->searchBookButton);
    ComboBox* number = f->issuePage->subItem;
    ASSERT_EQ(number->text(), "5");

    auto refusedThenScanned = [&](const std::string& box) {
        script.expectMessage("期數錯誤.");
        number->setFocus(Qt::MouseFocusReason);  // as a click gives it
        number->lineEdit()->selectAll();
        enterFromDevice(f.get(), "99", KeyPace::Person, 150);
        script.verifyAllShown();
        ASSERT_EQ(number->text(), "99");
        if (!box.empty()) script.expectPlainMessage(box);
        enterFromDevice(f.get(), "000123");
        script.verifyAllShown();
        EXPECT_EQ(number->text(), "5");
    };
    refusedThenScanned("期數錯誤.");
    EXPECT_EQ(count<Hold>(), 0);

    enter(number, "5");
    ASSERT_EQ(f->focusWidget(), f->issuePage->memberId);
    refusedThenScanned("");
    EXPECT_EQ(queueOf(issue(series, 5)), (Queue{{123, 1}}));
}

// An issue number that is no number changes nothing: the box answered, the
// issues listed are as they were and the number typed next is taken at once.
TEST_F(Reserve, IssueTabNumberThatIsNoNumberIsTypedAgainAtOnce) {
    auto series = this->series("進擊", comics);
    auto first = issue(series, 1);
    issue(series, 2);
    database.commit();
    auto f = open();
    chooseTab(f->PageControl1, f->issuePage);
    ModalScript script;
    pickSeries(script, series);
    clickButton(f->issuePage->searchBookButton);

    script.expectKeys("'x' 不是有效的整數.", [](QWidget& box) { pressKey(&box, Qt::Key_Return); });
    typeInto(f->issuePage->subItem, "x");
    pressKey(f.get(), Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f->issuePage->subItem->items(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(f->issuePage->subItem->isAncestorOf(f->focusWidget()));
    EXPECT_FALSE(f->issuePage->memberId->isEnabled());

    typeKeys(f.get(), "1");
    pressKey(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->currentSubItem, first);
    EXPECT_EQ(f->focusWidget(), f->issuePage->memberId);
}

TEST_F(Reserve, IssueTabQueueIsAddedToAtTheEndAndReorderedAtBothEnds) {
    auto series = this->series("銀魂", comics);
    auto s = issue(series, 1);
    auto lent = copy(series, 1, "G1");
    auto a = member(1), b = member(2), c = member(3);
    member(4);
    auto d = member(5);
    loan(lent, d, daysFromToday(-2), daysFromToday(1));
    hold(s, c, 3);
    hold(s, a, 1);
    hold(s, b, 2);
    database.commit();
    auto f = open();
    chooseTab(f->PageControl1, f->issuePage);
    ReserveIssuePage* page = f->issuePage;
    ModalScript script;
    auto positions = [&] { return gridRows(page->reserveList, {"會號", "位置"}); };

    pickSeries(script, series);
    clickButton(page->searchBookButton);
    pressKey(page->subItem, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), page->memberId);
    EXPECT_EQ(positions(), (GridTexts{{"3", "3"}, {"2", "2"}, {"1", "1"}}));
    EXPECT_EQ(gridRows(page->bookList, {"貨", "會號", "會員"}), (GridTexts{{"1", "5", "會員5"}}));
    // Row 1 is the end of the queue: it cannot go further back.
    EXPECT_TRUE(page->frontButton->isEnabled());
    EXPECT_FALSE(page->backButton->isEnabled());

    enter(page->memberId, "4");
    EXPECT_EQ(page->memberName->text(), "會員4");
    EXPECT_EQ(page->memberId->selectedText().toStdString(), "4");
    EXPECT_EQ(positions(), (GridTexts{{"4", "4"}, {"3", "3"}, {"2", "2"}, {"1", "1"}}));
    EXPECT_EQ(queueOf(s), (Queue{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    // The selection stayed on member 3's hold, now row 2: both moves are open.
    EXPECT_EQ(TReserveForm::selectedRow(page->reserveList), 2);
    EXPECT_TRUE(page->frontButton->isEnabled());
    EXPECT_TRUE(page->backButton->isEnabled());

    script.expectMessage("這會員己留了這貨品.");
    enter(page->memberId, "2");
    script.expectQuestion("這會員己借過這貨品, 留此貨品嗎?", false);
    enter(page->memberId, "5");
    script.verifyAllShown();
    EXPECT_EQ(queueOf(s).size(), 4u);

    // 排前 on position 2 (row 3): it becomes the head; the selection follows it.
    clickCell(page->reserveList, 1, 3);
    clickButton(page->frontButton);
    EXPECT_EQ(positions(), (GridTexts{{"4", "4"}, {"3", "3"}, {"1", "2"}, {"2", "1"}}));
    EXPECT_EQ(TReserveForm::selectedRow(page->reserveList), 4);
    EXPECT_FALSE(page->frontButton->isEnabled());
    EXPECT_TRUE(page->backButton->isEnabled());
    // The head stays the head even when asked to move up.
    page->frontButtonClick();
    EXPECT_EQ(queueOf(s), (Queue{{2, 1}, {1, 2}, {3, 3}, {4, 4}}));

    // 排後 to the end; there it stops, whatever is pressed.
    clickButton(page->backButton);
    clickButton(page->backButton);
    clickButton(page->backButton);
    EXPECT_EQ(TReserveForm::selectedRow(page->reserveList), 1);
    EXPECT_FALSE(page->backButton->isEnabled());
    page->backButtonClick();
    EXPECT_EQ(queueOf(s), (Queue{{1, 1}, {3, 2}, {4, 3}, {2, 4}}));
    EXPECT_EQ(positions(), (GridTexts{{"2", "4"}, {"4", "3"}, {"3", "2"}, {"1", "1"}}));

    // Deleting the end moves nobody; deleting position 2 moves the later ones up.
    script.expectQuestion("刪除單項?", true);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(queueOf(s), (Queue{{1, 1}, {3, 2}, {4, 3}}));
    clickCell(page->reserveList, 1, 2);
    script.expectQuestion("刪除單項?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(queueOf(s), (Queue{{1, 1}, {4, 2}}));
    EXPECT_EQ(positions(), (GridTexts{{"4", "2"}, {"1", "1"}}));
    // The buttons follow the row selected after the deletion (the head).
    EXPECT_EQ(TReserveForm::selectedRow(page->reserveList), 2);
    EXPECT_FALSE(page->frontButton->isEnabled());
    EXPECT_TRUE(page->backButton->isEnabled());
}

// ----- the request tab --------------------------------------------------------------------

TEST_F(Reserve, RequestsAreAddedOncePerSeriesAndRemoved) {
    auto first = this->series("A系列", comics);
    auto second = this->series("B系列", comics);
    member(9);
    database.commit();
    auto f = open();
    chooseTab(f->PageControl1, f->requestPage);
    ReserveRequestPage* page = f->requestPage;
    ModalScript script;

    pickSeries(script, first);
    script.expectMessage("請先輸入會員編號.");
    clickButton(page->aSearchBookButton);
    script.verifyAllShown();
    EXPECT_EQ(page->aItemName->text(), "");
    EXPECT_EQ(f->focusWidget(), page->aMemberId);

    enter(page->aMemberId, "9");
    EXPECT_EQ(page->aMemberName->text(), "會員9");
    EXPECT_EQ(f->focusWidget(), page->aSearchBookButton);
    pickSeries(script, first);
    clickButton(page->aSearchBookButton);
    pickSeries(script, second);
    clickButton(page->aSearchBookButton);
    pickSeries(script, first);
    script.expectMessage("會員已預留這系列.");
    clickButton(page->aSearchBookButton);
    script.verifyAllShown();
    EXPECT_EQ(gridRows(page->requestList, {"類別", "名稱"}), (GridTexts{{"漫畫", "A系列"}, {"漫畫", "B系列"}}));
    EXPECT_EQ(count<Request>(), 2);
    EXPECT_TRUE(f->completeAction->isEnabled());

    clickCell(page->requestList, 1, 1);
    script.expectQuestion("刪除單項?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    EXPECT_EQ(gridColumn(page->requestList, ReserveRequestCol::Name), (std::vector<std::string>{"B系列"}));
    EXPECT_EQ(onlyRecord<Request>().item, second);
}

// ----- the lists ---------------------------------------------------------------------------

TEST_F(Reserve, ListsShowHoldsAndRequestsAndTheHeadsACopyOnTheShelfCanServe) {
    auto f = open();
    chooseTab(f->PageControl1, f->listPage);
    ReserveListPage* page = f->listPage;
    ModalScript script;
    // Nothing stored: each list says so and the grid stays as it was.
    for (QPushButton* list : {page->noLendBook, page->holdReport, page->requestReport}) {
        script.expectMessage("沒有資料.");
        clickButton(list);
    }
    script.verifyAllShown();
    EXPECT_EQ(page->holdList->colCount(), 6);
    EXPECT_FALSE(page->cPrint->isEnabled());
    f.reset();

    auto novels = category("小說");
    auto ready = this->series("三國", novels);
    auto busy = this->series("水滸", novels);
    auto r1 = copy(ready, 1, "S1");
    auto r2 = copy(ready, 1, "S2");
    copy(ready, 1, "S3");
    auto w1 = copy(busy, 2, "W1");
    auto a = member(1), b = member(2), c = member(3);
    loan(r1, c, daysFromToday(-1), daysFromToday(3));
    change(r2, [](Book& bk) { bk.removed = true; });
    loan(w1, c, daysFromToday(-1), daysFromToday(3));
    hold(issue(ready, 1), b, 1);
    hold(issue(ready, 1), a, 2);
    hold(issue(busy, 2), a, 1);
    Request rq;
    rq.member = b;
    rq.item = busy;
    insert(rq);
    database.commit();

    f = open();
    chooseTab(f->PageControl1, f->listPage);
    page = f->listPage;
    clickButton(page->noLendBook);
    // Copy 2 is removed: copy 3 serves member 2. The second issue has nothing free.
    EXPECT_EQ(gridRows(page->holdList, {"類別", "貨名", "期數", "本", "會號", "會員", "日期"}),
              (GridTexts{{"小說", "三國", "1", "3", "2", "會員2", "13/12"}}));
    EXPECT_EQ(page->reportTitle->text(), "留貨未借報表");
    EXPECT_TRUE(page->cPrint->isEnabled());

    clickButton(page->holdReport);
    EXPECT_EQ(gridRows(page->holdList, {"會號", "會員", "類別", "貨名", "期數"}),
              (GridTexts{{"1", "會員1", "小說", "三國", "1"}, {"1", "會員1", "小說", "水滸", "2"},
                         {"2", "會員2", "小說", "三國", "1"}}));
    EXPECT_EQ(page->reportTitle->text(), "留貨報表");

    clickButton(page->requestReport);
    EXPECT_EQ(gridRows(page->holdList, {"會號", "會員", "類別", "貨名"}), (GridTexts{{"2", "會員2", "小說", "水滸"}}));
    EXPECT_EQ(page->reportTitle->text(), "預留報表");

    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        EXPECT_TRUE(BusyCursor::active());
        EXPECT_EQ(p.sourceGrid, page->holdList);
        return mrCancel;
    });
    clickButton(page->cPrint);
    script.verifyAllShown();
    EXPECT_FALSE(BusyCursor::active());

    // Every head's copies out: the list has its headings only and the title stays.
    change(r2, [](Book& bk) { bk.removed = false; });
    loan(r2, c, daysFromToday(-1), daysFromToday(3));
    loan(record(issue(ready, 1)).books[2], c, daysFromToday(-1), daysFromToday(3));
    script.expectMessage("沒有資料.");
    clickButton(page->noLendBook);
    script.verifyAllShown();
    EXPECT_EQ(gridRowCount(page->holdList), 0);
    EXPECT_EQ(gridColumnIndex(page->holdList, "本"), 3);
    EXPECT_EQ(page->reportTitle->text(), "預留報表");
}

// ----- closing ------------------------------------------------------------------------------

TEST_F(Reserve, ClosingAsksOnlyWithChangesAndKeepsOrUndoesThem) {
    auto series = this->series("柯南", comics);
    copy(series, 1, "K1");
    member(1);
    database.commit();
    ModalScript script;
    auto addHold = [&](TReserveForm& f) {
        enter(f.memberPage->mMemberId, "1");
        enter(f.memberPage->mBarcode, "K1");
    };

    // Nothing written: F12 closes at once; F7 on an empty list or the lists asks nothing.
    script.expectForm<TReserveForm>([](TReserveForm& f) {
        pressKey(&f, Qt::Key_F7);
        chooseTab(f.PageControl1, f.listPage);
        pressKey(&f, Qt::Key_F7);
        pressKey(&f, Qt::Key_F12);
    });
    EXPECT_EQ(TReserveForm().ShowModal(), mrCancel);
    script.verifyAllShown();

    // Declined: the screen and its hold stay; confirmed: the hold is undone.
    script.expectForm<TReserveForm>([&](TReserveForm& f) {
        addHold(f);
        script.expectQuestion("取消此單?", false);
        pressKey(&f, Qt::Key_F12);
        EXPECT_TRUE(f.isShowingModal());
        EXPECT_EQ(count<Hold>(), 1);
        script.expectQuestion("取消此單?", true);
        pressKey(&f, Qt::Key_F12);
    });
    TReserveForm().ShowModal();
    script.verifyAllShown();
    EXPECT_EQ(count<Hold>(), 0);

    // F9 commits and closes without a question.
    script.expectForm<TReserveForm>([&](TReserveForm& f) {
        addHold(f);
        pressKey(&f, Qt::Key_F9);
        EXPECT_FALSE(f.completeAction->isEnabled());
    });
    EXPECT_EQ(TReserveForm().ShowModal(), mrOk);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<Hold>(), 1);
}

// The engine cancelled the holds' transaction on a full disk at F9: nothing
// of them is stored, and the screen closes as its cancel does, asking nothing.
TEST_F(Reserve, HoldsTheEngineCancelledCloseTheScreenAndStoreNothing) {
    auto series = this->series("柯南", comics);
    copy(series, 1, "K1");
    member(1);
    database.commit();
    FullDisk disk;
    ModalScript script;
    script.expectForm<TReserveForm>([&](TReserveForm& f) {
        enter(f.memberPage->mMemberId, "1");
        enter(f.memberPage->mBarcode, "K1");
        EXPECT_TRUE(disk.cancelByPressing(&f, Qt::Key_F9));
    });
    EXPECT_EQ(TReserveForm().ShowModal(), mrCancel);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<Hold>(), 0);
}
