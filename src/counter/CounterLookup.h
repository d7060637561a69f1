#pragma once
// What the lending and return counters look up the same way: the customer
// by a typed member number, a copy by barcode or through a picked series,
// the state of a member's coupons, and the texts of an outstanding loan.
// Without widgets: questions and messages go through the callbacks given.
#include "data/Records.h"

#include <functional>
#include <string>

// ----- the member number -----------------------------------------------------------

enum class MemberEntry {
    NonMember,  // nothing (no digit) typed
    Invalid,    // "會員編號錯誤."
    NotFound,   // "找不到會員編號."
    Found,
};

struct MemberLookup {
    MemberEntry entry = MemberEntry::NonMember;
    std::string number;  // the cleaned number (cleanMemberNumber)
    dbReference<Member> member;
    Member record;  // the member found
};

inline const char* const badMemberNumberText = "會員編號錯誤.";
inline const char* const memberNotFoundText = "找不到會員編號.";

// Cleans the typed text (digits only, the last nine) and finds the member.
MemberLookup lookupMemberNumber(const std::string& typed);

// ----- copies ---------------------------------------------------------------------

// The copy with exactly this barcode; null when none.
dbReference<Book> findCopyByBarcode(const std::string& barcode);

// askText-like: shows the prompt with `text` preset; true with the typed text.
using AskNumber = std::function<bool(const std::string& prompt, std::string& text)>;
using Tell = std::function<void(const std::string& message)>;

// The copy named through a picked series: the issue ("請輸入期數: ", asked
// only with more than one; "找不到期數.") and the copy ("請輸入貨數: ";
// "找不到貨數."). Null when cancelled, not found, or there is none. A typed
// text that is not a whole number throws EConvertError.
dbReference<Book> copyOfSeries(dbReference<Item> series, const AskNumber& ask, const Tell& tell);

// ----- coupons ------------------------------------------------------------------------

// The day the member's coupons run out: the last purchase plus the validity.
kavorTDateTime couponExpiry(const Member& member, int validityDays);
// The balance is above 0, coupons expire (validity above 0) and the expiry
// lies before today.
bool couponsLapsed(const Member& member, int validityDays, kavorTDateTime now);
// The balance a visit starts from: none once the coupons have lapsed.
double visitCouponBalance(const Member& member, int validityDays, kavorTDateTime now);
// "套票購買日是 2026/03/07, 現己過期."
std::string couponLapseText(const Member& member);

// ----- an outstanding loan ---------------------------------------------------------------

struct LoanTexts {
    oid_t book = 0;
    dbReference<Category> categoryRef;
    std::string category;  // Category.name
    std::string name;      // Item.name
    std::string issue;     // SubItem.no
    std::string lent;      // lendDate "dd/mm"
    std::string due;       // returnDate "dd/mm"
    kavorTDateTime returnDate;
    int overdue = 0;       // whole days late (0 or less: not late)
    std::string overdueText;  // the days when late, else ""
    std::string newNumber;    // Category.newDay when the copy is new today, else "0"
    bool lentToday = false;
};

LoanTexts describeLoan(dbReference<Lend> loan, kavorTDateTime now);

// The history record a loan becomes when its copy comes back (a return, or
// a renewal): the loan's fields, returned at `returned` (at the loan's own
// date when the clock reads earlier), no fines yet.
LendHistory historyOfLoan(const Lend& loan, kavorTDateTime returned);
