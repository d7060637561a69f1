#include "counter/RentRules.h"

#include "common/Money.h"
#include "counter/CopyRecords.h"
#include "counter/CounterDisplay.h"
#include "data/Cursors.h"
#include "platform/db/Calendar.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The day of a stamp at 00:00.
kavorTDateTime startOfDay(kavorTDateTime d) {
    std::int64_t days, msec;
    splitStamp(d.stamp, days, msec);
    return kavorTDateTime(static_cast<double>(days));
}

bool sameDay(kavorTDateTime a, kavorTDateTime b) { return startOfDay(a) == startOfDay(b); }

dbReference<Category> categoryOfCopy(dbReference<Book> copy) {
    kavorCursor<Book> b;
    kavorCursor<SubItem> s;
    kavorCursor<Item> i;
    Book* book = b.at(copy);
    SubItem* issue = book ? s.at(book->subItem) : nullptr;
    Item* series = issue ? i.at(issue->item) : nullptr;
    return series ? series->category : dbReference<Category>();
}

Category categoryRecord(dbReference<Category> ref) {
    kavorCursor<Category> c;
    Category* rec = c.at(ref);
    return rec ? *rec : Category{};
}

template <class T>
void countLoansOfDay(dbReference<Member> member, dbReference<Category> category, kavorTDateTime now, DayCounts& n) {
    double from = startOfDay(now).stamp;
    double till = from + 1;
    dbCursor<T> loans;
    dbQuery q;
    q = "member=", member, "and lendDate.stamp>=", from, "and lendDate.stamp<", till;
    if (loans.select(q) == 0) return;
    do {
        ++n.day;
        if (categoryOfCopy(loans->book) == category) ++n.category;
    } while (loans.next());
}

// Moves one loan to the day unless a question stops the walk; the row's text follows.
enum class Walk { Moved, Stopped };

Walk moveLoan(CounterRow& row, kavorTDateTime day, bool& asking, const AskEarlier& ask, kavorTDateTime& stoppedAt) {
    kavorCursor<Book> copy;
    Book* book = copy.at(dbReference<Book>(row.book));
    if (!book || book->lend.isNull()) return Walk::Moved;
    kavorCursor<Lend> loan(dbCursorForUpdate);
    if (!loan.at(book->lend)) return Walk::Moved;
    if (asking && loan->returnDate > day) {
        if (!ask(earlierDueQuestion)) {
            stoppedAt = loan->returnDate;
            return Walk::Stopped;
        }
        asking = false;
    }
    row.due = formatDayMonth(day);
    loan->returnDate = day;
    loan.update();
    return Walk::Moved;
}

bool lentOnDay(oid_t copy, kavorTDateTime now) {
    kavorCursor<Book> b;
    kavorCursor<Lend> l;
    Book* book = b.at(dbReference<Book>(copy));
    Lend* loan = book ? l.at(book->lend) : nullptr;
    return loan && sameDay(loan->lendDate, now);
}

}  // namespace

// ----- the day table -------------------------------------------------------------

int findRentDay(const std::vector<RentDayRow>& rows, int n) {
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        const RentDayRow& r = rows[static_cast<std::size_t>(i)];
        if (r.max < n || (r.min <= n && n <= r.max)) return i;
    }
    return -1;
}

std::vector<RentDayRow> rentDayRows(const Category& category) {
    std::vector<RentDayRow> rows;
    kavorCursor<RentDay> c;
    for (const auto& ref : category.rentDays)
        if (RentDay* d = c.at(ref)) rows.push_back({d->min, d->max, d->day, d->discount});
    return rows;
}

std::optional<RentDayRow> findRentDay(const Category& category, int n) {
    std::vector<RentDayRow> rows = rentDayRows(category);
    int i = findRentDay(rows, n);
    if (i < 0) return std::nullopt;
    return rows[static_cast<std::size_t>(i)];
}

// ----- counting ------------------------------------------------------------------

DayCounts countMemberDay(dbReference<Member> member, dbReference<Category> category, kavorTDateTime now,
                         bool withCopy) {
    DayCounts n;
    countLoansOfDay<Lend>(member, category, now, n);
    countLoansOfDay<LendHistory>(member, category, now, n);
    if (withCopy) {
        ++n.day;
        ++n.category;
    }
    return n;
}

