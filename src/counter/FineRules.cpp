#include "counter/FineRules.h"

#include "common/Money.h"
#include "counter/CopyRecords.h"
#include "data/Cursors.h"
#include "platform/db/Calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

std::int64_t dayOf(kavorTDateTime d) {
    std::int64_t days, msec;
    splitStamp(d.stamp, days, msec);
    return days;
}

real4 replaced(real4 rate, real4 minusOne, real4 minusTwo) {
    if (sameAmount(rate, -1)) return minusOne;
    if (sameAmount(rate, -2)) return minusTwo;
    return rate;
}

}  // namespace

int overdueDays(kavorTDateTime due, kavorTDateTime now) { return static_cast<int>(dayOf(now) - dayOf(due)); }

int copyAgeDays(kavorTDateTime enterDate, kavorTDateTime reference) {
    return static_cast<int>(std::trunc(reference.stamp - enterDate.stamp));
}

bool isNewCopy(kavorTDateTime enterDate, kavorTDateTime reference, int newDay) {
    int age = copyAgeDays(enterDate, reference);
    return age >= 0 && age < newDay;
}

FineRates dailyFineRates(const Item& series, const Category& category, bool newCopy) {
    if (!newCopy || !category.useNewSetup) return {series.punish, series.punishCoupon};
    return {replaced(category.newPunish, series.punish, series.price),
            replaced(category.newPunishCoupon, series.punishCoupon, series.coupon)};
}

Fine chooseFinePayment(int days, const FineRates& rates, const FinePayer& payer) {
    Fine f;
    if (days <= 0) return f;
    // The days times the rate as it shows, kept as the fine's cell shows it.
    auto fine = [days](real4 rate) { return shownAmount(shownAmount(rate) * days); };
    // A rate of 0 or below never takes coupons: a negative one would give coupons back.
    const double coupons = fine(rates.coupons);
    if (!payer.isCash && payer.member && rates.coupons > 0 && coversAsShown(payer.balance, coupons)) {
        f.coupons = static_cast<real4>(coupons);
        f.inCoupons = true;
    } else {
        // A rate below 0 an older file keeps is charged as 0: a fine never pays the customer.
        f.money = static_cast<real4>(std::max(0.0, fine(rates.money)));
    }
    return f;
}

OverdueFine overdueFine(const Lend& loan, const Book& copy, const Item& series, const Category& category, FineFor use,
                        const FinePayer& payer, kavorTDateTime now) {
    OverdueFine r;
    // A clock set back before the loan: the copy comes back as it went out.
    if (now.stamp < loan.lendDate.stamp) return r;
    r.days = overdueDays(loan.returnDate, now);
    if (r.days <= 0) return r;
    kavorTDateTime reference = use == FineFor::Return ? loan.lendDate : kavorTDateTime(std::floor(now.stamp));
    r.newCopy = isNewCopy(copy.enterDate, reference, category.newDay);
    r.fine = chooseFinePayment(r.days, dailyFineRates(series, category, r.newCopy), payer);
    return r;
}

OverdueFine overdueFine(dbReference<Lend> loanRef, FineFor use, const FinePayer& payer, kavorTDateTime now) {
    kavorCursor<Lend> loans;
    Lend* loan = loans.at(loanRef);
    if (!loan) return {};
    CopyRecords copy = copyRecords(loan->book);
    // A series without a category is fined at its own rates.
    return overdueFine(*loan, copy.book, copy.series, copy.category, use, payer, now);
}
