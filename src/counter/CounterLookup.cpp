#include "counter/CounterLookup.h"

#include "common/MemberNumber.h"
#include "counter/CopyRecords.h"
#include "counter/FineRules.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

#include <cmath>

MemberLookup lookupMemberNumber(const std::string& typed) {
    MemberLookup r;
    r.number = cleanMemberNumber(typed);
    if (r.number.empty()) return r;
    // At most nine digits: always within int4.
    int number = std::stoi(r.number);
    if (number < 1) {
        r.entry = MemberEntry::Invalid;
        return r;
    }
    dbCursor<Member> m;
    dbQuery q;
    q = "id=", number;
    if (m.select(q) == 0) {
        r.entry = MemberEntry::NotFound;
        return r;
    }
    r.entry = MemberEntry::Found;
    r.member = m.currentId();
    r.record = *m;
    return r;
}

dbReference<Book> findCopyByBarcode(const std::string& barcode) {
    dbCursor<Book> b;
    dbQuery q;
    q = "barcode=", barcode;
    return b.select(q) > 0 ? b.currentId() : dbReference<Book>();
}

dbReference<Book> copyOfSeries(dbReference<Item> seriesRef, const AskNumber& ask, const Tell& tell) {
    kavorCursor<Item> series;
    Item* item = series.at(seriesRef);
    if (!item || item->subItems.empty()) return {};
    kavorCursor<SubItem> issues;
    dbReference<SubItem> issueRef = item->subItems[0];
    if (item->subItems.length() > 1) {
        SubItem* first = issues.at(issueRef);
        std::string text = first ? std::to_string(first->no) : "";
        if (!ask("請輸入期數: ", text)) return {};
        int no = strToInt(text);
        issueRef = {};
        for (const auto& ref : item->subItems) {
            SubItem* s = issues.at(ref);
            if (s && s->no == no) {
                issueRef = ref;
                break;
            }
        }
        if (issueRef.isNull()) {
            tell("找不到期數.");
            return {};
        }
    }
    SubItem* issue = issues.at(issueRef);
    if (!issue || issue->books.empty()) return {};
    if (issue->books.length() == 1) return issue->books[0];
    kavorCursor<Book> copies;
    Book* first = copies.at(issue->books[0]);
    std::string text = first ? std::to_string(first->no) : "";
    if (!ask("請輸入貨數: ", text)) return {};
    int no = strToInt(text);
    for (const auto& ref : issue->books) {
        Book* b = copies.at(ref);
        if (b && b->no == no) return ref;
    }
    tell("找不到貨數.");
    return {};
}

kavorTDateTime couponExpiry(const Member& member, int validityDays) {
    return kavorTDateTime(member.couponDate.stamp + validityDays);
}

bool couponsLapsed(const Member& member, int validityDays, kavorTDateTime now) {
    return member.coupon > 0 && validityDays > 0 && couponExpiry(member, validityDays).stamp < std::floor(now.stamp);
}

double visitCouponBalance(const Member& member, int validityDays, kavorTDateTime now) {
    return couponsLapsed(member, validityDays, now) ? 0 : member.coupon;
}

std::string couponLapseText(const Member& member) {
    return "套票購買日是 " + formatDate(member.couponDate) + ", 現己過期.";
}

LoanTexts describeLoan(dbReference<Lend> loanRef, kavorTDateTime now) {
    LoanTexts t;
    kavorCursor<Lend> loans;
    Lend* loan = loans.at(loanRef);
    if (!loan) return t;
    t.book = loan->book.getOid();
    t.lent = formatDayMonth(loan->lendDate);
    t.due = formatDayMonth(loan->returnDate);
    t.returnDate = loan->returnDate;
    t.overdue = overdueDays(loan->returnDate, now);
    if (t.overdue > 0) t.overdueText = std::to_string(t.overdue);
    t.lentToday = std::floor(loan->lendDate.stamp) == std::floor(now.stamp);
    CopyRecords copy = copyRecords(loan->book);
    t.issue = std::to_string(copy.issue.no);
    t.name = copy.series.name;
    t.categoryRef = copy.categoryRef;
    t.category = copy.category.name;
    bool isNew = isNewCopy(copy.book.enterDate, kavorTDateTime(std::floor(now.stamp)), copy.category.newDay);
    t.newNumber = isNew ? std::to_string(copy.category.newDay) : "0";
    return t;
}

LendHistory historyOfLoan(const Lend& loan, kavorTDateTime returned) {
    LendHistory h;
    h.lendDate = loan.lendDate;
    // A clock set back would date the return before the loan.
    h.returnDate = returned.stamp < loan.lendDate.stamp ? loan.lendDate : returned;
    h.book = loan.book;
    h.member = loan.member;
    h.memberId = loan.memberId;
    h.price = loan.price;
    h.deposit = loan.deposit;
    h.coupon = loan.coupon;
    h.gift = loan.gift;
    return h;
}