DayCounts countVisitLines(const std::vector<std::string>& lineCategories, const std::string& category, bool withCopy) {
    DayCounts n;
    for (const auto& c : lineCategories) {
        ++n.day;
        if (c == category) ++n.category;
    }
    if (withCopy) {
        ++n.day;
        ++n.category;
    }
    return n;
}

// ----- the price of one copy -------------------------------------------------------

CopyQuote quoteCopy(const Book& copy, const Item& series, const Category& category, real4 discount,
                    const LendCustomer& customer, kavorTDateTime now) {
    CopyQuote q;
    q.newCopy = isNewCopy(copy.enterDate, startOfDay(now), category.newDay);
    q.newSetup = q.newCopy && category.useNewSetup;
    if (q.newCopy) q.newMark = (q.newSetup ? "*" : "") + formatDayMonth(copy.enterDate);

    real4 price = series.price, deposit = series.deposit, couponPrice = series.coupon;
    if (q.newSetup) {
        // -1 takes the series' own value, for this lending only.
        price = sameAmount(category.newPrice, -1) ? series.price : category.newPrice;
        deposit = sameAmount(category.newDeposit, -1) ? series.deposit : category.newDeposit;
        couponPrice = sameAmount(category.newCoupon, -1) ? series.coupon : category.newCoupon;
        q.ownDue = kavorTDateTime(now.stamp + category.newRemainDay);
    }

    // The line charges its amounts as it shows them, whatever the records
    // hold; a deposit below 0 an older file keeps is charged as 0.
    if (!customer.isMember() || customer.needDeposit)
        q.deposit = static_cast<real4>(std::max(0.0, shownAmount(deposit)));

    // A price of 0 coupons is no coupon payment: such a copy is rented for money.
    const double coupons = shownAmount(couponPrice);
    if (!customer.isCash && series.coupon > 0 && coupons > 0 && coversAsShown(customer.balance, coupons)) {
        q.byCoupons = true;
        q.coupons = static_cast<real4>(coupons);
        q.displayText = displayCouponLine(amountText(coupons));
    } else {
        // The price as it shows less the day's discount as it shows (an
        // older file keeps 0.25 where the settings show 0.3).
        q.rent = static_cast<real4>(shownAmount(std::max(0.0, shownAmount(price) - shownAmount(discount))));
        q.displayText = displayPriceLine(amountText(q.rent));
    }
    return q;
}

// ----- due dates -----------------------------------------------------------------------

kavorTDateTime setReturnDate(VisitRows& rows, const std::string& category, kavorTDateTime day, const AskEarlier& ask,
                             kavorTDateTime now) {
    kavorTDateTime applied = startOfDay(day);
    bool asking = static_cast<bool>(ask);
    kavorTDateTime stoppedAt;
    for (CounterRow& line : rows.lines) {
        if (line.mark.starts_with("*") || line.category != category) continue;
        if (moveLoan(line, applied, asking, ask, stoppedAt) == Walk::Stopped)
            return setReturnDate(rows, category, stoppedAt, nullptr, now);
    }
    std::optional<bool> categoryNewSetup;
    for (CounterRow& loan : rows.loans) {
        if (loan.category != category || !lentOnDay(loan.book, now)) continue;
        if (std::atoi(loan.mark.c_str()) != 0) {
            if (!categoryNewSetup)
                categoryNewSetup = categoryRecord(categoryOfCopy(dbReference<Book>(loan.book))).useNewSetup;
            if (*categoryNewSetup) continue;
        }
        if (moveLoan(loan, applied, asking, ask, stoppedAt) == Walk::Stopped)
            return setReturnDate(rows, category, stoppedAt, nullptr, now);
    }
    return applied;
}

std::string dueListDate(kavorTDateTime d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%d", d.day(), d.month(), d.year());
    return buf;
}

std::string weekdayChar(kavorTDateTime d) {
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    return names[(d.dayOfWeek() - 1) % 7];
}

