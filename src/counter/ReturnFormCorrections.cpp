#include "counter/ReturnForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/CouponForm.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/PasswordGate.h"
#include "counter/CopyRecords.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"

namespace {
// "<series> 第<no>期" of a copy, the start of the correction prompts.
std::string copyTitle(dbReference<Book> copy) {
    const CopyRecords r = copyRecords(copy);
    return r.series.name + " 第" + intToText(r.issue.no) + "期";
}
}  // namespace

void TReturnForm::deleteActionExecute() {
    const int row = selectedRow(history);
    if (row < 1) return;
    if (passwordGate(this, passwordDelete) == PasswordAnswer::Refused) return;
    const dbReference<Lend> loanRef = loanOfRow(row);
    kavorCursor<Lend> loans(dbCursorForUpdate);
    if (!loans.at(loanRef)) return;
    const Lend loan = *loans;
    if (!askYesNo("刪除 " + copyTitle(loan.book) + " 嗎?", this)) return;
    if (!currentMember.isNull()) {
        // The loan is undone: its coupons go back, its rent and deposit are paid back.
        addTo(coupon, loan.coupon);
        const double refund = static_cast<double>(loan.deposit) + loan.price;
        if (!sameAmount(refund, 0)) {
            depositPanel->show();
            addTo(totalDeposit, refund);
            deposit->setText(amountText(refund));
            updateTotal();
        }
    }
    loans.at(loanRef);
    loans.remove();
    showCustomer(currentMember);
    setMode(Mode::Pending);
}

void TReturnForm::todayBookSelectCell(int row) {
    kavorCursor<LendHistory> h;
    if (const LendHistory* closed = h.at(rowReference<LendHistory>(todayBook, ReturnedCol::Id, row)))
        deposit->setText(amountText(closed->deposit));
}

void TReturnForm::todayBookDblClick() {
    const GridCoord under = todayBook->doubleClickedCell();
    if (under.row < 1 || under.row >= todayBook->rowCount()) return;
    const int row = selectedRow(todayBook);
    if (row < 1) return;
    const dbReference<LendHistory> ref = rowReference<LendHistory>(todayBook, ReturnedCol::Id, row);
    kavorCursor<LendHistory> h(dbCursorForUpdate);
    if (!h.at(ref)) return;
    const std::string title = copyTitle(h->book);

    if (under.col == colIndex(ReturnedCol::FineCoupon)) {
        std::string text = amountText(h->punishCoupon);
        if (!askText(title + "的新罰票:", text, this)) return;
        if (passwordGate(this, passwordCouponEdits) == PasswordAnswer::Refused) return;
        const double v = strToFloat(text);
        const double old = h.at(ref)->punishCoupon;
        const double balance = strToFloat(coupon->text());
        if (v < 0) {
            showMessageBox("罰票不能少過零.", this);
            return;
        }
        if (old + balance < v) {
            showMessageBox("罰票不足.", this);
            return;
        }
        addTo(totalPunishCoupon, v - old);
        coupon->setText(amountText(old + balance - v));
        h->punishCoupon = static_cast<real4>(v);
        h.update();
        todayBook->setCell(colIndex(ReturnedCol::FineCoupon), row, amountText(v));
        return;
    }
    std::string text = amountText(h->punish);
    if (!askText(title + "的新罰款:", text, this)) return;
    if (passwordGate(this, passwordRentEdits) == PasswordAnswer::Refused) return;
    const double v = strToFloat(text);
    if (v < 0) {
        showMessageBox("罰款不能少過零.", this);
        return;
    }
    const double old = h.at(ref)->punish;
    addTo(totalPrice, v - old);
    updateTotal();
    h->punish = static_cast<real4>(v);
    h.update();
    todayBook->setCell(colIndex(ReturnedCol::Fine), row, amountText(v));
}

