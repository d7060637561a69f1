// The member screen's money side: the coupon balance change, the coupon
// purchases and sales lists, and the member's loan-history list.
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "members/HistoryListForm.h"
#include "members/MemberForm.h"
#include "platform/text/Convert.h"
#include "printing/ListForm.h"

namespace {
// A balance no member can hold.
const char* const balanceRefusal = "套票錯誤.";
}  // namespace

void TMemberForm::updateCouponButtonClick() {
    if (currentMember.isNull()) return;
    if (passwordGate(this, passwordCouponEdits) == PasswordAnswer::Refused) return;
    std::string answer = coupon->text();
    if (!askFigure("請輸入最新的套票值:", answer, this, balanceRefusal)) return;
    // An answer that is no number ends here with the conversion error; one
    // still showing the stored balance keeps it, unjudged.
    double stored = 0;
    {
        kavorCursor<Member> member;
        if (const Member* m = member.at(currentMember)) stored = m->coupon;
    }
    const TypedAmount balance = keptAmount(answer, stored, balanceRefusal);
    if (!balance) {
        showMessageBox(balance.message, this);
        return;
    }
    changeCouponBalance(currentMember, shownAmount(balance.value), strToFloat(coupon->text()));
    kavorCursor<Member> member;
    coupon->setText(amountText(member.at(currentMember)->coupon));
}

void TMemberForm::couponButtonClick() {
    if (currentMember.isNull()) return;
    const CouponList coupons = couponList(currentMember);
    if (coupons.rows.empty()) {
        showMessageBox("沒有資料.", this);
        return;
    }
    TListForm list(this);
    layGrid(list.grid, couponColumns, coupons.rows);
    list.reportTitle->setText(couponListTitle(name->text(), coupons));
    list.couponMode = true;
    // Read again from the file, where the purchases taken off are gone.
    list.couponTitle = [this] { return couponListTitle(name->text(), couponList(currentMember)); };
    {
        dbCursor<Member> member;
        list.couponTotal = member.at(currentMember)->coupon;
    }
    list.ShowModal();
    // Something was deleted when the list lost rows.
    if (list.grid->rowCount() - 1 == static_cast<int>(coupons.rows.size())) return;
    dbCursor<Member> member(dbCursorForUpdate);
    member.at(currentMember);
    member->coupon = static_cast<real4>(list.couponTotal);
    const real4 balance = member->coupon;
    member.update();
    // While browsing nothing else waits in the transaction: the deletions are
    // kept now rather than left for an unrelated later commit or rollback.
    // An edit keeps them for its save or cancel.
    if (!editing()) database.commit();
    coupon->setText(amountText(balance));
}

void TMemberForm::saleButtonClick() {
    if (currentMember.isNull()) return;
    const SaleList sales = saleList(currentMember);
    if (sales.rows.empty()) {
        showMessageBox("沒有資料.", this);
        return;
    }
    TListForm list(this);
    layGrid(list.grid, saleColumns, sales.rows);
    list.reportTitle->setText(saleListTitle(id->text(), sales));
    list.deleteButton->hide();
    list.ShowModal();
}

void TMemberForm::hsitoryButtonClick() {
    if (currentMember.isNull()) return;
    THistoryListForm list(this);
    list.setCaption("會員 '" + name->text() + "' 租借記錄列表");
    list.member = currentMember;
    list.ShowModal();
}
