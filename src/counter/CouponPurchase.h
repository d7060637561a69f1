#pragma once
// Coupons bought at either counter: what the clerk types into TCouponForm,
// and the purchase stored for the member in the open transaction.
#include "data/Records.h"

#include <optional>

class QWidget;

struct CouponPurchase {
    double price = 0;    // the money paid
    double coupons = 0;  // the coupons bought
};

// Shows TCouponForm; nullopt when it is cancelled, or when the amount is
// below 0 ("金額錯誤.") or the coupons are 0 or fewer ("套票錯誤."), the
// message shown. A text that is no number, or a number beyond what an amount
// may be, is refused the same way.
std::optional<CouponPurchase> askCouponPurchase(QWidget* owner);

// The member's balance grows by the coupons and its coupon date becomes
// `now`, unless the stored date is later; a Coupon record of the purchase is
// inserted. False (nothing written) when the member is gone.
bool storeCouponPurchase(dbReference<Member> member, const CouponPurchase& bought, kavorTDateTime now);
