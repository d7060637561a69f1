#pragma once
// What a copy lent at the lending counter costs and when it is due back.
//
// The centre is one shop rule: all copies of one rental category that a
// customer takes on one day are due back the same day, and that day follows
// the number of copies of the category taken that day, through the
// category's day table (RentDay rows), each row also giving a discount off
// the rent. Copies that entered stock recently are new and may be priced and
// timed by the category's new-copy setup.
//
// The counter's grids reach these rules as plain rows (VisitRows); the rules
// write the due dates they move straight into the Lend records of the open
// transaction and into the rows, and the counter shows the rows again.
//
//   VisitRows rows = readRows();                      // from the grids
//   LendOutcome out = lendCopy(rows, copyRef, customer, ask, now);
//   showRows(rows);                                   // due dates, new line
//   for (auto& e : out.dueList) showReturnDate(e);
#include "counter/FineRules.h"
#include "data/Records.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// ----- the day table -------------------------------------------------------------

struct RentDayRow {
    int min = 0;
    int max = 0;
    int day = 0;
    real4 discount = 0;
};

// The rule for n copies: walking the rows from the last to the first, the
// first whose max is below n or whose range holds n. -1 when none does.
int findRentDay(const std::vector<RentDayRow>& rows, int n);
// The category's rows in table order.
std::vector<RentDayRow> rentDayRows(const Category& category);
std::optional<RentDayRow> findRentDay(const Category& category, int n);

// ----- counting the day's copies -----------------------------------------------------

struct DayCounts {
    int category = 0;  // copies of the category
    int day = 0;       // copies of all categories
};

// A member's copies lent on the day of `now`: current loans and loans already
// returned, of earlier visits and of this one. withCopy adds the copy at hand.
DayCounts countMemberDay(dbReference<Member> member, dbReference<Category> category, kavorTDateTime now,
                         bool withCopy);
// A non-member's: only the lines of the visit, matched by category name.
DayCounts countVisitLines(const std::vector<std::string>& lineCategories, const std::string& category, bool withCopy);

// ----- the price of one copy ---------------------------------------------------------

// The customer as the counter serves it.
struct LendCustomer {
    dbReference<Member> member;  // null: a non-member
    bool needDeposit = false;    // Member.needDeposit
    bool isCash = false;         // cash only: rent is never paid by coupons
    double balance = 0;          // coupon balance as shown (0 for a non-member)

    bool isMember() const { return !member.isNull(); }
};

struct CopyQuote {
    real4 rent = 0;     // money
    real4 deposit = 0;  // 0 when none is charged, never below 0
    real4 coupons = 0;  // coupons charged
    bool byCoupons = false;
    bool newCopy = false;
    // New copy under the category's new-copy setup: its own due date
    // (ownDue, now plus the setup's days, time of day kept).
    bool newSetup = false;
    kavorTDateTime ownDue;
    // The line's hidden new-copy mark: "", the entry day "dd/mm", or with the
    // setup "*dd/mm".
    std::string newMark;
    // "PRICE: " or "COUPON: " and the amount, for the customer display.
    std::string displayText;
};

// Rent, deposit and coupons of one copy with the day table's discount.
// Paid by coupons when the tick is off, the series and the price charged both
// take coupons (above 0) and the shown balance covers it; otherwise money,
// the price less the discount and never below 0.
CopyQuote quoteCopy(const Book& copy, const Item& series, const Category& category, real4 discount,
                    const LendCustomer& customer, kavorTDateTime now);

// ----- due dates of the visit ----------------------------------------------------------

// One row of the visit's lines (the grid todayBook, newest first) or of the
// listed outstanding loans (the grid history), as the rules read and write it.
struct CounterRow {
    oid_t book = 0;        // column 0: the copy
    std::string category;  // column 1
    std::string due;       // column 4: "dd/mm"
    // Lines: column 8, the new-copy mark ("*..." keeps its own due date).
    // Loans: column 6, the category's newDay when the copy is new, else "0".
    std::string mark;
};

struct VisitRows {
    std::vector<CounterRow> lines;
    std::vector<CounterRow> loans;
};

// A row of the due-date list to show (what showReturnDate writes).
struct DueListEntry {
    std::string category;
    kavorTDateTime due;
    bool operator==(const DueListEntry&) const = default;
};

// Asked before a loan's due date moves earlier; true goes on.
inline const char* const earlierDueQuestion = "更改還書日期在應還書日期之前, 更改嗎?";
using AskEarlier = std::function<bool(const std::string& question)>;

// Gives every copy of the category lent today the due day (at 00:00): the
// visit's lines, then the listed loans lent today, top to bottom, except those
// under the new-copy setup. With `ask`, moving a loan's date earlier is asked
// first: yes asks no more, no moves every copy to that loan's date instead.
// Writes the Lend records and the rows' due texts; returns the day applied.
kavorTDateTime setReturnDate(VisitRows& rows, const std::string& category, kavorTDateTime day, const AskEarlier& ask,
                             kavorTDateTime now);

// The due-date list's texts: "dd/mm/yyyy" and the weekday as one character.
std::string dueListDate(kavorTDateTime d);
std::string weekdayChar(kavorTDateTime d);
// "dd/mm/yyyy" (or "dd/mm/", "dd/mm/0": this year) typed into the list;
// nullopt when it has no "/". A text that forms no date throws EConvertError
// quoting it whole.
std::optional<kavorTDateTime> parseDueListDate(const std::string& text, kavorTDateTime now);

// ----- the steps of the counter ---------------------------------------------------------

struct LendOutcome {
    CopyQuote quote;
    kavorTDateTime due;              // the copy's due date
    dbReference<Lend> loan;          // the stored loan
    std::vector<DueListEntry> dueList;  // rows of the due-date list, in order
    bool datesMoved = false;         // setReturnDate ran: the visit is pending
};

// Prices and dates one copy, stores its loan and puts its line at the top of
// rows.lines: counts, day-table rule and due dates of the category, the new
// line, deposit and payment, the loan, then the all-categories rule. The
// caller has checked the copy can be lent. countedThatDay: the member's
// copies of the day already hold this one (a renewal dated on the day of the
// loan it closed), so it is not counted again.
LendOutcome lendCopy(VisitRows& rows, dbReference<Book> copy, const LendCustomer& customer, kavorTDateTime now,
                     bool countedThatDay = false);

// After a line or a listed loan of the category is gone: the category's count
// again without it, and its copies of the day moved to the rule's day (or
// left as they are, shown as due today, without a rule).
DueListEntry redateAfterRemoval(VisitRows& rows, dbReference<Category> category, const LendCustomer& customer,
                                kavorTDateTime now);
