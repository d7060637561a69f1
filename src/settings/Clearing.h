#pragma once
// Clearing old records up to a day, the removed rental copies, and
// everything but the catalogue. Each runs in the open transaction; the
// caller commits.
#include "data/DateTime.h"
#include "platform/db/Query.h"

// The query piece "<field>.stamp <= stamp", the stamp a bound real8 read
// when the query runs (so `stamp` must outlive the select).
dbQueryExpression stampAtMost(const char* field, const double& stamp);

// The last instant of a day: 23:59:59.999.
double endOfDay(double dayStamp);

struct ClearCounts {
    int removeLend = 0, remainLend = 0;
    int removeSale = 0, remainSale = 0;  // Sale and Purchase records together
    int removeCoupon = 0, remainCoupon = 0;
    bool anyToRemove() const { return removeLend > 0 || removeCoupon > 0 || removeSale > 0; }
};

// Loan history by lendDate, sales, purchases and coupon purchases by
// transDate, up to the end of the day and after it.
ClearCounts countClearable(double dayStamp);

// Removes the loan history, sales, purchases and coupon purchases up to the
// end of the day.
void clearUpTo(double dayStamp);

// Rental copies marked removed.
int countRemovedCopies();
// Removes them (their loan history with them) and then every issue left
// without copies (its holds with it).
void clearRemovedCopies();

// Removes loan history, sales, purchases, coupon purchases, current loans,
// members and sale titles; settings, categories and the rental catalogue stay.
void clearAllButCatalogue();
