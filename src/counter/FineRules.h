#pragma once
// What a copy costs when it comes back after its due day: the days late, the
// fine per day in money and in coupons, and whether the fine is taken from
// the member's coupon balance or in money. Both counters (returns, renewals)
// and the overdue report use it; it only computes, each caller books the
// result itself.
//
//   FinePayer payer{isCash, member != nullptr, shownBalance};
//   OverdueFine f = overdueFine(loanRef, FineFor::Return, payer, kavorTDateTime::now());
//   if (f.days > 0) ... f.fine.money or f.fine.coupons ...
#include "data/Records.h"

// Whole calendar days from the due day to the day of `now`; the times of day
// do not count. 0 or less: not late.
int overdueDays(kavorTDateTime due, kavorTDateTime now);

// Whole days (fraction dropped toward zero) from the copy's entry to the
// reference moment. A copy counts as new while that is below `newDay`: never
// with `newDay` 0 or less, nor when it entered on a later day.
int copyAgeDays(kavorTDateTime enterDate, kavorTDateTime reference);
bool isNewCopy(kavorTDateTime enterDate, kavorTDateTime reference, int newDay);

struct FineRates {
    real4 money = 0;    // per day late
    real4 coupons = 0;  // per day late
};

// The series' rates, or the category's new-copy rates when the copy is new
// and the category uses its new-copy setup (-1: the series' rate, -2: the
// series' rent or coupon price).
FineRates dailyFineRates(const Item& series, const Category& category, bool newCopy);

// Who pays: the cash-only tick, whether a member is served, and the coupon
// balance the counter works from (after the visit's earlier steps), judged
// as it shows: one kept as 2.2999999 covers a fine of 2.3.
struct FinePayer {
    bool isCash = false;
    bool member = false;
    double balance = 0;
};

// At most one of the two is above 0.
struct Fine {
    real4 money = 0;
    real4 coupons = 0;
    bool inCoupons = false;
};

// Coupons when the tick is off, a member is served, the coupon rate is above
// 0 and the balance covers the whole coupon fine as both show; money otherwise,
// never below 0.
Fine chooseFinePayment(int days, const FineRates& rates, const FinePayer& payer);

// The moment a copy's age is taken at: a return looks at the copy as it was
// when lent, a renewal at today.
enum class FineFor { Return, Renewal };

struct OverdueFine {
    int days = 0;         // 0 or less: no fine
    bool newCopy = false;  // the copy counted as new (its rates: only with the new-copy setup)
    Fine fine;
};

// The whole rule for one loan from its records. No day is late while the
// clock reads earlier than the loan's date.
OverdueFine overdueFine(const Lend& loan, const Book& copy, const Item& series, const Category& category, FineFor use,
                        const FinePayer& payer, kavorTDateTime now);
// The same, reading the copy, series and category of the loan.
OverdueFine overdueFine(dbReference<Lend> loan, FineFor use, const FinePayer& payer, kavorTDateTime now);