std::optional<kavorTDateTime> parseDueListDate(const std::string& text, kavorTDateTime now) {
    auto first = text.find('/');
    if (first == std::string::npos) return std::nullopt;
    // Whatever part is no number or no date, the box quotes the date as the
    // cell shows it.
    try {
        int day = strToInt(text.substr(0, first));
        auto second = text.find('/', first + 1);
        int month =
            strToInt(text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
        int year = 0;
        if (second != std::string::npos) {
            std::string rest = text.substr(second + 1);
            // The mask leaves blanks where no digit was typed.
            if (rest.find_first_not_of(' ') != std::string::npos) year = strToInt(rest);
        }
        if (year == 0) year = now.year();
        return makeDateTime(year, month, day, 0, 0, 0);
    } catch (const EConvertError&) {
        throw EConvertError(notDateText(text));
    }
}

// ----- the steps ---------------------------------------------------------------------

LendOutcome lendCopy(VisitRows& rows, dbReference<Book> copyRef, const LendCustomer& customer, kavorTDateTime now,
                     bool countedThatDay) {
    LendOutcome out;
    CopyRecords copy = copyRecords(copyRef);
    if (!copy.found) throw dbException(dbException::AssertionFailed, "no such copy");
    const std::string& name = copy.category.name;
    kavorTDateTime today = startOfDay(now);

    DayCounts n;
    if (customer.isMember()) {
        n = countMemberDay(customer.member, copy.categoryRef, now, !countedThatDay);
    } else {
        std::vector<std::string> names;
        for (const auto& line : rows.lines) names.push_back(line.category);
        n = countVisitLines(names, name, true);
    }

    kavorTDateTime due = today;
    real4 discount = 0;
    if (std::optional<RentDayRow> rule = findRentDay(copy.category, n.category)) {
        due = setReturnDate(rows, name, kavorTDateTime(today.stamp + rule->day), nullptr, now);
        discount = rule->discount;
        out.datesMoved = true;
    }
    out.dueList.push_back({name, due});
    due = startOfDay(due);

    out.quote = quoteCopy(copy.book, copy.series, copy.category, discount, customer, now);
    if (out.quote.newSetup) due = out.quote.ownDue;
    out.due = due;
    rows.lines.insert(rows.lines.begin(), CounterRow{copyRef.getOid(), name, formatDayMonth(due), out.quote.newMark});

    Lend loan;
    loan.lendDate = now;
    loan.returnDate = due;
    loan.book = copyRef;
    loan.member = customer.member;
    loan.price = out.quote.rent;
    loan.deposit = out.quote.deposit;
    loan.coupon = out.quote.coupons;
    loan.memberId = nonMemberId;
    if (customer.isMember()) {
        kavorCursor<Member> m;
        if (Member* rec = m.at(customer.member)) loan.memberId = rec->id;
    }
    out.loan = insert(loan);

    // Categories timed by the copies of all categories taken today.
    auto allCount = [&](const CounterRow& row) {
        Category c = categoryRecord(categoryOfCopy(dbReference<Book>(row.book)));
        if (!c.allCount) return;
        kavorTDateTime rowDue = now;
        if (std::optional<RentDayRow> rule = findRentDay(c, n.day)) {
            rowDue = setReturnDate(rows, c.name, kavorTDateTime(today.stamp + rule->day), nullptr, now);
            out.datesMoved = true;
        }
        out.dueList.push_back({c.name, rowDue});
    };
    // Rows are copied: setReturnDate rewrites the texts while the walk goes on.
    std::vector<CounterRow> lines = rows.lines, loans = rows.loans;
    for (const auto& row : lines) allCount(row);
    for (const auto& row : loans) allCount(row);
    return out;
}

DueListEntry redateAfterRemoval(VisitRows& rows, dbReference<Category> categoryRef, const LendCustomer& customer,
                                kavorTDateTime now) {
    Category category = categoryRecord(categoryRef);
    int n;
    if (customer.isMember()) {
        n = countMemberDay(customer.member, categoryRef, now, false).category;
    } else {
        std::vector<std::string> names;
        for (const auto& line : rows.lines) names.push_back(line.category);
        n = countVisitLines(names, category.name, false).category;
    }
    kavorTDateTime due = now;
    if (std::optional<RentDayRow> rule = findRentDay(category, n))
        due = setReturnDate(rows, category.name, kavorTDateTime(startOfDay(now).stamp + rule->day), nullptr, now);
    return {category.name, due};
}
