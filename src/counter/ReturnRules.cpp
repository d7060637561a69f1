#include "counter/ReturnRules.h"

#include "common/Money.h"
#include "counter/CopyRecords.h"
#include "counter/CounterLookup.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

#include <cmath>

std::vector<dbReference<Lend>> outstandingLoans(dbReference<Member> member) {
    std::vector<dbReference<Lend>> loans;
    if (!member.isNull()) {
        kavorCursor<Member> members;
        if (const Member* m = members.at(member)) loans = m->lends.vector();
        return loans;
    }
    dbCursor<Lend> c;
    if (c.select("member=null") > 0) do
            loans.push_back(c.currentId());
        while (c.next());
    return loans;
}

std::string queueHeadNumber(dbReference<SubItem> issue) {
    kavorCursor<SubItem> issues;
    const SubItem* s = issues.at(issue);
    if (!s || s->holds.empty()) return {};
    const std::vector<dbReference<Hold>> holds = s->holds.vector();
    kavorCursor<Hold> h;
    int lowest = 999999;
    dbReference<Member> head;
    for (const auto& ref : holds) {
        const Hold* hold = h.at(ref);
        if (hold && hold->position < lowest) {
            lowest = hold->position;
            head = hold->member;
        }
    }
    kavorCursor<Member> members;
    const Member* m = members.at(head);
    return m ? intToText(m->id) : std::string();
}

OutstandingRows outstandingRows(const std::vector<dbReference<Lend>>& loans, kavorTDateTime now) {
    OutstandingRows out;
    kavorCursor<Book> books;
    for (const auto& ref : loans) {
        const LoanTexts t = describeLoan(ref, now);
        GridRow<OutstandingCol> row;
        row[OutstandingCol::Category] = t.category;
        row[OutstandingCol::Name] = t.name;
        row[OutstandingCol::No] = t.issue;
        row[OutstandingCol::Lent] = t.lent;
        row[OutstandingCol::Due] = t.due;
        row[OutstandingCol::Overdue] = t.overdueText;
        const Book* book = books.at(dbReference<Book>(t.book));
        row[OutstandingCol::Hold] = book ? queueHeadNumber(book->subItem) : std::string();
        row[OutstandingCol::New] = t.newNumber;
        if (t.overdue > 0) ++out.overdue;
        out.rows.push_back(row);
    }
    return out;
}

TakenBack takeBack(dbReference<Lend> loanRef, const FinePayer& payer, kavorTDateTime now) {
    TakenBack t;
    kavorCursor<Lend> loans;
    if (const Lend* l = loans.at(loanRef)) t.loan = *l;
    const CopyRecords copy = copyRecords(t.loan.book);
    t.seriesName = copy.series.name;
    t.fine = overdueFine(t.loan, copy.book, copy.series, copy.category, FineFor::Return, payer, now);
    t.holdHead = queueHeadNumber(copy.book.subItem);

    GridRow<ReturnedCol>& row = t.row;
    row[ReturnedCol::Category] = copy.category.name;
    row[ReturnedCol::Name] = copy.series.name;
    row[ReturnedCol::No] = intToText(copy.issue.no);
    row[ReturnedCol::Lent] = formatDayMonth(t.loan.lendDate);
    row[ReturnedCol::Due] = formatDayMonth(t.loan.returnDate);
    // New when it went out: a copy new then is fined as new.
    const bool newWhenLent = isNewCopy(copy.book.enterDate, t.loan.lendDate, copy.category.newDay);
    row[ReturnedCol::New] = newWhenLent ? intToText(copy.category.newDay) : "0";
    if (t.fine.days > 0) {
        row[ReturnedCol::Overdue] = intToText(t.fine.days);
        if (t.fine.fine.inCoupons)
            row[ReturnedCol::FineCoupon] = amountText(t.fine.fine.coupons);
        else
            row[ReturnedCol::Fine] = amountText(t.fine.fine.money);
    }
    row[ReturnedCol::Hold] = t.holdHead;
    return t;
}

dbReference<LendHistory> closeLoan(dbReference<Lend> loanRef, const Fine& fine, kavorTDateTime now) {
    kavorCursor<Lend> loan(dbCursorForUpdate);
    if (!loan.at(loanRef)) return {};
    LendHistory h = historyOfLoan(*loan, now);
    h.punish = fine.inCoupons ? 0 : fine.money;
    h.punishCoupon = fine.inCoupons ? fine.coupons : 0;
    loan.remove();
    return insert(h);
}

VisitTotal visitTotal(double fines, double deposits, double otherCharges) {
    VisitTotal t;
    // The shown amount decides, so the sign follows what the customer sees.
    const double shown = shownAmount(fines - deposits + otherCharges);
    t.text = amountText(shown);
    if (shown < 0) {
        t.payable = true;
        t.text = amountText(-shown);
    }
    return t;
}