void TReturnForm::totalPriceKeyPress() {
    const double v = strToFloat(totalPrice->text());
    const std::vector<std::optional<double>> cells = fineCells(ReturnedCol::Fine);
    const double s = sum(cells);
    auto refuse = [&](const std::string& shown) {
        totalPrice->setText(shown);
        totalPrice->selectAll();
    };
    if (sameAmount(s, 0)) {
        showMessageBox("當總罰款是零, 總罰款不能更改.", this);
        return refuse("0");
    }
    if (v < 0) {
        showMessageBox("不能負數.", this);
        return refuse(amountText(s));
    }
    if (passwordGate(this, passwordRentEdits) == PasswordAnswer::Refused) return refuse(amountText(s));
    const std::vector<std::optional<real4>> spread = spreadTotalFine(cells, v);
    kavorCursor<LendHistory> h(dbCursorForUpdate);
    for (std::size_t i = 0; i < spread.size(); ++i) {
        if (!spread[i]) continue;
        const int row = static_cast<int>(i) + 1;
        if (h.at(rowReference<LendHistory>(todayBook, ReturnedCol::Id, row))) {
            h->punish = *spread[i];
            h.update();
        }
        todayBook->setCell(colIndex(ReturnedCol::Fine), row, amountText(*spread[i]));
    }
    updateTotal();
}

void TReturnForm::totalPunishCouponKeyPress() {
    const double v = strToFloat(totalPunishCoupon->text());
    const std::vector<std::optional<double>> cells = fineCells(ReturnedCol::FineCoupon);
    const double s = sum(cells);
    const double balance = strToFloat(coupon->text());
    auto refuse = [&](const std::string& shown) {
        totalPunishCoupon->setText(shown);
        totalPunishCoupon->selectAll();
    };
    if (balance + s < v) {
        showMessageBox("套票不足.", this);
        totalPunishCoupon->setText(amountText(s));
        return;
    }
    if (sameAmount(s, 0)) {
        showMessageBox("當總罰票是零, 總罰款不能更改.", this);
        return refuse("0");
    }
    if (v < 0) {
        showMessageBox("不能負數.", this);
        return refuse(amountText(s));
    }
    if (passwordGate(this, passwordCouponEdits) == PasswordAnswer::Refused) return refuse(amountText(s));
    const std::vector<std::optional<real4>> spread = spreadTotalFine(cells, v);
    kavorCursor<LendHistory> h(dbCursorForUpdate);
    for (std::size_t i = 0; i < spread.size(); ++i) {
        if (!spread[i]) continue;
        const int row = static_cast<int>(i) + 1;
        if (h.at(rowReference<LendHistory>(todayBook, ReturnedCol::Id, row))) {
            h->punishCoupon = *spread[i];
            h.update();
        }
        // The first row shows nothing for no coupons.
        const bool blank = row == 1 && sameAmount(*spread[i], 0);
        todayBook->setCell(colIndex(ReturnedCol::FineCoupon), row, blank ? std::string() : amountText(*spread[i]));
    }
    coupon->setText(amountText(balance + s - v));
}

void TReturnForm::historyDblClick() {
    const int row = selectedRow(history);
    if (row < 1) return;
    const dbReference<Lend> loanRef = loanOfRow(row);
    kavorCursor<Lend> loan(dbCursorForUpdate);
    if (!loan.at(loanRef)) return;
    std::string text = formatDate(loan->returnDate);
    if (!askText(copyTitle(loan->book) + "的新租期:", text, this)) return;
    const kavorTDateTime typed = parseDateTimeText(text);
    loan.at(loanRef);
    loan->returnDate = makeDateTime(typed.year(), typed.month(), typed.day(), 0, 0, 0);
    loan.update();
    history->setCell(colIndex(OutstandingCol::Due), row, formatDayMonth(loan->returnDate));
    setMode(Mode::Pending);
}

void TReturnForm::buyCouponActionExecute() {
    if (currentMember.isNull()) return;
    TCouponForm form(this);
    if (form.ShowModal() != mrOk) return;
    double price = 0, coupons = 0;
    if (!tryStrToFloat(form.price->text(), price) || price < 0) {
        showMessageBox("金額錯誤.", this);
        return;
    }
    if (!tryStrToFloat(form.coupon->text(), coupons) || coupons <= 0) {
        showMessageBox("套票錯誤.", this);
        return;
    }
    const kavorTDateTime now = kavorTDateTime::now();
    kavorCursor<Member> member(dbCursorForUpdate);
    member.at(currentMember);
    member->coupon = static_cast<real4>(member->coupon + coupons);
    member->couponDate = now;
    member.update();
    addTo(coupon, coupons);
    Coupon bought;
    bought.transDate = now;
    bought.member = currentMember;
    bought.price = static_cast<real4>(price);
    bought.coupon = static_cast<real4>(coupons);
    insert(bought);
    otherCharges += price;
    updateTotal();
    setMode(Mode::Pending);
    printAction->setEnabled(true);
}
