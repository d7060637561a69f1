// A read that fails on the disk while a tab of the holds screen takes a
// member, a series or an issue: the box tells it, and the screen keeps
// showing, in every box, and acting for, the member, series and issue it had.
#include "CounterFixture.h"

#include "catalogue/SearchBookForm.h"
#include "common/HoldQueue.h"
#include "counter/ReserveForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

class ReserveFailedRead : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        auto comics = category("漫畫");
        auto magazines = category("雜誌");
        first = series("系列A", comics);
        copy(first, 1, "A11");
        copy(first, 2, "A21");
        second = series("系列B", magazines);
        copy(second, 1, "B11");
        copy(second, 2, "B21");
        copy(second, 3, "B31");
        one = member(1);
        two = member(2);
        three = member(3);
        appendHold(one, record(first).subItems[0]);
        appendHold(two, record(first).subItems[0]);
        appendHold(two, record(second).subItems[1]);
        Request r;
        r.member = two;
        r.item = second;
        insert(r);
        database.commit();
    }

    // The series chosen in the picker, and then the read set to fail.
    static void pickSeries(ModalScript& script, dbReference<Item> target, const std::function<void()>& failRead = {}) {
        script.expectForm<TSearchBookForm>([target, failRead](TSearchBookForm& p) {
            p.items.at(target);
            if (failRead) failRead();
            return mrOk;
        });
    }

    // What the tabs show, and the member, series and issue they act for.
    struct Shown {
        dbReference<Member> member;
        dbReference<Item> series;
        dbReference<SubItem> issue;
        std::vector<std::string> memberTab, issueTab, requestTab;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "member " << s.member.getOid() << " series " << s.series.getOid() << " issue "
                << s.issue.getOid() << "\n  member tab " << testing::PrintToString(s.memberTab) << "\n  issue tab "
                << testing::PrintToString(s.issueTab) << "\n  request tab " << testing::PrintToString(s.requestTab);
        }
    };
    static std::string joined(const std::vector<std::string>& texts) {
        std::string out;
        for (const auto& t : texts) out += t + ",";
        return out;
    }
    static Shown shown(const TReserveForm& f) {
        const ReserveMemberPage& m = *f.memberPage;
        const ReserveIssuePage& i = *f.issuePage;
        const ReserveRequestPage& r = *f.requestPage;
        return {f.currentMember,
                f.currentItem,
                f.currentSubItem,
                {m.mMemberId->text(), m.mMemberName->text(), m.mCategory->text(), m.mItemName->text(), m.subItemFrom->text(),
                 m.subItemTo->text(), m.subItemFrom->isEnabled() ? "from on" : "from off",
                 joined(gridColumn(m.mHoldList, ReserveHoldCol::Id)),
                 joined(gridColumn(m.mBookList, HoldCopyCol::No))},
                {i.category->text(), i.bookName->text(), joined(i.subItem->items()), i.subItem->text(),
                 i.memberId->text(), i.memberName->text(),
                 joined(gridColumn(i.reserveList, ReserveQueueCol::Id)),
                 joined(gridColumn(i.bookList, HoldCopyCol::MemberName)), i.memberId->isEnabled() ? "on" : "off"},
                {r.aMemberId->text(), r.aMemberName->text(), joined(gridColumn(r.requestList, ReserveRequestCol::Id))}};
    }

    // Member 1 and series A on the member tab, issue 1 of A on the issue
    // tab, member 1 on the request tab.
    void arrange(TReserveForm& f) {
        ModalScript script;
        chooseTab(f.PageControl1, f.memberPage);
        enter(f.memberPage->mMemberId, "1");
        pickSeries(script, first);
        clickButton(f.memberPage->mSearchBookButton);
        chooseTab(f.PageControl1, f.issuePage);
        pickSeries(script, first);
        clickButton(f.issuePage->searchBookButton);
        enter(f.issuePage->subItem, "1");
        chooseTab(f.PageControl1, f.requestPage);
        enter(f.requestPage->aMemberId, "1");
        script.verifyAllShown();
    }

    dbReference<Item> first, second;
    dbReference<Member> one, two, three;
};

