#include "counter/CouponPurchase.h"

#include "common/CouponForm.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"

std::optional<CouponPurchase> askCouponPurchase(QWidget* owner) {
    TCouponForm dialog(owner);
    if (dialog.ShowModal() != mrOk) return std::nullopt;
    // OK takes the boxes unchecked: the numbers are checked here.
    const std::optional<double> price = amountIn(dialog.price->text());
    if (!price || *price < 0) {
        showMessageBox("金額錯誤.", owner);
        return std::nullopt;
    }
    const std::optional<double> coupons = amountIn(dialog.coupon->text());
    if (!coupons || *coupons <= 0) {
        showMessageBox("套票錯誤.", owner);
        return std::nullopt;
    }
    return CouponPurchase{*price, *coupons};
}

bool storeCouponPurchase(dbReference<Member> member, const CouponPurchase& bought, kavorTDateTime now) {
    kavorCursor<Member> members(dbCursorForUpdate);
    Member* m = members.at(member);
    if (!m) return false;
    // Added to the balance as it shows, and stored as the sum shows: an older
    // file's 2.25 (shown 2.3) and 10 bought keep 12.3.
    m->coupon = static_cast<real4>(shownAmount(shownAmount(m->coupon) + bought.coupons));
    // A clock set back never moves the coupon date back, or the coupons
    // bought before would lapse early.
    if (now.stamp > m->couponDate.stamp) m->couponDate = now;
    members.update();
    Coupon purchase;
    purchase.transDate = now;
    purchase.member = member;
    purchase.price = static_cast<real4>(bought.price);
    purchase.coupon = static_cast<real4>(bought.coupons);
    insert(purchase);
    return true;
}
