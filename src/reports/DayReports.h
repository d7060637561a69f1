#pragma once
// The counter's day: lendings and returns of the report day, the lendings
// with gifts or discounts, and the members whose coupons have expired.
#include "reports/ReportRules.h"

#include <vector>

// A lending as the day reports list it: a current loan or a finished one.
struct LoanLine {
    bool returned = false;  // a LendHistory
    oid_t member = 0;       // 0 for a non-member
    int memberId = 0;
    kavorTDateTime lendDate;
    kavorTDateTime returnDate;
    float price = 0, deposit = 0, coupon = 0, gift = 0, punish = 0, punishCoupon = 0;
    dbReference<Book> book;
};

// The order of the lend report: current loans L and finished ones H, each
// already in the chosen order, merged; each entry is (returned, index).
std::vector<std::pair<bool, std::size_t>> mergeLendOrder(const std::vector<LoanLine>& current,
                                                          const std::vector<LoanLine>& returned, bool byMember);

// The lendings of the day, by member ("會員") or by time ("時間").
ReportTable lendReport(kavorTDateTime reportDay, bool byMember);
// What came back on the day.
ReportTable returnReport(kavorTDateTime reportDay, bool byMember);
// The day's lendings with a gift, by member.
ReportTable giftReport(kavorTDateTime reportDay);
// The day's lendings charged below (or above) the series' rent beyond what
// a gift or the series' coupons explain, by member.
ReportTable discountReport(kavorTDateTime reportDay);
// Members holding coupons bought more than expireDays days before today.
ReportTable couponExpiryReport(kavorTDateTime today, int expireDays);