// Each command from the arranged screen, with the first of its reads
// failing, then the second, and so on until it runs through. After each
// failure the tab's next command acts for what its boxes name.
TEST_F(ReserveFailedRead, ATabWhoseReadFailsKeepsTheMemberSeriesAndIssueItShowed) {
    struct Command {
        const char* name;
        std::function<void(TReserveForm&, ModalScript&, const std::function<void()>& failRead)> run;
        // What the screen acts for once the command has run through.
        std::function<bool(const TReserveForm&)> done;
        // The tab's next command after a failure, and what it stored.
        std::function<void(TReserveForm&)> next;
    };
    // F7 on the member tab deletes the hold of member 1 it lists.
    auto deleteMembersHold = [this](TReserveForm& f) {
        ModalScript script;
        script.expectQuestion("刪除單項?", true);
        chooseTab(f.PageControl1, f.memberPage);
        pressKey(&f, Qt::Key_F7);
        script.verifyAllShown();
        EXPECT_EQ(record(one).holds.length(), 0);
        EXPECT_EQ(record(two).holds.length(), 2);
    };
    // Member 3 is queued on issue 1 of A, the issue the tab shows.
    auto addHoldOnIssue = [this](TReserveForm& f) {
        chooseTab(f.PageControl1, f.issuePage);
        enter(f.issuePage->memberId, "3");
        ASSERT_EQ(record(three).holds.length(), 1);
        EXPECT_EQ(record(record(three).holds[0]).subItem, record(first).subItems[0]);
    };
    // Series B is requested for member 1, the member the tab shows.
    auto requestSeries = [this](TReserveForm& f) {
        ModalScript script;
        chooseTab(f.PageControl1, f.requestPage);
        pickSeries(script, second);
        clickButton(f.requestPage->aSearchBookButton);
        script.verifyAllShown();
        ASSERT_EQ(record(one).requests.length(), 1);
        EXPECT_EQ(record(record(one).requests[0]).item, second);
    };
    const Command commands[] = {
        {"member tab, member 2",
         [](TReserveForm& f, ModalScript&, const std::function<void()>& failRead) {
             chooseTab(f.PageControl1, f.memberPage);
             typeInto(f.memberPage->mMemberId, "2");
             failRead();
             pressKey(f.memberPage->mMemberId, Qt::Key_Return);
         },
         [this](const TReserveForm& f) { return f.currentMember == two; },
         deleteMembersHold},
        {"member tab, series B",
         [this](TReserveForm& f, ModalScript& script, const std::function<void()>& failRead) {
             chooseTab(f.PageControl1, f.memberPage);
             pickSeries(script, second, failRead);
             clickButton(f.memberPage->mSearchBookButton);
         },
         [this](const TReserveForm& f) { return f.currentItem == second; },
         deleteMembersHold},
        {"issue tab, series B",
         [this](TReserveForm& f, ModalScript& script, const std::function<void()>& failRead) {
             chooseTab(f.PageControl1, f.issuePage);
             pickSeries(script, second, failRead);
             clickButton(f.issuePage->searchBookButton);
         },
         [this](const TReserveForm& f) { return f.currentItem == second; },
         addHoldOnIssue},
        {"issue tab, issue 2",
         [](TReserveForm& f, ModalScript&, const std::function<void()>& failRead) {
             chooseTab(f.PageControl1, f.issuePage);
             typeInto(f.issuePage->subItem, "2");
             failRead();
             pressKey(f.issuePage->subItem, Qt::Key_Return);
         },
         [this](const TReserveForm& f) { return f.currentSubItem == record(first).subItems[1]; },
         addHoldOnIssue},
        {"request tab, member 2",
         [](TReserveForm& f, ModalScript&, const std::function<void()>& failRead) {
             chooseTab(f.PageControl1, f.requestPage);
             typeInto(f.requestPage->aMemberId, "2");
             failRead();
             pressKey(f.requestPage->aMemberId, Qt::Key_Return);
         },
         [this](const TReserveForm& f) { return f.currentMember == two; },
         requestSeries},
    };
    FullDisk disk;
    auto f = std::make_unique<TReserveForm>();
    f->show();
    arrange(*f);
    const Shown arranged = shown(*f);
    ASSERT_EQ(arranged.memberTab[1], "會員1");
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int failed = disk.failEachRead([&] { arrange(*f); },
                                             [&](ModalScript& script, const std::function<void()>& failRead) {
                                                 c.run(*f, script, failRead);
                                             },
                                             [&] {
                                                 EXPECT_EQ(shown(*f), arranged);
                                                 c.next(*f);
                                                 // What it stored goes with the visit.
                                                 ModalScript script;
                                                 script.expectQuestion("取消此單?", true);
                                                 f->closeForm();
                                                 script.verifyAllShown();
                                                 f = std::make_unique<TReserveForm>();
                                                 f->show();
                                             });
        if (HasFailure()) return;
        EXPECT_GT(failed, 0);
        EXPECT_TRUE(c.done(*f));
    }
    EXPECT_EQ(f->mode(), TReserveForm::Mode::Clean);
}

}  // namespace
